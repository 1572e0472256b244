#pragma once
// The report view's placement inside the frame's content rectangle, free of
// widgets so it can be checked by itself. All measures are twips. The strips,
// grid and totals follow the kind of the report on show; only the report pane
// knows it.

#include "core/shell/MainLayout.h"

#include <QVector>
#include <array>
#include <optional>

namespace reportViewLayout {

using mainLayout::Rect;

// ---- totals strip ----

// Columns of the totals strip by report kind; -1 where there is none.
struct TotalsColumns {
    int opening = -1;
    int receipts = -1;
    int payments = -1;
    int balance = -1;
    bool any() const { return receipts >= 0; }
    bool operator==(const TotalsColumns&) const = default;
};

// colWidths: the report grid's column widths (a missing column counts as 0).
TotalsColumns totalsColumns(int reportKind, bool bankSchedule, const QVector<int>& colWidths);

// Left of column col: the sum of the widths before it.
int columnPosition(const QVector<int>& colWidths, int col);

// One amount label of the strip: left = column position - 20; width = the
// column's width - 20 when it is wider than 100 twips, else 0 (not seen).
struct AmountLabel {
    int left = 0;
    int width = 0;
    bool operator==(const AmountLabel&) const = default;
};
AmountLabel amountLabel(const QVector<int>& colWidths, int col);

// ---- the view ----

struct Input {
    // design sizes
    int pbFTitleHeight = 435;
    int pbTotalsHeight = 375;
    int gridLeft = 60;
    int buttonWidth = 1000; // Print, Preview, sum: width
    int buttonHeight = 330;
    int sumButtonWidth = 360;
    int exportWidth = 1000;
    int reconWidth = 1500;
    int pbCloseWidth = 300;

    // widths of labels, as they are now
    int lblRSTitleWidth = 0;
    int lblDateCWidth = 0;
    int lblCashBalWidth = 0;
    int lblTotalsWidth = 0;

    // the report on show
    int reportKind = 0;
    bool bankSchedule = false;
    bool accountStripVisible = false; // pbRSTitle as the last report left it
    bool descriptionVisible = false;  // the account strip's description label
    bool totalsShown = true;
    QVector<int> reportColWidths;     // columns of the report grid on show
    // A reconciliation ledger has a mark column right of each amount: its totals are found
    // by the columns' roles, not by the positions of the plain layouts.
    std::optional<TotalsColumns> markedLedgerTotals;
};

struct Result {
    // inside the report view
    Rect pbRTitle, lblRTitle, lblRSTitle, lblDateC;
    Rect pbRSTitle, pbFTitle, fgReport;
    bool pbRSTitleVisible = false;
    bool pbFTitleVisible = false;
    int fTitleDebitLeft = 0, fTitleBalLeft = 0, fTitleCashLeft = 0;
    Rect cbPrint, cbPreview, cbTotal, cbExport, cbRecon;
    int lblFilteredTop = 0;

    // totals strip
    bool totalsPlaced = false;
    bool totalsVisible = false;
    Rect pbTotals;
    TotalsColumns totalsCols;
    int lblTotalsLeft = 0;
    std::array<AmountLabel, 4> amounts{}; // opening, receipts, payments, balance
    bool openingVisible = false;

    std::array<Rect, 2> fgBS{};
    Rect pbIE;

    Rect pbClose; // in window coordinates
};

// view: the rectangle the view fills (the frame's viewport); windowWidth: the
// frame's inner width, for the close box that sits on the frame.
Result layout(const Rect& view, int windowWidth, const Input& in);

} // namespace reportViewLayout
