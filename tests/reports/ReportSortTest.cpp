/*
 * Checks how a click on a report column sorts the rows: entries move only within their own block,
 * while openings, totals and headings stay where they are. The tests follow the steps of a sort,
 * first finding the runs of entry rows, then choosing the column to compare, then sorting a real
 * grid. The grids are built from short lists of rows, and the order is read back from one column
 * below the header.
 */
#include "reports/ReportSort.h"
#include "core/widgets/FlexGrid.h"
#include "reports/RowKinds.h"

#include <gtest/gtest.h>

using namespace reports::rowKind;

namespace {

// A grid with a header row and rows of (kind, text of column 1, number of column 2).
struct Line {
    int kind;
    const char* text;
    const char* number;
};
// Column 0 is left empty and each line fills columns 1 and 2, so `caps` needs at least three
// captions.
std::unique_ptr<FlexGrid> gridOf(const QList<Line>& lines, const QStringList& caps) {
    auto g = std::make_unique<FlexGrid>();
    g->setCols(int(caps.size()));
    g->setRows(1 + int(lines.size()));
    g->setFixedRows(1);
    for (int c = 0; c < caps.size(); ++c)
        g->setTextMatrix(0, c, caps[c]);
    for (int i = 0; i < lines.size(); ++i) {
        g->setTextMatrix(i + 1, 1, QString::fromLatin1(lines[i].text));
        g->setTextMatrix(i + 1, 2, QString::fromLatin1(lines[i].number));
        // The kind is stored on the row itself; the sort relies on it to tell entries from summary
        // rows.
        reports::setRowKind(*g, i + 1, lines[i].kind);
    }
    return g;
}
// Starts at row 1, so the header is never part of the result.
QStringList column(const FlexGrid& g, int c) {
    QStringList out;
    for (int r = 1; r < g.rows(); ++r)
        out << g.textMatrix(r, c);
    return out;
}

} // namespace

// A run is a pair of first and last row, both included, and the 0 entries are the rows that may
// move. A run needs two rows or more, as a single one has nothing to change places with.
TEST(ReportSortRanges, EntriesOfEachBlockSortBetweenItsSummaryRows) {
    struct Case {
        const char* name;
        QVector<int> kinds; // row 0 is the header
        QVector<std::pair<int, int>> runs;
    };
    // In the two-day cash book the closing, total, heading and opening rows part the days, which
    // gives runs 3 to 4 and 9 to 11 and keeps entries from crossing into another day.
    const Case cases[] = {
        {"ledger: O/B, entries, Total", {0, opening, 0, 0, 0, total}, {{2, 4}}},
        {"no summary rows", {0, 0, 0, 0}, {{1, 3}}},
        {"cash book of two days",
         {0, heading, opening, 0, 0, closing, total, heading, opening, 0, 0, 0, closing, total},
         {{3, 4}, {9, 11}}},
        {"one entry alone does not sort", {0, opening, 0, total}, {}},
        {"pass book after the total", {0, opening, 0, 0, total, passBook}, {{2, 3}}},
        {"trailing entries", {0, heading, 0, 0}, {{2, 3}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reportSort::entryRuns(c.kinds, 1), c.runs) << c.name;
}

// Formatted amounts and day-first dates do not compare well as shown, so the click is passed on to
// the raw column. A column without a twin, such as 5 here, sorts on itself.
TEST(ReportSortRanges, ClickSortsOnThePlainTwinOfAnAmountOrDate) {
    reports::ColumnRoles r;
    r.receipts = 8, r.rawReceipts = 11, r.payments = 9, r.rawPayments = 12, r.date = 1;
    r.rawDate = 14, r.chDate = 7, r.rawChDate = 15, r.desc = 5;
    EXPECT_EQ(reportSort::sortColumn(8, r), 11);
    EXPECT_EQ(reportSort::sortColumn(9, r), 12);
    EXPECT_EQ(reportSort::sortColumn(1, r), 14);
    EXPECT_EQ(reportSort::sortColumn(7, r), 15);
    EXPECT_EQ(reportSort::sortColumn(5, r), 5);
    // The annual views point the description at the month column: the date's twin wins.
    r.desc = 1;
    EXPECT_EQ(reportSort::sortColumn(1, r), 14);
}

// As text "10,000.00" would come before "2,000.00" and "500.00" last; by number the order is 500,
// 2,000, 10,000. The second sort starts from the sorted grid and must turn only the entries round.
TEST(ReportSortGrid, ReceiptsSortNumericallyWhileOpeningAndTotalStay) {
    auto g = gridOf({{opening, "O/B", ""},
                     {entry, "a", "2,000.00"},
                     {entry, "b", "500.00"},
                     {entry, "c", "10,000.00"},
                     {total, "Total", "12,500.00"}},
                    {"Rec", "Text", "Receipts"});
    reports::ColumnRoles r;
    reportSort::sortGrid(*g, 2, r, true);
    EXPECT_EQ(column(*g, 1), (QStringList{"O/B", "b", "a", "c", "Total"}));
    reportSort::sortGrid(*g, 2, r, false);
    EXPECT_EQ(column(*g, 1), (QStringList{"O/B", "c", "a", "b", "Total"}));
    EXPECT_EQ(reports::rowKindOf(*g, 5), total) << "the kind moves with its row";
}

// Compared as text, "A10" would come before "A9"; the keys 10 and 9 put them right.
TEST(ReportSortGrid, CodeSortsByTheHiddenKeyAndBlocksStayApart) {
    // Two schedules' blocks: "A10" after "A9" by the key, each block on its own.
    auto g = gridOf({{entry, "000000010", "A10"},
                     {entry, "000000009", "A9"},
                     {total, "9999999999", "Total"},
                     {heading, "", ""},
                     {entry, "000000002", "B2"},
                     {entry, "000000001", "B1"},
                     {total, "9999999999", "Total"}},
                    {"Code", "dummy", "Head"});
    // The code is shown in column 0, but gridOf fills only columns 1 and 2, so it is copied over
    // from column 2.
    for (int r = 1; r < g->rows(); ++r)
        g->setTextMatrix(r, 0, g->textMatrix(r, 2));
    reports::ColumnRoles r;
    r.sortKey = 1;
    // The plan alone shows that a click on column 0 is compared on column 1, and as numbers.
    const auto p = reportSort::plan(*g, 0, r);
    EXPECT_EQ(p.col, 1);
    EXPECT_TRUE(p.numeric);
    reportSort::sortGrid(*g, 0, r, true);
    EXPECT_EQ(column(*g, 0), (QStringList{"A9", "A10", "Total", "", "B1", "B2", "Total"}));
}

// With no entries there is no run, and the header must survive. The toggle leaves 0 on the first
// click and then alternates between 1 and 2 without going back to 0.
TEST(ReportSortGrid, HeaderOnlyGridAndTheToggle) {
    auto g = gridOf({}, {"Code", "dummy", "Receipts"});
    reportSort::sortGrid(*g, 2, {}, true);
    EXPECT_EQ(g->rows(), 1);
    EXPECT_EQ(reportSort::nextToggle(0), 1);
    EXPECT_EQ(reportSort::nextToggle(1), 2);
    EXPECT_EQ(reportSort::nextToggle(2), 1);
}

// An empty cell counts as zero, so "e" lands between -5 and 0.10. The plus sign and the grouping
// comma must not stop a number from being read: "+12.5" is 12.5 and "1,000.00" is above 999.99.
TEST(ReportSortGrid, NumericSortReadsSignsGroupingAndDecimals) {
    auto g = gridOf({{entry, "a", "1,000.00"},
                     {entry, "b", "-5"},
                     {entry, "c", "999.99"},
                     {entry, "d", "+12.5"},
                     {entry, "e", ""},
                     {entry, "f", "0.10"}},
                    {"Rec", "Text", "Receipts"});
    reportSort::sortGrid(*g, 2, {}, true);
    EXPECT_EQ(column(*g, 1), (QStringList{"b", "e", "f", "d", "c", "a"}));
}
