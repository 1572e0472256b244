#pragma once
// The chart of accounts and the deposit register plug into the main window here.

class MainDispatch;

void registerAccounts(MainDispatch& dispatch);

// Each window's own part of it.
void registerChart(MainDispatch& dispatch);
void registerDeposits(MainDispatch& dispatch);
