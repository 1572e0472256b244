/*
 * Joins the posting code to the open YearBook. Accepting gathers the book's counters and the
 * session's marks, lets dayBookAccept do the database work, and carries the outcome back only on
 * success; deleting an entry follows the same path with just a new last Rec. In both, the cash
 * figure is settled before the counters are adopted, and the changed days are announced last, so
 * listeners told of a day find the book up to date.
 */
#include "cashbook/BookPosting.h"

#include "cashbook/DayBookState.h"
#include "cashbook/HeadBalance.h"
#include "core/YearBook.h"
#include "core/gMain.h"

#include <QSet>

namespace bookPosting {

cashPosting::Counters counters() { return YearBook::instance().counters(); }

void adopt(const cashPosting::Counters& after) { YearBook::instance().setCounters(after); }

void readCashBalance(db::Connection& conn) {
    YearBook& book = YearBook::instance();
    const auto cash = headBalances::compute(conn, QStringLiteral("C"));
    if (cash.ok())
        book.setCashBalancePaise(cash->balance);
    else
        book.forgetCashBalance();
}

dayBookAccept::AcceptResult accept(db::Connection& conn, const QList<dayBook::Group>& groups,
                                   const AcceptOptions& options) {
    dayBookAccept::AcceptInput in;
    in.groups = groups;
    // Marks the copy in the input, so the caller's list stays as it was.
    if (options.importedBatch) dayBookAccept::markImportedNew(in.groups);
    in.counters = counters();
    cashBook::DayBookState& marks = cashBook::dayBookState();
    in.newDayPending = marks.newDayPending();
    in.pasteAccept = options.quiet;
    in.deletedCount = marks.deletedCount();
    dayBookAccept::AcceptResult r = dayBookAccept::accept(conn, in);
    // Any other outcome leaves the New Day mark, the deleted count and the book untouched.
    if (r.status != dayBookAccept::AcceptStatus::Accepted) return r;

    marks.setNewDayPending(false);
    marks.setDeletedCount(0);
    YearBook& book = YearBook::instance();
    if (r.cashBalanceRead)
        book.setCashBalancePaise(r.cashBalancePaise);
    else
        book.forgetCashBalance();
    book.setBatchStamp(r.dayBookId);
    adopt(r.counters);
    QList<QDate> days;
    // Several groups can share a day, and each day is announced once: groups of the 3rd, 3rd and
    // 5th give two notices. A date that doesn't parse is passed over.
    for (const dayBook::Group& g : in.groups)
        if (const auto d = gMain::parseDisplayDate(g.date); d && !days.contains(*d))
            days.append(*d);
    for (const QDate& d : days)
        book.notifyEntriesChanged(d);
    return r;
}

void entryDeleted(db::Connection& conn, qint64 lastRec, const QDate& day) {
    // Starts from the book's present counters, so everything but the last Rec is kept.
    cashPosting::Counters c = counters();
    c.lastRec = lastRec;
    readCashBalance(conn);
    adopt(c);
    YearBook::instance().notifyEntriesChanged(day);
}

} // namespace bookPosting
