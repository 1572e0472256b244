/*
 * Ties database connections to the year that YearBook holds, and finds the year files in a folder
 * by their names. The key is built from YearBook's connection text at each call, so a change of
 * year is seen by the next call that opens or compares. Connections are passed as shared slots:
 * they are closed and reopened in place, and a null slot is filled first. The year list comes from
 * a folder scan that goes by name alone and opens no file.
 */
#include "core/data/DataAccess.h"

#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/Db.h"
#include "core/data/gNewMDB.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>

namespace gMain {

// The open year's file and key, read here alone.
db::YearKey openYearKey() {
    return db::YearKey::fromConnectionString(YearBook::instance().connStr());
}

db::YearKey yearKeyOf(const QString& path) {
    return db::YearKey(path, YearBook::instance().dbPassword());
}

Status openYear(db::Connection& conn) {
    return openYearKey().open(conn);
}

// Paths are compared as cleaned text: data/../x.mdb equals x.mdb, but a link or another spelling
// in case counts as a different file.
bool onOpenYear(const db::Connection& conn) {
    const db::YearKey key = openYearKey();
    return conn.isOpen() && key.namesFile() &&
           QDir::cleanPath(key.path()) == QDir::cleanPath(conn.path());
}

// Cheaper than reopenOnOpenYear: a connection already on the right file is kept as it is. One that
// is open while the key names no file is kept too; the blank key fails only a closed slot.
Status keepOnOpenYear(std::shared_ptr<db::Connection>& slot) {
    if (!slot) slot = std::make_shared<db::Connection>();
    const db::YearKey key = openYearKey();
    // A connection left open on the file of another year (or institution) is moved to the
    // one open now.
    if (slot->isOpen() && key.namesFile() &&
        QDir::cleanPath(key.path()) != QDir::cleanPath(slot->path()))
        slot->close();
    if (slot->isOpen()) return Status::success();
    if (key.blank()) return Status::fail(QStringLiteral("No data file is open."));
    return key.open(*slot);
}

Status reopenOnOpenYear(std::shared_ptr<db::Connection>& slot) {
    if (!slot) slot = std::make_shared<db::Connection>();
    slot->close();
    return openYear(*slot);
}

QString connectionString(const QString& path) {
    return connectionString(path, yearKeyOf(path).password());
}

QString connectionString(const QString& path, const QString& password) {
    return db::makeConnectionString(path, password);
}

// The same Connection object is reused, so all holders of the pointer move to the new file
// together, and are left with a closed connection when the open fails.
Status reopenConnection(std::shared_ptr<db::Connection>& conn, const QString& connectionString) {
    if (!conn) conn = std::make_shared<db::Connection>();
    conn->close();
    return conn->openConnectionString(connectionString);
}

Status openConnection(const QString& connectionString) {
    std::shared_ptr<db::Connection> conn = YearBook::instance().connection();
    const Status opened = reopenConnection(conn, connectionString);
    // Stored even after a failed open: reopenConnection may have made the object in the local
    // pointer, which YearBook doesn't have yet.
    YearBook::instance().setConnection(conn);
    return opened;
}

Status openConnection2(const QString& connectionString) {
    std::shared_ptr<db::Connection> conn = YearBook::instance().secondConnection();
    const Status opened = reopenConnection(conn, connectionString);
    YearBook::instance().setSecondConnection(conn);
    return opened;
}

// An empty file counts as missing, and so does a folder.
bool fileExists(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo fi(path);
    return fi.isFile() && fi.size() > 0;
}

Status createJetTable(db::Connection& conn, const QString& definition) {
    const auto table = gNewMDB::parseJetTableDefinition(definition);
    if (!table) return Status::fail(table.error());
    if (conn.hasTable(table->name))
        return Status::fail(QStringLiteral("table %1 already exists").arg(table->name));
    return gNewMDB::createTable(conn, *table);
}

bool createTable(const QString& definition) {
    // The path keeps its own case: on this system an upper-cased path names another file.
    db::Connection conn;
    if (!conn.openConnectionString(connectionString(YearBook::instance().dataFile()))) return false;
    return createJetTable(conn, definition).ok();
}

namespace {

// The 8 is four digits plus ".MDB": with prefix X, X2024.MDB has 1 + 8 characters and gives 2024.
// year is written only on success.
bool isYearFileName(const QString& name, const QString& prefix, int* year) {
    // Prefix and ending alike in any case: X2024.MDB and x2023.mdb are one institution's.
    if (name.size() != prefix.size() + 8 || !name.startsWith(prefix, Qt::CaseInsensitive) ||
        !name.endsWith(QStringLiteral(".MDB"), Qt::CaseInsensitive))
        return false;
    // A kept Windows-version file is no year of its own, whatever its last four
    // digits read as.
    if (isKeptJetCopy(name)) return false;
    const QString digits = name.mid(prefix.size(), 4);
    // Checked one by one because toInt would also take a sign or spaces, as in "+202".
    for (const QChar c : digits)
        if (c < u'0' || c > u'9') return false;
    *year = digits.toInt();
    return true;
}

// The year files of prefix in folder by year, ascending; of two spellings of one year's
// name the first by name is kept.
QMap<int, QString> yearFiles(const QString& folder, const QString& prefix) {
    QMap<int, QString> out;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        int year = 0;
        if (isYearFileName(name, prefix, &year) && !out.contains(year)) out.insert(year, name);
    }
    return out;
}

} // namespace

bool isKeptJetCopy(const QString& name) {
    static const QRegularExpression kept(QStringLiteral("_JET_[0-9]{12}\\.MDB$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return kept.match(name).hasMatch();
}

QStringList yearsInFolder(const QString& folder, const QString& prefix) {
    if (folder.isEmpty()) // not the working folder
        return {};
    QStringList out;
    // The map's keys come in ascending order, so the list does too. 1980 itself is left out; 1981
    // is the first year taken.
    for (const int year : yearFiles(folder, prefix).keys())
        if (year > 1980) out.append(QString::number(year));
    return out;
}

// The exact spelling wins; otherwise the folder is searched for another one, so x2023.mdb is found
// for prefix X. With neither on disk the exact path is returned, so a result doesn't prove that
// the file exists.
QString yearFilePath(const QString& folder, const QString& prefix, int year) {
    const QString exact =
        QDir(folder).filePath(prefix + QString::number(year) + QStringLiteral(".MDB"));
    if (QFileInfo::exists(exact)) return exact;
    const QString onDisk = yearFiles(folder, prefix).value(year);
    return onDisk.isEmpty() ? exact : QDir(folder).filePath(onDisk);
}

void loadYearList() {
    YearBook& book = YearBook::instance();
    book.setYearList(yearsInFolder(book.dataFolder(), book.filePrefix()));
}

// Mode 1 ignores case, any other value heeds it. Items equal under the mode keep their order: b,
// a, A gives a, A, b in mode 1 and A, a, b otherwise.
QStringList sortCollection(const QStringList& items, int compareMode) {
    QStringList out = items;
    const Qt::CaseSensitivity cs = compareMode == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    std::stable_sort(out.begin(), out.end(),
                     [cs](const QString& a, const QString& b) { return a.compare(b, cs) < 0; });
    return out;
}

QStringList sortCollection(int compareMode) {
    return sortCollection(YearBook::instance().yearList(), compareMode);
}

} // namespace gMain
