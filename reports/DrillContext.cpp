/*
 * Holds the one drill-down context shared across the program, created on first use and emptied
 * field by field.
 */
#include "reports/DrillContext.h"

namespace reports {

DrillContext& drill() {
    static DrillContext context;
    return context;
}

void clearDrillContext() {
    // drillActive is left as it stands too, so emptying the texts does not end a drill-down in
    // progress.
    DrillContext& d = drill();
    d.drillPeriod.clear();
    d.drillDesc.clear();
    d.drillCode.clear();
    d.drillHead.clear();
    d.drillReceipts.clear();
    d.drillPayments.clear();
}

} // namespace reports
