// The chart of accounts on the synthetic year's 2,000 heads: load, the window's
// load with its grid filled and painted, Save of every row, and a ledger re-coded
// with 20,000 transactions.

#include "accounts/AccountsRegistration.h"
#include "accounts/ChartRows.h"
#include "accounts/ChartStore.h"
#include "accounts/frmGroups.h"
#include "bench/SyntheticYear.h"
#include "core/MainDispatch.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "tests/support/BookEdit.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The same key creates the year, opens its connection and is set as the book's password in the
// window benchmark, so the three must agree.
const QString chartKey = QStringLiteral("chart-bench-key");

// Members are destroyed in reverse order, so the connection goes before the temporary directory
// that holds its file. Callers must test ok before using conn or path.
struct ChartYear {
    QTemporaryDir dir;
    db::Connection conn;
    QString path;
    bool ok = false;
    explicit ChartYear(int transactions) {
        bench::SyntheticYearSpec spec;
        spec.heads = 2000;
        spec.transactions = transactions;
        auto y =
            bench::createSyntheticYear(dir.filePath(QStringLiteral("CH2007.MDB")), chartKey, spec);
        // The file is opened only if it was made; on either failure ok is false and path stays
        // empty.
        ok = y.ok() && conn.open(y->path, chartKey).ok();
        if (ok) path = y->path;
    }
};

void BM_ChartLoad(benchmark::State& state) {
    // Being static, the year is built on the first call and kept when the library calls the
    // function again to settle its iteration count, so building it stays outside the timed loop.
    static ChartYear y(1000);
    if (!y.ok) return state.SkipWithError("no synthetic year");
    for (auto _ : state) {
        auto loaded = chart::loadChart(y.conn);
        if (!loaded) return state.SkipWithError(loaded.error().toUtf8().constData());
        benchmark::DoNotOptimize(loaded->rows.size());
    }
}
BENCHMARK(BM_ChartLoad)->Unit(benchmark::kMillisecond);

// Groups and Ledgers opened from the main window: the query, the grid filled and the
// events that paint it, as the operator waits for them.
void BM_ChartWindowLoad(benchmark::State& state) {
    static ChartYear y(1000);
    if (!y.ok) return state.SkipWithError("no synthetic year");
    ScriptedMsgService msgs;
    YearBook& book = YearBook::instance();
    testBook::editFile([&](YearFile& f) { f.dataFile = y.path; });
    YearBook::instance().setDbPassword(chartKey);
    testBook::editFile([&](YearFile& f) { f.finYear = 2007; });
    MainDispatch::instance().clear();
    registerChart(MainDispatch::instance());
    auto frame = std::make_unique<frmMain>();
    frame->resize(1280, 900);
    frame->show();
    frmGroups* chart = frmGroups::instance();
    if (!chart) return state.SkipWithError("no chart pane");
    chart->setGeometry(10, 10, 1200, 800);
    for (auto _ : state) {
        frmGroups::showChart();
        // The events are run while the clock is still going, so painting counts towards the
        // result.
        QApplication::processEvents();
        // Reading the row count and cancelling the pane are left out of the timing. The count is
        // taken before the cancel.
        state.PauseTiming();
        const int rows = chart->fgData->rows();
        chart->cbCancel_Click();
        QApplication::processEvents();
        state.ResumeTiming();
        // The year has 2,000 heads, so a grid with fewer rows fails the run instead of reporting a
        // quick time for a partial load.
        if (rows < 2000) return state.SkipWithError("the grid was not filled");
    }
    // A message raised during the run turns the result into an error that carries the prompts,
    // joined by a bar.
    if (msgs.count() > 0) state.SkipWithError(msgs.prompts().join('|').toUtf8().constData());
    frame.reset();
    MainDispatch::instance().clear();
}
BENCHMARK(BM_ChartWindowLoad)->Unit(benchmark::kMillisecond);

void BM_ChartSave(benchmark::State& state) {
    static ChartYear y(1000);
    if (!y.ok) return state.SkipWithError("no synthetic year");
    auto loaded = chart::loadChart(y.conn);
    if (!loaded) return state.SkipWithError(loaded.error().toUtf8().constData());
    for (auto _ : state) {
        // Each pass hands over the same rows, loaded once before the loop, so loading is not
        // timed.
        auto saved = chart::saveChart(y.conn, loaded->rows, {});
        if (!saved) return state.SkipWithError(saved.error().toUtf8().constData());
        benchmark::DoNotOptimize(saved->written);
    }
}
BENCHMARK(BM_ChartSave)->Unit(benchmark::kMillisecond);

// A ledger with 20,000 transactions moved to another code and back, each a Save.
struct RecodeYear : ChartYear {
    QList<chart::Row> rows;
    // Index in rows of the ledger stored as A1, or -1 until it is found.
    int at = -1;
    // True while the ledger sits under A9999, false while it is under A1.
    bool moved = false;
    RecodeYear() : ChartYear(1) {
        if (!ok) return;
        // One transaction spans all the inserts, so they are committed together.
        db::Transaction tx(conn);
        // Rec runs from 10 to 20009. After a failed insert ok stays false, which short-circuits
        // the remaining ones and the commit.
        for (int i = 0; i < 20000; ++i)
            ok = ok && conn.exec(QStringLiteral("INSERT INTO Transactions (Rec, RDate, Code, "
                                                "Receipts) VALUES (?, '2007-05-02', 'A1', 10)"),
                                 {double(i + 10)})
                           .ok();
        ok = ok && tx.commit().ok();
        auto loaded = chart::loadChart(conn);
        ok = ok && loaded.ok();
        if (!ok) return;
        rows = loaded->rows;
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].storedCode == QStringLiteral("A1")) at = i;
        ok = at >= 0;
    }
};

void BM_ChartRecode20000(benchmark::State& state) {
    static RecodeYear y;
    if (!y.ok) return state.SkipWithError("no synthetic year");
    for (auto _ : state) {
        // The first pass moves A1 to A9999, the second moves it back, and so on, so every pass has
        // a real change of code to save.
        const QString to = y.moved ? QStringLiteral("A1") : QStringLiteral("A9999");
        chart::applyRecode(y.rows, y.at, to);
        auto saved = chart::saveChart(y.conn, y.rows, {});
        if (!saved) return state.SkipWithError(saved.error().toUtf8().constData());
        // Updated only after a successful save, so that storedCode matches the file when the next
        // pass starts. Both it and moved live in the static year and carry over between calls, as
        // the file does.
        y.rows[y.at].storedCode = to;
        y.moved = !y.moved;
    }
}
BENCHMARK(BM_ChartRecode20000)->Unit(benchmark::kMillisecond);

} // namespace
