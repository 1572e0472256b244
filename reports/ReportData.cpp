/*
 * Opens a report year, reads its heads, title and query plans over the caller's connection, and
 * makes the texts for amounts and days. Amounts are whole paise from the query to the final text,
 * so the C++ side does no rounding. Nothing is kept between calls; the one order needed is that
 * the connection is open before a reader uses it.
 */
#include "reports/ReportData.h"

#include "core/data/Db.h"

namespace reports::data {

Status openReportYear(db::Connection& conn, const ReportOptions& o) {
    // The connection text wins when both are set; the password goes along only with the year file.
    if (!o.connStr.trimmed().isEmpty()) return conn.openConnectionString(o.connStr);
    if (o.yearFile.trimmed().isEmpty())
        return Status::fail(QStringLiteral("No year file is chosen for the report."));
    return conn.open(o.yearFile, o.password);
}

Result<QHash<QString, Head>> readHeads(db::Connection& conn) {
    QHash<QString, Head> heads;
    const Status s =
        conn.scan(QStringLiteral("SELECT Code, Head_AC, Cr_Dr, Groups, " LEDVORA_PAISE(
                      "OBalance") ", " LEDVORA_PAISE("CBalance") " FROM Heads ORDER BY rowid"),
                  {}, [&](const db::Cursor& r) {
                      Head h;
                      h.code = r.text(0).trimmed();
                      // Codes are compared trimmed, so "B1" and "B1 " are one head, and rowid
                      // order lets the first stored one win.
                      if (h.code.isEmpty() || heads.contains(h.code)) return true;
                      h.name = r.text(1);
                      h.nature = r.text(2).trimmed();
                      h.group = r.text(3).trimmed();
                      h.opening = r.integer(4);
                      h.second = r.integer(5);
                      heads.insert(h.code, h);
                      return true;
                  });
    if (!s) return Result<QHash<QString, Head>>::fail(s.error());
    return heads;
}

QString institutionTitle(db::Connection& conn) {
    // A failed query and an empty table both end as an empty title.
    auto title = conn.scalar(QStringLiteral("SELECT Title FROM Titles ORDER BY rowid LIMIT 1"));
    return title ? title->toString() : QString();
}

QString queryPlan(db::Connection& conn, const QString& sql, const QVariantList& params) {
    auto rows = conn.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
    // On failure the error text is returned in place of the plan.
    if (!rows) return rows.error();
    QStringList details;
    for (const db::Row& r : *rows)
        details << r.text(QStringLiteral("detail"));
    return details.join(QStringLiteral("; "));
}

int finYearOf(const QDate& day) {
    // 31 March 2024 gives 2023, 1 April 2024 gives 2024.
    return day.month() >= 4 ? day.year() : day.year() - 1;
}

QString finYearText(int startYear) {
    // The modulo and the zero padding turn 1999 into "1999-00".
    return QStringLiteral("%1-%2").arg(startYear).arg((startYear + 1) % 100, 2, 10,
                                                      QLatin1Char('0'));
}

namespace {

// Paise as rupees with two decimals; grouped puts the Indian commas in.
QString decimalText(qint64 paise, bool grouped) {
    const bool negative = paise < 0;
    // Magnitude without overflow at the smallest value.
    quint64 v = negative ? quint64(-(paise + 1)) + 1 : quint64(paise);
    // The longest text, the smallest qint64 grouped, takes 28 characters: 19 digits, 7 commas, the
    // point and the sign.
    char buf[48];
    int i = sizeof buf;
    buf[--i] = char('0' + v % 10);
    v /= 10;
    buf[--i] = char('0' + v % 10);
    v /= 10;
    buf[--i] = '.';
    int digits = 0;
    // Digits are written from the right: 123456789 paise gives "12,34,567.89". Running at least
    // once puts the "0" before the point for amounts under a rupee.
    do {
        // Indian grouping: the last three digits, then pairs.
        if (grouped && (digits == 3 || (digits > 3 && (digits - 3) % 2 == 0))) buf[--i] = ',';
        buf[--i] = char('0' + v % 10);
        v /= 10;
        ++digits;
    } while (v > 0);
    if (negative) buf[--i] = '-';
    return QString::fromLatin1(buf + i, int(sizeof buf) - i);
}

} // namespace

QString amountText(qint64 paise, bool keepZero) {
    if (paise == 0) return keepZero ? QStringLiteral("0.00") : QString();
    return decimalText(paise, true);
}

QString rawText(qint64 paise) {
    if (paise == 0) return QStringLiteral("0");
    return decimalText(paise, false);
}

QString dayText(const QDate& day) {
    if (!day.isValid()) return {};
    int y = 0, m = 0, d = 0;
    day.getDate(&y, &m, &d); // one calendar reckoning for the three
    const char buf[10] = {
        char('0' + d / 10),          char('0' + d % 10),         '-',
        char('0' + m / 10),          char('0' + m % 10),         '-',
        char('0' + (y / 1000) % 10), char('0' + (y / 100) % 10), char('0' + (y / 10) % 10),
        char('0' + y % 10)};
    return QString::fromLatin1(buf, 10);
}

QDate storedDay(const QString& text) {
    if (text.size() < 10) return {};
    const QChar* p = text.constData();
    auto digit = [p](int i) { return p[i].unicode() - '0'; };
    // The separators at 4 and 7 are not tested. A non-digit in one of the eight places passes the
    // first ten characters to Qt's ISO parser instead.
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (digit(i) < 0 || digit(i) > 9) return QDate::fromString(text.left(10), Qt::ISODate);
    return QDate(digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3),
                 digit(5) * 10 + digit(6), digit(8) * 10 + digit(9));
}

} // namespace reports::data
