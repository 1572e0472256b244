#pragma once
// Whether a grid cell or a label shows its whole text, measured as the widgets
// paint it: a text is cut once its exact width passes the room it has.

#include "core/widgets/FlexGrid.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QStyle>
#include <cmath>

namespace textFitCheck {

inline int textPx(const QFont& font, const QString& text) {
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// The room a cell's text has: the style's text margin each side and the grid line.
inline int cellRoom(const FlexGrid& g, int col) {
    const int margin = g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
    return g.columnWidth(col) - 2 * margin - 1;
}

inline bool cellWhole(const FlexGrid& g, int row, int col) {
    QFont f = g.font();
    if (g.cellFontBold(row, col)) f.setBold(true);
    return textPx(f, g.textMatrix(row, col)) <= cellRoom(g, col);
}

inline bool labelWhole(const QLabel& l) {
    const QMargins m = l.contentsMargins();
    return textPx(l.font(), l.text()) <= l.width() - m.left() - m.right() - 2 * l.margin();
}

} // namespace textFitCheck
