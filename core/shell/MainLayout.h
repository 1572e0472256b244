#pragma once
// The main window's placement and zoom arithmetic, free of widgets so it can
// be checked by itself. All measures are twips.

#include <QString>
#include <QVector>
#include <array>

namespace mainLayout {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const Rect&) const = default;
};

// Round to whole twips, halves to the even number.
int roundHalfEven(double value);
// Same for the exact fraction num / den (den > 0).
qint64 divRoundHalfEven(qint64 num, qint64 den);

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

// ---- zoom ----

// Factor of step s: (100 + 10 * s) / 100. The slider's range keeps it positive.
inline constexpr int zoomMinStep = -5;
inline constexpr int zoomMaxStep = 10;
inline constexpr int zoomSmallChange = 1;
// Fonts never go below this point size.
inline constexpr double minFontPoints = 6.0;

// A column wider than 50 twips scaled from step a to step s.
int zoomColumnWidth(int width, int fromStep, int toStep);
// Every row's height after a step change: row 0's height + 18 * (s - a).
int zoomRowHeight(int row0Height, int fromStep, int toStep);
// Font size after a change of (s - a) points, never below minFontPoints.
double zoomFontSize(double points, int fromStep, int toStep);
// A new grid brought to step s from its built size (updateFGZoom): columns
// wider than 10 twips by (100 + 10 * s) / 100, rows + 18 * s, font + s.
int newGridColumnWidth(int width, int step);
int newGridRowHeight(int height, int step);
double newGridFontSize(double points, int step);
// Tooltip of the slider: s * 10 + 100 and "%".
QString zoomTooltip(int step);

// ---- Form_Resize ----

// What the placement reads: the window's inner size and the sizes the
// placement keeps from design or from the controls themselves.
struct LayoutInput {
    int innerWidth = 0;
    int innerHeight = 0;
    int windowWidth = 0;

    // design sizes
    int picLeft = 300;
    int picWidth = 2295;
    int picHeight = 2955;
    int lstMainLeft = 300;
    int lstToolsLeft = 2700;
    int pbTitleHeight = 660;
    int pbStatHeight = 435;
    int pbFTitleHeight = 435;
    int pbTotalsHeight = 375;
    int pbDateWidth = 3000;
    int gridLeft = 60;
    int gridTop = 840;

    // widths of labels and buttons, as they are now
    int lblSTitleWidth = 0;
    int lblRSTitleWidth = 0;
    int lblDateCWidth = 0;
    int lblCashBalWidth = 0;
    int lblTmrWidth = 0;
    int lblTotalsWidth = 0;
    int buttonWidth = 1000;   // Print, Preview, sum: width
    int buttonHeight = 330;
    int sumButtonWidth = 360;
    int exportWidth = 1000;
    int reconWidth = 1500;
    int pbCloseWidth = 300;
    int pbSlideWidth = 2400;

    // report view state
    int reportKind = 0;
    bool bankSchedule = false;
    bool accountStripVisible = false; // pbRSTitle as the last report left it
    bool descriptionVisible = false;  // the account strip's description label
    bool totalsShown = true;
    QVector<int> reportColWidths;     // columns of the report grid on show
};

struct LayoutResult {
    Rect cpPic, pbPic, lstMain, lstTools;
    Rect content, viewport, report;
    Rect lnWt, lblStatusbar, lblTmr, pbSlide;
    Rect cpCalc;
    int calcTop = 0;

    // cash-book view (coordinates inside the viewport)
    Rect pbTitle, lblTitle, lblSTitle, pbDate;
    Rect pbStat, fgData;
    int lblDebitLeft = 0, lblBalLeft = 0, lblCashBalLeft = 0;
    int statLineEnd = 0;

    // report view (coordinates inside the report view)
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

LayoutResult layout(const LayoutInput& in);

// Filter frames of the report view.
struct FilterFrames {
    Rect frame0, list0, list0b;
    Rect frame1, list1, frame2, list2, frame3, list3;
};
FilterFrames filterFrames(int list0Width, int list0CaptionHeight, int list1Width, int list2Width, int list3Width);

} // namespace mainLayout
