#pragma once
// The cash book's writers and the open year: the counters a posting starts from come
// from the book, and once a transaction has committed the book takes the new counters,
// the cash figure and the days whose rows changed, and tells its listeners. Widget-free.

#include "cashbook/CashPosting.h"
#include "cashbook/DayBookAccept.h"

#include <QDate>
#include <QList>

namespace db {
class Connection;
}

namespace bookPosting {

cashPosting::Counters counters();
// Into the book: countersChanged once (and lockMoved when the lock point moved).
void adopt(const cashPosting::Counters& after);

// Reads the cash head's balance into the book; a figure that can't be read is unknown.
void readCashBalance(db::Connection& conn);

struct AcceptOptions {
    bool importedBatch = false; // the groups came from an import: all post as new
    bool quiet = false;         // no count message (the paste tells its own)
};

// Accepts the Day Book's groups against the book's counters, with the New Day and
// delete state of the session. When accepted the book takes the counters, the fresh
// batch stamp and the cash figure, and is told the days of the groups.
dayBookAccept::AcceptResult accept(db::Connection& conn, const QList<dayBook::Group>& groups,
                                   const AcceptOptions& options);

// A posted entry of that day was deleted: the book's last Rec and its listeners.
void entryDeleted(db::Connection& conn, qint64 lastRec, const QDate& day);

} // namespace bookPosting
