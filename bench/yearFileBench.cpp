// Year file throughput: writing a synthetic year, reading one day, one head's year, the year.

#include "core/data/Db.h"
#include "bench/SyntheticYear.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString benchKey = QStringLiteral("bench-key");

// One filled year shared by the read benchmarks.
struct SharedYear {
    QTemporaryDir dir;
    bench::SyntheticYear year;
    bool ok = false;
    SharedYear() {
        auto y =
            bench::createSyntheticYear(dir.filePath(QStringLiteral("BENCH2007.MDB")), benchKey);
        ok = y.ok();
        if (ok) year = *y;
    }
};

// Made on the first call, which readRows does ahead of its timed loop, so the cost of filling the
// year stays out of the read figures.
SharedYear& sharedYear() {
    static SharedYear y;
    return y;
}

// Each iteration writes into a temporary directory of its own, so it never meets an earlier file.
// Making and removing that directory falls inside the timed part.
void BM_WriteSyntheticYear(benchmark::State& state) {
    bench::SyntheticYearSpec spec;
    spec.transactions = int(state.range(0));
    qint64 rows = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        auto y =
            bench::createSyntheticYear(dir.filePath(QStringLiteral("W2007.MDB")), benchKey, spec);
        if (!y) {
            state.SkipWithError(y.error().toUtf8().constData());
            return;
        }
        // Counts the head codes as well as the transactions, so the rate covers both.
        rows += y->transactions + y->codes.size();
    }
    state.SetItemsProcessed(rows);
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteSyntheticYear)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// Runs one query per iteration over a connection opened before the loop, so opening is not timed.
// params is called again for each iteration, which lets a caller bind a different value every
// time.
void readRows(benchmark::State& state, const QString& sql,
              const std::function<QVariantList()>& params) {
    SharedYear& y = sharedYear();
    if (!y.ok) {
        state.SkipWithError("no synthetic year");
        return;
    }
    db::Connection conn;
    if (!conn.open(y.year.path, benchKey)) {
        state.SkipWithError("open failed");
        return;
    }
    qint64 rows = 0;
    double sum = 0;
    for (auto _ : state) {
        const Status s = conn.forEach(sql, params(), [&](const db::Row& r) {
            // Fetching both amounts makes each row's values really be read, not just stepped over.
            sum += r.number(QStringLiteral("Receipts")) - r.number(QStringLiteral("Payments"));
            ++rows;
            return true;
        });
        if (!s) {
            state.SkipWithError(s.error().toUtf8().constData());
            return;
        }
    }
    // Keeps the compiler from dropping the sum, and the work behind it, as unused.
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(rows);
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
    // The average number of rows per query, as the queries of one benchmark can return different
    // counts.
    state.counters["rows"] = double(rows) / double(state.iterations());
}

// Goes through 100 different days, from day 100 to day 199 after the first, then starts over, so
// the figure does not hang on one day's size.
void BM_ReadOneDay(benchmark::State& state) {
    int i = 0;
    readRows(state, QStringLiteral("SELECT * FROM Transactions WHERE RDate = ? ORDER BY Rec"),
             [&] { return QVariantList{sharedYear().year.firstDay.addDays(100 + (i++ % 100))}; });
}
BENCHMARK(BM_ReadOneDay)->Unit(benchmark::kMicrosecond);

void BM_ReadOneHeadsYear(benchmark::State& state) {
    int i = 0;
    readRows(state, QStringLiteral("SELECT * FROM Transactions WHERE Code = ? ORDER BY RDate, Rec"),
             [&] {
                 const QStringList& l = sharedYear().year.ledgers;
                 // Steps 37 places at a time so that successive queries hit heads far apart. In a
                 // list of 2,000 the positions go 0, 37, 74, and i = 55 wraps to 2035 - 2000 = 35.
                 return QVariantList{l.at((i++ * 37) % l.size())};
             });
}
BENCHMARK(BM_ReadOneHeadsYear)->Unit(benchmark::kMicrosecond);

// No parameters to bind: each iteration reads the whole table in Rec order.
void BM_ReadWholeYear(benchmark::State& state) {
    readRows(state, QStringLiteral("SELECT * FROM Transactions ORDER BY Rec"),
             [] { return QVariantList{}; });
}
BENCHMARK(BM_ReadWholeYear)->Unit(benchmark::kMillisecond);

} // namespace
