#pragma once
// The print routines behind the Print buttons: what is printed (a snapshot
// of the grid with its titles and the job of its layout), the page range
// dialog, the busy state and the messages around the page engine. Tests
// install a surface of their own in place of the printer and a clock.

#include "core/shell/PrintHandOver.h"
#include "printing/GridSnapshot.h"
#include "printing/PageEngine.h"

#include <QDate>
#include <QPointer>
#include <functional>
#include <memory>

class FlexGrid;

namespace printing {

class PageSurface;

// What one print or preview run lays out.
struct PrintSource {
    GridSnapshot grid;
    PageJob job;
    QPointer<FlexGrid> from; // the grid the snapshot came from
};

// What the window handed over, copied once and laid out as `layout`.
PrintSource fromHandOver(const printHandOver::Source& in, Layout layout);
// The report on show in the main window (the Cash Book layout when cashBook);
// false when the report view hands over nothing.
bool reportSource(bool cashBook, PrintSource& out);
// The chart of accounts' or the deposit register's list; false when its window is closed.
bool listSource(Layout layout, PrintSource& out);

// The surface paper pages go to: the printer of the print dialog unless a test
// installed another. A factory that gives null prints nothing.
using SurfaceFactory = std::function<std::unique_ptr<PageSurface>()>;
void setPrinterSurfaceFactory(SurfaceFactory factory);
std::unique_ptr<PageSurface> printerSurface();

// Today for the footer (a test sets a fixed day; null gives the clock back).
void setClock(std::function<QDate()> clock);
QString today();

// Prints the source: pPrint 0 or less asks for the page range first, n prints page n.
void printSource(PrintSource& source, int pPrint);

// The Print routines of the report view, the Cash Book and the two lists.
void reportsPrint(int pPrint);
void reportsPrintCB(int pPrint);
void headsPrint(Layout list, int pPrint);

// The message of a grid without rows.
inline constexpr const char* noReportToPrint = "No Report Found to Print.";
// After a cut in the first column.
void showTrimmedMessage();

} // namespace printing
