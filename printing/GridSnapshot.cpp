/*
 * Copies a grid's texts, colours, sizes and row kinds into a structure that can be read without
 * the widget. snapshotOf goes over the rows twice: first to note where each row's cells live and
 * count those to copy, then to copy them. cell() follows those notes back, to the shared source or
 * to the copied cells, and keepRows shortens the notes and the cells together.
 */
#include "printing/GridSnapshot.h"

#include "core/widgets/FlexGrid.h"
#include "core/widgets/FlexGridModel.h"
#include "reports/RowKinds.h"

namespace printing {

namespace {

SnapshotCell snapshotCell(const FlexCell& c) {
    SnapshotCell out;
    out.text = c.text;
    out.align = c.align;
    // Without hasFore, fore stays 0; with it, fromRgb makes the colour opaque.
    if (c.hasFore) {
        out.fore = QColor::fromRgb(c.fore).rgb();
        out.hasFore = true;
    }
    return out;
}

} // namespace

SnapshotCell GridSnapshot::cell(int row, int col) const {
    if (!lines.isEmpty() && lines.at(row) >= 0) {
        FlexCell c;
        source->cell(lines.at(row), col, c);
        return snapshotCell(c);
    }
    return cells.at(qsizetype(ownRow.isEmpty() ? row : ownRow.at(row)) * cols + col);
}

void GridSnapshot::keepRows(int n) {
    n = qBound(0, n, rows);
    if (ownRow.isEmpty()) {
        cells.resize(qsizetype(n) * cols);
    } else {
        int own = 0;
        // Copied rows are numbered in row order, so the last one kept gives the count: ownRow 0,
        // -1, -1, 1 cut to three rows leaves own at 1, one row of cells.
        for (int r = 0; r < n; ++r)
            if (ownRow[r] >= 0) own = ownRow[r] + 1;
        cells.resize(qsizetype(own) * cols);
        ownRow.resize(n);
    }
    if (!lines.isEmpty()) lines.resize(n);
    rowHeights.resize(n);
    rowKinds.resize(n);
    rows = n;
}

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
    s.colWidths.resize(s.cols);
    s.colAligns.resize(s.cols);
    for (int c = 0; c < s.cols; ++c) {
        s.colWidths[c] = grid.colWidth(c);
        s.colAligns[c] = grid.colAlignment(c);
    }
    const FlexGridModel& model = *grid.gridModel();
    s.source = model.sharedRowSource();
    s.rowHeights.resize(s.rows);
    s.rowKinds.resize(s.rows);
    if (s.source) {
        s.lines.resize(s.rows);
        s.ownRow.resize(s.rows);
    }
    int own = 0;
    for (int r = 0; r < s.rows; ++r) {
        s.rowHeights[r] = grid.rowHeight(r);
        s.rowKinds[r] = reports::rowKindOf(grid, r);
        if (s.source) {
            // The source's lines are read-only: the line stands for its cells.
            const int line = model.lineAt(r);
            s.lines[r] = line;
            // A source line takes no number, so the copied rows stand in cells without gaps.
            s.ownRow[r] = line >= 0 ? -1 : own;
            if (line >= 0) continue;
        }
        ++own;
    }
    s.cells.resize(qsizetype(own) * s.cols);
    // i must step just as own did above, or ownRow would point at another row's cells.
    for (int r = 0, i = 0; r < s.rows; ++r) {
        if (s.source && s.lines[r] >= 0) continue;
        for (int c = 0; c < s.cols; ++c)
            s.cells[qsizetype(i) * s.cols + c] = snapshotCell(model.cellAt(r, c));
        ++i;
    }
    return s;
}

} // namespace printing
