#pragma once
// The main window's menu items and the windows behind them. The shell knows
// the items and what it does itself around them (report kinds, flags); the
// windows of other parts of the program register their action here under the
// item's key, so a new window is connected without touching the shell.
// An item with no action does nothing when chosen.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace mainMenu {

// The comma lists of the two menu lists.
inline constexpr const char* mainList =
    "Daily Transactions,Print/View/Export,Chart of Accounts,Fixed Deposits,Tools,Final Accounts,Exit";
inline constexpr const char* dailyList =
    "Add Record,Edit Record,Go to,Delete Record,New Day,Lock Records,Unlock Records";
inline constexpr const char* printList =
    "Cash Book,Receipts and Payments,Schedules,Ledger,Collection of A/c,Reconciliation,List of Accounts";
inline constexpr const char* toolsList =
    "Open Cash Book,Install New Year,Previous year Posting,Import Data,Import DOS Data,Calculator,"
    "Compact Database,Modify Title,Change Password,Init. Column Width,Update Cheque Date";
inline constexpr const char* finalList = "Income and Expenditure,Assets and Liabilities,Balance Sheet";

// Main item positions.
enum MainItem { Daily = 0, Print = 1, Chart = 2, FixedDeposits = 3, Tools = 4, Final = 5, Exit = 6 };

// One text per comma-separated item, each trimmed.
QStringList splitItems(const QString& commaList);
QStringList mainItems();
// Sub list n belongs to main item n - 1; empty for items without one.
QStringList subItems(int mainIndex);

} // namespace mainMenu

class MainDispatch {
public:
    // arg: the routine's argument where it has one (dayAddRecord's sCol,
    // toolsPostPreviousYear's addCode, reportsPrint's pPrint), else 0.
    using Action = std::function<void(int arg)>;

    // The one table of the process.
    static MainDispatch& instance();

    // Key of a menu item: "Main item|Sub item", or the main item alone for
    // items without a sub list ("Chart of Accounts", "Fixed Deposits").
    static QString itemKey(const QString& mainItem, const QString& subItem = {});
    // Every menu item key in menu order (main items without sub list, then
    // each sub item), Exit excluded (the shell handles it).
    static QStringList menuKeys();

    void setAction(const QString& key, Action action);
    void clearAction(const QString& key);
    void clear();
    bool hasAction(const QString& key) const;
    // Runs the action; false (and nothing happens) when none is registered.
    bool run(const QString& key, int arg = 0) const;

    // Menu keys without an action, in menu order.
    QStringList unregisteredMenuKeys() const;

private:
    QHash<QString, Action> m_actions;
};

// Keys of the shell's other seams, beside the menu items. Each is run with the
// argument noted.
namespace mainHook {
inline constexpr const char* login = "frmLogin";                       // show the login modally
inline constexpr const char* openModal = "frmOpen";                    // show the open dialog modally
inline constexpr const char* verifyLedger = "frmLCheck";               // show Verify Ledger
inline constexpr const char* verifyLedgerOk = "frmLCheck.cbOk_Click";  // rebuild a kind-7 view
inline constexpr const char* printOptionsOk = "frmPrintOptions.cbOk_Click"; // rebuild a report view
inline constexpr const char* printOptionsUnload = "frmPrintOptions.unload";
inline constexpr const char* reportClose = "pbClose";                  // report view close box (Esc)
inline constexpr const char* reportPrintButton = "cbPrint";            // report view Print (Ctrl+P)
inline constexpr const char* importNewData = "importNewData";
inline constexpr const char* postPreviousYear = "toolsPostPreviousYear"; // arg addCode
inline constexpr const char* reportsPrint = "reportsPrint";            // arg pPrint
inline constexpr const char* reportsPrintCB = "reportsPrintCB";        // arg pPrint
inline constexpr const char* reArrangeReportGrid = "reArrangeReportGrid";
} // namespace mainHook
