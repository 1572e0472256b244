#include "accounts/AccountsRegistration.h"

void registerDeposits(MainDispatch&) {}
