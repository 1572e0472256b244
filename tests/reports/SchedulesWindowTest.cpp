// The Schedules and Collection of A/c reports in the real main window: opened from
// the options window, shown with their titles, rows, lists and Total, drilled into
// the ledger of a row and back, and a failing read that leaves a clean grid.

#include "controls/ctrl_SkinableButton.h"
#include "controls/ctrl_Twips.h"
#include "core/shell/MainLayout.h"
#include "core/widgets/FlexGrid.h"
#include "reports/ReportBuilders.h"
#include "reports/ReportFilterStrip.h"
#include "reports/ReportPane.h"
#include "reports/ReportRegistration.h"
#include "reports/RowKinds.h"
#include "reports/frmPop.h"
#include "reports/frmPrintOptions.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/CashBookWindowFixture.h"
#include "tests/support/ReportWindowFixture.h"
#include "tests/support/TextFitCheck.h"
#include "tests/support/WindowShot.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

using namespace cashBookTest;
using namespace reports;

namespace {

// Runs the report window over a small seeded year in which the schedule and collection builders
// are the real ones and the ledger builder is replaced. A drill-down can thus be checked by the
// options it passes on, without depending on how a ledger is laid out.
class ScheduleWindow : public ReportWindowFixture {
protected:
    void seed(db::Connection& c) override {
        // The level decides the G_D flag: level 1 is stored as G, a deeper one as D. CBalance is
        // stored as 0. A failed insert leaves just this lambda, so the later heads are still
        // tried.
        const auto head = [&c](const char* code, const char* name, const char* crDr,
                               const char* group, int level, double ob) {
            ASSERT_TRUE(c.exec("INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, Groups, Level,"
                               " OBalance, CBalance) VALUES (?,?,?,?,?,?,?,0)",
                               {code, name, level == 1 ? "G" : "D", crDr, group, level, ob})
                            .ok());
        };
        head("C", "Cash", "D", "", 1, 0);
        head("A", "Admission Fees", "C", "", 1, 0);
        head("B", "Bank Accounts", "D", "", 1, 0);
        head("A1", "Term Fees", "C", "A", 2, 0);
        // The commas in a bank's name matter: the bank schedule splits this one into name, branch
        // and account number. B2 has no number, and B3 has neither an opening balance nor entries,
        // which makes it the account that one report drops and the other keeps.
        head("B1", "State Bank of India, Main Branch, 4455", "D", "B", 2, 1000);
        head("B2", "Canara Bank, Town", "D", "B", 2, 250);
        head("B3", "State Bank of India, Fort", "D", "B", 2, 0);
        // Balanced batches: a deposit into B1 paid out of cash, a fee received in cash.
        addTx(c, {1, "2007-05-05", "B1", 0, 123456, 0, 1, "Deposit"});
        addTx(c, {2, "2007-05-05", "C", 123456, 0, 1, 0, "Deposit"});
        addTx(c, {3, "2007-05-06", "A1", 5000, 0, 2, 0, "Fee"});
        addTx(c, {4, "2007-05-06", "C", 0, 5000, 0, 2, "Fee"});
    }
    void SetUp() override {
        ReportWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        // The ledger is another builder's; here it only records what it was asked.
        setBuilder(kindLedger, [this](const ReportOptions& o, ReportView& v) {
            // The options are copied into the list, so a test can still read them after going back
            // from the ledger.
            ledgers.push_back(o);
            v.topGrid()->setRows(2);
            v.topGrid()->setTextMatrix(1, reports::roles().desc, "ledger of " + o.codeFrom);
            return true;
        });
    }
    void TearDown() override {
        clearBuilders();
        ReportWindowFixture::TearDown();
    }
    // A function that returns a value cannot use ASSERT, so a missing dialog is reported here and
    // the pointer still handed back. Callers assert it before they use it.
    frmPrintOptions* open(const char* item) {
        MainDispatch::instance().run(item);
        frmPrintOptions* w = frmPrintOptions::instance();
        EXPECT_TRUE(w && w->isVisible());
        return w;
    }
    void clickOk(frmPrintOptions* w) {
        click(w->cbOk);
    }
    // findText looks for the exact, case-sensitive text and gives -1 when there is none. The
    // assertion then ends this helper alone; the calling test goes on with the old choice.
    void choose(QComboBox* box, const QString& text) {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
    }
    // Starts below the heading row and gives -1 for a code that is not listed, which the tests use
    // to prove that an account was left out.
    int rowOf(const QString& code) const {
        for (int r = 1; r < top()->rows(); ++r)
            if (top()->textMatrix(r, reports::roles().code) == code) return r;
        return -1;
    }
    // Makes the cell current and then sends a real mouse event to the middle of it, so the drill
    // runs through the grid's own double-click handling. The event goes to the viewport, where the
    // cells are drawn.
    void doubleClick(int row) {
        FlexGrid* g = top();
        const int col = reports::roles().head;
        g->setCurrentCell(row, col);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(row, col).center());
    }
    QStringList items(int list) const {
        QStringList out;
        for (int i = 0; i < pane()->filterStrip().lstFilter[list]->count(); ++i)
            out << pane()->filterStrip().lstFilter[list]->item(i)->text();
        return out;
    }

    // What the replaced ledger builder was asked, in order of the calls; it stays empty as long as
    // no row has led to a ledger.
    std::vector<ReportOptions> ledgers;
};

TEST_F(ScheduleWindow, ABankScheduleShowsItsRowsListsAndTotalAndDrillsIntoALedger) {
    frmPrintOptions* w = open(menuKey::printSchedules);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->tabPrint->currentIndex(), frmPrintOptions::tabSchedules);
    choose(w->coGenAc, "B - Bank Accounts");
    clickOk(w);
    ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();
    // Held by reference, so the checks of reportLevel after the double click and after Escape read
    // the current value.
    const SessionState& s = gMain::state();
    EXPECT_TRUE(pane()->shown().layout.bankSchedule);
    EXPECT_EQ(pane()->lblRTitle->text(), "Inst");
    EXPECT_TRUE(pane()->lblRSTitle->text().startsWith("Schedules (Bank Accounts) -  April to "))
        << pane()->lblRSTitle->text().toStdString();
    EXPECT_TRUE(pane()->lblRSTitle->text().endsWith(" 2007-08"));

    FlexGrid* g = top();
    const int b1 = rowOf("B1");
    // Rows 1 and 2 are B1 and B2, which puts the Total in row 3; the checks below count on that.
    ASSERT_EQ(b1, 1);
    EXPECT_EQ(rowOf("B2"), 2);
    EXPECT_EQ(rowOf("B3"), -1) << "an account with nothing in it is left out";
    EXPECT_EQ(g->textMatrix(b1, reports::roles().head), "State Bank of India");
    EXPECT_EQ(g->textMatrix(b1, reports::roles().branch), "Main Branch");
    EXPECT_EQ(g->textMatrix(b1, reports::roles().acNumber), "4455");
    EXPECT_EQ(g->textMatrix(b1, reports::roles().opening), "1,000.00");
    EXPECT_EQ(g->textMatrix(b1, reports::roles().payments), "1,23,456.00");
    EXPECT_EQ(g->textMatrix(b1, reports::roles().receipts), "");
    // The opening 1000 plus the payment of 123456 gives 124456, grouped in lakhs as 1,24,456.00.
    // On this debit account payments raise the balance.
    EXPECT_EQ(g->textMatrix(b1, reports::roles().balance), "1,24,456.00");
    EXPECT_EQ(g->textMatrix(3, reports::roles().head), "Total ");
    EXPECT_EQ(rowKindOf(*g, 3), rowKind::total);
    EXPECT_EQ(g->textMatrix(3, reports::roles().opening), "1,250.00");
    // B1's 124456 and B2's untouched 250 add up to 124706.
    EXPECT_EQ(g->textMatrix(3, reports::roles().balance), "1,24,706.00");
    // The names come in alphabetical order after All, not in the order of the rows, where State
    // Bank of India stands first.
    EXPECT_EQ(items(0), QStringList({"All", "Canara Bank", "State Bank of India"}));
    EXPECT_EQ(items(1), QStringList({"All", "Main Branch", "Town"}));
    EXPECT_EQ(items(4).value(0), "All");
    EXPECT_EQ(pane()->history().viewDepth(), 1);
    saveShot(m_window.get(), QStringLiteral("schedules_bank"));

    doubleClick(b1);
    ASSERT_EQ(ledgers.size(), 1u) << m_msgs.prompts().join('|').toStdString();
    EXPECT_EQ(ledgers[0].codeFrom, "B1");
    EXPECT_EQ(s.reportLevel, 1);
    QTest::keyClick(top(), Qt::Key_Escape);
    EXPECT_EQ(s.reportLevel, 0);
    // Going back must bring up the very same grid object, with its texts still in it, and not a
    // second grid with equal contents.
    EXPECT_EQ(top(), g);
    EXPECT_EQ(g->textMatrix(b1, reports::roles().balance), "1,24,456.00");
    EXPECT_EQ(pane()->lblRSTitle->text().left(26), "Schedules (Bank Accounts) ");
}

// On a 1600x1000 screen a bank schedule and a general schedule show every column,
// Balance last, with its longest text, from the first column, also at 120 %. Zoomed in
// further, what no longer fits scrolls only once the columns hold nothing to spare.
TEST_F(ScheduleWindow, EveryColumnShowsWholeOnA1600Screen) {
    onScreen(1600, 1000);
    for (const char* account : {"B - Bank Accounts", "A - Admission Fees"}) {
        // Covers normal size, the 120 % step and both ends of the zoom range, for each of the two
        // accounts.
        for (int zoom : {0, 2, mainLayout::zoomMaxStep, mainLayout::zoomMinStep}) {
            SCOPED_TRACE(std::string(account) + " zoom " + std::to_string(zoom));
            m_window->setZoomValue(zoom);
            frmPrintOptions* w = open(menuKey::printSchedules);
            ASSERT_TRUE(w);
            choose(w->coGenAc, account);
            clickOk(w);
            ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();
            QCoreApplication::processEvents();
            // Column 0 keeps room for the longest Rec number; the others hold their texts.
            QList<int> free;
            // The list is filled for steps above 2 alone. At the other steps it stays empty and
            // the check runs without any column named in it.
            for (int c = 1; zoom > 2 && c < top()->cols(); ++c)
                free << c;
            const QStringList found = textFitCheck::columnFit(*top(), free);
            EXPECT_TRUE(found.isEmpty()) << found.join(" | ").toStdString();
            saveShot(m_window.get(), QStringLiteral("schedule1600-%1-zoom%2")
                                         .arg(QLatin1String(account).left(1))
                                         .arg(zoom));
            // Drops the dialog before the next pass, which opens it again and chooses its account
            // anew.
            frmPrintOptions::unload();
        }
    }
    // The last pass ends on the smallest zoom step, so the window is put back to normal size.
    m_window->setZoomValue(0);
}

TEST_F(ScheduleWindow, ACollectionListsABanksLedgersAndItsRowsLeadToTheirLedgers) {
    frmPrintOptions* w = open(menuKey::printCollectionOfAC);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->tabPrint->currentIndex(), frmPrintOptions::tabCollection);
    EXPECT_EQ(gMain::state().reportKind, kindCollection);
    // Matches B1 and B3, whose names both begin with State Bank, and leaves out Canara Bank. With
    // All as the amount, B3 is listed although its balance is zero.
    choose(w->coGroup[4], "State Bank");
    choose(w->coAmount[4], "All");
    clickOk(w);
    ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();
    const SessionState& s = gMain::state();
    FlexGrid* g = top();
    EXPECT_EQ(pane()->lblRSTitle->text(), "Schedules  -  April to March 2007-08");
    EXPECT_EQ(gridTag(*g), "Schedules  -  April to March 2007-08");
    ASSERT_EQ(g->rows(), 4) << "B1, B3 and the Total";
    EXPECT_EQ(g->textMatrix(1, reports::roles().code), "B1");
    EXPECT_EQ(g->textMatrix(1, reports::roles().balance), "1,24,456.00");
    EXPECT_EQ(g->textMatrix(2, reports::roles().code), "B3");
    EXPECT_EQ(g->textMatrix(2, reports::roles().balance), "0.00");
    EXPECT_EQ(g->textMatrix(3, reports::roles().head), "Total ");
    // Equals B1's balance because B3 adds nothing; the 250 of B2 would show here if the bank
    // filter had let it through.
    EXPECT_EQ(g->textMatrix(3, reports::roles().balance), "1,24,456.00");
    // Both columns still exist in the grid; a width of 0 is what hides them.
    EXPECT_EQ(g->colWidth(reports::roles().receipts), 0);
    EXPECT_EQ(g->colWidth(reports::roles().payments), 0);
    EXPECT_EQ(g->row(), 1) << "the first account is selected";
    EXPECT_EQ(pane()->history().viewDepth(), 1);
    saveShot(m_window.get(), QStringLiteral("collection"));

    // The Total leads nowhere and leaves no empty level behind.
    doubleClick(3);
    EXPECT_EQ(s.reportLevel, 0);
    EXPECT_EQ(top(), g);
    EXPECT_TRUE(ledgers.empty());
    EXPECT_EQ(pane()->history().viewDepth(), 1);
    EXPECT_EQ(g->textMatrix(1, reports::roles().code), "B1");

    // An account's row: its ledger for the whole year, and Back to the same rows.
    doubleClick(1);
    // Exactly one request also proves that the double click on the Total before it did not reach
    // the ledger builder.
    ASSERT_EQ(ledgers.size(), 1u) << m_msgs.prompts().join('|').toStdString();
    EXPECT_EQ(ledgers[0].codeFrom, "B1");
    EXPECT_EQ(ledgers[0].period, Period::Yearly);
    EXPECT_EQ(s.reportLevel, 1);
    QTest::keyClick(top(), Qt::Key_Escape);
    EXPECT_EQ(s.reportLevel, 0);
    EXPECT_EQ(top(), g);
    EXPECT_EQ(s.reportKind, kindCollection);
    EXPECT_EQ(g->textMatrix(2, reports::roles().code), "B3");
    EXPECT_EQ(g->row(), 1);
}

TEST_F(ScheduleWindow, AFailingReadShowsWhyAndLeavesACleanGrid) {
    {
        // The inner scope ends this connection before the report is opened, so the window does its
        // reading after the table has been renamed.
        auto c = m_year.open();
        ASSERT_TRUE(c);
        ASSERT_TRUE(c->exec("ALTER TABLE Transactions RENAME TO Gone").ok());
    }
    frmPrintOptions* w = open(menuKey::printSchedules);
    ASSERT_TRUE(w);
    choose(w->coGenAc, "A - Admission Fees");
    clickOk(w);
    // One failure must give one message, and the table's name in it tells the user what could not
    // be read.
    ASSERT_EQ(m_msgs.count(), 1);
    EXPECT_TRUE(m_msgs.last().prompt.contains("Transactions"))
        << m_msgs.last().prompt.toStdString();
    FlexGrid* g = top();
    ASSERT_TRUE(g);
    // Begins after the fixed rows, since the headings may stay; any text below them would be left
    // over from a report that was never finished.
    for (int r = g->fixedRows(); r < g->rows(); ++r)
        for (int c = 0; c < g->cols(); ++c)
            EXPECT_EQ(g->textMatrix(r, c), "") << r << "," << c;
    EXPECT_EQ(pane()->history().viewDepth(), 0) << "nothing recorded";
}

} // namespace

namespace {

// Each figure of the totals strip and the column of the Total row that holds it: the
// figure's right end lies at the column's right end, give or take the strip's margin
// (or inside the strip, for a column that runs past its end).
void expectTotalsUnderTheirColumns(ReportPane* p) {
    FlexGrid* g = p->gridOnShow();
    // Relies on the Total being the last row of the grid.
    const int last = g->rows() - 1;
    int placed = 0;
    for (QLabel* l : p->lblTotalAmt) {
        // A figure that is hidden or empty has no column to stand under.
        if (!l->isVisibleTo(p->pbTotals) || l->text().isEmpty()) continue;
        SCOPED_TRACE(l->objectName().toStdString() + " " + l->text().toStdString());
        int col = -1;
        // Columns of width 0 are passed over, as a hidden one may hold the same text. There is no
        // break, so of two shown columns with equal texts the right one counts.
        for (int c = 0; c < g->cols(); ++c)
            if (g->colWidth(c) > 0 && g->textMatrix(last, c) == l->text()) col = c;
        ASSERT_GE(col, 0) << "no shown column of the Total row holds it";
        const QRect cell = g->cellRect(last, col);
        // Cell and label live in different widgets, so both ends are mapped to pic_Report before
        // they are compared. QRect's right edge is left + width - 1: a cell at 100 that is 80 wide
        // ends at 179, while the label's end is taken as 180. The 2 pixels added to the tolerance
        // absorb this.
        const int cellRight = g->viewport()->mapTo(p->pic_Report, cell.topRight()).x();
        const int labelRight = l->mapTo(p->pic_Report, QPoint(l->width(), 0)).x();
        const int stripRight =
            p->pbTotals->mapTo(p->pic_Report, QPoint(p->pbTotals->width(), 0)).x();
        if (cellRight < stripRight - twips::toPx(60, l))
            EXPECT_NEAR(labelRight, cellRight, twips::toPx(60, l) + 2)
                << "under " << g->textMatrix(0, col).toStdString();
        else // a column past the strip's end: its figure is pulled in, whole
            EXPECT_LE(labelRight, stripRight);
        ++placed;
    }
    // Without this the helper would pass when the strip shows no figures at all.
    EXPECT_GT(placed, 0);
}

} // namespace

// The column chooser hides IFSC and shows it again: the totals strip follows the columns
// at once, with no press of the sum button.
TEST_F(ScheduleWindow, TheTotalsStripFollowsTheColumnsTheChooserChanges) {
    m_window->resize(1900, 900); // room for every column: no figure is pulled in
    frmPrintOptions* w = open(menuKey::printSchedules);
    ASSERT_TRUE(w);
    choose(w->coGenAc, "B - Bank Accounts");
    clickOk(w);
    ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();
    ASSERT_TRUE(pane()->pbTotals->isVisible());
    expectTotalsUnderTheirColumns(pane());

    // The order matters: the column is on show at first, so the first pass hides it and the second
    // brings it back.
    for (const char* step : {"untick", "tick"}) {
        SCOPED_TRACE(step);
        FlexGrid* g = top();
        QWidget* header = g->horizontalHeader()->viewport();
        // Aims at the heading of the head column, which stays on show, because IFSC itself cannot
        // be clicked in the second pass. The point goes from the cell viewport to the grid and
        // from there to the header's viewport.
        const QPoint at = header->mapFrom(
            g, g->viewport()->mapTo(g, g->cellRect(0, reports::roles().head).center()));
        QTest::mouseClick(header, Qt::RightButton, {}, at);
        QMenu* menu = pane()->chooser()->menu(reportLayout::Family::bank);
        ASSERT_TRUE(menu && menu->isVisible());
        QAction* ifsc = nullptr;
        // The menu may hold actions that are not shown, so the text alone is not enough to pick
        // one that can be clicked.
        for (QAction* a : menu->actions())
            if (a->isVisible() && a->text() == "IFSC") ifsc = a;
        ASSERT_TRUE(ifsc);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(ifsc).center());
        // Lets the event loop run for a moment, so work queued by the click is done before widths
        // are measured.
        QTest::qWait(20);
        // Both sides are truth values: after untick the width must be 0, after tick it must be
        // above 0.
        EXPECT_EQ(g->colWidth(reports::roles().ifsc) > 0, std::string(step) == "tick");
        expectTotalsUnderTheirColumns(pane());
    }
}
