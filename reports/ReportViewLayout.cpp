/*
 * Computes the rectangles and flags of the report view from plain numbers. layout sets the title
 * strip first, then decides which strips show, gives the grid the height they leave, hangs the
 * totals strip under the grid and derives the half grids and buttons from what is already placed.
 * totalsColumns picks the amount columns, and columnPosition and amountLabel turn them into places
 * on the strip. The order of the steps matters, as later ones read rectangles set by earlier ones.
 */
#include "reports/ReportViewLayout.h"

#include "reports/ReportOptions.h"

#include <cmath>

namespace reportViewLayout {

namespace {

bool hasWidth(const QVector<int>& w, int col) { return col >= 0 && col < w.size() && w[col] > 0; }

int widthPart(int width, double parts) { return mainLayout::roundHalfEven(width / parts); }

} // namespace

// ---- totals strip ----

TotalsColumns totalsColumns(int reportKind, bool bankSchedule, const QVector<int>& w) {
    auto cols = [](int o, int r, int p, int b) { return TotalsColumns{o, r, p, b}; };
    switch (reportKind) {
    case reports::kindLedger:
        // The columns that have a width tell the ledger layouts apart, and the first match wins:
        // with 6 and 10 both wide the amounts are in 8 to 10, even if 4 is wide too.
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
    case reports::kindReceiptsPayments:
        return cols(-1, 3, 4, 5);
    case reports::kindSchedules:
        if (bankSchedule) {
            // Width in column 6 or 7 marks the wide bank layouts, where column 8 holds the opening
            // amount if it is shown. Without either, the number of columns decides.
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
    // A negative width counts as 0. A column past the end gives the full width, and a negative one
    // gives 0.
    return pos;
}

AmountLabel amountLabel(const QVector<int>& w, int col) {
    AmountLabel label;
    if (col < 0)
        return label;
    // With widths 600 and 1400, column 1 gets left 580 and width 1380.
    label.left = columnPosition(w, col) - 20;
    const int width = col < w.size() ? w[col] : 0;
    if (width > 100)
        label.width = width - 20;
    return label;
}

// ---- the view ----

Result layout(const Rect& view, int windowWidth, const Input& in) {
    Result out;
    const int rpW = view.width;
    const int rpH = view.height;
    out.pbRTitle = {in.gridLeft, 60, rpW - 120, 625};
    out.pbRSTitle = {in.gridLeft, 0, rpW - 120, 315};

    // footer strip (a Cash Book's)
    out.pbFTitle = {in.gridLeft, rpH - (in.pbFTitleHeight + 60), rpW - 120, in.pbFTitleHeight};
    // A view 12120 wide has a footer of 12000, which puts the debit label at 2400 and the balance
    // label at 4800.
    out.fTitleDebitLeft = widthPart(out.pbFTitle.width, 5.0);
    out.fTitleBalLeft = widthPart(out.pbFTitle.width, 2.5);
    out.fTitleCashLeft = out.pbFTitle.width - (in.lblCashBalWidth + 160);

    out.fgReport.left = in.gridLeft;
    out.fgReport.width = rpW - 120;

    // by report kind
    out.pbRSTitleVisible = in.accountStripVisible;
    if (in.reportKind == reports::kindCashBook) {
        // The taller title strip must be set before the account strip and the grid read its height
        // below.
        out.pbRTitle.height = 845;
        out.pbFTitleVisible = true;
        out.pbRSTitleVisible = false;
    } else if (in.reportKind == reports::kindSchedules) {
        out.pbFTitleVisible = false;
        out.pbRSTitleVisible = false;
    } else {
        out.pbFTitleVisible = false;
    }

    // account strip
    out.pbRSTitle.top = out.pbRTitle.top + out.pbRTitle.height;
    out.pbRSTitle.height = in.descriptionVisible ? 555 : 315;

    // report grid, totals strip
    const int T = out.pbRTitle.height;
    const int S = out.pbRSTitle.height;
    const int U = in.pbTotalsHeight;
    const int R = rpH;
    bool fill = false;
    if (out.pbRSTitleVisible) {
        // For a ledger in a view 9000 high with totals and no description, T is 625, S 315 and U
        // 375. The grid then runs from 1120 for 7225 down to 8345, and the totals strip from 8465
        // to 8840.
        out.fgReport.top = out.pbRSTitle.top + S + 120;
        out.fgReport.height = in.totalsShown ? R - (T + S + U + 460) : R - (T + S + 280);
        out.totalsPlaced = true;
        // Other kinds with an account strip still get the totals strip placed, but its columns
        // stay -1 and its labels have no width.
        fill = in.reportKind == reports::kindLedger;
    } else if (out.pbFTitleVisible) {
        out.fgReport.top = out.pbRTitle.top + T + 120;
        // In the same view a Cash Book's grid runs from 1025 to 8345, and its footer of 435 starts
        // at 8505.
        out.fgReport.height = R - (out.pbFTitle.height + T + 400);
    } else if (in.reportColWidths.size() < 3) {
        // A grid of fewer than three columns gets no totals strip, so those fields keep their
        // defaults.
        out.fgReport.top = out.pbRTitle.top + T + 120;
        out.fgReport.height = R - (T + 280);
    } else {
        out.fgReport.top = out.pbRTitle.top + T + 120;
        out.fgReport.height = in.totalsShown ? R - (T + U + 460) : R - (T + 280);
        out.totalsPlaced = true;
        fill = in.reportKind == reports::kindReceiptsPayments ||
               in.reportKind == reports::kindSchedules;
    }
    if (out.totalsPlaced) {
        out.pbTotals = {out.fgReport.left, out.fgReport.top + out.fgReport.height + 120, out.fgReport.width, U};
        out.totalsVisible = in.totalsShown;
        if (fill) {
            // Marked totals count for a ledger only; another kind ignores them even when they are
            // set.
            out.totalsCols = in.markedLedgerTotals && in.reportKind == reports::kindLedger
                                 ? *in.markedLedgerTotals
                                 : totalsColumns(in.reportKind, in.bankSchedule,
                                                 in.reportColWidths);
            const TotalsColumns& c = out.totalsCols;
            // The order must match that of amounts. A column of -1 gives a label at 0 with no
            // width.
            const std::array<int, 4> cols{c.opening, c.receipts, c.payments, c.balance};
            for (int i = 0; i < 4; ++i)
                out.amounts[i] = amountLabel(in.reportColWidths, cols[i]);
            out.openingVisible = c.opening >= 0;
            // The caption ends 40 before the first amount: with that column at 6000 and a caption
            // 700 wide, it starts at 5260.
            const int first = c.opening >= 0 ? c.opening : c.receipts;
            if (first >= 0)
                out.lblTotalsLeft = columnPosition(in.reportColWidths, first) - in.lblTotalsWidth - 40;
        }
    }

    // half grids and amount strip
    out.fgBS[0] = {out.fgReport.left, out.fgReport.top, out.fgReport.width / 2 - 30, out.fgReport.height - 560};
    out.fgBS[1] = {out.fgBS[0].right() + 30, out.fgReport.top, out.fgBS[0].width, out.fgBS[0].height};
    // The half grids stop 560 above the grid's bottom and this strip takes the last 500, which
    // leaves a gap of 60.
    out.pbIE = {out.fgReport.left, out.fgReport.top + out.fgReport.height - 500, out.fgReport.width, 500};

    // titles
    out.lblRTitle = {120, 0, out.pbRTitle.width - 240, 0};
    out.lblRSTitle = {(out.pbRTitle.width - in.lblRSTitleWidth) / 2, 0, in.lblRSTitleWidth, 0};
    out.lblDateC = {(out.pbRTitle.width - in.lblDateCWidth) / 2, 0, in.lblDateCWidth, 0};

    // buttons
    out.cbPrint = {out.pbRTitle.width - in.buttonWidth - 120, out.pbRTitle.height - in.buttonHeight - 80,
                   in.buttonWidth, in.buttonHeight};
    // Preview is placed from Print and the sum button from Preview, so the row grows leftwards and
    // Print must come first.
    out.cbPreview = {out.cbPrint.left - 120 - in.buttonWidth, out.cbPrint.top, in.buttonWidth, in.buttonHeight};
    out.cbTotal = {out.cbPreview.left - 120 - in.sumButtonWidth, out.cbPrint.top, in.sumButtonWidth,
                   in.buttonHeight};
    out.cbExport = {120, out.cbPrint.top, in.exportWidth, in.buttonHeight};
    out.cbRecon = {out.cbExport.right() + 120, out.cbPrint.top, in.reconWidth, in.buttonHeight};
    out.lblFilteredTop = out.cbExport.top + 30;

    // close box, on the frame
    out.pbClose = {windowWidth - in.pbCloseWidth - 375, 520, in.pbCloseWidth, in.pbCloseWidth};
    return out;
}

} // namespace reportViewLayout
