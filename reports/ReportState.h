#pragma once
// What the report viewer shares with the options window and the builders
// beyond the session state: the layout flags of the report being built, the
// column roles as one value (kept per level), the seams of the printing
// side, and the viewer's operations a builder or the options call.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class FlexGrid;
struct SessionState;

namespace reports {

// Set by the dispatch before it lays a report out; read by the layout (the
// session state holds the other layout flags: bankSchedule, scheduleShown,
// newGridRequest).
struct ReportFlags {
    bool bankWiseLedger = false; // "Select Bank Wise" ticked on the Ledger page
};
ReportFlags& flags();

// The column roles of the report on show, as a value the viewer keeps per level.
struct ColumnRoles {
    qint32 rec = 0, date = 0, sortKey = 0, voucherNo = 0, receiptNo = 0, code = 0, head = 0,
           branch = 0, acNumber = 0, receipts = 0, receiptMark = 0, payments = 0, paymentMark = 0,
           chNo = 0, chDate = 0, desc = 0, opening = 0, balance = 0, passBook = 0, purpose = 0,
           acType = 0, rawReceipts = 0, rawPayments = 0, rawBalance = 0, rawPassBook = 0,
           rawOpening = 0, rawDate = 0, rawChDate = 0, ifsc = 0, total = 0;

    static ColumnRoles fromSession(const SessionState& s);
    void toSession(SessionState& s) const;
    bool operator==(const ColumnRoles&) const = default;
};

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
