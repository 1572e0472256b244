// Cash-book work on the synthetic 200,000-row year: the first load's counters,
// one day's rows, head balances, and posting rows one by one.

#include "cashbook/CashBookDay.h"
#include "cashbook/CashPosting.h"
#include "core/data/Db.h"
#include "cashbook/HeadBalance.h"
#include "bench/SyntheticYear.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString cashBookKey = QStringLiteral("cashbook-bench-key");

struct CashBookYear {
    QTemporaryDir dir;
    bench::SyntheticYear year;
    db::Connection conn;
    bool ok = false;
    CashBookYear() {
        auto y =
            bench::createSyntheticYear(dir.filePath(QStringLiteral("CB2007.MDB")), cashBookKey);
        ok = y.ok() && conn.open(y->path, cashBookKey).ok();
        if (ok) year = *y;
    }
};

CashBookYear& cashBookYear() {
    static CashBookYear y;
    return y;
}

db::Connection* yearOrSkip(benchmark::State& state) {
    CashBookYear& y = cashBookYear();
    if (!y.ok) {
        state.SkipWithError("no synthetic year");
        return nullptr;
    }
    return &y.conn;
}

void BM_CashBookFirstLoadCounters(benchmark::State& state) {
    db::Connection* conn = yearOrSkip(state);
    if (!conn) return;
    for (auto _ : state) {
        auto c = cashBookDay::readCounters(*conn);
        if (!c) {
            state.SkipWithError(c.error().toUtf8().constData());
            return;
        }
        benchmark::DoNotOptimize(c->lastRec);
    }
}
BENCHMARK(BM_CashBookFirstLoadCounters)->Unit(benchmark::kMillisecond);

void BM_CashBookDayLoad(benchmark::State& state) {
    db::Connection* conn = yearOrSkip(state);
    if (!conn) return;
    const QDate day = cashBookYear().year.firstDay.addDays(180);
    qint64 rows = 0;
    for (auto _ : state) {
        auto d = cashBookDay::readDay(*conn, day);
        if (!d) {
            state.SkipWithError(d.error().toUtf8().constData());
            return;
        }
        rows += d->size();
    }
    state.counters["rows/day"] = benchmark::Counter(double(rows) / double(state.iterations()));
}
BENCHMARK(BM_CashBookDayLoad)->Unit(benchmark::kMillisecond);

void BM_HeadBalance(benchmark::State& state) {
    db::Connection* conn = yearOrSkip(state);
    if (!conn) return;
    // 0: the cash account; 1: a ledger that carries entries.
    const QString code =
        state.range(0) == 0 ? QStringLiteral("C") : cashBookYear().year.ledgers.value(7);
    for (auto _ : state) {
        auto t = headBalances::compute(*conn, code);
        if (!t) {
            state.SkipWithError(t.error().toUtf8().constData());
            return;
        }
        benchmark::DoNotOptimize(t->balance);
    }
}
BENCHMARK(BM_HeadBalance)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every head's balance in one sweep, each code once, as a report over the chart does.
void BM_HeadBalanceSweep(benchmark::State& state) {
    db::Connection* conn = yearOrSkip(state);
    if (!conn) return;
    const QStringList& codes = cashBookYear().year.codes;
    for (auto _ : state) {
        for (const QString& code : codes) {
            auto t = headBalances::compute(*conn, code);
            if (!t) {
                state.SkipWithError(t.error().toUtf8().constData());
                return;
            }
            benchmark::DoNotOptimize(t->balance);
        }
    }
    state.counters["heads"] = double(codes.size());
}
BENCHMARK(BM_HeadBalanceSweep)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Each post is its own transaction, as the Day Book's Accept posts them.
void BM_Post1000Rows(benchmark::State& state) {
    db::Connection* conn = yearOrSkip(state);
    if (!conn) return;
    const auto& ledgers = cashBookYear().year.ledgers;
    for (auto _ : state) {
        auto start = cashBookDay::readCounters(*conn);
        if (!start) {
            state.SkipWithError(start.error().toUtf8().constData());
            return;
        }
        cashPosting::Counters c;
        c.lastRec = start->lastRec;
        c.lastReceiptNo = start->lastReceiptNo;
        c.lastVoucherNo = start->lastVoucherNo;
        c.lastDate = start->latestDate;
        const QString date = start->latestDate.toString(QStringLiteral("dd-MM-yyyy"));
        for (int i = 0; i < 1000; ++i) {
            cashPosting::PostingRow row;
            row.date = date;
            row.code = ledgers.value(i % qMax(1, int(ledgers.size())));
            row.narration = QStringLiteral("bench entry");
            row.chequeDate = i % 3 == 0 ? QStringLiteral("12/05/2007") : QString();
            (i % 2 ? row.payments : row.receipts) = QStringLiteral("1,234.50");
            row.dBookId = QStringLiteral("0712061010");
            auto p = cashPosting::postRow(*conn, row, c);
            if (!p) {
                state.SkipWithError(p.error().toUtf8().constData());
                return;
            }
            c = p->after;
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Post1000Rows)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
