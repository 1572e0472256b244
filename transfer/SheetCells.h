#pragma once
// How the workbook readers turn stored cell values into the texts a Sheet holds, and
// the limits that keep a damaged or hostile file from taking unbounded memory.

#include "core/Result.h"
#include "transfer/SheetReader.h"

#include <QFileInfo>
#include <QString>

namespace sheet {

// The largest file either reader opens, and the largest part of a zip package it inflates.
inline constexpr qint64 maxFileBytes = 256LL * 1024 * 1024;
inline constexpr qint64 maxPartBytes = 256LL * 1024 * 1024;
// Cells a sheet may hold, counted as row-by-column places (empty ones included).
inline constexpr qint64 maxCellPlaces = 4'000'000;
inline constexpr int maxRows = 1'048'576;
inline constexpr int maxColumns = 16'384;

// A number as plain decimals: the shortest text that reads back as the same double,
// never with an exponent or grouping; -0 is "0". NaN and infinities are "NaN", "INF" and
// "-INF", which no reader takes for a number or a date.
QString numberText(double value);

// The day of a stored date serial as "dd-mm-yyyy" (the fraction, a time of day, is
// dropped). Empty when the serial is no day of either date system.
QString serialDateText(double serial, bool date1904);

// Whether a number format shows a date: the built-in ids 14-22 and 45-47, or a format
// code with a day, month or year part (quoted text, [..] and escaped characters aside).
bool isDateFormat(int numFmtId, const QString& code);

// A reader's failure told with the workbook's file name: "book.xls: why".
class ReadFailure {
public:
    explicit ReadFailure(const QString& path) : m_fileName(QFileInfo(path).fileName()) {}
    Result<Sheet> operator()(const QString& why) const {
        return Result<Sheet>::fail(QStringLiteral("%1: %2").arg(m_fileName, why));
    }

private:
    QString m_fileName;
};

// The zip package reader.
Result<Sheet> readXlsx(const QString& path);
// The OLE2 (BIFF) reader through freexl.
Result<Sheet> readXls(const QString& path);

// Collects cells into a Sheet within maxCellPlaces; trailing empty rows dropped.
class SheetBuilder {
public:
    // False (with the reason) when the cell lies past the limits.
    Status set(int row, int col, const QString& text);
    Sheet take(const QString& name);

private:
    Sheet m_sheet;
    qint64 m_places = 0;
};

} // namespace sheet
