// A report of 200,000 rows in a report grid: filling it, showing and
// scrolling it, and the header sort of its entries within their blocks.

#include "core/widgets/FlexGrid.h"
#include "reports/ReportSort.h"
#include "reports/RowKinds.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int reportRows = 200000;
constexpr int blockRows = 1000; // an account's O/B, its entries and its Total

// A ledger-like grid: Rec, Description, Receipts and its plain twin.
void fillReport(FlexGrid& g, int rows) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> paise(1, 99999999);
    g.setRedraw(false);
    g.setCols(4);
    g.setRows(rows + 1);
    g.setFixedRows(1);
    g.setTextMatrix(0, 0, QStringLiteral("Rec"));
    g.setTextMatrix(0, 1, QStringLiteral("Description"));
    g.setTextMatrix(0, 2, QStringLiteral("Receipts"));
    g.setTextMatrix(0, 3, QStringLiteral("dReceipts"));
    for (int r = 1; r <= rows; ++r) {
        const int inBlock = (r - 1) % blockRows;
        if (inBlock == 0) {
            g.setTextMatrix(r, 1, QStringLiteral("O/B"));
            reports::setRowKind(g, r, reports::rowKind::opening);
        } else if (inBlock == blockRows - 1) {
            g.setTextMatrix(r, 1, QStringLiteral("Total"));
            reports::setRowKind(g, r, reports::rowKind::total);
        } else {
            const double a = paise(rng) / 100.0;
            g.setTextMatrix(r, 0, QString::number(r));
            g.setTextMatrix(r, 1, QStringLiteral("Entry %1").arg(r));
            g.setTextMatrix(r, 2, QString::number(a, 'f', 2));
            g.setTextMatrix(r, 3, QString::number(a, 'f', 2));
        }
    }
    g.setRedraw(true);
}

void BM_ReportGridFill200k(benchmark::State& state) {
    for (auto _ : state) {
        FlexGrid g;
        g.resize(1000, 700);
        fillReport(g, reportRows);
        g.show();
        QApplication::processEvents();
        // Paging through the grid as the user scrolls.
        for (int top = 1; top < reportRows; top += reportRows / 20) {
            g.setTopRow(top);
            QApplication::processEvents();
        }
        benchmark::DoNotOptimize(g.rows());
    }
}
BENCHMARK(BM_ReportGridFill200k)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReportSort200k(benchmark::State& state) {
    FlexGrid g;
    g.resize(1000, 700);
    fillReport(g, reportRows);
    g.show();
    QApplication::processEvents();
    reports::ColumnRoles roles;
    roles.receipts = 2;
    roles.rawReceipts = 3;
    bool ascending = true;
    for (auto _ : state) {
        reportSort::sortGrid(g, 2, roles, ascending);
        QApplication::processEvents();
        ascending = !ascending;
    }
}
BENCHMARK(BM_ReportSort200k)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace
