#pragma once
// The filters of a schedule: which rows stay shown by bank, branch, account
// type and an amount test, and the Total row recomputed from the rows that
// stay. Total rows are found by their row kind.

#include "reports/ReportState.h"

#include <QStringList>
#include <QVector>
#include <array>

class FlexGrid;

namespace reportFilter {

// A list of the filter drop-downs: its items (item 0 "All") and their checks.
struct CheckList {
    QStringList items;
    QVector<bool> checked;
    // Every checked item followed by ",".
    QString checkedText() const;
    QString firstChecked() const;
};

struct Input {
    bool bankSchedule = false;
    bool scheduleShown = false;
    // 0 banks, 1 branches, 2 account types, 3 their mirror, 4 amount tests.
    std::array<CheckList, 5> lists;
    int amountCol = 0; // the column the amount test reads
};

// The amount tests of list 4 ("All", "= 0", "> 0", "< 0", "<> 0", ">= n", "<= n").
bool passesTest(const QString& test, qint64 paise);

// Shows and hides the grid's rows and writes the Total rows; true when a row was hidden.
// Reports other than schedules stay as they are.
bool filterReports(FlexGrid& grid, const Input& in, const reports::ColumnRoles& roles);

} // namespace reportFilter
