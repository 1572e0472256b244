// The data layer's state for the run and the small pieces its parts share: the lock
// and tables the connections of this process consult, the engine's failure texts, the
// stamps by which a change to a file shows.
#include "core/data/DbInternal.h"

#include "core/data/Db.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace db {
namespace detail {

QString engineText(sqlite3* h) {
    return h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory");
}

// What a failed save tells the user: the file's state where the engine's words say it
// badly (a reader holding the file, a full disk, a write the disk refused).
QString failureText(int rc, const QString& engine) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("The year file is in use by another program or window that is "
                              "reading it, so nothing was saved. Try again when it is free (%1).")
            .arg(engine);
    case SQLITE_FULL:
        return QStringLiteral("The disk holding the year file is full, so nothing was saved. Make "
                              "room on it and try again (%1).")
            .arg(engine);
    case SQLITE_IOERR:
        return QStringLiteral("The year file could not be written to the disk, so nothing was "
                              "saved (%1).")
            .arg(engine);
    case SQLITE_READONLY:
        if (rc == SQLITE_READONLY_DBMOVED)
            return QStringLiteral("The year file was replaced or removed while it was open here, "
                                  "so nothing was saved in it. Close the year and open it again.");
        [[fallthrough]];
    case SQLITE_CANTOPEN:
        return QStringLiteral("The year file or its folder can't be written now (read-only), so "
                              "nothing was saved (%1).")
            .arg(engine);
    default:
        return engine;
    }
}

// Runs constant statements without the statement cache (schema scripts, pragmas, savepoints).
Status runRaw(sqlite3* h, const QString& sql) {
    if (!h) return Status::fail(QStringLiteral("The connection is closed."));
    char* err = nullptr;
    if (const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &err);
        rc != SQLITE_OK) {
        const QString text = err ? QString::fromUtf8(err) : engineText(h);
        sqlite3_free(err);
        return Status::fail(failureText(rc, text));
    }
    return Status::success();
}

bool fsyncPath(const QString& path, bool directory) {
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), directory ? O_RDONLY | O_DIRECTORY : O_RDWR);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The layer's state for the run. Never destroyed: a shared connection of the session is
// closed by the session's own static destructor at exit, after ordinary statics are gone.
QMutex& layerLock() {
    static auto* lock = new QMutex;
    return *lock;
}

// The files this process holds open, so that compaction never replaces a file under a
// live connection (its later writes would go to the replaced copy and be lost).
QHash<const Connection*, QString>& openFiles() {
    static auto* files = new QHash<const Connection*, QString>;
    return *files;
}

// Keys derived from the password in this run, by file salt and password: deriving one
// costs tens of milliseconds, and loading a year opens its file several times.
QHash<QByteArray, QByteArray>& derivedKeys() {
    static auto* keys = new QHash<QByteArray, QByteArray>;
    return *keys;
}

QHash<QByteArray, std::shared_future<QByteArray>>& preparedKeys() {
    static auto* keys = new QHash<QByteArray, std::shared_future<QByteArray>>;
    return *keys;
}

// Files whose every page was checked in this run, as they were when last checked or
// last closed by this process; a file that has changed since is checked again.
QHash<QString, CheckedFile>& checkedFiles() {
    static auto* files = new QHash<QString, CheckedFile>;
    return *files;
}

QString fileKey(const QString& path) {
    const QFileInfo fi(path);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? fi.absoluteFilePath() : canonical;
}

CheckedFile stampFrom(const struct stat& st, const QByteArray& salt) {
    CheckedFile c;
    c.salt = salt;
    c.size = st.st_size;
    c.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    c.changed = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    c.inode = st.st_ino;
    c.device = st.st_dev;
    return c;
}

CheckedFile stampOf(const QString& path, const QByteArray& salt) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) return stampFrom(st, salt);
    CheckedFile c;
    c.salt = salt;
    return c;
}

bool sameStamp(const CheckedFile& a, const CheckedFile& b) {
    return a.salt == b.salt && a.size == b.size && a.modified == b.modified &&
           a.changed == b.changed && a.inode == b.inode && a.device == b.device;
}

std::atomic<int> wholeChecks{0};
std::atomic<int> keysDerivedByOpens{0};
// Up to this size a file's whole check costs a few milliseconds, and is made at its open.
std::atomic<qint64> wholeCheckLimit{qint64(16) << 20};

std::atomic<int> readsInParts{0};
std::atomic<int> pageCheckWaiters{0};
bool pageChecksYield() {
    return readsInParts.load(std::memory_order_relaxed) > 0 &&
           pageCheckWaiters.load(std::memory_order_relaxed) == 0;
}

// The checks running beside the program, by file.
QHash<QString, std::shared_ptr<PageCheck>>& runningChecks() {
    static auto* checks = new QHash<QString, std::shared_ptr<PageCheck>>;
    return *checks;
}

// Files found damaged in this run, as they were then, and what an open of one says.
QHash<QString, DamagedFile>& damagedFiles() {
    static auto* files = new QHash<QString, DamagedFile>;
    return *files;
}

// Another connection of this process holds the file (called with layerLock held).
bool heldElsewhere(const QString& key, const Connection* self) {
    for (auto it = openFiles().cbegin(); it != openFiles().cend(); ++it)
        if (it.key() != self && it.value() == key) return true;
    return false;
}

QString damagedText(const QString& path, const cipherPages::Scan& scan) {
    if (scan.truncated || scan.partialPage)
        return QStringLiteral("The year file \"%1\" is damaged: it is incomplete, ending before "
                              "its last page (a copy that was cut short). It was not opened and "
                              "has not been changed. Open a backup copy of it instead.")
            .arg(path);
    return QStringLiteral("The year file \"%1\" is damaged: some of its pages are missing or do "
                          "not read back as they were written. It was not opened and has not been "
                          "changed. Open a backup copy of it instead.")
        .arg(path);
}

// What a save into a file that another program replaced, changed or removed is told.
QString replacedText(const QString& path) {
    return QStringLiteral("The year file \"%1\" was replaced or removed while it was open here, "
                          "so nothing was saved in it. Close the year and open it again.")
        .arg(path);
}

// The cores this process may run on: fewer than the machine's when it is pinned to some.
int pageCheckCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    return std::max(1, int(std::thread::hardware_concurrency()));
}

} // namespace detail

using namespace detail;

int usableCores() {
    return pageCheckCores();
}

int defaultParts() {
    // Many small stretches, so that the last one, read by one core while the others wait,
    // is short: at 2,000,000 rows on two cores, four a core left one core reading alone for
    // a fifth of the read.
    return 12 * usableCores();
}

void forgetKeys() {
    stopPageChecks();
    waitForPreparedKeys();
    QMutexLocker lock(&layerLock());
    derivedKeys().clear();
    preparedKeys().clear();
    checkedFiles().clear();
    damagedFiles().clear();
}

} // namespace db
