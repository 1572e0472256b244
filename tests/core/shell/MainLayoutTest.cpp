/*
 * Checks the arithmetic behind the main window: how column widths, row heights and font sizes
 * change between zoom steps, and where a given window size puts the panes. The functions under
 * test take numbers and return numbers, so no window is built. The zoom cases chain two calls and
 * hand the first result in with the step it was reached at, because a call gets only the current
 * size, the old step and the new one.
 */
#include "core/shell/MainLayout.h"

#include <gtest/gtest.h>

using namespace mainLayout;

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
        // 1450 becomes 1885 at step 3 (130 %), then 1885 * 110 / 130 = 1595 at step 1.
        const int w = zoomColumnWidth(zoomColumnWidth(c.width, 0, c.step1), c.step1, c.step2);
        EXPECT_EQ(w, c.expected) << c.width << " via step " << c.step1 << " to " << c.step2;
    }
    // Halves go to the even number: 1025 * 110 / 100 = 1127.5 -> 1128; 1015 -> 1116.5 -> 1116.
    EXPECT_EQ(zoomColumnWidth(1025, 0, 1), 1128);
    EXPECT_EQ(zoomColumnWidth(1015, 0, 1), 1116);
    // 51 is the narrowest width that still scales: 56.1 is rounded to 56.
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
        // For a new grid the limit is 10 and not 50: 10 stays as it is, while 11 at step 5 gives
        // 16.5, which ends as 16.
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

TEST(MainLayoutResize, PlacesTheFrameAndTheContentRectangle) {
    LayoutInput in;
    in.innerWidth = 15360;
    in.innerHeight = 11000;
    in.windowWidth = 15360;
    in.lblTmrWidth = 3000;
    const LayoutResult r = layout(in);
    EXPECT_EQ(r.cpPic, (Rect{300, 850, 2295, 2955}));
    EXPECT_EQ(r.lstMain.top, 850 + 2955 + 140);
    EXPECT_EQ(r.lstTools.top, r.lstMain.top);
    // Left is 2715, width 12305 and height 9300; the viewport below lies 120 inside on each side,
    // so it loses 240 both ways.
    EXPECT_EQ(r.content, (Rect{300 + 2295 + 120, 850, 15360 - (2295 + 300 + 460), 11000 - 1700}));
    EXPECT_EQ(r.viewport, (Rect{r.content.left + 120, 970, r.content.width - 240, r.content.height - 240}));
    EXPECT_EQ(r.windowWidth, 15360);
    EXPECT_EQ(r.lnWt.top, 11000 - 600);
    EXPECT_EQ(r.lnWt.right(), 15360 - 100);
    EXPECT_EQ(r.lblStatusbar.top, 11000 - 480);
    // Placed from its own width, so a wider label starts further left and its right edge stays 360
    // from the window's.
    EXPECT_EQ(r.lblTmr.left, 15360 - 3000 - 360);
    EXPECT_EQ(r.pbSlide.right(), r.content.right());
    EXPECT_EQ(r.pbSlide.top, r.lblStatusbar.top - 60);
}
