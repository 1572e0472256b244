/*
 * Places one widget at a layout rectangle, turning twips into pixels; a null widget is skipped and
 * a negative size becomes zero.
 */
#include "core/shell/MainPane.h"

#include "controls/ctrl_Twips.h"

#include <QWidget>

namespace mainLayout {

void placeWidget(QWidget* w, const Rect& r, bool keepHeight, bool keepWidth) {
    if (!w) return;
    const int width = keepWidth ? w->width() : qMax(0, twips::toPx(r.width, w));
    const int height = keepHeight ? w->height() : qMax(0, twips::toPx(r.height, w));
    w->setGeometry(twips::toPx(r.left, w), twips::toPx(r.top, w), width, height);
}

} // namespace mainLayout
