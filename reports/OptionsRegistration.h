#pragma once
// The report options plug into the main window here: the five report items
// of Print/View/Export and Reconciliation, the rebuild and unload seams, the
// report view's drill-down and the cash-book grid's double click.

class MainDispatch;

void registerReportOptions(MainDispatch& dispatch);
