/*
 * Holds one static instance, made at the first instance() call, whose constructor hooks reset()
 * into the session's reset.
 */
#include "cashbook/DayBookState.h"

#include "core/SessionState.h"

namespace cashBook {

DayBookState::DayBookState() {
    gMain::addResetHook([this] { reset(); });
}

DayBookState& DayBookState::instance() {
    static DayBookState state;
    return state;
}

void DayBookState::reset() {
    m_newDayPending = false;
    m_deletedCount = 0;
    m_editLoading = false;
    m_entryActive = false;
}

} // namespace cashBook
