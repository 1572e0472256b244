// Export of the synthetic year's ledger (every account, about 200,000 rows) to
// CSV and to an .xlsx workbook, from the grid snapshot the Export button takes.

#include "bench/SyntheticYear.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "printing/CsvExport.h"
#include "printing/WorkbookExport.h"
#include "reports/LedgerBuild.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace printing;

// Times the writing of a whole year's ledger to CSV and to a workbook. The grid is built once, in
// a static: one ledger build for each code letter, with all the rows joined into a single
// snapshot. The timed loops therefore hold only the writers, and each benchmark skips if the build
// left an error text.
const QString exportKey = QStringLiteral("export-bench-key");

// An empty error means the grid is complete. Each early return in the constructor sets it first
// and leaves the grid unfilled. The benchmarks also write their output into dir.
struct YearLedger {
    QTemporaryDir dir;
    GridSnapshot grid;
    QString error;
    YearLedger() {
        auto y = bench::createSyntheticYear(dir.filePath(QStringLiteral("EX2007.MDB")), exportKey);
        if (!y) {
            error = y.error();
            return;
        }
        QList<ledger::Row> rows;
        // Each letter makes one code range: A gives A1 to A999999. C, the cash account's code, is
        // left out, and so are the letters after U.
        for (QChar letter : QStringLiteral("ABDEFGHIJKLMNOPQRSTU")) {
            reports::ReportOptions o;
            o.kind = reports::kindLedger;
            o.period = reports::Period::Yearly;
            o.year = 2007;
            o.codeFrom = letter + QStringLiteral("1");
            o.codeTo = letter + QStringLiteral("999999");
            o.reportName = QStringLiteral("Ledger");
            db::Connection conn;
            if (!conn.open(y->path, exportKey).ok()) {
                error = QStringLiteral("open failed");
                return;
            }
            auto r = ledger::build(o, conn, {});
            if (!r) {
                error = r.error();
                return;
            }
            // Rows are appended in the order of the letters, which becomes their order in the
            // exported file.
            rows += r->rows;
        }
        // The ledger's columns as the report view shows them.
        grid = GridSnapshot::sized(int(rows.size()) + 1, 8);
        // Widths, alignments and captions each have eight entries, matching the size given above.
        // A new column needs an entry in all three, a larger size and loop bound, and its own
        // setText below.
        grid.colWidths = {600, 1200, 3000, 1100, 1100, 1550, 1550, 1550};
        grid.colAligns = {4, 4, 1, 1, 1, 7, 7, 7};
        const QStringList caps = {"Rec",     "Date",     "Description", "Ch/DD",
                                  "Ch.Date", "Receipts", "Payments",    "Balance"};
        for (int c = 0; c < 8; ++c)
            grid.setText(0, c, caps[c]);
        // Ledger amounts are whole paise, so 123450 stands for 1234.50 rupees.
        auto money = [](qint64 p) { return gMain::formatAmount(gMain::fromPaise(p)); };
        for (int i = 0; i < rows.size(); ++i) {
            const ledger::Row& row = rows[i];
            // Row 0 holds the captions, so ledger row 0 goes to grid row 1.
            const int r = i + 1;
            grid.setText(r, 0, row.rec);
            grid.setText(r, 1, row.date);
            grid.setText(r, 2, row.desc);
            grid.setText(r, 3, row.chNo);
            grid.setText(r, 4, row.chDate);
            // Rows without amounts get no text in the money columns, rather than zeros.
            if (row.amounts) {
                grid.setText(r, 5, money(row.receipts));
                grid.setText(r, 6, money(row.payments));
                grid.setText(r, 7, money(row.balance));
            }
        }
        grid.title = QStringLiteral("Kovrin Institute");
        grid.subTitle = QStringLiteral("Ledger for the year 2007-08");
    }
};

YearLedger& yearLedger() {
    static YearLedger y;
    return y;
}

void BM_YearLedgerToCsv(benchmark::State& state) {
    YearLedger& y = yearLedger();
    if (!y.error.isEmpty()) {
        state.SkipWithError(y.error.toUtf8().constData());
        return;
    }
    const QString path = y.dir.filePath(QStringLiteral("ledger.csv"));
    // The writer's result is true on failure, the reverse of the results tested with ! above.
    for (auto _ : state)
        if (writeCsv(y.grid, CsvKind::Report, path)) state.SkipWithError("write failed");
    state.counters["rows"] = y.grid.rows;
    // The size of the file the last round left, in millions of bytes.
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_YearLedgerToCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_YearLedgerToWorkbook(benchmark::State& state) {
    YearLedger& y = yearLedger();
    if (!y.error.isEmpty()) {
        state.SkipWithError(y.error.toUtf8().constData());
        return;
    }
    const QString path = y.dir.filePath(QStringLiteral("ledger.xlsx"));
    for (auto _ : state)
        if (grid2oExcel(y.grid, path, QString(), QString())) state.SkipWithError("write failed");
    state.counters["rows"] = y.grid.rows;
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_YearLedgerToWorkbook)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
