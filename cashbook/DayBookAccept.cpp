/*
 * Posts the groups of a Day Book to the year file as one unit, and deletes single posted entries
 * under the same lock rule. Accepting first reads all amounts and checks that both sides balance.
 * Then, in one transaction, it settles the lock point, updates or posts the groups in order and
 * empties the stored Day Book. Counters are handed from one posted group to the next and reach the
 * caller only after the commit; a failure gives back the ones that came in.
 */
#include "cashbook/DayBookAccept.h"

#include "cashbook/DayBookEdit.h"
#include "cashbook/DayBookStore.h"
#include "cashbook/HeadBalance.h"
#include "cashbook/Paise.h"
#include "core/data/Db.h"
#include "core/data/LockPoint.h"
#include "core/gMain.h"

namespace dayBookAccept {

namespace {

// An empty text parses successfully as "no date", so ok() alone would take the nothing after a
// trailing slash for a date.
bool isRealDate(const QString& text) {
    const auto d = cashPosting::parseChequeDate(text);
    return d.ok() && d->isValid();
}

// The lock point as the file holds it now, not as a session remembers it.
Result<qint64> storedLock(db::Connection& conn) {
    auto v = conn.scalar(QStringLiteral("SELECT LockData FROM Titles ORDER BY rowid LIMIT 1"));
    if (!v.ok()) return Result<qint64>::fail(v.error());
    // An empty LockData counts as 0, which locks no entry, since posted numbers start above it.
    return v->isNull() ? qint64(0) : qint64(v->toDouble());
}

Status storeLock(db::Connection& conn, qint64 lock) {
    return lockPoint::store(conn, lock);
}

QString groupName(int index, const dayBook::Group& g) {
    return QStringLiteral("Group %1 (%2)").arg(index + 1).arg(g.code.trimmed());
}

// Writes a group's code, narration and amounts into its posted row. Nothing else of the
// row changes: Rec, date, numbers, instrument and batch stamp stay.
Status updatePosted(db::Connection& conn, qint64 rowId, const dayBook::Group& g) {
    // The account is checked again because an edited group may carry a different code from the row
    // it changes, and this path does not go through postRow's checks.
    const QString code = g.code.trimmed();
    auto head = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Heads WHERE Code = ?"), {code});
    if (!head.ok()) return Status::fail(head.error());
    if (code.isEmpty() || head->toLongLong() == 0)
        return Status::fail(QStringLiteral("There is no account with the code %1.").arg(code));
    const auto receipts = gMain::parseAmount(g.receipts);
    if (!receipts)
        return Status::fail(QStringLiteral("Invalid Receipt Amount: %1\r\n%2")
                                .arg(g.receipts.trimmed(), receipts.error()));
    const auto payments = gMain::parseAmount(g.payments);
    if (!payments)
        return Status::fail(QStringLiteral("Invalid Payment Amount: %1\r\n%2")
                                .arg(g.payments.trimmed(), payments.error()));
    // Addressed by rowid, so just the one row the caller found is changed even if a Rec occurs
    // twice.
    return conn.exec(QStringLiteral("UPDATE Transactions SET Code = ?, Narration = ?,"
                                    " Receipts = ?, Payments = ? WHERE rowid = ?"),
                     {code, g.narration.trimmed(), paise::toDouble(*receipts),
                      paise::toDouble(*payments), rowId});
}

// Every amount of the Day Book read as typing reads it, once: the paise of each group's
// two sides, or the first one refused, naming its group. Groups kept in Daybook may hold
// any text.
Result<QList<std::pair<qint64, qint64>>> readAmounts(const QList<dayBook::Group>& groups) {
    // Exactly one pair is added per group, in order, because accept picks the amounts by the
    // group's index.
    QList<std::pair<qint64, qint64>> out;
    out.reserve(groups.size());
    for (int i = 0; i < groups.size(); ++i) {
        const dayBook::Group& g = groups[i];
        const auto receipts = gMain::parseAmount(g.receipts);
        if (!receipts)
            return Result<QList<std::pair<qint64, qint64>>>::fail(
                groupName(i, g) + QStringLiteral(": Invalid Receipt Amount: %1\r\n%2")
                                      .arg(g.receipts.trimmed(), receipts.error()));
        const auto payments = gMain::parseAmount(g.payments);
        if (!payments)
            return Result<QList<std::pair<qint64, qint64>>>::fail(
                groupName(i, g) + QStringLiteral(": Invalid Payment Amount: %1\r\n%2")
                                      .arg(g.payments.trimmed(), payments.error()));
        out.append({*receipts, *payments});
    }
    return out;
}

} // namespace

InstrumentSplit splitInstrument(const QString& instrument) {
    const QString t = instrument.trimmed();
    if (t.isEmpty()) return {};
    if (t.contains(QLatin1Char('/'))) {
        // The first slash with a real date behind it is the divider, as both parts may contain
        // slashes. "123456/12/05/2007" splits at once into 123456 and 12/05/2007. In
        // "AB/12/05-06-2007" the text after the first slash is no date, so the second one divides
        // it into AB/12 and 05-06-2007.
        for (qsizetype at = t.indexOf(QLatin1Char('/')); at >= 0;
             at = t.indexOf(QLatin1Char('/'), at + 1)) {
            const QString after = t.mid(at + 1).trimmed();
            if (isRealDate(after)) return {t.left(at).trimmed(), after};
        }
        // No slash had a date behind it, so the whole text stays the instrument. A bare
        // "12/05/2007" ends here too: "05/2007" and "2007" are not full dates.
        return {t, QString()};
    }
    // The older form: instrument, blanks, "Date: " and the date.
    const auto at = t.indexOf(QStringLiteral("date"), 0, Qt::CaseInsensitive);
    // This covers both "date" not being found (-1) and its standing so near the start that no
    // instrument comes before it.
    if (at <= 1) return {t, QString()};
    // The 5 skips "Date" and its colon. The date is not checked here; for a new entry postRow
    // refuses a bad one, and the whole accept fails with it.
    return {t.left(at).trimmed(), t.mid(at + 5).trimmed()};
}

QString countMessage(int counted, int deleted) {
    // The wording depends on both counts: 3 and 2 give "3 Records are updated. 2 Records deleted",
    // while 3 alone gives "3 Records are accounted." With both at zero the text is empty.
    if (counted >= 1 && deleted >= 1)
        return QStringLiteral("%1 Records are updated. %2 Records deleted")
            .arg(counted)
            .arg(deleted);
    if (counted > 0) return QStringLiteral("%1 Records are accounted.").arg(counted);
    if (deleted > 0) return QStringLiteral("%1 Records deleted").arg(deleted);
    return QString();
}

AcceptResult accept(db::Connection& conn, const AcceptInput& in) {
    AcceptResult out;
    out.counters = in.counters;
    // Hands back the original counters, not the running ones. If lastRec was 117 and two groups
    // had already taken 118 and 119 when the third failed, the caller still gets 117, in step with
    // a file that kept neither.
    const auto failed = [&in](const QString& why) {
        AcceptResult f;
        f.status = AcceptStatus::Failed;
        f.counters = in.counters;
        f.message = QStringLiteral("The Day Book could not be accepted:\r\n%1\r\nNothing was "
                                   "posted; the Day Book is kept as it was.")
                        .arg(why);
        return f;
    };
    // Before the totals, which read leniently: "inf" on both sides must not balance.
    const auto amounts = readAmounts(in.groups);
    if (!amounts) return failed(amounts.error());
    // Returns before a transaction is opened, and with its own status, so the caller can tell a
    // mismatch from a failure.
    if (!dayBook::totals(in.groups).balanced()) {
        out.status = AcceptStatus::Mismatch;
        out.message = QStringLiteral("Receipts and Payments doesn't match");
        return out;
    }

    db::Transaction tx(conn);
    if (!tx.ok()) return failed(tx.status().error());
    const auto lock = storedLock(conn);
    if (!lock.ok()) return failed(lock.error());

    cashPosting::Counters c = in.counters;
    // The session's remembered lock is replaced by the one just read, so the counters returned
    // later carry the file's value.
    c.lockRec = *lock;
    // After a New Day every row before the last one posted is locked; the lock point
    // never moves back.
    if (in.newDayPending) {
        // With the lock at 100 and lastRec 117 it moves to 116, leaving 117 open. A lock already
        // at 120 stays there, and an empty year gives 0 rather than -1.
        const qint64 moved = qMax(*lock, qMax<qint64>(0, c.lastRec - 1));
        const Status st = storeLock(conn, moved);
        if (!st.ok()) return failed(st.error());
        out.lockMoved = moved != *lock;
        c.lockRec = moved;
    }

    for (int i = 0; i < in.groups.size(); ++i) {
        const dayBook::Group& g = in.groups[i];
        GroupDone done;
        done.index = i;
        // A locked row and an import's cash side are in the totals only: the first may
        // not change, the second has no row of its own and would post the cash twice.
        if (dayBookEdit::roleOf(g, *lock) != dayBookEdit::GroupRole::Editable) {
            // The role is judged by the lock as it stood before a new day moved it, so a posted
            // row that was open for editing is not shut out by this same accept. Skipped groups
            // are still added to the done list, which keeps it parallel to the groups.
            out.done.append(done);
            continue;
        }
        // Counted ahead of the zero test below, so the number covers all editable groups,
        // including those without an amount.
        ++out.counted;
        const auto [receipt, payment] = (*amounts)[i];
        if (receipt == 0 && payment == 0) {
            out.done.append(done);
            continue;
        }
        InstrumentSplit split = splitInstrument(g.instrument);
        // A date in the group's own field wins over one found in the instrument text; the
        // instrument number still comes from the split.
        if (!g.chequeDate.trimmed().isEmpty()) split.chequeDate = g.chequeDate.trimmed();
        done.chequeNo = split.chequeNo;
        done.chequeDate = split.chequeDate;

        if (g.editsPosted()) {
            const qint64 rec = paise::leadingNumber(g.rec);
            // The number is bound as a double, the way postRow stores it. A Rec that is no longer
            // in the table is not an error: control falls through to the posting below.
            auto row = conn.query(
                QStringLiteral(
                    "SELECT rowid FROM Transactions WHERE Rec = ? ORDER BY rowid LIMIT 1"),
                {double(rec)});
            if (!row.ok()) return failed(row.error());
            if (!row->isEmpty()) {
                const Status st = updatePosted(conn, row->first().value(0).toLongLong(), g);
                if (!st.ok()) return failed(groupName(i, g) + QStringLiteral(": ") + st.error());
                done.action = GroupDone::Action::Updated;
                done.rec = rec;
                out.done.append(done);
                continue;
            }
            // The posted row is gone: the group becomes a new entry.
        }

        cashPosting::PostingRow row;
        row.date = g.date;
        row.code = g.code.trimmed();
        row.narration = g.narration.trimmed();
        row.cheque = split.chequeNo;
        row.chequeDate = split.chequeDate;
        // Only one side's text is passed on, so the entry draws a number from one series, receipt
        // or voucher.
        if (receipt == 0)
            row.payments = g.payments;
        else
            row.receipts = g.receipts;
        row.dBookId = g.bookId;
        auto posted = cashPosting::postRow(conn, row, c);
        if (!posted.ok()) return failed(groupName(i, g) + QStringLiteral(": ") + posted.error());
        // The next group must start from these counters: after 118 it gets 119. They also carry
        // the cleared new-month flag, so only the first post of the batch can move the lock for a
        // new month.
        c = posted->after;
        done.action = GroupDone::Action::Posted;
        done.rec = posted->rec;
        done.post = *posted;
        out.done.append(done);
    }

    Status st;
    // Once the new day's rows are in, the month the moved lock completes can close.
    if (in.newDayPending) {
        // Posting may have raised the running lock since the first store, for example from 116 to
        // 117 when the new day also began a month. The larger value is written, so the lock does
        // not fall.
        st = storeLock(conn, qMax(c.lockRec, *lock));
        if (!st.ok()) return failed(st.error());
    }
    // Emptied in the same transaction as the posts: if either fails, the stored Day Book is still
    // there and can be accepted again without doubling entries.
    st = dayBookStore::dayEmptyTable(conn);
    if (!st.ok()) return failed(st.error());
    st = tx.commit();
    if (!st.ok()) return failed(st.error());

    out.status = AcceptStatus::Accepted;
    out.counters = c;
    if (!in.pasteAccept) out.message = countMessage(out.counted, in.deletedCount);
    // The entries are committed by now, so failing to read the balance does not undo the accept.
    // The figure may be used only when cashBalanceRead is set.
    if (auto cash = headBalances::compute(conn, QStringLiteral("C")); cash.ok()) {
        out.cashBalancePaise = cash->balance;
        out.cashBalanceRead = true;
    }
    out.dayBookId = gMain::batchStamp(in.now.isValid() ? in.now : QDateTime::currentDateTime());
    return out;
}

Result<Deleted> deletePosted(db::Connection& conn, const QString& recText, const QString& codeText,
                             const QList<dayBook::Group>* storeAfter) {
    const auto refuse = [](const QString& why) { return Result<Deleted>::fail(why); };
    const QString code = codeText.trimmed();
    bool ok = false;
    // The whole text has to be a number: "118a" is refused, not read as 118.
    const qint64 rec = recText.trimmed().toLongLong(&ok);
    if (!ok || rec <= 0)
        return refuse(QStringLiteral("\"%1\" is not the number of a posted entry.").arg(recText));

    db::Transaction tx(conn);
    if (!tx.ok()) return refuse(tx.status().error());
    const auto lock = storedLock(conn);
    if (!lock.ok()) return refuse(lock.error());
    // The lock itself is included: at 117, entry 117 is refused and 118 can go.
    if (rec <= *lock)
        return refuse(QStringLiteral("Record %1 is locked; it can't be deleted.").arg(rec));
    // Code and number must both match, so a group whose code was changed since posting does not
    // delete the entry. If the pair occurs twice, only the earliest rowid is taken.
    auto row = conn.query(QStringLiteral("SELECT rowid FROM Transactions WHERE Code = ? AND Rec = ?"
                                         " ORDER BY rowid LIMIT 1"),
                          {code, double(rec)});
    if (!row.ok()) return refuse(row.error());
    if (row->isEmpty())
        return refuse(QStringLiteral("There is no posted entry %1 with the code %2; nothing was "
                                     "deleted.")
                          .arg(rec)
                          .arg(code));
    Status st = conn.exec(QStringLiteral("DELETE FROM Transactions WHERE rowid = ?"),
                          {row->first().value(0)});
    if (!st.ok()) return refuse(st.error());
    // A null list means there is no Day Book to save. Otherwise it is stored together with the
    // deletion, so the file cannot keep a group for an entry that is gone, or the reverse.
    if (storeAfter) {
        const auto saved = dayBookStore::daySave(conn, *storeAfter);
        if (!saved.ok()) return refuse(saved.error());
    }
    // Read after the deletion, so it gives the highest number left: removing 118 of 1 to 118 gives
    // 117, removing 110 still gives 118. An empty table gives NULL, returned as 0.
    auto top = conn.scalar(QStringLiteral("SELECT MAX(Rec) FROM Transactions"));
    if (!top.ok()) return refuse(top.error());
    st = tx.commit();
    if (!st.ok()) return refuse(st.error());
    Deleted out;
    out.lastRec = top->isNull() ? 0 : qint64(top->toDouble());
    return out;
}

// Drops the number and status that imported groups bring along, since accept looks up the row to
// update by that number and could otherwise overwrite an unrelated entry. Groups with status E or
// D, in either case and with blanks ignored, keep both.
void markImportedNew(QList<dayBook::Group>& groups) {
    for (dayBook::Group& g : groups) {
        const QString st = g.status.trimmed().toUpper();
        if (st == QLatin1String("E") || st == QLatin1String("D")) continue;
        g.rec.clear();
        g.status.clear();
    }
}

} // namespace dayBookAccept
