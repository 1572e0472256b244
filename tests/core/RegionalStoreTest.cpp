/*
 * Exercises a registry-like store kept in a file, through the free functions of gRegMod. useFile()
 * picks the file for the calls that follow, so it comes first in each test and is called again
 * with an empty path once the test is done with the store. A key has to be created before values
 * can be set in it.
 */
#include "core/RegionalStore.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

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
    // Type 3 is neither of the two types stored above, so this write is dropped and the query for
    // it below finds nothing.
    gRegMod::setValue(hkcu, key, QStringLiteral("other"), 3, QStringLiteral("ignored"));
    // Stored as "a" and asked for as "A": value names match in any case.
    EXPECT_EQ(gRegMod::queryValue(hkcu, key, QStringLiteral("A")), QVariant(QStringLiteral("x")));
    EXPECT_EQ(gRegMod::queryValue(hkcu, key, QStringLiteral("n")), QVariant(qint32(42)));
    EXPECT_FALSE(gRegMod::queryValue(hkcu, key, QStringLiteral("other")).isValid());
    EXPECT_FALSE(gRegMod::queryValue(QStringLiteral("HKEY_LOCAL_MACHINE"), key, QStringLiteral("a")).isValid());
    gRegMod::deleteValue(hkcu, key, QStringLiteral("a"));
    EXPECT_FALSE(gRegMod::queryValue(hkcu, key, QStringLiteral("a")).isValid());
    gRegMod::useFile(QString());
}

// It lives in the folder of the settings store, which holds the year files' password: a
// folder it makes is owner-only from the start, whatever the umask.
TEST(RegistryStandIn, MakesItsFolderOwnerOnly) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("config/Ledvora"));
    gRegMod::useFile(folder + QStringLiteral("/r.ini"));
    // With a umask of 0 nothing is masked out, so 0700 can come only from the mode the store
    // itself asks for. The umask belongs to the whole process, hence it is put back right after
    // the call.
    const mode_t before = ::umask(0);
    gRegMod::createKey(QString::fromLatin1(gRegMod::CurrentUser), QStringLiteral("Software\\Test"));
    ::umask(before);
    gRegMod::useFile(QString());
    // Neither folder exists beforehand, so both levels are made by createKey() and both are
    // checked.
    for (const QString& made : {folder, dir.filePath(QStringLiteral("config"))}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &st), 0) << made.toStdString();
        EXPECT_EQ(st.st_mode & 0777, mode_t(0700)) << made.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/r.ini")));
}

} // namespace
