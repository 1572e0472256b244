// The Ledger in the real main window: opened from the options dialog with its
// title and rows, a row drilled into its day's cash book and back, and a
// reconciliation mark ticked, stored and counted in the pass-book row.

#include "core/data/Db.h"
#include "core/widgets/FlexGrid.h"
#include "reports/DrillContext.h"
#include "reports/LedgerBuild.h"
#include "reports/ReportBuilders.h"
#include "reports/ReconStrip.h"
#include "reports/ReportPane.h"
#include "reports/ReportRegistration.h"
#include "reports/RowKinds.h"
#include "reports/frmPrintOptions.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/CashBookWindowFixture.h"
#include "tests/support/ReportWindowFixture.h"
#include "tests/support/WindowShot.h"

#include "controls/ctrl_Button.h"

#include "controls/ctrl_SkinableButton.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace cashBookTest;
using namespace reports;

// Drives the ledger through the real window with simulated clicks and keys, then checks the grid,
// the labels and the stored marks. The tests start from a year file holding one bank account and
// two balanced entries. openLedger goes through menu, options dialog and OK; tick needs such a
// ledger already in reconciliation mode. Screen figures come from the pane's current top grid,
// stored marks from a separately opened connection, so a mark that is only painted does not pass.
// Drilling is checked by the options handed to a recording cash book builder.
void dropMarkColumns(db::Connection& c); // LedgerBuildTest.cpp

namespace {

class LedgerWindow : public ReportWindowFixture {
protected:
    void seed(db::Connection& c) override { seedYear(c); }
    // Static and given only a connection, so a test can fill a second year's file with the same
    // rows. The dates stay in 2007 whichever file is filled.
    static void seedYear(db::Connection& c) {
        ASSERT_TRUE(c.exec("INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, Level, OBalance) "
                           "VALUES ('B','Bank Accounts','G','D',1,0)")
                        .ok());
        // The opening of 1,000 is a debit, so payments raise the ledger balance and receipts lower
        // it: 1,000 + 1,23,456 - 250 = 1,24,206.
        ASSERT_TRUE(c.exec("INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, Groups, Level, "
                           "OBalance) VALUES ('B101','State Bank, Main','D','D','B',2,1000)")
                        .ok());
        // Balanced entries: the bank's row and the cash side on "C".
        addTx(c, {1, "2007-05-05", "B101", 0, 123456, 0, 1, "Deposit"});
        addTx(c, {2, "2007-05-05", "C", 123456, 0});
        // The cash side has its own Rec, so the bank's second entry is Rec 3. It also lands on
        // grid row 3, after the heading, the opening row and Rec 1.
        addTx(c, {3, "2007-06-10", "B101", 250, 0, 1, 0, "Withdrawal"});
        addTx(c, {4, "2007-06-10", "C", 0, 250});
    }
    void SetUp() override {
        ReportWindowFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so the failure has
        // to be tested for here before going on.
        if (HasFatalFailure()) return;
        // The day's cash book is another builder's; a stand-in records what it is asked.
        setBuilder(kindCashBook, [this](const ReportOptions& o, ReportView& v) {
            // The builder captures this fixture, so it must not be called after the fixture is
            // gone; TearDown clears the builders before the base takes its part down.
            cashBooks.push_back(o);
            FlexGrid* g = v.topGrid();
            g->setRows(3);
            g->setTextMatrix(1, reports::roles().head, QStringLiteral("State Bank, Main"));
            return true;
        });
    }
    void TearDown() override {
        clearBuilders();
        ReportWindowFixture::TearDown();
    }
    // A year of 0 leaves the dialog's own year. The assertions end only this helper, so after a
    // failure here the calling test still runs on.
    void openLedger(const QString& code, int year = 0) {
        MainDispatch::instance().run(menuKey::printLedger);
        frmPrintOptions* w = frmPrintOptions::instance();
        ASSERT_TRUE(w && w->isVisible());
        if (year) w->setReportYear(year);
        w->tbCode->setFocus();
        w->tbCode->selectAll();
        // The old text is deleted and the code typed key by key, because setText would not emit
        // the textEdited signal that real typing does.
        QTest::keyClick(w->tbCode, Qt::Key_Delete);
        QTest::keyClicks(w->tbCode, code);
        click(w->cbOk);
        ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();
    }
    // Takes a pointer to a ColumnRoles member and looks the column up at each call, so the same
    // test line still finds its column after the layout changes.
    QString cell(int row, qint32 reports::ColumnRoles::*role) const {
        return top()->textMatrix(row, reports::roles().*role);
    }
    QString stored(const char* column, int rec, int year = 2007) {
        auto c = m_year.open(year);
        // A column name cannot be a bound parameter, so it is spliced into the SQL and must be a
        // plain literal from the tests; Rec is bound. A failed read gives "?", which equals
        // neither "X" nor the empty string expected for an unmarked entry.
        auto v = c->scalar(
            QStringLiteral("SELECT %1 FROM Transactions WHERE Rec = ?").arg(QLatin1String(column)),
            {rec});
        return v.ok() ? v->toString() : QStringLiteral("?");
    }

    // Clicking the mark cell brings up the check box, and clicking the box toggles the mark. The
    // row needs an amount on the chosen side, or no box appears and the assertion fails.
    void tick(int row, qint32 reports::ColumnRoles::*markRole) {
        FlexGrid* g = top();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->cellRect(row, reports::roles().*markRole).center());
        ASSERT_TRUE(pane()->reconStrip().ckRCon->isVisible());
        QTest::mouseClick(pane()->reconStrip().ckRCon, Qt::LeftButton);
    }

    std::vector<ReportOptions> cashBooks;
};

using S = SessionState;
using R = reports::ColumnRoles;

TEST_F(LedgerWindow, OpensFromTheOptionsWithTitleAndRows) {
    openLedger(QStringLiteral("B101"));
    EXPECT_EQ(pane()->lblRTitle->text(), QStringLiteral("Inst"));
    // Only the start is compared, so the closing month is left open.
    EXPECT_TRUE(pane()->lblRSTitle->text().startsWith(QStringLiteral("Ledger  -  April to ")))
        << pane()->lblRSTitle->text().toStdString();
    EXPECT_EQ(pane()->lblRCode[1]->text(), QStringLiteral("B101"));
    EXPECT_EQ(pane()->lblRHead->text(), QStringLiteral("State Bank, Main"));
    FlexGrid* g = top();
    // Heading, opening balance, two entries and the total make five; the cash rows on "C" are not
    // listed.
    ASSERT_EQ(g->rows(), 5);
    EXPECT_EQ(cell(1, &R::chDate), QStringLiteral("O/B"));
    EXPECT_EQ(cell(1, &R::balance), QStringLiteral("1,000.00"));
    EXPECT_EQ(cell(2, &R::rec), QStringLiteral("1"));
    EXPECT_EQ(cell(2, &R::date), QStringLiteral("05-05-2007"));
    EXPECT_EQ(cell(2, &R::desc), QStringLiteral("Deposit"));
    EXPECT_EQ(cell(2, &R::payments), QStringLiteral("1,23,456.00"));
    // 1,000.00 + 1,23,456.00, with digits grouped in the Indian way.
    EXPECT_EQ(cell(2, &R::balance), QStringLiteral("1,24,456.00"));
    EXPECT_EQ(cell(3, &R::receipts), QStringLiteral("250.00"));
    EXPECT_EQ(cell(4, &R::chDate), QStringLiteral("Total "));
    EXPECT_EQ(cell(4, &R::balance), QStringLiteral("1,24,206.00"));
    EXPECT_EQ(rowKindOf(*g, 4), rowKind::total);
    // The raw column holds the same balance without grouping or decimals.
    EXPECT_EQ(cell(4, &R::rawBalance), QStringLiteral("124206"));
    EXPECT_EQ(pane()->history().viewDepth(), 1);
    m_window->resize(1300, 600);
    saveShot(m_window.get(), QStringLiteral("ledger_window"));
}

TEST_F(LedgerWindow, ARowDrillsToItsDaysCashBookAndBack) {
    openLedger(QStringLiteral("B101"));
    FlexGrid* ledgerGrid = top();
    const S& s = gMain::state();
    ledgerGrid->setCurrentCell(3, reports::roles().desc);
    QTest::mouseDClick(ledgerGrid->viewport(), Qt::LeftButton, {},
                       ledgerGrid->cellRect(3, reports::roles().desc).center());
    ASSERT_EQ(cashBooks.size(), 1u) << m_msgs.prompts().join('|').toStdString();
    EXPECT_EQ(cashBooks[0].period, Period::Daily);
    // Row 3 is the withdrawal of 10 June, so both ends of the period are that one day.
    EXPECT_EQ(cashBooks[0].fromDate, QDate(2007, 6, 10));
    EXPECT_EQ(cashBooks[0].toDate, QDate(2007, 6, 10));
    EXPECT_EQ(s.reportLevel, 1);
    EXPECT_NE(top(), ledgerGrid);

    QTest::keyClick(top(), Qt::Key_Escape);
    EXPECT_EQ(s.reportLevel, 0);
    // The same grid pointer, not just equal contents: going back shows the kept ledger, with row 3
    // still current.
    ASSERT_EQ(top(), ledgerGrid);
    EXPECT_EQ(ledgerGrid->row(), 3);
    EXPECT_EQ(cell(3, &R::desc), QStringLiteral("Withdrawal"));
    EXPECT_EQ(cell(4, &R::balance), QStringLiteral("1,24,206.00"));
}

TEST_F(LedgerWindow, TickingAMarkStoresItAndMovesThePassBook) {
    openLedger(QStringLiteral("B101"));
    click(pane()->cbRecon);
    ASSERT_TRUE(pane()->reconMode());
    ASSERT_GT(reports::roles().receiptMark, 0);
    EXPECT_EQ(pane()->cbRecon->Caption(), QStringLiteral("Print Filtered"));
    FlexGrid* g = top();
    // Reconciliation adds one row, the pass book, below the total.
    ASSERT_EQ(g->rows(), 6);
    ASSERT_EQ(rowKindOf(*g, 5), rowKind::passBook);
    EXPECT_EQ(g->textMatrix(5, reports::roles().chDate - 1), QStringLiteral("Pass Book"));
    // Nothing marked: 1,000 + 1,23,456 - 250.
    EXPECT_EQ(cell(5, &R::balance), QStringLiteral("1,24,206.00"));
    EXPECT_EQ(cell(5, &R::receipts), QStringLiteral("250.00"));

    // A mark cell beside an empty amount gives no box.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                      g->cellRect(2, reports::roles().receiptMark).center());
    // Row 2 is the deposit, which has a payment and no receipt.
    EXPECT_FALSE(pane()->reconStrip().ckRCon->isVisible());

    QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                      g->cellRect(3, reports::roles().receiptMark).center());
    ASSERT_TRUE(pane()->reconStrip().ckRCon->isVisible());
    EXPECT_FALSE(pane()->reconStrip().ckRCon->isChecked());
    saveShot(m_window.get(), QStringLiteral("ledger_recon"));
    QTest::mouseClick(pane()->reconStrip().ckRCon, Qt::LeftButton);
    EXPECT_EQ(g->textMatrix(3, reports::roles().receiptMark), QStringLiteral("X"));
    EXPECT_EQ(stored("RRCon", 3), QStringLiteral("X"));
    // Null and empty strings compare equal in Qt, so this accepts either as unmarked.
    EXPECT_EQ(stored("PRCon", 3), QString());
    // The marked 250 leaves the pass book's receipts, so its balance becomes 1,000 + 1,23,456 =
    // 1,24,456.
    EXPECT_EQ(cell(5, &R::receipts), QStringLiteral("0.00"));
    EXPECT_EQ(cell(5, &R::balance), QStringLiteral("1,24,456.00"));

    // Unticked: the figures as before; a rebuild shows what was stored.
    QTest::mouseClick(pane()->reconStrip().ckRCon, Qt::LeftButton);
    EXPECT_EQ(stored("RRCon", 3), QString());
    EXPECT_EQ(cell(5, &R::balance), QStringLiteral("1,24,206.00"));
    QTest::mouseClick(pane()->reconStrip().ckRCon, Qt::LeftButton);
    MainDispatch::instance().run(mainHook::printOptionsOk);
    // Asks for the top grid again instead of using g, since the report has just been rebuilt.
    EXPECT_EQ(top()->textMatrix(3, reports::roles().receiptMark), QStringLiteral("X"));
    EXPECT_EQ(cell(5, &R::balance), QStringLiteral("1,24,456.00"));
}

// The totals strip of a reconciliation ledger shows the Total row, as every ledger does; the
// pass-book figures below it stay in their own row, before and after a tick.
TEST_F(LedgerWindow, TheReconciliationTotalsStripShowsTheEntriesTotals) {
    openLedger(QStringLiteral("B101"));
    click(pane()->cbRecon);
    ASSERT_TRUE(pane()->reconMode());
    tick(3, &R::receiptMark);
    MainDispatch::instance().run(mainHook::printOptionsOk); // built with the mark in the file
    FlexGrid* g = top();
    ASSERT_EQ(g->rows(), 6);
    ASSERT_EQ(rowKindOf(*g, 4), rowKind::total);
    ASSERT_EQ(cell(5, &R::receipts), QStringLiteral("0.00")) << "the pass book lacks the tick";
    ASSERT_EQ(cell(5, &R::balance), QStringLiteral("1,24,456.00"));
    // Labels 1 to 3 hold receipts, payments and balance, in the order of the total row's cells
    // compared below.
    auto strip = [this] {
        QStringList t;
        for (int i = 1; i < 4; ++i)
            t << pane()->lblTotalAmt[i]->text();
        return t;
    };
    const QStringList totals{"250.00", "1,23,456.00", "1,24,206.00"};
    EXPECT_EQ(strip(), totals);
    EXPECT_EQ(QStringList({cell(4, &R::receipts), cell(4, &R::payments), cell(4, &R::balance)}),
              totals);
    // A tick moves the pass-book row only.
    tick(2, &R::paymentMark);
    EXPECT_EQ(cell(5, &R::payments), QStringLiteral("0.00"));
    // The size change and the event loop give the strip a chance to be laid out again; its figures
    // must survive that.
    m_window->resize(m_window->width() + 10, m_window->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(strip(), totals);
}

TEST_F(LedgerWindow, ATickOnAnotherYearsLedgerIsStoredInThatYearsFile) {
    ASSERT_TRUE(m_year.createYear(2006).ok());
    {
        auto c = m_year.open(2006);
        ASSERT_TRUE(c);
        // Both files now hold a Rec 3, so a mark written to the wrong year would show up in the
        // 2007 check at the end.
        seedYear(*c);
    }
    openLedger(QStringLiteral("B101"), 2006);
    EXPECT_TRUE(pane()->lblRSTitle->text().endsWith(QStringLiteral("2006-07")));
    click(pane()->cbRecon);
    tick(3, &R::receiptMark);
    EXPECT_EQ(stored("RRCon", 3, 2006), QStringLiteral("X"));
    EXPECT_EQ(stored("RRCon", 3, 2007), QString());
}

TEST_F(LedgerWindow, AFailingReadLeavesNoRowsAndSaysWhy) {
    {
        auto c = m_year.open();
        // A table that lacks a column the ledger reads.
        ASSERT_TRUE(c->execScript("CREATE TABLE Old AS SELECT Rec, RDate, Code, Receipts, "
                                  "Payments FROM Transactions; DROP TABLE Transactions; "
                                  "ALTER TABLE Old RENAME TO Transactions")
                        .ok());
    }
    MainDispatch::instance().run(menuKey::printLedger);
    frmPrintOptions* w = frmPrintOptions::instance();
    w->tbCode->setText(QStringLiteral("B101"));
    click(w->cbOk);
    // Fatal, because the next line reads the first prompt.
    ASSERT_EQ(m_msgs.prompts().size(), 1);
    EXPECT_TRUE(m_msgs.prompts()[0].startsWith(QStringLiteral("The ledger could not be read")));
    for (int r = 1; r < top()->rows(); ++r)
        EXPECT_TRUE(top()->textMatrix(r, reports::roles().balance).isEmpty()) << r;
    // A report that failed to build is not entered in the history; a built one gives a depth of 1.
    EXPECT_EQ(pane()->history().viewDepth(), 0);
}

TEST_F(LedgerWindow, AnAnnualViewOfAFileWithoutMarksAddsThemAndAsksAgain) {
    {
        auto c = m_year.open();
        dropMarkColumns(*c);
        // Confirms the starting state, so that the later check proves the columns were added by
        // the request.
        EXPECT_TRUE(ledger::lacksReconColumns(*c));
    }
    MainDispatch::instance().run(menuKey::printLedger);
    frmPrintOptions* w = frmPrintOptions::instance();
    ASSERT_TRUE(w);
    w->tbCode->setText(QStringLiteral("B101"));
    w->obAnnualy->setChecked(true);
    click(w->cbOk);
    // Joining all prompts also shows that no other message came.
    EXPECT_EQ(m_msgs.prompts().join('|'),
              QStringLiteral("Reconciliation fields created.\r\nRe select Ledger"));
    EXPECT_TRUE(w->isVisible()) << "the options come back on the Ledger tab";
    EXPECT_EQ(w->tabPrint->currentIndex(), frmPrintOptions::tabLedger);
    auto c = m_year.open();
    EXPECT_FALSE(ledger::lacksReconColumns(*c));
    // Asked again, the Annual View is built.
    click(w->cbOk);
    // Row 0 is the heading, so the total at row 14 is the last of the fifteen.
    ASSERT_EQ(top()->rows(), 15) << m_msgs.prompts().join('|').toStdString();
    EXPECT_EQ(top()->textMatrix(14, reports::roles().chDate), QStringLiteral("Total "));
}

} // namespace
