// The cash-book view inside the real main window, driven offscreen.

#include "AppControl.h"
#include "AppSettings.h"
#include "CashBookTestData.h"
#include "CashBookView.h"
#include "DataAccess.h"
#include "Db.h"
#include "FlexGrid.h"
#include "MainDispatch.h"
#include "MsgService.h"
#include "SessionState.h"
#include "YearFixture.h"
#include "ctrl_Button.h"
#include "ctrl_TimerLabel.h"
#include "frmMain.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace cashBookTest;

namespace {

// Runs the window on a year with three entries: 500 and 20 received under A001, and -75 under C.
// The services that record messages and program control are members, so they exist before SetUp
// begins and outlast the window.
class CashBookInMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings go to a temporary file before anything is loaded, so a test neither reads nor
        // changes the user's own.
        appSettings::useFile(m_settings.filePath(QStringLiteral("settings.ini")));
        // The session state and the dispatcher are shared by the whole process. They are emptied
        // here and again in TearDown, so that no test sees what another left.
        gMain::resetState();
        MainDispatch::instance().clear();
        ASSERT_TRUE(m_year.ok()) << m_year.error().toStdString();
        m_year.installInSession();
        SessionState& s = gMain::state();
        s.appTitle = QStringLiteral("Kovrin Accounting System 2.8");
        s.loggedIn = true;
        gMain::loadYearList();
        // A login request does nothing here, as the session already counts as logged in.
        MainDispatch::instance().setAction(QString::fromLatin1(mainHook::login), [](int) {});

        auto c = m_year.open();
        ASSERT_TRUE(c);
        ASSERT_TRUE(
            c->exec("INSERT INTO Titles (Title, Year, LockData) VALUES ('Inst', 2007, 1)").ok());
        addHead(*c, "A001", "Fees", "C");
        addTx(*c, {1, "2007-05-02", "A001", 500, 0, 1, 0});
        addTx(*c, {2, "2007-05-02", "C", 0, -75, 0, 1});
        addTx(*c, {3, "2007-05-05", "A001", 20, 0, 2, 0});
        c->close();

        // The hooks must be in place before Form_Load, which fills the day grid through the view.
        cashBook::installHooks(&m_view);
        m_window = std::make_unique<frmMain>();
        ASSERT_TRUE(m_window->Form_Load());
        m_window->resize(1200, 800);
        m_window->show();
    }
    // GoogleTest calls this after a failed SetUp too; the window may then be null, and reset()
    // accepts that. The window goes before the hooks and the state it works with.
    void TearDown() override {
        m_window.reset();
        cashBook::installHooks(nullptr);
        MainDispatch::instance().clear();
        gMain::resetState();
        appSettings::useFile(QString());
    }

    QTemporaryDir m_settings;
    YearFixture m_year{QStringLiteral("INST"), 2007};
    ScriptedMsgService m_msgs;
    RecordingAppControl m_app;
    CashBookView m_view;
    std::unique_ptr<frmMain> m_window;
};

TEST_F(CashBookInMainWindow, TheLastDayShowsAndStepsOverEmptyDays) {
    frmMain* w = m_window.get();
    FlexGrid* g = w->fgData;
    ASSERT_EQ(m_msgs.count(), 0) << m_msgs.prompts().join('|').toStdString();
    EXPECT_EQ(gMain::state().curDate, "05-05-2007");
    EXPECT_EQ(g->textMatrix(0, 3), "Head of Account");
    // The text columns take their share of the placed grid, captions whole.
    QFont bold = g->font();
    bold.setBold(true);
    // Column widths are in twips and font metrics in pixels, so the width is converted first. The
    // caption is measured in bold, normally the wider face.
    for (int c : {3, 4}) {
        SCOPED_TRACE(c);
        EXPECT_GT(twips::toPx(g->colWidth(c), g),
                  QFontMetrics(bold).horizontalAdvance(g->textMatrix(0, c)));
    }
    EXPECT_GE(g->colWidth(3), 2900);
    EXPECT_EQ(g->textMatrix(1, 0), "3");
    EXPECT_EQ(g->textMatrix(1, 3), "Fees");
    EXPECT_EQ(g->textMatrix(1, 9), "20.00");
    // One entry still gives 41 rows: the header row and 40 below it.
    EXPECT_EQ(g->rows(), 41);
    EXPECT_TRUE(w->lblCashBal->text().startsWith("Cash: "));
    // Only the C entry counts, with its stored sign; the 500 and 20 of A001 are no part of the
    // cash figure.
    EXPECT_EQ(w->lblCashBal->text(), "Cash: -75.00");

    // Previous over two empty days to the day with the locked row.
    QTest::keyClick(w, Qt::Key_PageUp, Qt::ControlModifier);
    // Going back from 05-05 passes 04-05 and then 03-05, so the label is left naming 03-05, the
    // last empty day met.
    EXPECT_EQ(gMain::state().curDate, "02-05-2007");
    EXPECT_EQ(w->lblDate[1]->text(), "02-05-2007");
    EXPECT_EQ(w->lblTmr->Caption(), "No Records Found on 03-05-2007");
    EXPECT_EQ(g->textMatrix(1, 0), "1");
    EXPECT_EQ(g->cellForeColor(1, 0), CashBookView::lockedRowColor());
    // The lock number 1 covers Rec 1 and not Rec 2 of the same day.
    EXPECT_NE(g->cellForeColor(2, 0), CashBookView::lockedRowColor());
    EXPECT_EQ(g->textMatrix(2, 10), "-75.00");
    EXPECT_EQ(g->cellForeColor(2, 10), QColor(Qt::red));

    // Next lands on the next day with entries; once more passes the last entry.
    QTest::keyClick(w, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(gMain::state().curDate, "05-05-2007");
    // The beeps so far are kept, because only the one for this last step is being tested.
    const int beeps = m_msgs.beeps();
    QTest::keyClick(w, Qt::Key_PageDown, Qt::ControlModifier);
    // Past the last entry the view moves one day on to an empty page, with a beep and a caption
    // but no message box.
    EXPECT_EQ(gMain::state().curDate, "06-05-2007");
    EXPECT_EQ(w->lblDate[1]->text(), "06-05-2007");
    EXPECT_EQ(w->lblTmr->Caption(), "No More Records Found in the Cash Book.");
    EXPECT_EQ(m_msgs.beeps(), beeps + 1);
    EXPECT_EQ(g->textMatrix(1, 1), "");
    EXPECT_EQ(m_msgs.count(), 0);
}

// Fills a grid row by hand, names it in the session state and sends Enter to the cell editor,
// which posts the row. This is the path taken by an entry coming from the Day Book.
TEST_F(CashBookInMainWindow, PostingThroughTheWindowsEditorRoutine) {
    frmMain* w = m_window.get();
    FlexGrid* g = w->fgData;
    SessionState& s = gMain::state();
    const int rows = g->rows();
    // Row 1 holds Rec 3, so row 2 is the first free one and gets Rec 4.
    g->setTextMatrix(2, 0, QString::number(s.lastRec + 1));
    g->setTextMatrix(2, 1, "05-05-2007");
    g->setTextMatrix(2, 2, "A001");
    g->setTextMatrix(2, 10, "1,500.00");
    g->setTextMatrix(2, 11, "0705051010");
    s.postingRow = 2;
    s.postingFromDayBook = true;
    // The editor is never shown; it only carries the amount.
    if (!w->tbCell) {
        w->tbCell = new QLineEdit(g);
        w->tbCell->hide();
    }
    w->tbCell->setText("1,500.00");
    int key = 13;
    w->tbCell_KeyDown(key, 0);
    EXPECT_EQ(m_msgs.count(), 0) << m_msgs.prompts().join('|').toStdString();
    // The posting itself must move the counters: the last Rec from 3 to 4 and the payment voucher
    // from 1 to 2, the number then shown in column 8.
    EXPECT_EQ(s.lastRec, 4);
    EXPECT_EQ(s.lastVoucherNo, 2);
    EXPECT_EQ(g->textMatrix(2, 8), "2");
    EXPECT_EQ(g->rows(), rows + 1);
    // A001 has received 500 + 20 = 520 and now pays 1500, which leaves -980.
    EXPECT_EQ(w->lblBal->text(), "Bal.  -980.00");
}

TEST_F(CashBookInMainWindow, AHugeStoredOpeningShowsAnErrorNotAWrappedBalance) {
    frmMain* w = m_window.get();
    FlexGrid* g = w->fgData;
    SessionState& s = gMain::state();
    {
        auto c = m_year.open();
        ASSERT_TRUE(c);
        // 1e308 is still a finite double, so it can be stored and read back; the trouble starts
        // only when the figures are summed. It is written after the window has loaded, and the
        // posting below makes the cash figure be worked out again.
        addHead(*c, "C", "Cash Account", "D", 1e308);
    }
    // A payment of Rs 1, as the Day Book posts it.
    g->setTextMatrix(2, 0, QString::number(s.lastRec + 1));
    g->setTextMatrix(2, 1, "05-05-2007");
    g->setTextMatrix(2, 2, "A001");
    g->setTextMatrix(2, 10, "1.00");
    g->setTextMatrix(2, 11, "0705051010");
    s.postingRow = 2;
    s.postingFromDayBook = true;
    if (!w->tbCell) {
        w->tbCell = new QLineEdit(g);
        w->tbCell->hide();
    }
    w->tbCell->setText("1.00");
    int key = 13;
    // The posting succeeds although the cash figure cannot be shown: a total that fails must not
    // turn a stored entry into an error.
    ASSERT_TRUE(w->tbCell_KeyDown(key, 0).ok());
    s.postingFromDayBook = false;
    EXPECT_EQ(w->lblCashBal->text(), "Cash: Error");
    EXPECT_EQ(w->lblTmr->Caption(), "The figures of the account C are too large to be summed.");
    // The A001 balance is summed on its own: 520 - 1 = 519.
    EXPECT_EQ(w->lblBal->text().toStdString(), "Bal.  519.00")
        << "the posted account is not affected";
}

} // namespace
