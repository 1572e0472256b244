#include "accounts/AccountsRegistration.h"

void registerChart(MainDispatch&) {}
