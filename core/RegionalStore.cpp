/*
 * Keeps registry-like keys and typed values in an INI file, and uses them to enforce the short
 * date format. A key becomes a group, and a value becomes an entry whose text starts with its
 * type, "sz:" or "dword:". Writes and deletions need an existing key, so createKey() must come
 * before the first setValue() on a new one. The methods open the file anew on each call and sync
 * after changing it, so separate store objects on one path see each other's writes. The gRegMod
 * functions add a root key check in front.
 */
#include "core/RegionalStore.h"

#include "core/AppSettings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
// Entry written by createKey() so that a key without values still exists.
constexpr char KeyMarker[] = ".key";

// Registry paths use "\"; the INI groups use "/". Names are case-blind.
QString groupOf(const QString& subkey) {
    // Example: "Control Panel\International\" becomes "control panel/international". Lookups and
    // writes both pass through here, so differing case or a trailing separator reaches the same
    // group.
    QString g = subkey.toLower();
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (g.endsWith(QLatin1Char('/')))
        g.chop(1);
    return g;
}

QString valueKey(const QString& subkey, const QString& name) {
    return groupOf(subkey) + QLatin1Char('/') + name.toLower();
}
} // namespace

RegionalStore::RegionalStore(const QString& iniPath) : m_path(iniPath.isEmpty() ? defaultPath() : iniPath) {}

QString RegionalStore::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Ledvora/regional.ini");
}

bool RegionalStore::keyExists(const QString& subkey) const {
    QSettings s(m_path, QSettings::IniFormat);
    if (s.contains(groupOf(subkey) + QLatin1Char('/') + QLatin1String(KeyMarker)))
        return true;
    // Without a marker, a group counts as existing while it holds a value or a child group.
    s.beginGroup(groupOf(subkey));
    return !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
}

QVariant RegionalStore::queryValue(const QString& subkey, const QString& name) const {
    QSettings s(m_path, QSettings::IniFormat);
    const QVariant raw = s.value(valueKey(subkey, name));
    if (!raw.isValid())
        return QVariant();
    // The prefix decides the type: "sz:5" reads as the text "5", "dword:5" as the number 5. An
    // entry with neither prefix reads as absent.
    const QString stored = raw.toString();
    if (stored.startsWith(QLatin1String("sz:")))
        return stored.mid(3);
    if (stored.startsWith(QLatin1String("dword:"))) {
        bool ok = false;
        // Text that is no number, or is outside the 32-bit range, clears ok and yields an invalid
        // result.
        const qint32 v = stored.mid(6).toInt(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    return QVariant();  // another type
}

void RegionalStore::setValue(const QString& subkey, const QString& name, int type, const QVariant& value) {
    // Types are checked before the file is touched.
    if (type != TextType && type != NumberType)
        return;
    if (!keyExists(subkey))
        return;
    QSettings s(m_path, QSettings::IniFormat);
    if (type == TextType)
        s.setValue(valueKey(subkey, name), QStringLiteral("sz:") + value.toString());
    else
        s.setValue(valueKey(subkey, name), QStringLiteral("dword:") + QString::number(value.toInt()));
    s.sync();
}

// The folder is made before the store is written, since QSettings would otherwise create a missing
// one itself. On an existing key just the marker is rewritten; its values stay.
void RegionalStore::createKey(const QString& subkey) {
    // Beside the settings store that holds the year files' password: owner-only.
    appSettings::makeOwnerOnlyFolder(QFileInfo(m_path).absolutePath());
    QSettings s(m_path, QSettings::IniFormat);
    s.setValue(groupOf(subkey) + QLatin1Char('/') + QLatin1String(KeyMarker), true);
    s.sync();
}

void RegionalStore::deleteValue(const QString& subkey, const QString& name) {
    if (!keyExists(subkey))
        return;
    QSettings s(m_path, QSettings::IniFormat);
    // A key without a marker stops existing once its last value and child group are gone.
    s.remove(valueKey(subkey, name));
    s.sync();
}

void RegionalStore::deleteKey(const QString& subkey, const QString& childName) {
    if (!keyExists(subkey))
        return;
    QSettings s(m_path, QSettings::IniFormat);
    // QSettings removes a group together with everything below it, so the child's own values and
    // children go too.
    s.remove(groupOf(subkey) + QLatin1Char('/') + childName.toLower());
    s.sync();
}

namespace gMain {

bool shortDatePasses(const QVariant& value) {
    if (!value.isValid())
        return true;
    // Only the beginning counts: "DD-MM-YYYY dddd" passes, "d/M/yyyy" and an empty text fail.
    if (value.typeId() == QMetaType::QString)
        return value.toString().startsWith(QLatin1String("dd-MM-yyyy"), Qt::CaseInsensitive);
    if (value.typeId() == QMetaType::Int)
        return false;  // a number is a value, and not the format
    return true;
}

RegionalCheck checkRegionalFormat(RegionalStore& store) {
    const QVariant shortDate = store.queryValue(internationalKey(), QStringLiteral("sShortDate"));
    if (shortDatePasses(shortDate))
        return RegionalCheck::Passed;
    // A failed check means a value was read, so the key exists and setValue() will not skip the
    // write. The text written here passes the next check.
    store.setValue(internationalKey(), QStringLiteral("sShortDate"), RegionalStore::TextType,
                   QStringLiteral("dd-MM-yyyy"));
    store.setValue(internationalKey(), QStringLiteral("sDate"), RegionalStore::TextType, QStringLiteral("-"));
    return RegionalCheck::Rewritten;
}

} // namespace gMain

namespace gRegMod {

namespace {
// Stays empty until useFile() is called; the RegionalStore constructor turns an empty path into
// the default one.
QString& storePath() {
    static QString p;
    return p;
}
bool currentUser(const QString& rootKey) { return rootKey.compare(QLatin1String(CurrentUser), Qt::CaseInsensitive) == 0; }
} // namespace

void useFile(const QString& iniPath) { storePath() = iniPath; }

QVariant queryValue(const QString& rootKey, const QString& subkey, const QString& name) {
    // A store is built for each call, so a new useFile() path applies from the next call on.
    return currentUser(rootKey) ? RegionalStore(storePath()).queryValue(subkey, name) : QVariant();
}

void setValue(const QString& rootKey, const QString& subkey, const QString& name, int type, const QVariant& value) {
    if (currentUser(rootKey))
        RegionalStore(storePath()).setValue(subkey, name, type, value);
}

void createKey(const QString& rootKey, const QString& subkey) {
    if (currentUser(rootKey))
        RegionalStore(storePath()).createKey(subkey);
}

void deleteValue(const QString& rootKey, const QString& subkey, const QString& name) {
    if (currentUser(rootKey))
        RegionalStore(storePath()).deleteValue(subkey, name);
}

void deleteKey(const QString& rootKey, const QString& subkey, const QString& childName) {
    if (currentUser(rootKey))
        RegionalStore(storePath()).deleteKey(subkey, childName);
}

} // namespace gRegMod
