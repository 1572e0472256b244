/*
 * Passes the list on from headItems, which settles its order and format.
 */
#include "reports/MainHeads.h"

#include "cashbook/HeadItems.h"

namespace reports {

QStringList mainHeadItems() {
    return headItems::openYearByName();
}

} // namespace reports
