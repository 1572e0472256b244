#pragma once
// The grid's top header. It paints the fixed rows; its sections are the
// grid's columns, so widths, hidden columns and the horizontal offset are
// shared with the cells.

#include "core/widgets/FlexGrid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

// The top header paints the fixed rows; its sections are the grid's columns, so
// widths, hidden columns and the horizontal offset are shared with the cells.
class FlexGridHeader : public QHeaderView {
public:
    explicit FlexGridHeader(FlexGrid* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {
        setSectionsClickable(false);
        setHighlightSections(false);
        setMouseTracking(true);
        viewport()->setMouseTracking(true);
    }

    QSize sizeHint() const override { return QSize(length(), m_grid->m_headerPx); }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(viewport());
        m_grid->paintFixedRows(painter, event->rect());
    }
    // The mouse is the grid's: no section resizing or moving here.
    void mousePressEvent(QMouseEvent* event) override { m_grid->headerMouse(event, toGrid(event)); }
    void mouseMoveEvent(QMouseEvent* event) override { m_grid->headerMouse(event, toGrid(event)); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        m_grid->headerMouse(event, toGrid(event));
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        m_grid->headerMouse(event, toGrid(event));
    }
    // The wheel over the caption scrolls the rows, through the viewport's own handling.
    void wheelEvent(QWheelEvent* event) override {
        QWheelEvent mapped(QPointF(toGrid(event->position().toPoint())), event->globalPosition(),
                           event->pixelDelta(), event->angleDelta(), event->buttons(),
                           event->modifiers(), event->phase(), event->inverted(), event->source());
        QCoreApplication::sendEvent(m_grid->viewport(), &mapped);
        event->setAccepted(mapped.isAccepted());
    }

private:
    QPoint toGrid(const QMouseEvent* event) const { return toGrid(event->position().toPoint()); }
    QPoint toGrid(const QPoint& pos) const {
        return m_grid->viewport()->mapFrom(m_grid, viewport()->mapTo(m_grid, pos));
    }
    FlexGrid* m_grid;
};
