// The day view's Print link on a large year: the Cash Book of one busy day built into a
// report grid, then every page of it written to a PDF file, each part timed.

#include "bench/CashBookBench.h"
#include "core/widgets/FlexGrid.h"
#include "printing/GridSnapshot.h"
#include "printing/PageEngine.h"
#include "printing/PainterSurface.h"
#include "reports/CashBookGrid.h"
#include "reports/ReportBuilders.h"
#include "reports/ReportDispatch.h"
#include "reports/ReportView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times one day's Cash Book from an empty grid to a finished PDF. The layout sets the view's roles
// and columns, the builder fills the grid, and a snapshot of it is laid out onto a PDF printer.
// One timer splits each round into a build and a print part; those two figures come from the last
// round, while the benchmark's own time covers whole rounds.
void BM_DayCashBookPrint(benchmark::State& state) {
    reportBench::BenchYear* y = reportBench::yearOrSkip(state);
    if (!y) return;
    reports::ReportOptions o = y->optionsFor(reports::kindCashBook);
    o.period = reports::Period::Daily;
    o.fromDate = o.toDate = QDate(o.year, 10, 15);
    // Registration has to come before the lookup by kind on the next line.
    registerCashBookBuilders();
    const reports::Builder fill = reports::builder(reports::kindCashBook);
    const auto layout = reports::layoutFor(o);
    reportBench::OneGridView view;
    QTemporaryDir dir;
    double buildMs = 0, printMs = 0;
    int pages = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // The page job below reads these same roles to learn which column holds what, so they must
        // be set before the snapshot is printed.
        reports::applyRoles(*layout, view.roles());
        view.reArrangeReportGrid(layout->captions, layout->widths, layout->aligns, -1, {});
        if (!fill(o, view)) {
            state.SkipWithError("the build failed");
            return;
        }
        // Nanoseconds to milliseconds: 2,500,000 becomes 2.5.
        buildMs = double(t.nsecsElapsed()) / 1e6;
        // Starting again from zero here puts the snapshot and the printer's setup into the print
        // part.
        t.restart();
        const printing::GridSnapshot g = printing::snapshotOf(view.grid, QStringLiteral("Kovrin"),
                                                              QStringLiteral("Cash Book"));
        printing::PageJob job;
        job.layout = printing::Layout::CashBook;
        const reports::ColumnRoles& r = view.roles();
        job.roles = {r.date, r.desc, r.head, r.chDate, r.receipts, r.payments, r.receiptMark,
                     r.paymentMark};
        job.today = QStringLiteral("16-12-2026");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("day.pdf")));
        printing::PrinterSurface s(printer);
        const printing::LayoutOutcome out = printing::layPages(g, job, s);
        // Ending the document before the clock is read counts the finishing of the PDF as
        // printing.
        s.endDocument();
        printMs = double(t.nsecsElapsed()) / 1e6;
        pages = out.drawnPages;
    }
    state.counters["pages"] = pages;
    state.counters["rows"] = view.grid.rows();
    state.counters["build ms"] = buildMs;
    state.counters["print ms"] = printMs;
}
BENCHMARK(BM_DayCashBookPrint)
    ->Arg(200000)
    ->ArgName("rows")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

} // namespace
