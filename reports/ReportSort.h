#pragma once
// The header sort of a report grid: which column a click sorts on (the plain
// twin of an amount or date column), whether numerically, and which rows
// move: the entries of each block sort among themselves, while headings,
// opening, C/B, total and pass-book rows keep their places.

#include "reports/ReportState.h"

#include <QVector>
#include <utility>

class FlexGrid;

namespace reportSort {

// The column a click on `clicked` sorts by.
int sortColumn(int clicked, const reports::ColumnRoles& roles);

struct Plan {
    int col = -1;
    bool numeric = false;
};
// The column and the kind of comparison for a click on `clicked`.
Plan plan(const FlexGrid& grid, int clicked, const reports::ColumnRoles& roles);

// The runs of entry rows (first, last) between summary rows, given each row's kind
// from row `firstData` on (kinds[i] is the kind of row i).
QVector<std::pair<int, int>> entryRuns(const QVector<int>& kinds, int firstData);

// The order toggle kept between header clicks: 1 ascending, 2 descending.
int nextToggle(int toggle);

// Sorts the grid's entries within their blocks by a click on `clicked`.
void sortGrid(FlexGrid& grid, int clicked, const reports::ColumnRoles& roles, bool ascending);

} // namespace reportSort
