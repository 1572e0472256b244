#pragma once
// What the report viewer shares with the options window and the builders
// beyond the session state: the grids' sub-title tags, the seams of the
// printing side, and the viewer's operations a builder or the options call.

#include "reports/ColumnRoles.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

class FlexGrid;
struct SessionState;

namespace reports {

// A grid's sub-title (the original's Tag), written by the builders; Back puts
// it back into the title strip.
void setGridTag(FlexGrid& grid, const QString& subTitle);
QString gridTag(const FlexGrid& grid);

// Keys of the seams the report view hands over through (MainDispatch). Print
// uses mainHook::reportsPrint / reportsPrintCB with 0; these carry 1 (the page).
namespace reportHook {
inline constexpr const char* previewPrint = "frmPreview.reportsPrint";
inline constexpr const char* previewPrintCB = "frmPreview.reportsPrintCB";
// The Nil Transaction Accounts list's Print (the printing part registers it).
inline constexpr const char* nilListPrint = "frmNoCode.cbPrint";
// Export of the grid on show to CSV or Excel.
inline constexpr const char* exportGrid = "grid2oExcel";
// The options window, refreshed and shown not modal (a right click on a row).
inline constexpr const char* showOptions = "frmPrintOptions.show";
} // namespace reportHook

// The viewer's operations besides ReportView; the report pane implements it.
class ReportViewer {
public:
    virtual ~ReportViewer() = default;
    static ReportViewer* instance();
    static void setInstance(ReportViewer* viewer);

    // Opens the next level (a grid above the one on show) and shows it; false
    // at the top level, where nothing changes.
    virtual bool openNewLevel() = 0;
    // The schedule's filter lists 0..4 (item 0 "All" is added in front), all checked.
    virtual void fillFilterList(int list, const QStringList& items) = 0;
    // Applies the filter lists to the grid on show.
    virtual void filterReports() = 0;
    // Selects a row of the grid on show and brings it into view.
    virtual void selectRow(int row) = 0;
};

} // namespace reports
