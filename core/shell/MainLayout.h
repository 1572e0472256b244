#pragma once
// The main window's placement and zoom arithmetic, free of widgets so it can
// be checked by itself. All measures are twips. The frame places only its own
// controls and the content rectangle; each pane lays itself out inside that.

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

// What the frame's placement reads: the window's inner size and the sizes
// the placement keeps from design or from the frame's own controls.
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
    int lblTmrWidth = 0;
    int pbSlideWidth = 2400;
};

// The frame's own rectangles and the content rectangle the panes lay
// themselves out in. Each pane places its own controls from it.
struct LayoutResult {
    Rect cpPic, pbPic, lstMain, lstTools;
    Rect content;
    Rect viewport; // the content panel less 120 on each side: where the panes lie
    Rect lnWt, lblStatusbar, lblTmr, pbSlide;
    Rect cpCalc;
    int calcTop = 0;
    int windowWidth = 0; // for what a pane puts on the frame itself (a close box)
};

LayoutResult layout(const LayoutInput& in);

} // namespace mainLayout
