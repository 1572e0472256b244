#include "transfer/TransferRegistration.h"

void registerYearEnd(MainDispatch&) {}
