#include "accounts/AccountsRegistration.h"

#include "accounts/frmGroups.h"
#include "core/MainDispatch.h"
#include "core/shell/frmMain.h"

void registerChart(MainDispatch& dispatch) {
    dispatch.setPane(paneRole::chart, [](frmMain& frame) -> std::unique_ptr<MainPane> {
        return std::make_unique<frmGroups>(frame);
    });
    dispatch.setAction(menuKey::chartOfAccounts, [](int) { frmGroups::showChart(); });
    // List of Accounts opens the chart as its main item does, so no kind 7 is left behind.
    dispatch.setAction(menuKey::printListOfAccounts, [](int) {
        if (frmMain* frame = frmMain::instance()) frame->lstMain_Click(mainMenu::Chart);
    });
}
