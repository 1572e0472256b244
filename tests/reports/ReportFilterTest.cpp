/*
 * Runs the report filter on small hand-made grids and checks which rows stay visible and what the
 * Total row then says. A test fills a grid, describes the ticked choices in an Input and calls
 * filterReports, which changes that same grid and returns whether anything was filtered. The
 * column roles given to the filter have to agree with the columns the grid helper fills. Amounts
 * are shown as rupee text in the grid but compared in paise.
 */
#include "reports/ReportFilter.h"
#include "core/widgets/FlexGrid.h"
#include "reports/RowKinds.h"

#include <gtest/gtest.h>

namespace {

// The two lists are matched by position and should have equal length: checked[i] is the tick of
// items[i].
reportFilter::CheckList listOf(const QStringList& items, const QVector<bool>& checked) {
    reportFilter::CheckList l;
    l.items = items;
    l.checked = checked;
    return l;
}

// A bank schedule: Bank 2, Branch 3, Type 7, Balance 11; the last row its Total.
struct BankRow {
    const char* bank;
    const char* branch;
    const char* type;
    const char* balance;
};
std::unique_ptr<FlexGrid> bankGrid(const QList<BankRow>& rows) {
    auto g = std::make_unique<FlexGrid>();
    g->setCols(16);
    // One heading row and one Total row are added to the data: four banks make six rows, with the
    // data in rows 1 to 4 and the Total in row 5.
    g->setRows(2 + int(rows.size()));
    g->setFixedRows(1);
    for (int i = 0; i < rows.size(); ++i) {
        g->setTextMatrix(i + 1, 2, QString::fromLatin1(rows[i].bank));
        g->setTextMatrix(i + 1, 3, QString::fromLatin1(rows[i].branch));
        g->setTextMatrix(i + 1, 7, QString::fromLatin1(rows[i].type));
        g->setTextMatrix(i + 1, 11, QString::fromLatin1(rows[i].balance));
    }
    const int t = g->rows() - 1;
    g->setTextMatrix(t, 2, QStringLiteral("Total"));
    // The row kind marks the Total, not its text. That is what lets a bank named "Total" be
    // treated as data.
    reports::setRowKind(*g, t, reports::rowKind::total);
    return g;
}
reports::ColumnRoles bankRoles() {
    reports::ColumnRoles r;
    // These numbers must match the columns bankGrid writes: 2, 3, 7 and 11. Columns 8 to 10 have
    // roles but stay blank in the grid.
    r.head = 2, r.branch = 3, r.acType = 7, r.opening = 8, r.receipts = 9, r.payments = 10;
    r.balance = 11;
    return r;
}
// Cases refer to these tests by position, for example 2 for " > 0" and 5 for " >= ". The spaces
// are part of the text, and the order must be kept.
const QStringList tests{"All", " = 0", " > 0", " < 0", "<> 0", " >= ", " <= "};
// Ticks one item out of n, as for a choice that allows a single test; i must lie between 0 and n -
// 1.
QVector<bool> only(int n, int i) {
    QVector<bool> v(n, false);
    v[i] = true;
    return v;
}
// A row can be out of sight by being hidden or by having no height, so both are checked. The Total
// row is included, which is why most expected lists end in "Total".
QStringList shownBanks(const FlexGrid& g) {
    QStringList out;
    for (int r = 1; r < g.rows(); ++r)
        if (!g.rowIsHidden(r) && g.rowHeight(r) > 0) out << g.textMatrix(r, 2);
    return out;
}

} // namespace

TEST(ReportFilterTests, AmountTests) {
    struct Case {
        const char* test;
        qint64 paise;
        bool passes;
    };
    // The limit is written in rupees and the amount is in paise: " >= 1000" means 100000, so 99999
    // fails. Grouping commas and decimals are accepted, making 1,000.50 into 100050.
    const Case cases[] = {
        {"All", -5, true},
        {" = 0", 0, true},
        {" = 0", 1, false},
        {" > 0", 1, true},
        {" > 0", 0, false},
        {" < 0", -1, true},
        {"<> 0", 0, false},
        {"<> 0", -1, true},
        {" >= 1000", 100000, true},
        {" >= 1000", 99999, false},
        {" <= 1000", 100000, true},
        {" <= 1000", 100001, false},
        {" >= 1,000.50", 100050, true},
        {" >= All", -9, true},
        {"", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reportFilter::passesTest(QString::fromLatin1(c.test), c.paise), c.passes)
            << c.test << " " << c.paise;
}

TEST(ReportFilterTests, BankScheduleFiltersAndRecomputesTheTotal) {
    const QList<BankRow> rows{{"SBI", "Main", "Cheque A/c", "500.00"},
                              {"Canara", "Main", "Money Transfer", "2,000.00"},
                              {"Total", "Town", "Cheque A/c", "1,500.00"}, // a bank so named
                              {"SBI", "Town", "Money Transfer", "-50.00"}};
    const QStringList banks{"All", "SBI", "Canara", "Total"};
    const QStringList branches{"All", "Main", "Town"};
    const QStringList types{"All", "Cheque A/c", "Money Transfer"};
    struct Case {
        const char* name;
        QVector<bool> banks, branches, types;
        // A position in the list of amount tests, not an amount.
        int test;
        QStringList shown;
        const char* total;
        bool filtered;
    };
    const QVector<bool> all3(3, true), all4(4, true);
    // The expected totals are sums of the visible balances: 500 + 2,000 + 1,500 - 50 = 3,950 for
    // everything, 500 - 50 = 450 for SBI, and 2,000 + 1,500 = 3,500 for amounts from 1000 up.
    const Case cases[] = {
        {"everything",
         all4,
         all3,
         all3,
         0,
         {"SBI", "Canara", "Total", "SBI", "Total"},
         "3,950.00",
         false},
        {"All unchecked hides every row and the Total",
         QVector<bool>(4, false),
         all3,
         all3,
         0,
         {},
         "",
         true},
        {"one bank",
         {false, true, false, false},
         all3,
         all3,
         0,
         {"SBI", "SBI", "Total"},
         "450.00",
         true},
        {"a bank named Total is a bank",
         {false, false, false, true},
         all3,
         all3,
         0,
         {"Total", "Total"},
         "1,500.00",
         true},
        {"one type",
         all4,
         all3,
         {false, false, true},
         0,
         {"Canara", "SBI", "Total"},
         "1,950.00",
         true},
        {"one branch and below zero",
         all4,
         {false, false, true},
         all3,
         3,
         {"SBI", "Total"},
         "-50.00",
         true},
        {">= 1000", all4, all3, all3, 5, {"Canara", "Total", "Total"}, "3,500.00", true},
    };
    for (const Case& c : cases) {
        // A new grid per case, because the filter hides rows and rewrites the Total in the grid it
        // is given.
        auto g = bankGrid(rows);
        reportFilter::Input in;
        in.bankSchedule = true;
        in.lists[0] = listOf(banks, c.banks);
        in.lists[1] = listOf(branches, c.branches);
        in.lists[2] = listOf(types, c.types);
        // The shared list holds " >= " without a limit, so a copy gets the amount and the original
        // stays as it is for other tests.
        QStringList t = tests;
        t[5] = QStringLiteral(" >= 1000");
        in.lists[4] = listOf(t, only(7, c.test));
        in.amountCol = 11;
        EXPECT_EQ(reportFilter::filterReports(*g, in, bankRoles()), c.filtered) << c.name;
        EXPECT_EQ(shownBanks(*g), c.shown) << c.name;
        EXPECT_EQ(g->textMatrix(g->rows() - 1, 11), QString::fromLatin1(c.total)) << c.name;
    }
}

TEST(ReportFilterTests, OtherSchedulesTakeOnlyTheAmountTestAndOtherReportsNone) {
    auto g = bankGrid({{"Fees", "", "", "0.00"}, {"Rent", "", "", "250.00"}});
    reportFilter::Input in;
    in.scheduleShown = true;
    // Fees at 0.00 fails " > 0" and Rent at 250.00 passes, so the Total in row 3 becomes 250.00.
    in.lists[4] = listOf(tests, only(7, 2)); // > 0
    in.amountCol = 11;
    EXPECT_TRUE(reportFilter::filterReports(*g, in, bankRoles()));
    EXPECT_EQ(shownBanks(*g), (QStringList{"Rent", "Total"}));
    EXPECT_EQ(g->textMatrix(3, 11), QStringLiteral("250.00"));

    // The amount test is still ticked, but with neither schedule flag set it is ignored: the zero
    // row stays visible and the result is false. A second grid is needed because the first has
    // been filtered.
    in.scheduleShown = false;
    auto other = bankGrid({{"Fees", "", "", "0.00"}});
    EXPECT_FALSE(reportFilter::filterReports(*other, in, bankRoles()));
    EXPECT_EQ(shownBanks(*other), (QStringList{"Fees", "Total"}));
}
