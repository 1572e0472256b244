/*
 * Writes the lock point into the title row with the lowest rowid, or into a new row, then closes
 * the months it completes.
 */
#include "core/data/LockPoint.h"

#include "core/data/Db.h"
#include "core/data/LedgerMonths.h"

#include <QVariant>

namespace lockPoint {

Status store(db::Connection& conn, qint64 lockRec) {
    db::Transaction tx(conn);
    if (!tx.ok()) return tx.status();
    const Result<QVariant> first =
        conn.scalar(QStringLiteral("SELECT rowid FROM Titles ORDER BY rowid LIMIT 1"));
    if (!first.ok()) return Status::fail(first.error());
    Status st =
        first->isNull()
            ? conn.exec(QStringLiteral("INSERT INTO Titles (LockData) VALUES (?)"), {lockRec})
            : conn.exec(QStringLiteral("UPDATE Titles SET LockData = ? WHERE rowid = ?"),
                        {lockRec, first->toLongLong()});
    if (!st) return st;
    // Runs before the commit, so a failed closing returns without committing the new lock point
    // either.
    st = ledgerMonths::closeCompleted(conn, lockRec);
    if (!st) return st;
    return tx.commit();
}

} // namespace lockPoint
