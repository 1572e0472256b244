/*
 * Takes a snapshot of a year file that can be compared with another and printed. YearState::of
 * opens the file, reads its integrity check and schema, then reduces each table to a row count, a
 * sum and a digest, and adds the counters. A missing or unopenable file ends the reading early
 * with the later fields still empty. sameData compares two such snapshots and describe turns one
 * into text for a failed test.
 */
#include "tests/reliability/YearState.h"

#include "cashbook/CashBookDay.h"
#include "core/data/Db.h"
#include "core/gMain.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <algorithm>

YearState YearState::of(const QString& path, const QString& password) {
    YearState st;
    st.exists = QFileInfo::exists(path);
    if (!st.exists) return st;
    db::Connection conn;
    if (const Status s = conn.open(path, password); !s) {
        st.openError = s.error();
        return st;
    }
    auto check = conn.scalar(QStringLiteral("PRAGMA integrity_check"));
    st.integrity = check ? check->toString() : check.error();
    auto schema = conn.query(QStringLiteral("SELECT type, name, sql FROM sqlite_master"));
    if (schema)
        for (const db::Row& r : *schema)
            st.schema << r.text(QStringLiteral("type")) + u' ' + r.text(QStringLiteral("name")) +
                             u' ' + r.text(QStringLiteral("sql"));
    // Sorted so that the order of entries in sqlite_master does not count as a difference.
    st.schema.sort();
    for (const QString& table : conn.tables()) {
        QStringList lines;
        qint64 sum = 0;
        const Status read = conn.forEach(
            QStringLiteral("SELECT * FROM %1").arg(db::quoteName(table)), {},
            [&](const db::Row& r) {
                QStringList cells;
                for (int i = 0; i < r.count(); ++i) {
                    const QVariant v = r.value(i);
                    if (v.isNull()) {
                        // Every other value but a password hash carries a type prefix, so a null
                        // cannot be mistaken for empty text or for the text \N.
                        cells << QStringLiteral("\\N");
                        continue;
                    }
                    // Numeric columns of all kinds go into the sum, record numbers included, so it
                    // is a check figure and not a money total.
                    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong)
                        sum += gMain::toPaise(v.toDouble());
                    // A password hash is salted afresh by every run that writes one.
                    if (v.toString().startsWith(QLatin1String("$argon2"))) {
                        cells << QStringLiteral("<password hash>");
                        continue;
                    }
                    // The type name makes an integer 1 (qlonglong:1) differ from a real 1
                    // (double:1).
                    cells << QString::fromLatin1(v.typeName()) + u':' + v.toString();
                }
                // The unit separator keeps cell borders in the digest: ab next to c does not read
                // like a next to bc.
                lines << cells.join(u'\x1f');
                return true;
            });
        // A failed read replaces the integrity text, and the table gets no entry in rows, sums or
        // digests.
        if (!read) {
            st.integrity = read.error();
            continue;
        }
        // Row order is dropped before hashing, while duplicate rows still count.
        lines.sort();
        st.rows.insert(table, lines.size());
        st.sums.insert(table, sum);
        st.digests.insert(table, QCryptographicHash::hash(lines.join(u'\x1e').toUtf8(),
                                                          QCryptographicHash::Sha256));
    }
    db::Connection* c = &conn;
    if (c->hasTable(QStringLiteral("Transactions"))) {
        const auto n = cashBookDay::readCounters(conn);
        const auto lock = conn.scalar(QStringLiteral("SELECT LockData FROM Titles ORDER BY rowid"));
        // The last two texts go in through one arg call, so a percent sign followed by a digit in
        // either is not taken for a placeholder.
        st.counters = n ? QStringLiteral("%1|%2|%3|%4|%5")
                              .arg(n->lastRec)
                              .arg(n->lastReceiptNo)
                              .arg(n->lastVoucherNo)
                              .arg(n->latestDate.toString(Qt::ISODate),
                                   lock ? lock->toString() : lock.error())
                        : n.error();
    }
    return st;
}

// The integrity text is not compared, so equality says nothing about the page check.
bool YearState::sameData(const YearState& o) const {
    return exists == o.exists && openError == o.openError && schema == o.schema && rows == o.rows &&
           sums == o.sums && digests == o.digests && counters == o.counters;
}

QString YearState::describe() const {
    if (!exists) return QStringLiteral("no file");
    if (!openError.isEmpty()) return QStringLiteral("does not open: ") + openError;
    QStringList parts;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        parts << QStringLiteral("%1 %2 rows %3 paise")
                     .arg(it.key())
                     .arg(*it)
                     .arg(sums.value(it.key()));
    return QStringLiteral("integrity %1; counters %2; %3")
        .arg(integrity, counters, parts.join(QStringLiteral(", ")));
}
