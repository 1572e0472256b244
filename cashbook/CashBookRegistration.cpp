#include "cashbook/CashBookRegistration.h"

#include "cashbook/CashBookPane.h"
#include "cashbook/UnlockRecords.h"
#include "core/MainDispatch.h"

void registerCashBook(MainDispatch& dispatch, CashBookHooks* cashBook) {
    dispatch.setCashBook(cashBook);
    dispatch.setPane(paneRole::day, [](frmMain& frame) -> std::unique_ptr<MainPane> {
        return std::make_unique<CashBookPane>(frame);
    });
    dispatch.setAction(menuKey::unlockRecords, [](int) { unlockRecords::dayUnlockRecords(); });
}
