#pragma once
// Verify Ledger without a screen: the accounts a selection names, read from the
// chart; per account and month the cash book's receipts and payments beside the
// ledger's closed months (core/data/LedgerMonths) and, through the month of the last
// entry, its open ones, with a mark per side; the
// accounts without entries; the rows the dialog writes into its grid, whole or cut
// to the mismatching rows or accounts.

#include "core/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace db {
class Connection;
}

namespace verify {

inline constexpr const char* reportName = "Cash Book and Ledger Verification";
inline constexpr const char* captions =
    "Code,dummy,Head of A/c,Month,Receipts,Receipts,Receipts,Payments,Payments,Payments";
inline constexpr const char* subCaptions =
    "Code,dummy,Head of A/c,Month,Cash Book,Ledger,Status,Cash Book,Ledger,Status";
inline constexpr const char* widths = "1000,0,1500,1200,1700,1700,900,1700,1700,900";
inline constexpr const char* aligns = "4,1,1,1,7,7,7,7,7,7";
inline constexpr const char* noMismatches =
    "No Mismatches Found in Selected Accounts from the Legder.";
inline constexpr const char* noMismatchingAccounts = "No Mismatching Accounts Found.";
inline constexpr const char* tick = "\u2713";
inline constexpr const char* cross = "\u2717";

enum Column {
    colCode = 0,
    colMonthNo = 1,
    colHead = 2,
    colMonth = 3,
    colCashReceipts = 4,
    colLedgerReceipts = 5,
    colReceiptsMark = 6,
    colCashPayments = 7,
    colLedgerPayments = 8,
    colPaymentsMark = 9,
    columns = 10
};

struct Selection {
    QString codeFrom; // trimmed; empty for all accounts
    QString codeTo;
    QString head; // the head typed for a single account
    bool mismatchOnly = false;
    bool nilList = false;
};

// Ok's checks, in order; the message of the first that fails, else empty.
// codeFound: the last code or head typed was found in the head list.
QString checkSelection(const QString& codeFromTyped, const QString& codeToTyped,
                       const QString& headTyped, bool codeFound, bool optionChecked);

struct Month {
    int month = 0; // 1 January .. 12 December
    qint64 cashReceipts = 0, cashPayments = 0, ledgerReceipts = 0, ledgerPayments = 0;
    // The ledger has the month (closed, or open up to the last entry's): it gets marks.
    bool judged = false;
    bool receiptsAgree() const { return !judged || cashReceipts == ledgerReceipts; }
    bool paymentsAgree() const { return !judged || cashPayments == ledgerPayments; }
    bool agrees() const { return receiptsAgree() && paymentsAgree(); }
};

struct Block {
    QString code, head;
    std::array<Month, 12> months{}; // April first
    bool mismatch() const;
};

struct Result {
    QList<Block> blocks;
    QStringList nilCodes;      // accounts without a single cash-book entry
    QStringList mismatchCodes; // blocks with a disagreeing month, in order
    QString lastCode;          // the last account of the selection built
    bool mismatchFound() const { return !mismatchCodes.isEmpty(); }
};

// The accounts of the selection in build order, with the heads to show.
struct Account {
    QString code, head;
};

// The run. The file's chart gives the accounts: all of them (code order), a range
// (ledger::rangeCodes) or the From code alone.
::Result<Result> run(db::Connection& conn, const Selection& sel);

// "Cash Book and Ledger Verification  -  April to June 2020-21".
QString subTitle(int curMonth, int titleYear);

// The rows of a block as the grid shows them.
struct GridRow {
    std::array<QString, columns> cells;
    bool heading = false;
    bool redReceipts = false, redPayments = false; // a cross: ledger cell and mark red
};
QList<GridRow> blockRows(const Block& block, bool mismatchOnly);

// The rows of the whole result, in block order. With mismatchOnly only the headings
// of disagreeing accounts and their disagreeing months are kept; empty when nothing
// disagrees (the caller shows one empty row and the message).
QList<GridRow> resultRows(const Result& result, bool mismatchOnly);
// Of rows, those that carry a disagreement mark.
QList<GridRow> showErrLedger(QList<GridRow> rows);
// The rows of the accounts mismatchCodes names ("A1,A3"), whole blocks in their
// order; empty when it names none of them.
QList<GridRow> showErrLedgerX(const QList<GridRow>& rows, const QString& mismatchCodes);

} // namespace verify
