#pragma once
// The workbook copy of a grid snapshot (grid2oExcel), written with
// libxlsxwriter: the titles in rows 1 to 3, the shown grid rows from row 4
// with dates as yyyy-mm-dd, amounts as numbers, the "CBook Dt." column, bold
// total rows, column alignment and fitted widths. The file is written under a
// temporary name beside the target and renamed over it, so a failure leaves
// an old file whole.

#include "printing/ExportRules.h"

namespace printing {

// fg.title goes to A1; cTitle to A2 (fg.subTitle when empty); codeLine to A3.
std::optional<WriteFailure> grid2oExcel(const GridSnapshot& fg, const QString& cDoc,
                                        const QString& cTitle, const QString& codeLine,
                                        const RowFault& fault = {});

} // namespace printing
