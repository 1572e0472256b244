// The Ledger build on a small balanced year: ranges read from the chart, the
// period's rows with their openings and running balances, hidden zero rows, the
// O/B rule, headings and Grand Total, the Annual View and the bank-wise view,
// reconciliation marks and pass-book rows, and a failing read.

#include "reports/LedgerBuild.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "reports/Recon.h"
#include "reports/RowKinds.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/YearFixture.h"

#include <gtest/gtest.h>

using namespace reports;
namespace kind = reports::rowKind;

namespace {

// Puts one account into Heads with CBalance 0 and its opening balance in rupees. Groups is the
// code's first character, so B101 goes under B and 101 under 1. A failed insert marks the test as
// failed but returns from this helper alone, so SetUp carries on with the accounts after it.
void head(db::Connection& c, const QString& code, const QString& name, const QString& gd,
          const QString& crDr, int level, double opening) {
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, Groups, "
                                      "Level, OBalance, CBalance) VALUES (?,?,?,?,?,?,?,0)"),
                       {code, name, gd, crDr, code.left(1), level, opening})
                    .ok());
}

// An entry as Accept writes it: the head's row and its cash side on "C".
void entry(db::Connection& c, qint64 rec, const QString& date, const QString& code, double receipts,
           double payments, const QString& narration = QString()) {
    cashBookTest::addTx(c, {rec, date, code, receipts, payments, 0, 0, narration});
    // The cash side takes rec + 1000 and swaps the two amounts: entry 11, a receipt of 300 on
    // B101, leaves row 1011 on C with a payment of 300. The rec values used here stay far below
    // 1000, which keeps the two series apart.
    cashBookTest::addTx(c, {rec + 1000, date, QStringLiteral("C"), payments, receipts});
}

// A row as kind, rec or caption, and its amounts in rupees.
struct Line {
    int kind;
    QString label;
    double receipts, payments, balance;
    // Amounts are compared as exact doubles. That works because the expected tables hold whole
    // rupees, which a double stores without rounding.
    bool operator==(const Line&) const = default;
};
// GoogleTest finds this operator through Line's namespace and prints rows with it when two vectors
// differ; without it the failure would show raw bytes.
std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << l.kind << ":" << l.label.toStdString() << " " << l.receipts << "/" << l.payments
              << "/" << l.balance;
}

// Flattens a report in its own row order, so one comparison covers amounts, captions, order and
// the absence of extra rows. The label comes from a different cell by kind: an entry's rec, a
// heading's desc, and for openings and totals the caption held in chDate.
std::vector<Line> lines(const ledger::Report& r) {
    std::vector<Line> out;
    for (const ledger::Row& row : r.rows) {
        QString label = row.kind == kind::entry ? row.rec : row.chDate.trimmed();
        if (row.kind == kind::heading) label = row.desc;
        out.push_back({row.kind, label, gMain::fromPaise(row.receipts),
                       gMain::fromPaise(row.payments), gMain::fromPaise(row.balance)});
    }
    return out;
}

} // namespace

// A Transactions table of an older file: no RRCon, no PRCon.
void dropMarkColumns(db::Connection& c) {
    // The table is rebuilt from a column list that leaves the two marks out. CREATE TABLE AS
    // SELECT keeps the rows but not keys or constraints. The order matters: the copy is made
    // before its source is dropped, and the name must be free before the rename.
    ASSERT_TRUE(c.execScript("CREATE TABLE Old AS SELECT Rec, RDate, Code, Narration, Cheque, "
                             "Receipt_No, Voucher_No, Receipts, Payments, DBookID, CashID, "
                             "Ch_Date, Remarks FROM Transactions; DROP TABLE Transactions; "
                             "ALTER TABLE Old RENAME TO Transactions")
                    .ok())
        << c.lastError().toStdString();
}

namespace {

// SetUp runs again for each test and fills the same chart and entries; some tests then alter
// tables or openings for themselves. The expected balances below are worked out from these
// figures, so a changed amount or date moves results in several tests at once.
class LedgerBuild : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
        conn = fx.open();
        ASSERT_TRUE(conn);
        db::Connection& c = *conn;
        head(c, "C", "Cash", "D", "D", 2, 0);
        head(c, "A", "Fees and Rents", "G", "C", 1, 0);
        // A credit account grows with receipts, a debit account with payments. A1 is the credit
        // case with 200 brought forward: a receipt of 1000 takes it to 1200.
        head(c, "A1", "Fees", "D", "C", 2, 200);
        // With Cr_Dr empty, the 300 still counts in the balance but gets no O/B row.
        head(c, "A2", "Rent", "D", "", 2, 300);
        head(c, "B", "Bank Accounts", "G", "D", 1, 0);
        // B001 has neither an entry nor an opening. The test of accounts without rows starts from
        // that, and the bank-wise view must leave it out.
        head(c, "B001", "Old Bank", "D", "D", 2, 0);
        head(c, "B101", "SBI, Main", "D", "D", 2, 1000);
        head(c, "B102", "SBI, Town", "D", "D", 2, 500);
        head(c, "B103", "Canara Bank", "D", "D", 2, 0);
        // A numeric code with 500 in OBalance. The expected reports start it at 0 all the same, so
        // the amount shows at once if it slips into a balance.
        head(c, "101", "Grant", "D", "D", 1, 500);
        entry(c, 1, "2007-04-10", "A1", 1000, 0, "Term fee");
        entry(c, 2, "2007-06-15", "A1", 500, 0, "Late fee");
        // Rec 3 is dated later than 5 and 6, so Rec order and date order differ. The expected
        // lists follow Rec: the daily report gives 3, 6, 7 although 6 is the earliest of them.
        entry(c, 3, "2008-01-01", "A1", 250, 0);
        entry(c, 4, "2008-02-10", "A1", 0, 100);
        // Entries 5 to 8 sit around the daily report's limits: 9 November is a day early, 10
        // November and 5 February are the first and last days included, and 6 February is a day
        // late.
        entry(c, 5, "2007-11-09", "A1", 40, 0);
        entry(c, 6, "2007-11-10", "A1", 60, 0);
        entry(c, 7, "2008-02-05", "A1", 70, 0);
        entry(c, 8, "2008-02-06", "A1", 80, 0);
        entry(c, 10, "2007-05-01", "B101", 0, 2000, "Deposit");
        entry(c, 11, "2007-09-01", "B101", 300, 0, "Interest");
        entry(c, 12, "2007-07-07", "B102", 0, 100);
        entry(c, 13, "2007-05-05", "101", 5000, 0);
        // Zero on both sides. A2 stands at 300 when this row is reached and B103 at 0 for the next
        // one, and that balance decides whether the row is shown.
        entry(c, 14, "2007-08-08", "A2", 0, 0);
        entry(c, 15, "2007-08-08", "B103", 0, 0);
        // b7 has no row in Heads and begins with a small letter. It must stay out of group B's
        // totals, yet its cash side on C still counts, which is where the 999 in the cash
        // account's September opening comes from.
        entry(c, 16, "2007-05-05", "b7", 999, 0);
        entry(c, 17, "2007-09-09", "101", 100, 0);
    }

    ReportOptions options(const QString& from, const QString& to, Period p = Period::Yearly) {
        ReportOptions o;
        o.kind = kindLedger;
        o.period = p;
        // The year is named by its first half: 2007 runs from 1 April 2007 to 31 March 2008, so
        // months 1 to 3 fall in 2008.
        o.year = 2007;
        o.codeFrom = from;
        o.codeTo = to;
        o.reportName = QStringLiteral("Ledger");
        return o;
    }
    ledger::Report build(const ReportOptions& o, ledger::Context cx = {}) {
        // April 2009, written as year times 100 plus month, lies after the whole test year, so the
        // Annual View shows amounts for all twelve months unless a test sets an earlier month.
        if (!cx.todayYm) cx.todayYm = 200904;
        const Result<ledger::Report> r = ledger::build(o, *conn, cx);
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        // A failed build is reported above and comes back as an empty report instead of reading a
        // value that is not there. Callers that index rows therefore assert the row count first.
        return r ? *r : ledger::Report{};
    }

    YearFixture fx{QStringLiteral("LEDG"), 2007};
    // Declared after the year file, so this reference to the connection is released before the
    // fixture object that opened it.
    std::shared_ptr<db::Connection> conn;
};

} // namespace

TEST_F(LedgerBuild, RangesAreReadFromTheChart) {
    // The chart is read once and each range is then answered from it. A range yields codes that
    // exist between its ends and makes none up, so Z1 to Z999999 is simply empty. B to B gives the
    // group's code without its members, and small letters are matched to the chart's capitals.
    auto chart = ledger::readChart(*conn);
    ASSERT_TRUE(chart.ok());
    const struct {
        const char *from, *to;
        QStringList codes;
    } cases[] = {
        {"B101", "B103", {"B101", "B102", "B103"}},
        {"B001", "B001", {"B001"}}, // not made into B1
        {"B101", "B102", {"B101", "B102"}},
        {"B", "B", {"B"}},
        {"100", "200", {"101"}}, // numbers from the chart, not every integer
        {"Z1", "Z999999", {}},
        {"b101", "b101", {"B101"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ledger::rangeCodes(*chart, c.from, c.to), c.codes) << c.from << ".." << c.to;
}

TEST_F(LedgerBuild, PeriodsOpeningsAndRunningBalances) {
    // January to March opens with everything dated before 1 January: 200 + 1000 + 500 + 40 + 60 =
    // 1800. Entries 5 and 6 count here although their Rec is higher than that of entry 3, so the
    // opening goes by date and not by Rec.
    ReportOptions monthly = options("A1", "A1", Period::Monthly);
    monthly.fromMonth = 1;
    monthly.toMonth = 3;
    ReportOptions daily = options("A1", "A1", Period::Daily);
    // The opening takes in 9 November but not 10 November: 200 + 1000 + 500 + 40 = 1740.
    daily.fromDate = QDate(2007, 11, 10);
    daily.toDate = QDate(2008, 2, 5);
    // Inside January to March the opening still counts the year from 1 April.
    ReportOptions lateDaily = daily;
    // Starting on 2 January moves entry 3 into the opening, giving 1800 + 250 = 2050, and ending
    // on 9 February leaves out the payment of 10 February.
    lateDaily.fromDate = QDate(2008, 1, 2);
    lateDaily.toDate = QDate(2008, 2, 9);
    ReportOptions numericSept = options("101", "101", Period::Monthly);
    // Neither the 500 in OBalance nor May's receipt of 5000 reaches September's opening. The
    // single receipt of 100 then gives -100, since a debit account falls with receipts.
    numericSept.fromMonth = numericSept.toMonth = 9;
    ReportOptions cashSept = options("C", "C", Period::Monthly);
    // C is a debit account whose rows mirror the others, so receipts elsewhere are its payments
    // and raise it. The opening is 5399; rows 1011 and 1017 add 300 and 100, ending at 5799.
    cashSept.fromMonth = cashSept.toMonth = 9;
    // Expected rows are in rupees. In the three-account case the Grand Total's balance is 300 -
    // 2100 = -1800, which is not the sum of the closing balances 2700, 600 and 0. A heading
    // without text stands before it.
    const struct {
        const char* name;
        ReportOptions o;
        std::vector<Line> rows;
    } cases[] = {
        {"yearly credit account",
         options("A1", "A1"),
         {{kind::opening, "O/B", 0, 0, 200},
          {kind::entry, "1", 1000, 0, 1200},
          {kind::entry, "2", 500, 0, 1700},
          {kind::entry, "3", 250, 0, 1950},
          {kind::entry, "4", 0, 100, 1850},
          {kind::entry, "5", 40, 0, 1890},
          {kind::entry, "6", 60, 0, 1950},
          {kind::entry, "7", 70, 0, 2020},
          {kind::entry, "8", 80, 0, 2100},
          {kind::total, "Total", 2000, 100, 2100}}},
        {"January to March: 1 January is in the period",
         monthly,
         {{kind::opening, "O/B", 0, 0, 1800},
          {kind::entry, "3", 250, 0, 2050},
          {kind::entry, "4", 0, 100, 1950},
          {kind::entry, "7", 70, 0, 2020},
          {kind::entry, "8", 80, 0, 2100},
          {kind::total, "Total", 400, 100, 2100}}},
        {"daily 10 November to 5 February",
         daily,
         {{kind::opening, "O/B", 0, 0, 1740},
          {kind::entry, "3", 250, 0, 1990},
          {kind::entry, "6", 60, 0, 2050},
          {kind::entry, "7", 70, 0, 2120},
          {kind::total, "Total", 380, 0, 2120}}},
        {"daily inside January to March",
         lateDaily,
         {{kind::opening, "O/B", 0, 0, 2050},
          {kind::entry, "7", 70, 0, 2120},
          {kind::entry, "8", 80, 0, 2200},
          {kind::total, "Total", 150, 0, 2200}}},
        {"empty Cr_Dr from April: no O/B, a zero row shown while the balance is not 0",
         options("A2", "A2"),
         {{kind::entry, "14", 0, 0, 300}, {kind::total, "Total", 0, 0, 300}}},
        {"a zero row at balance 0 is hidden",
         options("B103", "B103"),
         {{kind::opening, "O/B", 0, 0, 0}, {kind::total, "Total", 0, 0, 0}}},
        {"numeric account starts at 0 in September",
         numericSept,
         {{kind::opening, "O/B", 0, 0, 0},
          {kind::entry, "17", 100, 0, -100},
          {kind::total, "Total", 100, 0, -100}}},
        {"the cash account's opening counts its own rows before the period",
         cashSept,
         {{kind::opening, "O/B", 0, 0, 1000 + 500 + 5000 + 999 - 2000 - 100},
          {kind::entry, "1011", 0, 300, 5699},
          {kind::entry, "1017", 0, 100, 5799},
          {kind::total, "Total", 0, 400, 5799}}},
        {"two accounts: no headings, no Grand Total",
         options("B101", "B102"),
         {{kind::opening, "O/B", 0, 0, 1000},
          {kind::entry, "10", 0, 2000, 3000},
          {kind::entry, "11", 300, 0, 2700},
          {kind::total, "Total", 300, 2000, 2700},
          {kind::opening, "O/B", 0, 0, 500},
          {kind::entry, "12", 0, 100, 600},
          {kind::total, "Total", 0, 100, 600}}},
        {"three accounts: headings and a Grand Total of receipts less payments",
         options("B101", "B103"),
         {{kind::heading, "B101 - SBI, Main", 0, 0, 0},
          {kind::opening, "O/B", 0, 0, 1000},
          {kind::entry, "10", 0, 2000, 3000},
          {kind::entry, "11", 300, 0, 2700},
          {kind::total, "Total", 300, 2000, 2700},
          {kind::heading, "B102 - SBI, Town", 0, 0, 0},
          {kind::opening, "O/B", 0, 0, 500},
          {kind::entry, "12", 0, 100, 600},
          {kind::total, "Total", 0, 100, 600},
          {kind::heading, "B103 - Canara Bank", 0, 0, 0},
          {kind::opening, "O/B", 0, 0, 0},
          {kind::total, "Total", 0, 0, 0},
          {kind::heading, "", 0, 0, 0},
          {kind::grandTotal, "Grand Total", 300, 2100, -1800}}},
        {"no code of the range exists", options("Z1", "Z9"), {}},
    };
    for (const auto& c : cases) {
        const ledger::Report r = build(c.o);
        EXPECT_EQ(lines(r), c.rows) << c.name;
        // Every Total equals the sums of its block's entries.
        qint64 rs = 0, ps = 0;
        for (const ledger::Row& row : r.rows) {
            // The comma keeps both additions under the one condition. The sums are taken in paise
            // from the report itself, apart from the table above, and start again after a Total so
            // that one account's amounts cannot hide an error in the next.
            if (row.kind == kind::entry) rs += row.receipts, ps += row.payments;
            if (row.kind == kind::total) {
                EXPECT_EQ(row.receipts, rs) << c.name;
                EXPECT_EQ(row.payments, ps) << c.name;
                rs = ps = 0;
            }
        }
    }
}

TEST_F(LedgerBuild, AnAccountWithoutRowsShowsItsOpeningOrNothing) {
    // With no entries and an opening of 0 the account gives no row at all, not even a Total of
    // zeros. Once the opening is 75.50 it gives an O/B row dated the first day of the year and a
    // Total, both at 7550 paise.
    ASSERT_TRUE(conn->exec("UPDATE Heads SET Cr_Dr = 'C' WHERE Code = 'B001'").ok());
    ledger::Report none = build(options("B001", "B001"));
    EXPECT_TRUE(none.rows.isEmpty());
    ASSERT_TRUE(conn->exec("UPDATE Heads SET OBalance = 75.5 WHERE Code = 'B001'").ok());
    ledger::Report r = build(options("B001", "B001"));
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0].date, "01-04-2007");
    EXPECT_EQ(r.rows[0].balance, 7550);
    EXPECT_EQ(r.rows[1].balance, 7550);
}

TEST_F(LedgerBuild, CellsTitlesAndTheRowADrillCameFrom) {
    ASSERT_TRUE(conn->exec("UPDATE Transactions SET Cheque = '123456', Ch_Date = '2007-06-14' "
                           "WHERE Rec = 2")
                    .ok());
    // The drill fields describe the row the user came from by its shown text, not by its Rec.
    // Narration, date and receipts together match entry 2.
    ledger::Context cx;
    cx.instTitle = QStringLiteral("Inst");
    cx.curMonth = 11;
    cx.drillDesc = QStringLiteral("Late fee");
    cx.drillDate = QStringLiteral("15-06-2007");
    cx.drillReceipts = QStringLiteral("500.00");
    const ledger::Report r = build(options("A1", "A1"), cx);
    EXPECT_EQ(r.title, "Inst");
    EXPECT_EQ(r.subTitle, "Ledger  -  April to November 2007-08");
    // selectRow counts from 1: the O/B row is 1, entry 1 is 2 and entry 2 is 3, which is index 2
    // in rows.
    ASSERT_EQ(r.selectRow, 3);
    const ledger::Row& row = r.rows[2];
    EXPECT_EQ(row.date, "15-06-2007");
    // The raw dates are the same days as year, month, day without separators, so they sort as
    // text. A row without a cheque date gets eight zeros, which keeps the width and sorts before
    // real dates.
    EXPECT_EQ(row.rawDate, "20070615");
    EXPECT_EQ(row.chNo, "123456");
    EXPECT_EQ(row.chDate, "14-06-2007");
    EXPECT_EQ(row.rawChDate, "20070614");
    EXPECT_EQ(r.rows[1].rawChDate, "00000000");
    // Paise become plain rupees without a thousands comma, and the trailing zero is dropped:
    // -125050 is -1250.50, written -1250.5.
    EXPECT_EQ(ledger::plainAmount(-125050), "-1250.5");

    ReportOptions o = options("A1", "A1", Period::Monthly);
    // One month is titled with its calendar year, so month 1 of 2007-08 is January 2008. A span of
    // months is titled with the financial year instead, and a daily period takes its month names
    // from its two dates.
    const struct {
        Period p;
        int from, to;
        QDate d1, d2;
        const char* title;
    } titles[] = {
        {Period::Monthly, 1, 1, {}, {}, "Ledger  -  January 2008"},
        {Period::Monthly, 4, 6, {}, {}, "Ledger  -  April to June 2007-08"},
        {Period::Daily, 0, 0, {2008, 1, 2}, {2008, 2, 9}, "Ledger  -  January to February 2007-08"},
        {Period::Daily,
         0,
         0,
         {2007, 11, 10},
         {2008, 2, 5},
         "Ledger  -  November to February 2007-08"},
    };
    for (const auto& t : titles) {
        // The same options object serves all the cases, so each pass overwrites the period, both
        // months and both dates; otherwise a value from the case before could reach the title.
        o.period = t.p;
        o.fromMonth = t.from;
        o.toMonth = t.to;
        o.fromDate = t.d1;
        o.toDate = t.d2;
        EXPECT_EQ(ledger::subTitle(o, "Ledger", 11), t.title);
    }
}

TEST_F(LedgerBuild, AnnualView) {
    ledger::Context november;
    november.todayYm = 200711;
    // A credit account: no O/B row; months after November show no amounts.
    ledger::Report credit = build(options("A1", "A1", Period::Annual), november);
    // Twelve months and a Total. April closes at 200 + 1000 = 1200 and November receives 40 + 60 =
    // 100. The Total stops at November too: receipts of 1600 and a balance of 1800, without the
    // entries of January and February.
    ASSERT_EQ(credit.rows.size(), 13);
    EXPECT_EQ(credit.rows[0].rec, "1");
    EXPECT_EQ(credit.rows[0].date, "April");
    EXPECT_EQ(credit.rows[0].balance, 120000);
    EXPECT_EQ(credit.rows[7].date, "November");
    EXPECT_EQ(credit.rows[7].receipts, 10000);
    EXPECT_TRUE(credit.rows[7].amounts);
    EXPECT_FALSE(credit.rows[8].amounts);
    EXPECT_EQ(credit.rows[12].kind, kind::total);
    EXPECT_EQ(credit.rows[12].receipts, 160000);
    EXPECT_EQ(credit.rows[12].balance, 180000) << "November's balance";

    // A debit account of a past year: O/B, twelve months numbered 1 to 12, Total = March.
    ledger::Report debit = build(options("B101", "B101", Period::Annual));
    ASSERT_EQ(debit.rows.size(), 14);
    EXPECT_EQ(debit.rows[0].kind, kind::opening);
    EXPECT_EQ(debit.rows[1].rec, "1");
    EXPECT_EQ(debit.rows[12].rec, "12");
    EXPECT_EQ(debit.rows[12].date, "March");
    EXPECT_EQ(debit.rows[13].balance, 270000);

    // The group letter: every code beginning with "B", not "b".
    ledger::Report group = build(options("B", "B", Period::Annual));
    ASSERT_EQ(group.rows.size(), 14);
    // The totals add the members' entries: 300 received, 2000 + 100 paid. The balance is 2100 -
    // 300 = 1800, so the members' own openings of 1000 and 500 are not in it; the bank-wise view
    // below does include them.
    EXPECT_EQ(group.rows[13].receipts, 30000);
    EXPECT_EQ(group.rows[13].payments, 210000);
    EXPECT_EQ(group.rows[13].balance, 180000);

    // A numeric account has no O/B row, starts at 0 and carries from month to month.
    ledger::Report numeric = build(options("101", "101", Period::Annual));
    ASSERT_EQ(numeric.rows.size(), 13);
    EXPECT_EQ(numeric.rows[0].balance, 0);
    EXPECT_EQ(numeric.rows[1].balance, -500000) << "May";
    EXPECT_EQ(numeric.rows[5].balance, -510000) << "September";
    EXPECT_EQ(numeric.rows[12].balance, -510000);
}

TEST_F(LedgerBuild, BankWiseViewFromTheYearsOwnChart) {
    ReportOptions o = options("B", "B", Period::Annual);
    o.bankWise = true;
    // The two accounts that share a name before the comma become one row: openings 1000 + 500,
    // payments 2100, receipts 300, so 1500 + 2100 - 300 = 3300. The bank's name stands in the date
    // cell, where the Annual View has its month.
    ledger::Report r = build(o);
    // SBI is B101 and B102 by the name before the comma; banks without figures are left out;
    // the group's O/B row is taken by the first bank.
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0].kind, kind::entry);
    EXPECT_EQ(r.rows[0].rec, "1");
    EXPECT_EQ(r.rows[0].date, "SBI");
    EXPECT_EQ(r.rows[0].opening, 150000);
    EXPECT_EQ(r.rows[0].receipts, 30000);
    EXPECT_EQ(r.rows[0].payments, 210000);
    EXPECT_EQ(r.rows[0].balance, 330000);
    EXPECT_EQ(r.rows[1].kind, kind::total);
    EXPECT_EQ(r.rows[1].opening, 150000);
    EXPECT_EQ(r.rows[1].balance, 330000);
}

TEST_F(LedgerBuild, PassBookRowsCountOnlyUnmarkedEntriesOfTheirAccount) {
    // The last two arguments are the receipt mark and the payment mark. Marks are saved by path
    // and password and then read back through conn, so the test also shows that an open connection
    // sees them.
    ASSERT_TRUE(recon::saveReconMark(fx.path(), fx.password(), "B101", "10", false, true).ok());
    ASSERT_TRUE(recon::saveReconMark(fx.path(), fx.password(), "B101", "999", true, false).ok());
    auto marks = conn->query("SELECT Rec, RRCon, PRCon FROM Transactions WHERE Code = 'B101' "
                             "ORDER BY Rec");
    ASSERT_TRUE(marks.ok());
    ASSERT_EQ(marks->size(), 2);
    EXPECT_EQ((*marks)[0].text("RRCon"), "");
    EXPECT_EQ((*marks)[0].text("PRCon"), "X");
    EXPECT_TRUE((*marks)[1].isNull("RRCon")) << "an entry not there changes nothing";

    ReportOptions o = options("B101", "B102");
    o.reconMode = true;
    ledger::Report r = build(o);
    // Each account has an O/B row, its entries, a Total and a Pass Book row: five rows for B101
    // and four for B102.
    ASSERT_EQ(r.rows.size(), 9);
    EXPECT_TRUE(r.reconEntries);
    EXPECT_TRUE(r.rows[1].paymentMarked);
    EXPECT_FALSE(r.rows[2].receiptMarked);
    const ledger::Row& pb1 = r.rows[4];
    EXPECT_EQ(pb1.kind, kind::passBook);
    EXPECT_EQ(pb1.passBookCaption, "Pass Book");
    EXPECT_EQ(pb1.receipts, 30000);
    // The payment of 2000 is marked and drops out, while the receipt of 300 is not marked and
    // counts: 1000 - 300 = 700.
    EXPECT_EQ(pb1.payments, 0);
    EXPECT_EQ(pb1.balance, 100000 - 30000);
    EXPECT_EQ(pb1.passBookOpening, 100000);
    const ledger::Row& pb2 = r.rows[8];
    EXPECT_EQ(pb2.payments, 10000);
    // The second Pass Book row starts afresh from its own account: 500 + 100 = 600, with nothing
    // carried over from B101.
    EXPECT_EQ(pb2.balance, 60000);
}

TEST_F(LedgerBuild, MissingMarkColumnsAreAddedToTheFileRead) {
    EXPECT_FALSE(ledger::lacksReconColumns(*conn));
    dropMarkColumns(*conn);
    EXPECT_TRUE(ledger::lacksReconColumns(*conn));
    // The check must answer no, yes and no again around this call, so both a check stuck on one
    // answer and an add without effect would fail.
    ASSERT_TRUE(ledger::addReconColumns(*conn).ok());
    EXPECT_FALSE(ledger::lacksReconColumns(*conn));
}

TEST_F(LedgerBuild, AFailingReadFailsTheBuild) {
    // With the table gone the reads cannot even start. The build is called directly here, because
    // the helper above treats a failure as a test error.
    ASSERT_TRUE(conn->exec("ALTER TABLE Transactions RENAME TO Gone").ok());
    EXPECT_FALSE(ledger::build(options("A1", "A1"), *conn, {}).ok());
    EXPECT_FALSE(ledger::build(options("A1", "A1", Period::Annual), *conn, {}).ok());
}

TEST_F(LedgerBuild, AStepFailingPartWayFailsTheBuildWithItsReason) {
    // A1's third row (Rec 3) overflows when read.
    ASSERT_TRUE(conn->exec("ALTER TABLE Transactions RENAME TO Stored").ok());
    // A view takes the table's name and fails at one row. For Rec 3, abs() receives the smallest
    // 64-bit integer, which has no positive counterpart, and SQLite raises an integer overflow.
    // For other rows the term is 0 times a large number, so Receipts is unchanged. The query
    // therefore starts well and breaks while its rows are being read.
    ASSERT_TRUE(conn->exec("CREATE VIEW Transactions AS SELECT Rec, RDate, Code, Narration, "
                           "Cheque, Ch_Date, Receipts + 0 * abs(-9223372036854775807 - (Rec = 3)) "
                           "AS Receipts, Payments FROM Stored")
                    .ok())
        << conn->lastError().toStdString();
    for (const ReportOptions& o :
         {options("A1", "A1"), options("A1", "A2"), options("A1", "A1", Period::Monthly),
          options("A1", "A1", Period::Annual)}) {
        ReportOptions january = o;
        // Entry 3 is dated 1 January, so the Monthly case has the failing row inside its period.
        january.fromMonth = january.toMonth = 1;
        const auto r = ledger::build(january, *conn, {});
        ASSERT_FALSE(r.ok());
        // The database's own message must come through. A build that took the broken read for the
        // end of the rows would return a short report with believable totals.
        EXPECT_TRUE(r.error().contains(QStringLiteral("overflow"))) << r.error().toStdString();
    }
}
