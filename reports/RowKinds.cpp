/*
 * Reads and writes a row's kind through the grid's row data, as int.
 */
#include "reports/RowKinds.h"

#include "core/widgets/FlexGrid.h"

namespace reports {

int rowKindOf(const FlexGrid& grid, int row) {
    return int(grid.rowData(row));
}

void setRowKind(FlexGrid& grid, int row, int kind) {
    grid.setRowData(row, kind);
}

} // namespace reports
