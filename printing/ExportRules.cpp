/*
 * Decides which columns are exported and reads dates, numbers and bold words out of cell text. The
 * functions keep no state between calls and answer unsuitable text with an empty or false result.
 * ownDate builds on isoDate and expects the ascending column list that writtenColumns makes.
 */
#include "printing/ExportRules.h"

#include <QDate>

namespace printing::exportRule {

QVector<int> writtenColumns(const GridSnapshot& g) {
    QVector<int> cols;
    // value() gives 0 for a column without a stored width, so such a column is left out.
    for (int c = 0; c < g.cols; ++c)
        if (g.colWidths.value(c) > 300) cols.append(c);
    return cols;
}

namespace {

// ASCII digits only, unlike QChar::isDigit; digits() and the narrowing to char in plainNumber
// depend on that.
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int digits(const QChar* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + (p[i].unicode() - '0');
    return v;
}

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

// " 05-04-2012 " gives "2012-04-05". The shape is checked first, then QDate refuses days that do
// not exist, such as 31-02-2012.
QString isoDate(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    if (to - from != 10) return {};
    const QChar* p = text.constData() + from;
    static constexpr int digitAt[] = {0, 1, 3, 4, 6, 7, 8, 9};
    for (int i : digitAt)
        if (!isDigit(p[i])) return {};
    if (p[2] != QLatin1Char('-') || p[5] != QLatin1Char('-')) return {};
    const QDate d(digits(p + 6, 4), digits(p + 3, 2), digits(p, 2));
    if (!d.isValid()) return {};
    // Filled with hyphens, so positions 4 and 7 need no writing later.
    QString iso(10, QLatin1Char('-'));
    QChar* o = iso.data();
    for (int i = 0; i < 4; ++i)
        o[i] = p[6 + i];
    o[5] = p[3], o[6] = p[4], o[8] = p[0], o[9] = p[1];
    return iso;
}

QString ownDate(const GridSnapshot& g, int row, const QVector<int>& cols) {
    for (int c : cols) {
        // Stopping here is right only because the columns ascend.
        if (c > 6) break;
        const QString iso = isoDate(g.text(row, c));
        if (!iso.isEmpty()) return iso;
    }
    return QString();
}

std::optional<double> plainNumber(const QString& text) {
    QByteArray s;
    s.reserve(text.size());
    bool digit = false, point = false;
    qsizetype from = 0, to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = text[i];
        // Commas are dropped wherever they stand, so "12,34,567.00" is read as 1234567.00.
        if (c == QLatin1Char(',')) continue;
        if (isDigit(c)) {
            digit = true;
        } else if (c == QLatin1Char('.')) {
            if (point) return std::nullopt;
            // A minus counts only before any digit or point has been kept; "5-" is refused.
            point = true;
        } else if (c == QLatin1Char('-') && s.isEmpty()) {
        } else {
            return std::nullopt;
        }
        s.append(char(c.unicode()));
    }
    // Refuses "", "-" and ".", which pass the loop without a digit.
    if (!digit) return std::nullopt;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

bool isBoldWord(const QString& text) {
    const QString t = text.trimmed();
    static const QString words[] = {QStringLiteral("Total"), QStringLiteral("Grand Total"),
                                    QStringLiteral("OB/CB"), QStringLiteral("OB"),
                                    QStringLiteral("CB"),    QStringLiteral("B/F"),
                                    QStringLiteral("C/F")};
    // The match is exact in letter case: "TOTAL" is not a bold word.
    for (const QString& w : words)
        if (t == w) return true;
    return false;
}

} // namespace printing::exportRule
