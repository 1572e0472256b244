/*
 * Measures texts with the widget's font and compares them with the room that the current geometry
 * leaves, so the window must be laid out at its final size first. cutTexts goes through the widget
 * kinds one after another, each with its own rule for the room, and gathers the findings in one
 * list; an empty list means nothing was found cut. A widget can also be listed because a parent
 * clips it, even when its text fits its own width.
 */
#pragma once
// Cut texts in a shown window: every shown label, option, check box, button
// caption, tab and grid cell whose text is wider than the room it is drawn in,
// or that its parents clip. Each finding names the widget and its text.

#include "controls/ctrl_Button.h"
#include "controls/ctrl_SkinableButton.h"
#include "core/widgets/FlexGrid.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QStyle>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>
#include <cmath>

namespace fitCheck {

// The text as drawn: "&X" shows X, "&&" shows "&".
inline QString shownText(const QString& text) {
    // An ampersand with a character after it is skipped and that character is taken unread, so the
    // second of a pair survives: "A&&B" gives "A&B" and "Save &As" gives "Save As". A lone one at
    // the end stays.
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) ++i;
        out += text.at(i);
    }
    return out;
}

// Rounded up, so a text of 40.2 px counts as 41 and does not pass for a room of 40.
inline int textPx(const QFont& font, const QString& text) {
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// A widget without an object name is given by its class name, so that a finding never starts
// blank.
inline QString nameOf(const QWidget* w, const QString& text) {
    const QString name = w->objectName().isEmpty()
                             ? QString::fromLatin1(w->metaObject()->className())
                             : w->objectName();
    return name + QStringLiteral(" \"") + text + QLatin1Char('"');
}

// The rectangle (the widget's own by default) lies inside each of its parents up to `top`.
inline bool insideParents(const QWidget* w, const QWidget* top, QRect r = {}) {
    // A null rectangle, the default, stands for the whole widget.
    if (r.isNull()) r = w->rect();
    for (const QWidget* p = w; p && p != top; p = p->parentWidget()) {
        const QWidget* parent = p->parentWidget();
        if (!parent) break;
        // Moves the rectangle into the parent's coordinates before the test, and on again at each
        // level. A rectangle over x 0 to 49 in a widget at x 80 becomes 80 to 129, which a parent
        // 100 px wide clips. The rectangle of top itself is the last one tested.
        r.translate(p->pos());
        if (!parent->rect().contains(r)) return false;
    }
    return true;
}

// Looks at the first 300 rows at most, which bounds the time on a long grid; a cut text further
// down is not reported.
inline void checkGrid(const FlexGrid* g, QStringList& cut) {
    const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    const int rows = qMin(g->rows(), 300);
    for (int c = 0; c < g->cols(); ++c) {
        if (g->colIsHidden(c) || g->columnWidth(c) <= 1) continue;
        // The margin is taken off both sides and one pixel for the grid line: with a style margin
        // of 2, margin is 3 and a column of 80 px leaves 80 - 6 - 1 = 73.
        const int room = g->columnWidth(c) - 2 * margin - 1;
        for (int r = 0; r < rows; ++r) {
            if (g->rowIsHidden(r)) continue;
            const QString text = g->textMatrix(r, c);
            if (text.isEmpty() || text.contains(QLatin1Char('\n'))) continue;
            // The first character decides, so a date such as 01-04-2007 or a text starting with a
            // digit must also fit whole.
            const bool fixed = r < g->fixedRows();
            // Captions and numbers must be whole; long free texts may be cut in their cell.
            const bool number = !text.isEmpty() && (text.at(0).isDigit() || text.at(0) == u'-');
            if (!fixed && !number) continue;
            // Fixed rows are measured in the header's font, the others in the grid's; bold is
            // added per cell because it widens the text.
            QFont f = fixed ? g->horizontalHeader()->font() : g->font();
            if (g->cellFontBold(r, c)) f.setBold(true);
            if (textPx(f, text) > room)
                cut << QStringLiteral("%1 cell (%2,%3) \"%4\"")
                           .arg(g->objectName())
                           .arg(r)
                           .arg(c)
                           .arg(text);
        }
    }
}

inline QStringList cutTexts(const QWidget* top) {
    QStringList cut;
    // Visibility is judged relative to top, so a widget inside a hidden parent is left out.
    auto shown = [top](const QWidget* w) { return w->isVisibleTo(top) && w->width() > 0; };
    for (const QLabel* l : top->findChildren<QLabel*>()) {
        // Wrapped labels are left out because they can use further lines, and picture labels
        // because they show no text.
        if (!shown(l) || l->wordWrap() || l->text().isEmpty() || !l->pixmap().isNull()) continue;
        QString text = l->text();
        // Markup is reduced to its plain text first; otherwise the tags would count towards the
        // width.
        if (Qt::mightBeRichText(text)) {
            QTextDocument doc;
            doc.setHtml(text);
            text = doc.toPlainText();
        } else if (l->buddy()) {
            // A label treats an ampersand as a shortcut mark only when it has a buddy; without one
            // it is drawn and must be measured.
            text = shownText(text);
        }
        if (text.contains(QLatin1Char('\n'))) continue;
        const int room = l->contentsRect().width() - 2 * l->margin();
        // Where the text is drawn must lie inside the parents, not the whole label.
        const QRect drawn = QStyle::alignedRect(l->layoutDirection(), l->alignment(),
                                                QSize(qMin(room, textPx(l->font(), text)),
                                                      qMin(l->height(), l->fontMetrics().height())),
                                                l->contentsRect());
        if (textPx(l->font(), text) > room || !insideParents(l, top, drawn)) cut << nameOf(l, text);
    }
    for (const QAbstractButton* b : top->findChildren<QAbstractButton*>()) {
        if (!shown(b) || b->text().isEmpty() || qobject_cast<const QToolButton*>(b)) continue;
        // The size hint includes what the style adds around the text, such as a check box's
        // indicator, so it is compared with the full width.
        if (b->sizeHint().width() > b->width() || !insideParents(b, top))
            cut << nameOf(b, shownText(b->text()));
    }
    for (const ctrl_Button* b : top->findChildren<ctrl_Button*>()) {
        if (!shown(b)) continue;
        const QString text = shownText(b->Caption());
        // Four pixels are kept free beside the caption: a text of 60 px needs a button at least 64
        // px wide.
        if (textPx(b->font(), text) + 4 > b->width() || !insideParents(b, top))
            cut << nameOf(b, text);
    }
    for (const ctrl_SkinableButton* b : top->findChildren<ctrl_SkinableButton*>()) {
        if (!shown(b)) continue;
        const QString text = shownText(b->Caption());
        // Measured in the font of the inner caption label where there is one, since it can differ
        // from the button's own.
        const auto* caption = b->findChild<QLabel*>(QStringLiteral("lbl_Caption"));
        const QFont f = caption ? caption->font() : b->font();
        if (textPx(f, text) + 4 > b->width() || !insideParents(b, top)) cut << nameOf(b, text);
    }
    for (const QTabBar* bar : top->findChildren<QTabBar*>()) {
        if (!shown(bar)) continue;
        for (int i = 0; i < bar->count(); ++i) {
            const QRect r = bar->tabRect(i);
            // QRect::right() is the last pixel inside, so in a bar 200 px wide a tab ending at 199
            // fits and one ending at 200 does not. A negative left edge means the bar is scrolled.
            if (r.left() < 0 || r.right() >= bar->width())
                cut << nameOf(bar, shownText(bar->tabText(i)));
        }
    }
    for (const QComboBox* box : top->findChildren<QComboBox*>()) {
        if (!shown(box) || box->currentText().isEmpty()) continue;
        // The scroll bar's width is taken off for the drop-down arrow. Only the current entry is
        // measured, not the rest of the list.
        const int room = box->width() - box->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 6;
        if (textPx(box->font(), box->currentText()) > room) cut << nameOf(box, box->currentText());
    }
    for (const QCalendarWidget* c : top->findChildren<QCalendarWidget*>()) {
        if (!shown(c)) continue;
        // A calendar has no single text to measure, so its size hint is the least it may have in
        // both directions.
        if (c->width() < c->sizeHint().width() || c->height() < c->sizeHint().height())
            cut << nameOf(c, QStringLiteral("calendar"));
    }
    for (const FlexGrid* g : top->findChildren<FlexGrid*>())
        if (shown(g)) checkGrid(g, cut);
    return cut;
}

} // namespace fitCheck
