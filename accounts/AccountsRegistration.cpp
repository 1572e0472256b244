/*
 * Plugs the chart and the deposit register into one dispatcher.
 */
#include "accounts/AccountsRegistration.h"

void registerAccounts(MainDispatch& dispatch) {
    registerChart(dispatch);
    registerDeposits(dispatch);
}
