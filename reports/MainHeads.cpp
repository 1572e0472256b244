#include "reports/MainHeads.h"

#include "core/shell/frmMain.h"

#include <QComboBox>

namespace reports {

QStringList mainHeadItems() {
    QStringList items;
    if (frmMain* w = frmMain::instance())
        if (w->coDataB)
            for (int i = 0; i < w->coDataB->count(); ++i)
                items << w->coDataB->itemText(i);
    return items;
}

} // namespace reports
