/*
 * Checks the day view's placing arithmetic on one view rectangle, with two caption widths set and
 * the other inputs left at their defaults.
 */
#include "cashbook/DayViewLayout.h"

#include <gtest/gtest.h>

using namespace dayViewLayout;

TEST(DayViewLayout, PlacesTitleGridAndStatusStrip) {
    const Rect view{2835, 970, 12065, 9060};
    Input in;
    in.lblSTitleWidth = 2000;
    in.lblCashBalWidth = 1500;
    const Result r = layout(view, in);
    // A margin of 60 on either side leaves 12065 - 120 = 11945 for the title bar.
    EXPECT_EQ(r.pbTitle, (Rect{60, 60, view.width - 120, in.pbTitleHeight}));
    EXPECT_EQ(r.pbStat.top, view.height - (in.pbStatHeight + 60));
    EXPECT_EQ(r.fgData.top, in.gridTop);
    EXPECT_EQ(r.fgData.height, view.height - (in.pbTitleHeight + 360 + in.pbStatHeight));
    EXPECT_EQ(r.lblSTitle.left, (r.pbTitle.width - 2000) / 2);
    EXPECT_EQ(r.lblCashBalLeft, r.pbStat.width - (1500 + 160));
    EXPECT_EQ(r.pbDate.right(), r.pbTitle.width);
    // A taller status strip (its code line) takes its height from the grid.
    in.pbStatHeight += 300;
    EXPECT_EQ(layout(view, in).fgData.height, r.fgData.height - 300);
}
