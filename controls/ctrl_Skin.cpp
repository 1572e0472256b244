/*
 * Supplies the stateless helpers the skinned controls share. A bar is drawn in two steps:
 * tiledStrip works out the horizontal copies, then drawStrip carries them out for one band of the
 * source picture. The rest converts colours, mouse codes and skin numbers.
 */
#include "controls/ctrl_Skin.h"

#include <QPainter>
#include <cmath>

namespace ctrlSkin {

// 2.5 gives 2 and 3.5 gives 4.
int roundHalfEven(double v) {
    double r = std::nearbyint(v); // default rounding mode: to nearest, ties to even
    return static_cast<int>(r);
}

QList<StripCopy> tiledStrip(double widthPx, int leftSrcX, int leftW, int tileSrcX, int tileW,
                            int capSrcX, int capW) {
    QList<StripCopy> copies;
    copies.append({leftSrcX, leftW, 0});
    if (tileW > 0) {
        // Width 160 with tiles of 20 gives 8 tiles at 20 to 160; the last lies off the bar and the
        // cap then covers the end.
        const int n = std::abs(roundHalfEven(widthPx / tileW));
        for (int i = 1; i <= n; ++i)
            copies.append({tileSrcX, tileW, i * tileW});
    }
    // Negative when the bar is narrower than the cap, which then loses its left part.
    copies.append({capSrcX, capW, roundHalfEven(widthPx - capW)});
    return copies;
}

void blit(QPixmap& dest, const QPoint& destPos, const QPixmap& src, const QRect& srcRect) {
    if (dest.isNull() || src.isNull()) return;
    QPainter p(&dest);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Copying within one pixmap goes through a temporary, so the source is not read while it is
    // being painted.
    if (&dest == &src) {
        const QPixmap copy = src.copy(srcRect);
        p.drawPixmap(destPos, copy);
    } else {
        p.drawPixmap(destPos, src, srcRect);
    }
}

void drawStrip(QPixmap& dest, int destY, const QPixmap& src, int srcY, int height,
               const QList<StripCopy>& copies) {
    if (dest.isNull() || src.isNull()) return;
    QPainter p(&dest);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const StripCopy& c : copies)
        p.drawPixmap(QPoint(c.destX, destY), src, QRect(c.srcX, srcY, c.width, height));
}

// Red sits in the lowest byte: 0x0000FF is pure red.
QColor vbColor(quint32 bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

quint32 toVb(const QColor& c) {
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

int vbButton(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

// For move events, which carry a set of held buttons: left and right together give 3.
int vbButtons(Qt::MouseButtons b) {
    int r = 0;
    if (b & Qt::LeftButton) r |= 1;
    if (b & Qt::RightButton) r |= 2;
    if (b & Qt::MiddleButton) r |= 4;
    return r;
}

int vbShift(Qt::KeyboardModifiers m) {
    int r = 0;
    if (m & Qt::ShiftModifier) r |= 1;
    if (m & Qt::ControlModifier) r |= 2;
    if (m & Qt::AltModifier) r |= 4;
    return r;
}

int skinSet(int skinId) {
    return (skinId >= 1 && skinId <= 7) ? skinId : 2;
}

// 70000 is held as 32767, which skinSet then turns into set 2.
int skinIdFromText(const QString& text) {
    // Held as a 16-bit number, as the property was; larger texts name no set.
    return int(qBound(qint64(-32768), leadingNumber(text), qint64(32767)));
}

qint64 leadingNumber(const QString& text) {
    const QString t = text.trimmed();
    int i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) neg = t[i++] == u'-';
    qint64 v = 0;
    // Stopping once the value reaches 2^40 keeps the next step far from overflow. "12ab" gives 12.
    while (i < t.size() && t[i].isDigit() && v < (qint64(1) << 40))
        v = v * 10 + t[i++].digitValue();
    return neg ? -v : v;
}

} // namespace ctrlSkin
