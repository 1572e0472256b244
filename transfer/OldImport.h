#pragma once
// Converting a data file of the program's earlier version (tables Master,
// Kovrin and Titles) into a year file of the current format. Everything is
// read and checked first; then the heads, the cash book and the title row go
// into a new file in one transaction, so a failure leaves no new file.

#include "core/Result.h"
#include "transfer/AccessTable.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

namespace oldImport {

struct Head {
    QString code, name, gd, crDr, groups, typeIE, typeAL, level;
    qint64 openingPaise = 0;
};

struct Entry {
    int record = 0; // 1-based row of Kovrin as stored, for messages
    double rec = 0;
    QVariant date; // QDate, or invalid when the row has none
    QString code, narration, instrument, receiptNo, voucherNo;
    qint64 receiptsPaise = 0;
    qint64 paymentsPaise = 0;
};

struct Title {
    QString title, address, phone, login;
    QVariant year;
};

struct OldData {
    QList<Head> heads;    // stored order of Master
    QList<Entry> entries; // ascending Rec
    Title title;
    qint64 receiptsPaise = 0; // every Receipt read, also of rows left out
    qint64 paymentsPaise = 0;
    qint64 cashOpeningPaise = 0;
    bool anyCashBookRow = false;

    // The cash head's CBalance: receipts - cash opening - payments (0 without rows).
    qint64 cashBalancePaise() const;
    // The highest imported Rec: the lock point of the new file (0 without entries).
    qint64 lastRec() const;
};

// Whether the source has the old format's tables Master, Kovrin and Titles.
Status checkTables(AccessSource& source);

// Reads and checks everything; the reason names the file, table, record and value.
Result<OldData> read(AccessSource& source);

// Writes heads, transactions and the title row (no officer row) on conn, inside the
// caller's transaction. loginHash: the LogIn value (an Argon2id hash).
Status write(db::Connection& conn, const OldData& data, const QString& loginHash);

struct Outcome {
    qint64 lastRec = 0;
    int heads = 0;
    int entries = 0;
};

// The whole conversion of the Access file at oldPath into a new year file at target.
Result<Outcome> importFile(const QString& oldPath, const QString& target, const QString& password);
// The same from tables already open (benchmarks feed it from memory).
Result<Outcome> importSource(AccessSource& source, const QString& target, const QString& password);

// The instrument text of a cash-book row from its kind, number and date.
QString instrumentText(const QString& kind, const QString& number, const QString& date);

} // namespace oldImport
