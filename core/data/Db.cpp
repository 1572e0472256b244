#include "core/data/Db.h"

#include "core/MsgService.h"
#include "core/data/CipherPages.h"
#include "core/data/PaiseSum.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QSaveFile>
#include <QWaitCondition>

#include <QMutex>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace db {

// A year file as it was at a moment: a change to it shows in one of these.
struct CheckedFile {
    QByteArray salt;
    qint64 size = -1;
    qint64 modified = -1;
    qint64 changed = -1; // the inode's change time: no tool sets it back
    quint64 inode = 0;
    quint64 device = 0;
    QByteArray key; // to seal the record of the check kept between runs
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

namespace {

constexpr int kCacheLimit = 64;
// Year files use 4 KiB cipher pages (a quarter of the per-page cipher work of the 1 KiB
// default). Part of the file format: every keyed open and the compaction copy set it.
constexpr const char* kCipherPageSize = "4096";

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

// The declared type "TEXT(10)" as base type, size and DAO type number.
void parseDeclaredType(const QString& declared, ColumnInfo& info) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*([A-Za-z_ ]*?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*\\d+\\s*)?\\))?\\s*$"));
    const auto m = re.match(declared);
    QString base = declared.trimmed().toUpper();
    int size = 0;
    if (m.hasMatch()) {
        base = m.captured(1).trimmed().toUpper();
        if (!m.captured(2).isEmpty()) size = m.captured(2).toInt();
    }
    info.type = base;
    info.size = 0;
    if (base == u"TEXT" || base == u"VARCHAR" || base == u"CHAR" || base == u"NVARCHAR" ||
        base == u"CHARACTER") {
        info.size = size;
        info.daoType = size > 0 ? 10 : 12;
    } else if (base == u"MEMO" || base == u"LONGTEXT") {
        info.daoType = 12;
    } else if (base == u"INTEGER" || base == u"INT" || base == u"SMALLINT" || base == u"SHORT" ||
               base == u"LONG" || base == u"BIGINT") {
        info.daoType = 3;
    } else if (base == u"DOUBLE" || base == u"REAL" || base == u"FLOAT" || base == u"NUMBER" ||
               base == u"NUMERIC") {
        info.daoType = 7;
    } else if (base == u"DATETIME" || base == u"DATE") {
        info.daoType = 8;
    } else {
        info.daoType = 0;
    }
}

QString quoteValue(const QString& v) {
    const bool needs = v.contains(u';') || v.contains(u'"') || v.contains(u'\'') ||
                       (!v.isEmpty() && (v.front().isSpace() || v.back().isSpace()));
    if (!needs) return v;
    QString out = v;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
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

// Files whose every page was checked in this run, as they were when last checked or
// last closed by this process; a file that has changed since is checked again.
QHash<QString, CheckedFile>& checkedFiles() {
    static auto* files = new QHash<QString, CheckedFile>;
    return *files;
}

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

QByteArray headerTag(const QString& path) {
    return cipherPages::pageTag(path, 1, QByteArray(kCipherPageSize).toInt());
}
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

// Rows of each table, to check that the compacted copy lacks none.
Result<QList<qint64>> rowCounts(Connection& conn, const QStringList& tables) {
    QList<qint64> out;
    for (const QString& t : tables) {
        auto n = conn.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoteName(t)));
        if (!n) return Result<QList<qint64>>::fail(n.error());
        out.append(n->toLongLong());
    }
    return out;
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

// Whole-file checks kept between runs: one small file per year file, naming the file as
// it was when last checked (or last closed by this program) and its last page's HMAC,
// sealed with the file's key so that it can't be made without the password. A file that
// is just as it was then needs no new check of every page; the engine still checks each
// page's HMAC as it reads it.
QString& recordFolder() {
    static auto* folder = new QString;
    return *folder;
}

std::atomic<int> wholeChecks{0};
// Up to this size a file's whole check costs a few milliseconds, and is made at its open.
std::atomic<qint64> wholeCheckLimit{qint64(16) << 20};

// The checks running beside the program, by file.
QHash<QString, std::shared_ptr<PageCheck>>& runningChecks() {
    static auto* checks = new QHash<QString, std::shared_ptr<PageCheck>>;
    return *checks;
}

// Every check started whose thread has not been joined yet.
std::vector<std::shared_ptr<PageCheck>>& unjoinedChecks() {
    static auto* checks = new std::vector<std::shared_ptr<PageCheck>>;
    return *checks;
}

// Files found damaged in this run, as they were then, and what an open of one says.
struct DamagedFile {
    CheckedFile stamp;
    QString text;
};
QHash<QString, DamagedFile>& damagedFiles() {
    static auto* files = new QHash<QString, DamagedFile>;
    return *files;
}

bool pageChecksHeld = false; // under layerLock
QWaitCondition& pageChecksReleased() {
    static auto* released = new QWaitCondition;
    return *released;
}

std::function<void(const QString&)>& damageNotifier() {
    static auto* notify = new std::function<void(const QString&)>;
    return *notify;
}

QString recordPath(const QString& file) {
    if (recordFolder().isEmpty()) return {};
    return recordFolder() + u'/' +
           QString::fromLatin1(
               QCryptographicHash::hash(file.toUtf8(), QCryptographicHash::Sha256).toHex()) +
           QStringLiteral(".checked");
}

QByteArray recordBody(const QString& file, const QString& path, const CheckedFile& st) {
    const qint64 pages = st.size / QByteArray(kCipherPageSize).toInt();
    const QByteArray lastTag =
        cipherPages::pageTag(path, pages, QByteArray(kCipherPageSize).toInt());
    if (st.size <= 0 || lastTag.isEmpty()) return {};
    return QByteArray("1 ") + QByteArray::number(st.size) + ' ' + QByteArray::number(st.modified) +
           ' ' + QByteArray::number(st.changed) + ' ' + QByteArray::number(st.inode) + ' ' +
           QByteArray::number(st.device) + ' ' + st.salt.toHex() + ' ' + lastTag.toHex() + ' ' +
           file.toUtf8().toHex();
}

QByteArray recordSeal(const QByteArray& key, const QByteArray& body) {
    return QMessageAuthenticationCode::hash(body, key, QCryptographicHash::Sha256).toHex();
}

void writeRecord(const QString& file, const QString& path, const CheckedFile& st) {
    const QString at = recordPath(file);
    const QByteArray body =
        at.isEmpty() || st.key.isEmpty() ? QByteArray() : recordBody(file, path, st);
    if (body.isEmpty()) return;
    QSaveFile f(at);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(body + '\n' + recordSeal(st.key, body) + '\n');
    f.commit();
}

void dropRecord(const QString& file) {
    if (const QString at = recordPath(file); !at.isEmpty()) QFile::remove(at);
}

// The record matches the file as it is now and was sealed with this key.
bool recordHolds(const QString& file, const QString& path, const CheckedFile& now) {
    const QString at = recordPath(file);
    if (at.isEmpty() || now.key.isEmpty()) return false;
    QFile f(at);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> lines = f.read(4096).split('\n');
    if (lines.size() < 2) return false;
    const QByteArray body = recordBody(file, path, now);
    const QByteArray seal = recordSeal(now.key, body);
    if (body.isEmpty() || lines.at(0) != body || lines.at(1).size() != seal.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < seal.size(); ++i)
        diff |= uchar(seal.at(i) ^ lines.at(1).at(i));
    return diff == 0;
}

// Another connection of this process holds the file (called with layerLock held).
bool heldElsewhere(const QString& key, const Connection* self) {
    for (auto it = openFiles().cbegin(); it != openFiles().cend(); ++it)
        if (it.key() != self && it.value() == key) return true;
    return false;
}

QString emptyKeyText() {
    return QStringLiteral("The year-file password in the settings (Security/DatabasePassword) is "
                          "empty. Year files are neither opened nor made without it: restore it "
                          "in the settings file.");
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

// What a write to a file opened before its check found damage is told.
QString damagedSinceOpenText(const QString& path) {
    return QStringLiteral("The year file \"%1\" is damaged: some of its pages are missing or do "
                          "not read back as they were written. Nothing more can be saved in it, "
                          "and nothing of it has been changed since it was opened. Close the "
                          "year and open a backup copy of it instead.")
        .arg(path);
}

// The end of a check beside the program: a sound file is recorded as checked; a damaged
// one loses its record, is refused by later opens and fails every write of the
// connections open on it, and the program is told once.
void endPageCheck(const std::shared_ptr<PageCheck>& job, const cipherPages::Scan& scan) {
    QMutexLocker lock(&layerLock());
    // A check the file's next open replaced (the file had changed) judges nothing.
    const bool current = runningChecks().value(job->file) == job;
    if (current) runningChecks().remove(job->file);
    if (!current || scan.cancelled || scan.readFailed || !scan.page1Good) {
        job->state = PageCheck::State::Unjudged;
    } else if (scan.allGood()) {
        checkedFiles().insert(job->file, job->stamp);
        writeRecord(job->file, job->path, job->stamp);
        job->state = PageCheck::State::Sound;
    } else {
        dropRecord(job->file);
        checkedFiles().remove(job->file);
        // A read of a damaged page may have told it already.
        const auto seen = damagedFiles().constFind(job->file);
        const bool told = seen != damagedFiles().cend() && sameStamp(seen->stamp, job->stamp);
        damagedFiles().insert(job->file, {job->stamp, damagedText(job->path, scan)});
        job->damage = damagedSinceOpenText(job->path);
        job->state = PageCheck::State::Damaged;
        if (!told && damageNotifier())
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app, [notify = damageNotifier(), text = job->damage] { notify(text); },
                    Qt::QueuedConnection);
    }
    job->done.wakeAll();
}

// The cores this process may run on: fewer than the machine's when it is pinned to some.
int pageCheckCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    return std::max(1, int(std::thread::hardware_concurrency()));
}

cipherPages::Scan judgedUnderReadLock(sqlite3* h, const QString& path, const QByteArray& key,
                                      const QByteArray& salt, const cipherPages::Scan& first,
                                      const cipherPages::ScanLimits& limits, bool* unheld);
Result<sqlite3*> keyedHandle(const QString& path, const QByteArray& key, bool create,
                             bool readOnly);

// The check beside the program judged again on a handle of its own.
cipherPages::Scan judgedBeside(const PageCheck& job, const cipherPages::Scan& first,
                               const cipherPages::ScanLimits& limits) {
    if (first.allGood() || first.cancelled || first.readFailed) return first;
    auto h = keyedHandle(job.path, cipherPages::keySpec(job.stamp.key, job.stamp.salt), false,
                         true);
    if (!h) {
        cipherPages::Scan unjudged = first;
        unjudged.readFailed = true;
        return unjudged;
    }
    bool unheld = false;
    cipherPages::Scan out =
        judgedUnderReadLock(*h, job.path, job.stamp.key, job.stamp.salt, first, limits, &unheld);
    sqlite3_close_v2(*h);
    if (unheld) out.readFailed = true; // the file could not be held still: nothing is judged
    return out;
}

// Starts the whole check of the file at path beside the program, or joins the one
// running on it (called with layerLock held).
std::shared_ptr<PageCheck> startPageCheck(const QString& file, const QString& path,
                                          const CheckedFile& stamp) {
    if (auto running = runningChecks().value(file); running && sameStamp(running->stamp, stamp))
        return running;
    if (auto stale = runningChecks().value(file)) stale->stop = true;
    // Threads of checks that ended: they have left the lock, so they end at once.
    auto& all = unjoinedChecks();
    for (auto it = all.begin(); it != all.end();) {
        if ((*it)->state != PageCheck::State::Running) {
            if ((*it)->runner.joinable()) (*it)->runner.join();
            it = all.erase(it);
        } else {
            ++it;
        }
    }
    static const bool stopAtExit = std::atexit([] { stopPageChecks(); }) == 0;
    Q_UNUSED(stopAtExit);
    auto job = std::make_shared<PageCheck>();
    job->file = file;
    job->path = path;
    job->stamp = stamp;
    // A core is left to the program, which goes on loading the year meanwhile.
    const int threads = std::max(1, pageCheckCores() - 1);
    try {
        job->runner = std::thread([job, threads] {
            {
                QMutexLocker held(&layerLock());
                while (pageChecksHeld && !job->stop)
                    pageChecksReleased().wait(&layerLock());
            }
            const cipherPages::ScanLimits limits{threads, &job->stop};
            const cipherPages::Scan scan =
                cipherPages::scan(job->path, job->stamp.key, job->stamp.salt,
                                  QByteArray(kCipherPageSize).toInt(), limits);
            endPageCheck(job, judgedBeside(*job, scan, limits));
        });
    } catch (const std::system_error&) {
        return {};
    }
    ++wholeChecks;
    runningChecks().insert(file, job);
    all.push_back(job);
    return job;
}

// A plain SQLite file starts with this text; a year file never does (it is encrypted).
bool plainDatabase(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}

// Whether another program holds a lock on the file: its journal is then a live one.
bool lockedByAnotherProgram(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) return false;
    struct flock lk {};
    lk.l_type = F_WRLCK;
    lk.l_whence = SEEK_SET;
    lk.l_start = 0x40000000; // the engine's lock bytes: pending, reserved and shared
    lk.l_len = 512 + 2;
    const bool locked = ::fcntl(fd, F_GETLK, &lk) == 0 && lk.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

// The engine writes a journal's header with its mark only when the journal is synced,
// just before the file itself is first changed. Without the mark (an empty journal, or
// one whose header is still zeroed) the file was never touched: the engine ignores such
// a journal, and there is nothing in it to play back.
bool journalHoldsChanges(const QString& journal) {
    static const QByteArray mark("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    QFile f(journal);
    return f.open(QIODevice::ReadOnly) && f.read(mark.size()) == mark;
}

bool sameBytes(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd())
        if (fa.read(1 << 20) != fb.read(1 << 20)) return false;
    return true;
}

// The suffix of a pair kept earlier of this very file and journal, or empty.
QString keptAlready(const QString& path, const QString& journal) {
    const QFileInfo fi(path);
    const qint64 fileSize = fi.size();
    const qint64 journalSize = QFileInfo(journal).size();
    const QString base = fi.fileName() + QStringLiteral(".kept-");
    for (const QString& name : fi.dir().entryList({base + u'*'}, QDir::Files | QDir::Hidden)) {
        const QString suffix = name.mid(fi.fileName().size());
        const QString file = fi.dir().filePath(name);
        const QString journalCopy = journal + suffix;
        if (QFileInfo(file).size() != fileSize || QFileInfo(journalCopy).size() != journalSize)
            continue;
        if (sameBytes(journal, journalCopy) && sameBytes(path, file)) return suffix;
    }
    return QString();
}

// A journal beside the file is what an interrupted save left; the engine plays it back
// into the file at the first read. The file there now may not be the one the journal
// belongs to (a copy put in its place), so both are kept aside first, under names no
// earlier copy has, once: a pair already kept of the same bytes is not made or told
// again. A journal with nothing to play back is removed quietly. Returns the notice for
// the user, or an error; replay tells whether the engine will play a journal back.
Result<QString> keepJournalAside(const QString& path, bool* replay) {
    *replay = false;
    const QString journal = path + QStringLiteral("-journal");
    const QFileInfo ji(journal);
    if (!ji.isFile()) return QString();
    {
        QMutexLocker lock(&layerLock());
        if (heldElsewhere(fileKey(path), nullptr)) return QString();
    }
    if (lockedByAnotherProgram(path)) return QString();
    if (!journalHoldsChanges(journal)) {
        QFile::remove(journal);
        return QString();
    }
    *replay = true;
    if (!keptAlready(path, journal).isEmpty()) return QString();

    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString suffix;
    for (int n = 1;; ++n) {
        suffix =
            QStringLiteral(".kept-") + stamp + (n > 1 ? QStringLiteral("-%1").arg(n) : QString());
        if (!QFileInfo::exists(path + suffix) && !QFileInfo::exists(journal + suffix)) break;
    }
    const QString fileCopy = path + suffix;
    const QString journalCopy = journal + suffix;
    if (!QFile::copy(path, fileCopy) || !QFile::copy(journal, journalCopy) ||
        !fsyncPath(fileCopy, false) || !fsyncPath(journalCopy, false)) {
        QFile::remove(fileCopy);
        QFile::remove(journalCopy);
        return Result<QString>::fail(
            QStringLiteral("The year file \"%1\" has a journal left by a save that did not "
                           "finish, and copies of the two could not be kept aside. The file was "
                           "not opened.")
                .arg(path));
    }
    fsyncPath(QFileInfo(path).absolutePath(), true);
    return QStringLiteral("The year file \"%1\" has a journal left by a save that did not finish "
                          "(\"%2\"); opening the file plays it back into the file.\r\n"
                          "Both were first kept as they were, as \"%3\" and \"%4\": if the "
                          "file does not show what you expect, close the program and put the kept "
                          "copy in its place.")
        .arg(path, QFileInfo(journal).fileName(), QFileInfo(fileCopy).fileName(),
             QFileInfo(journalCopy).fileName());
}

// The first read: the number of tables, or -1 with the engine's result code.
int probeTables(sqlite3* h, int* rc) {
    sqlite3_stmt* probe = nullptr;
    int tables = -1;
    int prc = sqlite3_prepare_v2(h, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", -1,
                                 &probe, nullptr);
    if (prc == SQLITE_OK) {
        prc = sqlite3_step(probe);
        if (prc == SQLITE_ROW) tables = sqlite3_column_int(probe, 0);
    }
    sqlite3_finalize(probe);
    *rc = prc;
    return tables;
}

// Opens and keys a handle; the engine reads nothing yet.
Result<sqlite3*> keyedHandle(const QString& path, const QByteArray& key, bool create,
                             bool readOnly) {
    // A reader is used by the one thread it reads on: the engine need not lock it at
    // every column read.
    const int flags = readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX
                               : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* h = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString err = engineText(h);
        sqlite3_close_v2(h);
        // A new file that can't be made: the folder or the disk refused it.
        return Result<sqlite3*>::fail(QStringLiteral("The data file \"%1\" can't be opened: %2")
                                          .arg(path, create ? failureText(rc, err) : err));
    }
    sqlite3_extended_result_codes(h, 1);
    if (sqlite3_key_v2(h, "main", key.constData(), int(key.size())) != SQLITE_OK) {
        const QString err = engineText(h);
        sqlite3_close_v2(h);
        return Result<sqlite3*>::fail(
            QStringLiteral("The data file \"%1\" can't be keyed: %2").arg(path, err));
    }
    const QByteArray pageSize = QByteArray("PRAGMA cipher_page_size = ") + kCipherPageSize;
    sqlite3_exec(h, pageSize.constData(), nullptr, nullptr, nullptr);
    // Another program writing the file holds it for a moment; wait before calling it foreign.
    sqlite3_busy_timeout(h, 2000);
    registerPaiseSum(h);
    return h;
}

// A whole check reads the file without the engine's locks, so a page another program is
// saving at that moment may read half-written, and page 1 may name pages added after the
// size was read. Pages that failed are read again under the engine's read lock, where no
// save can be half-done: only what fails then is damage. h is a handle on the file.
cipherPages::Scan judgedUnderReadLock(sqlite3* h, const QString& path, const QByteArray& key,
                                      const QByteArray& salt, const cipherPages::Scan& first,
                                      const cipherPages::ScanLimits& limits, bool* unheld) {
    *unheld = false;
    if (first.allGood() || first.cancelled || first.readFailed) return first;
    sqlite3_stmt* hold = nullptr;
    int rc = sqlite3_prepare_v2(h, "SELECT count(*) FROM sqlite_master", -1, &hold, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(hold);
    cipherPages::Scan out = first;
    const int pageSize = QByteArray(kCipherPageSize).toInt();
    if (rc == SQLITE_ROW) {
        // The scan lists the first eight pages that failed: with eight, there may be more.
        out = first.badPages.size() < 8
                  ? cipherPages::scanListed(path, key, salt, pageSize, first.badPages)
                  : cipherPages::scan(path, key, salt, pageSize, limits);
    } else if ((rc & 0xff) != SQLITE_CORRUPT && (rc & 0xff) != SQLITE_NOTADB) {
        *unheld = true;
    }
    sqlite3_finalize(hold);
    return out;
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

} // namespace

int usableCores() {
    return pageCheckCores();
}

// ---------------------------------------------------------------- Row

Row::Row(std::shared_ptr<const QStringList> names, QVariantList values)
    : m_names(std::move(names)), m_values(std::move(values)) {}

const QStringList& Row::names() const {
    static const QStringList empty;
    return m_names ? *m_names : empty;
}

int Row::indexOf(const QString& name) const {
    if (!m_names) return -1;
    for (int i = 0; i < m_names->size(); ++i)
        if (m_names->at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant Row::value(int index) const {
    if (index < 0 || index >= m_values.size()) return {};
    return m_values.at(index);
}

QVariant Row::value(const QString& name) const {
    return value(indexOf(name));
}

bool Row::isNull(int index) const {
    if (index < 0 || index >= m_values.size()) return true;
    return m_values.at(index).isNull();
}

bool Row::isNull(const QString& name) const {
    return isNull(indexOf(name));
}

QString Row::text(const QString& name) const {
    const QVariant v = value(name);
    return v.isNull() ? QString() : v.toString();
}

double Row::number(const QString& name) const {
    const QVariant v = value(name);
    return v.isNull() ? 0.0 : v.toDouble();
}

qint64 Row::integer(const QString& name) const {
    const QVariant v = value(name);
    return v.isNull() ? 0 : v.toLongLong();
}

QDate Row::date(const QString& name) const {
    const QString t = text(name);
    if (t.isEmpty()) return {};
    return QDate::fromString(t.left(10), Qt::ISODate);
}

qint64 Row::rowId() const {
    const int i = indexOf(QStringLiteral("rowid"));
    if (i < 0 || m_values.at(i).isNull()) return -1;
    return m_values.at(i).toLongLong();
}

// ---------------------------------------------------------------- connection strings

QString makeConnectionString(const QString& path, const QString& password) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") + QStringLiteral("Data Source=") +
           quoteValue(path) + QStringLiteral(";") + QStringLiteral("Persist Security Info=False;") +
           QStringLiteral("Jet OLEDB:Database Password=") + quoteValue(password) +
           QStringLiteral(";") + QStringLiteral("Jet OLEDB:Engine Type=5");
}

Result<ConnectionString> parseConnectionString(const QString& text) {
    ConnectionString out;
    bool haveSource = false;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        // key
        int eq = -1;
        int j = i;
        while (j < n && text.at(j) != u';' && text.at(j) != u'=')
            ++j;
        if (j >= n || text.at(j) == u';') { // a segment without "=" ("MS Access")
            i = j + 1;
            continue;
        }
        eq = j;
        const QString key = text.mid(i, eq - i).trimmed();
        // value
        j = eq + 1;
        while (j < n && text.at(j) == u' ')
            ++j;
        QString value;
        if (j < n && (text.at(j) == u'"' || text.at(j) == u'\'')) {
            const QChar q = text.at(j);
            ++j;
            while (j < n) {
                if (text.at(j) == q) {
                    if (j + 1 < n && text.at(j + 1) == q) {
                        value += q;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text.at(j++);
            }
            while (j < n && text.at(j) != u';')
                ++j;
        } else {
            const int start = j;
            while (j < n && text.at(j) != u';')
                ++j;
            value = text.mid(start, j - start).trimmed();
        }
        i = j + 1;
        if (key.compare(u"Data Source", Qt::CaseInsensitive) == 0) {
            out.dataSource = value;
            haveSource = true;
        } else if (key.compare(u"Jet OLEDB:Database Password", Qt::CaseInsensitive) == 0 ||
                   key.compare(u"PWD", Qt::CaseInsensitive) == 0 ||
                   key.compare(u"Password", Qt::CaseInsensitive) == 0) {
            out.password = value;
        }
    }
    if (!haveSource || out.dataSource.isEmpty())
        return Result<ConnectionString>::fail(
            QStringLiteral("The connection text names no data file."));
    return out;
}

// ---------------------------------------------------------------- Connection

Connection::Connection() = default;

Connection::~Connection() {
    close();
}

Status Connection::fail(const QString& what) {
    m_lastError = what;
    return Status::fail(what);
}

void Connection::clearCache() {
    for (sqlite3_stmt* s : std::as_const(m_cache))
        sqlite3_finalize(s);
    m_cache.clear();
}

void Connection::close() {
    clearCache();
    m_pageCheck.reset();
    if (m_db) {
        noteWriteEnded(this, m_db, m_path);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_guards = 0;
        m_keySpec.fill('\0');
        m_keySpec.clear();
        QMutexLocker lock(&layerLock());
        const QString file = openFiles().take(this);
        openedFiles().remove(this);
        if (!file.isEmpty() && !heldElsewhere(file, this)) {
            const WatchedFile seen = watchedFiles().take(file);
            // The record says what was checked: the file as the check or this process's own
            // saves since left it. Changed by anyone else, it is checked whole again (a save
            // within one tick of the file system's clock shows in the header alone).
            auto it = checkedFiles().find(file);
            if (it != checkedFiles().end()) {
                CheckedFile now = stampOf(m_path, it->salt);
                now.key = it->key;
                if (!sameStamp(now, *it) || !seen.known || headerTag(m_path) != seen.header) {
                    checkedFiles().erase(it);
                    dropRecord(file);
                } else if (it->unrecorded) {
                    writeRecord(file, m_path, now);
                    it->unrecorded = false;
                }
            }
        }
    }
    m_path.clear();
}

Status Connection::awaitPageCheck() {
    if (!m_pageCheck) return Status::success();
    QString damage;
    {
        QMutexLocker lock(&layerLock());
        while (m_pageCheck->state == PageCheck::State::Running)
            m_pageCheck->done.wait(&layerLock());
        damage = m_pageCheck->damage;
    }
    if (damage.isEmpty()) {
        m_pageCheck.reset();
        return Status::success();
    }
    return fail(damage);
}

Status Connection::open(const QString& path, const QString& password) {
    return openHandle(path, password, false);
}

Status Connection::openConnectionString(const QString& connectionString) {
    const auto cs = parseConnectionString(connectionString);
    if (!cs) {
        close();
        return fail(cs.error());
    }
    return openHandle(cs->dataSource, cs->password, false);
}

Status Connection::create(const QString& path, const QString& password) {
    return openHandle(path, password, true);
}

Status Connection::openHandle(const QString& path, const QString& password, bool create) {
    close();
    if (path.isEmpty()) return fail(QStringLiteral("No data file is named."));
    // Without a password the engine would write and read the file unencrypted.
    if (password.isEmpty()) return fail(emptyKeyText());
    const QFileInfo fi(path);
    QString notice;
    bool replay = false; // a journal left by a stopped save is played back by the first read
    if (create) {
        if (fi.exists() || fi.isSymLink())
            return fail(QStringLiteral("A file named \"%1\" already exists.").arg(path));
        if (!fi.absoluteDir().exists())
            return fail(QStringLiteral("The folder of \"%1\" does not exist.").arg(path));
    } else {
        if (!fi.exists())
            return fail(QStringLiteral("The data file \"%1\" does not exist.").arg(path));
        if (!fi.isFile()) return fail(QStringLiteral("\"%1\" is not a data file.").arg(path));
        // Said now, not at the first save of a posting.
        if (const QString w = writeProblem(path); !w.isEmpty()) return fail(w);
        const auto kept = keepJournalAside(path, &replay);
        if (!kept) return fail(kept.error());
        notice = *kept;
        // Said before the engine plays the journal back, whatever the open then finds.
        if (!notice.isEmpty())
            gMain::beepMsg(notice, msgCode::Exclamation, QStringLiteral("Year File"));
    }

    // The key derived from the password and the file's salt, once per run: the engine then
    // skips its own derivation.
    const QByteArray pass = password.toUtf8();
    const QByteArray salt = create ? QByteArray() : cipherPages::readSalt(path);
    const QByteArray cacheKey = salt + pass;
    QByteArray key;
    if (!salt.isEmpty()) {
        {
            QMutexLocker lock(&layerLock());
            key = derivedKeys().value(cacheKey);
        }
        if (key.isEmpty()) key = cipherPages::deriveKey(pass, salt);
    }
    auto opened = keyedHandle(path, key.isEmpty() ? pass : cipherPages::keySpec(key, salt), create,
                              false);
    if (!opened) return fail(opened.error());
    sqlite3* h = *opened;

    // SQLCipher checks the key only when it first reads a page: read now, so a wrong
    // password, a foreign file or a damaged one fails here and not at some later read.
    int prc = SQLITE_OK;
    int tables = probeTables(h, &prc);
    const auto busy = [](int rc) {
        return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    };
    if (tables < 0 && !key.isEmpty() && (prc & 0xff) == SQLITE_NOTADB) {
        // The engine may derive keys otherwise than we do: the password itself decides.
        sqlite3_close_v2(h);
        opened = keyedHandle(path, pass, create, false);
        if (!opened) return fail(opened.error());
        h = *opened;
        tables = probeTables(h, &prc);
        if (tables >= 0) key.clear(); // our key was not the engine's: neither keep nor use it
    }
    if (tables < 0 && busy(prc)) {
        sqlite3_close_v2(h);
        return fail(QStringLiteral("The data file \"%1\" is in use by another program; try again "
                                   "when it is closed.")
                        .arg(path));
    }
    if (tables < 0) {
        const QString engineError = engineText(h);
        sqlite3_close_v2(h);
        if (!create && plainDatabase(path))
            return fail(QStringLiteral("The file \"%1\" is a database of another program, not a "
                                       "year data file (year files are encrypted). It was not "
                                       "opened and has not been changed.")
                            .arg(path));
        // Pages that check with the key tell a damaged file from a wrong password.
        if (!create && !key.isEmpty()) {
            ++wholeChecks;
            const auto scan =
                cipherPages::scan(path, key, salt, QByteArray(kCipherPageSize).toInt());
            // Every page whole, but tables this engine can't read: a newer program made them.
            if (scan.allGood() && engineError.contains(QStringLiteral("malformed database schema")))
                return fail(QStringLiteral("The year file \"%1\" holds tables of a newer version "
                                           "of the program, which this version can't read. It was "
                                           "not opened and has not been changed.")
                                .arg(path));
            if ((prc & 0xff) == SQLITE_CORRUPT || scan.page1Good || scan.goodPages > 0)
                return fail(damagedText(path, scan));
        }
        if ((prc & 0xff) != SQLITE_NOTADB && (prc & 0xff) != SQLITE_CORRUPT)
            return fail(QStringLiteral("The data file \"%1\" can't be read: %2")
                            .arg(path, QString::fromUtf8(sqlite3_errstr(prc))));
        return fail(QStringLiteral("The file \"%1\" is not a year data file, or its password is "
                                   "wrong.")
                        .arg(path));
    }
    if (!create && tables == 0) {
        sqlite3_close_v2(h);
        if (QFileInfo(path).size() == 0)
            return fail(QStringLiteral("The file \"%1\" is empty (0 bytes): it is not a year data "
                                       "file.")
                            .arg(path));
        return fail(QStringLiteral("The file \"%1\" is not a year data file.").arg(path));
    }

    std::shared_ptr<PageCheck> pageCheck;
    if (!create && !key.isEmpty()) {
        const QString file = fileKey(path);
        CheckedFile stamp = stampOf(path, salt);
        stamp.key = key;
        bool known = false;
        QString refused;
        {
            QMutexLocker lock(&layerLock());
            derivedKeys().insert(cacheKey, key);
            const bool held = heldElsewhere(file, this);
            const auto damaged = damagedFiles().constFind(file);
            const auto running = runningChecks().value(file);
            const auto it = checkedFiles().constFind(file);
            if (damaged != damagedFiles().cend() && (held || sameStamp(damaged->stamp, stamp))) {
                refused = damaged->text;
            } else if (running && (held || sameStamp(running->stamp, stamp))) {
                pageCheck = running;
                known = true;
            } else {
                known = !replay && it != checkedFiles().cend() && (held || sameStamp(*it, stamp));
            }
        }
        if (!refused.isEmpty()) {
            sqlite3_close_v2(h);
            return fail(refused);
        }
        // Another program saving into the file held it longer than the engine waits.
        bool unheld = false;
        const auto refuseInUse = [&] {
            sqlite3_close_v2(h);
            return fail(QStringLiteral("The data file \"%1\" is in use by another program; try "
                                       "again when it is closed.")
                            .arg(path));
        };
        // A page found damaged: the file is refused untouched and its record goes.
        const auto refuseDamaged = [&](const cipherPages::Scan& scan) {
            sqlite3_close_v2(h);
            dropRecord(file);
            return fail(damagedText(path, scan));
        };
        // Checked in an earlier run and not changed since: its first and last pages suffice.
        if (!known && !replay && recordHolds(file, path, stamp) &&
            cipherPages::scanEnds(path, key, salt, QByteArray(kCipherPageSize).toInt()).allGood()) {
            known = true;
            QMutexLocker lock(&layerLock());
            checkedFiles().insert(file, stamp);
        }
        // A large file has its size and both ends checked now, the rest beside the program.
        if (!known && !replay && stamp.size > wholeCheckLimit.load()) {
            const auto ends = judgedUnderReadLock(
                h, path, key, salt,
                cipherPages::scanEnds(path, key, salt, QByteArray(kCipherPageSize).toInt()), {},
                &unheld);
            if (unheld) return refuseInUse();
            if (ends.page1Good && !ends.allGood()) return refuseDamaged(ends);
            // A first page this check reads otherwise than the engine: it can't judge.
            known = true;
            if (ends.page1Good) {
                QMutexLocker lock(&layerLock());
                pageCheck = startPageCheck(file, path, stamp);
                known = pageCheck != nullptr;
            }
        }
        if (!known) {
            ++wholeChecks;
            // Every page before anything is written: a damaged page found at some later read
            // would leave a save half-done.
            const auto scan = judgedUnderReadLock(
                h, path, key, salt,
                cipherPages::scan(path, key, salt, QByteArray(kCipherPageSize).toInt()), {},
                &unheld);
            if (unheld) return refuseInUse();
            // Page 1 read well by the engine with this key: when our check disagrees, the
            // engine's page format is not the one checked here, and the check can't judge.
            if (scan.page1Good && !scan.allGood()) return refuseDamaged(scan);
            if (scan.page1Good) {
                {
                    QMutexLocker lock(&layerLock());
                    checkedFiles().insert(file, stamp);
                }
                writeRecord(file, path, stamp);
            }
        }
    }

    // The engine falls back to reading only when it may not write (a file made immutable).
    if (sqlite3_db_readonly(h, "main") == 1) {
        sqlite3_close_v2(h);
        return fail(QStringLiteral("The year file \"%1\" can't be written (it is read-only), so "
                                   "nothing could be saved in it. It was not opened.")
                        .arg(path));
    }

    const Status pragmas =
        runRaw(h, QStringLiteral("PRAGMA synchronous = FULL; PRAGMA cache_size = -16000;"));
    if (!pragmas) {
        sqlite3_close_v2(h);
        return fail(
            QStringLiteral("The data file \"%1\" can't be opened: %2").arg(path, pragmas.error()));
    }

    m_db = h;
    m_path = path;
    m_pageCheck = std::move(pageCheck);
    m_keySpec = key.isEmpty() ? pass : cipherPages::keySpec(key, salt);
    m_lastError.clear();
    ++m_openSerial;
    m_guards = 0;
    {
        QMutexLocker lock(&layerLock());
        openFiles().insert(this, fileKey(path));
    }
    watchOpened(this, m_db, fileKey(path), path, salt);
    return Status::success();
}

Result<sqlite3_stmt*> Connection::prepare(const QString& sql, const QVariantList& params) {
    if (!m_db) {
        m_lastError = QStringLiteral("The connection is closed.");
        return Result<sqlite3_stmt*>::fail(m_lastError);
    }
    endLeftOverTransaction();
    sqlite3_stmt* stmt = m_cache.take(sql);
    if (!stmt) {
        const QByteArray text = sql.toUtf8();
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(m_db, text.constData(), text.size(), &stmt, &tail) != SQLITE_OK) {
            m_lastError = engineText(m_db);
            sqlite3_finalize(stmt);
            return Result<sqlite3_stmt*>::fail(m_lastError);
        }
        if (!stmt) {
            m_lastError = QStringLiteral("The statement is empty.");
            return Result<sqlite3_stmt*>::fail(m_lastError);
        }
        // The engine prepares only the first statement; a second one would be skipped
        // without a word, so it is an error.
        for (const char* p = tail; p && p < text.constData() + text.size(); ++p) {
            if (*p == ';' || std::isspace(static_cast<unsigned char>(*p))) continue;
            sqlite3_finalize(stmt);
            m_lastError = QStringLiteral("Only one statement can be run at a time.");
            return Result<sqlite3_stmt*>::fail(m_lastError);
        }
    }
    const int want = sqlite3_bind_parameter_count(stmt);
    if (want != params.size()) {
        m_lastError = QStringLiteral("The statement takes %1 values, %2 were given.")
                          .arg(want)
                          .arg(params.size());
        sqlite3_finalize(stmt);
        return Result<sqlite3_stmt*>::fail(m_lastError);
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        const int idx = i + 1;
        int rc = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(stmt, idx);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(stmt, idx, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
                rc = sqlite3_bind_int64(stmt, idx, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, idx, v.toDouble());
                break;
            case QMetaType::QDate: {
                const QByteArray t = v.toDate().toString(Qt::ISODate).toUtf8();
                rc = sqlite3_bind_text(stmt, idx, t.constData(), t.size(), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDateTime: {
                // Dates never carry a time part in a year file.
                const QByteArray t = v.toDateTime().date().toString(Qt::ISODate).toUtf8();
                rc = sqlite3_bind_text(stmt, idx, t.constData(), t.size(), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(stmt, idx, b.constData(), b.size(), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, idx, t.constData(), t.size(), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK) {
            m_lastError = engineText(m_db);
            sqlite3_finalize(stmt);
            return Result<sqlite3_stmt*>::fail(m_lastError);
        }
    }
    // Nothing is written before the file's pages are known whole.
    if (m_pageCheck && !sqlite3_stmt_readonly(stmt)) {
        if (const Status s = awaitPageCheck(); !s) {
            release(stmt);
            return Result<sqlite3_stmt*>::fail(s.error());
        }
    }
    // Nor into a file that is no longer the one opened.
    if (!sqlite3_stmt_readonly(stmt)) {
        if (const Status s = checkBeforeWrite(this, m_db, m_path); !s) {
            release(stmt);
            m_lastError = s.error();
            return Result<sqlite3_stmt*>::fail(m_lastError);
        }
    }
    return stmt;
}

void Connection::release(sqlite3_stmt* stmt) {
    if (!stmt) return;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    const QString sql = QString::fromUtf8(sqlite3_sql(stmt));
    // A reader may have reopened the connection while this statement ran: it belongs to
    // the old handle and must not be reused on the new one.
    if (!m_db || sqlite3_db_handle(stmt) != m_db || m_cache.contains(sql) ||
        m_cache.size() >= kCacheLimit) {
        sqlite3_finalize(stmt);
        return;
    }
    m_cache.insert(sql, stmt);
}

Status Connection::exec(const QString& sql, const QVariantList& params) {
    auto st = prepare(sql, params);
    if (!st) return Status::fail(st.error());
    sqlite3_stmt* stmt = *st;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    return finish(stmt, rc);
}

Status Connection::finish(sqlite3_stmt* stmt, int rc) {
    if (rc != SQLITE_DONE) {
        // The handle the statement ran on: a reader may have reopened this connection.
        m_lastError = rc == SQLITE_READONLY_DBMOVED
                          ? replacedText(m_path)
                          : failureText(rc, engineText(sqlite3_db_handle(stmt)));
        if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) {
            // A page that fails the engine's check as it is read: the next open checks
            // every page again and refuses the file.
            const QString file = fileKey(m_path);
            const CheckedFile now = stampOf(m_path, cipherPages::readSalt(m_path));
            {
                QMutexLocker lock(&layerLock());
                checkedFiles().remove(file);
                damagedFiles().insert(file, {now, damagedText(m_path, cipherPages::Scan{})});
            }
            dropRecord(file);
            m_lastError =
                QStringLiteral("The year file \"%1\" is damaged: one of its pages does not read "
                               "back as it was written. What was being done stopped there and "
                               "nothing of it was saved. Close the year and open a backup copy "
                               "of the file instead.")
                    .arg(m_path);
        }
        release(stmt);
        if (m_db) noteWriteEnded(this, m_db, m_path);
        return Status::fail(m_lastError);
    }
    release(stmt);
    if (m_db) noteWriteEnded(this, m_db, m_path);
    return Status::success();
}

Status Connection::execScript(const QString& sql) {
    if (!m_db) return fail(QStringLiteral("The connection is closed."));
    if (const Status wait = awaitPageCheck(); !wait) return wait;
    if (const Status same = checkBeforeWrite(this, m_db, m_path); !same) return fail(same.error());
    clearCache();
    const Status s = runRaw(m_db, sql);
    noteWriteEnded(this, m_db, m_path);
    if (!s) return fail(s.error());
    return s;
}

Status Connection::forEach(const QString& sql, const QVariantList& params,
                           const std::function<bool(const Row&)>& fn) {
    auto st = prepare(sql, params);
    if (!st) return Status::fail(st.error());
    sqlite3_stmt* stmt = *st;
    std::shared_ptr<const QStringList> shared;
    int cols = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!shared) {
            // Taken after the first step: a cached statement is compiled again there when
            // the schema has changed (a column added), and only then shows its new columns.
            cols = sqlite3_column_count(stmt);
            auto names = std::make_shared<QStringList>();
            names->reserve(cols);
            for (int c = 0; c < cols; ++c)
                names->append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
            shared = std::move(names);
        }
        QVariantList values;
        values.reserve(cols);
        for (int c = 0; c < cols; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                values.append(QVariant(qlonglong(sqlite3_column_int64(stmt, c))));
                break;
            case SQLITE_FLOAT:
                values.append(QVariant(sqlite3_column_double(stmt, c)));
                break;
            case SQLITE_TEXT: {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                values.append(QVariant(QString::fromUtf8(p, sqlite3_column_bytes(stmt, c))));
                break;
            }
            case SQLITE_BLOB: {
                const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, c));
                values.append(QVariant(QByteArray(p, sqlite3_column_bytes(stmt, c))));
                break;
            }
            default:
                values.append(QVariant());
                break;
            }
        }
        if (!fn(Row(shared, std::move(values)))) {
            rc = SQLITE_DONE;
            break;
        }
    }
    return finish(stmt, rc);
}

Cursor::Cursor(sqlite3_stmt* stmt) : m_stmt(stmt) {}

void Cursor::next() {
    // Taken after the first step, as forEach takes its names.
    if (m_count < 0) m_count = sqlite3_column_count(m_stmt);
}

QString Cursor::name(int column) const {
    if (column < 0 || column >= m_count) return {};
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

// The scan holds the connection's mutex, so the values of the row are protected while
// the callback reads them, and each read takes no lock of its own.
static sqlite3_value* valueAt(sqlite3_stmt* stmt, int count, int column) {
    return column >= 0 && column < count ? sqlite3_column_value(stmt, column) : nullptr;
}

Cursor::Type Cursor::type(int column) const {
    sqlite3_value* v = valueAt(m_stmt, m_count, column);
    switch (v ? sqlite3_value_type(v) : SQLITE_NULL) {
    case SQLITE_INTEGER:
        return Type::Integer;
    case SQLITE_FLOAT:
        return Type::Real;
    case SQLITE_TEXT:
        return Type::Text;
    case SQLITE_BLOB:
        return Type::Blob;
    default:
        return Type::Null;
    }
}

qint64 Cursor::integer(int column) const {
    sqlite3_value* v = valueAt(m_stmt, m_count, column);
    return v ? sqlite3_value_int64(v) : 0;
}

double Cursor::number(int column) const {
    sqlite3_value* v = valueAt(m_stmt, m_count, column);
    return v ? sqlite3_value_double(v) : 0;
}

QUtf8StringView Cursor::utf8(int column) const {
    sqlite3_value* v = valueAt(m_stmt, m_count, column);
    if (!v) return {};
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QUtf8StringView(p, sqlite3_value_bytes(v)) : QUtf8StringView();
}

QString Cursor::text(int column) const {
    const QUtf8StringView v = utf8(column);
    return v.isEmpty() ? QString() : QString::fromUtf8(v.data(), v.size());
}

QDate Cursor::date(int column) const {
    const QUtf8StringView v = utf8(column);
    if (v.size() < 10) return {};
    const char* p = v.data();
    int digits[10] = {};
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        digits[i] = p[i] - '0';
        if (digits[i] < 0 || digits[i] > 9)
            return QDate::fromString(QString::fromUtf8(p, 10), Qt::ISODate);
    }
    return QDate(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3],
                 digits[5] * 10 + digits[6], digits[8] * 10 + digits[9]);
}

qint64 Cursor::paise(int column) const {
    const double r = number(column) * 100;
    // The engine's ROUND: half away from zero, and beyond 2^52 nothing left to round.
    constexpr double whole = 4503599627370496.0;
    if (r < -whole || r > whole) {
        if (r >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
        if (r <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
        return qint64(r);
    }
    return qint64(r + (r < 0 ? -0.5 : 0.5));
}

Status Connection::scan(const QString& sql, const QVariantList& params,
                        const std::function<bool(const Cursor&)>& fn) {
    auto st = prepare(sql, params);
    if (!st) return Status::fail(st.error());
    sqlite3_stmt* stmt = *st;
    int rc;
    {
        struct Hold {
            sqlite3_mutex* m; // null when the engine keeps none
            explicit Hold(sqlite3_mutex* mutex) : m(mutex) { sqlite3_mutex_enter(m); }
            ~Hold() { sqlite3_mutex_leave(m); }
        } hold(sqlite3_db_mutex(m_db));
        Cursor cursor(stmt);
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            cursor.next();
            if (!fn(cursor)) {
                rc = SQLITE_DONE;
                break;
            }
        }
    }
    return finish(stmt, rc);
}

Status Connection::openReaderOf(const Connection& other) {
    close();
    if (!other.m_db) return fail(QStringLiteral("The connection is closed."));
    // The file was opened and checked by the other connection, its key is known: a reader
    // takes neither the checks nor the journal's care again.
    auto opened = keyedHandle(other.m_path, other.m_keySpec, false, true);
    if (!opened) return fail(opened.error());
    m_db = *opened;
    m_path = other.m_path;
    m_keySpec = other.m_keySpec;
    m_lastError.clear();
    ++m_openSerial;
    m_guards = 0;
    return Status::success();
}

Status Connection::scanInParts(const QString& table, const QString& sql, const QVariantList& params,
                               const PartSplit& split,
                               const std::function<bool(int, const Cursor&)>& fn,
                               const std::function<void(const std::vector<qint64>&)>& planned) {
    // Inside a transaction of its caller this connection may see changes not yet saved,
    // which the readers would not: then it reads alone.
    const bool alone = inTransaction();
    // One read transaction on this connection for the whole read: while it holds the file,
    // no save of another connection can end, so every part reads the same state of it.
    Transaction hold(*this);
    if (!hold.ok()) return hold.status();
    // Each bound on its own: the engine finds a lone min() or max() at the end of the
    // rowid tree, but both in one select read the whole table.
    auto span = query(QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)")
                          .arg(quoteName(table)));
    if (!span) return Status::fail(span.error());
    if (span->isEmpty() || span->first().isNull(0)) {
        if (planned) planned({});
        return Status::success();
    }
    const qint64 lo = span->first().value(0).toLongLong();
    const qint64 hi = span->first().value(1).toLongLong();
    const qint64 rows = hi - lo + 1;
    const int most = split.maxParts > 0 ? split.maxParts : usableCores();
    const int parts =
        alone ? 1 : int(std::clamp<qint64>(rows / std::max<qint64>(1, split.rowsPerPart), 1, most));
    std::vector<QVariantList> runs;
    for (int k = 0; k < parts; ++k) {
        QVariantList p = params;
        p << lo + rows * k / parts << (k + 1 == parts ? hi + 1 : lo + rows * (k + 1) / parts);
        runs.push_back(std::move(p));
    }
    if (planned) {
        std::vector<qint64> starts;
        for (int k = 0; k < parts; ++k)
            starts.push_back(lo + rows * k / parts);
        starts.push_back(hi + 1);
        planned(starts);
    }
    return scanRuns(sql, runs, alone, fn);
}

Status Connection::scanEach(const QString& sql, const std::vector<QVariantList>& runs,
                            const std::function<bool(int, const Cursor&)>& fn) {
    const bool alone = inTransaction();
    Transaction hold(*this);
    if (!hold.ok()) return hold.status();
    // The hold takes the file at its first read: before any reader starts.
    if (auto first = scalar(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1")); !first)
        return Status::fail(first.error());
    return scanRuns(sql, runs, alone, fn);
}

Status Connection::scanRuns(const QString& sql, const std::vector<QVariantList>& runs, bool alone,
                            const std::function<bool(int, const Cursor&)>& fn) {
    const int parts = int(runs.size());
    if (parts == 0) return Status::success();
    if (alone || parts == 1) {
        for (int k = 0; k < parts; ++k)
            if (const Status s = scan(sql, runs[k], [&](const Cursor& c) { return fn(k, c); }); !s)
                return s;
        return Status::success();
    }

    std::vector<Status> results(parts, Status::success());
    std::vector<std::thread> threads;
    std::atomic<bool> stop{false};
    const auto part = [&](int k, Connection& conn) {
        results[k] = conn.scan(sql, runs[k], [&](const Cursor& c) {
            if (stop.load(std::memory_order_relaxed)) return false;
            if (fn(k, c)) return true;
            stop = true;
            return false;
        });
        if (!results[k]) stop = true;
    };
    std::vector<std::unique_ptr<Connection>> readers;
    for (int k = 1; k < parts; ++k) {
        auto reader = std::make_unique<Connection>();
        if (const Status s = reader->openReaderOf(*this); !s) {
            stop = true;
            results[k] = s;
            break;
        }
        readers.push_back(std::move(reader));
    }
    for (int k = 1; k <= int(readers.size()); ++k)
        threads.emplace_back(part, k, std::ref(*readers[k - 1]));
    if (!stop) part(0, *this);
    for (std::thread& t : threads)
        t.join();
    for (const Status& s : results)
        if (!s) return s;
    return Status::success();
}

Result<Rows> Connection::query(const QString& sql, const QVariantList& params) {
    Rows rows;
    const Status s = forEach(sql, params, [&rows](const Row& r) {
        rows.append(r);
        return true;
    });
    if (!s) return Result<Rows>::fail(s.error());
    return rows;
}

Result<QVariant> Connection::scalar(const QString& sql, const QVariantList& params) {
    QVariant out;
    const Status s = forEach(sql, params, [&out](const Row& r) {
        out = r.value(0);
        return false;
    });
    if (!s) return Result<QVariant>::fail(s.error());
    return out;
}

qint64 Connection::lastInsertRowId() const {
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Connection::changes() const {
    return m_db ? sqlite3_changes(m_db) : 0;
}

bool Connection::inTransaction() const {
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

Result<QList<ColumnInfo>> Connection::columns(const QString& table) {
    // PRAGMA arguments can't be bound; the name is quoted as an identifier.
    auto rows = query(QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(table)));
    if (!rows) return Result<QList<ColumnInfo>>::fail(rows.error());
    if (rows->isEmpty()) {
        m_lastError = QStringLiteral("no such table: %1").arg(table);
        return Result<QList<ColumnInfo>>::fail(m_lastError);
    }
    QList<ColumnInfo> out;
    for (const Row& r : std::as_const(*rows)) {
        ColumnInfo c;
        c.name = r.text(QStringLiteral("name"));
        c.position = int(r.integer(QStringLiteral("cid")));
        parseDeclaredType(r.text(QStringLiteral("type")), c);
        out.append(c);
    }
    return out;
}

bool Connection::hasTable(const QString& table) {
    auto v = scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                   "name = ? COLLATE NOCASE"),
                    {table});
    return v.ok() && v->toInt() > 0;
}

bool Connection::hasColumn(const QString& table, const QString& column) {
    const auto cols = columns(table);
    if (!cols) return false;
    for (const ColumnInfo& c : *cols)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QStringList Connection::tables() {
    QStringList out;
    auto rows = query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                     "name NOT LIKE 'sqlite%' ORDER BY rowid"));
    if (rows)
        for (const Row& r : std::as_const(*rows))
            out.append(r.text(QStringLiteral("name")));
    return out;
}

// ---------------------------------------------------------------- Transaction

void Connection::endLeftOverTransaction() {
    if (m_db && m_guards == 0 && !sqlite3_get_autocommit(m_db))
        runRaw(m_db, QStringLiteral("ROLLBACK"));
}

// Savepoint statements bypass the statement cache: each name is used once.
Transaction::Transaction(Connection& conn) : m_conn(conn) {
    static std::atomic<unsigned> counter{0};
    m_name = QStringLiteral("ledvora_sp%1").arg(++counter);
    m_conn.endLeftOverTransaction();
    if (m_conn.inTransaction() && m_conn.m_guards == 0) {
        m_status = Status::fail(QStringLiteral("An earlier save on this file did not end; close "
                                               "the file and open it again."));
        return;
    }
    m_outermost = !m_conn.inTransaction();
    m_status = runRaw(m_conn.handle(), QStringLiteral("SAVEPOINT ") + m_name);
    m_active = m_status.ok();
    if (m_active) {
        m_openSerial = m_conn.m_openSerial;
        ++m_conn.m_guards;
    }
}

Transaction::~Transaction() {
    if (m_active) rollback();
}

void Transaction::end() {
    m_active = false;
    if (m_conn.isOpen() && m_conn.m_openSerial == m_openSerial && m_conn.m_guards > 0)
        --m_conn.m_guards;
}

Status Transaction::commit() {
    if (!m_active)
        return Status::fail(m_status.ok() ? QStringLiteral("The transaction has ended.")
                                          : m_status.error());
    if (!m_conn.isOpen() || m_conn.m_openSerial != m_openSerial) {
        m_active = false;
        return Status::fail(QStringLiteral("The connection was closed before the save ended."));
    }
    const Status s = runRaw(m_conn.handle(), QStringLiteral("RELEASE ") + m_name);
    if (s) {
        end();
        if (m_outermost) noteWriteEnded(&m_conn, m_conn.handle(), m_conn.path());
        return s;
    }
    // The outermost release is the commit. When it fails (another connection reading the
    // file holds it), the whole transaction is undone now: left open, every later write
    // would nest inside it and vanish when the file closes.
    if (m_outermost) undo(true);
    return s;
}

void Transaction::rollback() {
    undo(false);
}

void Transaction::undo(bool whole) {
    if (!m_active) return;
    const bool sameOpen = m_conn.isOpen() && m_conn.m_openSerial == m_openSerial;
    end();
    if (!sameOpen) return;
    sqlite3* h = m_conn.handle();
    if (!whole) {
        runRaw(h, QStringLiteral("ROLLBACK TO ") + m_name);
        runRaw(h, QStringLiteral("RELEASE ") + m_name);
    }
    // The release that ends the outermost savepoint can fail as its commit does.
    if (m_outermost && !sqlite3_get_autocommit(h)) runRaw(h, QStringLiteral("ROLLBACK"));
    if (m_outermost) noteWriteEnded(&m_conn, h, m_conn.path());
}

// ---------------------------------------------------------------- compaction

QString compactTempPath(const QString& path) {
    if (path.endsWith(QStringLiteral(".MDB"), Qt::CaseInsensitive))
        return path.left(path.size() - 4) + QStringLiteral("_TEMP.MDB");
    return path + QStringLiteral("_TEMP.MDB");
}

Status compactFile(const QString& path, const QString& password) {
    if (QFileInfo::exists(path)) {
        QMutexLocker lock(&layerLock());
        const QString key = fileKey(path);
        for (const QString& open : std::as_const(openFiles()))
            if (open == key)
                return Status::fail(
                    QStringLiteral("The file \"%1\" is still open; close it before compacting.")
                        .arg(path));
    }
    const QString temp = compactTempPath(path);
    // A copy left by an interrupted compaction is stale; the file itself is untouched.
    if (QFileInfo::exists(temp) && !QFile::remove(temp))
        return Status::fail(
            QStringLiteral("The old temporary file \"%1\" can't be removed.").arg(temp));

    auto removeTemp = [&temp] { QFile::remove(temp); };
    QStringList tables;
    QList<qint64> counts;
    {
        Connection src;
        Status s = src.open(path, password);
        // The copy replaces the file: made only of pages known whole.
        if (s) s = src.awaitPageCheck();
        if (!s) return s;
        tables = src.tables();
        const auto n = rowCounts(src, tables);
        if (!n) return Status::fail(n.error());
        counts = *n;
        // The connection was opened without the create flag, which ATTACH inherits:
        // make the empty copy first.
        QFile empty(temp);
        if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return Status::fail(QStringLiteral("The temporary file \"%1\" can't be made: %2")
                                    .arg(temp, empty.errorString()));
        empty.close();
        s = src.exec(QStringLiteral("ATTACH DATABASE ? AS compacted KEY ?"), {temp, password});
        if (!s) {
            removeTemp();
            return s;
        }
        if (!password.isEmpty())
            s = src.exec(QStringLiteral("PRAGMA compacted.cipher_page_size = ") +
                         QLatin1String(kCipherPageSize));
        auto e = s ? src.scalar(QStringLiteral("SELECT sqlcipher_export('compacted')"))
                   : Result<QVariant>::fail(s.error());
        const Status d = src.exec(QStringLiteral("DETACH DATABASE compacted"));
        if (!e || !d) {
            src.close();
            removeTemp();
            return Status::fail(!e ? e.error() : d.error());
        }
    }
    // The copy must open with the same key and hold the same rows before it replaces the file.
    {
        Connection copy;
        Status s = copy.open(temp, password);
        if (s && copy.tables() != tables)
            s = Status::fail(QStringLiteral("The compacted copy lacks tables."));
        if (s) {
            const auto n = rowCounts(copy, tables);
            if (!n || *n != counts)
                s = Status::fail(QStringLiteral("The compacted copy lacks rows."));
        }
        if (!s) {
            copy.close();
            removeTemp();
            return s;
        }
    }
    if (!fsyncPath(temp, false)) {
        removeTemp();
        return Status::fail(QStringLiteral("The compacted copy can't be written to disk."));
    }
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString err = QString::fromLocal8Bit(std::strerror(errno));
        removeTemp();
        return Status::fail(
            QStringLiteral("The compacted copy can't replace the file: %1").arg(err));
    }
    fsyncPath(QFileInfo(path).absolutePath(), true);
    return Status::success();
}

QString writeProblem(const QString& path) {
    const QFileInfo fi(path);
    if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return QStringLiteral("The year file \"%1\" can't be written (it is read-only), so "
                              "nothing could be saved in it. It was not opened.")
            .arg(path);
    const QString folder = fi.absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("The folder \"%1\" of the year file can't be written to, and every "
                              "save keeps a journal beside the file there. The file was not "
                              "opened.")
            .arg(folder);
    return QString();
}

void setCheckRecordFolder(const QString& folder) {
    QMutexLocker lock(&layerLock());
    recordFolder() = folder;
}

int wholeFileChecks() {
    return wholeChecks.load();
}

qint64 setWholeCheckAtOpenLimit(qint64 bytes) {
    return wholeCheckLimit.exchange(bytes);
}

void setDamageNotifier(std::function<void(const QString& text)> notify) {
    QMutexLocker lock(&layerLock());
    damageNotifier() = std::move(notify);
}

void waitForPageChecks() {
    QMutexLocker lock(&layerLock());
    const auto checks = unjoinedChecks();
    for (const auto& c : checks)
        while (c->state == PageCheck::State::Running)
            c->done.wait(&layerLock());
}

void holdPageChecks(bool hold) {
    QMutexLocker lock(&layerLock());
    pageChecksHeld = hold;
    pageChecksReleased().wakeAll();
}

void stopPageChecks() {
    std::vector<std::shared_ptr<PageCheck>> checks;
    {
        QMutexLocker lock(&layerLock());
        checks.swap(unjoinedChecks());
        for (const auto& c : checks)
            c->stop = true;
        pageChecksReleased().wakeAll();
    }
    for (const auto& c : checks)
        if (c->runner.joinable()) c->runner.join();
}

void forgetKeys() {
    stopPageChecks();
    QMutexLocker lock(&layerLock());
    derivedKeys().clear();
    checkedFiles().clear();
    damagedFiles().clear();
}

QString quoteName(const QString& name) {
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

} // namespace db
