/*
 * Holds the registered report view and the drill handler for the whole program; both start out
 * empty, so a caller tests them before use.
 */
#include "reports/ReportView.h"

namespace reports {

namespace {
ReportView* g_view = nullptr;
DrillHandler g_drill;
} // namespace

ReportView* ReportView::instance() {
    return g_view;
}
void ReportView::setInstance(ReportView* view) {
    g_view = view;
}

ColumnRoles& roles() {
    if (g_view) return g_view->roles();
    // Static, since the returned reference must outlive the call.
    static ColumnRoles blank;
    blank = ColumnRoles();
    return blank;
}

void setDrillHandler(DrillHandler handler) {
    g_drill = std::move(handler);
}
const DrillHandler& drillHandler() {
    return g_drill;
}

} // namespace reports
