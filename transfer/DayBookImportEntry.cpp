#include "transfer/SheetImports.h"

namespace sheetImports {

bool importDayBook(QWidget*) {
    return false;
}

bool pasteDayBook(QWidget*, const QString&) {
    return false;
}

} // namespace sheetImports
