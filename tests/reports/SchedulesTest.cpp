// The Schedules builder on small year files written as Accept writes them (each
// entry beside its cash row on "C"): periods and their rolled openings, the amount
// tests on the balance, the rows left out, the order, the bank split and lists, the
// titles, and Total rows that equal sums computed here.

#include "reports/Schedules.h"

#include "core/data/Db.h"
#include "core/gMain.h"
#include "reports/ReportBuilders.h"
#include "reports/ReportDispatch.h"
#include "reports/ReportState.h"
#include "reports/SchedulesGrid.h"
#include "tests/reports/FakeReportView.h"
#include "tests/support/YearFixture.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace reports;

namespace {

// Whole paise, so the sums and comparisons in these tests are exact.
qint64 rs(double rupees) {
    return gMain::toPaise(rupees);
}

struct Figures {
    qint64 opening, receipts, payments, balance;
    bool operator==(const Figures&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Figures& f) {
    return os << "{" << f.opening << ", " << f.receipts << ", " << f.payments << ", " << f.balance
              << "}";
}

class ScheduleYear : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
        c = fx.open();
        ASSERT_TRUE(c);
        // Each post writes a second row on "C", so the cash head has to be there before a test
        // posts.
        addHead("C", "Cash", "D", "", 1, 0);
    }

    void addHead(const QString& code, const QString& name, const QString& crDr,
                 const QString& groups, int level, double ob, const QString& acType = QString(),
                 const QString& ifsc = QString(), const QString& purpose = QString()) {
        // Level 1 makes a group head ("G"), a deeper level an account ("D"). CBalance is written
        // as 0 throughout, so a balance in a report has to come from OBalance and the Transactions
        // rows.
        const Status s = c->exec(
            "INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, Groups, Level, OBalance, CBalance,"
            " AC_Type, IFSC, Purpose) VALUES (?,?,?,?,?,?,?,0,?,?,?)",
            {code, name, level == 1 ? "G" : "D", crDr, groups, level, ob, acType, ifsc, purpose});
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
    }
    // One batch: the account's row and the cash row that balances it.
    void post(const QVariant& date, const QString& code, double receipts, double payments) {
        // The cash row has the amounts exchanged: receipts of 50 on A1 become payments of 50 on C.
        // Each of the two rows takes the next rec.
        for (const auto& [c2, r, p] : {std::tuple{code, receipts, payments},
                                       std::tuple{QStringLiteral("C"), payments, receipts}}) {
            const Status s = c->exec("INSERT INTO Transactions (Rec, RDate, Code, Receipts,"
                                     " Payments, DBookID) VALUES (?,?,?,?,?,?)",
                                     {double(++rec), date, c2, r, p, "0704011000"});
            ASSERT_TRUE(s.ok()) << s.error().toStdString();
        }
    }
    ReportOptions options(const QString& generalAc, Period p = Period::Yearly) const {
        ReportOptions o;
        o.kind = kindSchedules;
        o.year = 2007;
        o.yearFile = fx.path();
        o.connStr = fx.connStr();
        o.generalAc = generalAc;
        o.reportName = QStringLiteral("Schedules");
        o.period = p;
        return o;
    }
    schedules::Report run(const ReportOptions& o) {
        schedules::Inputs in;
        in.options = o;
        in.instTitle = QStringLiteral("Inst");
        in.curMonth = 9;
        // Names and short forms match by position, with an empty first place in both: "MASW" is
        // fourth in its list and gives "Main cum Sweep A/c", fourth in the other.
        in.acTypeNames = QStringLiteral(",Cheque A/c,Main A/c,Main cum Sweep A/c");
        in.acTypeAbbrs = QStringLiteral(",CHAC,MAAC,MASW");
        const auto r = schedules::build(in);
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        // After a failed build an empty report goes back, so no value is read that is not there;
        // expectTotalTallies then fails on its empty rows.
        return r.ok() ? *r : schedules::Report{};
    }
    static QMap<QString, Figures> figures(const schedules::Report& r) {
        QMap<QString, Figures> out;
        // The Total is left out. The map sorts by code, so its keys() say nothing about the order
        // of the rows; a test of the order has to read r.rows.
        for (const schedules::Row& row : r.rows)
            if (row.kind == rowKind::entry)
                out[row.code] = {row.opening, row.receipts, row.payments, row.balance};
        return out;
    }
    // The Total row is last and holds the sums of the rows above it.
    static void expectTotalTallies(const schedules::Report& r) {
        ASSERT_FALSE(r.rows.isEmpty());
        const schedules::Row& t = r.rows.last();
        EXPECT_EQ(t.kind, rowKind::total);
        // Ten nines sort after the nine-digit keys of the accounts, which keeps the Total last in
        // a sort by text.
        EXPECT_EQ(t.sortKey, "9999999999");
        EXPECT_EQ(t.head, "Total ");
        Figures sum{0, 0, 0, 0};
        for (int i = 0; i + 1 < r.rows.size(); ++i) {
            EXPECT_EQ(r.rows[i].kind, rowKind::entry);
            sum.opening += r.rows[i].opening;
            sum.receipts += r.rows[i].receipts;
            sum.payments += r.rows[i].payments;
            sum.balance += r.rows[i].balance;
        }
        EXPECT_EQ((Figures{t.opening, t.receipts, t.payments, t.balance}), sum);
    }

    YearFixture fx{QStringLiteral("SCH"), 2007};
    // Declared after fx and so destroyed before it: this hold on the connection is gone before the
    // fixture goes.
    std::shared_ptr<db::Connection> c;
    int rec = 0;
};

TEST_F(ScheduleYear, EachPeriodRollsTheOpeningAndSumsItsOwnRows) {
    addHead("A", "Admission Fees", "C", "", 1, 0);
    addHead("A1", "Term Fees", "C", "A", 2, 100); // credit: receipts add
    addHead("A2", "Books", "D", "A", 2, 200);     // debit: payments add
    post("2007-04-10", "A1", 50, 0);
    post("2007-05-05", "A1", 20, 0);
    post("2007-05-20", "A1", 0, 5);
    post("2008-01-09", "A1", 3, 0);
    post("2008-01-15", "A1", 7, 0);
    post("2008-02-10", "A1", 0, 1);
    post("2007-04-15", "A2", 0, 30);
    post("2007-04-20", "A2", 10, 0);
    post("2007-05-01", "A2", 0, 40);
    post("2007-12-05", "A2", 0, 11);
    post("2008-03-31", "A2", 2, 0);
    // Rows before the year or without a date: a yearly schedule takes every row.
    post("2007-03-15", "A1", 1000, 0);
    post(QVariant(), "A1", 0, 300);
    post(QStringLiteral(""), "A1", 0, 200);

    // Yearly, A1 has receipts 50 + 20 + 3 + 7 + 1,000 = 1,080 and payments 5 + 1 + 300 + 200 =
    // 506, so 100 + 1,080 - 506 = 674. A2 is a debit head and turns the signs: 200 + 81 - 12 =
    // 269. For May only April's rows join the opening: 100 + 50 = 150 and 200 + 30 - 10 = 220;
    // rows before the year or without a date stay out.
    struct Case {
        const char* what;
        Period period;
        int from, to;
        QDate dFrom, dTo;
        Figures a1, a2;
    };
    // clang-format off
    const Case cases[] = {
        {"yearly: every row from OBalance", Period::Yearly, 4, 4, {}, {},
         {rs(100), rs(1080), rs(506), rs(674)}, {rs(200), rs(12), rs(81), rs(269)}},
        {"May: opened by April's rows", Period::Monthly, 5, 5, {}, {},
         {rs(150), rs(20), rs(5), rs(165)}, {rs(220), 0, rs(40), rs(260)}},
        {"December to February: those months only", Period::Monthly, 12, 2, {}, {},
         {rs(165), rs(10), rs(1), rs(174)}, {rs(260), 0, rs(11), rs(271)}},
        {"June to January", Period::Monthly, 6, 1, {}, {},
         {rs(165), rs(10), 0, rs(175)}, {rs(260), 0, rs(11), rs(271)}},
        {"10 to 20 January: opened by 1 April to 9 January", Period::Daily, 4, 4,
         QDate(2008, 1, 10), QDate(2008, 1, 20),
         {rs(168), rs(7), 0, rs(175)}, {rs(271), 0, 0, rs(271)}},
    };
    // clang-format on
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ReportOptions o = options("A - Admission Fees", k.period);
        o.fromMonth = k.from;
        // A last month that comes before the first in the calendar runs into the next year: 12 to
        // 2 means December 2007 to February 2008, as the year 2007 starts in April.
        o.toMonth = k.to;
        o.fromDate = k.dFrom;
        o.toDate = k.dTo;
        const schedules::Report r = run(o);
        const auto f = figures(r);
        EXPECT_EQ(f.value("A1"), k.a1);
        EXPECT_EQ(f.value("A2"), k.a2);
        // Catches an account that should not be in the report; the two lookups above would not
        // notice it.
        EXPECT_EQ(f.size(), 2);
        expectTotalTallies(r);
    }
}

TEST_F(ScheduleYear, TheAmountTestReadsTheBalanceInEveryPeriod) {
    addHead("A", "Admission Fees", "C", "", 1, 0);
    addHead("A1", "Just under", "C", "A", 2, 999.99);
    addHead("A2", "Exactly 1000", "C", "A", 2, 1000);
    addHead("A3", "Nets to nothing", "C", "A", 2, 0);
    addHead("A4", "Overdrawn", "C", "A", 2, 0);
    addHead("A5", "Opened high, spent in May", "C", "A", 2, 1500);
    // A3 also stands at 0, but 10 in and 10 out are movement, so it stays in the report. A6 has
    // had none and is left out even where the test asks for 0.
    addHead("A6", "Nothing at all", "C", "A", 2, 0);
    post("2007-05-03", "A3", 10, 0);
    post("2007-05-04", "A3", 0, 10);
    post("2007-05-05", "A4", 0, 5);
    post("2007-05-06", "A5", 0, 600);

    struct Case {
        int filter;
        QStringList codes;
    };
    // What each number lets through: 0 everything, 1 a balance of 1,000 or more, 2 more than 0, 3
    // less than 0, 4 exactly 0. A1 and A2, at 999.99 and 1,000, stand on either side of the limit.
    const Case cases[] = {
        {0, {"A1", "A2", "A3", "A4", "A5"}}, // A6 has no opening and no movement
        {1, {"A2"}},                         // A5 opened at 1,500 but stands at 900
        {2, {"A1", "A2", "A5"}},
        {3, {"A4"}},
        {4, {"A3"}},
    };
    // All movements are in May, so the monthly report for May and the yearly one end on the same
    // balances and one table serves both.
    for (Period p : {Period::Yearly, Period::Monthly})
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << "period " << int(p) << " filter " << k.filter);
            ReportOptions o = options("A - Admission Fees", p);
            o.fromMonth = 5;
            o.toMonth = 5;
            o.amountFilter = k.filter;
            const schedules::Report r = run(o);
            EXPECT_EQ(figures(r).keys(), k.codes);
            expectTotalTallies(r);
        }
}

TEST_F(ScheduleYear, BankScheduleSplitsNamesOrdersByNumberAndListsBanks) {
    addHead("B", "Bank Accounts", "D", "", 1, 0);
    // The heads are added out of order, so the order in the report must come from its sort: as
    // text B10 would come before B2, by number it comes after.
    addHead("B2", "State Bank", "D", "B", 2, 20, "XYZ");
    addHead("B10", "Canara Bank, Fort", "D", "B", 2, 30, "CHAC");
    addHead("B1", "State Bank, Main Road, 12345", "D", "B", 2, 10, "MASW", "SBIN0001", "Fees");
    addHead("B3", "State Bank, Main Road", "D", "B", 2, 0); // dropped: nothing in it
    addHead("A1", "Not a bank", "C", "A", 2, 50);
    post("2007-06-01", "B2", 0, 123456);

    const schedules::Report r = run(options("B - Bank Accounts"));
    ASSERT_TRUE(r.bankLayout);
    // Three accounts and the Total: B3 has no opening and no rows, and A1 belongs to another
    // group. The Total has no code, hence the empty last entry below.
    ASSERT_EQ(r.rows.size(), 4);
    QStringList order;
    for (const auto& row : r.rows)
        order << row.code;
    EXPECT_EQ(order, QStringList({"B1", "B2", "B10", ""}));
    const schedules::Row& b1 = r.rows[0];
    EXPECT_EQ(b1.sortKey, "000000001");
    // The head's name is cut at its commas into bank, branch and account number; a part that is
    // missing stays empty, like the branch of B2.
    EXPECT_EQ(b1.head, "State Bank");
    EXPECT_EQ(b1.branch, "Main Road");
    EXPECT_EQ(b1.acNumber, "12345");
    EXPECT_EQ(b1.ifsc, "SBIN0001");
    EXPECT_EQ(b1.purpose, "Fees");
    EXPECT_EQ(b1.acType, "Main cum Sweep A/c");
    EXPECT_EQ(r.rows[1].head, "State Bank");
    EXPECT_EQ(r.rows[1].branch, "");
    EXPECT_EQ(r.rows[1].acType, "XYZ") << "an unknown type shows as stored";
    EXPECT_EQ(r.rows[1].balance, rs(20 + 123456)) << "a debit head gains by payments";
    EXPECT_EQ(r.rows[2].sortKey, "000000010");
    EXPECT_EQ(r.rows[2].acType, "Cheque A/c");
    // Each bank is listed once, in alphabetical order, though two accounts are with State Bank,
    // and an empty branch is not listed. The type names come from the inputs and not from the
    // accounts: "Main A/c" is offered though no account has it, "XYZ" is not.
    EXPECT_EQ(r.banks, QStringList({"Canara Bank", "State Bank"}));
    EXPECT_EQ(r.branches, QStringList({"Fort", "Main Road"}));
    EXPECT_EQ(r.typeNames, QStringList({"Cheque A/c", "Main A/c", "Main cum Sweep A/c"}));
    EXPECT_EQ(r.amountTests.size(), 6);
    expectTotalTallies(r);
}

TEST_F(ScheduleYear, AGroupWithoutAccountsGivesATotalOfZeros) {
    addHead("E", "Empty Group", "C", "", 1, 0);
    const schedules::Report r = run(options("E - Empty Group"));
    ASSERT_EQ(r.rows.size(), 1);
    expectTotalTallies(r);
    EXPECT_EQ(r.rows[0].balance, 0);
}

TEST_F(ScheduleYear, AFailingReadStopsTheBuildWithItsReason) {
    addHead("A", "Admission Fees", "C", "", 1, 0);
    ASSERT_TRUE(c->exec("DROP TABLE Transactions").ok());
    schedules::Inputs in;
    in.options = options("A - Admission Fees");
    auto r = schedules::build(in);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().contains("Transactions")) << r.error().toStdString();

    // Without a connection string the build has to go by the file's path and password, and no file
    // was made for 2031.
    in.options.connStr.clear();
    in.options.yearFile = fx.pathFor(2031);
    in.password = fx.password();
    EXPECT_FALSE(schedules::build(in).ok()) << "a missing file is never created";
    EXPECT_FALSE(QFile::exists(fx.pathFor(2031)));
}

TEST(ScheduleTitles, NameTheGroupAndThePeriodWithItsFinancialYear) {
    struct Case {
        Period period;
        int from, to;
        QDate dFrom, dTo;
        const char* title;
    };
    // A single month is named with its calendar year, so January of the year 2007 is January 2008;
    // a range of months gets the financial year, 2007-08. The days are not shown: 10 to 20 January
    // lies within one month and reads like it.
    const Case cases[] = {
        {Period::Yearly, 4, 4, {}, {}, "Schedules (Bank Accounts) -  April to September 2007-08"},
        {Period::Monthly, 5, 5, {}, {}, "Schedules (Bank Accounts) -  May 2007"},
        {Period::Monthly, 1, 1, {}, {}, "Schedules (Bank Accounts) -  January 2008"},
        {Period::Monthly,
         12,
         2,
         {},
         {},
         "Schedules (Bank Accounts) -  December to February 2007-08"},
        {Period::Daily, 4, 4, QDate(2008, 1, 10), QDate(2008, 1, 20),
         "Schedules (Bank Accounts) -  January 2008"},
        {Period::Daily, 4, 4, QDate(2008, 1, 10), QDate(2008, 2, 20),
         "Schedules (Bank Accounts) -  January to February 2007-08"},
    };
    for (const Case& k : cases) {
        ReportOptions o;
        o.kind = kindSchedules;
        o.reportName = QStringLiteral("Schedules");
        o.year = 2007;
        o.period = k.period;
        o.fromMonth = k.from;
        o.toMonth = k.to;
        o.fromDate = k.dFrom;
        o.toDate = k.dTo;
        // The 9 is the current month, where the yearly title stops: "April to September". The
        // group's name is what follows "B - ".
        EXPECT_EQ(schedules::subTitle(o, schedules::groupNameOf("B - Bank Accounts"), 9), k.title);
    }
}

TEST(ScheduleRows, SortKeysAndRawTwins) {
    EXPECT_EQ(schedules::sortKey("B12"), "000000012");
    // The letter is dropped and the number padded with zeros to nine digits; a longer number is
    // kept whole, not cut.
    EXPECT_EQ(schedules::sortKey("B1234567890"), "1234567890");
    // Paise become rupees with two decimals and no grouping, the sign in front.
    EXPECT_EQ(schedules::rawText(-123450), "-1234.50");
    EXPECT_EQ(schedules::rawText(5), "0.05");
}

// The grid side: amounts formatted with the opening and balance keeping their zero, the
// Total row marked, blue and bold, and only the layout's own columns written.
TEST(ScheduleGrid, WritesByRoleWithZerosAsTheLayoutAsks) {
    // No column is set for the account type, although the row below has one. The code is put in
    // column 0 so that a type written there by mistake would show.
    reports::ColumnRoles s;
    s.code = 0, s.sortKey = 1, s.head = 2, s.opening = 3, s.receipts = 4;
    s.payments = 5, s.balance = 6, s.rawOpening = 7, s.rawReceipts = 8;
    s.rawPayments = 9, s.rawBalance = 10;
    FlexGrid g;
    g.setCols(11);
    g.setRows(1);
    g.setFixedRows(1);
    QList<schedules::Row> rows(1);
    rows[0].code = "A1";
    rows[0].sortKey = "000000001";
    rows[0].head = "Only an opening";
    rows[0].acType = "Cheque A/c";
    rows[0].opening = rs(123456.5);
    rows[0].balance = rs(123456.5);
    // Has to come before writeRows: it adds the Total, so the one account makes two rows, three
    // with the heading.
    schedules::orderAndTotal(rows);
    schedules::writeRows(g, rows, s, false, false);
    ASSERT_EQ(g.rows(), 3);
    EXPECT_EQ(g.textMatrix(1, 0), "A1") << "the type stays out of the plain layout";
    EXPECT_EQ(g.textMatrix(1, 3), "1,23,456.50");
    // A movement of 0 is left blank, while its raw twin in column 8 still says 0.00.
    EXPECT_EQ(g.textMatrix(1, 4), "");
    EXPECT_EQ(g.textMatrix(1, 5), "");
    EXPECT_EQ(g.textMatrix(1, 7), "123456.50");
    EXPECT_EQ(g.textMatrix(1, 8), "0.00");
    EXPECT_EQ(rowKindOf(g, 2), rowKind::total);
    EXPECT_EQ(g.textMatrix(2, 0), "");
    EXPECT_EQ(g.textMatrix(2, 1), "9999999999");
    EXPECT_EQ(g.textMatrix(2, 2), "Total ");
    EXPECT_TRUE(g.cellFontBold(2, 2));
    EXPECT_EQ(g.textMatrix(2, 6), "1,23,456.50");
    EXPECT_EQ(g.cellForeColor(2, 3), QColor(0, 0, 255));
    EXPECT_EQ(g.cellForeColor(2, 6), QColor(0, 0, 255));
}

// A rebuild from the history shows the group it was built for, in that group's
// layout and title, whatever the options now name.
TEST_F(ScheduleYear, ARebuildTakesItsOwnGroupsLayoutAndTitle) {
    addHead("A", "Admission Fees", "C", "", 1, 0);
    addHead("A1", "Term Fees", "C", "A", 2, 100);
    addHead("B", "Bank Accounts", "D", "", 1, 0);
    addHead("B1", "State Bank, Main Road", "D", "B", 2, 10);
    // The session state and the builders are shared by the whole program, so they are cleared
    // before the test and again at its end.
    gMain::resetState();
    FakeReportView view;
    clearBuilders();
    schedules::registerScheduleBuilders();

    ReportOptions bank = options("B - Bank Accounts");
    ASSERT_EQ(dispatchReport(bank, true, view).outcome, DispatchOutcome::Built);
    ReportOptions plain = options("A - Admission Fees");
    ASSERT_EQ(dispatchReport(plain, true, view).outcome, DispatchOutcome::Built);
    EXPECT_EQ(gridTag(*view.topGrid()), "Schedules (Admission Fees) -  April to March 2007-08");

    // With this flag up the build takes the history entry before the last. After the bank and the
    // plain schedule that is the bank, so the group named in the options is passed over.
    view.history().viewRestore = true;
    ReportOptions again = options("A - Admission Fees");
    ASSERT_EQ(dispatchReport(again, true, view).outcome, DispatchOutcome::Built);
    EXPECT_TRUE(view.layouts.back().captions.startsWith("Code,dummy,Bank,Branch"));
    EXPECT_EQ(gridTag(*view.topGrid()), "Schedules (Bank Accounts) -  April to March 2007-08");
    EXPECT_EQ(view.topGrid()->textMatrix(1, reports::roles().code), "B1");
    EXPECT_EQ(view.topGrid()->textMatrix(1, reports::roles().branch), "Main Road");
    clearBuilders();
    gMain::resetState();
}

} // namespace
