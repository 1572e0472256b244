#pragma once
// The Export buttons of the report view, the chart of accounts and the deposit
// register: the save dialog, then the grid on show copied to a workbook (a name
// holding ".xls") or to CSV (any other name), and the outcome told. Tests
// replace the desktop's opening of the saved workbook and can make a write
// fail part way.

#include "printing/ExportRules.h"

class MainDispatch;

namespace printing {

enum class ExportFrom { Report, Chart, Register };

// The export of that window's grid; nothing for a grid of one row or none.
void exportGrid(ExportFrom from);

// Fills the Export keys of the three windows.
void registerExport(MainDispatch& dispatch);

// Opens a saved workbook in the desktop's program (QDesktopServices by default;
// an empty function gives the default back).
void setDesktopOpen(std::function<void(const QString& path)> open);

// Test seam: passed to the writers (see RowFault).
void setWriteFault(RowFault fault);

// The name a workbook is saved under: "*.xls" becomes "*.xlsx", which is what is written.
QString workbookPath(const QString& chosen);

} // namespace printing
