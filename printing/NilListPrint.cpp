/*
 * Prints the listed rows of the grid handed over: takes a snapshot, cuts it to those rows and
 * passes it to printSource as a Report job, or shows a message when there is no row beyond the
 * captions.
 */
#include "printing/NilListPrint.h"

#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/gMain.h"
#include "core/shell/PrintHandOver.h"
#include "core/widgets/FlexGrid.h"
#include "printing/PrintRun.h"

namespace printing {

void nilListPrint() {
    const auto in = printHandOver::sourceOf(printHandOver::From::NilList);
    if (!in) return;
    const int listed = in->rows - 1;
    if (listed <= 0) {
        gMain::beepMsg(QStringLiteral("No Data Found to Print."), msgCode::Exclamation,
                       msgCode::OkOnly);
        return;
    }
    PrintSource src;
    src.from = in->grid;
    src.grid = snapshotOf(*in->grid, in->title, in->subTitle);
    // The empty rows after the listed codes are never printed.
    GridSnapshot& g = src.grid;
    // listed leaves out row 0, the captions, so one is added back.
    g.keepRows(listed + 1);
    src.job.layout = Layout::Report;
    src.job.estimatePerPage = 45;
    printSource(src, 0);
}

} // namespace printing
