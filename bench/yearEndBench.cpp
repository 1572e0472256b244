// The New Year posting of the synthetic 200,000-row, 2,000-head year into a new file.

#include "bench/SyntheticYear.h"
#include "core/PasswordHash.h"
#include "core/data/Db.h"
#include "core/data/gNewMDB.h"
#include "transfer/YearEndPosting.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString yearEndKey = QStringLiteral("year-end-bench-key");

// The closed year that the postings read from. ok ends true only when the year was made, opened,
// and its password hash stored.
struct PreviousYear {
    QTemporaryDir dir;
    bench::SyntheticYear year;
    bool ok = false;
    PreviousYear() {
        auto y = bench::createSyntheticYear(dir.filePath(QStringLiteral("YE2007.MDB")), yearEndKey);
        ok = y.ok();
        if (!ok) return;
        year = *y;
        // A year in use holds both passwords as hashes; the posting carries them.
        db::Connection conn;
        const QString hash = passwordHash::make(QStringLiteral("bench-password"));
        // The steps stop at the first failure, so an empty hash is never written. The UPDATE has
        // no WHERE and sets every row of Titles.
        ok = conn.open(year.path, yearEndKey).ok() && !hash.isEmpty() &&
             conn.exec(QStringLiteral("UPDATE Titles SET LogIn = ?"), {hash}).ok();
    }
};

// Built on the first call and kept until the program ends, so both argument runs post from the
// same source and its making is not timed.
PreviousYear& previousYear() {
    static PreviousYear y;
    return y;
}

// Posts the closing balances into a newly made file in each iteration. With argument 0 only the
// posting is timed.
void BM_NewYearPosting(benchmark::State& state) {
    PreviousYear& prev = previousYear();
    if (!prev.ok) {
        state.SkipWithError("no synthetic year");
        return;
    }
    const QString target = prev.dir.filePath(QStringLiteral("YE2008.MDB"));
    yearEnd::PostingRequest request;
    request.sourcePath = prev.year.path;
    request.password = yearEndKey;
    request.addCode = yearEnd::addCodeNewYear;
    request.titleYear = 2008;
    int heads = 0;
    // Arg 1: the making and opening of the new file counted too, as New Year does it.
    const bool withFile = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        // conn belongs to the loop body, so the previous iteration's connection is gone before its
        // file is removed here.
        QFile::remove(target);
        if (withFile) state.ResumeTiming();
        db::Connection conn;
        if (!gNewMDB::createDataFile(target, yearEndKey).ok() ||
            !conn.open(target, yearEndKey).ok()) {
            state.SkipWithError("no target file");
            return;
        }
        // The clock resumes once per iteration either way: before the file is made for argument 1,
        // here for argument 0.
        if (!withFile) state.ResumeTiming();
        const auto r = yearEnd::postClosingBalances(request, conn);
        if (!r) {
            state.SkipWithError(r.error().toUtf8().constData());
            return;
        }
        // Overwritten each time, so the counter shows the last iteration's figure, not a sum.
        heads = r->headsAdded;
    }
    state.counters["heads"] = heads;
}
BENCHMARK(BM_NewYearPosting)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace
