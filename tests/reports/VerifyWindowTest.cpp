// Verify Ledger in the real main window: the menu entry and the officer's
// login offer, Ok laying the blocks into the report grid, the mismatch view,
// a month row drilled into its own account's ledger and Back, and the list of
// accounts without entries.

#include "core/data/Db.h"
#include "core/data/LockPoint.h"
#include "core/widgets/FlexGrid.h"
#include "printing/PrintingRegistration.h"
#include "reports/LedgerVerify.h"
#include "reports/ReportBuilders.h"
#include "reports/ReportPane.h"
#include "reports/ReportRegistration.h"
#include "reports/frmLCheck.h"
#include "reports/frmNoCode.h"
#include "reports/frmPrintOptions.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/CashBookWindowFixture.h"
#include "tests/support/ReportWindowFixture.h"
#include "tests/support/WindowShot.h"

#include "controls/ctrl_SkinableButton.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace cashBookTest;

namespace {

class VerifyWindow : public ReportWindowFixture {
protected:
    void seed(db::Connection& c) override {
        for (const auto& [code, name, gd] :
             std::vector<std::tuple<const char*, const char*, const char*>>{{"C", "Cash", "D"},
                                                                            {"A", "Receipts", "G"},
                                                                            {"A001", "Fees", "D"},
                                                                            {"A002", "Grants", "D"},
                                                                            {"A003", "Rent", "D"}})
            ASSERT_TRUE(c.exec("INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr) VALUES (?,?,?,'C')",
                               {code, name, gd}));
        addTx(c, {1, "2007-04-10", "A001", 123456.75, 0});
        addTx(c, {2, "2007-04-12", "A002", 500, 0});
        addTx(c, {3, "2007-05-02", "A001", 300, 0});
        // May's first entry locks April and closes it; Grants then changes in April.
        ASSERT_TRUE(lockPoint::store(c, 2));
        ASSERT_TRUE(c.exec("UPDATE Transactions SET Receipts = 450 WHERE Rec = 2"));
    }
    void SetUp() override {
        ReportWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        registerPrinting(MainDispatch::instance());
        gMain::state().officerLogin = true;
    }
    void TearDown() override {
        if (frmLCheck* d = frmLCheck::instance()) d->cbCancel_Click();
        if (frmNoCode* n = frmNoCode::instance()) delete n;
        reports::clearBuilders();
        ReportWindowFixture::TearDown();
    }
    frmLCheck* openDialog() {
        MainDispatch::instance().run(menuKey::printVerifyLedger);
        frmLCheck* d = frmLCheck::instance();
        EXPECT_TRUE(d && d->isVisible());
        return d;
    }
    // Column 0 and the month of every data row.
    QStringList shown() const {
        QStringList out;
        FlexGrid* g = top();
        for (int r = g->fixedRows(); r < g->rows(); ++r) {
            const QString code = g->textMatrix(r, verify::colCode);
            out << code + "/" + (code.isEmpty() ? g->textMatrix(r, verify::colMonth) : QString());
        }
        return out;
    }
    int rowOf(const QString& code, const QString& month) const {
        FlexGrid* g = top();
        bool in = false;
        for (int r = g->fixedRows(); r < g->rows(); ++r) {
            if (!g->textMatrix(r, 0).isEmpty()) in = g->textMatrix(r, 0) == code;
            if (in && g->textMatrix(r, verify::colMonth) == month) return r;
        }
        return -1;
    }
};

TEST_F(VerifyWindow, TheMenuEntryOffersAnOperatorTheLogin) {
    gMain::state().officerLogin = false;
    m_msgs.answer(msgCode::No);
    MainDispatch::instance().run(menuKey::printVerifyLedger);
    ASSERT_EQ(m_msgs.count(), 1);
    EXPECT_TRUE(m_msgs.last().prompt.startsWith("Permission Denied. Accounts Officer Login"));
    EXPECT_FALSE(frmLCheck::instance());
    EXPECT_EQ(QString(mainMenu::printList).split(',').last(), "Verify Ledger");
}

TEST_F(VerifyWindow, OkLaysTheAccountIntoTheReportGrid) {
    frmLCheck* d = openDialog();
    // Lower case is not the chart's code: refused.
    QTest::keyClicks(d->tbCode, "a001");
    EXPECT_EQ(d->tbHead->text(), "");
    QTest::keyClick(d->tbCode, Qt::Key_Return);
    ASSERT_EQ(m_msgs.count(), 1);
    EXPECT_EQ(m_msgs.last().prompt, "Invalid Code or Head of A/c.");
    EXPECT_TRUE(d->isVisible());

    d->tbCode->selectAll();
    QTest::keyClicks(d->tbCode, "A001");
    EXPECT_EQ(d->tbHead->text(), "Fees");
    saveShot(d, "verify_dialog");
    QTest::keyClick(d->tbCode, Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    ASSERT_TRUE(pane()->isShown());
    FlexGrid* g = top();
    ASSERT_EQ(g->fixedRows(), 2);
    ASSERT_EQ(g->rows(), 2 + 13);
    EXPECT_EQ(g->textMatrix(1, verify::colLedgerReceipts), "Ledger");
    EXPECT_EQ(g->textMatrix(2, 0), "A001");
    EXPECT_EQ(g->textMatrix(3, verify::colCashReceipts), "1,23,456.75") << "six digits";
    EXPECT_EQ(g->textMatrix(3, verify::colLedgerReceipts), "1,23,456.75");
    EXPECT_EQ(g->textMatrix(3, verify::colReceiptsMark), QString::fromUtf8(verify::tick));
    EXPECT_EQ(g->textMatrix(4, verify::colLedgerReceipts), "300.00") << "May has the last entry";
    EXPECT_EQ(g->textMatrix(4, verify::colReceiptsMark), QString::fromUtf8(verify::tick));
    EXPECT_EQ(g->textMatrix(5, verify::colLedgerReceipts), "") << "June is after it";
    EXPECT_EQ(g->textMatrix(5, verify::colReceiptsMark), "");
    EXPECT_EQ(pane()->lblRSTitle->text().left(36), "Cash Book and Ledger Verification  -");
    EXPECT_EQ(gMain::state().reportKind, reports::kindVerifyLedger);
    EXPECT_EQ(pane()->historyCount(), 1);
    saveShot(m_window.get(), "verify_ledger");

    // Back closes the view: no older report is rebuilt.
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_FALSE(pane()->isShown());
}

TEST_F(VerifyWindow, MismatchesOnlyAndAMonthDrillsIntoItsOwnLedger) {
    frmLCheck* d = openDialog();
    QTest::mouseClick(d->lblShowMisMatch, Qt::LeftButton);
    EXPECT_TRUE(d->ckShowMisMatch->isChecked());
    EXPECT_EQ(d->tbCode->text(), "***");
    click(d->cbOk);
    // The group's members come in its expansion and again as accounts of their own;
    // May, the month of the last entry, carries April's change.
    const QStringList mismatches{"A/",    "/April", "/May",   "A002/", "/April",
                                 "/May",  "A002/",  "/April", "/May"};
    EXPECT_EQ(shown(), mismatches);
    FlexGrid* g = top();
    EXPECT_EQ(g->cellForeColor(3, verify::colLedgerReceipts), QColor(255, 0, 0));
    EXPECT_EQ(g->cellForeColor(4, verify::colLedgerReceipts), QColor(255, 0, 0)) << "May";

    d->cbCancel_Click();
    const int april = rowOf("A002", "April");
    ASSERT_GT(april, 0);
    g->setCurrentCell(april, verify::colMonth);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {},
                       g->cellRect(april, verify::colMonth).center());
    const SessionState& s = gMain::state();
    ASSERT_EQ(s.reportLevel, 1) << m_msgs.prompts().join('|').toStdString();
    EXPECT_EQ(s.reportKind, reports::kindLedger);
    EXPECT_EQ(pane()->shown().options.codeFrom, "A002");
    EXPECT_EQ(pane()->shown().options.codeTo, "A002");
    EXPECT_EQ(pane()->lblRCode[1]->text(), "A002");
    QTest::keyClick(top(), Qt::Key_Escape);
    EXPECT_EQ(s.reportLevel, 0);
    EXPECT_EQ(s.reportKind, reports::kindVerifyLedger);
    EXPECT_EQ(shown(), mismatches);

    // A view built over it at the same level: Back rebuilds the verification from its
    // entry, though the dialog is gone.
    reports::ViewEntry later;
    later.kind = reports::kindLedger;
    pane()->history().push(later);
    m_window->resetViews();
    EXPECT_EQ(s.reportKind, reports::kindVerifyLedger);
    EXPECT_EQ(shown(), mismatches);
    EXPECT_EQ(pane()->historyCount(), 1);
    EXPECT_FALSE(frmLCheck::instance());
}

TEST_F(VerifyWindow, NilAccountsAreListedWithTheirNames) {
    frmLCheck* d = openDialog();
    click(d->ckShowNoCode);
    ASSERT_TRUE(d->ckShowNoCode->isChecked());
    click(d->cbOk);
    frmNoCode* n = frmNoCode::instance();
    ASSERT_TRUE(n && n->isVisible());
    EXPECT_EQ(n->fgNoAc->textMatrix(1, 0), "A003");
    EXPECT_EQ(n->fgNoAc->textMatrix(1, 2), "Rent");
    EXPECT_EQ(n->fgNoAc->textMatrix(2, 0), "C") << "the cash head without rows of its own";
    EXPECT_EQ(n->fgNoAc->rows(), 2 + 25);
    saveShot(n, "nil_accounts");

    QString list = ", A101, A002";
    frmNoCode::noCode(list);
    EXPECT_EQ(list, " A101, A002") << "the caller's comma goes";
    EXPECT_EQ(n->fgNoAc->rows(), 2 + 25);
    EXPECT_EQ(n->fgNoAc->textMatrix(2, 2), "Grants");
    EXPECT_EQ(n->fgNoAc->textMatrix(1, 2), "");

    QString none;
    frmNoCode::noCode(none);
    click(n->cbPrint);
    ASSERT_FALSE(m_msgs.prompts().isEmpty());
    EXPECT_EQ(m_msgs.last().prompt, "No Data Found to Print.");
    click(n->cbOk);
    EXPECT_FALSE(n->isVisible());
}

} // namespace

namespace {

// The dialog and the nil list are of the file they were opened on: another year opened
// (with the login it brings) takes them away, so no later user runs the check on them.
TEST_F(VerifyWindow, TheDialogAndTheNilListCloseWhenAYearIsOpened) {
    frmLCheck* d = openDialog();
    ASSERT_TRUE(d);
    QString nil = QStringLiteral(", A003");
    frmNoCode::noCode(nil);
    ASSERT_TRUE(frmNoCode::instance() && frmNoCode::instance()->isVisible());
    m_window->loadDataFile(); // the open dialog's load, here of the same file
    EXPECT_FALSE(frmLCheck::instance() && frmLCheck::instance()->isVisible());
    EXPECT_FALSE(frmNoCode::instance()->isVisible());
    // The menu entry opens it afresh.
    EXPECT_TRUE(openDialog());
}

} // namespace
