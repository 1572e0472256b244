#include "reports/ReportRegistration.h"

#include "core/MainDispatch.h"
#include "core/shell/frmMain.h"
#include "reports/OptionsRegistration.h"
#include "reports/ReportPane.h"
#include "reports/VerifyRegistration.h"

namespace {
ReportPane* pane() {
    frmMain* frame = frmMain::instance();
    return frame ? static_cast<ReportPane*>(frame->reportPane()) : nullptr;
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
    registerReportOptions(dispatch);
    registerVerify(dispatch);
}
