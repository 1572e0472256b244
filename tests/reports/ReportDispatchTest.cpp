// The layout chosen per report kind and option, the ledger's code checks, and
// the dispatch's steps around a builder: history, rebuilds, failures.

#include "reports/ReportDispatch.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "reports/ReportBuilders.h"
#include "tests/reports/FakeReportView.h"
#include "tests/support/BookEdit.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace reports;

namespace {

// The caption of the column each role points at; roles left unset are absent.
QMap<QString, QString> roleCaptions(const ReportLayout& l) {
    // Maps a role's name to the caption found under its column, so the cases below can be written
    // in captions instead of column numbers. roleSlots supplies the roles to look at, and the
    // layout's own list tells which of them it claims.
    ColumnRoles s;
    s.code = 7; // a stale role must be cleared
    applyRoles(l, s);
    // The captions are one comma-separated text in column order, so a position in this list is a
    // column number: in the cash book, 4 gives "Head of A/c".
    const QStringList caps = l.captions.split(QLatin1Char(','));
    QMap<QString, QString> out;
    for (const RoleSlot& r : roleSlots()) {
        const int col = s.*(r.member);
        // Column 0 is ambiguous: it can be the first column or an unset role. Whether the layout
        // claims the role is therefore looked up by comparing member pointers, not judged from the
        // number.
        bool named = false;
        for (const RoleAt& a : l.roles)
            named = named || a.member == r.member;
        // A claimed role whose column lies past the last caption comes out as "?", which no case
        // expects, so the map comparison fails instead of the read going out of range.
        if (named)
            out[QString::fromLatin1(r.name)] = caps.value(col, QStringLiteral("?"));
        else
            EXPECT_EQ(col, 0) << r.name << " is not the layout's and must be 0";
    }
    return out;
}

// Sets the kind and the year and leaves the other options at their defaults, so a case has to
// state just the options that change its layout.
ReportOptions optionsOf(int kind) {
    ReportOptions o;
    o.kind = kind;
    o.year = 2007;
    return o;
}

} // namespace

// Runs layoutFor for a kind and its options, then compares the roles it sets with a full map.
// Because whole maps are compared, a role that is missing and a role that should not be there both
// fail.
TEST(ReportLayouts, EachRolePointsAtItsCaption) {
    struct Case {
        const char* what;
        ReportOptions options;
        const char* name;
        QMap<QString, QString> roles;
        // The column autoWidColumn must return, counted from 0. The three annual ledgers expect
        // -1, which is no column number.
        int autoWid;
    };
    // Takes a callable that edits a fresh set of options and returns the result by value, which
    // lets a case be written inside the initializer list without a named variable for its options.
    auto with = [](int kind, auto change) {
        ReportOptions o = optionsOf(kind);
        change(o);
        return o;
    };
    const auto none = [](ReportOptions&) {};
    // Captions are compared, not column numbers, so several roles may expect the same text: in the
    // annual ledgers the date, description, cheque number and cheque date roles all expect "Month"
    // or "Bank".
    const std::vector<Case> cases{
        {"cash book",
         optionsOf(kindCashBook),
         "Cash Book",
         {{"colRec", "Rec"},
          {"colSortKey", "dummy"},
          {"colDate", "Date"},
          {"colCode", "Code"},
          {"colHead", "Head of A/c"},
          {"colDesc", "Description"},
          {"colChNo", "Ch.No."},
          {"colChDate", "Ch.Date"},
          {"colReceiptNo", "Rt.No"},
          {"colVoucherNo", "Vr.No"},
          {"colReceipts", "Receipts"},
          {"colPayments", "Payments"},
          {"colRawReceipts", "dReceipts"},
          {"colRawPayments", "dPayments"},
          {"colRawDate", "dDate"},
          {"colRawChDate", "dChDate"}},
         4},
        {"receipts and payments",
         with(kindReceiptsPayments, none),
         "Receipts and Payments",
         {{"colCode", "Code"},
          {"colSortKey", "dummy"},
          {"colHead", "Head of A/c"},
          {"colReceipts", "Receipts"},
          {"colPayments", "Payments"},
          {"colBalance", "Balance"},
          {"colRawReceipts", "dReceipts"},
          {"colRawPayments", "dPayments"},
          {"colRawBalance", "dBalance"}},
         2},
        {"bank schedule",
         with(kindSchedules, [](ReportOptions& o) { o.generalAc = "B - Banks"; }),
         "Schedules",
         {{"colCode", "Code"},
          {"colSortKey", "dummy"},
          {"colHead", "Bank"},
          {"colBranch", "Branch"},
          {"colAcNumber", "A/c Number"},
          {"colIFSC", "IFSC"},
          {"colPurpose", "Purpose"},
          {"colAcType", "Type"},
          {"colOpening", "O/B"},
          {"colReceipts", "Receipts"},
          {"colPayments", "Payments"},
          {"colBalance", "Balance"},
          {"colRawOpening", "dOB"},
          {"colRawReceipts", "dReceipts"},
          {"colRawPayments", "dPayments"},
          {"colRawBalance", "dBalance"}},
         2},
        {"typed schedule",
         with(kindSchedules, [](ReportOptions& o) { o.generalAc = "P - Personal Accounts"; }),
         "Schedules",
         {{"colCode", "Code"},
          {"colSortKey", "dummy"},
          {"colHead", "Head of A/c"},
          {"colAcType", "Type"},
          {"colOpening", "O/B"},
          {"colReceipts", "Receipts"},
          {"colPayments", "Payments"},
          {"colBalance", "Balance"},
          {"colRawOpening", "dOB"},
          {"colRawReceipts", "dReceipts"},
          {"colRawPayments", "dPayments"},
          {"colRawBalance", "dBalance"}},
         2},
        {"plain schedule",
         with(kindSchedules, [](ReportOptions& o) { o.generalAc = "I - Income"; }),
         "Schedules",
         {{"colCode", "Code"},
          {"colSortKey", "dummy"},
          {"colHead", "Head of A/c"},
          {"colOpening", "O/B"},
          {"colReceipts", "Receipts"},
          {"colPayments", "Payments"},
          {"colBalance", "Balance"},
          {"colRawOpening", "dOB"},
          {"colRawReceipts", "dReceipts"},
          {"colRawPayments", "dPayments"},
          {"colRawBalance", "dBalance"}},
         2},
        {"ledger",
         with(kindLedger, [](ReportOptions& o) { o.codeFrom = "B1"; }),
         "Ledger",
         {{"colRec", "Rec"},
          {"colDate", "Date"},
          {"colSortKey", "dummy"},
          {"colCode", "Code"},
          {"colHead", "Head"},
          {"colDesc", "Description"},
          {"colChNo", "Ch/DD"},
          {"colChDate", "Ch.Date"},
          {"colReceipts", "Receipts"},
          {"colPayments", "Payments"},
          {"colBalance", "Balance"},
          {"colRawReceipts", "dReceipts"},
          {"colRawPayments", "dPayments"},
          {"colRawBalance", "dBalance"},
          {"colRawDate", "dDate"},
          {"colRawChDate", "dChDate"}},
         5},
        {"reconciliation ledger",
         with(kindLedger, [](ReportOptions& o) { o.reconMode = true; }),
         "Ledger Reconciliation",
         {{"colRec", "Rec"},
          {"colDate", "Date"},
          {"colSortKey", "dummy"},
          {"colCode", "Code"},
          {"colHead", "Head"},
          {"colDesc", "Description"},
          {"colChNo", "Ch/DD"},
          {"colChDate", "Ch.Date"},
          {"colReceipts", "Receipts"},
          {"colReceiptMark", "*"},
          {"colPayments", "Payments"},
          {"colPaymentMark", "*"},
          {"colBalance", "Balance"},
          {"colRawReceipts", "dReceipts"},
          {"colRawPayments", "dPayments"},
          {"colRawBalance", "dBalance"},
          {"colRawPassBook", "dPBalance"},
          {"colRawDate", "dDate"},
          {"colRawChDate", "dChDate"}},
         5},
        {"annual reconciliation",
         with(kindLedger,
              [](ReportOptions& o) {
                  // The two options combine: Annual turns the captions into Sl and Month, while
                  // reconMode still adds the "*" columns and dPBalance. There is no raw cheque
                  // date here, so colRawChDate is left out and must be 0.
                  o.period = Period::Annual;
                  o.reconMode = true;
              }),
         "Ledger Reconciliation",
         {{"colRec", "Sl"},
          {"colDate", "Month"},
          {"colSortKey", "dummy"},
          {"colCode", "Code"},
          {"colHead", "Head"},
          {"colDesc", "Month"},
          {"colChNo", "Month"},
          {"colChDate", "Month"},
          {"colReceipts", "Receipts"},
          {"colReceiptMark", "*"},
          {"colPayments", "Payments"},
          {"colPaymentMark", "*"},
          {"colBalance", "Balance"},
          {"colRawReceipts", "dReceipts"},
          {"colRawPayments", "dPayments"},
          {"colRawBalance", "dBalance"},
          {"colRawPassBook", "dPBalance"},
          {"colRawDate", "dMonth"}},
         -1},
        {"bank-wise annual",
         with(kindLedger,
              [](ReportOptions& o) {
                  // The bank-wise layout takes three things together: the annual period, a From
                  // code starting with B or D, and the flag. It shows Bank where the plain annual
                  // ledger shows Month, and adds O/B with its raw column dOB.
                  o.period = Period::Annual;
                  o.codeFrom = "D";
                  o.bankWise = true;
              }),
         "Ledger",
         {{"colRec", "Sl"},
          {"colDate", "Bank"},
          {"colSortKey", "dummy"},
          {"colCode", "Code"},
          {"colHead", "Head"},
          {"colDesc", "Bank"},
          {"colChNo", "Bank"},
          {"colChDate", "Bank"},
          {"colOpening", "O/B"},
          {"colReceipts", "Receipts"},
          {"colPayments", "Payments"},
          {"colBalance", "Balance"},
          {"colRawOpening", "dOB"},
          {"colRawReceipts", "dReceipts"},
          {"colRawPayments", "dPayments"},
          {"colRawBalance", "dBalance"},
          {"colRawDate", "dMonth"}},
         -1},
        {"plain annual (bank-wise needs B or D)",
         with(kindLedger,
              [](ReportOptions& o) {
                  // The same period and flag as the case before, but code "I" makes the flag
                  // ineffective: the captions go back to Month and the opening columns disappear.
                  o.period = Period::Annual;
                  o.codeFrom = "I";
                  o.bankWise = true;
              }),
         "Ledger",
         {{"colRec", "Sl"},
          {"colDate", "Month"},
          {"colSortKey", "dummy"},
          {"colCode", "Code"},
          {"colHead", "Head"},
          {"colDesc", "Month"},
          {"colChNo", "Month"},
          {"colChDate", "Month"},
          {"colReceipts", "Receipts"},
          {"colPayments", "Payments"},
          {"colBalance", "Balance"},
          {"colRawReceipts", "dReceipts"},
          {"colRawPayments", "dPayments"},
          {"colRawBalance", "dBalance"},
          {"colRawDate", "dMonth"}},
         -1},
        {"collection of accounts",
         optionsOf(kindCollection),
         "Schedules",
         {{"colCode", "Code"},
          {"colSortKey", "dummy"},
          {"colHead", "Head of A/c"},
          {"colReceipts", "Receipts"},
          {"colPayments", "Payments"},
          {"colBalance", "Balance"},
          {"colRawReceipts", "dReceipts"},
          {"colRawPayments", "dPayments"},
          {"colRawBalance", "dBalance"}},
         2},
    };
    for (const Case& c : cases) {
        // The checks in this loop do not say which case they belong to; the trace adds its name to
        // a failure.
        SCOPED_TRACE(c.what);
        const auto layout = layoutFor(c.options);
        // The layout is dereferenced below, so a missing one has to end the test here rather than
        // be recorded and passed over.
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->reportName, QString::fromLatin1(c.name));
        // Captions, widths and alignments are parallel lists matched by position. An entry too
        // many or too few in one of them would give columns the width or alignment of a neighbour.
        const int n = int(layout->captions.split(',').size());
        EXPECT_EQ(layout->widths.split(',').size(), n);
        EXPECT_EQ(layout->aligns.split(',').size(), n);
        EXPECT_EQ(roleCaptions(*layout), c.roles);
        // autoWidColumn needs the roles as well as the layout, so they are applied to a fresh set
        // first; roleCaptions keeps its own set to itself.
        ColumnRoles s;
        applyRoles(*layout, s);
        EXPECT_EQ(autoWidColumn(*layout, s), c.autoWid);
    }
}

// For schedules the text of generalAc picks one of three layouts. The plain one has 11 columns; a
// Type column makes it 12; branch, account number, IFSC and purpose bring the bank layout to 16.
TEST(ReportLayouts, ScheduleLayoutFollowsTheGeneralAcText) {
    struct Case {
        const char* generalAc;
        bool bank;
        // Kept as text because the layout's widths are text too. B and D share the 16-column bank
        // layout, yet column 2 is 1800 for B and 2400 for D, so the column count alone would not
        // tell them apart.
        const char* bankWidth; // width of column 2
        int columns;
    };
    const Case cases[] = {
        {"B - Bank Accounts", true, "1800", 16},
        {"D - Fixed Deposits", true, "2400", 16},
        {"P - Personal", false, "2400", 12},
        {"b - bank accounts", false, "4100", 11}, // the test is case-sensitive
        {"I - Income", false, "4100", 11},
    };
    for (const Case& c : cases) {
        ReportOptions o = optionsOf(kindSchedules);
        o.generalAc = c.generalAc;
        const auto l = layoutFor(o);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->bankSchedule, c.bank) << c.generalAc;
        EXPECT_TRUE(l->scheduleShown);
        // QStringList::value gives an empty text for a position past the end, so a widths list
        // that is too short fails the comparison instead of crashing.
        EXPECT_EQ(l->widths.split(',').value(2), c.bankWidth) << c.generalAc;
        EXPECT_EQ(l->captions.split(',').size(), c.columns) << c.generalAc;
    }
    // For these kinds layoutFor returns nothing, so a caller has to test the result before using
    // it.
    for (int kind : {0, 6, 7, 8, 9})
        EXPECT_FALSE(layoutFor(optionsOf(kind))) << kind;
}

// Covers the check made on a ledger's code range. The flag, the From code and the head are tested
// for validity, and the From and To codes are tested against each other.
TEST(LedgerChecks, CodesAndHeads) {
    struct Case {
        // The caller's verdict on the code, passed in rather than worked out by the check. When it
        // is false the range is refused even if From and To agree, as with B1 to B1.
        bool valid;
        const char *from, *head, *to, *expected;
    };
    const char* invalid = "Invalid Code or Head of A/c.";
    const char* mismatch = "Mismatches Found in Code or Head of A/c.";
    // A From code or head of spaces is invalid although the flag is true. B1 to D1 and B to D are
    // mismatches because the leading letters differ.
    const Case cases[] = {
        {true, "B1", "SBI", "B9", ""},
        {false, "B1", "SBI", "B1", invalid}, // not in the head list
        {true, "  ", "SBI", "", invalid},
        {true, "B1", " ", "", invalid},
        {true, "B1", "SBI", "D1", mismatch},
        {true, "B", "Banks", "D", mismatch},
        {true, "B1", "SBI", "", ""},
        {true, "101", "Fee", "B1", ""}, // a numeric From code passes whatever the To code
    };
    for (const Case& c : cases)
        EXPECT_EQ(ledgerCodeCheck(c.valid, c.from, c.head, c.to), QString::fromLatin1(c.expected))
            << c.from << ".." << c.to;
}

// Builders and session state are global, so they are reset before and after a test; otherwise one
// test's builder or roles would reach the next. The view and the list of builds belong to the
// fixture object, which GoogleTest creates anew for a test.
class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        gMain::resetState();
        clearBuilders();
    }
    void TearDown() override {
        // The stub builders capture this fixture's pointer. They have to be unregistered before
        // the fixture is destroyed, or the registry would hold callables pointing at a dead
        // object.
        clearBuilders();
        gMain::resetState();
    }
    // A builder that writes one row per call and counts its calls.
    void stubBuilder(int kind, bool ok = true) {
        // The flag is captured by value because the builder runs after stubBuilder has returned.
        setBuilder(kind, [this, ok](const ReportOptions& o, ReportView& v) {
            // The options are copied before the outcome is returned, so a build that reports
            // failure is recorded as well. The text written next gives a failed build something
            // that has to be cleared away.
            built.push_back(o);
            v.topGrid()->setTextMatrix(1, 0, QStringLiteral("row"));
            return ok;
        });
    }
    FakeReportView view;
    std::vector<ReportOptions> built;
};

TEST_F(DispatchTest, BuildLaysOutRunsTheBuilderAndRecordsTheEntry) {
    stubBuilder(kindCashBook);
    testBook::setLastDate(QStringLiteral("15-09-2007"));
    // Not const, because the dispatch writes back into it: the report name is empty of meaning
    // here until the last check reads "Cash Book" from it.
    ReportOptions o = optionsOf(kindCashBook);
    const DispatchResult r = dispatchReport(o, false, view);
    EXPECT_EQ(r.outcome, DispatchOutcome::Built);
    ASSERT_EQ(view.layouts.size(), 1u);
    EXPECT_EQ(view.layouts[0].autoWidCol, 4);
    EXPECT_TRUE(view.layouts[0].sub.isEmpty());
    EXPECT_EQ(view.rolesAtLayout.head, 4) << "roles are set before the grid is laid out";
    // History entries are counted from 1 and view levels from 0, so the first report is entry 1 at
    // level 0.
    EXPECT_EQ(view.history().viewDepth(), 1);
    EXPECT_EQ(view.history().at(1).kind, kindCashBook);
    EXPECT_EQ(view.history().at(1).shown.roles, view.levelRoles(0)) << "the entry keeps its roles";
    // Receipts is the eleventh caption of the cash book, hence column 10. The fixed number guards
    // against both sides of the comparison above being equally unset.
    EXPECT_EQ(view.history().at(1).shown.roles.receipts, 10);
    EXPECT_EQ(view.levelLoadedKind(0), kindCashBook);
    EXPECT_EQ(view.levelKind(0), kindCashBook);
    EXPECT_TRUE(view.accountStrip);
    EXPECT_EQ(view.zooms, 1);
    // The busy flag has to be down again once the dispatch returns; the rejected and the failed
    // build are held to the same rule further on.
    EXPECT_FALSE(gMain::state().gridBusy);
    EXPECT_EQ(o.reportName, QStringLiteral("Cash Book"));
}

// The roles are shared by successive reports. A bank schedule sets roles the cash book has no
// column for, and one left behind would make later code read a cash book column as, say, the IFSC.
TEST_F(DispatchTest, BankScheduleThenCashBookLeavesNoStaleRole) {
    stubBuilder(kindSchedules);
    stubBuilder(kindCashBook);
    ReportOptions bank = optionsOf(kindSchedules);
    bank.generalAc = QStringLiteral("B - Bank Accounts");
    dispatchReport(bank, true, view);
    EXPECT_TRUE(view.shown().layout.bankSchedule);
    EXPECT_TRUE(view.filtered);
    // Confirms that the role really was set (Code, dummy, Bank, Branch, A/c Number, then IFSC at
    // 5), so that finding 0 afterwards proves it was cleared.
    EXPECT_EQ(reports::roles().ifsc, 5);
    ReportOptions cash = optionsOf(kindCashBook);
    dispatchReport(cash, true, view);
    EXPECT_FALSE(view.shown().layout.bankSchedule);
    EXPECT_FALSE(view.shown().layout.scheduleShown);
    // These are roles the bank schedule sets and the cash book layout does not name.
    for (int role : {reports::roles().opening, reports::roles().acType, reports::roles().ifsc,
                     reports::roles().acNumber, reports::roles().branch, reports::roles().purpose,
                     reports::roles().balance})
        EXPECT_EQ(role, 0);
}

// An ordinary dispatch is stopped by a bad code, while a rebuild from history skips the check,
// since its codes come from the stored entry and not from the options passed in.
TEST_F(DispatchTest, LedgerChecksStopBeforeTheBuildButNotOnARebuild) {
    stubBuilder(kindLedger);
    view.topGrid()->setCols(2);
    view.topGrid()->setRows(3);
    // Placed away from row 1, column 0, where the stub writes, so its disappearance can come from
    // clearing alone.
    view.topGrid()->setTextMatrix(2, 1, QStringLiteral("old report"));
    ReportOptions o = optionsOf(kindLedger);
    o.codeFrom = QStringLiteral("B1");
    o.headFrom = QStringLiteral("SBI");
    DispatchResult r = dispatchReport(o, /*codeValid*/ false, view);
    EXPECT_EQ(r.outcome, DispatchOutcome::CodeRejected);
    EXPECT_EQ(r.message, QStringLiteral("Invalid Code or Head of A/c."));
    EXPECT_TRUE(built.empty());
    EXPECT_TRUE(view.topGrid()->textMatrix(2, 1).isEmpty()) << "the grid was cleared first";
    EXPECT_FALSE(gMain::state().gridBusy);
    EXPECT_EQ(view.history().viewDepth(), 0);

    // Two entries; Back asks for the one before the last, whose codes the window no longer holds.
    ReportOptions a = optionsOf(kindLedger);
    a.codeFrom = a.codeTo = QStringLiteral("B1");
    a.headFrom = QStringLiteral("SBI");
    ASSERT_EQ(dispatchReport(a, true, view).outcome, DispatchOutcome::Built);
    // The second entry differs from the first in its period, which later shows which of the two
    // was rebuilt: Yearly is the first, Monthly for month 6 the second.
    ReportOptions b = a;
    b.period = Period::Monthly;
    b.fromMonth = b.toMonth = 6;
    ASSERT_EQ(dispatchReport(b, true, view).outcome, DispatchOutcome::Built);
    ASSERT_EQ(view.history().viewDepth(), 2);
    // The flag turns the next dispatch into a rebuild, and restoreRow is the row to make current
    // afterwards. The grid is given six rows so that row 3 exists.
    view.history().viewRestore = true;
    view.history().restoreRow = 3;
    view.topGrid()->setRows(6);
    // Holds no codes and is sent with codeValid false, which an ordinary dispatch would reject as
    // above. A successful build therefore shows that the check was skipped and the entry's options
    // were used.
    ReportOptions empty = optionsOf(kindLedger);
    r = dispatchReport(empty, false, view);
    EXPECT_EQ(r.outcome, DispatchOutcome::Built);
    EXPECT_EQ(built.back().codeFrom, QStringLiteral("B1"));
    EXPECT_EQ(built.back().period, Period::Yearly) << "the entry's period, not the window's";
    EXPECT_TRUE(built.back().restored);
    EXPECT_EQ(view.history().viewDepth(), 1) << "a rebuild consumes the newest entry";
    // The request serves one dispatch. Left set, it would turn the next ordinary report into
    // another rebuild.
    EXPECT_FALSE(view.history().viewRestore);
    EXPECT_EQ(view.topGrid()->row(), 3);
}

TEST_F(DispatchTest, KindsWithoutABuilderAndFailedBuilds) {
    for (int kind : {kindChart, kindVerifyLedger, kindFixedDeposits, kindCashBook}) {
        // The cash book has a layout but no builder is registered in this test, so a layout alone
        // is not enough: the outcome is NothingBuilt and no history entry is added.
        ReportOptions o = optionsOf(kind);
        EXPECT_EQ(dispatchReport(o, true, view).outcome, DispatchOutcome::NothingBuilt) << kind;
    }
    EXPECT_EQ(view.history().viewDepth(), 0);
    // This builder writes its row and then returns false, so the dispatch has to clear the grid,
    // add no entry and lower the busy flag.
    stubBuilder(kindReceiptsPayments, /*ok*/ false);
    ReportOptions o = optionsOf(kindReceiptsPayments);
    EXPECT_EQ(dispatchReport(o, true, view).outcome, DispatchOutcome::BuildFailed);
    EXPECT_TRUE(view.topGrid()->textMatrix(1, 0).isEmpty()) << "a failed build leaves a clean grid";
    EXPECT_EQ(view.history().viewDepth(), 0);
    EXPECT_FALSE(gMain::state().gridBusy);
}
