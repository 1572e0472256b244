#pragma once
// What the data layer's own files share behind Db.h: the layer's state for the run,
// the stamps by which a change to a file shows, and the steps one part asks of another.
// Included by the files of core/data that implement Db.h only.

#include "core/Result.h"
#include "core/data/CipherPages.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <sys/stat.h>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Connection;
class Cursor;

// A year file as it was at a moment: a change to it shows in one of these.
struct CheckedFile {
    QByteArray salt;
    qint64 size = -1;
    qint64 modified = -1;
    qint64 changed = -1; // the inode's change time: no tool sets it back
    quint64 inode = 0;
    quint64 device = 0;
    QByteArray key;          // to seal the record of the check kept between runs
    bool unrecorded = false; // saved into by this process since its record was written
};

// The whole check of a large file's pages, run beside the program after its open: one
// per file for the process, shared by every connection to the file, which wait for it
// before they write.
struct PageCheck {
    enum class State { Running, Sound, Damaged, Unjudged };
    QString file; // as fileKey names it
    QString path;
    CheckedFile stamp; // the file when the check began, with its key
    // Under the layer's lock:
    State state = State::Running;
    QString damage; // what a write is told, once damage is found
    QWaitCondition done;
    std::atomic<bool> stop{false};
    std::thread runner;
};

namespace detail {

// Year files use 4 KiB cipher pages (a quarter of the per-page cipher work of the 1 KiB
// default). Part of the file format: every keyed open and the compaction copy set it.
constexpr const char* kCipherPageSize = "4096";

// ---- the layer's state for the run (DbShared.cpp) ----
QMutex& layerLock();
// The files this process holds open, by connection.
QHash<const Connection*, QString>& openFiles();
// Keys derived from the password in this run, by file salt and password.
QHash<QByteArray, QByteArray>& derivedKeys();
// Keys being derived, or derived, ahead of an open (prepareKey), by file salt and password;
// not yet known to open their file.
QHash<QByteArray, std::shared_future<QByteArray>>& preparedKeys();
// Files whose every page was checked in this run.
QHash<QString, CheckedFile>& checkedFiles();
// Files found damaged in this run, as they were then, and what an open of one says.
struct DamagedFile {
    CheckedFile stamp;
    QString text;
};
QHash<QString, DamagedFile>& damagedFiles();
// The checks running beside the program, by file.
QHash<QString, std::shared_ptr<PageCheck>>& runningChecks();
extern std::atomic<int> wholeChecks;
extern std::atomic<int> keysDerivedByOpens;
extern std::atomic<qint64> wholeCheckLimit;
// A check beside the program waits while the program reads a table on all its cores, unless
// someone waits for the check: the program's own reads come first.
extern std::atomic<int> readsInParts;
extern std::atomic<int> pageCheckWaiters;
bool pageChecksYield();

// each_row(), the call a select of rows read in one step makes for each row.
void registerEachRow(sqlite3* handle);
// Whether sql is such a select.
bool readsInOneStep(const QString& sql);
// Steps such a select to its end, fn called for each row from inside the step; the step's
// end as the engine gives it (SQLITE_DONE also when fn stopped the read).
int stepEachRow(sqlite3_stmt* stmt, const std::function<bool(const Cursor&)>& fn);
// One step of any other statement: an each_row() in it finds no scan, even inside the
// callback of a scan that reads in one step, and fails as it does outside any scan.
int stepAlone(sqlite3_stmt* stmt);

struct Counted {
    std::atomic<int>& n;
    explicit Counted(std::atomic<int>& c) : n(c) { ++n; }
    ~Counted() { --n; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
};

QString engineText(sqlite3* h);
QString failureText(int rc, const QString& engine);
Status runRaw(sqlite3* h, const QString& sql);
bool fsyncPath(const QString& path, bool directory);
QString fileKey(const QString& path);
CheckedFile stampFrom(const struct stat& st, const QByteArray& salt);
CheckedFile stampOf(const QString& path, const QByteArray& salt);
bool sameStamp(const CheckedFile& a, const CheckedFile& b);
bool heldElsewhere(const QString& key, const Connection* self);
QString damagedText(const QString& path, const cipherPages::Scan& scan);
QString replacedText(const QString& path);
int pageCheckCores();

// ---- opening a handle (ConnectionOpen.cpp) ----
// vfs: the engine's file layer by name; null for its own.
Result<sqlite3*> keyedHandle(const QString& path, const QByteArray& key, bool create, bool readOnly,
                             const char* vfs = nullptr);

// ---- the readers' file layer (ReadAhead.cpp) ----
// Registered at the first call; null when the engine's own layer can't carry it.
const char* readAheadVfs();

// ---- the journal left by a stopped save (Journal.cpp) ----
Result<QString> keepJournalAside(const QString& path, bool* replay);

// ---- the checks of a file's pages (PageCheck.cpp) ----
cipherPages::Scan judgedUnderReadLock(sqlite3* h, const QString& path, const QByteArray& key,
                                      const QByteArray& salt, const cipherPages::Scan& first,
                                      const cipherPages::ScanLimits& limits, bool* unheld);
std::shared_ptr<PageCheck> startPageCheck(const QString& file, const QString& path,
                                          const CheckedFile& stamp);

// ---- the records of checks kept between runs (CheckRecords.cpp) ----
void writeRecord(const QString& file, const QString& path, const CheckedFile& st);
void dropRecord(const QString& file);
bool recordHolds(const QString& file, const QString& path, const CheckedFile& now);

// ---- the file a connection opened, watched for other writers (FileWatch.cpp) ----
QByteArray headerTag(const QString& path);
void noteWriteEnded(const Connection* conn, sqlite3* h, const QString& path);
Status checkBeforeWrite(const Connection* conn, sqlite3* h, const QString& path);
void watchOpened(const Connection* conn, sqlite3* h, const QString& file, const QString& path,
                 const QByteArray& salt);
// What the layer knew of a connection's file, let go once its handle is closed.
void forgetOpened(const Connection* conn, const QString& path);

} // namespace detail
} // namespace db
