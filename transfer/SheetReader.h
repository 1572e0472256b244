#pragma once
// Spreadsheet workbooks read as text cells: .xls through freexl, .xlsx through our own
// reader (libzip + pugixml). Cells come as the imports read them: a date cell as
// "dd-mm-yyyy", a number as a plain decimal (no grouping, no exponent), text as stored.

#include "core/Result.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace sheet {

struct Sheet {
    QString name;
    // Row-major; rows[r][c] is row r + 1, column c + 1 of the sheet. Rows may be shorter
    // than the widest one: a missing cell is empty.
    QVector<QStringList> rows;

    QString cell(int row, int col) const {
        if (row < 0 || row >= rows.size() || col < 0 || col >= rows[row].size()) return {};
        return rows[row][col];
    }
};

// The workbook's active sheet where the file records one, else its first. The kind is
// taken from the file's content (an OLE2 compound file or a zip package), not its name.
// A file that is not a readable workbook gives the reason.
Result<Sheet> readWorkbook(const QString& path);

} // namespace sheet
