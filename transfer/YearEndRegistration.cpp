/*
 * Ties three Tools menu keys to their handlers; the posting's target is built inside the handler,
 * so each click takes the file and year open then, not those at registration.
 */
#include "transfer/TransferRegistration.h"

#include "core/MainDispatch.h"
#include "core/shell/frmMain.h"
#include "transfer/YearEndPosting.h"
#include "transfer/YearEndRun.h"
#include "transfer/frmNewYear.h"

void registerYearEnd(MainDispatch& dispatch) {
    dispatch.setAction(menuKey::toolsPreviousYearPosting,
                       [](int) { yearEnd::toolsPostPreviousYear(yearEnd::openFileTarget()); });
    dispatch.setAction(menuKey::toolsInstallNewYear,
                       [](int) { frmNewYear::showNewYear(frmMain::instance()); });
    dispatch.setAction(menuKey::toolsModifyTitle,
                       [](int) { frmNewYear::showModifyTitle(frmMain::instance()); });
}
