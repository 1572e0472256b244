// Verify Ledger on the synthetic 200,000-row year whose months April to January
// are closed: every account, one account, and the closing of February by a lock
// move (rolled back after each run). Each verification opens its own connection,
// as the dialog does.

#include "bench/SyntheticYear.h"
#include "core/data/Db.h"
#include "core/data/LockPoint.h"
#include "reports/LedgerVerify.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString verifyKey = QStringLiteral("verify-bench-key");

// The highest Rec dated up to the end of the month (yyyy-mm-dd bound).
qint64 lastRecBefore(db::Connection& conn, const QString& nextMonthStart) {
    auto v = conn.scalar(QStringLiteral("SELECT MAX(Rec) FROM Transactions WHERE RDate < ?"),
                         {nextMonthStart});
    return v.ok() ? qint64(v->toDouble()) : 0;
}

struct VerifyYear {
    QTemporaryDir dir;
    bench::SyntheticYear year;
    qint64 februaryLock = 0;
    bool ok = false;
    VerifyYear() {
        auto y = bench::createSyntheticYear(dir.filePath(QStringLiteral("VB2007.MDB")), verifyKey);
        if (!y.ok()) return;
        year = *y;
        db::Connection conn;
        if (!conn.open(year.path, verifyKey).ok()) return;
        // Lock to the end of January: April to January close.
        ok = lockPoint::store(conn, lastRecBefore(conn, QStringLiteral("2008-02-01"))).ok();
        februaryLock = lastRecBefore(conn, QStringLiteral("2008-03-01"));
    }
};

VerifyYear& verifyYear() {
    static VerifyYear y;
    return y;
}

void runVerify(benchmark::State& state, const verify::Selection& sel) {
    VerifyYear& y = verifyYear();
    if (!y.ok) {
        state.SkipWithError("no synthetic year");
        return;
    }
    qint64 blocks = 0;
    for (auto _ : state) {
        db::Connection conn;
        if (!conn.open(y.year.path, verifyKey).ok()) {
            state.SkipWithError("open failed");
            return;
        }
        auto r = verify::run(conn, sel);
        if (!r) {
            state.SkipWithError(r.error().toUtf8().constData());
            return;
        }
        blocks = r->blocks.size();
        benchmark::DoNotOptimize(blocks);
    }
    state.counters["blocks"] = double(blocks);
}

void BM_VerifyAllAccounts(benchmark::State& state) {
    runVerify(state, {});
}
BENCHMARK(BM_VerifyAllAccounts)->Unit(benchmark::kMillisecond);

void BM_VerifyOneAccount(benchmark::State& state) {
    verify::Selection sel;
    sel.codeFrom = verifyYear().year.ledgers.value(100);
    runVerify(state, sel);
}
BENCHMARK(BM_VerifyOneAccount)->Unit(benchmark::kMillisecond);

void BM_VerifyCloseMonth(benchmark::State& state) {
    VerifyYear& y = verifyYear();
    if (!y.ok) {
        state.SkipWithError("no synthetic year");
        return;
    }
    db::Connection conn;
    if (!conn.open(y.year.path, verifyKey).ok()) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        db::Transaction tx(conn);
        const Status st = lockPoint::store(conn, y.februaryLock);
        if (!st) {
            state.SkipWithError(st.error().toUtf8().constData());
            return;
        }
        tx.rollback();
    }
}
BENCHMARK(BM_VerifyCloseMonth)->Unit(benchmark::kMillisecond);

} // namespace
