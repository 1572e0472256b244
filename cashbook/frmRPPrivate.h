#pragma once
// What the Day Book's source files share: the session, the busy flag held for
// a scope, the row types.

#include "core/SessionState.h"

#include <QString>

namespace frmRPInternal {

inline SessionState& S() {
    return gMain::state();
}

// Holds the grid-busy flag for a scope, restoring what it was.
class GridBusy {
public:
    GridBusy() : m_was(S().gridBusy) { S().gridBusy = true; }
    ~GridBusy() { S().gridBusy = m_was; }
    GridBusy(const GridBusy&) = delete;
    GridBusy& operator=(const GridBusy&) = delete;

private:
    bool m_was;
};

inline const QString kHeader = QStringLiteral("0");
inline const QString kNarration = QStringLiteral("1");
inline const QString kInstrument = QStringLiteral("2");
inline const QString kLocked = QStringLiteral("3");
inline const QString kBalance = QStringLiteral("4");

} // namespace frmRPInternal
