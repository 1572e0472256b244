#pragma once
// How the cash book plugs into the main window: its day pane and its
// behaviour behind the day grid (posting, balances, loading a day).

class CashBookHooks;
class MainDispatch;

// Registers the day pane and installs cashBook (not owned; it must outlive
// the main window).
void registerCashBook(MainDispatch& dispatch, CashBookHooks* cashBook);
