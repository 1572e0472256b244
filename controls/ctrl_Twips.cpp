/*
 * Converts between twips, 1440 to an inch, and whole pixels; the widget overloads get their dpi
 * from dpiOf.
 */
#include "controls/ctrl_Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace twips {

int toPx(double t, qreal dpi) {
    // At 96 dpi, 300 twips give 300 * 96 / 1440 = 20 pixels.
    return qRound(t * dpi / 1440.0);
}

int fromPx(int px, qreal dpi) {
    return dpi > 0 ? qRound(qreal(px) * 1440.0 / dpi) : 0;
}

qreal dpiOf(const QWidget* widget) {
    if (widget) return widget->logicalDpiX();
    if (const QScreen* s = QGuiApplication::primaryScreen()) return s->logicalDotsPerInchX();
    return 96.0;
}

int toPx(double t, const QWidget* widget) {
    return toPx(t, dpiOf(widget));
}

int fromPx(int px, const QWidget* widget) {
    return fromPx(px, dpiOf(widget));
}

} // namespace twips
