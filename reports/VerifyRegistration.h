#pragma once
class MainDispatch;
// Verify Ledger: the window behind showVerifyLedger, the back step's rebuild and
// the "Verify Ledger" item of Print/View/Export.
void registerVerify(MainDispatch& dispatch);
