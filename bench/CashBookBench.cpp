// The Cash Book report of a whole year on the synthetic 200,000- and 2,000,000-row
// years: the build (a connection of its own, the read in parts on several threads or in
// one, the days) and the build with every cell's text, the engine's access path in the
// label; then whole processes side
// by side with ledger(1) on the same year written as a journal (each row one entry
// against the cash account).

#include "bench/CashBookBench.h"

#include "bench/SyntheticYear.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "core/widgets/FlexGrid.h"
#include "reports/CashBookGrid.h"
#include "reports/CashBookReport.h"
#include "reports/LedgerBuild.h"
#include "reports/LedgerGrid.h"
#include "reports/ReceiptsPaymentsReport.h"
#include "reports/ReportBuilders.h"
#include "reports/ReportData.h"
#include "reports/ReportDispatch.h"
#include "reports/ReportView.h"
#include "reports/RowKinds.h"
#include "reports/Schedules.h"
#include "reports/SchedulesGrid.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace reportBench {

namespace {
const QString key = QStringLiteral("report-bench-key");
} // namespace

BenchYear::BenchYear(int rows) {
    bench::SyntheticYearSpec spec;
    spec.transactions = rows;
    auto y = bench::createSyntheticYear(dir.filePath(QStringLiteral("RB2007.MDB")), key, spec);
    if (!y) {
        error = y.error();
        return;
    }
    year = *y;
    options.year = spec.finYear;
    options.yearFile = year.path;
    options.connStr = db::makeConnectionString(year.path, key);
    // A year the program opened in an earlier run has its pages' whole check recorded, and
    // a later open checks only its ends. A fresh copy's first open here checks it whole
    // beside the reads instead, on one of two cores: done once before anything is timed.
    if (db::Connection conn; conn.open(year.path, key)) db::waitForPageChecks();
    ok = true;
}

reports::ReportOptions BenchYear::optionsFor(int kind) const {
    reports::ReportOptions o = options;
    o.kind = kind;
    return o;
}

QString BenchYear::journal() {
    if (!journalPath.isEmpty()) return journalPath;
    db::Connection conn;
    if (!conn.open(year.path, key)) return {};
    const QString path = dir.filePath(QStringLiteral("year.journal"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    QTextStream out(&f);
    // Amounts in paise written as rupees, so ledger sums exactly as we do.
    const auto money = [](qint64 p) {
        return QStringLiteral("%1%2.%3")
            .arg(p < 0 ? QStringLiteral("-") : QString())
            .arg(qAbs(p) / 100)
            .arg(qAbs(p) % 100, 2, 10, QLatin1Char('0'));
    };
    conn.forEach(QStringLiteral("SELECT RDate, Code, Narration, CAST(ROUND(Receipts * 100) AS "
                                "INTEGER), CAST(ROUND(Payments * 100) AS INTEGER) FROM "
                                "Transactions ORDER BY Rec"),
                 {}, [&](const db::Row& r) {
                     const QString day = r.value(0).toString().left(10).replace(u'-', u'/');
                     const qint64 in = r.value(3).toLongLong() - r.value(4).toLongLong();
                     out << day << ' ' << r.value(2).toString()
                         << "\n    Heads:" << r.value(1).toString() << "  " << money(-in)
                         << "\n    Cash\n\n";
                     return true;
                 });
    out.flush();
    journalPath = path;
    return path;
}

BenchYear& year(int rows) {
    static QMap<int, std::shared_ptr<BenchYear>> years;
    auto& y = years[rows];
    if (!y) y = std::make_shared<BenchYear>(rows);
    return *y;
}

BenchYear* yearOrSkip(benchmark::State& state) {
    BenchYear& y = year(int(state.range(0)));
    if (!y.ok) {
        state.SkipWithError(("no synthetic year: " + y.error).toUtf8().constData());
        return nullptr;
    }
    return &y;
}

QString cacheText(const reports::ReportOptions& o) {
    db::Connection conn;
    if (!conn.openConnectionString(o.connStr)) return {};
    auto kb = conn.scalar(QStringLiteral("PRAGMA cache_size"));
    const qint64 v = kb ? kb->toLongLong() : 0;
    return v < 0 ? QStringLiteral("cache %1 MB").arg(-v / 1000)
                 : QStringLiteral("cache %1 pages").arg(v);
}

QString accessLabel(const QString& plan, const reports::ReportOptions& o) {
    return plan + QStringLiteral(" | ") + cacheText(o);
}

double runProcess(const QString& program, const QStringList& args,
                  const QMap<QString, QString>& env, QString* failure, long* peakKb) {
    // fork and wait4 rather than QProcess: the child's own peak memory comes with its end.
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        e.insert(it.key(), it.value());
    // A child made by fork takes this process's resident high-water mark with it, and
    // exec keeps it: at 2,000,000 rows the bench itself holds hundreds of MB. time(1) is a
    // small process, so the peak it reports for its own child is the program's alone.
    const QString timer = QStringLiteral("/usr/bin/time");
    QTemporaryDir peakDir;
    const QString peakFile = peakDir.filePath(QStringLiteral("peak"));
    const bool timed = peakKb && QFileInfo(timer).isExecutable() && peakDir.isValid();
    std::vector<QByteArray> argBytes, envBytes;
    if (timed)
        for (const QString& a :
             {timer, QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"), peakFile})
            argBytes.push_back(QFile::encodeName(a));
    argBytes.push_back(QFile::encodeName(program));
    for (const QString& a : args)
        argBytes.push_back(a.toLocal8Bit());
    for (const QString& kv : e.toStringList())
        envBytes.push_back(kv.toLocal8Bit());
    std::vector<char*> argv, envp;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (QByteArray& kv : envBytes)
        envp.push_back(kv.data());
    envp.push_back(nullptr);
    QElapsedTimer t;
    t.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, 1);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage use {};
    if (pid < 0 || ::wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        if (failure) *failure = program + QStringLiteral(": failed (status %1)").arg(status);
        return -1;
    }
    const double seconds = t.nsecsElapsed() / 1e9;
    if (peakKb) {
        *peakKb = use.ru_maxrss;
        QFile f(peakFile);
        if (timed && f.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const long kb =
                QString::fromLatin1(f.readAll()).trimmed().split('\n').last().toLong(&ok);
            if (ok) *peakKb = kb;
        }
    }
    return seconds;
}

void resetPeak() {
    // Linux: "5" sets the peak back to what is resident now.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

double peakMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

namespace {

// Every cell text of every line, as the grid or a printout would take them.
qint64 cashBookTexts(const reports::cashBook::Report& r) {
    using reports::cashBook::Field;
    qint64 chars = 0;
    for (const auto& l : r.lines)
        for (Field f : {Field::Rec, Field::Date, Field::Code, Field::Head, Field::Desc, Field::ChNo,
                        Field::ChDate, Field::ReceiptNo, Field::VoucherNo, Field::Receipts,
                        Field::Payments, Field::RawReceipts, Field::RawPayments})
            chars += cellText(l, f).size();
    return chars;
}

void BM_CashBookYear(benchmark::State& state) {
    BenchYear* y = yearOrSkip(state);
    if (!y) return;
    const reports::ReportOptions o = y->optionsFor(reports::kindCashBook);
    const bool texts = state.range(1) != 0;
    // Read in parts on as many threads as the machine runs (0), or in one part (1).
    reports::cashBook::setReadSplit({25000, int(state.range(2))});
    qint64 lines = 0;
    const double before = (resetPeak(), peakMb());
    for (auto _ : state) {
        auto r = reports::cashBook::build(o, {});
        if (!r) {
            state.SkipWithError(r.error().toUtf8().constData());
            return;
        }
        lines = r->lines.size();
        if (texts) benchmark::DoNotOptimize(cashBookTexts(*r));
    }
    reports::cashBook::setReadSplit({});
    state.counters["lines"] = double(lines);
    // What a build adds to the memory the run already holds, and the file it reads.
    state.counters["peak MB"] = peakMb() - before;
    state.counters["file MB"] = double(QFileInfo(y->year.path).size()) / 1e6;
    db::Connection conn;
    conn.openConnectionString(o.connStr);
    state.SetLabel(accessLabel(reports::cashBook::accessPath(conn, o), o).toStdString());
}
BENCHMARK(BM_CashBookYear)
    ->ArgsProduct({{20000, 200000, 2000000}, {0, 1}, {0, 1}})
    ->ArgNames({"rows", "texts", "parts"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);


// A report on screen: the build written into a report grid by the registered adapter,
// and the grid shown. The Ledger is every account of one letter (a twentieth of the
// year's entries), the Schedules the bank accounts' for the year.
void BM_ReportGridFill(benchmark::State& state) {
    BenchYear* y = yearOrSkip(state);
    if (!y) return;
    const int kind = int(state.range(1));
    reports::ReportOptions o = y->optionsFor(kind);
    if (kind == reports::kindLedger) {
        o.codeFrom = QStringLiteral("A1");
        o.codeTo = QStringLiteral("A999999");
        o.reportName = QStringLiteral("Ledger");
    } else if (kind == reports::kindSchedules) {
        o.reportName = QStringLiteral("Schedules");
        o.generalAc = QStringLiteral("B - Bank Accounts");
    }
    // The Ledger and the Schedules open the year with the session's password.
    YearBook::instance().setDbPassword(key);
    registerCashBookBuilders();
    ledger::registerLedgerBuilders();
    schedules::registerScheduleBuilders();
    const reports::Builder fill = reports::builder(kind);
    const auto layout = reports::layoutFor(o);
    OneGridView view;
    view.grid.resize(1000, 700);
    view.grid.show();
    int rows = 0;
    const double before = (resetPeak(), peakMb());
    for (auto _ : state) {
        reports::applyRoles(*layout, view.roles());
        view.reArrangeReportGrid(layout->captions, layout->widths, layout->aligns, -1, {});
        if (!fill(o, view)) {
            state.SkipWithError("the build failed");
            return;
        }
        QApplication::processEvents(); // the first screen drawn
        rows = view.grid.rows();
    }
    state.counters["rows"] = double(rows);
    // What the report on screen adds to the memory the run already holds, and the file.
    state.counters["peak MB"] = peakMb() - before;
    state.counters["file MB"] = double(QFileInfo(y->year.path).size()) / 1e6;
}
BENCHMARK(BM_ReportGridFill)
    ->ArgsProduct({{20000, 200000, 2000000},
                   {reports::kindCashBook, reports::kindReceiptsPayments, reports::kindLedger,
                    reports::kindSchedules}})
    ->ArgNames({"rows", "kind"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// One whole process building a report from a file and writing every line: run by the
// process benchmarks below with the file in the environment; skipped otherwise.
void BM_ReportOnce(benchmark::State& state) {
    const QString connStr = qEnvironmentVariable("LEDVORA_REPORT_CONN");
    const int kind = qEnvironmentVariableIntValue("LEDVORA_REPORT_KIND");
    if (connStr.isEmpty()) {
        state.SkipWithError("run by BM_WholeProcess");
        return;
    }
    // As the program keeps them: a file's whole check recorded by an earlier run.
    if (const QString records = qEnvironmentVariable("LEDVORA_CHECK_RECORDS"); !records.isEmpty())
        db::setCheckRecordFolder(records);
    reports::ReportOptions o;
    o.kind = kind;
    o.year = 2007;
    o.connStr = connStr;
    for (auto _ : state) {
        QFile out;
        out.open(stdout, QIODevice::WriteOnly);
        QTextStream s(&out);
        if (kind == reports::kindCashBook) {
            using reports::cashBook::Field;
            auto r = reports::cashBook::build(o, {});
            if (!r) std::exit(2);
            for (const auto& l : r->lines)
                s << cellText(l, Field::Rec) << '\t' << cellText(l, Field::Date) << '\t' << l.code()
                  << '\t' << l.head() << '\t' << cellText(l, Field::Desc) << '\t'
                  << cellText(l, Field::ChDate) << '\t' << cellText(l, Field::Receipts) << '\t'
                  << cellText(l, Field::Payments) << '\n';
        } else if (kind == reports::kindLedger) {
            // One head's ledger, as `ledger register` gives one account's.
            o.codeFrom = o.codeTo = qEnvironmentVariable("LEDVORA_REPORT_CODE");
            o.reportName = QStringLiteral("Ledger");
            db::Connection conn;
            if (!conn.openConnectionString(connStr)) std::exit(2);
            auto r = ledger::build(o, conn, {});
            if (!r) std::exit(2);
            for (const auto& row : r->rows)
                s << row.rec << '\t' << row.date << '\t' << row.desc << '\t' << row.chDate << '\t'
                  << reports::data::amountText(row.receipts) << '\t'
                  << reports::data::amountText(row.payments) << '\t'
                  << reports::data::amountText(row.balance) << '\n';
        } else if (kind == reports::kindSchedules) {
            // A group's accounts with their balances, as `ledger balance` gives them.
            schedules::Inputs in;
            in.options = o;
            in.options.reportName = QStringLiteral("Schedules");
            in.options.generalAc = qEnvironmentVariable("LEDVORA_REPORT_GROUP");
            auto r = schedules::build(in);
            if (!r) std::exit(2);
            for (const auto& row : r->rows)
                s << row.code << '\t' << row.head << '\t'
                  << reports::data::amountText(row.receipts) << '\t'
                  << reports::data::amountText(row.payments) << '\t'
                  << reports::data::amountText(row.balance) << '\n';
        } else {
            using reports::receiptsPayments::Field;
            auto r = reports::receiptsPayments::build(o);
            if (!r) std::exit(2);
            for (const auto& l : r->lines)
                s << l.code << '\t' << l.head << '\t' << cellText(l, Field::Receipts) << '\t'
                  << cellText(l, Field::Payments) << '\t' << cellText(l, Field::Balance) << '\n';
        }
    }
    // As the program's runs do, this one lasts until its check has ended and is recorded.
    db::waitForPageChecks();
}
BENCHMARK(BM_ReportOnce)->Iterations(1)->Unit(benchmark::kMillisecond);

// The year as ledger's journal, with ledger to read it; empty (the run skipped with the
// reason) when either is missing.
QString ledgerJournal(benchmark::State& state, BenchYear& y, const QString& ledger) {
    if (ledger.isEmpty()) {
        state.SkipWithError("ledger is not installed");
        return {};
    }
    const QString journal = y.journal();
    if (journal.isEmpty()) state.SkipWithError("the journal could not be written");
    return journal;
}

// Whole processes on the same year: ours (start, open, build, write every line) and
// ledger's balance and register on the year as a journal.
void BM_WholeProcess(benchmark::State& state) {
    BenchYear* y = yearOrSkip(state);
    if (!y) return;
    const int which = int(state.range(1));
    const QString ledger = QStandardPaths::findExecutable(QStringLiteral("ledger"));
    QString program;
    QStringList args;
    QMap<QString, QString> env;
    if (which <= 1) {
        program = QCoreApplication::applicationFilePath();
        args = {QStringLiteral("--benchmark_filter=^BM_ReportOnce/")};
        env = {
            {QStringLiteral("LEDVORA_REPORT_CONN"), y->options.connStr},
            {QStringLiteral("LEDVORA_REPORT_KIND"),
             QString::number(which == 0 ? reports::kindCashBook : reports::kindReceiptsPayments)}};
        state.SetLabel(which == 0 ? "ledvora Cash Book" : "ledvora Receipts and Payments");
    } else {
        const QString journal = ledgerJournal(state, *y, ledger);
        if (journal.isEmpty()) return;
        program = ledger;
        const char* const commands[] = {"balance", "register", "print"};
        const char* const command = commands[std::min(which - 2, 2)];
        args = {QStringLiteral("-f"), journal, QString::fromLatin1(command)};
        state.SetLabel(std::string("ledger ") + command);
    }
    long peak = 0;
    for (auto _ : state) {
        QString failure;
        long kb = 0;
        const double s = runProcess(program, args, env, &failure, &kb);
        if (s < 0) {
            state.SkipWithError(failure.toUtf8().constData());
            return;
        }
        peak = std::max(peak, kb);
        state.SetIterationTime(s);
    }
    state.counters["peak MB"] = double(peak) / 1024;
}
BENCHMARK(BM_WholeProcess)
    ->ArgsProduct({{20000, 200000, 2000000}, {0, 1, 2, 3, 4}})
    ->ArgNames({"rows", "run"})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Paired whole processes on the same year, one after the other in each round so that a
// busy machine weighs on both alike: ours against ledger on the same report. Medians of the
// rounds, their ratio and the peaks.
struct PairedRun {
    const char* label;
    int kind;
    QStringList ledgerArgs; // after -f journal
};
const PairedRun pairedRuns[] = {
    {"Cash Book vs ledger print", reports::kindCashBook, {QStringLiteral("print")}},
    {"Receipts and Payments vs ledger balance", reports::kindReceiptsPayments,
     {QStringLiteral("balance")}},
    {"one head's Ledger (A1) vs ledger register", reports::kindLedger,
     {QStringLiteral("register"), QStringLiteral("^Heads:A1$")}},
    {"Schedules (group B) vs ledger balance of its accounts", reports::kindSchedules,
     {QStringLiteral("balance"), QStringLiteral("^Heads:B")}},
};

void BM_WholeProcessPaired(benchmark::State& state) {
    BenchYear* y = yearOrSkip(state);
    if (!y) return;
    const QString ledger = QStandardPaths::findExecutable(QStringLiteral("ledger"));
    const QString journal = ledgerJournal(state, *y, ledger);
    if (journal.isEmpty()) return;
    const PairedRun& run = pairedRuns[state.range(1)];
    const QString records = y->dir.filePath(QStringLiteral("checked"));
    QDir().mkpath(records);
    const QMap<QString, QString> env = {
        {QStringLiteral("LEDVORA_CHECK_RECORDS"), records},
        {QStringLiteral("LEDVORA_REPORT_CONN"), y->options.connStr},
        {QStringLiteral("LEDVORA_REPORT_KIND"), QString::number(run.kind)},
        {QStringLiteral("LEDVORA_REPORT_CODE"), QStringLiteral("A1")},
        {QStringLiteral("LEDVORA_REPORT_GROUP"), QStringLiteral("B - Bank Accounts")}};
    const QStringList ours = {QStringLiteral("--benchmark_filter=^BM_ReportOnce/")};
    const QStringList theirs = QStringList{QStringLiteral("-f"), journal} + run.ledgerArgs;
    std::vector<double> a, b;
    long peakA = 0, peakB = 0;
    for (auto _ : state) {
        QString failure;
        long kb = 0;
        const double s1 =
            runProcess(QCoreApplication::applicationFilePath(), ours, env, &failure, &kb);
        peakA = std::max(peakA, kb);
        const double s2 = runProcess(ledger, theirs, {}, &failure, &kb);
        peakB = std::max(peakB, kb);
        if (s1 < 0 || s2 < 0) {
            state.SkipWithError(failure.toUtf8().constData());
            return;
        }
        a.push_back(s1);
        b.push_back(s2);
        state.SetIterationTime(s1);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["ours ms"] = median(a) * 1000;
    state.counters["ledger ms"] = median(b) * 1000;
    state.counters["ratio"] = median(a) > 0 ? median(b) / median(a) : 0;
    state.counters["ours MB"] = double(peakA) / 1024;
    state.counters["ledger MB"] = double(peakB) / 1024;
    state.SetLabel(run.label);
}
BENCHMARK(BM_WholeProcessPaired)
    ->ArgsProduct({{20000, 200000, 2000000}, {0, 1, 2, 3}})
    ->ArgNames({"rows", "report"})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace reportBench
namespace reportBench {
namespace {
// What the data layer alone takes to hand over the Cash Book's rows (the same query,
// nothing done with them): the floor under the builder.
void BM_CashBookRowsThroughDb(benchmark::State& state) {
    BenchYear* y = yearOrSkip(state);
    if (!y) return;
    db::Connection conn;
    conn.openConnectionString(y->options.connStr);
    const int mode = int(state.range(1));
    const QString rows = QStringLiteral(
        "SELECT Rec, RDate, Code, Narration, Cheque, Ch_Date, Voucher_No, Receipt_No, "
        "CAST(ROUND(COALESCE(Receipts, 0) * 100) AS INTEGER), CAST(ROUND(COALESCE(Payments, 0) "
        "* 100) AS INTEGER) FROM Transactions WHERE TRIM(Code) <> '' AND Code <> 'C'");
    for (auto _ : state) {
        if (mode == 0) {
            // The pages alone: every row read and decrypted, nothing handed over.
            benchmark::DoNotOptimize(
                conn.scalar(QStringLiteral("SELECT count(*), sum(length(Narration)) FROM "
                                           "Transactions"))
                    ->toLongLong());
        } else if (mode == 1) {
            qint64 n = 0;
            conn.forEach(rows, {}, [&](const db::Row&) {
                ++n;
                return true;
            });
            benchmark::DoNotOptimize(n);
        } else if (mode == 3 || mode == 4) {
            // The stored columns without expressions or a filter: stepped only (4), or each
            // value read in place (3).
            qint64 n = 0;
            conn.scan(QStringLiteral("SELECT Rec, RDate, Code, Narration, Cheque, Ch_Date, "
                                     "Voucher_No, Receipt_No, Receipts, Payments FROM "
                                     "Transactions"),
                      {}, [&](const db::Cursor& c) {
                          if (mode == 4) return ++n > 0;
                          n += qint64(c.number(0)) + c.date(1).day() + c.utf8(2).size() +
                               c.utf8(3).size() + c.utf8(4).size() + c.date(5).isValid() +
                               c.integer(6) + c.integer(7) + qint64(c.number(8)) +
                               qint64(c.number(9));
                          return true;
                      });
            benchmark::DoNotOptimize(n);
        } else {
            // Every column read in place, as the builder reads them.
            qint64 n = 0;
            conn.scan(rows, {}, [&](const db::Cursor& c) {
                n += qint64(c.number(0)) + c.date(1).day() + c.utf8(2).size() + c.utf8(3).size() +
                     c.utf8(4).size() + c.date(5).isValid() + c.integer(6) + c.integer(7) +
                     c.integer(8) + c.integer(9);
                return true;
            });
            benchmark::DoNotOptimize(n);
        }
    }
    const char* const labels[] = {"table scan", "rows as db::Row", "rows through db::Cursor",
                                  "stored columns through db::Cursor", "stored columns stepped"};
    state.SetLabel(labels[mode]);
}
BENCHMARK(BM_CashBookRowsThroughDb)
    ->ArgsProduct({{200000, 2000000}, {0, 1, 2, 3, 4}})
    ->ArgNames({"rows", "handed"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
} // namespace
} // namespace reportBench

namespace reportBench {
namespace {
// The Cash Book's rows read through db::Cursor by each access path: the table in its own
// order (what the builder's plan is), the date index with a row lookup each, and the
// table order again with a larger page cache and with memory mapping asked for. The
// label gives the plan and what the engine took of the setting.
void BM_CashBookAccessPath(benchmark::State& state) {
    BenchYear* y = yearOrSkip(state);
    if (!y) return;
    const int path = int(state.range(1));
    const QString cols = QStringLiteral(
        "SELECT Rec, RDate, Code, Narration, Cheque, Ch_Date, Voucher_No, Receipt_No, "
        "CAST(ROUND(COALESCE(Receipts, 0) * 100) AS INTEGER), CAST(ROUND(COALESCE(Payments, 0) "
        "* 100) AS INTEGER) FROM Transactions");
    const QString where = QStringLiteral(" WHERE TRIM(Code) <> '' AND Code <> 'C'");
    const QString sql = path == 1 ? cols + QStringLiteral(" INDEXED BY ix_Transactions_DateSums") +
                                        where + QStringLiteral(" AND RDate >= ?")
                                  : cols + where;
    const QVariantList params = path == 1 ? QVariantList{QStringLiteral("0000")} : QVariantList{};
    QString setting;
    for (auto _ : state) {
        db::Connection conn;
        if (!conn.openConnectionString(y->options.connStr)) {
            state.SkipWithError("open failed");
            return;
        }
        if (path == 2) conn.exec(QStringLiteral("PRAGMA cache_size = -256000"));
        if (path == 3) conn.exec(QStringLiteral("PRAGMA mmap_size = 1073741824"));
        qint64 n = 0;
        const Status s = conn.scan(sql, params, [&](const db::Cursor& c) {
            n += qint64(c.number(0)) + c.utf8(3).size() + c.integer(8);
            return true;
        });
        if (!s) {
            state.SkipWithError(s.error().toUtf8().constData());
            return;
        }
        benchmark::DoNotOptimize(n);
        if (setting.isEmpty()) {
            auto cache = conn.scalar(QStringLiteral("PRAGMA cache_size"));
            auto mmap = conn.scalar(QStringLiteral("PRAGMA mmap_size"));
            setting = QStringLiteral("cache_size %1, mmap_size %2")
                          .arg(cache ? cache->toLongLong() : 0)
                          .arg(mmap && !mmap->isNull() ? mmap->toLongLong() : 0);
            db::Connection plan;
            plan.openConnectionString(y->options.connStr);
            auto rows = plan.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
            if (rows)
                for (const db::Row& r : *rows)
                    setting += QStringLiteral(" | ") + r.text(QStringLiteral("detail"));
        }
    }
    state.SetLabel(setting.toStdString());
}
BENCHMARK(BM_CashBookAccessPath)
    ->ArgsProduct({{200000, 2000000}, {0, 1, 2, 3}})
    ->ArgNames({"rows", "path"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
} // namespace
} // namespace reportBench
