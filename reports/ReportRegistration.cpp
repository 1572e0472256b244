/*
 * Plugs the report view into the main window. Registration hands the dispatcher a factory for the
 * report pane, handlers for its actions, and providers that supply the print hand-over with a
 * source. The handlers and providers keep no pointers: they look up the frame, pane or window when
 * they run, and do nothing or return an empty source when it isn't there. Printing the day's Cash
 * Book is the longest path, since the report has to be built into the view before the print hook
 * runs.
 */
#include "reports/ReportRegistration.h"

#include "core/MainDispatch.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/shell/frmMain.h"
#include "reports/OptionsRegistration.h"
#include "reports/ReportDispatch.h"
#include "reports/ReportPane.h"
#include "reports/VerifyRegistration.h"
#include "reports/frmNoCode.h"

namespace {
// Null while there is no main frame or it has no report pane, so callers test the result. The cast
// is unchecked: it holds only as long as the pane set for paneRole::report is a ReportPane, as
// registerReports makes it.
ReportPane* pane() {
    frmMain* frame = frmMain::instance();
    return frame ? static_cast<ReportPane*>(frame->reportPane()) : nullptr;
}

// The title link "Print": the Cash Book of the day on show, built, then printed from
// what the report view hands over.
void printDayCashBook() {
    frmMain* w = frmMain::instance();
    reports::ReportView* view = reports::ReportView::instance();
    if (!w || !view) return;
    SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    // Without a day pane the session's current date stands in. Either text must read as
    // dd-MM-yyyy, such as 05-04-2023; otherwise the function returns before the history or the
    // session state is touched.
    const QString day = w->dayPane() ? w->dayPane()->shownDate() : s.curDate;
    const QDate date = QDate::fromString(day, QStringLiteral("dd-MM-yyyy"));
    if (!date.isValid()) return;
    view->history().clear();
    s.reportKind = reports::kindCashBook;
    reports::ReportOptions o;
    o.kind = reports::kindCashBook;
    o.period = reports::Period::Daily;
    // Both ends are the same date, so the range covers a single day.
    o.fromDate = o.toDate = date;
    o.year = book.finYear();
    o.yearFile = book.dataFile();
    o.connStr = book.connStr();
    const reports::DispatchResult r = reports::dispatchReport(o, true, *view);
    // Any other outcome prints nothing, though the view's history is already cleared and the
    // session's report kind already changed.
    if (r.outcome == reports::DispatchOutcome::Built)
        MainDispatch::instance().run(mainHook::reportsPrintCB, 0);
}
} // namespace

void registerReports(MainDispatch& dispatch) {
    dispatch.setPane(paneRole::report, [](frmMain& frame) -> std::unique_ptr<MainPane> {
        return std::make_unique<ReportPane>(frame);
    });
    // Back (the close box and Esc), Print, and the day grid's column chooser.
    dispatch.setAction(mainHook::reportClose, [](int) {
        if (ReportPane* p = pane()) p->pbClose_Click();
    });
    dispatch.setAction(mainHook::printDayCashBook, [](int) { printDayCashBook(); });
    dispatch.setAction(mainHook::reportPrintButton, [](int) {
        if (ReportPane* p = pane()) p->printCurrentReport();
    });
    // Final Accounts: Income and Expenditure; the other two items do nothing.
    dispatch.setAction(menuKey::finalIncomeAndExpenditure, [](int) {
        if (ReportPane* p = pane()) p->finalIncomeExpenditure();
    });
    dispatch.setAction(menuKey::finalAssetsAndLiabilities, [](int) {});
    dispatch.setAction(menuKey::finalBalanceSheet, [](int) {});
    dispatch.setAction(mainHook::columnChooser, [](int) {
        if (ReportPane* p = pane()) p->popDayChooser();
    });
    // What Print, Preview and Export take from the view.
    printHandOver::setProvider(printHandOver::From::Report, [] {
        ReportPane* p = pane();
        return p ? p->printSource(false) : std::nullopt;
    });
    printHandOver::setProvider(printHandOver::From::CashBook, [] {
        ReportPane* p = pane();
        return p ? p->printSource(true) : std::nullopt;
    });
    // The Nil Transaction Accounts list: its listed codes under the institution's title
    // and "Nil Transaction Accounts - 2023-24".
    printHandOver::setProvider(printHandOver::From::NilList,
                               []() -> std::optional<printHandOver::Source> {
                                   frmNoCode* f = frmNoCode::instance();
                                   if (!f || !f->fgNoAc) return std::nullopt;
                                   YearBook& book = YearBook::instance();
                                   const int year = book.institution().year;
                                   printHandOver::Source src;
                                   src.grid = f->fgNoAc;
                                   // One more than the listed codes: 12 codes give 13 rows.
                                   src.rows = f->listedCodes() + 1;
                                   src.title = book.institution().title;
                                   // The second year is cut from text, which keeps its leading
                                   // zero: 1999 gives "1999-00", where a remainder by 100 would
                                   // give "1999-0".
                                   src.subTitle = QStringLiteral("Nil Transaction Accounts - %1-%2")
                                                      .arg(year)
                                                      .arg(QString::number(year + 1).right(2));
                                   return src;
                               });
    registerReportOptions(dispatch);
    registerVerify(dispatch);
}
