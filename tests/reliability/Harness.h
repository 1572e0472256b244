#pragma once
// Shared steps of the reliability tests: an action's starting folder and its states
// before and after a run that went through, and one run of the action.

#include "tests/reliability/Actions.h"
#include "tests/reliability/YearState.h"

#include <QTemporaryDir>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

namespace reliability {

struct Prepared {
    QTemporaryDir root;
    QString templ; // the starting folder, never run on
    YearState before, after;
    int trialNo = 0;
    QString freshCopy(); // a copy of the starting folder to run on
};

// Prepares the action's folder and takes both states; null with a test failure when
// the action does not go through on its own.
std::unique_ptr<Prepared> prepare(const Action& a);

// One run: opens the connection the action needs, runs it and closes it again.
Status runOnce(const Action& a, const Scene& s);

int envInt(const char* name, int fallback);

} // namespace reliability
