/*
 * Keeps each grid's sub-title as a dynamic property on the grid itself, so the tag goes when the
 * grid does, and holds the registered viewer as a bare pointer.
 */
#include "reports/ReportState.h"

#include "core/SessionState.h"
#include "core/widgets/FlexGrid.h"

#include <QVariant>

namespace reports {

namespace {
const char* const tagProp = "reportTag";
ReportViewer* g_viewer = nullptr;
} // namespace

void setGridTag(FlexGrid& grid, const QString& subTitle) {
    grid.setProperty(tagProp, subTitle);
}

// A grid never tagged gives an empty string.
QString gridTag(const FlexGrid& grid) {
    return grid.property(tagProp).toString();
}

ReportViewer* ReportViewer::instance() {
    return g_viewer;
}
void ReportViewer::setInstance(ReportViewer* viewer) {
    g_viewer = viewer;
}

} // namespace reports
