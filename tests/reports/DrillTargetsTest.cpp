// Where a drill-down leads from a row of each report kind.

#include "reports/DrillTargets.h"
#include "reports/ReportOptions.h"

#include <gtest/gtest.h>

using namespace reports;

// Each case pairs the inputs of a page with one of its rows and gives the target expected. Where
// nothing is built the kind stays 0, and a period of -1 means that the target names no period from
// the page.
TEST(DrillTargets, PerKindAndRow) {
    struct Case {
        const char* what;
        DrillInputs in;
        DrillRow row;
        DrillTarget::Action action;
        int kind;
        QString code;
        int periodFromPage;
        QString genAcPrefix;
        int month;
        QString day;
    };
    // The kind below matters for a Ledger page: if that level was built as a Ledger its rows lead
    // to the Cash Book, and if it was built as Schedules they lead to a Ledger.
    auto inputs = [](int kind, int below = 0) {
        DrillInputs in;
        in.kind = kind;
        in.loadedKindBelow = below;
        in.yearText = QStringLiteral("2007");
        in.finYear = 2007;
        return in;
    };
    DrillRow cashRow;
    cashRow.date = "05-05-2007";
    cashRow.code = "A001";
    cashRow.head = "Fees";
    cashRow.receipts = "20.00";
    DrillRow summaryRow; // O/B, C/B and Total rows carry no code
    // A one-letter code in Receipts and Payments is a group and opens Schedules, with the prefix
    // "B " in place of a code. The numeric code 101 has no group to open and goes straight to its
    // Ledger.
    DrillRow rpGroup;
    rpGroup.code = "B";
    DrillRow rpNumeric;
    rpNumeric.code = "101";
    DrillRow ledgerRow;
    ledgerRow.rec = "12";
    ledgerRow.date = "07-06-2007";
    ledgerRow.col0 = "12";
    // An annual Ledger shows month names in the date column, so "June" must come back as month 6
    // with no day. Verify Ledger gives the month as a number in col1 instead.
    DrillRow monthRow;
    monthRow.date = "June";
    // The code field stays empty here, so B2 can be found only through col0.
    DrillRow scheduleRowAsLedger;
    scheduleRowAsLedger.col0 = "B2";
    scheduleRowAsLedger.col2 = "SBI, Town Branch";
    DrillRow verifyRow;
    verifyRow.col1 = "7";
    // The copy is taken before the block code is set, so verifyRow still stands for a month
    // without a block. With the block, A005 takes the place of both ends of the range A001 to
    // A009.
    DrillRow verifyBlockRow = verifyRow; // a month row under its account's heading
    verifyBlockRow.blockCode = "A005";
    DrillInputs verify = inputs(kindVerifyLedger);
    verify.codeFrom = "A001";
    verify.codeTo = "A009";
    DrillInputs annual = inputs(kindLedger, kindLedger);
    annual.annual = true;

    // After the inputs and the row, the values expected are the action, kind, first code, period,
    // general account prefix, month and day, in that order.
    const std::vector<Case> cases{
        {"cash-book entry", inputs(kindCashBook), cashRow, DrillTarget::Build, kindLedger, "A001",
         -1, "", 0, ""},
        {"cash-book total row", inputs(kindCashBook), summaryRow, DrillTarget::Build, kindLedger,
         "", -1, "", 0, ""},
        {"R&P group letter", inputs(kindReceiptsPayments), rpGroup, DrillTarget::Build,
         kindSchedules, "", 1, "B ", 0, ""},
        {"R&P numeric account", inputs(kindReceiptsPayments), rpNumeric, DrillTarget::Build,
         kindLedger, "101", 1, "", 0, ""},
        {"schedule row", inputs(kindSchedules), cashRow, DrillTarget::Build, kindLedger, "A001", 2,
         "", 0, ""},
        {"ledger entry", inputs(kindLedger, kindLedger), ledgerRow, DrillTarget::Build,
         kindCashBook, "", -1, "", 0, "07-06-2007"},
        {"annual month row", annual, monthRow, DrillTarget::Build, kindCashBook, "", -1, "", 6, ""},
        {"annual total row", annual, summaryRow, DrillTarget::Build, kindCashBook, "", -1, "", 0,
         ""},
        {"level built as a schedule", inputs(kindLedger, kindSchedules), scheduleRowAsLedger,
         DrillTarget::Build, kindLedger, "B2", -1, "", 0, ""},
        {"verify ledger month", verify, verifyRow, DrillTarget::Build, kindLedger, "A001", -1, "",
         7, ""},
        {"verify ledger month of a block", verify, verifyBlockRow, DrillTarget::Build, kindLedger,
         "A005", -1, "", 7, ""},
        {"chart of accounts", inputs(kindChart), cashRow, DrillTarget::ShowChart, 0, "", -1, "", 0,
         ""},
        {"collection account", inputs(kindCollection), cashRow, DrillTarget::Build, kindLedger,
         "A001", -1, "", 0, ""},
        {"collection total row", inputs(kindCollection), summaryRow, DrillTarget::Nothing, 0, "",
         -1, "", 0, ""},
        {"fixed deposits", inputs(kindFixedDeposits), cashRow, DrillTarget::Nothing, 0, "", -1, "",
         0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DrillTarget t = drillTarget(c.in, c.row);
        EXPECT_EQ(t.action, c.action);
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.codeFrom, c.code);
        EXPECT_EQ(t.periodFromPage, c.periodFromPage);
        EXPECT_EQ(t.generalAcPrefix, c.genAcPrefix);
        EXPECT_EQ(t.month, c.month);
        EXPECT_EQ(t.day, c.day);
        EXPECT_FALSE(t.codeChangedNote);
    }
    // The context a build selects its row by.
    const DrillTarget fromCash = drillTarget(inputs(kindCashBook), cashRow);
    // Date and amount travel with the target because the code alone can't single out one entry
    // among many in a Ledger.
    EXPECT_EQ(fromCash.context.drillDate, QStringLiteral("05-05-2007"));
    EXPECT_EQ(fromCash.context.drillReceipts, QStringLiteral("20.00"));
    EXPECT_EQ(fromCash.codeTo, QStringLiteral("A001"));
    const DrillTarget fromLedger = drillTarget(inputs(kindLedger, kindLedger), ledgerRow);
    EXPECT_EQ(fromLedger.context.drillRec, QStringLiteral("12"));
    EXPECT_EQ(fromLedger.context.drillDate, QStringLiteral("07-06-2007"));
    // "June" is not a date that a row could be matched by, so the context gets none.
    EXPECT_TRUE(drillTarget(annual, monthRow).context.drillDate.isEmpty());
    // Without a block the range keeps its upper end A009, although the table above sees the same
    // first code A001. With a block the upper end narrows to A005 as well.
    EXPECT_EQ(drillTarget(verify, verifyRow).codeTo, QStringLiteral("A009"));
    EXPECT_EQ(drillTarget(verify, verifyBlockRow).codeTo, QStringLiteral("A005"));
}

// One row serves all four kinds: the Cash Book and Schedules read code, a Ledger page over
// Schedules reads col0, and Verify Ledger takes its month from col1.
TEST(DrillTargets, ModifiedCodeNoteOnEveryRoadIntoALedger) {
    DrillRow row;
    row.code = "A001";
    row.col0 = "A001";
    row.col1 = "5";
    for (int kind : {kindCashBook, kindSchedules, kindVerifyLedger, kindLedger}) {
        DrillInputs in;
        in.kind = kind;
        // A Ledger page leads to another Ledger only when its level was built as Schedules, so
        // that kind is put below it. The other kinds have themselves below.
        in.loadedKindBelow = kind == kindLedger ? kindSchedules : kind;
        in.codeChanged = true;
        const DrillTarget t = drillTarget(in, row);
        EXPECT_EQ(t.kind, kindLedger) << kind;
        EXPECT_TRUE(t.codeChangedNote) << kind;
    }
    // From a true Ledger the road goes to the Cash Book, so the note must stay off although
    // codeChanged is set.
    DrillInputs toCashBook;
    toCashBook.kind = kindLedger;
    toCashBook.loadedKindBelow = kindLedger;
    toCashBook.codeChanged = true;
    EXPECT_FALSE(drillTarget(toCashBook, row).codeChangedNote);
}
