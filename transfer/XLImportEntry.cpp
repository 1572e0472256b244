#include "transfer/SheetImports.h"

#include "core/ImportHooks.h"
#include "core/MsgService.h"

namespace sheetImports {

void showExcelImport(QWidget*) {
    gMain::beepMsg(QString::fromLatin1(importHooks::notAvailableText()), msgCode::Exclamation,
                   QStringLiteral("Import"));
}

} // namespace sheetImports
