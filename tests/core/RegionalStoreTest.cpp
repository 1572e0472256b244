#include "core/RegionalStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(RegistryStandIn, KeepsTypesAndWritesOnlyIntoExistingKeys) {
    QTemporaryDir dir;
    gRegMod::useFile(dir.filePath(QStringLiteral("r.ini")));
    const QString hkcu = QString::fromLatin1(gRegMod::CurrentUser);
    const QString key = QStringLiteral("Software\\Test");
    // No key: nothing is written.
    gRegMod::setValue(hkcu, key, QStringLiteral("a"), RegionalStore::TextType, QStringLiteral("x"));
    EXPECT_FALSE(gRegMod::queryValue(hkcu, key, QStringLiteral("a")).isValid());
    gRegMod::createKey(hkcu, key);
    gRegMod::setValue(hkcu, key, QStringLiteral("a"), RegionalStore::TextType, QStringLiteral("x"));
    gRegMod::setValue(hkcu, key, QStringLiteral("n"), RegionalStore::NumberType, 42);
    gRegMod::setValue(hkcu, key, QStringLiteral("other"), 3, QStringLiteral("ignored"));
    EXPECT_EQ(gRegMod::queryValue(hkcu, key, QStringLiteral("A")), QVariant(QStringLiteral("x")));
    EXPECT_EQ(gRegMod::queryValue(hkcu, key, QStringLiteral("n")), QVariant(qint32(42)));
    EXPECT_FALSE(gRegMod::queryValue(hkcu, key, QStringLiteral("other")).isValid());
    EXPECT_FALSE(gRegMod::queryValue(QStringLiteral("HKEY_LOCAL_MACHINE"), key, QStringLiteral("a")).isValid());
    gRegMod::deleteValue(hkcu, key, QStringLiteral("a"));
    EXPECT_FALSE(gRegMod::queryValue(hkcu, key, QStringLiteral("a")).isValid());
    gRegMod::useFile(QString());
}

} // namespace
