/*
 * Fills the main dispatch table with the actions that open, rebuild and unload the report options
 * window. Five items share reportItem, which clears the view's history, stores a kind from 1 to 5
 * in the session state and shows the matching tab. Reconciliation clears the history too but sets
 * no kind here. The drill-downs of the report view and of the cash-book grid end in the same
 * options window, and the ledger, schedule and cash-book builders are registered last.
 */
#include "reports/OptionsRegistration.h"

#include "cashbook/CashBookView.h"
#include "core/MainDispatch.h"
#include "core/SessionState.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "reports/CashBookGrid.h"
#include "reports/LedgerGrid.h"
#include "reports/ReportView.h"
#include "reports/SchedulesGrid.h"
#include "reports/frmPrintOptions.h"

namespace {

// A report item: a new history, the kind, then the options window on its tab.
MainDispatch::Action reportItem(int kind, int tab) {
    // Kind and tab are captured by value, because the action runs long after this call has
    // returned.
    return [kind, tab](int) {
        if (reports::ReportView* view = reports::ReportView::instance()) view->history().clear();
        gMain::state().reportKind = static_cast<qint16>(kind);
        frmPrintOptions::load()->showOnTab(tab);
    };
}

// The Print menu's Receipts and Payments and Collection of A/c items.
void printRP(int) {
    // Builds the action and runs it at once; the 0 only fills the parameter, which the action
    // ignores.
    reportItem(2, frmPrintOptions::tabRP)(0);
}

void printCollection(int) {
    reportItem(5, frmPrintOptions::tabCollection)(0);
}

} // namespace

void registerReportOptions(MainDispatch& dispatch) {
    dispatch.setAction(menuKey::printCashBook, reportItem(1, frmPrintOptions::tabCashBook));
    dispatch.setAction(menuKey::printReceiptsAndPayments, printRP);
    dispatch.setAction(menuKey::printSchedules, reportItem(3, frmPrintOptions::tabSchedules));
    dispatch.setAction(menuKey::printLedger, reportItem(4, frmPrintOptions::tabLedger));
    dispatch.setAction(menuKey::printCollectionOfAC, printCollection);
    // Reconciliation leaves no kind of the chart behind: it asks for a ledger
    // with its reconciliation marks.
    dispatch.setAction(menuKey::printReconciliation, [](int) {
        if (reports::ReportView* view = reports::ReportView::instance()) view->history().clear();
        frmPrintOptions::load()->showForReconciliation();
    });
    dispatch.setAction(mainHook::printOptionsOk,
                       [](int) { frmPrintOptions::load()->cbOk_Click(); });
    dispatch.setAction(mainHook::printOptionsUnload, [](int) { frmPrintOptions::unload(); });
    reports::setDrillHandler([](FlexGrid& grid, int row, int fromLevel) {
        frmPrintOptions::load()->drillDown(grid, row, fromLevel);
    });
    // An action already set for this hook is kept; this one only fills the gap.
    if (!dispatch.hasAction(mainHook::ledgerDrillDown))
        dispatch.setAction(mainHook::ledgerDrillDown, [](int row) {
            frmMain* w = frmMain::instance();
            FlexGrid* grid = w ? w->fgData : nullptr;
            // Without a main window or its grid there is nothing to read, and row 0 or a row past
            // the end names no entry.
            if (!grid || row < 1 || row >= grid->rows()) return;
            auto cell = [grid, row](int col) { return grid->textMatrix(row, col).trimmed(); };
            frmPrintOptions::load()->ledgerOfDayRow(
                cell(CashBookView::colCode), cell(CashBookView::colReceipts),
                cell(CashBookView::colPayments), cell(CashBookView::colRDate));
        });
    ledger::registerLedgerBuilders();
    schedules::registerScheduleBuilders();
    registerCashBookBuilders();
}
