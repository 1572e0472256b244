#include "core/shell/MainLayout.h"

#include <cmath>

namespace mainLayout {

int roundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

qint64 divRoundHalfEven(qint64 num, qint64 den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    qint64 q = num / den;
    qint64 r = num % den;
    if (r < 0) { // floor division
        r += den;
        --q;
    }
    const qint64 twice = 2 * r;
    if (twice > den || (twice == den && (q % 2 != 0)))
        ++q;
    return q;
}

// ---- totals strip ----

static bool hasWidth(const QVector<int>& w, int col) { return col >= 0 && col < w.size() && w[col] > 0; }

TotalsColumns totalsColumns(int reportKind, bool bankSchedule, const QVector<int>& w) {
    auto cols = [](int o, int r, int p, int b) { return TotalsColumns{o, r, p, b}; };
    switch (reportKind) {
    case 4:
        if (hasWidth(w, 6)) {
            if (hasWidth(w, 10))
                return cols(-1, 8, 9, 10);
            if (hasWidth(w, 4))
                return cols(-1, 4, 5, 6);
            return cols(-1, 5, 6, 7);
        }
        if (hasWidth(w, 8))
            return cols(-1, 7, 8, 9);
        return cols(-1, 3, 4, 5);
    case 2:
        return cols(-1, 3, 4, 5);
    case 3:
        if (bankSchedule) {
            if (hasWidth(w, 6) || hasWidth(w, 7))
                return hasWidth(w, 8) ? cols(8, 9, 10, 11) : cols(-1, 9, 10, 11);
            return w.size() < 10 ? cols(-1, 3, 4, 5) : cols(-1, 9, 10, 11);
        }
        if (hasWidth(w, 6))
            return cols(3, 4, 5, 6);
        if (hasWidth(w, 8))
            return cols(-1, 7, 8, 9);
        return cols(-1, 3, 4, 5);
    default:
        return {};
    }
}

int columnPosition(const QVector<int>& w, int col) {
    int pos = 0;
    for (int i = 0; i < col && i < w.size(); ++i)
        pos += qMax(0, w[i]);
    return pos;
}

AmountLabel amountLabel(const QVector<int>& w, int col) {
    AmountLabel label;
    if (col < 0)
        return label;
    label.left = columnPosition(w, col) - 20;
    const int width = col < w.size() ? w[col] : 0;
    if (width > 100)
        label.width = width - 20;
    return label;
}

// ---- zoom ----

int zoomColumnWidth(int width, int fromStep, int toStep) {
    if (width <= 50)
        return width;
    return static_cast<int>(divRoundHalfEven(qint64(width) * (100 + 10 * toStep), 100 + 10 * fromStep));
}

int zoomRowHeight(int row0Height, int fromStep, int toStep) { return row0Height + 18 * (toStep - fromStep); }

double zoomFontSize(double points, int fromStep, int toStep) {
    return qMax(minFontPoints, points + (toStep - fromStep));
}

int newGridColumnWidth(int width, int step) {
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

    // 1. left column
    out.cpPic = {in.picLeft, 850, in.picWidth, in.picHeight};
    out.pbPic = {in.picLeft + 90, out.cpPic.top + 180, in.picWidth - 180, in.picHeight - 360};
    out.lstMain.left = in.lstMainLeft;
    out.lstMain.top = out.cpPic.top + out.cpPic.height + 140;
    out.lstTools.left = in.lstToolsLeft;
    out.lstTools.top = out.lstMain.top;

    // 2. content panel
    out.content.top = out.cpPic.top;
    out.content.left = out.cpPic.left + out.cpPic.width + 120;
    out.content.width = W - (out.cpPic.width + out.cpPic.left + 460);
    out.content.height = H - 1700;

    // 3. both views on the content panel, inset by 120
    out.viewport = {out.content.left + 120, out.content.top + 120, out.content.width - 240,
                    out.content.height - 240};
    out.report = out.viewport;

    // 4. bottom
    out.lnWt = {in.picLeft, H - 600, (W - 100) - in.picLeft, 15};
    out.lblStatusbar = {in.picLeft, out.lnWt.top + 120, 0, 0};

    // 5. strip widths
    const int vpW = out.viewport.width;
    const int vpH = out.viewport.height;
    const int rpW = out.report.width;
    const int rpH = out.report.height;
    out.pbTitle = {in.gridLeft, 60, vpW - 120, in.pbTitleHeight};
    out.pbRTitle = {in.gridLeft, 60, rpW - 120, 625};
    out.pbRSTitle = {in.gridLeft, 0, rpW - 120, 315};

    // 6. status strips
    out.pbStat = {in.gridLeft, vpH - (in.pbStatHeight + 60), vpW - 120, in.pbStatHeight};
    out.lblDebitLeft = roundHalfEven(out.pbStat.width / 5.0);
    out.lblBalLeft = roundHalfEven(out.pbStat.width / 2.5);
    out.lblCashBalLeft = out.pbStat.width - (in.lblCashBalWidth + 160);
    out.pbFTitle = {in.gridLeft, rpH - (in.pbFTitleHeight + 60), rpW - 120, in.pbFTitleHeight};
    out.fTitleDebitLeft = roundHalfEven(out.pbFTitle.width / 5.0);
    out.fTitleBalLeft = roundHalfEven(out.pbFTitle.width / 2.5);
    out.fTitleCashLeft = out.pbFTitle.width - (in.lblCashBalWidth + 160);

    // 7. day grid
    out.fgData = {in.gridLeft, in.gridTop, vpW - 120, vpH - (out.pbTitle.height + 360 + out.pbStat.height)};

    // 8. report grids
    out.fgReport.left = out.fgData.left;
    out.fgReport.width = rpW - 120;

    // 9. by report kind
    out.pbRSTitleVisible = in.accountStripVisible;
    if (in.reportKind == 1) {
        out.pbRTitle.height = 845;
        out.pbFTitleVisible = true;
        out.pbRSTitleVisible = false;
    } else if (in.reportKind == 3) {
        out.pbRTitle.height = 625;
        out.pbFTitleVisible = false;
        out.pbRSTitleVisible = false;
    } else {
        out.pbFTitleVisible = false;
        out.pbRTitle.height = 625;
    }

    // 10. account strip
    out.pbRSTitle.top = out.pbRTitle.top + out.pbRTitle.height;
    out.pbRSTitle.height = in.descriptionVisible ? 555 : 315;

    // 11-13. report grid, totals strip
    const int T = out.pbRTitle.height;
    const int S = out.pbRSTitle.height;
    const int U = in.pbTotalsHeight;
    const int R = rpH;
    bool fill = false;
    if (out.pbRSTitleVisible) {
        out.fgReport.top = out.pbRSTitle.top + S + 120;
        out.fgReport.height = in.totalsShown ? R - (T + S + U + 460) : R - (T + S + 280);
        out.totalsPlaced = true;
        fill = in.reportKind == 4;
    } else if (out.pbFTitleVisible) {
        out.fgReport.top = out.pbRTitle.top + T + 120;
        out.fgReport.height = R - (out.pbFTitle.height + T + 400);
    } else if (in.reportColWidths.size() < 3) {
        out.fgReport.top = out.pbRTitle.top + T + 120;
        out.fgReport.height = R - (T + 280);
    } else {
        out.fgReport.top = out.pbRTitle.top + T + 120;
        out.fgReport.height = in.totalsShown ? R - (T + U + 460) : R - (T + 280);
        out.totalsPlaced = true;
        fill = in.reportKind == 2 || in.reportKind == 3;
    }
    if (out.totalsPlaced) {
        out.pbTotals = {out.fgReport.left, out.fgReport.top + out.fgReport.height + 120, out.fgReport.width, U};
        out.totalsVisible = in.totalsShown;
        if (fill) {
            out.totalsCols = totalsColumns(in.reportKind, in.bankSchedule, in.reportColWidths);
            const TotalsColumns& c = out.totalsCols;
            const std::array<int, 4> cols{c.opening, c.receipts, c.payments, c.balance};
            for (int i = 0; i < 4; ++i)
                out.amounts[i] = amountLabel(in.reportColWidths, cols[i]);
            out.openingVisible = c.opening >= 0;
            const int first = c.opening >= 0 ? c.opening : c.receipts;
            if (first >= 0)
                out.lblTotalsLeft = columnPosition(in.reportColWidths, first) - in.lblTotalsWidth - 40;
        }
    }

    // 14. half grids and amount strip
    out.fgBS[0] = {out.fgReport.left, out.fgReport.top, out.fgReport.width / 2 - 30, out.fgReport.height - 560};
    out.fgBS[1] = {out.fgBS[0].right() + 30, out.fgReport.top, out.fgBS[0].width, out.fgBS[0].height};
    out.pbIE = {out.fgReport.left, out.fgReport.top + out.fgReport.height - 500, out.fgReport.width, 500};

    // 15. titles
    out.lblTitle = {120, 0, out.pbTitle.width - 240, 0};
    out.lblRTitle = {120, 0, out.pbRTitle.width - 240, 0};
    out.lblSTitle = {(out.pbTitle.width - in.lblSTitleWidth) / 2, 0, in.lblSTitleWidth, 0};
    out.lblRSTitle = {(out.pbRTitle.width - in.lblRSTitleWidth) / 2, 0, in.lblRSTitleWidth, 0};
    out.lblDateC = {(out.pbRTitle.width - in.lblDateCWidth) / 2, 0, in.lblDateCWidth, 0};
    out.pbDate = {out.pbTitle.width - in.pbDateWidth, 0, in.pbDateWidth, 0};
    out.statLineEnd = out.pbStat.width - 120;

    // 16. calculator panel
    out.cpCalc = {in.lstToolsLeft, out.lstTools.top, 0, 0};
    out.calcTop = out.cpCalc.top + 145;

    // 17. blinking status label
    out.lblTmr = {W - in.lblTmrWidth - 360, out.lblStatusbar.top, in.lblTmrWidth, 0};

    // 18. report buttons
    out.cbPrint = {out.pbRTitle.width - in.buttonWidth - 120, out.pbRTitle.height - in.buttonHeight - 80,
                   in.buttonWidth, in.buttonHeight};
    out.cbPreview = {out.cbPrint.left - 120 - in.buttonWidth, out.cbPrint.top, in.buttonWidth, in.buttonHeight};
    out.cbTotal = {out.cbPreview.left - 120 - in.sumButtonWidth, out.cbPrint.top, in.sumButtonWidth,
                   in.buttonHeight};
    out.cbExport = {120, out.cbPrint.top, in.exportWidth, in.buttonHeight};
    out.cbRecon = {out.cbExport.right() + 120, out.cbPrint.top, in.reconWidth, in.buttonHeight};
    out.lblFilteredTop = out.cbExport.top + 30;

    // 20. close box of the report view
    out.pbClose = {in.windowWidth - in.pbCloseWidth - 375, 520, in.pbCloseWidth, in.pbCloseWidth};

    // 22. zoom panel
    out.pbSlide = {out.content.right() - in.pbSlideWidth, out.lblStatusbar.top - 60, in.pbSlideWidth, 0};
    return out;
}

FilterFrames filterFrames(int list0Width, int list0CaptionHeight, int list1Width, int list2Width, int list3Width) {
    FilterFrames f;
    f.frame0 = {0, 0, 2 * list0Width + 180, 5500};
    f.list0 = {60, list0CaptionHeight + 60, list0Width, 5500 - (list0CaptionHeight + 120)};
    f.list0b = {f.list0.right() + 60, f.list0.top, list0Width, f.list0.height};
    f.frame1 = {0, 0, list1Width + 120, 5000};
    f.list1 = {60, 60, list1Width, 5000 - 135};
    f.frame2 = {0, 0, list2Width + 120, 2100};
    f.list2 = {60, 60, list2Width, 2100 - 135};
    f.frame3 = {0, 0, list3Width + 120, 2480};
    f.list3 = {60, 60, list3Width, 2000};
    return f;
}

} // namespace mainLayout
