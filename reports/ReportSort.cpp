/*
 * Turns a click on a header cell into a sort that stays inside each block of entries. sortGrid
 * asks plan for the column and the comparison, reads the kind of each row, lets entryRuns cut the
 * rows at the summary rows, and sorts each run by itself with painting off. nextToggle steps the
 * direction that a caller hands back as ascending.
 */
#include "reports/ReportSort.h"

#include "core/widgets/FlexGrid.h"
#include "reports/RowKinds.h"

namespace reportSort {

int sortColumn(int clicked, const reports::ColumnRoles& r) {
    // The first role that matches wins, as a column can carry two roles.
    const std::pair<qint32, qint32> twins[] = {
        {r.receipts, r.rawReceipts}, {r.payments, r.rawPayments}, {r.balance, r.rawBalance},
        {r.opening, r.rawOpening},   {r.date, r.rawDate},         {r.chDate, r.rawChDate}};
    // A twin at 0 or below counts as absent, so the clicked column itself is sorted.
    for (const auto& [shown, raw] : twins)
        if (shown == clicked && raw > 0) return raw;
    return clicked;
}

Plan plan(const FlexGrid& grid, int clicked, const reports::ColumnRoles& roles) {
    Plan p;
    p.col = sortColumn(clicked, roles);
    const QString header = grid.textMatrix(0, clicked).trimmed();
    if (header == QLatin1String("O/B") || header == QLatin1String("Receipts") ||
        header == QLatin1String("Payments") || header == QLatin1String("Balance")) {
        p.numeric = true;
    } else if (header == QLatin1String("Code") && clicked + 1 < grid.cols() && grid.rows() > 1 &&
               !grid.textMatrix(1, clicked + 1).isEmpty()) {
        // Codes sort by the hidden key ("A12" after "A9").
        p.col = roles.sortKey > 0 ? roles.sortKey : 1;
        p.numeric = true;
    }
    return p;
}

QVector<std::pair<int, int>> entryRuns(const QVector<int>& kinds, int firstData) {
    QVector<std::pair<int, int>> runs;
    int start = -1;
    for (int r = firstData; r < kinds.size(); ++r) {
        if (reports::isSummaryRow(kinds[r])) {
            // A run needs two rows to be worth sorting. With firstData 1, eight rows and summary
            // rows at 1, 5 and 7, rows 2 to 4 give {2, 4} and row 6 alone gives nothing.
            if (start >= 0 && r - 1 > start) runs.append({start, r - 1});
            start = -1;
        } else if (start < 0) {
            start = r;
        }
    }
    // Closes the run that reaches the last row with no summary row after it.
    if (start >= 0 && kinds.size() - 1 > start) runs.append({start, int(kinds.size()) - 1});
    return runs;
}

int nextToggle(int toggle) {
    // From 0 the steps are 1, 2, 1, 2.
    if (toggle >= 2) toggle = 0;
    return toggle + 1;
}

void sortGrid(FlexGrid& grid, int clicked, const reports::ColumnRoles& roles, bool ascending) {
    if (grid.rows() <= grid.fixedRows() + 1 || clicked < 0 || clicked >= grid.cols()) return;
    const Plan p = plan(grid, clicked, roles);
    if (p.col < 0 || p.col >= grid.cols()) return;
    // Kinds are read once, before rows move. Sorting a run shifts rows only within it, so the
    // later runs stay valid.
    QVector<int> kinds(grid.rows());
    for (int r = 0; r < grid.rows(); ++r)
        kinds[r] = reports::rowKindOf(grid, r);
    const int mode = p.numeric
                         ? (ascending ? flexSort::NumericAscending : flexSort::NumericDescending)
                         : (ascending ? flexSort::GenericAscending : flexSort::GenericDescending);
    const bool redraw = grid.redraw();
    grid.setRedraw(false);
    for (const auto& [first, last] : entryRuns(kinds, grid.fixedRows()))
        grid.sortRows(first, last, p.col, mode);
    grid.setRedraw(redraw);
}

} // namespace reportSort
