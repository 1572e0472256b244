#include "controls/ctrl_SkinPictures.h"

#include "controls/ctrl_Skin.h"

#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

// Every picture is built so that the cuts the tiled-strip rule makes fall on
// stretches that do not change along the bar: ends carry the rounded corners
// and glyphs, the stretches between them vary only across the bar.

namespace {

const QColor kOutline(0x1d, 0x2f, 0x45);

// Caption bar colour of row y (0..47).
QColor captionRow(int y) {
    if (y == 0) return kOutline;
    if (y == 1) return QColor(0xb4, 0xcb, 0xe4);
    if (y == 47) return QColor(0x1f, 0x34, 0x50);
    if (y < 24) { // glossy upper half
        const double t = (y - 2) / 21.0;
        return QColor::fromRgbF(0.50 - 0.10 * t, 0.64 - 0.10 * t, 0.80 - 0.08 * t);
    }
    const double t = (y - 24) / 22.0;
    return QColor::fromRgbF(0.30 - 0.08 * t, 0.45 - 0.12 * t, 0.62 - 0.14 * t);
}

// Side border colour of column c (0 outermost .. 9 innermost).
QColor sideColumn(int c) {
    static const QColor cols[10] = {kOutline,
                                    QColor(0x9a, 0xb4, 0xd3),
                                    QColor(0x5f, 0x80, 0xa8),
                                    QColor(0x56, 0x77, 0x9f),
                                    QColor(0x4d, 0x6e, 0x96),
                                    QColor(0x46, 0x66, 0x8d),
                                    QColor(0x3f, 0x5e, 0x84),
                                    QColor(0x38, 0x56, 0x7b),
                                    QColor(0x2a, 0x44, 0x65),
                                    QColor(0x1a, 0x2b, 0x40)};
    return cols[qBound(0, c, 9)];
}

// A caption piece: rows of the bar colour; rounded outer top corner on the
// left or right piece.
QImage captionPiece(int width, int side /* -1 left, 0 centre, 1 right */) {
    QImage img(width, 48, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 48; ++y) {
        const QColor c = captionRow(y);
        for (int x = 0; x < width; ++x)
            img.setPixelColor(x, y, c);
    }
    if (side == 0) return img;
    // Outer edge: outline and highlight columns, as the side borders below.
    for (int y = 1; y < 48; ++y) {
        const int xo = side < 0 ? 0 : width - 1;
        const int xh = side < 0 ? 1 : width - 2;
        img.setPixelColor(xo, y, kOutline);
        if (y > 1 && y < 47) img.setPixelColor(xh, y, captionRow(y).lighter(125));
    }
    // Round the outer top corner (radius 6).
    const int r = 6;
    for (int y = 0; y < r; ++y)
        for (int x = 0; x < r; ++x) {
            const double dx = r - x - 0.5, dy = r - y - 0.5;
            const double d = std::sqrt(dx * dx + dy * dy);
            const int px = side < 0 ? x : width - 1 - x;
            if (d > r)
                img.setPixelColor(px, y, Qt::transparent);
            else if (d > r - 1.2)
                img.setPixelColor(px, y, kOutline);
        }
    if (side < 0 && width >= 60) {
        // The program's emblem: a small ledger book.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QRectF book(14, 11, 24, 27);
        QLinearGradient g(book.topLeft(), book.bottomRight());
        g.setColorAt(0, QColor(0xff, 0xe2, 0x8a));
        g.setColorAt(1, QColor(0xd0, 0x8a, 0x1c));
        p.setPen(QPen(QColor(0x5a, 0x3a, 0x08), 1));
        p.setBrush(g);
        p.drawRoundedRect(book, 3, 3);
        p.setPen(QPen(QColor(0x7a, 0x4e, 0x0c), 1.2));
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(19, 18 + 5 * i), QPointF(34, 18 + 5 * i));
        p.setPen(QPen(QColor(0x9c, 0x22, 0x1a), 2));
        p.drawLine(QPointF(21, 12), QPointF(21, 37));
        // Product initial.
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(0xf2, 0xf6, 0xfb));
        p.drawText(QRectF(44, 10, width - 46, 28), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("KAS"));
    }
    return img;
}

// A caption-bar image (19 x 20 or as the set wants), transparent outside.
QImage captionImage(int kind /* 3 close, 4 restore, 5 maximize, 6 minimize */, QSize size) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1.5, 1.5, size.width() - 3.0, size.height() - 3.0);
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    if (kind == 3) {
        g.setColorAt(0, QColor(0xf0, 0x8a, 0x7a));
        g.setColorAt(0.5, QColor(0xd0, 0x45, 0x32));
        g.setColorAt(1, QColor(0x96, 0x22, 0x14));
    } else {
        g.setColorAt(0, QColor(0xc8, 0xd9, 0xec));
        g.setColorAt(0.5, QColor(0x7c, 0x9c, 0xc2));
        g.setColorAt(1, QColor(0x4a, 0x6a, 0x92));
    }
    p.setPen(QPen(QColor(0x14, 0x22, 0x34), 1));
    p.setBrush(g);
    p.drawRoundedRect(box, 3.5, 3.5);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const double cx = size.width() / 2.0, cy = size.height() / 2.0;
    switch (kind) {
    case 3:
        p.drawLine(QPointF(cx - 3.5, cy - 3.5), QPointF(cx + 3.5, cy + 3.5));
        p.drawLine(QPointF(cx + 3.5, cy - 3.5), QPointF(cx - 3.5, cy + 3.5));
        break;
    case 4:
        p.setPen(QPen(Qt::white, 1.3));
        p.drawRect(QRectF(cx - 2.5, cy - 4.5, 7, 6));
        p.setBrush(QColor(0x7c, 0x9c, 0xc2));
        p.drawRect(QRectF(cx - 5, cy - 1.5, 7, 6));
        break;
    case 5:
        p.setPen(QPen(Qt::white, 1.3));
        p.drawRect(QRectF(cx - 4.5, cy - 4, 9, 8));
        p.drawLine(QPointF(cx - 4.5, cy - 2.7), QPointF(cx + 4.5, cy - 2.7));
        break;
    default:
        p.drawLine(QPointF(cx - 4, cy + 3), QPointF(cx + 4, cy + 3));
        break;
    }
    return img;
}

// Border strip 50 x 10: left side, bottom-left corner, bottom edge, right
// side, bottom-right corner, 10-pixel cells.
QImage borderStrip() {
    QImage img(50, 10, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    for (int y = 0; y < 10; ++y)
        for (int c = 0; c < 10; ++c) {
            img.setPixelColor(0 + c, y, sideColumn(c));      // left side
            img.setPixelColor(39 - c, y, sideColumn(c));     // right side
            img.setPixelColor(20 + c, 9 - y, sideColumn(y)); // bottom edge: rows
        }
    // Corners: the nearer of the two edges wins, outer corner rounded.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // bottom-left: distance to the left edge is x, to the bottom 9 - y
            const int dl = x, db = 9 - y;
            QColor c = sideColumn(qMin(dl, db));
            const double rx = 6 - x - 0.5, ry = y - 3 + 0.5;
            if (x < 6 && y > 3) {
                const double d = std::sqrt(rx * rx + ry * ry);
                if (d > 6)
                    c = Qt::transparent;
                else if (d > 4.8)
                    c = kOutline;
            }
            img.setPixelColor(10 + x, y, c);
            img.setPixelColor(49 - x, y, c);
        }
    return img;
}

// A rounded bar of the push button's looks, spanning [x0, x1) of the strip.
void buttonLook(QPainter& p, int x0, int x1, int look) {
    QRectF r(x0 + 0.5, 0.5, x1 - x0 - 1.0, 23.0);
    QLinearGradient g(0, 0, 0, 24);
    QColor border;
    switch (look) {
    case 0:
        g.setColorAt(0, QColor(0xfb, 0xfc, 0xfe));
        g.setColorAt(0.48, QColor(0xe6, 0xec, 0xf4));
        g.setColorAt(0.52, QColor(0xd7, 0xe0, 0xec));
        g.setColorAt(1, QColor(0xc4, 0xd1, 0xe1));
        border = QColor(0x5d, 0x74, 0x93);
        break;
    case 1:
        g.setColorAt(0, QColor(0xf4, 0xfa, 0xff));
        g.setColorAt(0.48, QColor(0xd9, 0xeb, 0xfc));
        g.setColorAt(0.52, QColor(0xbf, 0xdc, 0xf8));
        g.setColorAt(1, QColor(0x9d, 0xc6, 0xf0));
        border = QColor(0x2f, 0x6d, 0xb5);
        break;
    default:
        g.setColorAt(0, QColor(0x9c, 0xb4, 0xd2));
        g.setColorAt(0.5, QColor(0xb6, 0xc9, 0xe0));
        g.setColorAt(1, QColor(0xd3, 0xdf, 0xee));
        border = QColor(0x2b, 0x4a, 0x73);
        break;
    }
    p.setPen(QPen(border, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 3.5, 3.5);
    // inner highlight along the top
    p.setPen(QPen(look == 2 ? QColor(0x7f, 0x98, 0xb8) : QColor(255, 255, 255, 200), 1));
    p.drawLine(QPointF(x0 + 3, 1.5), QPointF(x1 - 3, 1.5));
}

QImage buttonStripImage() {
    QImage img(288, 24, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    buttonLook(p, 0, 71, 0);    // normal: caps at 0 and 55 (16 wide)
    buttonLook(p, 72, 144, 1);  // hover: 72, tile 83, cap 128
    buttonLook(p, 144, 218, 2); // pressed: 144, tile 159, cap 202
    return img;
}

void steelBar(QPainter& p, int y0, bool top) {
    for (int y = 0; y < 24; ++y) {
        QColor c;
        if (y == (top ? 0 : 23))
            c = kOutline;
        else if (top && y == 1)
            c = QColor(0xb4, 0xcb, 0xe4);
        else {
            const double t = y / 23.0;
            c = QColor::fromRgbF(0.48 - 0.20 * t, 0.62 - 0.22 * t, 0.79 - 0.22 * t);
        }
        p.fillRect(0, y0 + y, 68, 1, c);
    }
    p.fillRect(0, y0, 1, 24, kOutline);
    p.fillRect(66, y0, 1, 24, kOutline);
}

// A highlight bar of the list (hover or pressed look) in the 24 rows from y0:
// gradient from top to bottom colour, framed in edge inside the outline.
void menuBar(QPainter& p, int y0, const QColor& top, const QColor& bottom, const QColor& edge) {
    QLinearGradient g(0, y0, 0, y0 + 24);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(1, y0, 65, 24, g);
    p.fillRect(1, y0, 65, 1, edge);
    p.fillRect(1, y0 + 23, 65, 1, edge);
    p.fillRect(0, y0, 1, 24, QColor(0x55, 0x6d, 0x8a));
    p.fillRect(66, y0, 1, 24, QColor(0x55, 0x6d, 0x8a));
    p.fillRect(1, y0 + 1, 1, 22, edge);
    p.fillRect(65, y0 + 1, 1, 22, edge);
}

QImage listStripImage() {
    QImage img(68, 120, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // Row 0: top bar with the up arrow (left cap) and the close cross (right cap).
    steelBar(p, 0, true);
    // Row 24: body row, light with a separator along its foot.
    p.fillRect(0, 24, 68, 24, QColor(0xf1, 0xf4, 0xf8));
    p.fillRect(0, 47, 68, 1, QColor(0xd6, 0xde, 0xe8));
    p.fillRect(0, 24, 1, 24, QColor(0x55, 0x6d, 0x8a));
    p.fillRect(66, 24, 1, 24, QColor(0x55, 0x6d, 0x8a));
    // Row 48: hover bar; row 72: pressed bar.
    menuBar(p, 48, QColor(0xe6, 0xf1, 0xfd), QColor(0xa8, 0xca, 0xf1), QColor(0x5b, 0x8c, 0xc9));
    menuBar(p, 72, QColor(0x86, 0xa9, 0xd6), QColor(0xc3, 0xd7, 0xef), QColor(0x2d, 0x58, 0x90));
    // Row 96: bottom bar with the down arrow.
    steelBar(p, 96, false);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPolygonF up{QPointF(5, 15.5), QPointF(15, 15.5), QPointF(10, 8)};
    p.drawPolygon(up);
    QPolygonF down{QPointF(5, 104.5), QPointF(15, 104.5), QPointF(10, 112)};
    p.drawPolygon(down);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(51.5, 7.5), QPointF(59.5, 15.5));
    p.drawLine(QPointF(59.5, 7.5), QPointF(51.5, 15.5));
    // rounded outer corners of the bars
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3 - i; ++j) {
            p.setPen(Qt::NoPen);
            p.fillRect(j, i, 1, 1, Qt::transparent);
            p.fillRect(66 - j, i, 1, 1, Qt::transparent);
            p.fillRect(j, 119 - i - 0, 1, 1, Qt::transparent);
            p.fillRect(66 - j, 119 - i, 1, 1, Qt::transparent);
        }
    }
    p.fillRect(67, 0, 1, 120, Qt::transparent);
    return img;
}

// Panel band colour, column c from the outer edge (0..9).
QColor panelBand(int c) {
    static const QColor cols[10] = {QColor(0x70, 0x84, 0x9c), QColor(0xff, 0xff, 0xff),
                                    QColor(0xee, 0xf1, 0xf5), QColor(0xe3, 0xe8, 0xee),
                                    QColor(0xda, 0xe0, 0xe8), QColor(0xd1, 0xd8, 0xe2),
                                    QColor(0xbd, 0xc7, 0xd3), QColor(0x9d, 0xab, 0xbc),
                                    QColor(0x80, 0x90, 0xa5), QColor(0, 0, 0, 0)};
    return cols[qBound(0, c, 9)];
}

QImage panelImage() {
    // Frame spans x 0..72 and y 0..74 (the cells reach x 73 and y 75).
    QImage img(75, 75, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    const int right = 72, bottom = 74;
    for (int y = 0; y <= bottom; ++y)
        for (int x = 0; x <= right; ++x) {
            const int d = qMin(qMin(x, right - x), qMin(y, bottom - y));
            QColor c = d < 10 ? panelBand(d) : QColor(0, 0, 0, 0);
            // rounded outer corners, radius 7
            const int cx = x < 7 ? 7 : (x > right - 7 ? right - 7 : x);
            const int cy = y < 7 ? 7 : (y > bottom - 7 ? bottom - 7 : y);
            if (cx != x && cy != y) {
                const double dx = x - cx, dy = y - cy;
                const double dist = std::sqrt(dx * dx + dy * dy);
                if (dist > 7.2)
                    c = Qt::transparent;
                else {
                    const int band = qBound(0, int(7.2 - dist), 9);
                    c = panelBand(band);
                }
            }
            img.setPixelColor(x, y, c);
        }
    return img;
}

// Other sets are hue-turned copies of set 2.
QImage tinted(const QImage& src, int set) {
    if (set == 2) return src;
    static const int shift[8] = {0, 200, 0, 120, 330, 30, 160, 270};
    QImage img = src.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            QColor c = img.pixelColor(x, y);
            if (c.alpha() == 0) continue;
            int h, s, l, a;
            c.getHsl(&h, &s, &l, &a);
            if (h >= 0) c.setHsl((h + shift[set]) % 360, s, l, a);
            img.setPixelColor(x, y, c);
        }
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

const int kLeftWidths[8] = {98, 80, 98, 90, 80, 25, 80, 60};
const int kRightWidths[8] = {96, 105, 96, 96, 100, 95, 96, 90};

QSize imageSize(int list, int set) {
    if (set == 7) return {20, 15};
    if (set == 3) return list == 6 ? QSize(20, 19) : QSize(19, 19);
    return {19, 20};
}

// Each picture is painted once per skin set (1..7) and kind, then shared.
QPixmap cached(quint32 kind, int skinSet, const std::function<QImage(int set)>& make) {
    static QHash<quint32, QPixmap> cache;
    const int set = ctrlSkin::skinSet(skinSet);
    const quint32 key = kind * 16 + quint32(set);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.insert(key, QPixmap::fromImage(tinted(make(set), set)));
    return *it;
}

} // namespace

namespace ctrlSkinPictures {

QPixmap formPicture(int list, int skinSet) {
    list = qBound(0, list, 7);
    return cached(0x10u + quint32(list), skinSet, [list](int set) {
        switch (list) {
        case 0:
            return captionPiece(kLeftWidths[set], -1);
        case 1:
            return captionPiece(50, 0);
        case 2:
            return captionPiece(kRightWidths[set], 1);
        case 3:
        case 4:
        case 5:
        case 6:
            return captionImage(list, imageSize(list, set));
        default:
            return borderStrip();
        }
    });
}

QPixmap buttonStrip(int skinSet) {
    return cached(0x20u, skinSet, [](int) { return buttonStripImage(); });
}

QPixmap listStrip(int skinSet) {
    return cached(0x30u, skinSet, [](int) { return listStripImage(); });
}

QPixmap panelPicture(int skinSet) {
    return cached(0x40u, skinSet, [](int) { return panelImage(); });
}

} // namespace ctrlSkinPictures
