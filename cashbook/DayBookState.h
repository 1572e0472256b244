#pragma once
// The Day Book's marks that outlive one call: a New Day opened and not yet accepted,
// the posted entries deleted since the last Accept, an entry loaded for edit (the
// main window's strip then keeps it) and a row being entered on the day grid. The
// cash book, the Day Book window and the day-book paste read and write them here;
// the shell clears the edit mark through CashBookHooks. One per process, put back to
// its start with the session (gMain::resetState).

namespace cashBook {

class DayBookState {
public:
    static DayBookState& instance();

    bool newDayPending() const { return m_newDayPending; }
    void setNewDayPending(bool pending) { m_newDayPending = pending; }

    int deletedCount() const { return m_deletedCount; }
    void setDeletedCount(int count) { m_deletedCount = count; }
    void countDeleted() { ++m_deletedCount; }

    bool editLoading() const { return m_editLoading; }
    void setEditLoading(bool loading) { m_editLoading = loading; }

    bool entryActive() const { return m_entryActive; }
    void setEntryActive(bool active) { m_entryActive = active; }

    void reset();

private:
    DayBookState();

    bool m_newDayPending = false;
    int m_deletedCount = 0;
    bool m_editLoading = false;
    bool m_entryActive = false;
};

inline DayBookState& dayBookState() {
    return DayBookState::instance();
}

} // namespace cashBook
