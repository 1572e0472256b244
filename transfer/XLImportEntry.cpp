#include "transfer/SheetImports.h"

#include "transfer/frmXLImport.h"

namespace sheetImports {

void showExcelImport(QWidget* parent) {
    frmXLImport::showModal(parent);
}

} // namespace sheetImports
