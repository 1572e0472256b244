/*
 * Opens the Excel import window and returns its resulting string.
 */
#include "transfer/SheetImports.h"

#include "transfer/frmXLImport.h"

namespace sheetImports {

QString showExcelImport(QWidget* parent) {
    return frmXLImport::showModal(parent);
}

} // namespace sheetImports
