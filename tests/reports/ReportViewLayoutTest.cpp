/*
 * Checks the arithmetic that places the parts of the report view, with plain numbers and no
 * widgets. The column widths and report kind decide which columns get totals, each such column
 * gives the position of its label, and the full layout combines both with the strips, buttons and
 * grid. Lengths are in twips and a width of 0 means a hidden column. Several tests reuse one input
 * and change a few fields between calls, so a value stays in force until it is set again.
 */
#include "reports/ReportViewLayout.h"

#include <gtest/gtest.h>

using namespace reportViewLayout;

namespace {

// Column widths with the given columns hidden (width 0), all others 1200.
QVector<int> widths(int count, std::initializer_list<int> hidden = {}) {
    // The hidden numbers index the list directly, so each must be below `count`.
    QVector<int> w(count, 1200);
    for (int c : hidden)
        w[c] = 0;
    return w;
}

// The four expected columns start with the opening; -1 there means the report shows no opening
// total. An empty value means no totals at all.
struct TotalsCase {
    const char* name;
    int kind;
    bool bank;
    QVector<int> widths;
    TotalsColumns expected;
};

// The frame's viewport of a 15360 x 11000 twips window.
const Rect view{2835, 970, 15360 - (2295 + 300 + 460) - 240, 11000 - 1700 - 240};

} // namespace

TEST(ReportViewLayoutTotals, ColumnsByReportKind) {
    // The choice depends on which columns are hidden and not only on the kind. A ledger totals
    // columns 8 to 10, but 4 to 6 once column 10 is hidden and 5 to 7 if 4 is hidden too. The
    // number of columns counts as well: a bank schedule without 6 and 7 uses 3 to 5 when it has
    // nine columns and 9 to 11 when it has twelve.
    const TotalsCase cases[] = {
        {"ledger, 11 visible columns", 4, false, widths(11), {-1, 8, 9, 10}},
        {"ledger, column 10 hidden", 4, false, widths(11, {10}), {-1, 4, 5, 6}},
        {"ledger, columns 10 and 4 hidden", 4, false, widths(11, {10, 4}), {-1, 5, 6, 7}},
        {"ledger, columns 6 and 8 hidden", 4, false, widths(11, {6, 8}), {-1, 3, 4, 5}},
        {"ledger, column 6 hidden, 8 shown", 4, false, widths(11, {6}), {-1, 7, 8, 9}},
        {"ledger, fewer columns than the table names", 4, false, widths(6), {-1, 3, 4, 5}},
        {"receipts and payments", 2, false, widths(6, {1}), {-1, 3, 4, 5}},
        {"bank schedule, 6 and 8 shown", 3, true, widths(12), {8, 9, 10, 11}},
        {"bank schedule, only 7 of 6/7, 8 hidden", 3, true, widths(12, {6, 8}), {-1, 9, 10, 11}},
        {"bank schedule, 6 and 7 hidden, 9 columns", 3, true, widths(9, {6, 7}), {-1, 3, 4, 5}},
        {"bank schedule, 6 and 7 hidden, 12 columns", 3, true, widths(12, {6, 7}), {-1, 9, 10, 11}},
        {"other schedule, 6 shown", 3, false, widths(10), {3, 4, 5, 6}},
        {"other schedule, 6 and 8 hidden", 3, false, widths(10, {6, 8}), {-1, 3, 4, 5}},
        {"other schedule, 6 hidden, 8 shown", 3, false, widths(10, {6}), {-1, 7, 8, 9}},
        {"cash book has none", 1, false, widths(11), {}},
        {"verify ledger has none", 7, false, widths(10), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(totalsColumns(c.kind, c.bank, c.widths), c.expected) << c.name;
}

TEST(ReportViewLayoutTotals, AmountLabelsShowOnlyWideColumns) {
    // A label starts 20 twips before its column and is 20 narrower than it. Column 2 begins at 500
    // + 0, which gives left 480 and width 101 - 20 = 81. Column 3 begins at 601, which gives 581.
    const QVector<int> w{500, 0, 101, 100, 1450};
    struct {
        int col;
        AmountLabel expected;
    } cases[] = {
        {2, {480, 81}},   // just over 100 twips: seen
        {3, {581, 0}},    // 100 twips: placed but not seen
        {4, {681, 1430}},
        {1, {480, 0}},    // hidden column
        {-1, {0, 0}},     // no such role
    };
    for (const auto& c : cases)
        EXPECT_EQ(amountLabel(w, c.col), c.expected) << "column " << c.col;
}

// Takes the column choice through the whole layout, so label positions must follow when the user
// hides a column.
TEST(ReportViewLayoutTotals, LedgerTotalsFollowHiddenColumns) {
    Input in;
    in.reportKind = 4;
    in.accountStripVisible = true;
    in.lblTotalsWidth = 600;
    in.reportColWidths = widths(11);
    Result r = layout(view, 15360, in);
    ASSERT_TRUE(r.totalsPlaced);
    EXPECT_EQ(r.totalsCols, (TotalsColumns{-1, 8, 9, 10}));
    // Eight columns of 1200 come before it: 9600 - 20 = 9580. The caption ends 40 short of the
    // column: 9600 - 600 - 40 = 8960.
    EXPECT_EQ(r.amounts[1].left, 8 * 1200 - 20);
    EXPECT_EQ(r.lblTotalsLeft, 8 * 1200 - 600 - 40);
    EXPECT_FALSE(r.openingVisible);

    // Only the widths change; the result has to be worked out anew from them.
    in.reportColWidths = widths(11, {10});
    r = layout(view, 15360, in);
    EXPECT_EQ(r.totalsCols, (TotalsColumns{-1, 4, 5, 6}));
    in.reportColWidths = widths(11, {10, 4});
    r = layout(view, 15360, in);
    EXPECT_EQ(r.totalsCols, (TotalsColumns{-1, 5, 6, 7}));
    EXPECT_EQ(r.amounts[1].left, 4 * 1200 - 20); // column 4 hidden: 5 starts at 4 widths

    // The account strip's totals are filled for ledgers only.
    in.reportKind = 5;
    // The strip keeps its place for this kind, but no column gets a total.
    r = layout(view, 15360, in);
    EXPECT_TRUE(r.totalsPlaced);
    EXPECT_FALSE(r.totalsCols.any());
}

// Most checks are relations between neighbours: the buttons stand 120 twips apart, and the title
// and grid are both 120 narrower than the view. The close box is measured from the window's width,
// which is why that is passed beside the view.
TEST(ReportViewLayout, PlacesStripsButtonsAndCloseBox) {
    Input in;
    const Result r = layout(view, 15360, in);
    EXPECT_EQ(r.pbRTitle.width, view.width - 120);
    EXPECT_EQ(r.fgReport.width, view.width - 120);
    EXPECT_EQ(r.pbClose.left, 15360 - in.pbCloseWidth - 375);
    EXPECT_EQ(r.cbPreview.right(), r.cbPrint.left - 120);
    EXPECT_EQ(r.cbTotal.right(), r.cbPreview.left - 120);
    EXPECT_EQ(r.fgBS[1].left, r.fgBS[0].right() + 30);
}

// The grid gets what is left of the view's height after the title, the strips and the margins, so
// each expected height is written as R minus those parts.
TEST(ReportViewLayout, GridByKindAndTotals) {
    Input in;
    in.reportColWidths = widths(6);
    const int R = view.height;
    const int U = in.pbTotalsHeight;

    // Without totals the receipts and payments grid is 9060 - (625 + 280) = 8155 high. The
    // two-column grid gets the same height although totals are asked for, because it has no room
    // for them.
    struct {
        const char* name;
        int kind;
        bool strip;
        bool totals;
        int cols;
        int titleHeight;
        int gridHeight;
        bool placed;
    } cases[] = {
        {"receipts and payments, totals", 2, false, true, 6, 625, R - (625 + U + 460), true},
        {"receipts and payments, no totals", 2, false, false, 6, 625, R - (625 + 280), true},
        {"cash book footer", 1, true, true, 11, 845, R - (in.pbFTitleHeight + 845 + 400), false},
        {"narrow grid", 2, false, true, 2, 625, R - (625 + 280), false},
        {"ledger with strip", 4, true, true, 11, 625, R - (625 + 315 + U + 460), true},
        {"schedules hide the strip", 3, true, true, 10, 625, R - (625 + U + 460), true},
    };
    for (const auto& c : cases) {
        // All the fields that differ between cases are set on each pass, so no case depends on the
        // one before.
        in.reportKind = c.kind;
        in.accountStripVisible = c.strip;
        in.totalsShown = c.totals;
        in.reportColWidths = widths(c.cols);
        const Result r = layout(view, 15360, in);
        EXPECT_EQ(r.pbRTitle.height, c.titleHeight) << c.name;
        EXPECT_EQ(r.fgReport.height, c.gridHeight) << c.name;
        EXPECT_EQ(r.totalsPlaced, c.placed) << c.name;
        // Placed and visible are separate: with the totals switched off the strip still has its
        // place but is not shown.
        EXPECT_EQ(r.totalsVisible, c.placed && c.totals) << c.name;
        if (c.placed) {
            EXPECT_EQ(r.pbTotals.top, r.fgReport.bottom() + 120) << c.name;
        }
    }

    // The sum button grows the grid by the strip's height + 180.
    in.reportKind = 2;
    in.accountStripVisible = false;
    in.reportColWidths = widths(6);
    in.totalsShown = true;
    const int with = layout(view, 15360, in).fgReport.height;
    in.totalsShown = false;
    // The parts taken off are 625 + U + 460 with totals and 625 + 280 without, so the difference
    // is U + 180.
    EXPECT_EQ(layout(view, 15360, in).fgReport.height - with, U + 180);

    // A description in the account strip makes it taller.
    in.reportKind = 4;
    // The ledger case above allows 315 for this strip; the description raises it to 555.
    in.accountStripVisible = true;
    in.descriptionVisible = true;
    EXPECT_EQ(layout(view, 15360, in).pbRSTitle.height, 555);
}
