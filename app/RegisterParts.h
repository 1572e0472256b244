#pragma once
// Every part of the program plugs into the main window here, once, in the order
// the frame builds their panes. main() calls it; so does the start-up benchmark,
// which runs the program's own start.

#include "accounts/AccountsRegistration.h"
#include "cashbook/CashBookRegistration.h"
#include "core/MainDispatch.h"
#include "core/shell/CoreRegistration.h"
#include "printing/PrintingRegistration.h"
#include "reports/ReportRegistration.h"
#include "transfer/TransferRegistration.h"

inline void registerParts(MainDispatch& dispatch, CashBookHooks* cashBook) {
    registerCore(dispatch);
    registerCashBook(dispatch, cashBook);
    registerReports(dispatch);
    registerAccounts(dispatch);
    registerTransfer(dispatch);
    registerPrinting(dispatch);
}
