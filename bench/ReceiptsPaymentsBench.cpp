// The Receipts and Payments of a whole year and of a late month on the synthetic
// 200,000- and 2,000,000-row years, read in one part or in stretches of the codes on as
// many threads as the machine runs, with the engine's access path in the label.

#include "bench/CashBookBench.h"

#include "core/data/Db.h"
#include "reports/ReceiptsPaymentsReport.h"

#include <benchmark/benchmark.h>

namespace reportBench {

namespace {

void BM_ReceiptsPayments(benchmark::State& state) {
    BenchYear* y = yearOrSkip(state);
    if (!y) return;
    reports::ReportOptions o = y->optionsFor(reports::kindReceiptsPayments);
    if (state.range(1) != 0) {
        // February: every row from April on is read, split into before and in the period.
        o.period = reports::Period::Monthly;
        o.fromMonth = o.toMonth = 2;
    }
    // parts 1: one read, as before the stretches.
    struct Split {
        explicit Split(bool one) {
            if (one) reports::receiptsPayments::setReadSplit({1, 1});
        }
        ~Split() { reports::receiptsPayments::setReadSplit({100000, 0}); }
    } split(state.range(2) == 1);
    qint64 lines = 0;
    for (auto _ : state) {
        auto r = reports::receiptsPayments::build(o);
        if (!r) {
            state.SkipWithError(r.error().toUtf8().constData());
            return;
        }
        lines = r->lines.size();
        benchmark::DoNotOptimize(r->cashClosing);
    }
    state.counters["lines"] = double(lines);
    db::Connection conn;
    conn.openConnectionString(o.connStr);
    state.SetLabel(accessLabel(reports::receiptsPayments::accessPath(conn, o), o).toStdString());
}
BENCHMARK(BM_ReceiptsPayments)
    ->ArgsProduct({{200000, 2000000}, {0, 1}, {0, 1}})
    ->ArgNames({"rows", "february", "parts"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

} // namespace

} // namespace reportBench
