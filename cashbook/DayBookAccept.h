#pragma once
// Accepting the Day Book: its groups go into the cash book as new rows, or update the
// posted rows they were loaded from, and the Day Book is emptied, all in one transaction.
// Also the immediate delete of a posted entry from the Day Book.

#include "cashbook/CashPosting.h"
#include "cashbook/DayBookGroups.h"
#include "core/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace dayBookAccept {

// Where a group's instrument text goes in the cash book: the cheque number, and a cheque
// date when the text carries one ("Ch 123/05-03-2008"; the older "Ch 123     Date: 05-03-2008").
// The text after a "/" is taken for the date only when it is a real date, so "Ch 12/34"
// stays whole.
struct InstrumentSplit {
    QString chequeNo;
    QString chequeDate; // empty when the text has none
};
InstrumentSplit splitInstrument(const QString& instrument);

struct AcceptInput {
    QList<dayBook::Group> groups; // grid order (DayBookGrid::groups())
    cashPosting::Counters counters;
    bool newDayPending = false; // a New Day was opened since the last Accept
    bool pasteAccept = false;   // the clipboard import accepts by itself: no count message
    int deletedCount = 0;       // posted entries deleted from the Day Book since the last Accept
    QDateTime now;              // the moment of the fresh batch stamp; the present when invalid
};

enum class AcceptStatus {
    Accepted,
    Mismatch, // receipts and payments differ: nothing was done (Accept is to be disabled)
    Failed,   // something refused or failed: everything was rolled back
};

struct GroupDone {
    enum class Action { Skipped, Updated, Posted };
    Action action = Action::Skipped;
    int index = 0;    // in AcceptInput::groups
    qint64 rec = 0;   // the Transactions row written
    QString chequeNo; // the cash-book grid's Ch.No. and Ch.Date of the row
    QString chequeDate;
    cashPosting::PostResult post; // for Posted
};

struct AcceptResult {
    AcceptStatus status = AcceptStatus::Failed;
    QString message; // to show: the count (empty with pasteAccept), the mismatch or the failure
    int counted = 0;
    QList<GroupDone> done;
    // The counters to adopt; the input's unless accepted. With Accepted the caller also
    // clears newDayPending and importedBatch and sets deletedCount to 0.
    cashPosting::Counters counters;
    bool lockMoved = false;  // the New Day moved the lock point
    qint64 cashBalancePaise = 0; // the cash account's balance after the commit
    bool cashBalanceRead = false; // false: the balance could not be read
    QString dayBookId;       // the fresh batch stamp the next Day Book starts with
};

// After an import the rec column of an imported group holds its receipt number: such
// groups are new. A posted entry loaded for editing or deleting ("E"/"D") keeps its Rec,
// or Accept would post it a second time.
void markImportedNew(QList<dayBook::Group>& groups);

// Posts the groups. A group marked "E" or "D" with a Rec above 0 updates that posted row
// (code, narration, amounts); when the row is gone it is posted as new; a group without
// an amount is counted but not posted; every other group is posted as new through
// cashPosting::postRow. A group of a posted row at or below the stored lock point, and the
// cash side of an imported row (marked, without a Rec), count in the totals but are
// neither counted nor written.
AcceptResult accept(db::Connection& conn, const AcceptInput& input);

// The count message: "n Records are updated. d Records deleted", "n Records are accounted."
// or "d Records deleted"; empty when both are 0.
QString countMessage(int counted, int deleted);

struct Deleted {
    qint64 lastRec = 0; // the highest Rec left: the session's lastRec
};

// Deletes the posted row with that Rec and code, in one transaction. A row at or below the
// stored lock point, or no such row, fails. With storeAfter the Day Book's table is
// rewritten with those groups in the same transaction, so that a deleted entry's group
// can't outlive its delete.
Result<Deleted> deletePosted(db::Connection& conn, const QString& rec, const QString& code,
                             const QList<dayBook::Group>* storeAfter = nullptr);

} // namespace dayBookAccept
