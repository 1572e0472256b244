// Opening the synthetic 200,000-row year as the program does: the first open, which
// brings a new file's columns up to date, and the open-and-load up to the login.

#include "bench/CashBookBench.h"
#include "bench/SyntheticYear.h"
#include "core/data/CipherPages.h"
#include "core/data/Db.h"
#include "core/data/SchemaUpgrade.h"
#include "core/data/YearLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <map>
#include <vector>
#include <memory>

namespace {

const QString openKey = QStringLiteral("open-bench-key");

// A filled year as createDataFile and the fill leave it, never opened by the program.
struct PristineYear {
    QTemporaryDir dir;
    QString path;
    bool ok = false;
    explicit PristineYear(int rows = 200000) {
        bench::SyntheticYearSpec spec;
        spec.transactions = rows;
        auto y = bench::createSyntheticYear(dir.filePath(QStringLiteral("PRISTINE2007.MDB")),
                                            openKey, spec);
        ok = y.ok();
        if (ok) path = y->path;
    }
};

PristineYear& pristineYear(int rows = 200000) {
    static std::map<int, std::unique_ptr<PristineYear>> years;
    auto& y = years[rows];
    if (!y) y = std::make_unique<PristineYear>(rows);
    return *y;
}

YearLoadRequest requestFor(const QString& path) {
    YearLoadRequest r;
    r.dataFile = path;
    r.dbPassword = openKey;
    r.prevYearFile = path.left(path.size() - 8) + QStringLiteral("2006.MDB");
    r.yearStart = QStringLiteral("2007-04-01");
    r.yearEnd = QStringLiteral("2008-03-31");
    r.finYear = 2007;
    r.yearList = {QStringLiteral("2007")};
    r.openChecks = true; // chosen in the open dialog
    return r;
}

// The open dialog's look at the file, the load, and the steps after the login.
bool openAndLoad(benchmark::State& state, const QString& path) {
    {
        db::Connection probe;
        if (const Status s = probe.open(path, openKey); !s) {
            state.SkipWithError(s.error().toUtf8().constData());
            return false;
        }
    }
    const auto loaded = YearLoader::load(requestFor(path));
    if (!loaded) {
        state.SkipWithError(loaded.error().toUtf8().constData());
        return false;
    }
    benchmark::DoNotOptimize(loaded->headList.size());
    db::Connection conn;
    if (const Status s = conn.open(path, openKey); !s) {
        state.SkipWithError(s.error().toUtf8().constData());
        return false;
    }
    SchemaUpgrade upgrade(conn, SchemaUpgrade::Context{QString(), openKey},
                          [](const QString&, int, const QString&) { return 1; });
    upgrade.runAfterLogin();
    return true;
}

// Each iteration opens a fresh copy of the pristine year: the open that widens columns.
// Argument 1: a file of the version before, without the batch and head-sum indexes,
// which its first open builds once.
void BM_FirstOpen(benchmark::State& state) {
    const bool older = state.range(0) == 1;
    PristineYear& y = pristineYear();
    if (!y.ok) {
        state.SkipWithError("no synthetic year");
        return;
    }
    const QString copy = y.dir.filePath(QStringLiteral("FIRST2007.MDB"));
    const qint64 before = QFileInfo(y.path).size();
    qint64 after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(copy);
        QFile::copy(y.path, copy);
        if (older) {
            db::Connection c;
            if (!c.open(copy, openKey) ||
                !c.exec(QStringLiteral("DROP INDEX IF EXISTS ix_Transactions_CodeDateSums")) ||
                !c.exec(QStringLiteral("DROP INDEX IF EXISTS ix_Transactions_DateSums")) ||
                !c.exec(QStringLiteral("DROP INDEX IF EXISTS ix_Transactions_DBookID")) ||
                !c.exec(
                    QStringLiteral("CREATE INDEX ix_Transactions_RDate ON Transactions (RDate)")) ||
                !c.exec(
                    QStringLiteral("CREATE INDEX ix_Transactions_Code ON Transactions (Code)"))) {
                state.SkipWithError("could not make the older file");
                return;
            }
            c.close();
        }
        db::forgetKeys(); // a new run of the program
        state.ResumeTiming();
        if (!openAndLoad(state, copy)) return;
        state.PauseTiming();
        after = QFileInfo(copy).size();
        state.ResumeTiming();
    }
    state.counters["MB before"] = double(before) / 1e6;
    state.counters["MB after"] = double(after) / 1e6;
}
BENCHMARK(BM_FirstOpen)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// An up-to-date year: 0, the first open of the run with no check recorded (every page
// checked); 1, a later open of the run; 2, the first open of a later run, the file's
// check recorded by an earlier one (as the program keeps it).
void BM_OpenAndLoad(benchmark::State& state) {
    PristineYear& y = pristineYear(int(state.range(0)));
    if (!y.ok) {
        state.SkipWithError("no synthetic year");
        return;
    }
    const int mode = int(state.range(1));
    QTemporaryDir records;
    db::setCheckRecordFolder(mode == 2 ? records.path() : QString());
    const QString copy = y.dir.filePath(QStringLiteral("LOADED2007.MDB"));
    QFile::remove(copy);
    QFile::copy(y.path, copy);
    db::forgetKeys();
    if (!openAndLoad(state, copy)) return;
    const int before = db::wholeFileChecks();
    for (auto _ : state) {
        if (mode != 1) {
            state.PauseTiming();
            db::forgetKeys();
            state.ResumeTiming();
        }
        if (!openAndLoad(state, copy)) return;
    }
    db::setCheckRecordFolder({});
    state.counters["whole checks"] = double(db::wholeFileChecks() - before) / double(state.iterations());
    state.counters["file MB"] = double(QFileInfo(copy).size()) / 1e6;
}
BENCHMARK(BM_OpenAndLoad)
    ->ArgsProduct({{20000, 200000, 2000000}, {0, 1, 2}})
    ->ArgNames({"rows", "open"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One whole process opening a year up to the login, run by BM_OpenToLoginProcess with
// the file in the environment; skipped otherwise.
void BM_OpenOnce(benchmark::State& state) {
    const QString path = qEnvironmentVariable("LEDVORA_OPEN_FILE");
    if (path.isEmpty()) {
        state.SkipWithError("run by BM_OpenToLoginProcess");
        return;
    }
    if (const QString records = qEnvironmentVariable("LEDVORA_CHECK_RECORDS"); !records.isEmpty())
        db::setCheckRecordFolder(records);
    for (auto _ : state)
        if (!openAndLoad(state, path)) std::exit(2);
}
BENCHMARK(BM_OpenOnce)->Iterations(1)->Unit(benchmark::kMillisecond);

// Start, open and load to the login, whole process against whole process: the first
// run of a file (every page checked) and a later run (its check recorded). Medians.
void BM_OpenToLoginProcess(benchmark::State& state) {
    PristineYear& y = pristineYear(int(state.range(0)));
    if (!y.ok) {
        state.SkipWithError("no synthetic year");
        return;
    }
    const bool recorded = state.range(1) == 1;
    const QString copy = y.dir.filePath(QStringLiteral("PROCESS2007.MDB"));
    QFile::remove(copy);
    QFile::copy(y.path, copy);
    QTemporaryDir records;
    const QMap<QString, QString> env = {
        {QStringLiteral("LEDVORA_OPEN_FILE"), copy},
        {QStringLiteral("LEDVORA_CHECK_RECORDS"), recorded ? records.path() : QString()}};
    const QStringList args = {QStringLiteral("--benchmark_filter=^BM_OpenOnce/")};
    QString failure;
    if (recorded &&
        reportBench::runProcess(QCoreApplication::applicationFilePath(), args, env, &failure) < 0) {
        state.SkipWithError(failure.toUtf8().constData());
        return;
    }
    std::vector<double> times;
    long peak = 0;
    for (auto _ : state) {
        long kb = 0;
        const double s =
            reportBench::runProcess(QCoreApplication::applicationFilePath(), args, env, &failure, &kb);
        if (s < 0) {
            state.SkipWithError(failure.toUtf8().constData());
            return;
        }
        peak = std::max(peak, kb);
        times.push_back(s);
        state.SetIterationTime(s);
    }
    std::sort(times.begin(), times.end());
    state.counters["median ms"] = times.empty() ? 0 : times[times.size() / 2] * 1000;
    state.counters["peak MB"] = double(peak) / 1024;
    state.counters["file MB"] = double(QFileInfo(copy).size()) / 1e6;
}
BENCHMARK(BM_OpenToLoginProcess)
    ->ArgsProduct({{20000, 200000, 2000000}, {0, 1}})
    ->ArgNames({"rows", "recorded"})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The two costs of the first open of a file in a run: deriving its key, checking its pages.
void BM_DeriveKey(benchmark::State& state) {
    const QByteArray salt = cipherPages::readSalt(pristineYear().path);
    for (auto _ : state)
        benchmark::DoNotOptimize(cipherPages::deriveKey(openKey.toUtf8(), salt));
}
BENCHMARK(BM_DeriveKey)->Unit(benchmark::kMillisecond);

void BM_PageCheck(benchmark::State& state) {
    const QString path = pristineYear().path;
    const QByteArray salt = cipherPages::readSalt(path);
    const QByteArray key = cipherPages::deriveKey(openKey.toUtf8(), salt);
    for (auto _ : state) {
        const auto scan = cipherPages::scan(path, key, salt, 4096);
        if (!scan.allGood()) {
            state.SkipWithError("the pages do not check");
            return;
        }
        state.counters["pages"] = double(scan.pages);
    }
}
BENCHMARK(BM_PageCheck)->Unit(benchmark::kMillisecond);

} // namespace
