#include "accounts/AccountsRegistration.h"

#include "accounts/frmFDs.h"
#include "core/MainDispatch.h"
#include "core/shell/frmMain.h"

void registerDeposits(MainDispatch& dispatch) {
    // The register lies over the content panel, hidden until the main list shows it.
    dispatch.setPane(paneRole::fixedDeposits, [](frmMain& frame) -> std::unique_ptr<MainPane> {
        return std::make_unique<frmFDs>(frame);
    });
    dispatch.setAction(menuKey::fixedDeposits, [](int) { frmFDs::showRegister(); });
}
