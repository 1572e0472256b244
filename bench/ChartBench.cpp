// The chart of accounts on the synthetic year's 2,000 heads: load, Save of every
// row, and a ledger re-coded with 20,000 transactions.

#include "accounts/ChartRows.h"
#include "accounts/ChartStore.h"
#include "bench/SyntheticYear.h"
#include "core/data/Db.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString chartKey = QStringLiteral("chart-bench-key");

struct ChartYear {
    QTemporaryDir dir;
    db::Connection conn;
    bool ok = false;
    explicit ChartYear(int transactions) {
        bench::SyntheticYearSpec spec;
        spec.heads = 2000;
        spec.transactions = transactions;
        auto y = bench::createSyntheticYear(dir.filePath(QStringLiteral("CH2007.MDB")), chartKey,
                                            spec);
        ok = y.ok() && conn.open(y->path, chartKey).ok();
    }
};

void BM_ChartLoad(benchmark::State& state) {
    static ChartYear y(1000);
    if (!y.ok) return state.SkipWithError("no synthetic year");
    for (auto _ : state) {
        auto loaded = chart::loadChart(y.conn);
        if (!loaded) return state.SkipWithError(loaded.error().toUtf8().constData());
        benchmark::DoNotOptimize(loaded->rows.size());
    }
}
BENCHMARK(BM_ChartLoad)->Unit(benchmark::kMillisecond);

void BM_ChartSave(benchmark::State& state) {
    static ChartYear y(1000);
    if (!y.ok) return state.SkipWithError("no synthetic year");
    auto loaded = chart::loadChart(y.conn);
    if (!loaded) return state.SkipWithError(loaded.error().toUtf8().constData());
    for (auto _ : state) {
        auto saved = chart::saveChart(y.conn, loaded->rows, {});
        if (!saved) return state.SkipWithError(saved.error().toUtf8().constData());
        benchmark::DoNotOptimize(saved->written);
    }
}
BENCHMARK(BM_ChartSave)->Unit(benchmark::kMillisecond);

// A ledger with 20,000 transactions moved to another code and back, each a Save.
void BM_ChartRecode20000(benchmark::State& state) {
    static ChartYear y(0);
    if (!y.ok) return state.SkipWithError("no synthetic year");
    const QString code = QStringLiteral("A1");
    {
        db::Transaction tx(y.conn);
        for (int i = 0; i < 20000; ++i)
            y.conn.exec(QStringLiteral("INSERT INTO Transactions (Rec, RDate, Code, Receipts) "
                                       "VALUES (?, '2007-05-02', ?, 10)"),
                        {double(i + 1), code});
        tx.commit();
    }
    auto loaded = chart::loadChart(y.conn);
    if (!loaded) return state.SkipWithError(loaded.error().toUtf8().constData());
    QList<chart::Row> rows = loaded->rows;
    int at = -1;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].storedCode == code) at = i;
    bool moved = false;
    for (auto _ : state) {
        const QString to = moved ? code : QStringLiteral("A9999");
        chart::applyRecode(rows, at, to);
        auto saved = chart::saveChart(y.conn, rows, {});
        if (!saved) return state.SkipWithError(saved.error().toUtf8().constData());
        rows[at].storedCode = to;
        moved = !moved;
    }
}
BENCHMARK(BM_ChartRecode20000)->Unit(benchmark::kMillisecond);

} // namespace
