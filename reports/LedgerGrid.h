#pragma once
// The Ledger's builder in the report view (kind 4: transaction ledger, Annual
// View, bank-wise view, reconciliation marks).

#include "reports/ColumnRoles.h"
#include "reports/LedgerBuild.h"

class FlexGrid;

namespace ledger {

// The ledger's rows below the grid's fixed rows, each cell by the column roles: shown
// through the grid's model (cells made as they are drawn or read), or written cell by
// cell. Both give the same cells; bankWise leaves the O/B rows unpainted.
void showRows(FlexGrid& grid, QList<Row> rows, const reports::ColumnRoles& roles, bool bankWise);
void writeRows(FlexGrid& grid, const QList<Row>& rows, const reports::ColumnRoles& roles,
               bool bankWise);

void registerLedgerBuilders();

} // namespace ledger
