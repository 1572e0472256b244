#pragma once
// Lays a grid snapshot out page by page and draws the pages in range on a
// surface: the report page (title, captions between rules, rows, brought- and
// carried-forward sums, column rules, footer), the cash book's day layout and
// the lists of the chart and the deposit register. Widget-free: it reads only
// the snapshot and the job, so the printer, the preview and tests share it.

#include "printing/GridSnapshot.h"

#include <QString>
#include <QVector>
#include <climits>

namespace printing {

class PageSurface;

enum class Layout { Report, CashBook, Chart, Register };

// The columns the layout finds by meaning; 0 is none (column 0 never has a role).
struct PrintRoles {
    int date = 0, desc = 0, head = 0, chDate = 0, receipts = 0, payments = 0, receiptMark = 0,
        paymentMark = 0;
};

struct PageJob {
    Layout layout = Layout::Report;
    int reportKind = 0;          // 4 Ledger, 2 Receipts and Payments (page estimate, headings)
    bool bankWise = false;       // "Select Bank Wise": no bold ledger headings
    bool reconciliation = false; // marked, opening, total and pass-book rows only
    bool oneCodeLedger = false;  // the code and head lines under the subtitle
    QString codeLine, headLine;
    PrintRoles roles;
    int fromPage = 1;
    int toPage = INT_MAX; // to the real last page
    QString today;        // dd-mm-yyyy, for the footer
    int estimatePerPage = 0; // rows a page for the range dialog's estimate; 0: the layout's
};

// Where a page begins: what the layout carries across a page break.
struct PageStart {
    int page = 1;
    int row = 1;
    qint64 receipts = 0, payments = 0; // paise
    double labelEdge = 0, receiptsEdge = 0, paymentsEdge = 0, ruleStart = 0;
    bool bold = false;
    QString prevDate, sumDay;
};

struct LayoutOutcome {
    int lastPage = 0; // the last page laid out (drawn or not)
    int drawnPages = 0;
    bool rowsEnded = false;    // the rows ran out on lastPage
    bool trimmed = false;      // a column-0 text was cut on a drawn page
    QString failure;           // the surface failed: why
    QVector<PageStart> starts; // the start of every page laid out, in order
};

// The estimate the page range dialog offers.
int pageEstimate(const GridSnapshot& grid, const PageJob& job);

// The print widths in twips of every column, after the table-too-wide rule of
// the layout, and which columns print (column 0 always).
struct ColumnPlan {
    QVector<double> width;
    QVector<int> printed; // ascending column indexes, 0 first
};
// Measured on the surface: every printed column is first made wide enough for what must
// print whole (its caption, its amounts and the sums under them in the bold of a total
// row, its record, voucher and cheque numbers, codes and dates, its bold texts). A
// report's table then keeps within even margins: the screen widths stand where the page
// holds them and every text whole; a column gives its room beyond its texts before any
// text is cut, and the head (or a narrow head's description) is cut first.
ColumnPlan planColumns(const GridSnapshot& grid, const PageJob& job, PageSurface& measure);

// Lays out pages from `resume` (page 1 when null) until the rows end or the
// page after job.toPage would begin; draws the pages from job.fromPage to
// job.toPage. Stops at a failure of the surface.
LayoutOutcome layPages(const GridSnapshot& grid, const PageJob& job, PageSurface& surface,
                       const PageStart* resume = nullptr);

} // namespace printing
