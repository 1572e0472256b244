/*
 * Holds the single session object, resets it together with the open year, and derives years and
 * paths from data file names. The name helpers count from the end: the last eight characters are a
 * four-digit year and a four-character extension. Libraries with state of their own join the reset
 * through hooks.
 */
#include "core/SessionState.h"

#include "core/YearBook.h"
#include "core/gMain.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <vector>

namespace gMain {

SessionState& state() {
    static SessionState s;
    return s;
}

namespace {
std::vector<std::function<void()>>& resetHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
} // namespace

void resetState() {
    state() = SessionState();
    YearBook::instance().reset();
    // Hooks run last, so they see the session and the year book already cleared.
    for (const auto& reset : resetHooks())
        reset();
}

void addResetHook(std::function<void()> reset) {
    // Hooks stay registered for the life of the process, so whatever they capture must last as
    // long.
    resetHooks().push_back(std::move(reset));
}

QString prefix(const QString& fileName) {
    // "AB2023.MDB" gives "AB", and finYear() gives 2023; a name of exactly eight characters has no
    // prefix.
    return fileName.size() > 8 ? fileName.left(fileName.size() - 8) : QString();
}

qint16 finYear(const QString& fileName) {
    if (fileName.size() < 8)
        return 0;
    return static_cast<qint16>(val(fileName.mid(fileName.size() - 8, 4)));
}

QString yearStart(qint16 year) { return QString::number(year) + QStringLiteral("-04-01"); }

QString yearEnd(qint16 year) { return QString::number(year + 1) + QStringLiteral("-03-31"); }

QString dataFilePath(const QString& folder, const QString& fileName) {
    if (folder.isEmpty())
        return fileName;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + fileName;
    return folder + QLatin1Char('/') + fileName;
}

QString userDataFolder() {
    const QString location = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (location.isEmpty())
        return {};
    const QString dir = QDir::cleanPath(QDir(location).absolutePath());
    // Each missing level is made owner-only from the start: an institution's
    // year files are nobody else's to list.
    QStringList missing;
    // Walks up to the nearest existing folder. If only /a exists, /a/b/c yields /a/b then /a/b/c,
    // parents first as mkdir needs.
    for (QString at = dir; !QFileInfo::exists(at);) {
        missing.prepend(at);
        const QString up = QFileInfo(at).path();
        // A root is its own parent, so the walk must stop there.
        if (up == at)
            break;
        at = up;
    }
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString& d : missing)
        if (!QDir().mkdir(d, ownerOnly) && !QFileInfo(d).isDir())
            return {};
    return QFileInfo(dir).isDir() ? dir : QString();
}

QString prevYearFile(const QString& dataFile, qint16 year) {
    // Only the file name carries the year; a folder named like the year stays.
    const qsizetype slash = dataFile.lastIndexOf(QLatin1Char('/'));
    // Without a slash the index is -1, so the folder is empty and the name is the whole text.
    const QString folder = dataFile.left(slash + 1);
    QString name = dataFile.mid(slash + 1);
    name.replace(QString::number(year), QString::number(year - 1), Qt::CaseSensitive);
    return folder + name;
}

} // namespace gMain
