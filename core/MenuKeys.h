#pragma once
// The names of the main window's menu items and seams: the comma lists the
// menu lists are filled from, and the keys under which the windows behind the
// items register their action. Call sites use these constants, never the text.

namespace mainMenu {

// The comma lists of the two menu lists.
inline constexpr const char* mainList = "Daily Transactions,Print/View/Export,Chart of "
                                        "Accounts,Fixed Deposits,Tools,Final Accounts,Exit";
inline constexpr const char* dailyList =
    "Add Record,Edit Record,Go to,Delete Record,New Day,Lock Records,Unlock Records";
inline constexpr const char* printList =
    "Cash Book,Receipts and Payments,Schedules,Ledger,Collection of A/c,Reconciliation,List of "
    "Accounts,Verify Ledger";
inline constexpr const char* toolsList =
    "Open Cash Book,Install New Year,Previous year Posting,Import Data,Import DOS Data,Calculator,"
    "Compact Database,Modify Title,Change Password,Init. Column Width,Update Cheque Date";
inline constexpr const char* finalList =
    "Income and Expenditure,Assets and Liabilities,Balance Sheet";

} // namespace mainMenu

// Key of a menu item: "Main item|Sub item", or the main item alone for items
// without a sub list.
namespace menuKey {
inline constexpr const char* addRecord = "Daily Transactions|Add Record";
inline constexpr const char* editRecord = "Daily Transactions|Edit Record";
inline constexpr const char* goTo = "Daily Transactions|Go to";
inline constexpr const char* deleteRecord = "Daily Transactions|Delete Record";
inline constexpr const char* newDay = "Daily Transactions|New Day";
inline constexpr const char* lockRecords = "Daily Transactions|Lock Records";
inline constexpr const char* unlockRecords = "Daily Transactions|Unlock Records";
inline constexpr const char* printCashBook = "Print/View/Export|Cash Book";
inline constexpr const char* printReceiptsAndPayments = "Print/View/Export|Receipts and Payments";
inline constexpr const char* printSchedules = "Print/View/Export|Schedules";
inline constexpr const char* printLedger = "Print/View/Export|Ledger";
inline constexpr const char* printCollectionOfAC = "Print/View/Export|Collection of A/c";
inline constexpr const char* printReconciliation = "Print/View/Export|Reconciliation";
inline constexpr const char* printListOfAccounts = "Print/View/Export|List of Accounts";
inline constexpr const char* printVerifyLedger = "Print/View/Export|Verify Ledger";
inline constexpr const char* chartOfAccounts = "Chart of Accounts";
inline constexpr const char* fixedDeposits = "Fixed Deposits";
inline constexpr const char* toolsOpenCashBook = "Tools|Open Cash Book";
inline constexpr const char* toolsInstallNewYear = "Tools|Install New Year";
inline constexpr const char* toolsPreviousYearPosting = "Tools|Previous year Posting";
inline constexpr const char* toolsImportData = "Tools|Import Data";
inline constexpr const char* toolsImportDOSData = "Tools|Import DOS Data";
inline constexpr const char* toolsCalculator = "Tools|Calculator";
inline constexpr const char* toolsCompactDatabase = "Tools|Compact Database";
inline constexpr const char* toolsModifyTitle = "Tools|Modify Title";
inline constexpr const char* toolsChangePassword = "Tools|Change Password";
inline constexpr const char* toolsInitColumnWidth = "Tools|Init. Column Width";
inline constexpr const char* toolsUpdateChequeDate = "Tools|Update Cheque Date";
inline constexpr const char* finalIncomeAndExpenditure = "Final Accounts|Income and Expenditure";
inline constexpr const char* finalAssetsAndLiabilities = "Final Accounts|Assets and Liabilities";
inline constexpr const char* finalBalanceSheet = "Final Accounts|Balance Sheet";
} // namespace menuKey

// Roles of the panes the main window hosts.
namespace paneRole {
inline constexpr const char* day = "day";         // the cash-book day view
inline constexpr const char* report = "report";   // the report viewer
inline constexpr const char* dayBook = "dayBook"; // the Day Book over the content panel
inline constexpr const char* fixedDeposits = "fixedDeposits"; // the deposit register over it
inline constexpr const char* chart = "chart";     // the chart of accounts over the content panel
} // namespace paneRole

// Keys of the shell's other seams, beside the menu items. Each is run with the
// argument noted.
namespace mainHook {
inline constexpr const char* login = "frmLogin";         // show the login modally
inline constexpr const char* openModal = "frmOpen";      // show the open dialog modally
inline constexpr const char* verifyLedger = "frmLCheck"; // show Verify Ledger
inline constexpr const char* verifyLedgerOk = "frmLCheck.cbOk_Click";       // rebuild a kind-7 view
inline constexpr const char* printOptionsOk = "frmPrintOptions.cbOk_Click"; // rebuild a report view
inline constexpr const char* printOptionsUnload = "frmPrintOptions.unload";
inline constexpr const char* reportClose = "pbClose";       // report view close box (Esc)
inline constexpr const char* reportPrintButton = "cbPrint"; // report view Print (Ctrl+P)
inline constexpr const char* reportsPrint = "reportsPrint";              // arg pPrint
inline constexpr const char* reportsPrintCB = "reportsPrintCB";          // arg pPrint
inline constexpr const char* reArrangeReportGrid = "reArrangeReportGrid";
// The day grid's right button: the column chooser's pop-up menu.
inline constexpr const char* columnChooser = "frmPop.mPop";
// Double click on a saved row of the day grid (arg: its row): the ledger of
// the row's head for the year, from the row's code, amounts and date.
inline constexpr const char* ledgerDrillDown = "fgData.drillDown";
// The title link "Print": the cash book of the day shown, built and printed.
inline constexpr const char* printDayCashBook = "lblPr.printDay";
// The deposit register's Print, Preview and Export buttons (arg pPrint, 0); they
// read frmFDs::instance()'s grid and title labels.
inline constexpr const char* depositsPrint = "frmFDs.cbPrint";
inline constexpr const char* depositsPreview = "frmFDs.cbPreview";
inline constexpr const char* depositsExport = "frmFDs.cbExport";
// The chart of accounts' Print (arg pPrint), Preview (arg the first page) and Export.
inline constexpr const char* headsPrint = "frmGroups.headsPrint";
inline constexpr const char* headsPreview = "frmGroups.cbPreview";
inline constexpr const char* headsExport = "frmGroups.cbExport";
} // namespace mainHook
