#pragma once
// What the Day Book window's classes share: the session, the busy flag held for
// a scope, and the types of the grid's rows (column colType).

#include "core/SessionState.h"

#include <QString>

namespace dayBookRowTypes {

inline SessionState& S() {
    return gMain::state();
}

using gMain::GridBusy;

inline const QString kHeader = QStringLiteral("0");
inline const QString kNarration = QStringLiteral("1");
inline const QString kInstrument = QStringLiteral("2");
inline const QString kLocked = QStringLiteral("3");
inline const QString kBalance = QStringLiteral("4");

} // namespace dayBookRowTypes
