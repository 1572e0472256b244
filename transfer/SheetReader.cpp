#include "transfer/SheetReader.h"

namespace sheet {

Result<Sheet> readWorkbook(const QString& path) {
    Q_UNUSED(path);
    return Result<Sheet>::fail(QStringLiteral("Workbooks cannot be read in this version."));
}

} // namespace sheet
