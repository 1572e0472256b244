#pragma once
// The open year's heads as the pick lists show them: by code (the code padded or
// cut to 9, then the name) and by name (the name, "|", the code), each sorted
// case-blind. Read from the head look-up every load of the year writes, whose
// entries carry any text a name holds.

#include "core/data/YearLoader.h"

#include <QStringList>

namespace headItems {

QStringList byCode(const QList<HeadList::Entry>& heads);
QStringList byName(const QList<HeadList::Entry>& heads);

// The same for the open year.
QStringList openYearByCode();
QStringList openYearByName();

} // namespace headItems
