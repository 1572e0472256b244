/*
 * Measures texts in plain and bold type, every ASCII digit as wide as the font's widest one, and
 * stretches labels to the widths found, so a figure can change without outgrowing its place.
 */
#include "core/widgets/TextFit.h"

#include "core/gMain.h"

#include <QFontMetricsF>
#include <QLabel>
#include <algorithm>
#include <cmath>

namespace textFit {

namespace {

QChar widestDigit(const QFontMetricsF& fm) {
    QChar best = QLatin1Char('0');
    qreal bestW = -1;
    for (char d = '0'; d <= '9'; ++d) {
        const qreal w = fm.horizontalAdvance(QLatin1Char(d));
        if (w > bestW) {
            bestW = w;
            best = QLatin1Char(d);
        }
    }
    return best;
}

} // namespace

int textPx(const QFont& font, const QString& text) {
    const QFontMetricsF fm(font);
    QString t = text;
    const QChar d = widestDigit(fm);
    // With 8 as the widest digit, "1,204.50" is measured as "8,888.88"; separators and signs keep
    // their own width.
    for (QChar& c : t)
        if (c >= u'0' && c <= u'9') c = d;
    return int(std::ceil(std::max(fm.horizontalAdvance(t), fm.boundingRect(t).width())));
}

int widestPx(const QFont& font, const QStringList& texts) {
    QFont bold = font;
    bold.setBold(true);
    int need = 0;
    for (const QString& t : texts)
        need = std::max({need, textPx(font, t), textPx(bold, t)});
    return need;
}

int amountPx(const QFont& font) {
    return widestPx(font, {gMain::widestAmountText()});
}

// Never narrows a label. With keepRight, one at x 100 and 50 wide that must become 72 wide moves
// to x 78, its right edge staying at 150.
void widenLabel(QLabel& label, int need, bool keepRight) {
    const QMargins m = label.contentsMargins();
    const int width = need + m.left() + m.right() + 2 * label.margin() + 2;
    if (label.width() >= width) return;
    const int right = label.x() + label.width();
    label.resize(width, label.height());
    if (keepRight) label.move(right - width, label.y());
}

} // namespace textFit
