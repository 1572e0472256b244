#pragma once
// The synthetic years the report benchmarks share, made once per size per run.

#include "bench/SyntheticYear.h"
#include "core/widgets/FlexGrid.h"
#include "reports/ReportOptions.h"
#include "reports/ReportView.h"

#include <QMap>
#include <QString>
#include <QTemporaryDir>

namespace benchmark {
class State;
}

namespace reportBench {

struct BenchYear {
    explicit BenchYear(int rows);
    reports::ReportOptions optionsFor(int kind) const;
    // The year as a ledger(1) journal: each row one entry against the cash account.
    QString journal();

    QTemporaryDir dir;
    bench::SyntheticYear year;
    reports::ReportOptions options;
    QString journalPath;
    QString error;
    bool ok = false;
};

// A report view of one grid, laid out as the dispatch lays it out.
class OneGridView : public reports::ReportView {
public:
    void reArrangeReportGrid(const QString& captions, const QString& widths, const QString& aligns,
                             int, const QString&) override {
        grid.setRows(1);
        grid.setFixedRows(1);
        grid.setLayout(captions, widths, aligns);
    }
    void updateFGZoom() override {}
    FlexGrid* topGrid() const override { return &grid; }
    void showView() override {}
    reports::ViewHistory& history() override { return m_history; }
    reports::ReportShown& shownAt(int) override { return m_shown; }
    const reports::ReportShown& shownAt(int) const override { return m_shown; }
    int levelOnShow() const override { return 0; }
    mutable FlexGrid grid;

private:
    reports::ViewHistory m_history;
    reports::ReportShown m_shown;
};

BenchYear& year(int rows);
// The year of state.range(0) rows; null (and the benchmark skipped) when it can't be made.
BenchYear* yearOrSkip(benchmark::State& state);
// The engine's plan and the page cache, for a benchmark's label.
QString accessLabel(const QString& plan, const reports::ReportOptions& options);
// Seconds a process took from start to exit; -1 on failure. peakKb, when given, is
// set to the process's own peak resident memory.
double runProcess(const QString& program, const QStringList& args,
                  const QMap<QString, QString>& env, QString* failure, long* peakKb = nullptr);
// The peak resident memory of this process since the last resetPeak(), in MB.
void resetPeak();
double peakMb();

} // namespace reportBench
