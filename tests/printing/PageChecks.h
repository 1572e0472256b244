#pragma once
// Checks of recorded pages: a figure ("1,23,456.00") printed whole, clear of every
// other text on its line and of every column rule.

#include "printing/RecordingSurface.h"

#include <QStringList>
#include <cmath>

namespace printTest {

inline double rightOf(const printing::RecordedText& t) {
    return t.x + double(t.text.size()) * t.font.size * 10; // the recording's metrics
}

// What is wrong with the figures of a page, one line each; `figures` counts them.
inline QStringList figureFaults(const printing::RecordingSurface& s, int page, int* figures) {
    using printing::RecordedText;
    QList<const RecordedText*> texts;
    for (const RecordedText& t : s.texts)
        if (t.page == page) texts << &t;
    QStringList faults;
    for (const RecordedText* t : texts) {
        if (!t->text.contains(QLatin1Char(',')) || !t->text.at(0).isDigit()) continue;
        if (figures) ++*figures;
        const QString at = QStringLiteral("%1 at %2,%3").arg(t->text).arg(t->x).arg(t->y);
        if (t->text.endsWith(QLatin1Char('-'))) faults << at + QStringLiteral(" cut");
        for (const printing::RecordedLine& l : s.verticalLines(page))
            if (l.x1 > t->x && l.x1 < rightOf(*t) && l.y1 < t->y + 200 && l.y2 > t->y)
                faults << at + QStringLiteral(" crossed by the rule at %1").arg(l.x1);
        for (const RecordedText* o : texts)
            if (o != t && std::abs(o->y - t->y) < 200 && o->x < rightOf(*t) && t->x < rightOf(*o))
                faults << at + QStringLiteral(" over ") + o->text;
    }
    return faults;
}

// Texts of a page that cross a column rule or come within `clear` twips of one.
inline QStringList ruleFaults(const printing::RecordingSurface& s, int page, double clear = 50) {
    QStringList faults;
    const QList<printing::RecordedLine> rules = s.verticalLines(page);
    for (const printing::RecordedText& t : s.texts) {
        if (t.page != page) continue;
        const double bottom = t.y + t.font.size * 20 + 30;
        for (const printing::RecordedLine& l : rules)
            if (l.x1 > t.x - clear && l.x1 < rightOf(t) + clear && std::min(l.y1, l.y2) < bottom &&
                std::max(l.y1, l.y2) > t.y)
                faults << QStringLiteral("%1 at %2,%3 by the rule at %4")
                              .arg(t.text)
                              .arg(t.x)
                              .arg(t.y)
                              .arg(l.x1);
    }
    return faults;
}

} // namespace printTest
