#pragma once
// The chart of accounts as rows of cell texts: the 22 columns of the Groups and
// Ledgers grid, the kinds of head, how a stored head is shown and how a row is
// written back (class, side, group, level, account type). No widgets and no
// database here; ChartStore reads and writes the year file.

#include "core/Result.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace chart {

enum Column {
    colMark = 0, // "[-]" / "[+]" on a group row
    colCode,
    colHead,
    colGD,
    colCrDr,
    colIEAL,
    colOB,
    colBankID,
    colIFSC,
    colPurpose,
    colOperator,
    colAddress,
    colPhone,
    colType,
    colOBReqd,
    colGroup,
    colLevel,
    colReceipts,
    colPayments,
    colCBalance,
    colTType,
    colSort,
    columnCount
};

// The layout lists of the grid.
QString columnCaptions();
QString columnWidths();
QString columnAlignments();

// ttype of a row.
inline const QString kindGroup = QStringLiteral("0");
inline const QString kindLedger = QStringLiteral("1");
inline const QString kindDetail = QStringLiteral("2");

inline const QString markOpen = QStringLiteral("[-]");
inline const QString markFolded = QStringLiteral("[+]");

// One grid row: its cells, its group number (folding) and the code it was
// loaded with (empty for a row typed in the window).
struct Row {
    Row();
    QStringList cells;
    qint64 groupNo = 0;
    QString storedCode;

    QString cell(int col) const { return cells.value(col); }
    QString trimmed(int col) const { return cells.value(col).trimmed(); }
    void set(int col, const QString& text) {
        if (col >= 0 && col < cells.size()) cells[col] = text;
    }
    bool isGroupRow() const { return cell(colTType) == kindGroup; }
    bool isStored() const { return !storedCode.isEmpty(); }
    // A stored head whose code cell no longer holds the code it was loaded with.
    bool isRecoded() const;
};

// The stored abbreviations shown as names ("CHAC" -> "Cheque A/c"), and back.
QString typeShown(const QString& stored);
QString typeStored(const QString& shown);
// The account types every year file starts with: (name with "Account" in full, abbreviation).
QList<QPair<QString, QString>> standardAccountTypes();

// The abbreviation of an account-type name: the first character and each capital
// (or one of the six characters after Z) with the character after it, upper-cased,
// until four or more; empty when the name gives fewer. "/" is removed from the
// name first (the caller's text loses it too).
QString getAbbr(QString& abbrTxt);
QString getAbbr(const QString& abbrTxt);

// Code rules. A letter code has the numeric value 0; a group's code is one
// capital letter; a ledger's a letter and more; a detail account's a number.
bool isLetterCode(const QString& code);
bool isGroupCode(const QString& code);
bool isLedgerCode(const QString& code);
bool isDetailCode(const QString& code);
// Codes compare as the year file does: letter case ignored.
QString codeKey(const QString& code);

// A group's new code carried to one of its ledgers: the leading group letter is
// replaced (A001 of A becomes F001 of F); a code of another letter keeps it.
QString regroupCode(const QString& ledgerCode, const QString& oldGroup, const QString& newGroup);

// A code change as the grid takes it: the row gets the new code; a group's
// ledgers (rows whose group column holds its code) follow to the new letter.
void applyRecode(QList<Row>& rows, int rowIndex, const QString& newCode);

// The values of one Heads row as Save writes them. A value that is null is not
// written over a stored head (and left empty in a new one).
struct HeadValues {
    QString code;
    QString name;
    QString typeIE;
    QString typeAL;
    QString crDr;
    QString bankId;
    QString ifsc;
    QString gd;
    QString groups; // null: not written
    QString level;
    qint64 openingPaise = 0;
    qint64 closingPaise = 0;
    QString purpose, operatorName, address, phone, acType, obReqd; // null: not written
};

// A head that starts every year at 0 (a detail account, or any numeric code): it takes
// no opening, and its O/B cell stays blank.
bool opensAtZero(const Row& row);
inline constexpr const char* noOpeningText =
    "A Detail Account starts every year at 0. It takes no O/B.";

// The mapping of a grid row to its Heads row (recoded: a stored head under a new code).
// An O/B or closing balance that is not an amount fails with the reason. storedOpening:
// the head's OBalance in the file; an O/B cell that still shows it keeps it as it is,
// for the largest-amount rule holds for a typed amount, not for a group's sum or a
// carried balance.
Result<HeadValues> headValues(const Row& row, bool recoded,
                              std::optional<qint64> storedOpening = std::nullopt);

} // namespace chart
