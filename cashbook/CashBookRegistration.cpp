/*
 * Connects the cash book to the main window through the dispatcher: it hands over the hooks
 * object, two pane factories and the handlers of five menu commands. Nothing is built at
 * registration; a pane comes into being when its factory is called with the frame.
 */
#include "cashbook/CashBookRegistration.h"

#include "cashbook/CashBookPane.h"
#include "cashbook/DayAddRecord.h"
#include "cashbook/DayEditRecord.h"
#include "cashbook/UnlockRecords.h"
#include "cashbook/frmNewDay.h"
#include "cashbook/frmRP.h"
#include "core/MainDispatch.h"
#include "core/shell/frmMain.h"

void registerCashBook(MainDispatch& dispatch, CashBookHooks* cashBook) {
    dispatch.setCashBook(cashBook);
    dispatch.setPane(paneRole::day, [](frmMain& frame) -> std::unique_ptr<MainPane> {
        return std::make_unique<CashBookPane>(frame);
    });
    // The Day Book lies over the day view, hidden until a day is shown in it.
    dispatch.setPane(paneRole::dayBook, [](frmMain& frame) -> std::unique_ptr<MainPane> {
        return std::make_unique<frmRP>(frame);
    });
    // The window is looked up when the command runs, not captured here, so the command does
    // nothing while no main window exists. Only this handler uses its argument.
    dispatch.setAction(menuKey::addRecord, [](int sCol) {
        if (frmMain* frame = frmMain::instance()) cashBook::dayAddRecord(*frame, sCol);
    });
    dispatch.setAction(menuKey::editRecord, [](int) {
        if (frmMain* frame = frmMain::instance())
            cashBook::dayEditRecord(*frame, dayBookEdit::Mode::Edit);
    });
    dispatch.setAction(menuKey::deleteRecord, [](int) {
        if (frmMain* frame = frmMain::instance()) cashBook::dayDeleteRecord(*frame);
    });
    dispatch.setAction(menuKey::newDay, [](int) {
        if (frmMain* frame = frmMain::instance()) frmNewDay::dayNewDay(*frame);
    });
    dispatch.setAction(menuKey::unlockRecords, [](int) { unlockRecords::dayUnlockRecords(); });
}
