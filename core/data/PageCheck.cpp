// The checks of a year file's pages: a large file's whole check runs beside the program
// after its open, and every write to the file waits for it.
#include "core/data/DbInternal.h"

#include "core/data/Db.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace db {
namespace {

using namespace detail;

// Every check started whose thread has not been joined yet.
std::vector<std::shared_ptr<PageCheck>>& unjoinedChecks() {
    static auto* checks = new std::vector<std::shared_ptr<PageCheck>>;
    return *checks;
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

// The check beside the program judged again on a handle of its own.
cipherPages::Scan judgedBeside(const PageCheck& job, const cipherPages::Scan& first,
                               const cipherPages::ScanLimits& limits) {
    if (first.allGood() || first.cancelled || first.readFailed) return first;
    auto h =
        keyedHandle(job.path, cipherPages::keySpec(job.stamp.key, job.stamp.salt), false, true);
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

} // namespace

namespace detail {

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
            const cipherPages::ScanLimits limits{threads, &job->stop, pageChecksYield};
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

} // namespace detail

using namespace detail;

Status Connection::awaitPageCheck() {
    if (!m_pageCheck) return Status::success();
    QString damage;
    {
        const Counted waiting(pageCheckWaiters);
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
    const Counted waiting(pageCheckWaiters);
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

} // namespace db
