// The Collection of A/c builder: the bank ledgers of one bank (or all), their year's
// figures by the Schedules' rule, the amount tests on the balance, a Total that
// tallies, its title, its place in the view history, and where its rows lead.

#include "reports/Collection.h"

#include "core/data/Db.h"
#include "core/gMain.h"
#include "reports/DrillTargets.h"
#include "reports/ReportBuilders.h"
#include "reports/ReportDispatch.h"
#include "reports/ReportState.h"
#include "reports/SchedulesGrid.h"
#include "tests/reports/FakeReportView.h"
#include "tests/support/YearFixture.h"

#include <gtest/gtest.h>

using namespace reports;

namespace {

// The builder's amounts are whole paise, so expected figures are turned from rupees to paise here
// and compared exactly: rs(700) is 70000.
qint64 rs(double rupees) {
    return gMain::toPaise(rupees);
}

// The year holds five level 2 ledgers under B, four of them with a balance other than zero. A1 has
// "Bank" in its name and entries of its own but hangs under A, so it shows whether a ledger is
// chosen by its group or by its wording.
class CollectionYear : public ::testing::Test {
protected:
    // A failed ASSERT inside head() or post() leaves that helper alone, so the lines after it here
    // still run. GoogleTest then skips the test body, because SetUp recorded a fatal failure.
    void SetUp() override {
        ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
        c = fx.open();
        ASSERT_TRUE(c);
        head("C", "Cash", "D", "", 1, 0);
        head("B", "Bank Accounts", "D", "", 1, 0);
        head("A", "Admission Fees", "C", "", 1, 0);
        // These are debit heads, so payments add and receipts take away. B1 closes at 5000 + 1000
        // - 200 = 5800 and B10 at 100 - 600 = -500. B2, B3 and B4 have no entries and keep their
        // openings of 0, 700 and 50.
        head("B1", "State Bank of India, Fort, 111", "D", "B", 2, 5000);
        head("B2", "State Bank of India, Main Road", "D", "B", 2, 0);
        head("B10", "STATE BANK of India", "D", "B", 2, 100);
        head("B3", "Canara Bank, Fort", "D", "B", 2, 700);
        head("B4", "Co-op Society, Fort", "D", "B", 2, 50);
        head("A1", "Bank charges", "C", "A", 2, 10); // not a bank ledger
        post("2007-05-10", "B1", 200, 1000);
        post("2008-03-10", "B10", 600, 0);
        post("2007-06-01", "A1", 99, 0);
    }
    void head(const QString& code, const QString& name, const QString& crDr, const QString& groups,
              int level, double ob) {
        // CBalance is stored as 0 for each head, so a right balance has to come from the opening
        // figure and the year's entries. Level 1 alone makes a head a group ("G").
        const Status s = c->exec("INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, Groups, Level,"
                                 " OBalance, CBalance) VALUES (?,?,?,?,?,?,?,0)",
                                 {code, name, level == 1 ? "G" : "D", crDr, groups, level, ob});
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
    }
    // One batch: the ledger's row and the cash row that balances it.
    void post(const QString& date, const QString& code, double receipts, double payments) {
        // The second tuple swaps the two amounts, which keeps the batch in balance: B1 with
        // receipts 200 and payments 1000 gives C receipts 1000 and payments 200. The counter rises
        // once a row, so both rows get a Rec of their own.
        for (const auto& [c2, r, p] : {std::tuple{code, receipts, payments},
                                       std::tuple{QStringLiteral("C"), payments, receipts}}) {
            const Status s = c->exec("INSERT INTO Transactions (Rec, RDate, Code, Receipts,"
                                     " Payments, DBookID) VALUES (?,?,?,?,?,?)",
                                     {double(++rec), date, c2, r, p, "0704011000"});
            ASSERT_TRUE(s.ok()) << s.error().toStdString();
        }
    }
    ReportOptions options(const QString& bank, int amountFilter) const {
        ReportOptions o;
        o.kind = kindCollection;
        o.year = 2007;
        o.yearFile = fx.path();
        o.connStr = fx.connStr();
        o.reportName = QStringLiteral("Schedules");
        o.bank = bank;
        o.amountFilter = amountFilter;
        return o;
    }

    // Members are destroyed in reverse order of declaration, so this object's share of the
    // connection is given up before the fixture that owns the year file goes. Keep fx above c.
    YearFixture fx{QStringLiteral("COL"), 2007};
    std::shared_ptr<db::Connection> c;
    int rec = 0;
};

// With these balances, test 2 keeps the ones above zero, 3 the ones below and 4 the zero ones,
// while 1 drops B2's zero. The order expected for "All" puts B4 before B10, which a plain text
// sort of the codes would not give.
TEST_F(CollectionYear, ABanksLedgersNarrowedByEachAmountTest) {
    struct Case {
        QString bank;
        int filter;
        QStringList codes;
    };
    const Case cases[] = {
        {"State Bank", 0, {"B1", "B2"}}, // "STATE BANK of India" is another bank
        {"STATE BANK", 0, {"B10"}},      {"State Bank", 1, {"B1"}},
        {"State Bank", 2, {"B1"}},       {"State Bank", 3, {}},
        {"STATE BANK", 3, {"B10"}},      {"State Bank", 4, {"B2"}},
        {"Co-op Society", 0, {"B4"}},    {"All", 0, {"B1", "B2", "B3", "B4", "B10"}},
        {"All", 2, {"B1", "B3", "B4"}},  {"No Such Bank", 0, {}},
    };
    // value() returns 0 for a code not listed here, so an unexpected row with a zero balance would
    // pass the balance check. The comparison of the whole code list catches it.
    const QMap<QString, qint64> balance{
        {"B1", rs(5800)}, {"B2", 0}, {"B10", rs(-500)}, {"B3", rs(700)}, {"B4", rs(50)}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.bank.toStdString() << " filter " << k.filter);
        collection::Inputs in;
        in.options = options(k.bank, k.filter);
        const auto r = collection::build(in);
        ASSERT_TRUE(r.ok()) << r.error().toStdString();
        QStringList codes;
        qint64 receipts = 0, payments = 0, sum = 0;
        for (const schedules::Row& row : r->rows) {
            if (row.kind != rowKind::entry) continue;
            codes << row.code;
            EXPECT_EQ(row.balance, balance.value(row.code)) << row.code.toStdString();
            receipts += row.receipts;
            payments += row.payments;
            sum += row.balance;
        }
        EXPECT_EQ(codes, k.codes);
        // The Total is present even when no ledger passes, as for "No Such Bank", where it must
        // show zeros. It is checked against the sum of the rows shown, so it has to follow the
        // filter.
        const schedules::Row& total = r->rows.last();
        EXPECT_EQ(total.kind, rowKind::total);
        EXPECT_EQ(total.head, "Total ");
        EXPECT_EQ(total.receipts, receipts);
        EXPECT_EQ(total.payments, payments);
        EXPECT_EQ(total.balance, sum);
        EXPECT_EQ(r->subTitle, "Schedules  -  April to March 2007-08");
    }
}

TEST(CollectionRows, BankNamesAsTheOptionsListThem) {
    EXPECT_EQ(collection::bankNameOf("State Bank of India, Fort"), "State Bank");
    EXPECT_EQ(collection::bankNameOf("Canara BANK"), "Canara BANK");
    EXPECT_EQ(collection::bankNameOf("Co-op Society, Fort"), "Co-op Society");
    EXPECT_EQ(collection::bankNameOf("Treasury"), "Treasury");
    EXPECT_EQ(collection::subTitle("Schedules", 2023), "Schedules  -  April to March 2023-24");
}

// Back rebuilds the Collection as it was built: its bank and amount test come from
// the history, not from the options of the moment.
TEST_F(CollectionYear, JoinsTheHistorySoARebuildShowsTheSameRows) {
    // Session state and the builder registry are shared by the whole process, so both are emptied
    // before this test registers its own and again at its end.
    gMain::resetState();
    FakeReportView view;
    clearBuilders();
    schedules::registerScheduleBuilders();
    ReportOptions first = options("State Bank", 2);
    ASSERT_EQ(dispatchReport(first, true, view).outcome, DispatchOutcome::Built);
    ReportOptions second = options("All", 0);
    ASSERT_EQ(dispatchReport(second, true, view).outcome, DispatchOutcome::Built);
    EXPECT_EQ(view.history().viewDepth(), 2);
    EXPECT_EQ(view.topGrid()->rows(), 1 + 5 + 1);

    // The flag makes the next dispatch step back in the history. Although "All" is asked for, the
    // grid must hold the heading, B1 and the Total, as "State Bank" with test 2 gave, and the
    // depth falls from 2 to 1.
    view.history().viewRestore = true;
    ReportOptions again = options("All", 0);
    ASSERT_EQ(dispatchReport(again, true, view).outcome, DispatchOutcome::Built);
    FlexGrid& g = *view.topGrid();
    ASSERT_EQ(g.rows(), 3);
    EXPECT_EQ(g.textMatrix(1, reports::roles().code), "B1");
    EXPECT_EQ(g.textMatrix(1, reports::roles().balance), "5,800.00");
    EXPECT_EQ(g.textMatrix(2, reports::roles().head), "Total ");
    EXPECT_EQ(g.textMatrix(2, reports::roles().balance), "5,800.00");
    EXPECT_EQ(view.history().viewDepth(), 1);
    clearBuilders();
    gMain::resetState();
}

TEST(CollectionDrill, AnAccountRowOpensItsLedgerForTheYearAndTheTotalNothing) {
    DrillInputs in;
    in.kind = kindCollection;
    in.yearText = "2007";
    DrillRow account;
    account.code = "B1";
    account.head = "State Bank of India, Fort";
    DrillTarget t = drillTarget(in, account);
    EXPECT_EQ(t.action, DrillTarget::Build);
    EXPECT_EQ(t.kind, kindLedger);
    EXPECT_EQ(t.codeFrom, "B1");
    EXPECT_EQ(t.codeTo, "B1");
    EXPECT_TRUE(t.wholeYear);
    EXPECT_FALSE(t.closeLevel);
    EXPECT_EQ(t.context.drillCode, "B1");

    // The code is left empty, and that is what tells a Total from an account. The target then asks
    // for the level to be closed and builds nothing.
    DrillRow total;
    total.head = "Total ";
    t = drillTarget(in, total);
    EXPECT_EQ(t.action, DrillTarget::Nothing);
    EXPECT_TRUE(t.closeLevel);
}

} // namespace
