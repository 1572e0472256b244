#include "core/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QStringList>
#include <memory>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString& overridePath() {
    static QString p;
    return p;
}

QString keyOf(const QString& section, const QString& key) {
    // The original store compares names without case.
    return section.toLower() + QLatin1Char('/') + key.toLower();
}

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The store exists, owner-only, before the first value goes in: the settings library
// gives its new files the umask's mode, and copies an existing file's mode instead.
void createOwnerOnly(const QString& file) {
    appSettings::makeOwnerOnlyFolder(QFileInfo(file).absolutePath());
    const QByteArray name = QFile::encodeName(file);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    else if (QFileInfo::exists(file) && (QFile::permissions(file) & ~ownerOnly) != 0)
        QFile::setPermissions(file, ownerOnly); // left wider by an earlier version
}

// The store holds the year files' password: only its owner may read it, at any moment.
void writeAndRestrict(QSettings& s) {
    createOwnerOnly(s.fileName());
    s.sync();
    // A store replaced from outside since is narrowed again.
    QFile::setPermissions(s.fileName(), ownerOnly);
}

std::unique_ptr<QSettings> open() {
    if (!overridePath().isEmpty())
        return std::make_unique<QSettings>(overridePath(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("Ledvora"),
                                       QStringLiteral("Kovrin Accounting System 2.8"));
}
} // namespace

namespace appSettings {

QVariant get(const QString& section, const QString& key, const QVariant& defaultValue) {
    return open()->value(keyOf(section, key), defaultValue);
}

QString getText(const QString& section, const QString& key, const QString& defaultValue) {
    return get(section, key, defaultValue).toString();
}

void set(const QString& section, const QString& key, const QVariant& value) {
    auto s = open();
    const QString k = keyOf(section, key);
    // The same text again (the folder of each open): the store is not written and synced
    // to disk once more, only kept owner-only.
    if (value.typeId() == QMetaType::QString && s->contains(k)) {
        const QVariant stored = s->value(k);
        if (stored.typeId() == QMetaType::QString && stored.toString() == value.toString()) {
            createOwnerOnly(s->fileName());
            return;
        }
    }
    s->setValue(k, value);
    writeAndRestrict(*s);
}

void remove(const QString& section, const QString& key) {
    auto s = open();
    s->remove(keyOf(section, key));
    writeAndRestrict(*s);
}

bool contains(const QString& section, const QString& key) { return open()->contains(keyOf(section, key)); }

QString installedDefault(const QString& section, const QString& key) {
    // Shipped beside the executable, so every install starts from the same values and
    // year files move between machines.
    const QString path =
        QCoreApplication::applicationDirPath() + QStringLiteral("/ledvora-defaults.ini");
    if (!QFileInfo::exists(path))
        return QString();
    QSettings defaults(path, QSettings::IniFormat);
    for (const QString& k : defaults.allKeys())
        if (k.compare(section + QLatin1Char('/') + key, Qt::CaseInsensitive) == 0)
            return defaults.value(k).toString();
    return QString();
}

QString secret(const QString& key, const std::function<QString()>& firstValue) {
    const QString section = QStringLiteral("Security");
    if (contains(section, key))
        return getText(section, key);
    QString value = installedDefault(section, key);
    if (value.isEmpty() && firstValue)
        value = firstValue();
    set(section, key, value);
    return value;
}

QString dbPassword() {
    return secret(QStringLiteral("DatabasePassword"), [] {
        static const char digits[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
        QString key;
        for (int i = 0; i < 24; ++i)
            key += QLatin1Char(digits[QRandomGenerator::system()->bounded(int(sizeof(digits) - 1))]);
        return key;
    });
}

bool makeOwnerOnlyFolder(const QString& path) {
    QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    while (!QFileInfo::exists(at)) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).path();
        if (parent == at) break;
        at = parent;
    }
    // Each folder made here is owner-only from the start, not narrowed after.
    for (const QString& folder : missing)
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    return QFileInfo(path).isDir();
}

void useFile(const QString& iniPath) { overridePath() = iniPath; }

QString fileName() { return open()->fileName(); }

void sync() {
    writeAndRestrict(*open());
}

} // namespace appSettings
