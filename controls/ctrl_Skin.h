#pragma once
// Shared arithmetic of the skinned controls: twips, VB-style colours and
// mouse codes, and the tiled-strip rule every skinned bar is drawn by.

#include <QColor>
#include <QList>
#include <QPixmap>
#include <Qt>

class QWidget;

namespace ctrlSkin {

// Round half to even, the rounding the bar arithmetic uses.
int roundHalfEven(double v);

// One plain rectangle copy of the tiled-strip rule.
struct StripCopy {
    int srcX;
    int width;
    int destX;
    bool operator==(const StripCopy&) const = default;
};

// The tiled-strip rule for a bar widthPx pixels wide: left cap at 0, then
// n = |round(widthPx / tileW)| tiles at i * tileW (i = 1..n), then the right
// cap at round(widthPx - capW). Copies are in drawing order; later ones win.
QList<StripCopy> tiledStrip(double widthPx, int leftSrcX, int leftW, int tileSrcX, int tileW,
                            int capSrcX, int capW);

// Runs the copies from row srcY (height rows high) of src into dest at destY,
// replacing pixels (no blending).
void drawStrip(QPixmap& dest, int destY, const QPixmap& src, int srcY, int height,
               const QList<StripCopy>& copies);

// Plain pixel copy (SRCCOPY) of src's srcRect to dest at destPos.
void blit(QPixmap& dest, const QPoint& destPos, const QPixmap& src, const QRect& srcRect);

// Colours written the Basic way, &HBBGGRR.
QColor vbColor(quint32 bgr);
quint32 toVb(const QColor& c);

// Mouse button and shift codes as the events carry them
// (button: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt).
int vbButton(Qt::MouseButton b);
int vbButtons(Qt::MouseButtons b);
int vbShift(Qt::KeyboardModifiers m);

// Skin set 1..7 from a SkinID text; anything else falls back to set 2,
// the set every window uses.
int skinSet(int skinId);
int skinIdFromText(const QString& text);

// The number at the start of a text (blanks and one sign allowed), 0 when it
// has none: how the property texts and the skin file's values are read.
qint64 leadingNumber(const QString& text);

} // namespace ctrlSkin
