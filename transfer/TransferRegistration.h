#pragma once
// Year end and the imports plug into the main window here.

class MainDispatch;

void registerTransfer(MainDispatch& dispatch);

// Each part's own share of it.
void registerYearEnd(MainDispatch& dispatch);
void registerImports(MainDispatch& dispatch);
