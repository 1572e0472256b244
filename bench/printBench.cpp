// Printing a year's ledger of 200,000 rows: laying every page out undrawn,
// the preview's first page, turning to a page of the preview anywhere once the
// page breaks are known, and writing 100 pages to a PDF file.

#include "core/gMain.h"
#include "printing/GridSnapshot.h"
#include "printing/PageEngine.h"
#include "printing/PainterSurface.h"
#include "reports/RowKinds.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

using namespace printing;

// The row count is a whole multiple of the block size, so the year holds 200 full blocks, each an
// opening row, 998 entries and a Total, and the last row is a Total.
constexpr int yearRows = 200000;
constexpr int blockRows = 1000; // an account's O/B, entries and Total

// The transaction Ledger's columns: Rec, Date, Description, Ch/DD, Ch.Date,
// Receipts, Payments, Balance.
const GridSnapshot& yearLedger() {
    // Built once, on the first call, and then shared read-only. Each benchmark calls this before
    // its timed loop, so the cost of filling the grid stays out of the figures.
    static const GridSnapshot g = [] {
        GridSnapshot s = GridSnapshot::sized(yearRows + 1, 8);
        s.colWidths = {600, 1200, 3000, 1100, 1100, 1550, 1550, 1550};
        s.colAligns = {4, 4, 1, 1, 1, 7, 7, 7};
        const QStringList caps = {"Rec",     "Date",     "Description", "Ch/DD",
                                  "Ch.Date", "Receipts", "Payments",    "Balance"};
        for (int c = 0; c < 8; ++c)
            s.setText(0, c, caps[c]);
        // A fixed seed gives the same amounts on each run, so timings of different runs compare
        // the same text.
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> paise(1, 99999999);
        for (int r = 1; r <= yearRows; ++r) {
            // Row 0 holds the captions, so data rows count from 1: row 1 gives 0 (opening), row
            // 1000 gives 999 (Total) and row 1001 gives 0 again, the next block.
            const int inBlock = (r - 1) % blockRows;
            if (inBlock == 0) {
                s.setText(r, 4, QStringLiteral("O/B"));
                s.rowKinds[r] = reports::rowKind::opening;
            } else if (inBlock == blockRows - 1) {
                s.setText(r, 4, QStringLiteral("Total"));
                s.rowKinds[r] = reports::rowKind::total;
            } else {
                s.setText(r, 0, QString::number(r));
                // The day runs from 01 to 28 and repeats: row 27 gives 28, row 28 gives 01.
                s.setText(r, 1,
                          QStringLiteral("%1-05-2007").arg(1 + r % 28, 2, 10, QLatin1Char('0')));
                s.setText(r, 2, QStringLiteral("Fees received from student %1").arg(r));
                // Amounts run from 0.01 to 999999.99. Only Receipts is filled; Payments and
                // Balance stay without text.
                s.setText(r, 5, gMain::formatAmount(paise(rng) / 100.0));
            }
        }
        s.title = QStringLiteral("Kovrin Institute");
        s.subTitle = QStringLiteral("Ledger for the year 2007-08");
        return s;
    }();
    return g;
}

// The role numbers are column indexes of yearLedger and must change with its columns. The date is
// fixed so that the printed text doesn't depend on the day of the run. Callers set the page range
// themselves.
PageJob ledgerJob() {
    PageJob j;
    j.layout = Layout::Report;
    j.reportKind = 4;
    j.roles.desc = 2;
    j.roles.chDate = 4;
    j.roles.receipts = 5;
    j.roles.payments = 6;
    j.today = QStringLiteral("16-12-2026");
    return j;
}

std::unique_ptr<PreviewSurface> letterPreview() {
    return std::make_unique<PreviewSurface>(12240, 11520, 15120, QSize(680, 880), 1.8,
                                            QPointF(360, 360));
}

void BM_LedgerLaidOutUndrawn(benchmark::State& state) {
    const GridSnapshot& g = yearLedger();
    PageJob j = ledgerJob();
    // No page number reaches this range, so every page is laid out and none is drawn.
    j.fromPage = j.toPage = INT_MAX;
    for (auto _ : state) {
        auto s = letterPreview();
        const LayoutOutcome out = layPages(g, j, *s);
        benchmark::DoNotOptimize(out.lastPage);
        state.counters["pages"] = out.lastPage;
    }
}
BENCHMARK(BM_LedgerLaidOutUndrawn)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PreviewPageTurn(benchmark::State& state) {
    const GridSnapshot& g = yearLedger();
    PageJob all = ledgerJob();
    all.fromPage = all.toPage = INT_MAX;
    auto probe = letterPreview();
    // Found once, outside the timing: the loop measures only the turn to a page whose start is
    // already known.
    const QVector<PageStart> starts = layPages(g, all, *probe).starts;
    int page = int(starts.size()) / 2;
    for (auto _ : state) {
        PageJob j = ledgerJob();
        j.fromPage = j.toPage = page;
        auto s = letterPreview();
        // Pages count from 1 but starts from 0, hence the page - 1.
        layPages(g, j, *s, &starts[page - 1]);
        s->endDocument();
        benchmark::DoNotOptimize(s->image().constBits());
        // Steps to the next page and wraps after the last: of 10 pages, 9 leads to 10 and 10 to 1.
        page = page % int(starts.size()) + 1;
    }
}
BENCHMARK(BM_PreviewPageTurn)->Unit(benchmark::kMillisecond);

// What the preview does before its first page shows: the first two pages laid out (the
// second to know there is a next) and the first drawn, where it once laid out every page.
void BM_PreviewFirstPage(benchmark::State& state) {
    const GridSnapshot& g = yearLedger();
    for (auto _ : state) {
        PageJob ahead = ledgerJob();
        // A first page beyond the last one asked for leaves nothing to draw, while toPage ends the
        // layout after page 2.
        ahead.fromPage = INT_MAX;
        ahead.toPage = 2;
        auto probe = letterPreview();
        const QVector<PageStart> starts = layPages(g, ahead, *probe).starts;
        PageJob j = ledgerJob();
        j.fromPage = j.toPage = 1;
        auto s = letterPreview();
        layPages(g, j, *s, &starts[0]);
        s->endDocument();
        benchmark::DoNotOptimize(s->image().constBits());
    }
}
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond);

void BM_HundredPdfPages(benchmark::State& state) {
    const GridSnapshot& g = yearLedger();
    QTemporaryDir dir;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("ledger.pdf")));
        PrinterSurface s(printer);
        PageJob j = ledgerJob();
        j.fromPage = 1;
        j.toPage = 100;
        const LayoutOutcome out = layPages(g, j, s);
        // Kept inside the timed loop so that finishing the document counts towards the cost.
        s.endDocument();
        state.counters["pages"] = out.drawnPages;
    }
}
BENCHMARK(BM_HundredPdfPages)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
