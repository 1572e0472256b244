// Loading a posted batch back into the Day Book on the synthetic 200,000-row year: by
// batch stamp and, for a row without one, by its date (about 550 rows either way).

#include "bench/SyntheticYear.h"
#include "cashbook/DayBookEdit.h"
#include "core/data/Db.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString editKey = QStringLiteral("edit-bench-key");

struct EditYear {
    QTemporaryDir dir;
    db::Connection conn;
    qint64 stampedRec = 0;   // a row of a mid-year batch
    qint64 unstampedRec = 0; // a row of a day whose rows carry no stamp
    bool ok = false;
    EditYear() {
        auto y = bench::createSyntheticYear(dir.filePath(QStringLiteral("ED2007.MDB")), editKey);
        ok = y.ok() && conn.open(y->path, editKey).ok();
        if (!ok) return;
        const QString half = y->firstDay.addDays(180).toString(Qt::ISODate);
        const QString later = y->firstDay.addDays(200).toString(Qt::ISODate);
        auto a = conn.scalar(QStringLiteral("SELECT MIN(Rec) FROM Transactions WHERE RDate = ?"),
                             {half});
        auto b = conn.scalar(QStringLiteral("SELECT MIN(Rec) FROM Transactions WHERE RDate = ?"),
                             {later});
        // The rows of that day as an import leaves them: no batch stamp.
        ok = a.ok() && b.ok() &&
             conn.exec(QStringLiteral("UPDATE Transactions SET DBookID = NULL WHERE RDate = ?"),
                       {later})
                 .ok();
        stampedRec = a.ok() ? a->toLongLong() : 0;
        unstampedRec = b.ok() ? b->toLongLong() : 0;
    }
};

EditYear& editYear() {
    static EditYear y;
    return y;
}

void loadBatch(benchmark::State& state, bool byDate) {
    EditYear& y = editYear();
    if (!y.ok) {
        state.SkipWithError("no synthetic year");
        return;
    }
    dayBookEdit::EditRequest req;
    req.rec = byDate ? y.unstampedRec : y.stampedRec;
    req.withBalances = state.range(0) != 0;
    qint64 groups = 0;
    for (auto _ : state) {
        auto l = dayBookEdit::dayEditLoad(y.conn, req);
        if (!l || l->outcome != dayBookEdit::EditLoad::Outcome::Loaded) {
            state.SkipWithError("the batch did not load");
            return;
        }
        groups += l->groups.size();
    }
    state.counters["groups"] = benchmark::Counter(double(groups) / double(state.iterations()));
}

void BM_EditLoadByBatchStamp(benchmark::State& state) {
    loadBatch(state, false);
}
void BM_EditLoadByDate(benchmark::State& state) {
    loadBatch(state, true);
}
// Argument: 1 with the balance lines, 0 without.
BENCHMARK(BM_EditLoadByBatchStamp)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditLoadByDate)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
