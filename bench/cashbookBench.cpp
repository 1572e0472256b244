// Cash-book work on the synthetic 200,000-row year: the first load's counters,
// one day's rows, head balances, and posting rows one by one.

#include "bench/SyntheticYear.h"
#include "cashbook/CashBookDay.h"
#include "cashbook/CashPosting.h"
#include "cashbook/DayBookAccept.h"
#include "cashbook/DayBookStore.h"
#include "cashbook/HeadBalance.h"
#include "core/data/Db.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times cash-book work against one synthetic year file that the benchmarks here share. The year is
// built on first use, ahead of the timed loop, and yearOrSkip hands out its connection or marks
// the benchmark as skipped. The posting and accept benchmarks write into that same file, so the
// rows they add are there for whatever runs after them. Where a step inside a loop fails,
// SkipWithError is followed by a return.
const QString cashBookKey = QStringLiteral("cashbook-bench-key");

// Members are destroyed in reverse order, so the connection goes before the temporary folder that
// holds its file. Keep dir first.
struct CashBookYear {
    QTemporaryDir dir;
    bench::SyntheticYear year;
    db::Connection conn;
    bool ok = false;
    CashBookYear() {
        auto y =
            bench::createSyntheticYear(dir.filePath(QStringLiteral("CB2007.MDB")), cashBookKey);
        // The && stops at a failed creation, so y is not dereferenced and no open is tried without
        // a file.
        ok = y.ok() && conn.open(y->path, cashBookKey).ok();
        // On failure year keeps its default value; test ok before using any of its fields.
        if (ok) year = *y;
    }
};

// The library may call a benchmark function several times to settle its iteration count; the
// static keeps those calls from building the year again.
CashBookYear& cashBookYear() {
    static CashBookYear y;
    return y;
}

// The pointer belongs to the static year. On null the skip is already recorded, and the caller
// just returns.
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
        // Keeps the compiler from dropping a result that nothing else uses.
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
    // An average over the rounds. The same day is read each time, so 10 rounds of 550 rows give
    // 5500 / 10 = 550.
    state.counters["rows/day"] = benchmark::Counter(double(rows) / double(state.iterations()));
}
BENCHMARK(BM_CashBookDayLoad)->Unit(benchmark::kMillisecond);

// value(7) is the eighth ledger; a shorter list would give an empty code instead of failing.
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
    // One round covers all the heads, so divide its time by this figure for the cost of one head.
    state.counters["heads"] = double(codes.size());
}
BENCHMARK(BM_HeadBalanceSweep)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Each post is its own transaction, as the Day Book's Accept posts them.
void BM_Post1000Rows(benchmark::State& state) {
    db::Connection* conn = yearOrSkip(state);
    if (!conn) return;
    const auto& ledgers = cashBookYear().year.ledgers;
    for (auto _ : state) {
        // Read afresh each round, because the posts of an earlier round have moved the numbers on.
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
            // Walks through the ledgers and starts again at the end. With an empty list qMax makes
            // the divisor 1, which avoids a division by zero.
            row.code = ledgers.value(i % qMax(1, int(ledgers.size())));
            row.narration = QStringLiteral("bench entry");
            // Rows 0, 3, 6 and so on carry a cheque date, 334 of the 1,000. Even rows are receipts
            // and odd rows payments, 500 of each.
            row.chequeDate = i % 3 == 0 ? QStringLiteral("12/05/2007") : QString();
            (i % 2 ? row.payments : row.receipts) = QStringLiteral("1,234.50");
            row.dBookId = QStringLiteral("0712061010");
            auto p = cashPosting::postRow(*conn, row, c);
            if (!p) {
                state.SkipWithError(p.error().toUtf8().constData());
                return;
            }
            // Each post starts from the counters the last one returned; without this every row
            // would be posted from the same starting numbers.
            c = p->after;
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
// A single round keeps the growth of the shared year to 1,000 rows. Real time also counts waiting
// for the disk, which CPU time leaves out.
BENCHMARK(BM_Post1000Rows)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A Day Book of n balanced groups on the last day of the year's entries.
QList<dayBook::Group> dayBookGroups(int n, const QDate& day) {
    const auto& ledgers = cashBookYear().year.ledgers;
    QList<dayBook::Group> groups;
    for (int i = 0; i < n; ++i) {
        dayBook::Group g;
        g.date = day.toString(QStringLiteral("dd-MM-yyyy"));
        g.code = ledgers.value(i % qMax(1, int(ledgers.size())));
        g.head = QStringLiteral("Head ") + g.code;
        (i % 2 ? g.payments : g.receipts) = QStringLiteral("1,234.50");
        g.bookId = QStringLiteral("0712061010");
        g.narration = QStringLiteral("By bench entry %1").arg(i);
        // The instrument and the cheque date go together: groups 0, 3, 6 and so on have both, the
        // others neither.
        g.instrument = i % 3 == 0 ? QStringLiteral("Ch 123456") : QString();
        g.chequeDate = i % 3 == 0 ? QStringLiteral("05-03-2008") : QString();
        g.balanceLine = QStringLiteral("Cr. 1,234.50    Dr.     Bal.  1,234.50");
        groups.append(g);
    }
    return groups;
}

// The journal saved after an amount: 0, the last group's amount changed (as after every
// amount typed); 1, every group changed (the first save after a load, a delete at the top).
void BM_DayBookSave200Groups(benchmark::State& state) {
    db::Connection* conn = yearOrSkip(state);
    if (!conn) return;
    const QDate day = cashBookYear().year.firstDay.addDays(300);
    const auto first = dayBookGroups(200, day);
    // The copy shares its data with first until the loop below writes to it; it then detaches, and
    // first keeps its narrations.
    auto other = first;
    for (auto& g : other)
        g.narration += QStringLiteral(" (changed)");
    // An untimed save to start from, so that the first timed save already has a stored day book to
    // differ from.
    if (!dayBookStore::daySave(*conn, first)) {
        state.SkipWithError("day book not saved");
        return;
    }
    qint64 n = 0;
    for (auto _ : state) {
        // With argument 1, n runs 1, 2, 3, so the saves go other, first, other, and each differs
        // from the one before in every group.
        auto groups = state.range(0) == 0 ? first : (++n % 2 ? other : first);
        // The amounts run 101, 102 and on to 1099, then 100 again, so two saves in a row never
        // carry the same one.
        if (state.range(0) == 0) groups.last().receipts = dayBook::amountText(100 + (++n % 1000));
        auto saved = dayBookStore::daySave(*conn, groups);
        if (!saved) {
            state.SkipWithError(saved.error().toUtf8().constData());
            return;
        }
    }
    (void)dayBookStore::dayClear(*conn);
}
BENCHMARK(BM_DayBookSave200Groups)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Accept of 50 groups (five of them edits of posted rows) into the full year, with the
// cash balance read afterwards.
void BM_DayBookAccept50Groups(benchmark::State& state) {
    db::Connection* conn = yearOrSkip(state);
    if (!conn) return;
    (void)conn->exec(QStringLiteral("UPDATE Titles SET LockData = 0"));
    for (auto _ : state) {
        // Reading the counters, building the groups and saving them stay out of the measured time.
        state.PauseTiming();
        auto start = cashBookDay::readCounters(*conn);
        if (!start) {
            state.SkipWithError(start.error().toUtf8().constData());
            return;
        }
        dayBookAccept::AcceptInput in;
        in.groups = dayBookGroups(50, start->latestDate);
        for (int i = 0; i < 5; ++i) {
            // The first five groups point at the last five posted rows: with lastRec 200000 they
            // take 200000 down to 199996.
            in.groups[i].rec = QString::number(start->lastRec - i);
            in.groups[i].status = QStringLiteral("E");
        }
        in.counters.lastRec = start->lastRec;
        in.counters.lastReceiptNo = start->lastReceiptNo;
        in.counters.lastVoucherNo = start->lastVoucherNo;
        in.counters.lastDate = start->latestDate;
        in.newDayPending = true;
        if (!dayBookStore::daySave(*conn, in.groups)) {
            state.SkipWithError("day book not saved");
            return;
        }
        state.ResumeTiming();
        const auto r = dayBookAccept::accept(*conn, in);
        if (r.status != dayBookAccept::AcceptStatus::Accepted) {
            state.SkipWithError(r.message.toUtf8().constData());
            return;
        }
        benchmark::DoNotOptimize(r.counters.lastRec);
        state.PauseTiming();
        // Unlock again so the next round's edits are allowed.
        (void)conn->exec(QStringLiteral("UPDATE Titles SET LockData = 0"));
        // The timer must be running when the round ends: the next round begins by pausing it, and
        // the library stops it after the last.
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
// The count is fixed because each round adds to the shared year: 45 new groups a round, 900 over
// the 20.
BENCHMARK(BM_DayBookAccept50Groups)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace
