// The file each connection opened, watched so that no save goes into a file another
// program replaced or changed outside the engine, and the check's record stays true.
#include "core/data/DbInternal.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>

namespace db {
namespace {

using namespace detail;

// When the folder of the file at path last changed (nanoseconds); -1 when unknown.
qint64 folderModified(const QString& path) {
    struct stat st;
    if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &st) != 0) return -1;
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// What this process last knew of each file it holds open: the file as its own last save (or
// its open) left it, and the stored HMAC of its first page then: every save writes the
// header's change counter there, encrypted afresh, so the HMAC changes at every save (two
// saves within one tick of the file system's clock leave the same times, never the same
// HMAC). Another program's save changes it and leaves the folder changed after the file
// (its journal removed); a copy put in its place or bytes changed outside the engine do
// not, and no save goes into such a file.
struct WatchedFile {
    CheckedFile seen;
    QByteArray header; // page 1's HMAC; empty when it could not be read
    bool known = false;
};
QHash<QString, WatchedFile>& watchedFiles() {
    static auto* files = new QHash<QString, WatchedFile>;
    return *files;
}

// The file each connection opened (a file renamed over it is another one), and whether it
// has written since its last save was noted, with the engine's count of other connections'
// saves taken before it wrote.
struct OpenedFile {
    quint64 inode = 0;
    quint64 device = 0;
    bool writing = false;
    qint64 versionBefore = -1; // -1: not known
};
QHash<const Connection*, OpenedFile>& openedFiles() {
    static auto* files = new QHash<const Connection*, OpenedFile>;
    return *files;
}

// Runs the engine's count of other connections' saves ("PRAGMA data_version"); held is
// called with it while the statement's read lock keeps the file still. -1 when it can't run.
qint64 dataVersion(sqlite3* h, const std::function<void(qint64)>& held) {
    sqlite3_stmt* st = nullptr;
    qint64 v = -1;
    if (sqlite3_prepare_v2(h, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        v = sqlite3_column_int64(st, 0);
        held(v);
    }
    sqlite3_finalize(st);
    return v;
}

// Whether a statement of the handle is still running: an autocommit save then ends with it.
bool statementRunning(sqlite3* h) {
    for (sqlite3_stmt* st = sqlite3_next_stmt(h, nullptr); st; st = sqlite3_next_stmt(h, st))
        if (sqlite3_stmt_busy(st)) return true;
    return false;
}

} // namespace

namespace detail {

QByteArray headerTag(const QString& path) {
    return cipherPages::pageTag(path, 1, QByteArray(kCipherPageSize).toInt());
}

// The file as a save of this process left it. The record of a whole check is kept only
// while every change since that check is this process's own: the file before the save
// was as last known, and no other connection saved between then and now.
void noteWriteEnded(const Connection* conn, sqlite3* h, const QString& path) {
    qint64 before = -1;
    {
        QMutexLocker lock(&layerLock());
        auto it = openedFiles().find(conn);
        if (it == openedFiles().end() || !it->writing) return;
        if (!sqlite3_get_autocommit(h) || statementRunning(h)) return;
        it->writing = false;
        before = it->versionBefore;
    }
    const QString file = fileKey(path);
    bool drop = false;
    const auto take = [&](qint64 after) {
        QMutexLocker lock(&layerLock());
        WatchedFile& w = watchedFiles()[file];
        struct stat st;
        const bool there = ::stat(QFile::encodeName(path).constData(), &st) == 0;
        if (there) {
            w.seen = stampFrom(st, w.seen.salt);
            w.header = headerTag(path);
        }
        w.known = there && after >= 0;
        auto checked = checkedFiles().find(file);
        if (checked == checkedFiles().end()) return;
        if (w.known && before >= 0 && after == before) {
            const QByteArray key = checked->key;
            *checked = w.seen;
            checked->key = key;
            checked->unrecorded = true;
        } else {
            checkedFiles().erase(checked);
            drop = true;
        }
    };
    if (dataVersion(h, take) < 0) take(-1);
    if (drop) dropRecord(file);
}

// Before the first write since the last save was noted: the file must still be the one the
// connection opened, as this process last left it or as another program's save left it.
Status checkBeforeWrite(const Connection* conn, sqlite3* h, const QString& path) {
    noteWriteEnded(conn, h, path); // a save left to note
    {
        QMutexLocker lock(&layerLock());
        const auto it = openedFiles().constFind(conn);
        if (it == openedFiles().cend() || it->writing) return Status::success();
    }
    const QString file = fileKey(path);
    QString refused;
    bool drop = false;
    const auto look = [&](qint64 version) {
        QMutexLocker lock(&layerLock());
        auto it = openedFiles().find(conn);
        if (it == openedFiles().end()) return;
        refused.clear();
        drop = false;
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
            if (errno == ENOENT) refused = replacedText(path);
        } else if (st.st_ino != it->inode || st.st_dev != it->device) {
            refused = replacedText(path);
        } else {
            WatchedFile& w = watchedFiles()[file];
            const CheckedFile now = stampFrom(st, w.seen.salt);
            const bool sameTimes = now.size == w.seen.size && now.modified == w.seen.modified;
            const QByteArray header = headerTag(path);
            bool otherSave = !w.known;
            if (w.known) {
                // The engine removes its journal from the folder after it has written the
                // file: a file written after the folder last changed was written otherwise
                // (a copy put in its place, bytes changed outside the engine), and so is
                // one changed with its header as it was.
                const bool outside = !sameTimes && ((!w.header.isEmpty() && header == w.header) ||
                                                    now.modified > folderModified(path));
                if (outside)
                    refused = replacedText(path);
                else
                    otherSave = !sameTimes || header != w.header;
            }
            if (refused.isEmpty()) {
                w.seen = now;
                w.header = header;
                w.known = true;
            }
            const auto checked = checkedFiles().find(file);
            if (checked != checkedFiles().end() &&
                (otherSave || !refused.isEmpty() || !sameStamp(now, *checked))) {
                checkedFiles().erase(checked);
                drop = true;
            }
        }
        if (refused.isEmpty()) {
            it->writing = true;
            it->versionBefore = version;
        }
    };
    // Under the read lock no other program's save is half-done as the header is read.
    if (dataVersion(h, look) < 0) look(-1);
    if (drop) dropRecord(file);
    return refused.isEmpty() ? Status::success() : Status::fail(refused);
}

// A connection's file, known from its open: its times and header taken together while the
// engine's read lock keeps other programs' saves out.
void watchOpened(const Connection* conn, sqlite3* h, const QString& file, const QString& path,
                 const QByteArray& salt) {
    const auto look = [&](qint64 version) {
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) return;
        const QByteArray header = headerTag(path);
        QMutexLocker lock(&layerLock());
        openedFiles().insert(conn, {quint64(st.st_ino), quint64(st.st_dev), false, -1});
        WatchedFile& w = watchedFiles()[file];
        if (w.known && heldElsewhere(file, conn)) return;
        w.seen = stampFrom(st, salt);
        w.header = header;
        w.known = version >= 0;
    };
    if (dataVersion(h, look) < 0) look(-1);
}

void forgetOpened(const Connection* conn, const QString& path) {
    QMutexLocker lock(&layerLock());
    const QString file = openFiles().take(conn);
    openedFiles().remove(conn);
    if (!file.isEmpty() && !heldElsewhere(file, conn)) {
        const WatchedFile seen = watchedFiles().take(file);
        // The record says what was checked: the file as the check or this process's own
        // saves since left it. Changed by anyone else, it is checked whole again (a save
        // within one tick of the file system's clock shows in the header alone).
        auto it = checkedFiles().find(file);
        if (it != checkedFiles().end()) {
            CheckedFile now = stampOf(path, it->salt);
            now.key = it->key;
            if (!sameStamp(now, *it) || !seen.known || headerTag(path) != seen.header) {
                checkedFiles().erase(it);
                dropRecord(file);
            } else if (it->unrecorded) {
                writeRecord(file, path, now);
                it->unrecorded = false;
            }
        }
    }
}

} // namespace detail
} // namespace db
