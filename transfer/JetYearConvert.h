#pragma once
// Bringing over a year file made by the program's Windows version: its year
// tables in a Jet file, with the passwords in clear. The whole file is read and
// every value checked against the column it goes into before anything is
// written; then a year file of ours is built under a temporary name in one
// transaction and checked. Only then is the Jet file put aside under a kept
// name and the new file given its name. Any failure leaves the Jet file as it
// was and no new file behind.

#include "core/Result.h"
#include "core/data/gNewMDB.h"
#include "transfer/AccessTable.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace jetYearConvert {

// A Jet file by its first page (not its name): the signature and a Jet 3/4 version byte.
bool hasJetHeader(const QString& path);
// A Jet file that is to be offered for conversion: its header says Jet and it is not a
// data file of the old format (one with neither Heads nor Transactions). A Jet file too
// damaged to list its tables counts, so that the conversion can say what is wrong.
bool isJetYearFile(const QString& path);

struct Table {
    QString name;                      // the year file's table
    QList<gNewMDB::ColumnDef> columns; // the columns the Jet table has, in our order
    QList<QVariantList> rows;          // values as they are written, in stored order
    QStringList widened;               // text columns made as wide as the open makes them
};

struct YearData {
    QList<Table> tables; // Titles, Daybook, Heads, Transactions, FDs, then Types if present
    QStringList leftOut; // "Heads.Receipts", "table Master": what this program has no place for
    int rowCount(const QString& table) const;
};

// Reads and checks every table of the source; LogIn values come back as hashes. The
// reason names the file, the table, the record and what is wrong.
Result<YearData> read(AccessSource& source);

// Writes the tables into the new year file open on conn (inside the caller's transaction).
Status write(db::Connection& conn, const YearData& data);

struct Outcome {
    QString keptAs; // the Jet file's new name (file name only); empty from memory
    QStringList leftOut;
    int transactions = 0;
};

// The name the Jet file is kept under beside the new file: "<name>_JET_<yyyymmddhhmm>.MDB".
QString keptPath(const QString& path, const QDateTime& moment);

// The whole conversion of the Jet file at path, in place.
Result<Outcome> convertFile(const QString& path, const QString& password,
                            const QDateTime& moment = QDateTime::currentDateTime());
// From tables already open (the benchmark feeds it from memory): a new year file at target,
// which must not exist.
Result<Outcome> convertSource(AccessSource& source, const QString& target, const QString& password);

// Test seam: called after each table's rows are written, inside the transaction; a failure
// it gives stops the conversion as a failed write would. Unset: nothing.
void setFailureInjection(std::function<Status(const QString& table)> inject);

} // namespace jetYearConvert
