/*
 * Holds a bitmap that callers paint into directly and that paintEvent copies to the screen. Since
 * drawing on the bitmap does not repaint the widget, callers follow it with update().
 */
#include "controls/ctrl_PictureBox.h"

#include <QPainter>

ctrl_PictureBox::ctrl_PictureBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAutoFillBackground(false);
}

void ctrl_PictureBox::clear() {
    // An empty widget still gets a 1 x 1 bitmap, as a null one could not be painted on.
    QPixmap fresh(size().isEmpty() ? QSize(1, 1) : size());
    fresh.fill(Qt::transparent);
    m_surface = fresh;
    update();
}

void ctrl_PictureBox::setPicture(const QPixmap& picture) {
    // Set before the resize, so fitSurface finds the sizes equal and leaves the picture as it is.
    m_surface = picture;
    resize(picture.size());
    update();
}

void ctrl_PictureBox::setSurfaceSize(const QSize& s) {
    resize(s);
    fitSurface();
    update();
}

QPixmap& ctrl_PictureBox::surface() {
    fitSurface();
    return m_surface;
}

void ctrl_PictureBox::fitSurface() {
    // A hidden widget gets its resize event only when shown, so the bitmap
    // follows the size here, keeping what is drawn.
    if (size().isEmpty() || m_surface.size() == size()) return;
    QPixmap fitted(size());
    fitted.fill(Qt::transparent);
    if (!m_surface.isNull()) {
        QPainter p(&fitted);
        // Source mode copies transparency as it stands; a smaller size crops the bitmap at the
        // right and bottom.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawPixmap(0, 0, m_surface);
    }
    m_surface = fitted;
}

void ctrl_PictureBox::paintEvent(QPaintEvent*) {
    if (m_surface.isNull()) return;
    QPainter p(this);
    p.drawPixmap(0, 0, m_surface);
}

void ctrl_PictureBox::resizeEvent(QResizeEvent*) {
    fitSurface();
}
