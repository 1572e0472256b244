#pragma once
// The one conversion between twips, in which the windows lay themselves out,
// and pixels: px = twips * dpi / 1440, rounded.

#include <QtGlobal>

class QWidget;

namespace twips {
int toPx(double twips, qreal dpi);
int fromPx(int px, qreal dpi);
// Logical horizontal dpi of the widget's screen (the primary screen without one).
qreal dpiOf(const QWidget* widget);
int toPx(double twips, const QWidget* widget);
int fromPx(int px, const QWidget* widget);
} // namespace twips
