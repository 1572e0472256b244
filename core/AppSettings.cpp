#include "core/AppSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <memory>

namespace {
QString& overridePath() {
    static QString p;
    return p;
}

QString keyOf(const QString& section, const QString& key) {
    // The original store compares names without case.
    return section.toLower() + QLatin1Char('/') + key.toLower();
}

// The store holds the year files' password: only its owner may read it.
void writeAndRestrict(QSettings& s) {
    s.sync();
    QFile::setPermissions(s.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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
    s->setValue(keyOf(section, key), value);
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

void useFile(const QString& iniPath) { overridePath() = iniPath; }

QString fileName() { return open()->fileName(); }

void sync() {
    writeAndRestrict(*open());
}

} // namespace appSettings
