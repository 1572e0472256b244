#pragma once
// The import windows behind the import hooks: the Excel cash-book import and the
// Day Book's imports (its Import button and the paste of copied rows).

#include <QString>

class QWidget;

namespace sheetImports {

// The Excel cash-book import window (frmXLImport), modal over parent: the folder of
// the year file it made or appended to, empty when none.
QString showExcelImport(QWidget* parent);

// The Day Book's Import button and its paste; dayBook is the Day Book window (frmRP).
// False: this import is not available (the Day Book says so).
bool importDayBook(QWidget* dayBook);
bool pasteDayBook(QWidget* dayBook, const QString& text);

} // namespace sheetImports
