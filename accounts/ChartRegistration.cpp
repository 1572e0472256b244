#include "accounts/AccountsRegistration.h"

#include "accounts/ListHandOver.h"
#include "accounts/frmGroups.h"
#include "core/MainDispatch.h"
#include "core/SessionState.h"
#include "core/shell/frmMain.h"

namespace {
// The view kind the chart stands for in the report history and its drill.
constexpr qint16 chartViewKind = 6;
} // namespace

void registerChart(MainDispatch& dispatch) {
    dispatch.setPane(paneRole::chart, [](frmMain& frame) -> std::unique_ptr<MainPane> {
        return std::make_unique<frmGroups>(frame);
    });
    dispatch.setAction(menuKey::chartOfAccounts, [](int) {
        gMain::state().reportKind = chartViewKind;
        frmGroups::showChart();
    });
    // Print, Preview and Export take the chart's grid and titles.
    printHandOver::setProvider(printHandOver::From::Chart, [] {
        frmGroups* f = frmGroups::instance();
        return listHandOver(f, f && f->isOpen());
    });
    // List of Accounts opens the chart as its main item does, so no kind 7 is left behind.
    dispatch.setAction(menuKey::printListOfAccounts, [](int) {
        if (frmMain* frame = frmMain::instance()) frame->lstMain_Click(mainMenu::Chart);
    });
}
