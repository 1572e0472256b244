#pragma once
// The open year's heads of account in name order, for the report windows that
// look a code or a head up there.

#include <QStringList>

namespace reports {

// The heads as "name|code", sorted by name; empty without an open year.
QStringList mainHeadItems();

} // namespace reports
