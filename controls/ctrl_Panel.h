#pragma once
// A plain panel in BackColor with a rounded frame of four 150-twip borders
// drawn from the skin picture. Other controls may be its children or lie on
// top of it.

#include "controls/ctrl_SkinProperties.h"
#include "controls/ctrl_TwipsGeometry.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

class ctrl_Panel : public QWidget,
                   public ctrl_SkinProperties,
                   public ctrl_TwipsGeometry<ctrl_Panel> {
    Q_OBJECT
public:
    explicit ctrl_Panel(QWidget* parent = nullptr);

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& c);

    // Takes the skin picture and draws the borders (20-pixel cells).
    void DrawPanel();
    // Redraws the borders for the current size (10-pixel cells); run on resize.
    void Refresh();

    // The border pieces as drawn (top, left, right, bottom), for inspection.
    const QPixmap& upBorder() const { return m_up; }
    const QPixmap& leftBorder() const { return m_left; }
    const QPixmap& rightBorder() const { return m_right; }
    const QPixmap& downBorder() const { return m_down; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void drawBorders(int cell, bool fresh);

    QColor m_backColor = Qt::black;
    QPixmap m_source;
    QPixmap m_up, m_left, m_right, m_down;
    QSize m_drawnSize;
};
