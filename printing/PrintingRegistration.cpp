#include "printing/PrintingRegistration.h"

#include "core/MainDispatch.h"
#include "core/SessionState.h"
#include "core/gMain.h"
#include "core/shell/MainPane.h"
#include "core/shell/frmMain.h"
#include "printing/ExportRun.h"
#include "printing/NilListPrint.h"
#include "printing/PrintRun.h"
#include "printing/frmPreview.h"
#include "reports/ReportDispatch.h"
#include "reports/ReportState.h"
#include "reports/ReportView.h"

namespace {

// The title link "Print": the Cash Book of the day on show, built, then printed.
void printDay() {
    frmMain* w = frmMain::instance();
    reports::ReportView* view = reports::ReportView::instance();
    if (!w || !view) return;
    SessionState& s = gMain::state();
    const QString day = w->dayPane() ? w->dayPane()->shownDate() : s.curDate;
    const QDate date = QDate::fromString(day, QStringLiteral("dd-MM-yyyy"));
    if (!date.isValid()) return;
    view->history().clear();
    s.reportKind = reports::kindCashBook;
    reports::ReportOptions o;
    o.kind = reports::kindCashBook;
    o.period = reports::Period::Daily;
    o.fromDate = o.toDate = date;
    o.year = s.finYear;
    o.yearFile = s.dataFile;
    o.connStr = s.connStr;
    const reports::DispatchResult r = reports::dispatchReport(o, true, *view);
    if (r.outcome == reports::DispatchOutcome::Built) printing::reportsPrintCB(0);
}

} // namespace

void registerPrinting(MainDispatch& dispatch) {
    using printing::Layout;
    dispatch.setAction(mainHook::reportsPrint, [](int p) { printing::reportsPrint(p); });
    dispatch.setAction(mainHook::reportsPrintCB, [](int p) { printing::reportsPrintCB(p); });
    dispatch.setAction(mainHook::printDayCashBook, [](int) { printDay(); });
    dispatch.setAction(reports::reportHook::previewPrint,
                       [](int p) { printing::frmPreview::load()->reportsPrint(p); });
    dispatch.setAction(reports::reportHook::previewPrintCB,
                       [](int p) { printing::frmPreview::load()->reportsPrintCB(p); });
    dispatch.setAction(mainHook::headsPrint, [](int p) { printing::headsPrint(Layout::Chart, p); });
    dispatch.setAction(mainHook::headsPreview, [](int p) {
        gMain::state().previewGroups = true;
        printing::frmPreview::load()->headsPrint(Layout::Chart, qMax(1, p));
    });
    dispatch.setAction(reports::reportHook::nilListPrint, [](int) { printing::nilListPrint(); });
    dispatch.setAction(mainHook::depositsPrint,
                       [](int p) { printing::headsPrint(Layout::Register, p); });
    dispatch.setAction(mainHook::depositsPreview, [](int p) {
        gMain::state().previewFDs = true;
        printing::frmPreview::load()->headsPrint(Layout::Register, qMax(1, p));
    });
    printing::registerExport(dispatch);
}
