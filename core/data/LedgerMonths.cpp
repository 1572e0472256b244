/*
 * Works out from Transactions which months a lock move completes, and stores for them each
 * account's running totals from April in LedgerMonths. closeCompleted finds the months in year
 * order, sums the entries per code and month in whole paise, then writes a marker row and the
 * account rows inside one transaction. read turns the rows back into to-date arrays under
 * Store::key, and recode moves them to another code. A month already in the table is skipped, so
 * its figures stay as they were when it closed.
 */
#include "core/data/LedgerMonths.h"

#include "core/data/Db.h"
#include "core/data/gNewMDB.h"

#include <QStringList>

namespace ledgerMonths {

namespace {

QString tableName() {
    return QString::fromLatin1(table);
}

// The calendar month of a stored yyyy-mm-dd day, as SQL.
#define LEDVORA_MONTH_OF "CAST(substr(RDate, 6, 2) AS INTEGER)"
// Rounded before the cast because a cast alone cuts the fraction off: 0.29 * 100 is slightly under
// 29 in floating point and would become 28. NULL counts as 0. The argument must be a string
// literal, since it is joined to the SQL at compile time.
#define LEDVORA_PAISE_OF(col) "CAST(ROUND(COALESCE(" col ", 0) * 100) AS INTEGER)"

// Up to this many entries after the lock are read through the Rec index.
constexpr int fewAfterLock = 2000;

} // namespace

// The definition is looked up by name among the year tables; a table that already exists is left
// as it is.
Status ensureTable(db::Connection& conn) {
    if (conn.hasTable(tableName())) return Status::success();
    for (const gNewMDB::TableDef& t : gNewMDB::yearTables())
        if (t.name == tableName()) return gNewMDB::createTable(conn, t);
    return Status::fail(QStringLiteral("The ledger's month table has no definition."));
}

Status closeCompleted(db::Connection& conn, qint64 lockRec) {
    db::Transaction tx(conn);
    if (!tx.ok()) return tx.status();
    Status st = ensureTable(conn);
    if (!st) return st;

    std::array<bool, 12> closed{};
    st = conn.forEach(QStringLiteral("SELECT DISTINCT Month FROM LedgerMonths"), {},
                      [&](const db::Row& r) {
                          const int m = int(r.integer(QStringLiteral("Month")));
                          if (m >= 1 && m <= 12) closed[yearOrder(m)] = true;
                          return true;
                      });
    if (!st) return st;

    // The last entry's month, and the first month with an entry the lock leaves open.
    auto monthOfDay = [&](const QString& sql, const QVariantList& params) -> Result<int> {
        // No matching entry gives NULL, hence an empty day and -1. "2025-01-09" gives month 1,
        // which is 9 in year order.
        const auto v = conn.scalar(sql, params);
        if (!v.ok()) return Result<int>::fail(v.error());
        const QString day = v->toString();
        const int m = day.size() >= 7 ? day.mid(5, 2).toInt() : 0;
        return m >= 1 && m <= 12 ? yearOrder(m) : -1;
    };
    const auto last = monthOfDay(
        QStringLiteral(
            "SELECT MAX(RDate) FROM Transactions WHERE RDate IS NOT NULL AND RDate <> ''"),
        {});
    if (!last.ok()) return Status::fail(last.error());
    // The entries after the lock are mostly the last few: read those by their Rec index
    // (the engine would walk the dates from the start and look up each row's Rec).
    const auto tail = conn.scalar(
        QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM Transactions WHERE Rec > ? LIMIT ?)"),
        {double(lockRec), fewAfterLock});
    if (!tail.ok()) return Status::fail(tail.error());
    // The count stops at the limit, so 2000 here means 2000 or more.
    const bool few = tail->toLongLong() < fewAfterLock;
    // The unary plus keeps SQLite from using an index on RDate for the MIN, which leaves the Rec
    // condition to choose the rows.
    const auto open = monthOfDay(few ? QStringLiteral("SELECT MIN(+RDate) FROM Transactions"
                                                      " WHERE Rec > ? AND RDate IS NOT NULL"
                                                      " AND RDate <> ''")
                                     : QStringLiteral("SELECT MIN(RDate) FROM Transactions"
                                                      " WHERE Rec > ? AND RDate IS NOT NULL"
                                                      " AND RDate <> ''"),
                                 {double(lockRec)});
    if (!open.ok()) return Status::fail(open.error());

    // A month closes when every entry up to its end is locked and a later month has one.
    std::array<bool, 12> closing{};
    bool any = false;
    for (int k = 0; k < 12; ++k) {
        // An open of -1 means no dated entry follows the lock; a last of -1 closes nothing. With
        // the last entry in July (3) and the first open one in June (2), April and May close. With
        // none open, June closes too, but July waits for a later month's entry.
        const bool locked = *open < 0 || k < *open;
        if (!closed[k] && locked && k < *last) {
            closing[k] = true;
            any = true;
        }
    }
    // Committed even with nothing to close, so that a table just created by ensureTable is kept.
    if (!any) return tx.commit();

    // Paise of each single month by year order, not yet to date. has tells a month whose entries
    // add up to zero from one without entries.
    struct Sums {
        QString code;
        std::array<qint64, 12> r{}, p{};
        std::array<bool, 12> has{};
    };
    QHash<QString, int> at;
    QList<Sums> codes;
    st = conn.forEach(
        QStringLiteral("SELECT Code, " LEDVORA_MONTH_OF
                       " AS M, SUM(" LEDVORA_PAISE_OF("Receipts") ") AS R, SUM(" LEDVORA_PAISE_OF(
                           "Payments") ") AS P FROM Transactions"
                                       " WHERE RDate IS NOT NULL AND RDate <> '' GROUP BY Code, M"),
        {}, [&](const db::Row& r) {
            const QString code = r.text(QStringLiteral("Code")).trimmed();
            const int m = int(r.integer(QStringLiteral("M")));
            if (code.isEmpty() || m < 1 || m > 12) return true;
            // Codes differing only in case or outer spaces share one Sums, so their groups are
            // added together; the first spelling met is the one stored.
            const QString k = Store::key(code);
            auto it = at.constFind(k);
            int i = 0;
            if (it == at.constEnd()) {
                i = int(codes.size());
                at.insert(k, i);
                codes.append(Sums{code, {}, {}, {}});
            } else {
                i = *it;
            }
            Sums& s = codes[i];
            s.r[yearOrder(m)] += r.integer(QStringLiteral("R"));
            s.p[yearOrder(m)] += r.integer(QStringLiteral("P"));
            s.has[yearOrder(m)] = true;
            return true;
        });
    if (!st) return st;

    const QString insert = QStringLiteral(
        "INSERT INTO LedgerMonths (Code, Month, Receipts, Payments) VALUES (?, ?, ?, ?)");
    for (int k = 0; k < 12; ++k) {
        if (!closing[k]) continue;
        const int month = calendarMonth(k);
        // An empty code marks the month closed, also when no account has entries yet.
        st = conn.exec(insert, {QString(), month, 0.0, 0.0});
        if (!st) return st;
        for (const Sums& s : codes) {
            qint64 r = 0, p = 0;
            bool seen = false;
            // Adds up from April: receipts of 100 in April and 50 in May store 150 for May. An
            // account first used in June gets no row for April or May, while one used only in
            // April still gets a row for May.
            for (int j = 0; j <= k; ++j) {
                r += s.r[j];
                p += s.p[j];
                seen = seen || s.has[j];
            }
            if (!seen) continue;
            st = conn.exec(insert, {s.code, month, double(r) / 100.0, double(p) / 100.0});
            if (!st) return st;
        }
    }
    return tx.commit();
}

Result<Store> read(db::Connection& conn, const QStringList& codes) {
    Store out;
    if (!conn.hasTable(tableName())) return out;
    const QString select = QStringLiteral("SELECT Code, Month, " LEDVORA_PAISE_OF(
        "Receipts") " AS R, " LEDVORA_PAISE_OF("Payments") " AS P FROM LedgerMonths");
    // The month is marked closed before the code is looked at, so a marker row counts although it
    // carries no figures. Rows whose codes share a key are added together.
    auto take = [&](const db::Row& r) {
        const int m = int(r.integer(QStringLiteral("Month")));
        if (m < 1 || m > 12) return true;
        const int k = yearOrder(m);
        out.closed[k] = true;
        const QString code = r.text(QStringLiteral("Code"));
        if (code.trimmed().isEmpty()) return true;
        ToDate& t = out.byCode[Store::key(code)];
        t.receipts[k] += r.integer(QStringLiteral("R"));
        t.payments[k] += r.integer(QStringLiteral("P"));
        return true;
    };
    if (codes.isEmpty()) {
        const Status st = conn.forEach(select, {}, take);
        if (!st) return Result<Store>::fail(st.error());
        return out;
    }
    // The closings, then the codes asked for, a few hundred to a statement.
    QVariantList params{QString()};
    Status st = conn.forEach(select + QStringLiteral(" WHERE Code = ?"), params, take);
    if (!st) return Result<Store>::fail(st.error());
    // SQLite limits the bound parameters of a statement, so 1000 codes go out as 400, 400 and 200.
    constexpr int chunk = 400;
    for (qsizetype from = 0; from < codes.size(); from += chunk) {
        params.clear();
        QStringList marks;
        for (qsizetype i = from; i < qMin(codes.size(), from + chunk); ++i) {
            params << codes.at(i);
            marks << QStringLiteral("?");
        }
        st = conn.forEach(select + QStringLiteral(" WHERE Code IN (%1)").arg(marks.join(u',')),
                          params, take);
        if (!st) return Result<Store>::fail(st.error());
    }
    return out;
}

// Closed months are not summed again, so their rows must follow the code to be found under the new
// one; months and figures stay unchanged.
Status recode(db::Connection& conn, const QString& oldCode, const QString& newCode) {
    if (!conn.hasTable(tableName())) return Status::success();
    return conn.exec(QStringLiteral("UPDATE LedgerMonths SET Code = ? WHERE Code = ?"),
                     {newCode, oldCode});
}

} // namespace ledgerMonths
