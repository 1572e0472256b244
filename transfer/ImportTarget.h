#pragma once
// The new year file an import makes: built complete under a temporary name
// beside its target, in one transaction, and only then put in the target's
// place. A failure anywhere removes the temporary file and leaves the target
// as it was. Values are turned into what a year-file column holds before
// they are written, so a value the column does not take stops the import
// with its reason.

#include "core/Result.h"
#include "core/data/gNewMDB.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

namespace db {
class Connection;
}

namespace importTarget {

// Where the file is built: a hidden name beside the target.
QString buildPath(const QString& target);

// Builds the file and moves it to target. With replaceExisting a file at target
// (backed up by the caller) is replaced in one rename; without it a file there
// fails the build.
Status build(const QString& target, const QString& password, bool replaceExisting,
             const std::function<Status(db::Connection&)>& fill);
// The two halves of build, for a caller with work of its own between them: the empty
// file made under the build name (a leftover build dropped first), then filled and moved.
Status startBuild(const QString& target, const QString& password, bool replaceExisting);
Status finishBuild(const QString& target, const QString& password, bool replaceExisting,
                   const std::function<Status(db::Connection&)>& fill);
// Removes the build of target and its journal.
void dropBuild(const QString& target);

// The value the column stores: text trimmed and within its size (NULL becomes "");
// numbers, dates and amounts parsed, an empty one NULL; amounts within the typing cap.
// The reason names the column.
Result<QVariant> columnValue(const gNewMDB::ColumnDef& column, const QVariant& value);

// A table's columns in order (Heads, Transactions, Titles).
const QList<gNewMDB::ColumnDef>& columnsOf(const QString& table);
const gNewMDB::ColumnDef& column(const QString& table, const QString& name);

// "INSERT INTO table (c1, c2, ...) VALUES (?, ?, ...)" from schema names.
QString insertSql(const QString& table, const QStringList& columns);

// The copy made before a target is replaced: the file name in upper case with ".MDB"
// made "_", then the moment "yyyymmdd_hhmm" and ".MDB", in the target's folder.
QString backupPath(const QString& target, const QDateTime& moment);
// Copies target to backup and checks the copy; nothing is left behind on failure.
Status makeBackup(const QString& target, const QString& backup);

// The text of a value as the old files held it: dates dd-mm-yyyy, whole numbers without
// decimals, NULL "".
QString textOf(const QVariant& value);

} // namespace importTarget
