#include "ctrl_PictureBox.h"

#include <QPainter>

ctrl_PictureBox::ctrl_PictureBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAutoFillBackground(false);
}

void ctrl_PictureBox::clear() {
    QPixmap fresh(size().isEmpty() ? QSize(1, 1) : size());
    fresh.fill(Qt::transparent);
    m_surface = fresh;
    update();
}

void ctrl_PictureBox::setPicture(const QPixmap& picture) {
    m_surface = picture;
    resize(picture.size());
    update();
}

void ctrl_PictureBox::setSurfaceSize(const QSize& s) {
    resize(s);
    if (m_surface.size() != s && !s.isEmpty()) {
        QPixmap grown(s);
        grown.fill(Qt::transparent);
        if (!m_surface.isNull()) {
            QPainter p(&grown);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawPixmap(0, 0, m_surface);
        }
        m_surface = grown;
    }
    update();
}

void ctrl_PictureBox::paintEvent(QPaintEvent*) {
    if (m_surface.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, m_surface);
}

void ctrl_PictureBox::resizeEvent(QResizeEvent*) {
    if (m_surface.size() != size() && !size().isEmpty()) {
        QPixmap grown(size());
        grown.fill(Qt::transparent);
        if (!m_surface.isNull()) {
            QPainter p(&grown);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawPixmap(0, 0, m_surface);
        }
        m_surface = grown;
    }
}
