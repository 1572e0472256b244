#include "transfer/TransferRegistration.h"

#include "core/MainDispatch.h"
#include "core/SessionState.h"
#include "core/shell/frmMain.h"
#include "transfer/YearEndPosting.h"
#include "transfer/YearEndRun.h"
#include "transfer/frmNewYear.h"

void registerYearEnd(MainDispatch& dispatch) {
    dispatch.setAction(mainHook::postPreviousYear,
                       [](int addCode) { yearEnd::toolsPostPreviousYear(addCode); });
    dispatch.setAction(menuKey::toolsPreviousYearPosting, [](int) {
        gMain::state().postTargetConn = gMain::state().connStr;
        yearEnd::toolsPostPreviousYear(yearEnd::addCodeTools);
    });
    dispatch.setAction(menuKey::toolsInstallNewYear,
                       [](int) { frmNewYear::showNewYear(frmMain::instance()); });
    dispatch.setAction(menuKey::toolsModifyTitle,
                       [](int) { frmNewYear::showModifyTitle(frmMain::instance()); });
}
