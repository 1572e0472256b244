#pragma once
// The main window's panes as the tests see them: the cash book's day view and
// the report view, with their controls.

#include "cashbook/CashBookPane.h"
#include "core/shell/frmMain.h"
#include "reports/ReportPane.h"

inline CashBookPane* dayPane(const frmMain* w) {
    return static_cast<CashBookPane*>(w->dayPane());
}

inline ReportPane* reportPane(const frmMain* w) {
    return static_cast<ReportPane*>(w->reportPane());
}
