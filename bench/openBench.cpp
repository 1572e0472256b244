// Opening the synthetic 200,000-row year as the program does: the first open, which
// brings a new file's columns up to date, and the open-and-load up to the login.

#include "app/RegisterParts.h"
#include "bench/CashBookBench.h"
#include "bench/SyntheticYear.h"
#include "core/data/CipherPages.h"
#include "core/data/Db.h"
#include "core/data/SchemaUpgrade.h"
#include "core/data/YearLoader.h"

#include "cashbook/CashBookView.h"
#include "core/AppControl.h"
#include "core/AppSettings.h"
#include "core/MainDispatch.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/gMain.h"
#include "core/shell/Startup.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/MessageBoxService.h"
#include "core/windows/frmLogin.h"
#include "core/windows/frmOpen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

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
                !c.exec(QStringLiteral("DROP INDEX IF EXISTS ix_Transactions_CodeSums")) ||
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
    db::waitForPageChecks(); // the run goes on long enough to end its check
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

// The day grid's first load before the login: the book's connections opened on the
// year, the last day's rows read and filled, and the grid laid out over them.
void BM_DayGridLoad(benchmark::State& state) {
    PristineYear& y = pristineYear(int(state.range(0)));
    if (!y.ok) {
        state.SkipWithError("no synthetic year");
        return;
    }
    const QString copy = y.dir.filePath(QStringLiteral("DAY2007.MDB"));
    QFile::remove(copy);
    QFile::copy(y.path, copy);
    SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    gMain::resetState();
    const QFileInfo file(copy);
    const YearFile yearFile = YearLoader::fileFor(file.absolutePath(), file.fileName(),
                                                  {QStringLiteral("2007")}, openKey);
    YearLoader::moveBookTo(yearFile);
    const auto loaded = YearLoader::load(YearLoader::requestForOpenYear());
    if (!loaded) {
        state.SkipWithError(loaded.error().toUtf8().constData());
        return;
    }
    YearLoader::openInBook(yearFile, *loaded);
    QWidget window;
    auto* grid = new FlexGrid(&window);
    grid->setGeometry(0, 0, 1000, 500);
    CashBookWidgets w;
    w.fgData = grid;
    w.showStatus = [](const QString&) {};
    CashBookView view;
    view.attach(w);
    view.reArrangeGrid();
    int rows = 0;
    for (auto _ : state) {
        YearBook::instance().setConnection(nullptr); // as the start finds them: none open yet
        book.setSecondConnection(nullptr);
        QString day;
        if (!view.loadCashBookDay(day).ok()) {
            state.SkipWithError("the day did not load");
            return;
        }
        view.reArrangeGrid();
        rows = grid->rows();
    }
    state.counters["grid rows"] = rows;
    gMain::resetState();
}
BENCHMARK(BM_DayGridLoad)
    ->Arg(20000)
    ->Arg(200000)
    ->Arg(2000000)
    ->ArgName("rows")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseRealTime();

// Since the program's own code began (static start-up), for the phases of one start.
QElapsedTimer& sinceStart() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}
const bool startNoted = (sinceStart(), true);

// Plays the user of one start: picks the file in the open dialog as soon as it shows,
// and ends the run when the login shows, noting when each came up.
class StartUser : public QObject {
public:
    explicit StartUser(QString fileName) : m_fileName(std::move(fileName)) {}
    qint64 dialogMs = -1;
    qint64 loginMs = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        if (auto* open = qobject_cast<frmOpen*>(watched); open && dialogMs < 0) {
            dialogMs = sinceStart().elapsed();
            QTimer::singleShot(0, open, [this, open] {
                open->tbPath->setText(m_fileName);
                open->cbOk_Click();
            });
        } else if (auto* login = qobject_cast<frmLogin*>(watched); login && loginMs < 0) {
            loginMs = sinceStart().elapsed();
            QTimer::singleShot(0, login, [login] {
                appControl::quit(0);
                login->close();
            });
        }
        return false;
    }

private:
    QString m_fileName;
};

// The program's start as main() runs it, up to its login, on the year at path; the
// settings, lock and regional store in a folder of the run's own.
bool startToLogin(const QString& path) {
    QTemporaryDir run;
    const QFileInfo file(path);
    appSettings::useFile(run.filePath(QStringLiteral("settings.ini")));
    appSettings::set(QStringLiteral("Security"), QStringLiteral("DatabasePassword"), openKey);
    appSettings::set(QStringLiteral("Source"), QStringLiteral("Path"), file.absolutePath());
    widgetServices::install();
    CashBookView cashBookView;
    registerParts(MainDispatch::instance(), &cashBookView);
    StartUser user(file.fileName());
    qApp->installEventFilter(&user);
    std::unique_ptr<frmMain> mainWindow;
    StartupOptions o;
    o.lockDir = run.path();
    o.regionalFile = run.filePath(QStringLiteral("regional.ini"));
    o.showMainWindow = [&mainWindow] {
        mainWindow = std::make_unique<frmMain>();
        mainWindow->Form_Load();
    };
    gMain::Main(o);
    qApp->removeEventFilter(&user);
    if (const QString times = qEnvironmentVariable("LEDVORA_OPEN_TIMES"); !times.isEmpty()) {
        QFile out(times);
        if (out.open(QIODevice::Append))
            out.write(QByteArray::number(user.dialogMs) + ' ' + QByteArray::number(user.loginMs) +
                      ' ' + QByteArray::number(db::wholeFileChecks()) + '\n');
    }
    return user.loginMs >= 0;
}

// One whole process opening a year up to the login, run by BM_OpenToLoginProcess with
// the file in the environment; skipped otherwise. LEDVORA_OPEN_MODE: "window", the
// program's start with its windows; "nothing", an end at once (the floor of a start);
// else the open and load alone.
void BM_OpenOnce(benchmark::State& state) {
    const QString path = qEnvironmentVariable("LEDVORA_OPEN_FILE");
    if (path.isEmpty()) {
        state.SkipWithError("run by BM_OpenToLoginProcess");
        return;
    }
    if (const QString records = qEnvironmentVariable("LEDVORA_CHECK_RECORDS"); !records.isEmpty())
        db::setCheckRecordFolder(records);
    const QString mode = qEnvironmentVariable("LEDVORA_OPEN_MODE");
    for (auto _ : state) {
        if (mode == QLatin1String("nothing")) continue;
        const bool ok = mode == QLatin1String("window") ? startToLogin(path) : openAndLoad(state, path);
        if (!ok) std::exit(2);
    }
    // A run that keeps its checks lasts, as the program's do, until its check has ended.
    if (!qEnvironmentVariable("LEDVORA_CHECK_RECORDS").isEmpty()) db::waitForPageChecks();
}
BENCHMARK(BM_OpenOnce)->Iterations(1)->Unit(benchmark::kMillisecond);

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Start, open and load to the login, whole process against whole process: the first
// run of a file (every page checked) and a later run (its check recorded). Medians.
// Argument start: 0, the open and load alone; 1, the program's start with its windows,
// the open dialog and the login (and when each showed, counted from the program's own
// start-up); 2, a run that ends at once, the floor under both.
void BM_OpenToLoginProcess(benchmark::State& state) {
    PristineYear& y = pristineYear(int(state.range(0)));
    if (!y.ok) {
        state.SkipWithError("no synthetic year");
        return;
    }
    const bool recorded = state.range(1) == 1;
    const int start = int(state.range(2));
    const QString copy = y.dir.filePath(QStringLiteral("PROCESS2007.MDB"));
    QFile::remove(copy);
    QFile::copy(y.path, copy);
    QTemporaryDir records;
    const QString times = records.filePath(QStringLiteral("times"));
    const QMap<QString, QString> env = {
        {QStringLiteral("LEDVORA_OPEN_FILE"), copy},
        {QStringLiteral("LEDVORA_CHECK_RECORDS"), recorded ? records.path() : QString()},
        {QStringLiteral("LEDVORA_OPEN_MODE"),
         start == 1 ? QStringLiteral("window") : start == 2 ? QStringLiteral("nothing") : QString()},
        {QStringLiteral("LEDVORA_OPEN_TIMES"), times}};
    const QStringList args = {QStringLiteral("--benchmark_filter=^BM_OpenOnce/")};
    QString failure;
    if (recorded &&
        reportBench::runProcess(QCoreApplication::applicationFilePath(), args, env, &failure) < 0) {
        state.SkipWithError(failure.toUtf8().constData());
        return;
    }
    QFile::remove(times);
    std::vector<double> runs;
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
        runs.push_back(s);
        state.SetIterationTime(s);
    }
    std::vector<double> dialog, login;
    double checks = 0;
    QFile phases(times);
    if (phases.open(QIODevice::ReadOnly))
        for (const QByteArray& line : phases.readAll().split('\n'))
            if (const QList<QByteArray> f = line.split(' '); f.size() == 3) {
                dialog.push_back(f[0].toDouble());
                login.push_back(f[1].toDouble());
                checks = std::max(checks, f[2].toDouble());
            }
    state.counters["median ms"] = median(runs) * 1000;
    if (!login.empty()) {
        state.counters["dialog ms"] = median(dialog);
        state.counters["login ms"] = median(login);
        state.counters["whole checks"] = checks; // the most one run made
    }
    state.counters["peak MB"] = double(peak) / 1024;
    state.counters["file MB"] = double(QFileInfo(copy).size()) / 1e6;
}
BENCHMARK(BM_OpenToLoginProcess)
    ->ArgsProduct({{20000, 200000, 2000000}, {0, 1}, {0, 1, 2}})
    ->ArgNames({"rows", "recorded", "start"})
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
