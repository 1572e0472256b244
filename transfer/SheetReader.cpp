/*
 * Opens a workbook by its content and holds the value rules its readers share. readWorkbook checks
 * the size and the first bytes, then hands the path to readXls or readXlsx. numberText and
 * serialDateText make the cell texts, and isDateFormat tells from a cell's format whether its
 * number is a date. SheetBuilder gathers the texts under one running count of places, and take
 * hands over the sheet and leaves the builder empty.
 */
#include "transfer/SheetReader.h"

#include "transfer/SheetCells.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <cmath>

namespace sheet {

QString numberText(double value) {
    // Kept as words, never empty: an empty cell would be read as an amount of 0.
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0) return QStringLiteral("0");
    // Fixed notation, shortest round trip: 99.99 stays 99.99, 1e20 is written in full.
    char buf[400];
    // The longest fixed form of a double, a tiny fraction with its leading zeros, stays under 330
    // characters, so buf has room.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc()) return QString();
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

QString serialDateText(double serial, bool date1904) {
    // NaN fails both comparisons, so the finite test has to stop it before the cast to an integer.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) return QString();
    const qint64 day = qint64(std::floor(serial));
    QDate d;
    if (date1904) {
        d = QDate(1904, 1, 1).addDays(day);
    } else if (day == 60) {
        // The 1900 system counts a 29 February 1900 that never was.
        return QStringLiteral("29-02-1900");
    } else if (day == 0) {
        return QStringLiteral("00-01-1900");
    } else {
        // Two base days step over the false 29 February: serial 59 gives 28-02-1900 and serial 61
        // gives 01-03-1900.
        d = day < 60 ? QDate(1899, 12, 31).addDays(day) : QDate(1899, 12, 30).addDays(day);
    }
    if (!d.isValid()) return QString();
    return d.toString(QStringLiteral("dd-MM-yyyy"));
}

bool isDateFormat(int numFmtId, const QString& code) {
    if ((numFmtId >= 14 && numFmtId <= 22) || (numFmtId >= 45 && numFmtId <= 47)) return true;
    if (code.isEmpty()) return false;
    // The code h:mm sets only month and timePart, so it is no date; mmm-yy is one through its
    // year.
    bool day = false, month = false, year = false, timePart = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (c == QLatin1Char('"')) {
            const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0) break;
            i = end;
        } else if (c == QLatin1Char('[')) {
            // Without this skip the d in [Red] would count as a day. An unclosed bracket ends the
            // scan with what was found so far.
            const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0) break;
            i = end;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('d')) {
            day = true;
        } else if (c == QLatin1Char('m')) {
            month = true;
        } else if (c == QLatin1Char('y')) {
            year = true;
        } else if (c == QLatin1Char('h') || c == QLatin1Char('s')) {
            timePart = true;
        }
    }
    // An "m" beside hours or seconds is minutes.
    return day || year || (month && !timePart);
}

Status SheetBuilder::set(int row, int col, const QString& text) {
    if (row < 0 || row >= maxRows || col < 0 || col >= maxColumns)
        return Status::fail(QStringLiteral("A cell lies outside the sheet (row %1, column %2).")
                                .arg(row + 1)
                                .arg(col + 1));
    // An empty text makes no row or column, and it does not clear a text set earlier at that
    // place.
    if (text.isEmpty()) return Status::success();
    if (row >= m_sheet.rows.size()) {
        // Counted before the resize, so a far-off cell fails without taking memory. A first cell
        // at row 9, column 4 costs 10 places for the rows and 5 for the columns.
        m_places += row + 1 - m_sheet.rows.size();
        if (m_places > maxCellPlaces)
            return Status::fail(QStringLiteral("The sheet is too large to read."));
        m_sheet.rows.resize(row + 1);
    }
    QStringList& r = m_sheet.rows[row];
    if (col >= r.size()) {
        m_places += col + 1 - r.size();
        if (m_places > maxCellPlaces)
            return Status::fail(QStringLiteral("The sheet is too large to read."));
        r.resize(col + 1);
    }
    r[col] = text;
    return Status::success();
}

Sheet SheetBuilder::take(const QString& name) {
    Sheet s = std::move(m_sheet);
    s.name = name;
    m_sheet = Sheet();
    m_places = 0;
    return s;
}

Result<Sheet> readWorkbook(const QString& path) {
    using R = Result<Sheet>;
    const QString name = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return R::fail(QStringLiteral("%1 can't be read: %2").arg(name, f.errorString()));
    if (f.size() > maxFileBytes)
        return R::fail(QStringLiteral("%1 is too large for a workbook.").arg(name));
    const QByteArray head = f.read(8);
    f.close();
    static const QByteArray ole2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    static const QByteArray zip("PK\x03\x04", 4);
    if (head == ole2) return readXls(path);
    if (head.startsWith(zip)) return readXlsx(path);
    return R::fail(QStringLiteral("%1 is not an Excel workbook.").arg(name));
}

} // namespace sheet
