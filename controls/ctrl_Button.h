#pragma once
// Self-drawn gradient push button: light blue vertical gradient, dark blue
// rounded border and bevel lines, caption shifted two pixels while pressed,
// flat grey when disabled. Every colour comes from one base colour through
// shadeColor. Use QWidget::setEnabled, setVisible and setFont; the look
// follows them.

#include "controls/ctrl_TwipsGeometry.h"

#include <QColor>
#include <QImage>
#include <QWidget>

class ctrl_Button : public QWidget, public ctrl_TwipsGeometry<ctrl_Button> {
    Q_OBJECT
public:
    explicit ctrl_Button(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& text);
    QColor ForeColor() const { return m_foreColor; }
    // Recorded only; the next drawing uses it.
    void setForeColor(const QColor& c);
    bool Enabled() const { return isEnabled(); }
    QFont Font() const { return font(); }

    // R and G move by d, B by d scaled by its own value / 192; each clamped.
    static QColor shadeColor(const QColor& colour, int d);
    static QColor baseColor() { return QColor(200, 200, 255); }

    QSize sizeHint() const override;

signals:
    // A click, and also a double click (DblClick itself is never raised).
    void Click();
    void DblClick();
    // x, y in pixels.
    void MouseDown(int button, int shift, int x, int y);
    void MouseMove(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void drawButton(int state);
    void fillBox(int x, int y, int w, int h, const QColor& colour, bool frameOnly);
    void drawLine(int x1, int y1, int x2, int y2, const QColor& colour);

    QString m_caption = QStringLiteral("Caption");
    QColor m_foreColor = Qt::black;
    int m_w = 0;
    int m_h = 0;
    QImage m_surface;
    bool m_leftDown = false;
};
