#pragma once
// Printing and the page preview plug into the main window here: the print
// routines of the report view and the Cash Book, the day view's Print link,
// the chart's and the register's Print and Preview, the preview keys and the
// three windows' Export.

class MainDispatch;

void registerPrinting(MainDispatch& dispatch);
