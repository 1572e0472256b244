#include "core/AppSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Settings : public ::testing::Test {
protected:
    void SetUp() override { appSettings::useFile(m_dir.filePath(QStringLiteral("s.ini"))); }
    void TearDown() override { appSettings::useFile(QString()); }
    QTemporaryDir m_dir;
};

TEST_F(Settings, SectionAndKeyNamesAreCaseBlind) {
    appSettings::set(QStringLiteral("Settings"), QStringLiteral("zoom"), 3);
    EXPECT_EQ(appSettings::get(QStringLiteral("settings"), QStringLiteral("Zoom")).toInt(), 3);
    appSettings::set(QStringLiteral("settings"), QStringLiteral("ZOOM"), 5);
    EXPECT_EQ(appSettings::get(QStringLiteral("SETTINGS"), QStringLiteral("zoom")).toInt(), 5);
    EXPECT_EQ(appSettings::getText(QStringLiteral("Source"), QStringLiteral("Path"), QStringLiteral("none")),
              QStringLiteral("none"));
    appSettings::set(QStringLiteral("Source"), QStringLiteral("Path"), QStringLiteral("/data/books"));
    EXPECT_EQ(appSettings::getText(QStringLiteral("source"), QStringLiteral("path")), QStringLiteral("/data/books"));
    appSettings::remove(QStringLiteral("SOURCE"), QStringLiteral("PATH"));
    EXPECT_FALSE(appSettings::contains(QStringLiteral("Source"), QStringLiteral("Path")));
    EXPECT_EQ(appSettings::fileName(), m_dir.filePath(QStringLiteral("s.ini")));
}

TEST_F(Settings, SecretsAreWrittenOnFirstUseOnly) {
    int made = 0;
    auto make = [&] {
        ++made;
        return QStringLiteral("first");
    };
    EXPECT_EQ(appSettings::secret(QStringLiteral("InitialPassword"), make), QStringLiteral("first"));
    EXPECT_EQ(appSettings::secret(QStringLiteral("initialpassword"), make), QStringLiteral("first"));
    EXPECT_EQ(made, 1);
    const QString db = appSettings::dbPassword();
    EXPECT_GE(db.size(), 16);
    EXPECT_EQ(appSettings::dbPassword(), db);
}

TEST_F(Settings, SecretsStartFromTheInstalledDefaults) {
    // Every install must start from the same key, or year files would not move between machines.
    const QString shipped = appSettings::installedDefault(QStringLiteral("security"),
                                                          QStringLiteral("databasepassword"));
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_EQ(appSettings::dbPassword(), shipped);
    EXPECT_EQ(appSettings::secret(QStringLiteral("InitialOperatorPassword"), [] { return QStringLiteral("x"); }),
              appSettings::installedDefault(QStringLiteral("Security"), QStringLiteral("InitialOperatorPassword")));
    EXPECT_TRUE(appSettings::installedDefault(QStringLiteral("Security"), QStringLiteral("NoSuchKey")).isEmpty());
}

} // namespace
