/*
 * Draws a push button by hand into an image, m_surface, and turns mouse events into signals with
 * Visual Basic style button and shift numbers. Resizing, a new caption, a change of font or
 * enabled state and the mouse handlers call drawButton, which repaints the whole image for one
 * state and asks for an update; paintEvent then only copies the image. State 2 is the pressed
 * look, other values the raised one, and a disabled button looks the same in either. m_leftDown
 * ties a left press to its release, so that Click is raised only for a pair.
 */
#include "controls/ctrl_Button.h"

#include "controls/ctrl_Skin.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

using namespace ctrlSkin;

ctrl_Button::ctrl_Button(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ctrl_Button"));
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // MouseMove comes with no button held too.
    setMouseTracking(true);
    resize(sizeHint());
}

QSize ctrl_Button::sizeHint() const {
    return QSize(75, 25);
}

void ctrl_Button::setCaption(const QString& text) {
    m_caption = text;
    drawButton(0);
}

void ctrl_Button::setForeColor(const QColor& c) {
    // The colour is only stored; it shows from the next drawButton on.
    m_foreColor = c;
}

QColor ctrl_Button::shadeColor(const QColor& colour, int d) {
    // Red and green move by d itself, blue by d in proportion to its own value. With d 48, red 100
    // becomes 148, while blue 96 gains 48 * 96 / 192 = 24 and becomes 120.
    const int r0 = colour.red(), g0 = colour.green(), b0 = colour.blue();
    const int r = qBound(0, r0 + d, 255);
    const int g = qBound(0, g0 + d, 255);
    const int b = qBound(0, b0 + (d * b0) / 192, 255); // C++ division truncates toward zero
    return QColor(r, g, b);
}

void ctrl_Button::fillBox(int x, int y, int w, int h, const QColor& colour, bool frameOnly) {
    QPainter p(&m_surface);
    if (frameOnly) {
        p.fillRect(x, y, w, 1, colour);
        p.fillRect(x, y + h - 1, w, 1, colour);
        p.fillRect(x, y, 1, h, colour);
        p.fillRect(x + w - 1, y, 1, h, colour);
    } else {
        p.fillRect(x, y, w, h, colour);
    }
}

void ctrl_Button::drawLine(int x1, int y1, int x2, int y2, const QColor& colour) {
    // One-pixel line from the first point towards the second, which is left out.
    const int dx = x2 - x1, dy = y2 - y1;
    // The longer axis sets the number of steps, so a slanted line has no gaps.
    const int steps = qMax(std::abs(dx), std::abs(dy));
    if (steps == 0) return;
    const QRgb rgb = colour.rgb();
    for (int k = 0; k < steps; ++k) {
        const int x = x1 + (dx * k) / steps;
        const int y = y1 + (dy * k) / steps;
        // Points outside the image are dropped. The raised gradient relies on this, as its last
        // line falls on row H.
        if (x >= 0 && y >= 0 && x < m_surface.width() && y < m_surface.height())
            m_surface.setPixel(x, y, rgb);
    }
}

void ctrl_Button::drawButton(int state) {
    if (m_h == 0 || m_w == 0) return;
    // A new QImage starts with undefined pixels; the fill that follows covers them all.
    if (m_surface.size() != QSize(m_w, m_h)) m_surface = QImage(m_w, m_h, QImage::Format_RGB32);
    const int W = m_w, H = m_h;
    const QColor base = baseColor();
    fillBox(0, 0, W, H, base, false);
    const QColor P = shadeColor(base, 48);
    auto pixel = [this](int x, int y, const QColor& c) {
        if (x >= 0 && y >= 0 && x < m_w && y < m_h) m_surface.setPixel(x, y, c.rgb());
    };
    // The lines stop two pixels short of each corner and a single pixel is set diagonally inside,
    // which rounds the outline.
    auto border = [&](const QColor& line, const QColor& corner) {
        drawLine(2, 0, W - 2, 0, line);
        drawLine(2, H - 1, W - 2, H - 1, line);
        drawLine(0, 2, 0, H - 2, line);
        drawLine(W - 1, 2, W - 1, H - 2, line);
        pixel(1, 1, corner);
        pixel(1, H - 2, corner);
        pixel(W - 2, 1, corner);
        pixel(W - 2, H - 2, corner);
    };
    auto text = [&](const QRect& r, const QColor& c) {
        QPainter p(&m_surface);
        p.setFont(font());
        p.setPen(c);
        // "&X" underlines its access key, as a desktop button does.
        p.drawText(r,
                   Qt::AlignCenter | Qt::TextSingleLine | Qt::TextExpandTabs | Qt::TextShowMnemonic,
                   m_caption);
    };
    const QColor borderLine = vbColor(0x733C00);
    const QColor cornerPixel = vbColor(0x7B4D10);

    if (!isEnabled()) {
        fillBox(0, 0, W, H, shadeColor(P, -24), false);
        text(QRect(0, 0, W, H), shadeColor(P, -104));
        border(shadeColor(P, -84), shadeColor(P, -72));
    } else if (state == 2) {
        const QColor Q = shadeColor(P, -32);
        // The pressed shading runs from the bottom up and is darkest at the top. With H 25 the
        // step is 0.6: row 24 gets -0.6, rounded to -1, and row 0 gets -15.
        const float step = 15.0f / float(H);
        for (int i = 1; i <= H; ++i) {
            const int d = roundHalfEven(-(step * float(i)));
            drawLine(0, H - i, W, H - i, shadeColor(Q, d));
        }
        // Shifting the rectangle by 2 moves the centred caption down and right, so it seems to
        // sink.
        text(QRect(2, 2, W, H), m_foreColor);
        border(borderLine, cornerPixel);
        drawLine(2, H - 2, W - 2, H - 2, shadeColor(Q, 16));
        drawLine(1, H - 3, W - 2, H - 3, shadeColor(Q, 10));
        drawLine(W - 2, 2, W - 2, H - 2, shadeColor(Q, 5));
        drawLine(W - 3, 3, W - 3, H - 3, Q);
        drawLine(2, 1, W - 2, 1, shadeColor(Q, -32));
        drawLine(1, 2, W - 2, 2, shadeColor(Q, -24));
        drawLine(1, 2, 1, H - 2, shadeColor(Q, -32));
        drawLine(2, 2, 2, H - 2, shadeColor(Q, -22));
    } else {
        // The raised shading darkens downwards. With H 25 the step is 1, so row 1 gets -1 and row
        // 24 gets -24.
        const float step = 25.0f / float(H);
        for (int i = 1; i <= H; ++i) {
            const int d = roundHalfEven(-(step * float(i)));
            drawLine(0, i, W, i, shadeColor(P, d));
        }
        text(QRect(0, 0, W, H), m_foreColor);
        border(borderLine, cornerPixel);
        // The bevel comes after the shading and border, or they would paint over it: dark lines at
        // the bottom and right, lighter ones at the top.
        drawLine(2, H - 2, W - 2, H - 2, shadeColor(P, -48));
        drawLine(1, H - 3, W - 2, H - 3, shadeColor(P, -32));
        drawLine(W - 2, 2, W - 2, H - 2, shadeColor(P, -36));
        drawLine(W - 3, 3, W - 3, H - 3, shadeColor(P, -24));
        drawLine(2, 1, W - 2, 1, shadeColor(P, 16));
        drawLine(1, 2, W - 2, 2, shadeColor(P, 10));
        drawLine(1, 2, 1, H - 2, shadeColor(P, -5));
        drawLine(2, 3, 2, H - 3, shadeColor(P, -10));
    }
    update();
}

void ctrl_Button::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_surface.isNull())
        p.fillRect(rect(), baseColor());
    else
        p.drawImage(0, 0, m_surface);
}

void ctrl_Button::resizeEvent(QResizeEvent*) {
    m_w = width();
    m_h = height();
    drawButton(0);
}

void ctrl_Button::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::FontChange) {
        // A press under way is forgotten, so letting go after the button was disabled raises no
        // Click.
        m_leftDown = false;
        drawButton(0);
    }
    QWidget::changeEvent(e);
}

void ctrl_Button::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) m_leftDown = true;
    // The middle button shows the pressed look too, but only the left one can lead to a Click.
    if (e->button() != Qt::RightButton) drawButton(2);
    emit MouseDown(vbButton(e->button()), vbShift(e->modifiers()), int(e->position().x()),
                   int(e->position().y()));
}

void ctrl_Button::mouseMoveEvent(QMouseEvent* e) {
    const int x = int(std::floor(e->position().x())), y = int(std::floor(e->position().y()));
    const Qt::MouseButtons b = e->buttons();
    if (b == Qt::NoButton || b == Qt::LeftButton) {
        // Dragging off with the left button held shows the button raised, and coming back presses
        // it again. m_leftDown is left alone, so a release back over the button still clicks.
        if (x < 0 || y < 0 || x > m_w || y > m_h)
            drawButton(0);
        else if (b == Qt::LeftButton)
            drawButton(2);
    }
    emit MouseMove(vbButtons(b), vbShift(e->modifiers()), x, y);
}

void ctrl_Button::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::RightButton) drawButton(0);
    emit MouseUp(vbButton(e->button()), vbShift(e->modifiers()), int(e->position().x()),
                 int(e->position().y()));
    // A click is a left press and release over the button.
    if (e->button() == Qt::LeftButton && m_leftDown) {
        // The press is cleared even when the release falls outside, and before Click is raised, so
        // a handler finds no press pending. MouseUp has already gone out by then.
        m_leftDown = false;
        if (rect().contains(e->position().toPoint())) {
            emit Click();
            update();
        }
    }
}

void ctrl_Button::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second press of a double click: a second Click comes now, and the
    // release that follows raises MouseUp only.
    if (e->button() == Qt::LeftButton) {
        m_leftDown = false;
        emit Click();
        update();
    }
}
