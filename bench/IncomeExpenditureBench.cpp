// The Income and Expenditure statement on the synthetic 200,000-row year, April to
// March: one grouped read of the period and the heads, on a connection of its own.

#include "bench/SyntheticYear.h"
#include "core/data/Db.h"
#include "reports/IncomeExpenditure.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString ieKey = QStringLiteral("ie-bench-key");

void BM_IncomeExpenditureYear(benchmark::State& state) {
    static QTemporaryDir dir;
    static Result<bench::SyntheticYear> year = [] {
        bench::SyntheticYearSpec spec;
        spec.transactions = 200000;
        return bench::createSyntheticYear(dir.filePath(QStringLiteral("IE2007.MDB")), ieKey, spec);
    }();
    if (!year.ok()) {
        state.SkipWithError("no synthetic year");
        return;
    }
    // The report's own connection is opened once, as the key derivation is the file's, not
    // the statement's.
    db::Connection conn;
    if (!conn.open(year->path, ieKey).ok()) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        auto st = incomeExpenditure::build(conn, year->firstDay.year(), int(state.range(0)));
        if (!st.ok()) {
            state.SkipWithError("build failed");
            return;
        }
        benchmark::DoNotOptimize(st->incomeTotal);
        state.counters["rows"] = double(st->income.size() + st->expenditure.size());
    }
}
BENCHMARK(BM_IncomeExpenditureYear)
    ->Arg(3)
    ->Arg(12)
    ->Arg(9)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace
