// Opening a year file: the checks before the engine reads it, its key, the first read
// that proves key and file, the check of its pages, and the handle made ready to write.
#include "core/data/DbInternal.h"

#include "core/MsgService.h"
#include "core/data/Db.h"
#include "core/data/PageCipher.h"
#include "core/data/PaiseSum.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace db {
namespace {

using namespace detail;
using Opened = Result<sqlite3*>;
using Checked = Result<std::shared_ptr<PageCheck>>;

QString emptyKeyText() {
    return QStringLiteral("The year-file password in the settings (Security/DatabasePassword) is "
                          "empty. Year files are neither opened nor made without it: restore it "
                          "in the settings file.");
}

// A plain SQLite file starts with this text; a year file never does (it is encrypted).
bool plainDatabase(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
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

// What must hold of the path before the engine opens it. An existing file's journal left
// by a stopped save is kept aside first; replay tells whether the first read plays it back.
Status checkedBeforeOpen(const QString& path, const QString& password, bool create, bool* replay) {
    if (path.isEmpty()) return Status::fail(QStringLiteral("No data file is named."));
    // Without a password the engine would write and read the file unencrypted.
    if (password.isEmpty()) return Status::fail(emptyKeyText());
    const QFileInfo fi(path);
    if (create) {
        if (fi.exists() || fi.isSymLink())
            return Status::fail(QStringLiteral("A file named \"%1\" already exists.").arg(path));
        if (!fi.absoluteDir().exists())
            return Status::fail(QStringLiteral("The folder of \"%1\" does not exist.").arg(path));
    } else {
        if (!fi.exists())
            return Status::fail(QStringLiteral("The data file \"%1\" does not exist.").arg(path));
        if (!fi.isFile())
            return Status::fail(QStringLiteral("\"%1\" is not a data file.").arg(path));
        // Said now, not at the first save of a posting.
        if (const QString w = writeProblem(path); !w.isEmpty()) return Status::fail(w);
        const auto kept = keepJournalAside(path, replay);
        if (!kept) return Status::fail(kept.error());
        const QString notice = *kept;
        // Said before the engine plays the journal back, whatever the open then finds.
        if (!notice.isEmpty())
            gMain::beepMsg(notice, msgCode::Exclamation, QStringLiteral("Year File"));
    }
    return Status::success();
}

// The key derived from the password and the file's salt, once per run: the engine then
// skips its own derivation. Empty for a file without a salt yet.
QByteArray derivedKeyOf(const QByteArray& pass, const QByteArray& salt) {
    QByteArray key;
    if (!salt.isEmpty()) {
        std::shared_future<QByteArray> prepared;
        {
            QMutexLocker lock(&layerLock());
            key = derivedKeys().value(salt + pass);
            if (key.isEmpty()) prepared = preparedKeys().value(salt + pass);
        }
        // One made ahead: the same key, sooner. One still being made is not waited for: made
        // behind everything else, it may be slow to end on a busy machine.
        if (key.isEmpty() && prepared.valid() &&
            prepared.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            try {
                key = prepared.get();
            } catch (...) {
                key.clear(); // it failed (out of memory): derived below
            }
        }
        if (key.isEmpty()) {
            ++keysDerivedByOpens;
            key = cipherPages::deriveKey(pass, salt);
        }
    }
    return key;
}

// The threads deriving keys ahead of their opens, with what each makes.
struct KeyMaker {
    std::thread thread;
    std::shared_future<QByteArray> key;
};
std::vector<KeyMaker>& keyMakers() {
    static auto* makers = new std::vector<KeyMaker>;
    return *makers;
}

// A keyed handle whose first read went well. key is cleared when the engine took the
// password itself.
Opened firstReadHandle(const QString& path, const QByteArray& pass, const QByteArray& salt,
                       QByteArray& key, bool create) {
    auto opened =
        keyedHandle(path, key.isEmpty() ? pass : cipherPages::keySpec(key, salt), create, false);
    if (!opened) return Opened::fail(opened.error());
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
        if (!opened) return Opened::fail(opened.error());
        h = *opened;
        tables = probeTables(h, &prc);
        if (tables >= 0) key.clear(); // our key was not the engine's: neither keep nor use it
    }
    if (tables < 0 && busy(prc)) {
        sqlite3_close_v2(h);
        return Opened::fail(
            QStringLiteral("The data file \"%1\" is in use by another program; try again "
                           "when it is closed.")
                .arg(path));
    }
    if (tables < 0) {
        const QString engineError = engineText(h);
        sqlite3_close_v2(h);
        if (!create && plainDatabase(path))
            return Opened::fail(
                QStringLiteral("The file \"%1\" is a database of another program, not a "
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
                return Opened::fail(
                    QStringLiteral("The year file \"%1\" holds tables of a newer version "
                                   "of the program, which this version can't read. It was "
                                   "not opened and has not been changed.")
                        .arg(path));
            if ((prc & 0xff) == SQLITE_CORRUPT || scan.page1Good || scan.goodPages > 0)
                return Opened::fail(damagedText(path, scan));
        }
        if ((prc & 0xff) != SQLITE_NOTADB && (prc & 0xff) != SQLITE_CORRUPT)
            return Opened::fail(QStringLiteral("The data file \"%1\" can't be read: %2")
                                    .arg(path, QString::fromUtf8(sqlite3_errstr(prc))));
        return Opened::fail(
            QStringLiteral("The file \"%1\" is not a year data file, or its password is "
                           "wrong.")
                .arg(path));
    }
    if (!create && tables == 0) {
        sqlite3_close_v2(h);
        if (QFileInfo(path).size() == 0)
            return Opened::fail(
                QStringLiteral("The file \"%1\" is empty (0 bytes): it is not a year data "
                               "file.")
                    .arg(path));
        return Opened::fail(QStringLiteral("The file \"%1\" is not a year data file.").arg(path));
    }
    return h;
}

// The file's pages checked before anything is written, now or beside the program: gives
// the check running beside it, or none. h is closed when the file is refused.
Checked checkedPages(const Connection* self, sqlite3* h, const QString& path, const QByteArray& key,
                     const QByteArray& salt, bool replay) {
    std::shared_ptr<PageCheck> pageCheck;
    const QString file = fileKey(path);
    CheckedFile stamp = stampOf(path, salt);
    stamp.key = key;
    bool known = false;
    QString refused;
    {
        QMutexLocker lock(&layerLock());
        const bool held = heldElsewhere(file, self);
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
        return Checked::fail(refused);
    }
    // Another program saving into the file held it longer than the engine waits.
    bool unheld = false;
    const auto refuseInUse = [&] {
        sqlite3_close_v2(h);
        return Checked::fail(
            QStringLiteral("The data file \"%1\" is in use by another program; try "
                           "again when it is closed.")
                .arg(path));
    };
    // A page found damaged: the file is refused untouched and its record goes.
    const auto refuseDamaged = [&](const cipherPages::Scan& scan) {
        sqlite3_close_v2(h);
        dropRecord(file);
        return Checked::fail(damagedText(path, scan));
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
            cipherPages::scan(path, key, salt, QByteArray(kCipherPageSize).toInt()), {}, &unheld);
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
    return pageCheck;
}

// The handle made ready for the saves; h is closed when it can't be.
Status readyToWrite(sqlite3* h, const QString& path) {
    // The engine falls back to reading only when it may not write (a file made immutable).
    if (sqlite3_db_readonly(h, "main") == 1) {
        sqlite3_close_v2(h);
        return Status::fail(
            QStringLiteral("The year file \"%1\" can't be written (it is read-only), so "
                           "nothing could be saved in it. It was not opened.")
                .arg(path));
    }

    const Status pragmas =
        runRaw(h, QStringLiteral("PRAGMA synchronous = FULL; PRAGMA cache_size = -16000;"));
    if (!pragmas) {
        sqlite3_close_v2(h);
        return Status::fail(
            QStringLiteral("The data file \"%1\" can't be opened: %2").arg(path, pragmas.error()));
    }
    return Status::success();
}

} // namespace

namespace detail {

// Opens and keys a handle; the engine reads nothing yet.
Result<sqlite3*> keyedHandle(const QString& path, const QByteArray& key, bool create, bool readOnly,
                             const char* vfs) {
    // A reader is used by the one thread it reads on: the engine need not lock it at
    // every column read.
    const int flags = readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX
                               : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* h = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, flags, vfs);
    if (rc != SQLITE_OK) {
        const QString err = engineText(h);
        sqlite3_close_v2(h);
        // A new file that can't be made: the folder or the disk refused it.
        return Result<sqlite3*>::fail(QStringLiteral("The data file \"%1\" can't be opened: %2")
                                          .arg(path, create ? failureText(rc, err) : err));
    }
    sqlite3_extended_result_codes(h, 1);
    // The layer's page cipher calls, for every handle keyed from the first on.
    pageCipher::install();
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
    registerEachRow(h);
    return h;
}

} // namespace detail

void prepareKey(const QString& path, const QString& password) {
    if (path.isEmpty() || password.isEmpty()) return;
    const QByteArray salt = cipherPages::readSalt(path);
    if (salt.isEmpty()) return;
    const QByteArray pass = password.toUtf8();
    std::vector<KeyMaker> ended;
    {
        QMutexLocker lock(&layerLock());
        if (derivedKeys().contains(salt + pass) || preparedKeys().contains(salt + pass)) return;
        // The threads that have made theirs are let go of here, not all at the end.
        auto& makers = keyMakers();
        for (auto it = makers.begin(); it != makers.end();) {
            if (it->key.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                ended.push_back(std::move(*it));
                it = makers.erase(it);
            } else {
                ++it;
            }
        }
        auto make = std::make_shared<std::packaged_task<QByteArray()>>([pass, salt] {
            return cipherPages::deriveKey(pass, salt, cipherPages::kdfRounds, true);
        });
        KeyMaker maker{{}, make->get_future().share()};
        try {
            maker.thread = std::thread([make] {
                // Behind the user's work on the same cores.
                setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
                pageCipher::fetchAhead(); // the open's other first-time cost
                (*make)();
            });
        } catch (const std::system_error&) {
            return; // no thread to be had: the open derives it
        }
        preparedKeys().insert(salt + pass, maker.key);
        makers.push_back(std::move(maker));
    }
    for (KeyMaker& m : ended)
        m.thread.join();
    // None is left running into the crypto library's own clean-up at exit.
    static const bool waitAtExit = std::atexit(waitForPreparedKeys) == 0;
    (void)waitAtExit;
}

void waitForPreparedKeys() {
    std::vector<KeyMaker> makers;
    {
        QMutexLocker lock(&layerLock());
        makers.swap(keyMakers());
    }
    for (KeyMaker& m : makers)
        if (m.thread.joinable()) m.thread.join();
}

int keysDerivedAtOpen() {
    return keysDerivedByOpens.load();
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
    bool replay = false; // a journal left by a stopped save is played back by the first read
    if (const Status s = checkedBeforeOpen(path, password, create, &replay); !s)
        return fail(s.error());
    const QByteArray pass = password.toUtf8();
    const QByteArray salt = create ? QByteArray() : cipherPages::readSalt(path);
    QByteArray key = derivedKeyOf(pass, salt);
    const auto opened = firstReadHandle(path, pass, salt, key, create);
    if (!opened) return fail(opened.error());
    sqlite3* h = *opened;

    std::shared_ptr<PageCheck> pageCheck;
    if (!create && !key.isEmpty()) {
        {
            QMutexLocker lock(&layerLock());
            derivedKeys().insert(salt + pass, key);
        }
        auto checked = checkedPages(this, h, path, key, salt, replay);
        if (!checked) return fail(checked.error());
        pageCheck = std::move(*checked);
    }
    if (const Status ready = readyToWrite(h, path); !ready) return fail(ready.error());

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

} // namespace db
