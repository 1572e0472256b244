#pragma once
// Reaching the year files: the open year opened one way, connection-string texts, the
// session's shared connections, the list of years in the data folder, and small file and
// table helpers.

#include "core/Result.h"
#include "core/data/YearKey.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class Connection;
}

namespace gMain {

// ---- the open year, opened one way ----
// The open year's file and key as a value, taken on the GUI thread: a worker thread opens
// it without reading the session.
db::YearKey openYearKey();
// Another file opened with the open year's key (a file of the same institution).
db::YearKey yearKeyOf(const QString& path);
// A connection of the caller's own to the open year.
Status openYear(db::Connection& conn);
// Whether conn is open on the open year's file.
bool onOpenYear(const db::Connection& conn);
// A kept connection on the open year: made on first use, moved off the file of another
// year, opened when closed. Fails when no year is open.
Status keepOnOpenYear(std::shared_ptr<db::Connection>& slot);
// (Re)opens a shared connection of the session (conn, conn2) on the open year.
Status reopenOnOpenYear(std::shared_ptr<db::Connection>& slot);

// The connection-string text of a year file, keyed with the session's database password.
QString connectionString(const QString& path);
QString connectionString(const QString& path, const QString& password);

// (Re)open a shared connection of the session on a connection-string text: conn, conn2.
// The connection object is made on first use and kept; holders of it see the reopen.
Status openConnection(const QString& connectionString);
Status openConnection2(const QString& connectionString);
// The same for any shared connection slot.
Status reopenConnection(std::shared_ptr<db::Connection>& conn, const QString& connectionString);

// True when path is not empty and names a file longer than 0 bytes.
bool fileExists(const QString& path);

// Runs CREATE TABLE from a Jet SQL definition ("FDs (Code varchar(10), Amount number, ...)")
// on a connection of its own to the open file; false on any error, the file unchanged.
bool createTable(const QString& definition);
// The same on a given open connection, with the engine's error text.
Status createJetTable(db::Connection& conn, const QString& definition);

// Fills the book's year list from dataFolder and filePrefix.
void loadYearList();
// The years (above 1980, ascending, no repeats) of the files named prefix + four digits +
// ".MDB" (prefix and ending in any case) in folder.
QStringList yearsInFolder(const QString& folder, const QString& prefix);
// Whether name is that of a Windows-version file kept beside its converted year
// ("X2023_JET_202404011530.MDB"): no year, and never listed as one.
bool isKeptJetCopy(const QString& name);
// Path of that year's file as it is on disk (its own case); the ".MDB" spelling when no
// such file exists.
QString yearFilePath(const QString& folder, const QString& prefix, int year);
// Items sorted ascending by text: compareMode 1 case-blind, 0 case-sensitive.
QStringList sortCollection(const QStringList& items, int compareMode);
QStringList sortCollection(int compareMode); // of the book's year list

} // namespace gMain
