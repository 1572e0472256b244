/*
 * Keeps a frame as four ready-made pixmaps and paints them over a filled background. DrawPanel
 * takes the skin picture and must run before Refresh has any effect; both cut the borders through
 * drawBorders, and paintEvent only composes the result. Until a picture is taken, the panel is a
 * plain rectangle in its back colour.
 */
#include "controls/ctrl_Panel.h"

#include "controls/ctrl_Skin.h"
#include "controls/ctrl_SkinPictures.h"

#include <QPainter>

using namespace ctrlSkin;

namespace {
constexpr int kBorderPx = 10; // 150 twips

// At least 1 x 1, because a pixmap with a zero side is null and cannot be painted on; a panel
// lower than 20 pixels asks for a negative side height.
QPixmap blank(int w, int h) {
    QPixmap p(qMax(1, w), qMax(1, h));
    p.fill(Qt::transparent);
    return p;
}
} // namespace

ctrl_Panel::ctrl_Panel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ctrl_Panel"));
}

void ctrl_Panel::setBackColor(const QColor& c) {
    m_backColor = c;
    update();
}

void ctrl_Panel::DrawPanel() {
    m_source = ctrlSkinPictures::panelPicture(skinSetInUse());
    drawBorders(20, true);
}

void ctrl_Panel::Refresh() {
    if (m_source.isNull()) return;
    drawBorders(10, false);
}

void ctrl_Panel::drawBorders(int cell, bool /*fresh*/) {
    const int w = width(), h = height();
    m_drawnSize = size();
    // Either way the right cap ends at source column 72: 53 + 20 or 63 + 10.
    const int rightX = cell == 20 ? 53 : 63;
    const QList<StripCopy> across = tiledStrip(w, 0, cell, cell, cell, rightX, cell);
    m_up = blank(w, kBorderPx);
    drawStrip(m_up, 0, m_source, 0, kBorderPx, across);
    m_down = blank(w, kBorderPx);
    drawStrip(m_down, 0, m_source, 65, kBorderPx, across);
    m_left = blank(kBorderPx, h - 2 * kBorderPx);
    m_right = blank(kBorderPx, h - 2 * kBorderPx);
    // A height of 100 gives 11 copies at 0 to 100, more than the 80-pixel side needs; the surplus
    // falls outside the pixmap.
    const int m = std::abs(roundHalfEven(h / 10.0));
    for (int i = 0; i <= m; ++i) {
        // Only the first 10 pixels of a 20-pixel cell fall inside the border.
        blit(m_left, QPoint(0, 10 * i), m_source, QRect(0, 10, cell, 10));
        blit(m_right, QPoint(0, 10 * i), m_source, QRect(63, 10, cell, 10));
    }
    update();
}

void ctrl_Panel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = width(), h = height();
    // The background is opaque except outside the frame's rounded corners.
    const QRect inner(0, 0, w, h);
    // The corner squares are left out here, or the back colour would show outside the rounded
    // edge.
    QRegion bg(inner);
    if (!m_source.isNull()) {
        bg -= QRegion(0, 0, kBorderPx, kBorderPx);
        bg -= QRegion(w - kBorderPx, 0, kBorderPx, kBorderPx);
        bg -= QRegion(0, h - kBorderPx, kBorderPx, kBorderPx);
        bg -= QRegion(w - kBorderPx, h - kBorderPx, kBorderPx, kBorderPx);
    }
    p.setClipRegion(bg);
    p.fillRect(inner, m_backColor);
    p.setClipping(false);
    if (m_source.isNull()) return;
    // Corner squares: the panel colour inside the rounded edge only.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_backColor);
    p.drawRoundedRect(QRectF(2, 2, w - 4, h - 4), 6, 6);
    p.restore();
    // The frame goes on last so that it covers the edge of the fill.
    p.drawPixmap(0, 0, m_up);
    p.drawPixmap(0, kBorderPx, m_left);
    p.drawPixmap(w - kBorderPx, kBorderPx, m_right);
    p.drawPixmap(0, h - kBorderPx, m_down);
}

void ctrl_Panel::resizeEvent(QResizeEvent*) {
    // A resize delivered late (at the first show) for the size already drawn
    // changes nothing.
    if (size() != m_drawnSize) Refresh();
}
