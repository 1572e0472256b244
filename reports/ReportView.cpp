#include "reports/ReportView.h"

namespace reports {

namespace {
ReportView* g_view = nullptr;
}

ReportView* ReportView::instance() {
    return g_view;
}
void ReportView::setInstance(ReportView* view) {
    g_view = view;
}

} // namespace reports
