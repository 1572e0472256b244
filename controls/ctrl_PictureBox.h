#pragma once
// A borderless drawing surface that keeps what is drawn on it and shows that
// retained bitmap on every repaint. The skinned controls build their pieces
// from it.

#include <QPixmap>
#include <QWidget>

class ctrl_PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit ctrl_PictureBox(QWidget* parent = nullptr);

    // Clears the retained bitmap to transparent at the current size.
    void clear();
    // Takes a picture and sizes the surface to it.
    void setPicture(const QPixmap& picture);
    // Resizes the surface; the retained bitmap grows with it (new area clear).
    void setSurfaceSize(const QSize& size);
    // The retained bitmap, kept at the surface's current size.
    QPixmap& surface();
    const QPixmap& surface() const { return m_surface; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void fitSurface();
    QPixmap m_surface;
};
