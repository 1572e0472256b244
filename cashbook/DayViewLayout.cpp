/*
 * Computes the rectangles of the day view from the viewport's size and the current label widths: a
 * title strip at the top, a status strip at the bottom and the grid in the height left between
 * them.
 */
#include "cashbook/DayViewLayout.h"

namespace dayViewLayout {

Result layout(const Rect& view, const Input& in) {
    Result out;
    const int vpW = view.width;
    const int vpH = view.height;
    out.pbTitle = {in.gridLeft, 60, vpW - 120, in.pbTitleHeight};

    // status strip
    out.pbStat = {in.gridLeft, vpH - (in.pbStatHeight + 60), vpW - 120, in.pbStatHeight};
    out.lblDebitLeft = mainLayout::roundHalfEven(out.pbStat.width / 5.0);
    out.lblBalLeft = mainLayout::roundHalfEven(out.pbStat.width / 2.5);
    // The label's right edge ends 160 twips before the strip's.
    out.lblCashBalLeft = out.pbStat.width - (in.lblCashBalWidth + 160);

    // day grid
    out.fgData = {in.gridLeft, in.gridTop, vpW - 120, vpH - (out.pbTitle.height + 360 + out.pbStat.height)};

    // titles
    out.lblTitle = {120, 0, out.pbTitle.width - 240, 0};
    // Centred: a strip of 5000 and a label of 1000 give a left edge of 2000.
    out.lblSTitle = {(out.pbTitle.width - in.lblSTitleWidth) / 2, 0, in.lblSTitleWidth, 0};
    out.pbDate = {out.pbTitle.width - in.pbDateWidth, 0, in.pbDateWidth, 0};
    out.statLineEnd = out.pbStat.width - 120;
    return out;
}

} // namespace dayViewLayout
