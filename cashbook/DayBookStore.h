#pragma once
// Table Daybook: the Day Book's groups kept in the year file until they are accepted, one
// record a group in grid order. Every rewrite is one transaction, so a failed save leaves
// the table as the last good save left it.

#include "cashbook/DayBookGroups.h"
#include "core/Result.h"

#include <QList>
#include <QString>
#include <utility>

namespace db {
class Connection;
}

namespace dayBookStore {

// Shown when the table is missing and can't be made; the window opens anyway.
QString createFailedText();

// The texts the editor recalls (F2, Ctrl+F2): the last group's narration, instrument and
// cheque date, and the last non-zero receipt and payment as plain numbers (empty when no
// group had one: the window keeps what it had).
struct Recall {
    QString narration;
    QString cheque;
    QString chequeDate;
    QString receipt;
    QString payment;
};

struct Loaded {
    QList<dayBook::Group> groups; // stored order
    QString dayBookId;            // the batch new groups continue
    dayBook::Totals totals;
    Recall recall;
};

struct Opened {
    bool tableMade = false; // the table was missing and has been made
    QString message;        // createFailedText() when it could not be made
    Loaded loaded;
};

// Makes the table with the year file's columns.
Status createTmpDBTables(db::Connection& conn);

// Makes a missing table, then loads the stored groups. A record that can't be read fails
// the open: nothing is loaded and the window must not save over the table.
Result<Opened> dayOpen(db::Connection& conn, const QString& dayBookId);

// The stored groups in stored order. A group stored without a batch stamp takes dayBookId;
// one with a stamp keeps it.
Result<Loaded> dayLoad(db::Connection& conn, const QString& dayBookId);

// Rewrites the table with the groups (a group without a code is not kept). A text longer
// than its column, or a date that is no date, refuses the save with a message naming the
// group; the table then stays as it was.
Result<Recall> daySave(db::Connection& conn, const QList<dayBook::Group>& groups);

// Empties the table (Clear, No on closing).
Status dayClear(db::Connection& conn);
// Empties the table at the end of Accept; inside the caller's transaction when one is open.
Status dayEmptyTable(db::Connection& conn);
// After a group is deleted from the grid: the table is rewritten with the groups left.
Result<Recall> dayDeleteStored(db::Connection& conn, const QList<dayBook::Group>& remaining);

// Cheque: the instrument and the cheque date joined at a "/"; a "/" in the date is written
// as "-", so the last "/" always separates the two.
QString joinCheque(const QString& instrument, const QString& chequeDate);
// Instrument and cheque date of a stored Cheque. The older form (instrument, a run of five
// blanks, then "Date: " and the date) gives the date without its label.
std::pair<QString, QString> splitCheque(const QString& stored);

} // namespace dayBookStore
