#pragma once
// The heads of account the main window's head list holds, in its order, for the
// report windows that look a code or a head up there.

#include <QStringList>

namespace reports {

// The items of the main window's head list; empty without a main window.
QStringList mainHeadItems();

} // namespace reports
