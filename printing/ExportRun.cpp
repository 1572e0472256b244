/*
 * Runs an export from the menu action to the final message. The action names a window, whose grid
 * and captions are fetched through the print hand-over; the user picks a path, and the file name
 * chooses between workbook and CSV. The writers get a snapshot of the grid, not the live widget.
 * The desktop opener and the write fault are process-wide slots that can be replaced from outside.
 */
#include "printing/ExportRun.h"

#include "core/MainDispatch.h"
#include "core/MenuKeys.h"
#include "core/MsgService.h"
#include "core/gMain.h"
#include "core/shell/PrintHandOver.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/gcDlg.h"
#include "printing/CsvExport.h"
#include "printing/WorkbookExport.h"
#include "reports/ReportState.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace printing {

namespace {

// A function-local static, so setter and export share one slot. While it is empty,
// QDesktopServices opens the workbook.
std::function<void(const QString&)>& desktopOpen() {
    static std::function<void(const QString&)> f;
    return f;
}

RowFault& writeFault() {
    static RowFault f;
    return f;
}

// What one export works on, as its window handed it over.
struct ExportSource {
    FlexGrid* grid = nullptr;
    QString title;
    QString subTitle;
    QString cTitle;   // the workbook's A2 when not empty
    QString codeLine; // A3
    CsvKind csv = CsvKind::List;
};

// Resets out before asking, so nothing from an earlier source remains. False means there is no
// source or it has no grid, and the other fields are then not to be used.
bool sourceOf(ExportFrom from, ExportSource& out) {
    using printHandOver::From;
    out = {};
    const auto in = printHandOver::sourceOf(from == ExportFrom::Report  ? From::Report
                                            : from == ExportFrom::Chart ? From::Chart
                                                                        : From::Register);
    if (!in) return false;
    out.grid = in->grid;
    out.title = in->title;
    out.subTitle = in->subTitle;
    out.cTitle = in->exportCaption;
    out.codeLine = in->exportCodeLine;
    out.csv = from == ExportFrom::Report ? CsvKind::Report : CsvKind::List;
    return out.grid != nullptr;
}

// Looks at the file name alone, so a folder called "old.xls" does not count. A name without ".xls"
// in it, even one with no ending, is written as CSV.
bool workbookName(const QString& path) {
    return QFileInfo(path).fileName().contains(QLatin1String(".xls"), Qt::CaseInsensitive);
}

void tellFailure(const WriteFailure& f, const QString& path) {
    gMain::beepMsg(QString::number(f.number) + QStringLiteral(": ") + f.reason + QLatin1Char('\n') +
                       path,
                   msgCode::Exclamation, msgCode::OkOnly);
}

} // namespace

void setDesktopOpen(std::function<void(const QString&)> open) {
    desktopOpen() = std::move(open);
}

void setWriteFault(RowFault fault) {
    writeFault() = std::move(fault);
}

// Turns "Cash.xls" into "Cash.xlsx" and "CASH.XLS" into "CASH.XLSX"; a mixed ".Xls" gets the small
// x. Other names come back unchanged.
QString workbookPath(const QString& chosen) {
    if (!chosen.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) return chosen;
    return chosen + (chosen.endsWith(QLatin1String(".XLS")) ? QLatin1Char('X') : QLatin1Char('x'));
}

void exportGrid(ExportFrom from) {
    ExportSource src;
    // A grid with only its heading row has nothing to export, so the call ends without a dialog or
    // message.
    if (!sourceOf(from, src) || src.grid->rows() <= 1) return;

    // The settings are one shared object, used both to set up the dialog and to read its answer,
    // so the fields must be filled before it is shown.
    gcDlg::Settings& d = gcDlg::settings();
    d.dlgCancelError = true;
    d.dlgDefaultExt = QStringLiteral("xlsx");
    d.dlgDialogTitle = QStringLiteral("Save As");
    d.dlgFileName = QStringLiteral("*.xlsx; *.csv");
    d.dlgFilter = QStringLiteral("Excel Files(*.xlsx)|*.xlsx") + QChar(0) +
                  QStringLiteral("Comma Seperated Files(*.csv)|*.csv");
    // Cleared first, so that a cancel left from an earlier dialog is not taken for this one.
    d.dlgCancelled = false;
    gcDlg::showCommonDialog(gcDlg::ActionSave);
    if (d.dlgCancelled) {
        gMain::beepMsg(QStringLiteral("Aborted by user.\nFile not saved."), msgCode::Question,
                       msgCode::OkOnly, QStringLiteral("Save"));
        return;
    }
    // The path as chosen: Linux names differ by case.
    const QString chosen = d.dlgFileName;
    // Lets pending events, such as repaints, run before the long work starts.
    QCoreApplication::processEvents();

    std::optional<WriteFailure> failure;
    // Follows the path really used, which differs from the chosen one when ".xls" grows to
    // ".xlsx"; both the failure and the success message name it.
    QString written = chosen;
    {
        // The busy state lasts for this block only and is over before a message is shown.
        gMain::BusyScope busy;
        // Taken after the dialog has closed, so the export shows the grid as it is then.
        const GridSnapshot g = snapshotOf(*src.grid, src.title, src.subTitle);
        if (workbookName(chosen)) {
            written = workbookPath(chosen);
            failure = grid2oExcel(g, written, src.cTitle, src.codeLine, writeFault());
            // Only a workbook written without failure is opened on the desktop; a CSV file is just
            // saved.
            if (!failure) {
                if (desktopOpen())
                    desktopOpen()(written);
                else
                    QDesktopServices::openUrl(QUrl::fromLocalFile(written));
            }
        } else {
            failure = writeCsv(g, src.csv, chosen, writeFault());
        }
    }
    if (failure) {
        tellFailure(*failure, written);
        return;
    }
    // The beeps say it is done; the status strip says where the file went.
    gMain::showStatus(QStringLiteral("Saved ") + QDir::toNativeSeparators(written));
    gMain::beepMsg(QString());
}

// Ties the three export hooks to their windows. The handlers ignore the number the dispatcher
// passes, and the source is looked up afresh at each call.
void registerExport(MainDispatch& dispatch) {
    dispatch.setAction(reports::reportHook::exportGrid,
                       [](int) { exportGrid(ExportFrom::Report); });
    dispatch.setAction(mainHook::headsExport, [](int) { exportGrid(ExportFrom::Chart); });
    dispatch.setAction(mainHook::depositsExport, [](int) { exportGrid(ExportFrom::Register); });
}

} // namespace printing
