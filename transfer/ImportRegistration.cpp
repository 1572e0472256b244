#include "transfer/TransferRegistration.h"

void registerImports(MainDispatch&) {}
