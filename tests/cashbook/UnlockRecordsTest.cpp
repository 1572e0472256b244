// Unlock Records from the Daily Transactions list of the real main window.

#include "cashbook/UnlockRecords.h"
#include "cashbook/CashBookView.h"
#include "tests/cashbook/DayWindowFixture.h"

#include "core/YearBook.h"
#include "core/widgets/FlexGrid.h"
#include "tests/support/Panes.h"

#include <QCalendarWidget>
#include <QLabel>

namespace {

// Each test picks the menu entries as a user would, then compares three places that must agree on
// the lock: the header in memory, the Titles row and the colour of the row of Rec 1.
class Unlock : public DayWindow {
protected:
    void chooseUnlock() {
        window->lstMain_Click(0);  // Daily Transactions
        window->lstTools_Click(6); // Unlock Records
    }
    // Loads the day of Rec 1, the one entry the lock number 1 covers. The colour is asserted
    // before any unlocking, since a later check that it has gone would prove nothing if it had
    // never been there.
    void showLockedDay() {
        int enter = 13;
        window->mvPick()->setSelectedDate(QDate(2007, 5, 2));
        window->mvPick_KeyDown(enter, 0);
        ASSERT_EQ(window->fgData->textMatrix(1, 0), "1");
        ASSERT_EQ(window->fgData->cellForeColor(1, 0), CashBookView::lockedRowColor());
    }
};

TEST_F(Unlock, TheOperatorIsSentToTheOfficersLogin) {
    for (int answer : {msgCode::No, msgCode::Yes}) {
        SCOPED_TRACE(answer);
        int logins = 0;
        // A counter stands in for the login action, so the round can tell whether a login was
        // asked for without opening one.
        MainDispatch::instance().setAction(mainHook::login, [&logins](int) { ++logins; });
        session.msgs.clear();
        session.msgs.answer(answer);
        chooseUnlock();
        ASSERT_EQ(session.msgs.count(), 1);
        EXPECT_EQ(session.msgs.last().prompt,
                  "Permission Denied. Accounts Officer Login is Required.\r\n"
                  "Login as A/c Officer Now?");
        EXPECT_EQ(session.msgs.last().icon, 64);
        EXPECT_EQ(session.msgs.last().buttons, 4);
        EXPECT_EQ(session.msgs.last().title, "Permit");
        // Only Yes leads to the login, and neither answer touches the lock: being sent to the
        // login is not yet a permission.
        EXPECT_EQ(logins, answer == msgCode::Yes ? 1 : 0);
        EXPECT_EQ(YearBook::instance().institution().lockRec, 1);
        EXPECT_EQ(storedLock(), 1);
    }
}

TEST_F(Unlock, TheOfficerUnlocksAndTheDayLoadsWithoutTheLockedColour) {
    gMain::state().officerLogin = true;
    showLockedDay();

    // The question comes before the write, so No must end the matter after one message with the
    // file still locked.
    session.msgs.answer(msgCode::No);
    chooseUnlock();
    ASSERT_EQ(session.msgs.count(), 1);
    EXPECT_EQ(session.msgs.last().prompt, "Are you sure to unlock the database?");
    EXPECT_EQ(session.msgs.last().icon, 32);
    EXPECT_EQ(session.msgs.last().buttons, 4);
    EXPECT_EQ(session.msgs.last().title, "Unlock");
    EXPECT_EQ(storedLock(), 1);

    session.msgs.clear();
    session.msgs.answer(msgCode::Yes);
    chooseUnlock();
    EXPECT_EQ(session.msgs.count(), 1) << session.msgs.prompts().join('|').toStdString();
    EXPECT_EQ(storedLock(), 0);
    EXPECT_EQ(YearBook::instance().institution().lockRec, 0);
    // The day is shown again without being picked anew, and Rec 1 must be back in the first row
    // for the colour check to mean anything.
    EXPECT_EQ(window->fgData->textMatrix(1, 0), "1");
    EXPECT_NE(window->fgData->cellForeColor(1, 0), CashBookView::lockedRowColor());

    // Once more: there is nothing left to unlock.
    session.msgs.clear();
    session.msgs.answer(msgCode::Yes);
    chooseUnlock();
    // Two messages: the question is put even when the lock is already 0, and the notice follows
    // the Yes.
    ASSERT_EQ(session.msgs.count(), 2);
    EXPECT_EQ(session.msgs.last().prompt, "Unlocked already.");
    EXPECT_EQ(session.msgs.last().icon, 64);
    EXPECT_EQ(session.msgs.last().title, "Unlock");
}

TEST_F(Unlock, AFailedWriteLeavesTheLockAsItWas) {
    gMain::state().officerLogin = true;
    showLockedDay();
    {
        auto c = year.open();
        ASSERT_TRUE(c);
        // SQLite runs the trigger before the update and ABORT undoes the statement, so the write
        // fails while the row can still be read. Its text must reach the operator in the error
        // message.
        ASSERT_TRUE(c->exec("CREATE TRIGGER keepLock BEFORE UPDATE ON Titles"
                            " BEGIN SELECT RAISE(ABORT, 'the file refused the write'); END")
                        .ok());
    }
    session.msgs.answer(msgCode::Yes);
    chooseUnlock();
    ASSERT_EQ(session.msgs.count(), 2);
    EXPECT_TRUE(session.msgs.last().prompt.startsWith("Records not unlocked."));
    EXPECT_TRUE(session.msgs.last().prompt.contains("the file refused the write"));
    EXPECT_EQ(session.msgs.last().title, "Error");
    // The header must not run ahead of the file: after the refused write both still say 1, and the
    // row keeps its colour.
    EXPECT_EQ(YearBook::instance().institution().lockRec, 1);
    EXPECT_EQ(storedLock(), 1);
    EXPECT_EQ(window->fgData->cellForeColor(1, 0), CashBookView::lockedRowColor());
}

// The last entry is in May, so picking 1 June warns once. Unlocking loads the shown day again, and
// the messages are not cleared in between, so a second warning would raise the count to 2.
TEST_F(Unlock, TheReloadDoesNotAnnounceTheMonthAgain) {
    gMain::state().officerLogin = true;
    int enter = 13;
    window->mvPick()->setSelectedDate(QDate(2007, 6, 1));
    window->mvPick_KeyDown(enter, 0);
    ASSERT_EQ(promptsWith("New Month"), 1);
    session.msgs.answer(msgCode::Yes);
    chooseUnlock();
    EXPECT_EQ(promptsWith("New Month"), 1) << session.msgs.prompts().join('|').toStdString();
    EXPECT_EQ(storedLock(), 0);
    EXPECT_EQ(dayPane(window.get())->lblDate[1]->text(), "01-06-2007");
}

} // namespace
