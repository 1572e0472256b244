#pragma once
// The chart of accounts in the year file: loading Heads into rows with their
// kinds and group numbers, the group pick list, the checks of a code change,
// Save (every row, code changes carried into Transactions and FDs, group
// openings) as one transaction, Delete, and new account types. Every value is
// bound; the caller passes the connection of the file it loaded.

#include "accounts/ChartRows.h"
#include "core/Result.h"

#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace chart {

struct PickItem {
    QString code; // empty for the detail-account item
    QString name;
};

struct ChartLoad {
    QList<Row> rows;        // code order; kinds, group numbers, sort positions set
    QList<PickItem> groups; // group heads but the cash account, then "Detail Account"
    // A group head whose code is a number stops the load: its code, rows and groups empty.
    QString invalidGroupCode;
};

Result<ChartLoad> loadChart(db::Connection& conn);
QString invalidGroupText(const QString& code);
QString detailAccountKey();

// What a Save or a code change is refused for; the text is the user's message.
enum class Refusal {
    None,
    DuplicateInGrid, // two rows of the grid under one code
    CodeStored,      // the code is another stored head's
    GroupCodeTaken,  // a group's new code, or one its ledgers would get, is stored
    LedgerCodeTaken, // a ledger's or detail account's new code is stored
    BadGroupCode,    // a group's code is not one letter
    BadLedgerCode,   // a ledger's new code is no ledger code
    Locked,          // the head has rows at or below the lock point
};
struct Check {
    Refusal refusal = Refusal::None;
    QString code; // the code refused
    QString text; // the message
    bool ok() const { return refusal == Refusal::None; }
};

// Who saves and where the lock point stands.
struct Rights {
    qint64 lockRec = 0;
    bool officer = false;
};

// The head with that code in Heads now (letter case ignored).
Result<bool> headExists(db::Connection& conn, const QString& code);

// A code change the editor is about to make: the row's own change and the ones
// it carries (a group's ledgers). Refused when a new code is stored, is taken
// by another row, has the wrong form, or a locked row needs the officer.
Result<Check> checkRecode(db::Connection& conn, const QList<Row>& rows, int rowIndex,
                          const QString& newCode, const Rights& rights);
// The ledgers of the group on rowIndex and their new codes, for a group re-code.
QList<int> groupLedgerRows(const QList<Row>& rows, int groupRow);

struct SaveOutcome {
    bool codeChanged = false; // a stored head took a new code
    int written = 0;          // heads added or updated
};

// Writes every row with a code into Heads, carries code changes into
// Transactions and FDs and sets the group openings, in one transaction. A
// refusal or a failure changes nothing in the file.
Result<SaveOutcome> saveChart(db::Connection& conn, const QList<Row>& rows, const Rights& rights);
// The checks Save runs before it writes; refusal None when it may go on.
Result<Check> checkSave(db::Connection& conn, const QList<Row>& rows, const Rights& rights);

enum class DeleteRefusal {
    None,
    LedgerHasTransactions,
    GroupHasLedgers,
    GroupHasTransactions,
};
QString deleteRefusalText(DeleteRefusal r);
struct DeleteOutcome {
    DeleteRefusal refusal = DeleteRefusal::None;
    bool deleted = false; // a stored head went (false for a row never saved)
};
// Deletes the head of that code; a group is refused while it has ledgers in
// Heads or in the grid (gridLedgers) or transactions of its own.
Result<DeleteOutcome> deleteHead(db::Connection& conn, const QString& code, bool isGroup,
                                 bool gridLedgers);

// Adds an account type (the name with "A/c" written "Account") to Types.
Status addAccountType(db::Connection& conn, const QString& account, const QString& abbreviation);

// The widths of Heads' text columns by name (letter case ignored); 0 when unsized.
QHash<QString, int> headsTextSizes(db::Connection& conn);

} // namespace chart
