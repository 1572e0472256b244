#include "core/shell/MainLayout.h"

#include <gtest/gtest.h>

using namespace mainLayout;

namespace {

// Column widths with the given columns hidden (width 0), all others 1200.
QVector<int> widths(int count, std::initializer_list<int> hidden = {}) {
    QVector<int> w(count, 1200);
    for (int c : hidden)
        w[c] = 0;
    return w;
}

struct TotalsCase {
    const char* name;
    int kind;
    bool bank;
    QVector<int> widths;
    TotalsColumns expected;
};

} // namespace

TEST(MainLayoutTotals, ColumnsByReportKind) {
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

TEST(MainLayoutTotals, AmountLabelsShowOnlyWideColumns) {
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

TEST(MainLayoutTotals, LedgerTotalsFollowHiddenColumns) {
    LayoutInput in;
    in.innerWidth = 15360;
    in.innerHeight = 11000;
    in.reportKind = 4;
    in.accountStripVisible = true;
    in.lblTotalsWidth = 600;
    in.reportColWidths = widths(11);
    LayoutResult r = layout(in);
    ASSERT_TRUE(r.totalsPlaced);
    EXPECT_EQ(r.totalsCols, (TotalsColumns{-1, 8, 9, 10}));
    EXPECT_EQ(r.amounts[1].left, 8 * 1200 - 20);
    EXPECT_EQ(r.lblTotalsLeft, 8 * 1200 - 600 - 40);
    EXPECT_FALSE(r.openingVisible);

    in.reportColWidths = widths(11, {10});
    r = layout(in);
    EXPECT_EQ(r.totalsCols, (TotalsColumns{-1, 4, 5, 6}));
    in.reportColWidths = widths(11, {10, 4});
    r = layout(in);
    EXPECT_EQ(r.totalsCols, (TotalsColumns{-1, 5, 6, 7}));
    EXPECT_EQ(r.amounts[1].left, 4 * 1200 - 20); // column 4 hidden: 5 starts at 4 widths

    // The account strip's totals are filled for ledgers only.
    in.reportKind = 5;
    r = layout(in);
    EXPECT_TRUE(r.totalsPlaced);
    EXPECT_FALSE(r.totalsCols.any());
}

TEST(MainLayoutZoom, ColumnWidthsFollowTheSteps) {
    struct {
        int width;
        int step1;
        int step2;
        int expected;
    } cases[] = {
        {1450, 3, 1, 1595}, // 0 -> 3 -> 1: 110 % of the step-0 width
        {650, 3, 1, 715},
        {3100, 3, 1, 3410},
        {1000, 3, 0, 1000}, // there and back
        {1100, -2, 0, 1100},
        {50, 5, 5, 50},     // 50 twips or less is left alone
        {0, 3, 3, 0},
    };
    for (const auto& c : cases) {
        const int w = zoomColumnWidth(zoomColumnWidth(c.width, 0, c.step1), c.step1, c.step2);
        EXPECT_EQ(w, c.expected) << c.width << " via step " << c.step1 << " to " << c.step2;
    }
    // Halves go to the even number: 1025 * 110 / 100 = 1127.5 -> 1128; 1015 -> 1116.5 -> 1116.
    EXPECT_EQ(zoomColumnWidth(1025, 0, 1), 1128);
    EXPECT_EQ(zoomColumnWidth(1015, 0, 1), 1116);
    EXPECT_EQ(zoomColumnWidth(51, 0, 1), 56);
}

TEST(MainLayoutZoom, RowsFontsAndNewGrids) {
    // 0 -> 3 -> 1: rows 18 twips higher, font one point larger than at step 0.
    const int row = zoomRowHeight(zoomRowHeight(285, 0, 3), 3, 1);
    EXPECT_EQ(row, 285 + 18);
    EXPECT_DOUBLE_EQ(zoomFontSize(zoomFontSize(8.25, 0, 3), 3, 1), 9.25);
    // The font stays readable however far the zoom goes down.
    EXPECT_DOUBLE_EQ(zoomFontSize(8.0, 0, -5), minFontPoints);
    EXPECT_DOUBLE_EQ(newGridFontSize(7.0, -4), minFontPoints);

    struct {
        int width;
        int step;
        int expected;
    } cases[] = {{1000, 2, 1200}, {1450, -1, 1305}, {10, 5, 10}, {11, 5, 16}, {0, 3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(newGridColumnWidth(c.width, c.step), c.expected) << c.width << " at " << c.step;
    EXPECT_EQ(newGridRowHeight(300, 2), 336);
    EXPECT_EQ(zoomTooltip(3), QStringLiteral("130%"));
    EXPECT_EQ(zoomTooltip(-2), QStringLiteral("80%"));
    // The slider's range keeps the factor positive.
    EXPECT_GT(100 + 10 * zoomMinStep, 0);
}

TEST(MainLayoutResize, PlacesPanelsAndGrids) {
    LayoutInput in;
    in.innerWidth = 15360;
    in.innerHeight = 11000;
    in.windowWidth = 15360;
    in.lblTmrWidth = 3000;
    const LayoutResult r = layout(in);
    EXPECT_EQ(r.cpPic, (Rect{300, 850, 2295, 2955}));
    EXPECT_EQ(r.lstMain.top, 850 + 2955 + 140);
    EXPECT_EQ(r.lstTools.top, r.lstMain.top);
    EXPECT_EQ(r.content, (Rect{300 + 2295 + 120, 850, 15360 - (2295 + 300 + 460), 11000 - 1700}));
    EXPECT_EQ(r.viewport, (Rect{r.content.left + 120, 970, r.content.width - 240, r.content.height - 240}));
    EXPECT_EQ(r.report, r.viewport);
    EXPECT_EQ(r.lnWt.top, 11000 - 600);
    EXPECT_EQ(r.lnWt.right(), 15360 - 100);
    EXPECT_EQ(r.lblStatusbar.top, 11000 - 480);
    EXPECT_EQ(r.pbTitle.width, r.viewport.width - 120);
    EXPECT_EQ(r.pbStat.top, r.viewport.height - (in.pbStatHeight + 60));
    EXPECT_EQ(r.fgData.height, r.viewport.height - (in.pbTitleHeight + 360 + in.pbStatHeight));
    EXPECT_EQ(r.lblTmr.left, 15360 - 3000 - 360);
    EXPECT_EQ(r.pbClose.left, 15360 - in.pbCloseWidth - 375);
    EXPECT_EQ(r.pbSlide.right(), r.content.right());
    EXPECT_EQ(r.pbSlide.top, r.lblStatusbar.top - 60);
    EXPECT_EQ(r.cbPreview.right(), r.cbPrint.left - 120);
    EXPECT_EQ(r.cbTotal.right(), r.cbPreview.left - 120);
    EXPECT_EQ(r.fgBS[1].left, r.fgBS[0].right() + 30);
}

TEST(MainLayoutResize, ReportGridByKindAndTotals) {
    LayoutInput in;
    in.innerWidth = 15360;
    in.innerHeight = 11000;
    in.reportColWidths = widths(6);
    const int R = 11000 - 1700 - 240;
    const int U = in.pbTotalsHeight;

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
        in.reportKind = c.kind;
        in.accountStripVisible = c.strip;
        in.totalsShown = c.totals;
        in.reportColWidths = widths(c.cols);
        const LayoutResult r = layout(in);
        EXPECT_EQ(r.pbRTitle.height, c.titleHeight) << c.name;
        EXPECT_EQ(r.fgReport.height, c.gridHeight) << c.name;
        EXPECT_EQ(r.totalsPlaced, c.placed) << c.name;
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
    const int with = layout(in).fgReport.height;
    in.totalsShown = false;
    EXPECT_EQ(layout(in).fgReport.height - with, U + 180);

    // A description in the account strip makes it taller.
    in.reportKind = 4;
    in.accountStripVisible = true;
    in.descriptionVisible = true;
    EXPECT_EQ(layout(in).pbRSTitle.height, 555);
}
