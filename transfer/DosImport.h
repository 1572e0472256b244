#pragma once
// Turning the DOS program's data set (HEAD.DBF, MAST<yyyy>.DBF, KOVRIN1.DAT in
// one folder) into a new year file. The dBase files are read in place and
// never changed; every source is read and checked before anything is made;
// heads, transactions and both title rows go into the new file in one
// transaction.

#include "core/Result.h"
#include "transfer/DbfReader.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace db {
class Connection;
}

namespace dosImport {

// The files of a DOS data set found in a folder, names matched case-blind; empty
// where a file is missing.
struct DosSet {
    QString head;                    // head.dbf
    QString kovrin;                  // kovrin1.dat
    QStringList masts;               // mast????.dbf
    QString mastFor(int year) const; // mast<year>.dbf, or ""
    bool complete() const { return !head.isEmpty() && !kovrin.isEmpty() && !masts.isEmpty(); }
};
DosSet findSet(const QString& folder);

// The first record of HEAD.DBF: Header, xDate, pass.
struct Header {
    QString title;
    QDate date;
    QString password;
};
// Fails (with the reason) when the file can't be read or its date is not usable.
Result<Header> readHead(const QString& headPath);

// The target's name from the typed prefix (trimmed, upper case, cut at its first "."):
// the year appended unless the last four characters already give it.
QString targetPrefix(const QString& typed, int year);
// A prefix holding a folder separator is a full path; otherwise the file lies in the
// source folder.
QString targetPath(const QString& sourceFolder, const QString& prefix);

struct Request {
    QString folder;
    Header header;
    QString address;
    QString phone;
    QString target;
    QString password;             // the year file's key
    bool replaceExisting = false; // a file at target is backed up and replaced
    QDateTime moment;             // of the backup's name
};

struct Outcome {
    qint64 highestRec = 0;
    int heads = 0;
    int transactions = 0;
    QString backup; // the backup made, or ""
};

// The import. The reason names the file, record and value that stopped it; nothing is
// created or changed then.
Result<Outcome> importSet(const Request& request);

// The copy of one DOS table into a year table by column position, with the rules for
// REC, CDATE / RDate, TYPE_AC, TYPE_IE, TYPE_AL and LEVEL; sortColumn orders the
// records ("REC" or "CODE"). The rows come back ready to write; highestRec is raised
// by every REC.
struct PreparedTable {
    QString table;
    QStringList columns;
    QList<QVariantList> rows;
};
Result<PreparedTable> copyDBFTable(const DbfTable& source, const QString& targetTable,
                                  const QString& sortColumn, qint64* highestRec);
Status writeTable(db::Connection& conn, const PreparedTable& table, const QString& file);

} // namespace dosImport
