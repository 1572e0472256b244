#pragma once
// The fixed-deposit register without its window: the deposit ledgers and their
// rows of table FDs with the sums, the typed-date rule, the header sort, Save
// and Delete. The window (frmFDs) shows what load() gives as grid cells and
// hands the cells back to save().
//
// Stored rows are written and deleted by their rowid, so two records that
// share a Rec (older files numbered them by count) stay two records; a new
// row gets its Rec inside Save's transaction, one above every Rec of FDs, so
// it never lands on a deposit the grid does not show or the cash book posted
// meanwhile.

#include "core/Result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace deposits {

// The grid's columns; 17 to 21 are hidden keys.
enum Column {
    colCode = 0,
    colFDCode,
    colBank,
    colBranch,
    colFDNumber,
    colDepDate,
    colMatDate,
    colAmount,
    colROI,
    colMaturity,
    colReceived,
    colDifference,
    colTDS,
    colWithdraw,
    colStatus,
    colCustody,
    colRemarks,
    colAmountKey,
    colDepDateKey,
    colMatDateKey,
    colRec,
    colTransRec,
    columnCount
};

// The comma lists the grid is laid out from.
QString columnCaptions();
QString columnWidths();
QString columnAlignments();
// The table column a grid column is stored in; empty for Bank, Branch and the keys.
QString tableColumn(int col);
// Amounts, ROI and TDS hold numbers.
bool isNumberColumn(int col);
bool isDateColumn(int col);
// Columns whose total the total row shows: Deposit, Maturity, Received, Difference Amt.
bool isTotalledColumn(int col);

// A deposit ledger of the pick list: a ledger of the group "D".
struct Ledger {
    QString code;
    QString name; // bank, branch and optionally the account number, comma separated
};

// The ledger name's text before its first comma, and between the first and second.
QString bankOf(const QString& name);
QString branchOf(const QString& name);

// One row of FDs as text. Dates are dd-mm-yyyy, numbers plain (no grouping).
struct Deposit {
    qint64 rowId = 0; // the stored record; 0 for a row not saved yet
    qint64 rec = 0;
    QString code, fdCode, fdNumber;
    QString amount, roi, maturityAmt, receivedAmt, differenceAmt, tds;
    QString depDate, matDate, wdrwDate;
    QString status, custody, remarks, transRec;
};

struct Register {
    QList<Ledger> ledgers;
    QList<Deposit> deposits; // by ledger in list order, each ledger's rows in stored order
    // Sums of the deposit rows in paise.
    qint64 depositSum = 0;
    qint64 maturitySum = 0;
    qint64 receivedSum = 0;
    qint64 differenceSum = 0;
    qint64 highRec = 0; // the highest Rec shown
    // The total row follows the deposits only when their amounts do not add up to zero.
    bool hasTotal() const { return !deposits.isEmpty() && depositSum != 0; }
};

// The ledgers of group "D" and every FDs row filed under one of them.
Result<Register> load(db::Connection& conn);

// The grid cells of a deposit (22 texts) under its ledger's name: amounts
// formatted, dates with their keys.
QStringList cellsOf(const Deposit& d, const QString& ledgerName);
// The total row's cells from the sums.
QStringList totalCells(const Register& r);
// The row is the total row: its Maturity Dt. cell reads "Total:".
bool isTotalRow(const QStringList& cells);
// A deposit from grid cells, grouping commas taken out of the numbers that read as
// amounts (any other number text is kept as it is, for save to refuse).
Deposit depositOf(const QStringList& cells, qint64 rowId);

// The typed-date rule: longer than 5 characters, "-", "/" or "." (the first
// found, in that order) between day, month and year (further parts dropped),
// each a whole number, a year under four characters counted from 2000, and a
// real calendar day. Gives "dd-mm-yyyy", or nothing when the text fails.
std::optional<QString> typedDate(const QString& text);

// The refusal of a text longer than its column, naming the grid row and the field.
QString tooLongText(int row, const QString& caption, int limit, const QString& text);

// The sub-title: "Fixed Deposit Account Details 2023-24" for 2023.
QString subTitle(int titleYear);

// The most characters each text column of FDs takes in this file, by table column
// name; number columns that older files keep as text are listed too.
Result<QHash<QString, int>> textWidths(db::Connection& conn);

// Header sort of the grid's data rows (rows[i] = cells of grid row i + 1): the
// new order as indexes into rows. state 3 ascending, 4 descending, 0 the load
// order (by Rec). Amounts and dates sort by value through their keys, the Code
// column by Rec, text columns as text. A last row that is the total row or has
// no Code keeps its place.
QList<int> sortOrder(const QList<QStringList>& rows, int col, int state);

// Writes the rows in one transaction: a stored row (rowId) gets its Code and
// every non-empty cell, an empty cell leaving the stored value; a number that is
// not an amount or a text longer than its column fails naming the row and field; a row without
// rowId is added with Rec = MAX(Rec) + 1 and, unless it has one, TransRec =
// its deposit date as yyyymmdd followed by that Rec. Rows without Code are
// skipped. On failure nothing is written. afterRow, when set, runs after each
// row is written and may fail the save (tests).
Status save(db::Connection& conn, const QList<Deposit>& rows,
            const std::function<Status()>& afterRow = {});

// Deletes the stored record; a rowId of 0 deletes nothing.
Status remove(db::Connection& conn, qint64 rowId);

} // namespace deposits
