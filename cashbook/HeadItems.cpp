/*
 * Builds the lines of the head pick lists, by code or by name, and sorts them without regard to
 * case.
 */
#include "cashbook/HeadItems.h"

#include <algorithm>

namespace headItems {

namespace {

// The sort is stable, so lines that differ only in case keep the order of the given heads.
void sortCaseBlind(QStringList& items) {
    std::stable_sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

} // namespace

QStringList byCode(const QList<HeadList::Entry>& heads) {
    QStringList items;
    items.reserve(heads.size());
    // Code "C" gets eight blanks and a code of 12 characters loses its last three, so each name
    // starts at the tenth character.
    for (const HeadList::Entry& h : heads)
        items << h.code.leftJustified(9, QLatin1Char(' '), true) + h.name;
    sortCaseBlind(items);
    return items;
}

QStringList byName(const QList<HeadList::Entry>& heads) {
    QStringList items;
    items.reserve(heads.size());
    for (const HeadList::Entry& h : heads)
        items << h.name + QLatin1Char('|') + h.code;
    sortCaseBlind(items);
    return items;
}

QStringList openYearByCode() {
    return byCode(gMain::headLookup().entries());
}

QStringList openYearByName() {
    return byName(gMain::headLookup().entries());
}

} // namespace headItems
