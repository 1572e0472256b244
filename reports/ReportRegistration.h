#pragma once
// How the reports plug into the main window: the report view pane (the
// report windows register their actions here as they come).

class MainDispatch;

void registerReports(MainDispatch& dispatch);
