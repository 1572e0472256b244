/*
 * Turns the stored head items into list rows of a code and four name parts, and finds the row for
 * a typed text. Each item gives one row in the same order, so the row in a Match is also the
 * item's place in its source list.
 */
#include "cashbook/DayBookPickList.h"

namespace dayBookPick {

namespace {

// "Bank A, Main, 12" gives "Bank A", "Main", "12" and an empty fourth part; parts past the fourth
// are dropped.
QStringList fourParts(const QString& name, const QString& padding) {
    const QStringList split = (name + padding).split(QLatin1Char(','));
    QStringList parts;
    for (int i = 0; i < 4; ++i)
        parts << split.value(i).trimmed();
    return parts;
}

bool startsWith(const QString& cell, const QString& typed) {
    return cell.startsWith(typed, Qt::CaseInsensitive);
}

std::optional<int> firstRow(const QList<Row>& rows, int column, const QString& typed) {
    for (int i = 0; i < rows.size(); ++i) {
        const QString cell = column == 0 ? rows[i].code : rows[i].parts.value(column - 1);
        if (startsWith(cell, typed)) return i;
    }
    return std::nullopt;
}

} // namespace

QList<Row> codeRows(const QStringList& coDataA) {
    QList<Row> rows;
    rows.reserve(coDataA.size());
    for (const QString& item : coDataA)
        rows.append({item.left(9).trimmed(), fourParts(item.mid(9), QStringLiteral(",,,,,"))});
    return rows;
}

QList<Row> nameRows(const QStringList& coDataB) {
    QList<Row> rows;
    rows.reserve(coDataB.size());
    for (const QString& item : coDataB) {
        const int bar = item.indexOf(QLatin1Char('|'));
        const QString name = bar < 0 ? item : item.left(bar);
        const QString code = bar < 0 ? QString() : item.mid(bar + 1).trimmed();
        rows.append({code, fourParts(name, QStringLiteral(", , , , ,"))});
    }
    return rows;
}

QString headOf(const Row& row) {
    // "Cash" with three empty parts joins to "Cash, , , " and loses one comma a round until "Cash"
    // is left; an empty part in the middle stays.
    QString head = row.parts.join(QStringLiteral(", ")).trimmed();
    while (head.endsWith(QLatin1Char(',')))
        head = head.left(head.size() - 1).trimmed();
    return head;
}

QString headText(const QString& name) {
    return headOf({QString(), fourParts(name, QStringLiteral(",,,,,"))});
}

std::optional<Match> search(const QList<Row>& codes, const QList<Row>& names,
                            const QString& typed) {
    // Every text starts with an empty one, so the first row would match.
    if (typed.isEmpty()) return std::nullopt;
    if (const auto r = firstRow(codes, 0, typed)) return Match{List::Codes, *r, 0};
    if (typed.size() == 1) {
        if (const auto r = firstRow(names, 1, typed)) return Match{List::Names, *r, 1};
        return std::nullopt;
    }
    // Goes column by column, so a name match far down the list wins over a branch match in an
    // earlier row.
    for (int column = 1; column <= 3; ++column)
        if (const auto r = firstRow(codes, column, typed)) return Match{List::Codes, *r, column};
    return std::nullopt;
}

} // namespace dayBookPick
