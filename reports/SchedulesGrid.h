#pragma once
// The grid side of the Schedules and Collection of A/c reports: builds their
// rows (reports/Schedules, reports/Collection) and writes them, by column role,
// into the grid the dispatch has laid out, with the titles and filter lists.

#include "reports/ColumnRoles.h"
#include "reports/Schedules.h"

class FlexGrid;

namespace reports {
class ReportView;
}

namespace schedules {

// Rows below the grid's fixed rows, each cell by the given column roles; only the
// roles the layout uses are written (bank: branch, number, IFSC, purpose, type; typed:
// type). Shown through the grid's model (cells made as they are drawn or read), or
// written cell by cell; both give the same cells.
void showRows(FlexGrid& grid, QList<Row> rows, const reports::ColumnRoles& roles, bool bankLayout,
              bool typed);
void writeRows(FlexGrid& grid, const QList<Row>& rows, const reports::ColumnRoles& roles,
               bool bankLayout, bool typed);

// Plain number text of paise, as the raw twin columns hold ("-1234.50").
QString rawText(qint64 paise);

bool buildSchedules(const reports::ReportOptions& options, reports::ReportView& view);
bool buildCollection(const reports::ReportOptions& options, reports::ReportView& view);

// The builders of kinds 3 and 5.
void registerScheduleBuilders();

} // namespace schedules
