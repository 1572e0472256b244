/*
 * Works out zoomed sizes and the main window's rectangles from the arguments alone, keeping no
 * state between calls. Column widths go through one exact integer rounding, while rows and fonts
 * grow by a fixed amount per step. The layout is computed in order, since later rectangles are
 * derived from earlier ones.
 */
#include "core/shell/MainLayout.h"

#include <cmath>

namespace mainLayout {

// Halves go to even only under the default floating-point rounding mode, which nearbyint follows.
int roundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

qint64 divRoundHalfEven(qint64 num, qint64 den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    qint64 q = num / den;
    qint64 r = num % den;
    // C++ division truncates toward zero, so a negative remainder is moved to the floor first: -5
    // / 2 gives q -2, r -1, then q -3, r 1; the tie on an odd q rounds up to -2.
    if (r < 0) { // floor division
        r += den;
        --q;
    }
    const qint64 twice = 2 * r;
    if (twice > den || (twice == den && (q % 2 != 0)))
        ++q;
    return q;
}

// ---- zoom ----

int zoomColumnWidth(int width, int fromStep, int toStep) {
    if (width <= 50)
        return width;
    // The old factor is divided out in the same rounding, so 150 at step 5 returns to 100 at step
    // 0. A fromStep of -10 would divide by zero; zoomMinStep stays above it.
    return static_cast<int>(divRoundHalfEven(qint64(width) * (100 + 10 * toStep), 100 + 10 * fromStep));
}

int zoomRowHeight(int row0Height, int fromStep, int toStep) { return row0Height + 18 * (toStep - fromStep); }

double zoomFontSize(double points, int fromStep, int toStep) {
    return qMax(minFontPoints, points + (toStep - fromStep));
}

int newGridColumnWidth(int width, int step) {
    // The limit is lower than in zoomColumnWidth: 40 twips becomes 60 here at step 5, but a move
    // from step 0 to 5 leaves it at 40.
    if (width <= 10)
        return width;
    return static_cast<int>(divRoundHalfEven(qint64(width) * (100 + 10 * step), 100));
}

int newGridRowHeight(int height, int step) { return height + 18 * step; }

double newGridFontSize(double points, int step) { return qMax(minFontPoints, points + step); }

QString zoomTooltip(int step) { return QString::number(step * 10 + 100) + QLatin1Char('%'); }

// ---- Form_Resize ----

LayoutResult layout(const LayoutInput& in) {
    LayoutResult out;
    const int W = in.innerWidth;
    const int H = in.innerHeight;
    out.windowWidth = in.windowWidth;

    // left column
    out.cpPic = {in.picLeft, 850, in.picWidth, in.picHeight};
    out.pbPic = {in.picLeft + 90, out.cpPic.top + 180, in.picWidth - 180, in.picHeight - 360};
    out.lstMain.left = in.lstMainLeft;
    out.lstMain.top = out.cpPic.top + out.cpPic.height + 140;
    out.lstTools.left = in.lstToolsLeft;
    out.lstTools.top = out.lstMain.top;

    // content panel
    out.content.top = out.cpPic.top;
    out.content.left = out.cpPic.left + out.cpPic.width + 120;
    // The 460 covers the gap of 120 on the left and 340 on the right: with the default picture
    // sizes and W 12000, left is 2715, width 8945 and the right edge 11660.
    out.content.width = W - (out.cpPic.width + out.cpPic.left + 460);
    out.content.height = H - 1700;

    // the panes lie on the content panel, inset by 120
    out.viewport = {out.content.left + 120, out.content.top + 120, out.content.width - 240,
                    out.content.height - 240};

    // bottom
    out.lnWt = {in.picLeft, H - 600, (W - 100) - in.picLeft, 15};
    out.lblStatusbar = {in.picLeft, out.lnWt.top + 120, 0, 0};

    // calculator panel
    out.cpCalc = {in.lstToolsLeft, out.lstTools.top, 0, 0};
    out.calcTop = out.cpCalc.top + 145;

    // blinking status label
    out.lblTmr = {W - in.lblTmrWidth - 360, out.lblStatusbar.top, in.lblTmrWidth, 0};

    // zoom panel
    out.pbSlide = {out.content.right() - in.pbSlideWidth, out.lblStatusbar.top - 60, in.pbSlideWidth, 0};
    return out;
}

} // namespace mainLayout
