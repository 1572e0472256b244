#include "printing/GridSnapshot.h"

#include "core/widgets/FlexGrid.h"
#include "reports/RowKinds.h"

namespace printing {

GridSnapshot GridSnapshot::sized(int rows, int cols) {
    GridSnapshot s;
    s.rows = rows;
    s.cols = cols;
    s.cells.resize(rows * cols);
    s.colWidths.fill(1000, cols);
    s.colAligns.fill(1, cols);
    s.rowHeights.fill(240, rows);
    s.rowKinds.fill(0, rows);
    return s;
}

GridSnapshot snapshotOf(const FlexGrid& grid, const QString& title, const QString& subTitle) {
    GridSnapshot s;
    s.rows = grid.rows();
    s.cols = grid.cols();
    s.title = title;
    s.subTitle = subTitle;
    s.cells.resize(qsizetype(s.rows) * s.cols);
    s.colWidths.resize(s.cols);
    s.colAligns.resize(s.cols);
    for (int c = 0; c < s.cols; ++c) {
        s.colWidths[c] = grid.colWidth(c);
        s.colAligns[c] = grid.colAlignment(c);
    }
    s.rowHeights.resize(s.rows);
    s.rowKinds.resize(s.rows);
    for (int r = 0; r < s.rows; ++r) {
        s.rowHeights[r] = grid.rowHeight(r);
        s.rowKinds[r] = reports::rowKindOf(grid, r);
        for (int c = 0; c < s.cols; ++c) {
            SnapshotCell& cell = s.cells[r * s.cols + c];
            cell.text = grid.textMatrix(r, c);
            cell.align = static_cast<qint8>(grid.cellAlignment(r, c));
            const QColor fore = grid.cellForeColor(r, c);
            if (fore.isValid()) {
                cell.fore = fore.rgb();
                cell.hasFore = true;
            }
        }
    }
    return s;
}

} // namespace printing
