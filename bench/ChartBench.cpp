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
        auto y =
            bench::createSyntheticYear(dir.filePath(QStringLiteral("CH2007.MDB")), chartKey, spec);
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
struct RecodeYear : ChartYear {
    QList<chart::Row> rows;
    int at = -1;
    bool moved = false;
    RecodeYear() : ChartYear(1) {
        if (!ok) return;
        db::Transaction tx(conn);
        for (int i = 0; i < 20000; ++i)
            ok = ok && conn.exec(QStringLiteral("INSERT INTO Transactions (Rec, RDate, Code, "
                                                "Receipts) VALUES (?, '2007-05-02', 'A1', 10)"),
                                 {double(i + 10)})
                           .ok();
        ok = ok && tx.commit().ok();
        auto loaded = chart::loadChart(conn);
        ok = ok && loaded.ok();
        if (!ok) return;
        rows = loaded->rows;
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].storedCode == QStringLiteral("A1")) at = i;
        ok = at >= 0;
    }
};

void BM_ChartRecode20000(benchmark::State& state) {
    static RecodeYear y;
    if (!y.ok) return state.SkipWithError("no synthetic year");
    for (auto _ : state) {
        const QString to = y.moved ? QStringLiteral("A1") : QStringLiteral("A9999");
        chart::applyRecode(y.rows, y.at, to);
        auto saved = chart::saveChart(y.conn, y.rows, {});
        if (!saved) return state.SkipWithError(saved.error().toUtf8().constData());
        y.rows[y.at].storedCode = to;
        y.moved = !y.moved;
    }
}
BENCHMARK(BM_ChartRecode20000)->Unit(benchmark::kMillisecond);

} // namespace
