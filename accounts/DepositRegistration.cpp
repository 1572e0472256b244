#include "accounts/AccountsRegistration.h"

#include "accounts/ListHandOver.h"
#include "accounts/frmFDs.h"
#include "core/MainDispatch.h"
#include "core/SessionState.h"
#include "core/shell/frmMain.h"

namespace {
// The register's view kind: no report kind is left on show behind it.
constexpr qint16 depositsViewKind = 9;
} // namespace

void registerDeposits(MainDispatch& dispatch) {
    // The register lies over the content panel, hidden until the main list shows it.
    dispatch.setPane(paneRole::fixedDeposits, [](frmMain& frame) -> std::unique_ptr<MainPane> {
        return std::make_unique<frmFDs>(frame);
    });
    // Print, Preview and Export take the register's grid and titles.
    printHandOver::setProvider(printHandOver::From::Register, [] {
        frmFDs* f = frmFDs::instance();
        return listHandOver(f, f && f->isVisible());
    });
    dispatch.setAction(menuKey::fixedDeposits, [](int) {
        gMain::state().reportKind = depositsViewKind;
        frmFDs::showRegister();
    });
}
