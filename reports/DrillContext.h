#pragma once
// What a drill-down passes to the build of the next level: the row it came
// from. The builders select the row that matches and leave the context alone
// while a drill-down is building.

#include <QString>

namespace reports {

struct DrillContext {
    QString drillPeriod;
    QString drillRec;
    QString drillDesc;
    QString drillCode;
    QString drillHead;
    QString drillReceipts;
    QString drillPayments;
    QString drillDate; // dd-mm-yyyy, or shorter when no day is meant
    bool drillActive = false;
};

DrillContext& drill();
// Empties everything but drillRec and drillDate.
void clearDrillContext();

} // namespace reports
