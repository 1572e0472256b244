// The Ledger build on the synthetic 200,000-row year: one account's ledger
// (yearly and monthly), every account of one letter, every account of the year
// letter by letter, and a group's Annual View. Each run opens its own
// connection, as the report does.

#include "bench/SyntheticYear.h"
#include "core/data/Db.h"
#include "core/widgets/FlexGrid.h"
#include "reports/LedgerBuild.h"
#include "reports/LedgerGrid.h"
#include "reports/ReportDispatch.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

const QString ledgerKey = QStringLiteral("ledger-bench-key");

struct LedgerYear {
    QTemporaryDir dir;
    bench::SyntheticYear year;
    bool ok = false;
    LedgerYear() {
        auto y = bench::createSyntheticYear(dir.filePath(QStringLiteral("LB2007.MDB")), ledgerKey);
        ok = y.ok();
        if (ok) year = *y;
    }
};

LedgerYear& ledgerYear() {
    static LedgerYear y;
    return y;
}

reports::ReportOptions options(const QString& from, const QString& to,
                               reports::Period p = reports::Period::Yearly) {
    reports::ReportOptions o;
    o.kind = reports::kindLedger;
    o.period = p;
    o.year = 2007;
    o.fromMonth = 9;
    o.toMonth = 9;
    o.codeFrom = from;
    o.codeTo = to;
    o.reportName = QStringLiteral("Ledger");
    return o;
}

// One build on a connection of its own, as the report opens it; none (the run skipped
// with the reason) when the open or the build fails.
std::optional<ledger::Report> buildOnce(benchmark::State& state, LedgerYear& y,
                                        const reports::ReportOptions& o) {
    db::Connection conn;
    if (!conn.open(y.year.path, ledgerKey).ok()) {
        state.SkipWithError("open failed");
        return std::nullopt;
    }
    auto r = ledger::build(o, conn, {});
    if (!r) {
        state.SkipWithError(r.error().toUtf8().constData());
        return std::nullopt;
    }
    return std::move(*r);
}

// Builds each options value once per iteration; counts the rows made.
void run(benchmark::State& state, const QList<reports::ReportOptions>& all) {
    LedgerYear& y = ledgerYear();
    if (!y.ok) {
        state.SkipWithError("no synthetic year");
        return;
    }
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const reports::ReportOptions& o : all) {
            const auto r = buildOnce(state, y, o);
            if (!r) return;
            rows += r->rows.size();
        }
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

void BM_LedgerOneAccount(benchmark::State& state) {
    const QString code = ledgerYear().year.ledgers.value(100);
    run(state, {options(code, code)});
}
BENCHMARK(BM_LedgerOneAccount)->Unit(benchmark::kMillisecond);

void BM_LedgerOneAccountMonthly(benchmark::State& state) {
    const QString code = ledgerYear().year.ledgers.value(100);
    run(state, {options(code, code, reports::Period::Monthly)});
}
BENCHMARK(BM_LedgerOneAccountMonthly)->Unit(benchmark::kMillisecond);

void BM_LedgerOneLetter(benchmark::State& state) {
    run(state, {options(QStringLiteral("A1"), QStringLiteral("A999999"))});
}
BENCHMARK(BM_LedgerOneLetter)->Unit(benchmark::kMillisecond);

// Every account of the year: a range can hold one letter only, so one range per letter.
void BM_LedgerAllAccounts(benchmark::State& state) {
    QList<reports::ReportOptions> all;
    for (QChar letter : QStringLiteral("ABDEFGHIJKLMNOPQRSTU"))
        all << options(letter + QStringLiteral("1"), letter + QStringLiteral("999999"));
    run(state, all);
}
BENCHMARK(BM_LedgerAllAccounts)->Unit(benchmark::kMillisecond);

void BM_LedgerAnnualGroup(benchmark::State& state) {
    run(state, {options(QStringLiteral("A"), QStringLiteral("A"), reports::Period::Annual)});
}
BENCHMARK(BM_LedgerAnnualGroup)->Unit(benchmark::kMillisecond);

// One letter's ledger on screen: the build, its rows in a report grid laid out as the
// dispatch lays it out, shown through the grid's model (0) or written cell by cell (1),
// and the first screen drawn.
void BM_LedgerOnScreen(benchmark::State& state) {
    LedgerYear& y = ledgerYear();
    if (!y.ok) {
        state.SkipWithError("no synthetic year");
        return;
    }
    const bool written = state.range(0) != 0;
    const reports::ReportOptions o = options(QStringLiteral("A1"), QStringLiteral("A999999"));
    const auto layout = reports::layoutFor(o);
    reports::ColumnRoles roles;
    reports::applyRoles(*layout, roles);
    FlexGrid grid;
    grid.resize(1000, 700);
    grid.show();
    qint64 rows = 0;
    for (auto _ : state) {
        grid.setRows(1);
        grid.setFixedRows(1);
        grid.setLayout(layout->captions, layout->widths, layout->aligns);
        const auto r = buildOnce(state, y, o);
        if (!r) return;
        grid.setRedraw(false);
        if (written)
            ledger::writeRows(grid, r->rows, roles, false);
        else
            ledger::showRows(grid, r->rows, roles, false);
        grid.setRedraw(true);
        QApplication::processEvents();
        rows = grid.rows();
    }
    state.counters["rows"] = double(rows);
    state.SetLabel(written ? "written cell by cell" : "shown through the model");
}
BENCHMARK(BM_LedgerOnScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of a range's build: one read of the whole table in its own order.
void BM_LedgerTableRead(benchmark::State& state) {
    LedgerYear& y = ledgerYear();
    if (!y.ok) {
        state.SkipWithError("no synthetic year");
        return;
    }
    for (auto _ : state) {
        db::Connection conn;
        if (!conn.open(y.year.path, ledgerKey).ok()) {
            state.SkipWithError("open failed");
            return;
        }
        qint64 n = 0;
        const Status st = conn.forEach(
            QStringLiteral("SELECT Code FROM Transactions NOT INDEXED WHERE Code = ''"), {},
            [&](const db::Row&) { return ++n > 0; });
        if (!st.ok()) {
            state.SkipWithError(st.error().toUtf8().constData());
            return;
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_LedgerTableRead)->Unit(benchmark::kMillisecond);

// One letter's entries by each access path (the rows read in place, nothing built): the
// table in its own order keeping the letter's codes; the covering code index with a row
// lookup each, in code order; the index's row ids first, then the rows in table order.
void BM_LedgerLetterAccessPath(benchmark::State& state) {
    LedgerYear& y = ledgerYear();
    if (!y.ok) {
        state.SkipWithError("no synthetic year");
        return;
    }
    QVariantList codes;
    QString marks;
    for (const QString& c : std::as_const(y.year.ledgers))
        if (c.startsWith(QLatin1Char('A'))) {
            codes << c;
            marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
        }
    const QString cols = QStringLiteral(
        "SELECT Code, Rec, RDate, Narration, Cheque, Ch_Date, CAST(ROUND(COALESCE(Receipts, 0) * "
        "100) AS INTEGER), CAST(ROUND(COALESCE(Payments, 0) * 100) AS INTEGER) FROM Transactions");
    const QString in = QStringLiteral(" Code IN (%1)").arg(marks);
    const int path = int(state.range(0));
    const QString sql =
        path == 0 ? cols + QStringLiteral(" NOT INDEXED WHERE") + in +
                        QStringLiteral(" ORDER BY Code, Rec")
        : path == 1 ? cols + QStringLiteral(" INDEXED BY ix_Transactions_CodeDateSums WHERE") + in +
                          QStringLiteral(" ORDER BY Code, Rec")
                    : cols +
                          QStringLiteral(" WHERE rowid IN (SELECT rowid FROM Transactions INDEXED "
                                         "BY ix_Transactions_CodeDateSums WHERE") +
                          in + QStringLiteral(") ORDER BY Code, Rec");
    qint64 n = 0;
    for (auto _ : state) {
        db::Connection conn;
        if (!conn.open(y.year.path, ledgerKey).ok()) {
            state.SkipWithError("open failed");
            return;
        }
        n = 0;
        const Status st = conn.scan(sql, codes, [&](const db::Cursor& c) {
            n += c.utf8(3).size() > 0;
            return true;
        });
        if (!st.ok()) {
            state.SkipWithError(st.error().toUtf8().constData());
            return;
        }
    }
    state.counters["rows"] = double(n);
    db::Connection conn;
    conn.open(y.year.path, ledgerKey);
    auto plan = conn.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, codes);
    QString label;
    if (plan)
        for (const db::Row& r : *plan)
            label += (label.isEmpty() ? QString() : QStringLiteral(" | ")) +
                     r.text(QStringLiteral("detail"));
    state.SetLabel(label.toStdString());
}
BENCHMARK(BM_LedgerLetterAccessPath)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
