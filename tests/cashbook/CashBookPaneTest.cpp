// The cash-book view inside the real main window, driven offscreen.

#include "cashbook/BookPosting.h"
#include "cashbook/CashBookView.h"
#include "controls/ctrl_Button.h"
#include "controls/ctrl_TimerLabel.h"
#include "core/AppControl.h"
#include "core/AppSettings.h"
#include "core/MainDispatch.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/CashBookWindowFixture.h"
#include "tests/support/Panes.h"
#include "tests/support/TextFitCheck.h"
#include "tests/support/WindowShot.h"
#include "tests/support/YearFixture.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace cashBookTest;

namespace {

// Drives the cash-book view by keys, clicks and zoom steps and reads the outcome from the grid,
// the labels of the status strip and the recorded messages. The seeded rows are the base of the
// expected figures, and a test that needs more writes them to the year file and reloads, or posts
// a batch through the Day Book. Both ways use a connection of their own, apart from the window.
// Since a reload shows the last day with entries, rows dated 06-05-2007 move the view to that day.
// Layout checks run after pending events are processed, because sizes may settle only then.
class CashBookInMainWindow : public CashBookWindowFixture {
protected:
    // A001 has receipts of 500 and 20, so its total starts at 520. The payment of -75 on C makes
    // the cash balance negative. The 3rd and 4th of May stay empty, which the stepping test needs.
    void seed(db::Connection& c) override {
        addHead(c, "A001", "Fees", "C");
        addTx(c, {1, "2007-05-02", "A001", 500, 0, 1, 0});
        addTx(c, {2, "2007-05-02", "C", 0, -75, 0, 1});
        addTx(c, {3, "2007-05-05", "A001", 20, 0, 2, 0});
    }

    // Writes rows into the year file and loads it again: its last day shows.
    void addAndReload(const QList<TxRow>& rows) {
        // The assertion below leaves only this helper when it fails; the calling test goes on with
        // the rows it had.
        auto c = m_year.open();
        ASSERT_TRUE(c);
        for (const TxRow& r : rows)
            addTx(*c, r);
        // Closed before the window loads, so the reload doesn't run beside this writer.
        c->close();
        m_window->loadDataFile();
        QCoreApplication::processEvents();
    }
    // A payment of A001 on 05-05-2007 and its cash side, accepted as one Day Book batch.
    bool acceptPayment(const QString& amount) {
        // The two groups are the two sides of one entry: A001 has the amount under payments, cash
        // has it under receipts. They share the date and one batch stamp.
        dayBook::Group pay, cash;
        pay.date = cash.date = "05-05-2007";
        pay.bookId = cash.bookId = YearBook::instance().batchStamp();
        pay.code = "A001";
        pay.payments = amount;
        cash.code = "C";
        cash.receipts = amount;
        auto c = m_year.open();
        // Returns false in place of an assertion, because GoogleTest's fatal assertions need a
        // function that returns void. The caller asserts the result.
        if (!c) return false;
        bookPosting::AcceptOptions quiet;
        quiet.quiet = true;
        return bookPosting::accept(*c, {pay, cash}, quiet).status ==
               dayBookAccept::AcceptStatus::Accepted;
    }
    void clickRow(int row) {
        FlexGrid* g = m_window->fgData;
        // The click goes to the viewport because cellRect is used in its coordinates. Column 4 is
        // one of the two wide text columns.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(row, 4).center());
    }

};

TEST_F(CashBookInMainWindow, TheLastDayShowsAndStepsOverEmptyDays) {
    frmMain* w = m_window.get();
    FlexGrid* g = w->fgData;
    ASSERT_EQ(m_msgs.count(), 0) << m_msgs.prompts().join('|').toStdString();
    EXPECT_EQ(gMain::state().curDate, "05-05-2007");
    EXPECT_EQ(g->textMatrix(0, 3), "Head of Account");
    // The text columns take their share of the placed grid, captions whole.
    QFont bold = g->font();
    // Captions are measured in bold, which is wider than the plain cell font.
    bold.setBold(true);
    for (int c : {3, 4}) {
        SCOPED_TRACE(c);
        EXPECT_GT(twips::toPx(g->colWidth(c), g),
                  QFontMetrics(bold).horizontalAdvance(g->textMatrix(0, c)));
    }
    // At least its base share, less half the room the amounts hold for the largest one.
    int held = 0;
    // Adds up what the other columns take on screen beyond their set width. The two text columns
    // share that loss, hence the half below.
    for (int c = 0; c < g->cols(); ++c)
        if (c != 3 && c != 4) held += g->shownColWidth(c) - g->colWidth(c);
    EXPECT_GE(g->colWidth(3), 2900 - held / 2);
    EXPECT_EQ(g->textMatrix(1, 0), "3");
    EXPECT_EQ(g->textMatrix(1, 3), "Fees");
    EXPECT_EQ(g->textMatrix(1, 9), "20.00");
    // Row 0 holds the captions, so 40 rows lie below it. This day fills one of them and the rest
    // are spare.
    EXPECT_EQ(g->rows(), 41);
    EXPECT_TRUE(dayPane(w)->lblCashBal->text().startsWith("Cash: "));
    // No head is stored for C, so there is no opening: payments of -75 less receipts of 0 give
    // -75.00.
    EXPECT_EQ(dayPane(w)->lblCashBal->text(), "Cash: -75.00");

    // Previous over two empty days to the day with the locked row.
    QTest::keyClick(w, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(gMain::state().curDate, "02-05-2007");
    EXPECT_EQ(dayPane(w)->lblDate[1]->text(), "02-05-2007");
    // Going back from the 5th passes the 4th and then the 3rd. The label keeps the text of the
    // last empty day passed.
    EXPECT_EQ(w->lblTmr->Caption(), "No Records Found on 03-05-2007");
    EXPECT_EQ(g->textMatrix(1, 0), "1");
    EXPECT_EQ(g->cellForeColor(1, 0), CashBookView::lockedRowColor());
    EXPECT_NE(g->cellForeColor(2, 0), CashBookView::lockedRowColor());
    EXPECT_EQ(g->textMatrix(2, 10), "-75.00");
    EXPECT_EQ(g->cellForeColor(2, 10), QColor(Qt::red));

    // Next lands on the next day with entries; once more passes the last entry.
    QTest::keyClick(w, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(gMain::state().curDate, "05-05-2007");
    // Counted beforehand, so the check below sees the beep of this one key press, whatever sounded
    // earlier.
    const int beeps = m_msgs.beeps();
    QTest::keyClick(w, Qt::Key_PageDown, Qt::ControlModifier);
    // Past the last entry the view moves on by a single day and shows it empty.
    EXPECT_EQ(gMain::state().curDate, "06-05-2007");
    EXPECT_EQ(dayPane(w)->lblDate[1]->text(), "06-05-2007");
    EXPECT_EQ(w->lblTmr->Caption(), "No More Records Found in the Cash Book.");
    EXPECT_EQ(m_msgs.beeps(), beeps + 1);
    EXPECT_EQ(g->textMatrix(1, 1), "");
    // The end of the book is told by the label and a beep; no message box may have opened.
    EXPECT_EQ(m_msgs.count(), 0);
}

// Pixels a cell leaves its text: the style's text margin on both sides and
// the grid line.
int textRoom(FlexGrid* g, int col) {
    // The same margin an item view leaves beside its text: the style's focus margin plus one. With
    // a style margin of 2 and a column of 60 pixels the room is 60 - 6 - 1 = 53.
    const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    return g->columnWidth(col) - 2 * margin - 1;
}

// A text is cut once its exact width passes the room.
int textPx(const QFont& font, const QString& text) {
    // Rounded up, since a text of 52.3 pixels does not fit into 52.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

TEST_F(CashBookInMainWindow, SixDigitNumbersAndEveryCaptionShowWholeAtEveryZoomStep) {
    addAndReload(
        {{199998, "2007-05-06", "A001", 1500, 0, 903456, 0, "Fees", "Cash 123456", "2007-05-06"},
         {199999, "2007-05-06", "A001", 0, 999999.99, 0, 109876, "Refund", "Ch 654321",
          "2007-05-07"}});
    frmMain* w = m_window.get();
    FlexGrid* g = w->fgData;
    ASSERT_EQ(g->textMatrix(2, 0), "199999");
    ASSERT_EQ(g->textMatrix(1, 7), "903456");
    ASSERT_EQ(g->textMatrix(2, 8), "109876");
    // Read before the first zoom step, so that a step which saved its scaled widths would show as
    // a difference at the end.
    const QString settingsBefore = appSettings::getText("Settings", "ColWid");
    for (int step : {0, -5, -3, -1, 1, 2, 5, 8, 10}) {
        SCOPED_TRACE(step);
        w->setZoomValue(step);
        QCoreApplication::processEvents();
        if (step == 0) saveShot(w, QStringLiteral("daygrid_zoom0"));
        if (step == -5) saveShot(w, QStringLiteral("daygrid_zoom-5"));
        if (step == 10) saveShot(w, QStringLiteral("daygrid_zoom10"));
        // Taken anew at each step because zooming may change the grid's font.
        QFont bold = g->font();
        bold.setBold(true);
        for (int c = 0; c < g->cols(); ++c) {
            // A hidden column has no room for text and would fail the check without meaning
            // anything.
            if (g->colIsHidden(c)) continue;
            SCOPED_TRACE(g->textMatrix(0, c).toStdString());
            EXPECT_LE(textPx(bold, g->textMatrix(0, c)), textRoom(g, c));
            for (int r = 1; r <= 2; ++r)
                EXPECT_LE(textPx(g->font(), g->textMatrix(r, c)), textRoom(g, c))
                    << g->textMatrix(r, c).toStdString();
        }
    }
    // The saved widths keep their list of twips.
    EXPECT_EQ(appSettings::getText("Settings", "ColWid"), settingsBefore);
    // One width for each column of the view.
    EXPECT_EQ(settingsBefore.split(',').size(), CashBookView::columnCount);
}

// The largest amounts accepted show whole in the day grid at every zoom step, and the
// twelve-digit balances they sum to whole in the status strip.
TEST_F(CashBookInMainWindow, TheLargestAmountsAndTwelveDigitBalancesShowWholeAtEveryZoomStep) {
    // Negative amounts are used because the minus sign makes the longest text. Thirteen times
    // -9,99,99,99,999.99 is -1,29,99,99,99,999.87, a twelve-digit total. The seeded rows add
    // nothing to it, as A001 has no other payments.
    QList<TxRow> rows;
    for (int i = 0; i < 13; ++i)
        rows << TxRow{10 + i, "2007-05-06", "A001", 0, -9999999999.99, 0, 20 + i, "Refund",
                      "Ch 654321", "2007-05-07"};
    addAndReload(rows);
    frmMain* w = m_window.get();
    FlexGrid* g = w->fgData;
    ASSERT_EQ(g->textMatrix(1, CashBookView::colPayments), "-9,99,99,99,999.99");
    // The account figures in the strip belong to the clicked row, so a row of A001 has to be
    // chosen before they are checked.
    clickRow(1);
    ASSERT_TRUE(dayPane(w)->lblDebit->text().contains("-1,29,99,99,99,999.87"))
        << dayPane(w)->lblDebit->text().toStdString();
    for (int step : {0, -5, 3, 10}) {
        SCOPED_TRACE(step);
        w->setZoomValue(step);
        QCoreApplication::processEvents();
        if (step == 10) saveShot(w, QStringLiteral("daygrid_largest_zoom10"));
        for (int r = 1; r <= 13; ++r)
            for (int c : {int(CashBookView::colReceipts), int(CashBookView::colPayments)})
                EXPECT_TRUE(textFitCheck::cellWhole(*g, r, c)) << r << ": " << g->textMatrix(r, c).toStdString();
        for (QLabel* l : {dayPane(w)->lblCredit, dayPane(w)->lblDebit, dayPane(w)->lblBal,
                          dayPane(w)->lblCashBal})
            EXPECT_TRUE(textFitCheck::labelWhole(*l)) << l->text().toStdString();
    }
}

TEST_F(CashBookInMainWindow, ASavedRowShowsItsCodeHeadAndNarrationInThePanel) {
    addAndReload({{4, "2007-05-06", "A001", 250, 0, 3, 0, "Term fee & fine"}});
    frmMain* w = m_window.get();
    ASSERT_EQ(w->fgData->textMatrix(1, 0), "4");
    // In these label pairs index 0 is the fixed caption and index 1 the value that follows the
    // chosen row.
    const std::array<QLabel*, 3> captions{dayPane(w)->lblCode[0], dayPane(w)->lblHead[0], dayPane(w)->lblDesc[0]};
    const std::array<QLabel*, 3> values{dayPane(w)->lblCode[1], dayPane(w)->lblHead[1], dayPane(w)->lblDesc[1]};
    EXPECT_EQ(captions[0]->text(), "Code :");
    EXPECT_EQ(captions[1]->text(), "Head of A/c :");
    EXPECT_EQ(captions[2]->text(), "Description  :");

    // The day has one row, so row 3 is empty. Choosing it first shows that the values are cleared,
    // and that the later click is what fills them.
    clickRow(3); // a spare row
    for (QLabel* l : values)
        EXPECT_EQ(l->text(), "");
    clickRow(1);
    saveShot(w, QStringLiteral("daygrid_row_details"));
    EXPECT_EQ(values[0]->text(), "A001");
    EXPECT_EQ(values[1]->text(), "Fees");
    EXPECT_EQ(values[2]->text(), "Term fee && fine");
    {
        // ... and reads with one "&".
        QLabel plain(QStringLiteral("Term fee & fine"), dayPane(w)->pbStat);
        // Plain text in the same place under the same parent, so font, colours and size match and
        // the two images can differ only in how the text is drawn.
        plain.setTextFormat(Qt::PlainText);
        plain.setGeometry(values[2]->geometry());
        plain.show();
        EXPECT_EQ(plain.grab().toImage(), values[2]->grab().toImage());
    }
    // The total covers the account's rows of other days too: 500 + 20 from the seed and 250 from
    // this row.
    EXPECT_EQ(dayPane(w)->lblCredit->text(), "Cr.  770.00");

    // Seen whole inside the status strip, clear of its figures and buttons.
    const QRect strip = dayPane(w)->pbStat->rect();
    QList<QWidget*> others{dayPane(w)->lblCredit,  dayPane(w)->lblDebit, dayPane(w)->lblBal,
                           dayPane(w)->lblCashBal, dayPane(w)->cbAdd,    dayPane(w)->cbEdit};
    for (QLabel* l : {captions[0], captions[1], captions[2], values[0], values[1], values[2]}) {
        SCOPED_TRACE(l->objectName().toStdString());
        EXPECT_TRUE(l->isVisible());
        EXPECT_TRUE(strip.contains(l->geometry()));
        // A label narrower than its size hint would cut its text.
        EXPECT_GE(l->width(), l->sizeHint().width());
        for (QWidget* o : others)
            EXPECT_FALSE(l->geometry().intersects(o->geometry())) << o->objectName().toStdString();
        // A label that has been checked joins the list, so the later ones are tested against it as
        // well and no two of the six may overlap.
        others << l;
    }
}

// A long head beside a short code shows whole: it pushes the narration's caption on
// instead of being cut at the column of the figure below it.
TEST_F(CashBookInMainWindow, ALongHeadNameShowsWholeInThePanel) {
    {
        // The block ends this connection's life before addAndReload opens its own.
        auto c = m_year.open();
        ASSERT_TRUE(c);
        addHead(*c, "B1", "State Bank of India, Main Branch, Savings Account", "D");
    }
    addAndReload({{4, "2007-05-06", "B1", 0, 250, 0, 3, "Fee deposited"}});
    frmMain* w = m_window.get();
    CashBookPane* p = dayPane(w);
    for (int step : {0, 10}) {
        SCOPED_TRACE(step);
        w->setZoomValue(step);
        // Clicked again after each zoom change, so the panel is filled at the size being checked.
        clickRow(1);
        QCoreApplication::processEvents();
        ASSERT_EQ(p->lblHead[1]->text(), "State Bank of India, Main Branch, Savings Account");
        if (step == 10) saveShot(p->pbStat, QStringLiteral("daygrid_long_head_zoom10"));
        for (QLabel* l : {p->lblCode[1], p->lblHead[1], p->lblDesc[1]}) {
            SCOPED_TRACE(l->objectName().toStdString());
            EXPECT_TRUE(textFitCheck::labelWhole(*l)) << l->width() << " < " << l->sizeHint().width();
        }
        // Compared with the right edge of the head's value: the caption has to start beyond it,
        // however far the larger font stretches the name.
        EXPECT_GT(p->lblDesc[0]->x(), p->lblHead[1]->geometry().right());
        EXPECT_TRUE(p->pbStat->rect().contains(p->lblDesc[1]->geometry()));
    }
}

TEST_F(CashBookInMainWindow, ThePickerOpensOnTheDayShownUnderItsYearLabel) {
    frmMain* w = m_window.get();
    // The next year, its last entry on 10-06-2008.
    ASSERT_TRUE(m_year.createYear(2008).ok());
    {
        // The new year gets its own title row, head and entry. Its last entry, on 10 June, is the
        // day the picker has to open on.
        auto c = m_year.open(2008);
        ASSERT_TRUE(c);
        ASSERT_TRUE(
            c->exec("INSERT INTO Titles (Title, Year, LockData) VALUES ('Inst', 2008, 0)").ok());
        addHead(*c, "A001", "Fees", "C");
        addTx(*c, {1, "2008-06-10", "A001", 100, 0, 1, 0});
    }
    // The list is read again before the window loads, so that the combo box can offer the year
    // just created.
    gMain::loadYearList();
    w->loadDataFile();
    const int index = w->coYear->findText("2008-09");
    ASSERT_GE(index, 0);
    w->coYear->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand.
    emit w->coYear->activated(index);
    ASSERT_EQ(dayPane(w)->lblDate[1]->text(), "10-06-2008");

    QTest::mouseClick(dayPane(w)->lblDate[1], Qt::LeftButton);
    ASSERT_TRUE(w->pbPick->isVisible());
    saveShot(w->pbPick, QStringLiteral("date_picker"));
    EXPECT_EQ(w->mvPick()->selectedDate(), QDate(2008, 6, 10));
    EXPECT_EQ(w->mvPick()->monthShown(), 6);
    EXPECT_EQ(w->mvPick()->yearShown(), 2008);
    // The picker is bounded by the chosen financial year, 1 April to 31 March, not by the calendar
    // year of the day shown.
    EXPECT_EQ(w->mvPick()->minimumDate(), QDate(2008, 4, 1));
    EXPECT_EQ(w->mvPick()->maximumDate(), QDate(2009, 3, 31));
    QStringList texts;
    for (QLabel* l : w->pbPick->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains("Year : ")) << texts.join('|').toStdString();

    // The month title takes the strip colour with black text; the weekday row does not.
    const QColor title(0x7B, 0x8A, 0x96);
    // Qt's own object name for the bar inside QCalendarWidget. The widget has no public accessor
    // for it, so it is found by name.
    auto* bar = w->mvPick()->findChild<QWidget*>("qt_calendar_navigationbar");
    ASSERT_TRUE(bar);
    const QImage shot = bar->grab().toImage();
    // Sampled one pixel below the top edge, above the title's letters, so the colour read is the
    // background.
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, 1), title);
    for (QToolButton* b : bar->findChildren<QToolButton*>())
        EXPECT_EQ(b->palette().color(QPalette::ButtonText), QColor(Qt::black));
    EXPECT_NE(w->mvPick()->headerTextFormat().background().color(), title);
}

TEST_F(CashBookInMainWindow, AHugeStoredOpeningShowsAnErrorNotAWrappedBalance) {
    frmMain* w = m_window.get();
    {
        // The opening goes straight into the file, past the limit on typed amounts, and the
        // connection is gone before the posting opens another.
        auto c = m_year.open();
        ASSERT_TRUE(c);
        addHead(*c, "C", "Cash Account", "D", 1e308);
    }
    // A payment of Rs 1, as the Day Book posts it.
    ASSERT_TRUE(acceptPayment("1.00"));
    // Nothing here reloads the window, so the labels must have followed the posting itself. The
    // posting is accepted even though the cash balance can't be summed.
    EXPECT_EQ(dayPane(w)->lblCashBal->text(), "Cash: Error");
    EXPECT_EQ(w->lblTmr->Caption(), "The figures of the account C are too large to be summed.");
    // Row 1 is the seeded receipt of that day and row 2 the payment just posted. A001 then stands
    // at 500 + 20 - 1 = 519.
    clickRow(2);
    EXPECT_EQ(dayPane(w)->lblBal->text().toStdString(), "Bal.  519.00")
        << "the posted account is not affected";
}

} // namespace
