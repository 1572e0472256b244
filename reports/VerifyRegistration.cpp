/*
 * Ties three dispatch keys to the Verify Ledger window: opening it, rebuilding its report from the
 * history, and showing it through the main window if there is one.
 */
#include "reports/VerifyRegistration.h"

#include "core/MainDispatch.h"
#include "core/MenuKeys.h"
#include "core/shell/frmMain.h"
#include "reports/frmLCheck.h"

void registerVerify(MainDispatch& dispatch) {
    dispatch.setAction(mainHook::verifyLedger, [](int) { frmLCheck::showWindow(); });
    dispatch.setAction(mainHook::verifyLedgerOk, [](int) { frmLCheck::rebuildFromHistory(); });
    dispatch.setAction(menuKey::printVerifyLedger, [](int) {
        if (frmMain* w = frmMain::instance()) w->showVerifyLedger();
    });
}
