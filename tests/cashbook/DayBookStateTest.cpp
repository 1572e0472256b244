// The Day Book's marks live outside the session but go back to their start with it,
// as the book's note of a changed code does.

#include "cashbook/DayBookState.h"
#include "core/SessionState.h"
#include "core/YearBook.h"

#include <gtest/gtest.h>

namespace {

TEST(DayBookMarks, TheSessionResetPutsThemBackWithTheBook) {
    cashBook::DayBookState& marks = cashBook::dayBookState();
    marks.setNewDayPending(true);
    marks.countDeleted();
    marks.countDeleted();
    marks.setEditLoading(true);
    marks.setEntryActive(true);
    YearBook::instance().notifyHeadsChanged(/*codeChanged*/ true);
    ASSERT_EQ(marks.deletedCount(), 2);
    ASSERT_TRUE(YearBook::instance().codeChanged());
    // A later save without a new code keeps the run's note.
    YearBook::instance().notifyHeadsChanged();
    ASSERT_TRUE(YearBook::instance().codeChanged());

    gMain::resetState();
    EXPECT_FALSE(marks.newDayPending());
    EXPECT_EQ(marks.deletedCount(), 0);
    EXPECT_FALSE(marks.editLoading());
    EXPECT_FALSE(marks.entryActive());
    EXPECT_FALSE(YearBook::instance().codeChanged());
}

} // namespace
