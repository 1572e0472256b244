#pragma once
// Whether a grid cell or a label shows its whole text, measured as the widgets
// paint it: a text is cut once its exact width passes the room it has.

#include "core/widgets/FlexGrid.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStringList>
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

// How wide a column's widest text (caption or one of the first 300 rows) is, plain or
// bold, with the cell's margins.
inline int widestInColumn(const FlexGrid& g, int col) {
    int widest = 0;
    const int rows = qMin(g.rows(), 300);
    for (int r = 0; r < rows; ++r) {
        const QString text = g.textMatrix(r, col);
        if (text.isEmpty() || g.rowIsHidden(r)) continue;
        QFont f = r < g.fixedRows() ? g.horizontalHeader()->font() : g.font();
        widest = qMax(widest, textPx(f, text));
        f.setBold(true);
        widest = qMax(widest, textPx(f, text));
    }
    return widest + g.columnWidth(col) - cellRoom(g, col);
}

// How a grid's columns sit in its viewport: scrolled off its first column, a caption or
// cell (of the first 300 rows) cut, a shown column reaching past the right edge. A column
// past the edge is a fault outright, or, with `freeCols` named, only while one of them
// is wider than its widest text.
inline QStringList columnFit(const FlexGrid& g, const QList<int>& freeCols = {}) {
    QStringList found;
    if (g.horizontalScrollBar()->value() != 0)
        found << QStringLiteral("scrolled %1 px right").arg(g.horizontalScrollBar()->value());
    const int rows = qMin(g.rows(), 300);
    QStringList past;
    for (int c = 0; c < g.cols(); ++c) {
        if (g.colIsHidden(c) || g.columnWidth(c) <= 0) continue;
        const int right = g.columnViewportPosition(c) + g.columnWidth(c);
        if (right > g.viewport()->width())
            past << QStringLiteral("column %1 \"%2\" ends at %3 past %4")
                        .arg(c)
                        .arg(g.textMatrix(0, c))
                        .arg(right)
                        .arg(g.viewport()->width());
        for (int r = 0; r < rows; ++r) {
            if (g.rowIsHidden(r)) continue;
            const QString text = g.textMatrix(r, c);
            if (text.isEmpty() || text.contains(QLatin1Char('\n'))) continue;
            QFont f = r < g.fixedRows() ? g.horizontalHeader()->font() : g.font();
            if (g.cellFontBold(r, c)) f.setBold(true);
            if (textPx(f, text) > cellRoom(g, c))
                found << QStringLiteral("cut (%1,%2) \"%3\"").arg(r).arg(c).arg(text);
        }
    }
    if (past.isEmpty()) return found;
    if (freeCols.isEmpty()) return found << past;
    for (int c : freeCols) {
        if (g.colIsHidden(c)) continue;
        // A few pixels for digits measured as the widest digit.
        const int spare = g.columnWidth(c) - widestInColumn(g, c);
        if (spare > 6)
            found << QStringLiteral("column %1 has %2 px to spare while %3")
                         .arg(c)
                         .arg(spare)
                         .arg(past.first());
    }
    return found;
}

} // namespace textFitCheck
