// The waits of the real windows on the synthetic 200,000-row year: the main window loaded
// and logged in, as the program runs it, then
//  - the full-year Cash Book built as the options dialog's Ok builds it, and the report
//    view's Preview up to the preview's first page painted;
//  - the day view's Print link on one busy day, up to the print dialog shown (Qt's own
//    dialog, answered at once with Print to File) and to the last page in the PDF file.

#include "app/RegisterParts.h"
#include "bench/SyntheticYear.h"
#include "cashbook/CashBookPane.h"
#include "cashbook/CashBookView.h"
#include "controls/ctrl_Button.h"
#include "core/AppSettings.h"
#include "core/MainDispatch.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/YearLoader.h"
#include "core/gMain.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/MessageBoxService.h"
#include "core/widgets/gcDlg.h"
#include "printing/frmPreview.h"
#include "reports/ReportDispatch.h"
#include "reports/ReportPane.h"
#include "reports/ReportView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// The key of the report benchmarks' years: the same synthetic year, made once.
const QString windowKey = QStringLiteral("report-bench-key");

struct WindowYear {
    QTemporaryDir dir;
    QString path;
    bool ok = false;
    WindowYear() {
        bench::SyntheticYearSpec spec;
        spec.transactions = 200000;
        auto y =
            bench::createSyntheticYear(dir.filePath(QStringLiteral("WP2007.MDB")), windowKey, spec);
        ok = y.ok();
        if (ok) path = y->path;
    }
};

// The program after its login: the session on the year as the loader leaves it, every
// part registered, the main window loaded and shown.
class LoggedIn {
public:
    explicit LoggedIn(const QString& path) {
        widgetServices::install(); // the busy pointer; messages stay scripted
        appSettings::useFile(m_settings.filePath(QStringLiteral("settings.ini")));
        gMain::resetState();
        MainDispatch::instance().clear();
        SessionState& s = gMain::state();
        const QFileInfo file(path);
        const YearFile yearFile = YearLoader::fileFor(file.absolutePath(), file.fileName(),
                                                      {QStringLiteral("2007")}, windowKey);
        YearLoader::moveBookTo(yearFile);
        const auto loaded = YearLoader::load(YearLoader::requestForOpenYear());
        if (!loaded) {
            error = loaded.error();
            return;
        }
        YearLoader::openInBook(yearFile, *loaded);
        s.appTitle = QStringLiteral("Kovrin Accounting System 2.8");
        s.loggedIn = true;
        gMain::loadYearList();
        registerParts(MainDispatch::instance(), &m_view);
        MainDispatch::instance().setAction(mainHook::login, [](int) {});
        window = std::make_unique<frmMain>();
        if (!window->Form_Load()) {
            error = QStringLiteral("the main window did not load");
            return;
        }
        window->resize(1280, 960);
        window->show();
        QCoreApplication::processEvents();
        ok = true;
    }
    ~LoggedIn() {
        printing::frmPreview::unload();
        window.reset();
        MainDispatch::instance().clear();
        gMain::resetState();
        appSettings::useFile(QString());
    }
    ReportPane* reportPane() const { return static_cast<ReportPane*>(window->reportPane()); }
    CashBookPane* dayPane() const { return static_cast<CashBookPane*>(window->dayPane()); }
    // Shows the day in the day view, as Select New Day does.
    bool showDay(const QString& day) {
        QString d = day;
        if (!m_view.loadCashBookDay(d).ok()) return false;
        dayPane()->setShownDate(gMain::state().curDate);
        return dayPane()->shownDate() == day;
    }

    std::unique_ptr<frmMain> window;
    bool ok = false;
    QString error;
    ScriptedMsgService msgs;

private:
    QTemporaryDir m_settings;
    CashBookView m_view;
};

// The program logged in on the synthetic year (made once for both window paths);
// null, with the run marked skipped, when either fails.
std::unique_ptr<LoggedIn> logIn(benchmark::State& state) {
    static WindowYear y;
    if (!y.ok) {
        state.SkipWithError("no synthetic year");
        return nullptr;
    }
    auto program = std::make_unique<LoggedIn>(y.path);
    if (!program->ok) {
        state.SkipWithError(program->error.toUtf8().constData());
        return nullptr;
    }
    return program;
}

// Notes when the preview's page box first paints a page (not the blank box it shows
// while the pages are laid out).
class FirstPaint : public QObject {
public:
    QElapsedTimer clock;
    qint64 paintedMs = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (paintedMs < 0 && event->type() == QEvent::Paint)
            if (auto* box = qobject_cast<printing::PreviewBox*>(watched);
                box && !box->image().isNull())
                paintedMs = clock.elapsed();
        return false;
    }
};

void click(QWidget* w) {
    const QPointF at = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(w, &release);
}

// The Cash Book of the whole year built in the report view, then its Preview clicked;
// the figure is the Preview's click to the first paint of the preview's page, the build
// a counter of its own.
void BM_PreviewWindowFirstPage(benchmark::State& state) {
    const std::unique_ptr<LoggedIn> run = logIn(state);
    if (!run) return;
    LoggedIn& program = *run;
    FirstPaint paint;
    qApp->installEventFilter(&paint);
    double buildMs = 0, previewMs = 0, paintedMs = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        printing::frmPreview::unload();
        QCoreApplication::processEvents();
        reports::ReportView* view = reports::ReportView::instance();
        QElapsedTimer t;
        t.start();
        reports::ReportOptions o;
        YearBook& book = YearBook::instance();
        o.kind = reports::kindCashBook;
        o.period = reports::Period::Yearly;
        o.year = book.finYear();
        o.yearFile = book.dataFile();
        o.connStr = book.connStr();
        {
            gMain::BusyScope busy;
            const reports::DispatchResult r = reports::dispatchReport(o, true, *view);
            if (r.outcome != reports::DispatchOutcome::Built) {
                state.SkipWithError("the Cash Book was not built");
                break;
            }
        }
        QCoreApplication::processEvents();
        buildMs = double(t.nsecsElapsed()) / 1e6;
        rows = program.reportPane()->gridOnShow()->rows();
        state.ResumeTiming();
        t.restart();
        paint.clock.start();
        paint.paintedMs = -1;
        click(program.reportPane()->cbPreview);
        previewMs = double(t.nsecsElapsed()) / 1e6;
        printing::frmPreview* p = printing::frmPreview::instance();
        if (!p || p->pbPreview->image().isNull()) {
            state.SkipWithError("no page previewed");
            break;
        }
        // The page as the screen gets it: the next paint of the box.
        QElapsedTimer waited;
        waited.start();
        while (paint.paintedMs < 0 && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (paint.paintedMs < 0) {
            state.SkipWithError("the page was not painted");
            break;
        }
        paintedMs = double(paint.paintedMs);
        state.SetIterationTime(paintedMs / 1000);
        if (qEnvironmentVariableIsSet("LEDVORA_BENCH_EACH"))
            fprintf(stderr, "preview: build %.0f ms, click %.0f ms, painted %.0f ms\n", buildMs,
                    previewMs, paintedMs);
    }
    qApp->removeEventFilter(&paint);
    state.counters["build ms"] = buildMs;
    state.counters["click ms"] = previewMs;
    state.counters["painted ms"] = paintedMs;
    state.counters["rows"] = rows;
}
BENCHMARK(BM_PreviewWindowFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// Qt's print dialog, shown for real, answered with Ok as soon as it shows; the printer
// was set to print to a PDF file before.
class AcceptPrintDialog : public QObject {
public:
    QElapsedTimer clock;
    qint64 shownMs = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* dlg = qobject_cast<QPrintDialog*>(watched)) {
                if (shownMs < 0) shownMs = clock.elapsed();
                QTimer::singleShot(0, dlg, [dlg] { dlg->accept(); });
            }
        return false;
    }
};

// The day view's Print link on 15 October, the busiest day of the year.
void BM_DayPrintWindow(benchmark::State& state) {
    const std::unique_ptr<LoggedIn> run = logIn(state);
    if (!run) return;
    LoggedIn& program = *run;
    const QString day = QStringLiteral("15-10-2007");
    if (!program.showDay(day)) {
        state.SkipWithError("the day did not show");
        return;
    }
    if (state.range(0) == 1) {
        // The year's Cash Book built and previewed before.
        reports::ReportOptions o;
        YearBook& book = YearBook::instance();
        o.kind = reports::kindCashBook;
        o.year = book.finYear();
        o.yearFile = book.dataFile();
        o.connStr = book.connStr();
        reports::dispatchReport(o, true, *reports::ReportView::instance());
        click(program.reportPane()->cbPreview);
        QCoreApplication::processEvents();
        program.window->showCashBookView();
        QCoreApplication::processEvents();
    }
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("day.pdf"));
    AcceptPrintDialog dialog;
    qApp->installEventFilter(&dialog);
    double dialogMs = 0, printedMs = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(pdf);
        QElapsedTimer made;
        made.start();
        QPrinter& printer = gcDlg::printer();
        if (qEnvironmentVariableIsSet("LEDVORA_BENCH_EACH"))
            fprintf(stderr, "printer: %.1f ms\n", double(made.nsecsElapsed()) / 1e6);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        dialog.shownMs = -1;
        state.ResumeTiming();
        dialog.clock.start();
        program.dayPane()->showTitleLinks();
        click(program.dayPane()->lblPr);
        printedMs = double(dialog.clock.nsecsElapsed()) / 1e6;
        dialogMs = double(dialog.shownMs);
        bytes = QFileInfo(pdf).size();
        if (dialog.shownMs < 0 || bytes <= 0) {
            state.SkipWithError("nothing printed");
            break;
        }
        state.SetIterationTime(printedMs / 1000);
        if (qEnvironmentVariableIsSet("LEDVORA_BENCH_EACH"))
            fprintf(stderr, "day print: dialog %.0f ms, printed %.0f ms\n", dialogMs, printedMs);
    }
    qApp->removeEventFilter(&dialog);
    state.counters["dialog ms"] = dialogMs;
    state.counters["printed ms"] = printedMs;
    state.counters["pdf kB"] = double(bytes) / 1024;
    state.counters["rows"] = program.reportPane()->gridOnShow()->rows();
}
BENCHMARK(BM_DayPrintWindow)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

} // namespace
