#pragma once
// The ledger's month-end figures: when a lock move locks every entry of a month
// (and of the months before it) while a later month already has entries, the
// month is closed once, keeping per code the receipts and payments from 1 April
// to the month's end. Verify Ledger compares the cash book with these figures,
// so a cross means an entry of a closed month was changed afterwards.

#include "core/Result.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>

namespace db {
class Connection;
}

namespace ledgerMonths {

inline constexpr const char* table = "LedgerMonths";

// April is 0, March 11.
inline int yearOrder(int calendarMonth) {
    return (calendarMonth + 8) % 12;
}
inline int calendarMonth(int yearOrder) {
    return (yearOrder + 3) % 12 + 1;
}

// Creates the table where a file lacks it (inside the caller's transaction).
Status ensureTable(db::Connection& conn);

// Closes the months the lock point lockRec completes; months closed before stay
// as they were. Runs inside the caller's transaction.
Status closeCompleted(db::Connection& conn, qint64 lockRec);

// To-date figures in paise, indexed by year order.
struct ToDate {
    std::array<qint64, 12> receipts{};
    std::array<qint64, 12> payments{};
};

struct Store {
    std::array<bool, 12> closed{}; // by year order
    QHash<QString, ToDate> byCode; // codes as stored (compare case-blind through key())
    static QString key(const QString& code) { return code.trimmed().toUpper(); }
};

// What the table holds (every month's closing, and the codes asked for; all codes
// when codes is empty); an empty store for a file without it.
Result<Store> read(db::Connection& conn, const QStringList& codes = {});

// The chart's code change: the rows of oldCode move to newCode.
Status recode(db::Connection& conn, const QString& oldCode, const QString& newCode);

} // namespace ledgerMonths
