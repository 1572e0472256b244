#pragma once
// The cell rules the CSV and workbook writers share: which columns and rows
// are written, the date rule, plain numbers, the bold words, and how a failed
// write is told.

#include "printing/GridSnapshot.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace printing {

// A write that did not happen: a number (the file error, or libxlsxwriter's)
// and its reason.
struct WriteFailure {
    int number = 0;
    QString reason;
};

// Asked before each grid row is written; a non-empty text stops the write with
// that reason (the tests' way to fail part way through).
using RowFault = std::function<QString(int row)>;

namespace exportRule {

// Columns more than 300 twips wide, in grid order.
QVector<int> writtenColumns(const GridSnapshot& g);
// Rows more than 10 twips high (filtered rows have height 0).
inline bool rowShown(const GridSnapshot& g, int row) {
    return g.rowHeights.value(row) > 10;
}

// A real dd-mm-yyyy (blanks around it allowed) as yyyy-mm-dd; empty otherwise,
// so "A101 - Rent", "-50.00" and "10-11" are no dates.
QString isoDate(const QString& text);

// The day a row shows itself: the first real date in its written columns up to
// column 6; empty when it shows none (it then carries the day of the rows before).
QString ownDate(const GridSnapshot& g, int row, const QVector<int>& cols);

// The value of a text that, commas and blanks around it aside, is a plain
// decimal number ("12,34,567.00", "-50.00"); none for "-do-", "A101", "".
std::optional<double> plainNumber(const QString& text);

// "Total", "Grand Total", "OB/CB", "OB", "CB", "B/F", "C/F" (blanks around allowed).
bool isBoldWord(const QString& text);

} // namespace exportRule
} // namespace printing
