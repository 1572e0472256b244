#include "reports/DrillTargets.h"

#include "core/gMain.h"
#include "core/widgets/FlexGrid.h"
#include "reports/ReportOptions.h"
#include "reports/RowKinds.h"

namespace reports {

DrillRow readDrillRow(const FlexGrid& grid, int row, const ColumnRoles& roles) {
    auto cell = [&](int col) {
        return col >= 0 && col < grid.cols() ? grid.textMatrix(row, col) : QString();
    };
    // A role of 0 that a layout does not use reads column 0 (as the roles do).
    DrillRow r;
    r.rec = cell(roles.rec).trimmed();
    r.date = cell(roles.date).trimmed();
    r.code = cell(roles.code).trimmed();
    r.head = cell(roles.head).trimmed();
    r.desc = cell(roles.desc);
    r.receipts = cell(roles.receipts).trimmed();
    r.payments = cell(roles.payments).trimmed();
    r.col0 = cell(0).trimmed();
    r.col1 = cell(1).trimmed();
    r.col2 = cell(2).trimmed();
    for (int above = row; above >= grid.fixedRows(); --above)
        if (rowKindOf(grid, above) == rowKind::heading) {
            r.blockCode = grid.textMatrix(above, 0).trimmed();
            break;
        }
    return r;
}

DrillTarget drillTarget(const DrillInputs& in, const DrillRow& row) {
    DrillTarget t;
    DrillContext& c = t.context;
    auto toLedger = [&](const QString& code) {
        t.action = DrillTarget::Build;
        t.kind = kindLedger;
        t.codeFrom = code;
        t.codeTo = code;
        t.codeChangedNote = in.codeChanged;
    };
    switch (in.kind) {
    case kindCashBook:
        c.drillPeriod = row.date;
        c.drillDate = row.date;
        c.drillCode = row.code;
        c.drillHead = row.head;
        c.drillReceipts = row.receipts;
        c.drillPayments = row.payments;
        c.drillDesc = row.desc;
        toLedger(row.code);
        break;
    case kindReceiptsPayments:
        c.drillPeriod = in.yearText;
        c.drillDate = in.yearText;
        c.drillCode = row.code;
        c.drillHead = row.head;
        c.drillReceipts = row.receipts;
        c.drillPayments = row.payments;
        if (gMain::val(row.code) > 1) {
            toLedger(row.code);
        } else {
            t.action = DrillTarget::Build;
            t.kind = kindSchedules;
            t.generalAcPrefix = row.code + QLatin1Char(' ');
        }
        t.periodFromPage = 1;
        break;
    case kindSchedules:
        c.drillPeriod = in.yearText;
        c.drillCode = row.code;
        c.drillHead = row.head;
        c.drillReceipts = row.receipts;
        c.drillPayments = row.payments;
        toLedger(row.code);
        t.periodFromPage = 2;
        break;
    case kindLedger:
        c.drillRec = row.rec;
        c.drillDesc = row.desc;
        c.drillReceipts = row.receipts;
        c.drillPayments = row.payments;
        c.drillHead = in.headShown;
        if (in.loadedKindBelow == kindSchedules) {
            // A level built as a Schedule whose kind was changed without a build.
            c.drillCode = row.col0;
            c.drillHead = row.col2;
            toLedger(row.col0);
            break;
        }
        t.action = DrillTarget::Build;
        t.kind = kindCashBook;
        if (in.annual) {
            // A month row opens that month's Cash Book; other rows the window's period.
            const QString first = gMain::monthStartDate(row.date, in.finYear);
            if (!first.isEmpty()) t.month = int(gMain::val(first.mid(3, 2)));
        } else {
            c.drillDate = row.date;
            if (gMain::parseDisplayDate(row.date)) t.day = row.date;
        }
        break;
    case kindChart:
        t.action = DrillTarget::ShowChart;
        break;
    case kindVerifyLedger:
        // A month row opens the ledger of its own block's account.
        if (!row.blockCode.isEmpty()) {
            toLedger(row.blockCode);
        } else {
            t.action = DrillTarget::Build;
            t.kind = kindLedger;
            t.codeFrom = in.codeFrom;
            t.codeTo = in.codeTo;
            t.codeChangedNote = in.codeChanged;
        }
        t.month = int(gMain::val(row.col1));
        if (t.month < 1 || t.month > 12) t.month = 0;
        break;
    case kindCollection:
        // An account row opens its ledger for the year the report covers; the
        // Total row leads nowhere and leaves no empty level behind.
        if (row.code.isEmpty()) {
            t.closeLevel = true;
            break;
        }
        c.drillPeriod = in.yearText;
        c.drillCode = row.code;
        c.drillHead = row.head;
        c.drillReceipts = row.receipts;
        c.drillPayments = row.payments;
        toLedger(row.code);
        t.wholeYear = true;
        break;
    default: // Fixed Deposits: the new level stays empty
        break;
    }
    return t;
}

} // namespace reports
