// The journal an interrupted save left beside a year file, kept aside with the file
// before the engine plays it back.
#include "core/data/DbInternal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace db {
namespace {

using namespace detail;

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

} // namespace

namespace detail {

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

} // namespace detail
} // namespace db
