#include "printing/NilListPrint.h"

#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/gMain.h"
#include "core/widgets/FlexGrid.h"
#include "printing/PrintRun.h"
#include "reports/frmNoCode.h"

namespace printing {

QString nilListSubTitle(int titleYear) {
    return QStringLiteral("Nil Transaction Accounts - %1-%2")
        .arg(titleYear)
        .arg(QString::number(titleYear + 1).right(2));
}

void nilListPrint() {
    frmNoCode* f = frmNoCode::instance();
    if (!f || !f->fgNoAc) return;
    const int listed = f->listedCodes();
    if (listed <= 0) {
        gMain::beepMsg(QStringLiteral("No Data Found to Print."), msgCode::Exclamation,
                       msgCode::OkOnly);
        return;
    }
    const SessionState& s = gMain::state();
    PrintSource src;
    src.from = f->fgNoAc;
    src.grid = snapshotOf(*f->fgNoAc, s.institution.title, nilListSubTitle(s.institution.year));
    // The empty rows after the listed codes are never printed.
    GridSnapshot& g = src.grid;
    g.rows = listed + 1;
    g.cells.resize(g.rows * g.cols);
    g.rowHeights.resize(g.rows);
    g.rowKinds.resize(g.rows);
    src.job.layout = Layout::Report;
    src.job.estimatePerPage = 45;
    printSource(src, 0);
}

} // namespace printing
