// The Schedules and Collection of A/c builders on the synthetic 200,000-row year
// (and, with LEDVORA_BENCH_BIG set, on a 2,000,000-row year): each iteration opens the
// report year's file on its own connection, reads one grouped query and shows the
// rows in a report grid, as a build from the options does.

#include "bench/SyntheticYear.h"
#include "core/SessionState.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "core/widgets/FlexGrid.h"
#include "reports/Collection.h"
#include "reports/ReportDispatch.h"
#include "reports/Schedules.h"
#include "reports/SchedulesGrid.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

const QString scheduleKey = QStringLiteral("schedules-bench-key");

// Owns the temporary folder together with the description of the year inside it, so the file stays
// on disk for as long as the struct lives. When the creation fails, ok stays false and year keeps
// its defaults.
struct ScheduleYear {
    QTemporaryDir dir;
    bench::SyntheticYear year;
    bool ok = false;
    explicit ScheduleYear(int rows) {
        bench::SyntheticYearSpec spec;
        spec.transactions = rows;
        auto y = bench::createSyntheticYear(dir.filePath(QStringLiteral("SC2007.MDB")), scheduleKey,
                                            spec);
        ok = y.ok();
        if (ok) year = *y;
    }
};

// Gives the year of that many rows, made at the first request and kept in a static map, so the
// benchmarks share one fill and its cost falls outside their timed loops. A null return means the
// run is already marked as skipped, and the caller just returns. A year that failed to build stays
// in the map with ok false, so later runs skip without a second try.
ScheduleYear* yearOf(benchmark::State& state, int rows) {
    static std::map<int, std::unique_ptr<ScheduleYear>> years;
    // Tested before the map is touched, so a refused large year is not built. A variable set to an
    // empty value counts as unset.
    if (rows > 200000 && qEnvironmentVariableIsEmpty("LEDVORA_BENCH_BIG")) {
        state.SkipWithError("set LEDVORA_BENCH_BIG for the large year");
        return nullptr;
    }
    auto& y = years[rows];
    if (!y) y = std::make_unique<ScheduleYear>(rows);
    if (!y->ok) {
        state.SkipWithError("no synthetic year");
        return nullptr;
    }
    return y.get();
}

// Fills the month and the date range whatever the period, so one set of options serves the yearly,
// monthly and daily runs. With a first day in 2007 the dates are 10 to 24 January 2008, inside the
// April to March year.
reports::ReportOptions optionsFor(const ScheduleYear& y, int kind, reports::Period period) {
    reports::ReportOptions o;
    o.kind = kind;
    o.year = y.year.firstDay.year();
    o.yearFile = y.year.path;
    o.connStr = db::makeConnectionString(y.year.path, scheduleKey);
    o.reportName = QStringLiteral("Schedules");
    o.generalAc = QStringLiteral("B - Bank Accounts");
    o.period = period;
    o.fromMonth = 5;
    o.toMonth = 5;
    o.fromDate = QDate(o.year + 1, 1, 10);
    o.toDate = QDate(o.year + 1, 1, 24);
    return o;
}

// Lays the grid out as the dispatch does and shows the rows by role.
void writeGrid(FlexGrid& grid, const reports::ReportOptions& o, const QList<schedules::Row>& rows,
               bool bank) {
    const auto layout = reports::layoutFor(o);
    reports::ColumnRoles roles;
    reports::applyRoles(*layout, roles);
    grid.setLayout(layout->captions, layout->widths, layout->aligns);
    // The grid is reused by every iteration, so it goes back to its single fixed row before the
    // new rows are shown.
    grid.setRows(1);
    grid.setFixedRows(1);
    schedules::showRows(grid, rows, roles, bank, false);
}

// The year and the options are prepared before the loop, so the timing covers the build and the
// showing in the grid.
void scheduleBench(benchmark::State& state, reports::Period period) {
    ScheduleYear* y = yearOf(state, int(state.range(0)));
    if (!y) return;
    schedules::Inputs in;
    in.options = optionsFor(*y, reports::kindSchedules, period);
    in.curMonth = 3;
    FlexGrid grid;
    qint64 rows = 0;
    for (auto _ : state) {
        const auto r = schedules::build(in);
        if (!r) {
            state.SkipWithError(r.error().toUtf8().constData());
            return;
        }
        grid.setRedraw(false);
        writeGrid(grid, in.options, r->rows, r->bankLayout);
        grid.setRedraw(true);
        rows += r->rows.size();
    }
    // The rows add up over all iterations, so the division gives those of one build: 10 iterations
    // of 400 rows sum to 4000 and report 400.
    state.counters["rows"] = benchmark::Counter(double(rows) / double(state.iterations()));
}

void BM_SchedulesYearly(benchmark::State& state) {
    scheduleBench(state, reports::Period::Yearly);
}
void BM_SchedulesMonthly(benchmark::State& state) {
    scheduleBench(state, reports::Period::Monthly);
}
void BM_SchedulesDaily(benchmark::State& state) {
    scheduleBench(state, reports::Period::Daily);
}

void BM_CollectionAllBanks(benchmark::State& state) {
    ScheduleYear* y = yearOf(state, int(state.range(0)));
    if (!y) return;
    collection::Inputs in;
    in.options = optionsFor(*y, reports::kindCollection, reports::Period::Yearly);
    FlexGrid grid;
    for (auto _ : state) {
        const auto r = collection::build(in);
        if (!r) {
            state.SkipWithError(r.error().toUtf8().constData());
            return;
        }
        grid.setRedraw(false);
        writeGrid(grid, in.options, r->rows, false);
        grid.setRedraw(true);
        benchmark::DoNotOptimize(r->rows.size());
    }
}

} // namespace

// The 2,000,000-row runs are registered unconditionally, and yearOf skips them at run time unless
// the variable is set.
BENCHMARK(BM_SchedulesYearly)->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchedulesMonthly)->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchedulesDaily)->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectionAllBanks)->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond);
