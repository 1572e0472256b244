// The month view under the date strip: Enter or a double click on a day loads it,
// Esc hides the picker.

#include "tests/cashbook/DayWindowFixture.h"
#include "tests/support/Panes.h"

#include "cashbook/CashBookView.h"
#include "controls/ctrl_Button.h"
#include "core/YearBook.h"
#include "core/widgets/FlexGrid.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QLabel>
#include <QTest>

namespace {

class MonthView : public DayWindow {
protected:
    // Opens the picker from the shown day and puts the month view on a day.
    QAbstractItemView* pickerOn(const QDate& day) {
        QTest::mouseClick(dayPane(window.get())->lblDate[1], Qt::LeftButton);
        EXPECT_TRUE(window->pbPick->isVisible());
        window->mvPick()->setSelectedDate(day);
        auto* view = window->mvPick()->findChild<QAbstractItemView*>();
        EXPECT_TRUE(view);
        return view;
    }
    QString shown() const { return dayPane(window.get())->lblDate[1]->text(); }
};

TEST_F(MonthView, EnterLoadsThePickedDayAndANewMonthIsAnnounced) {
    SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    ASSERT_EQ(shown(), "05-05-2007");

    QTest::keyClick(pickerOn(QDate(2007, 5, 2)), Qt::Key_Return);
    EXPECT_FALSE(window->pbPick->isVisible());
    EXPECT_EQ(shown(), "02-05-2007");
    EXPECT_EQ(s.curDate, "02-05-2007");
    EXPECT_TRUE(CashBookView::installed()->dateChosen());
    EXPECT_EQ(window->fgData->textMatrix(1, 0), "1");
    EXPECT_EQ(window->fgData->textMatrix(2, 0), "2");
    EXPECT_EQ(session.msgs.count(), 0) << session.msgs.prompts().join('|').toStdString();
    EXPECT_FALSE(book.newMonth());

    // A day of June, after the last entry of May.
    QTest::keyClick(pickerOn(QDate(2007, 6, 1)), Qt::Key_Enter);
    EXPECT_EQ(shown(), "01-06-2007");
    ASSERT_EQ(session.msgs.count(), 1);
    EXPECT_EQ(session.msgs.last().prompt, "You are entering to a New Month : JUNE.");
    EXPECT_EQ(session.msgs.last().icon, 48);
    EXPECT_EQ(session.msgs.last().title, "Error");
    EXPECT_TRUE(book.newMonth());
    EXPECT_EQ(window->fgData->textMatrix(1, 1), "");
    EXPECT_EQ(book.finYear(), 2007); // a pick never changes the year
}

TEST_F(MonthView, ADoubleClickOnADayLoadsIt) {
    QAbstractItemView* view = pickerOn(QDate(2007, 5, 5));
    QModelIndex day2;
    for (int r = 0; r < view->model()->rowCount() && !day2.isValid(); ++r)
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            const QModelIndex i = view->model()->index(r, c);
            // The 2nd of the month shown: in the first two weeks of the grid.
            if (r <= 2 && i.data().toString() == "2") {
                day2 = i;
                break;
            }
        }
    ASSERT_TRUE(day2.isValid());
    // The first click of a double click selects the day; the second activates it.
    const QPoint at = view->visualRect(day2).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(window->pbPick->isVisible());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(window->pbPick->isVisible());
    EXPECT_EQ(shown(), "02-05-2007");
    EXPECT_EQ(window->fgData->textMatrix(1, 0), "1");
}

TEST_F(MonthView, EscHidesThePickerAndModifiedKeysDoNothing) {
    QAbstractItemView* view = pickerOn(QDate(2007, 5, 2));
    QTest::keyClick(view, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_TRUE(window->pbPick->isVisible());
    EXPECT_EQ(shown(), "05-05-2007");

    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(window->pbPick->isVisible());
    EXPECT_EQ(shown(), "05-05-2007");
    EXPECT_EQ(window->fgData->textMatrix(1, 0), "3");
    EXPECT_FALSE(CashBookView::installed()->dateChosen());
}

TEST_F(MonthView, TheStepButtonsSayWhereTheyGo) {
    EXPECT_EQ(dayPane(window.get())->cbPrev->toolTip(), "Previous");
    EXPECT_EQ(dayPane(window.get())->cbNext->toolTip(), "Next");
}

} // namespace
