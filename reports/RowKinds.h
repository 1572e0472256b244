#pragma once
// What a report row is, as its builder marks it: the grid's row data of a
// report grid holds the row's kind. Entries are 0, so a builder marks only
// its summary rows. Sorting, filtering, totals and printing read these kinds,
// never captions such as "Total" (a head may be so named).

#include <QtGlobal>

class FlexGrid;

namespace reports {

namespace rowKind {
enum Kind : int {
    entry = 0,      // a transaction or an account's line
    heading = 1,    // a block's heading (a day's date, an account's name)
    opening = 2,    // "O/B"
    closing = 3,    // "C/B"
    total = 4,      // an account's, a day's or a schedule's total
    grandTotal = 5, // the total of a range
    passBook = 6,   // the pass-book balance of a bank ledger
};
} // namespace rowKind

// True for every kind that keeps its place in a sort.
inline bool isSummaryRow(int kind) {
    return kind != rowKind::entry;
}
inline bool isTotalRow(int kind) {
    return kind == rowKind::total || kind == rowKind::grandTotal;
}

int rowKindOf(const FlexGrid& grid, int row);
void setRowKind(FlexGrid& grid, int row, int kind);

} // namespace reports
