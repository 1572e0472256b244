/*
 * Hands the dispatch to both transfer parts, year end first.
 */
#include "transfer/TransferRegistration.h"

void registerTransfer(MainDispatch& dispatch) {
    registerYearEnd(dispatch);
    registerImports(dispatch);
}
