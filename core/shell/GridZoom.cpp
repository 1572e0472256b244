#include "core/shell/GridZoom.h"

#include "core/shell/MainLayout.h"
#include "core/widgets/FlexGrid.h"

#include <QFont>
#include <QVariant>

namespace {
// A grid's own row height and font size before any zoom, kept on the grid.
const char* const unzoomedRowProp = "unzoomedRowHeight";
const char* const unzoomedFontProp = "unzoomedFontPoints";
// The font size the zoom asked for and the one it could show (the minimum
// holds it up), so a step back returns to the size before.
const char* const wantedFontProp = "zoomWantedFontPoints";
const char* const shownFontProp = "zoomShownFontPoints";

void zoomFont(FlexGrid* g, double wanted) {
    const double shown = qMax(mainLayout::minFontPoints, wanted);
    QFont f = g->font();
    f.setPointSizeF(shown);
    g->setFont(f);
    g->setProperty(wantedFontProp, wanted);
    g->setProperty(shownFontProp, f.pointSizeF());
}
} // namespace

namespace gridZoom {

void step(FlexGrid* g, int from, int to) {
    if (!g || from == to) return;
    for (int c = 0; c < g->cols(); ++c)
        g->setColWidth(c, mainLayout::zoomColumnWidth(g->colWidth(c), from, to));
    if (g->rows() > 0) {
        const int height = mainLayout::zoomRowHeight(g->rowHeight(0), from, to);
        g->setDefaultRowHeight(height);
        // Rows hidden by a filter stay hidden.
        for (int r = 0; r < g->rows(); ++r)
            if (!g->rowIsHidden(r)) g->setRowHeight(r, height);
    }
    // A font held at the minimum counts from the size asked for.
    const double current = g->font().pointSizeF();
    const QVariant shown = g->property(shownFontProp);
    const double base = shown.isValid() && shown.toDouble() == current
                            ? g->property(wantedFontProp).toDouble()
                            : current;
    zoomFont(g, base + (to - from));
}

void bringToStep(FlexGrid* fg, int s) {
    if (!fg) return;
    // Kept at step 0 too: a grid built then and zoomed by the slider is not unzoomed.
    if (!fg->property(unzoomedRowProp).isValid()) {
        fg->setProperty(unzoomedRowProp, fg->defaultRowHeight());
        fg->setProperty(unzoomedFontProp, fg->font().pointSizeF());
    }
    if (s == 0) return;
    const int rowHeight = mainLayout::newGridRowHeight(fg->property(unzoomedRowProp).toInt(), s);
    for (int c = 0; c < fg->cols(); ++c)
        fg->setColWidth(c, mainLayout::newGridColumnWidth(fg->colWidth(c), s));
    fg->setDefaultRowHeight(rowHeight);
    for (int r = 0; r < fg->rows(); ++r)
        if (!fg->rowIsHidden(r)) fg->setRowHeight(r, rowHeight);
    zoomFont(fg, fg->property(unzoomedFontProp).toDouble() + s);
}

} // namespace gridZoom
