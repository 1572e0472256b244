#pragma once
// Where a drill-down on a report row leads: the report kind built into the
// new level, the codes and period the options take, and the drill context.
// Read from the row through the column roles of the report it belongs to.

#include "core/SessionState.h"
#include "reports/ColumnRoles.h"
#include "reports/DrillContext.h"

#include <QString>

class FlexGrid;

namespace reports {

// The cells of the row drilled from, by role, and its first columns.
struct DrillRow {
    QString rec, date, code, head, desc, receipts, payments;
    QString col0, col1, col2;
    QString blockCode; // column 0 of the nearest heading row at or above the row
};
DrillRow readDrillRow(const FlexGrid& grid, int row, const ColumnRoles& roles);

struct DrillInputs {
    int kind = 0;            // the kind of the report on show
    int loadedKindBelow = 0; // the kind the level drilled from was built as
    bool annual = false;     // that report is a ledger's Annual View
    bool codeChanged = false;
    QString yearText;         // the report year shown by the page drilled from
    QString headShown;        // the head in the account strip (ledgers)
    QString codeFrom, codeTo; // the range of a Verify Ledger result (ReportShown::verifyFrom)
    int finYear = 0;
};

struct DrillTarget {
    enum Action { Nothing, Build, ShowChart };
    Action action = Nothing;
    int kind = 0;
    QString codeFrom, codeTo; // the Ledger page's code boxes
    int periodFromPage = -1;  // the page whose period, months and dates the target page takes
    QString generalAcPrefix;  // Schedules: the General A/c item beginning with this
    int month = 0;            // the target page goes Monthly for this month
    QString day;              // the Cash Book page goes Daily for this dd-mm-yyyy day
    bool wholeYear = false;   // the target page goes Yearly (a Collection of A/c row)
    bool closeLevel = false;  // nothing to build: the level opened for it goes again
    bool codeChangedNote = false;
    DrillContext context;
};

DrillTarget drillTarget(const DrillInputs& in, const DrillRow& row);

} // namespace reports
