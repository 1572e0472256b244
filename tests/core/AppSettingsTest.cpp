#include "core/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

// Every name a file is given while the watch is on, with its mode at that moment. The
// settings library writes a store unnamed (or under a temporary name) and then links or
// renames it into place: these two calls are where its content first becomes reachable.
namespace namingWatch {
bool on = false;
std::mutex lock;
std::vector<std::pair<std::string, mode_t>> seen;

void record(const char* name, int dirfd, const char* from, int statFlags) {
    struct stat st {};
    if (::fstatat(dirfd, from, &st, statFlags) != 0) return;
    const std::lock_guard<std::mutex> hold(lock);
    seen.emplace_back(name, st.st_mode & 07777);
}
} // namespace namingWatch

extern "C" int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    using Real = int (*)(int, const char*, int, const char*, int);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "linkat"));
    if (namingWatch::on)
        namingWatch::record(to, fromDir, from, (flags & AT_SYMLINK_FOLLOW) ? 0 : AT_SYMLINK_NOFOLLOW);
    return real(fromDir, from, toDir, to, flags);
}

extern "C" int rename(const char* from, const char* to) {
    using Real = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "rename"));
    if (namingWatch::on) namingWatch::record(to, AT_FDCWD, from, AT_SYMLINK_NOFOLLOW);
    return real(from, to);
}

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

// Each write of the store puts a new file in place: its inode tells whether it was written.
ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(Settings, TheSameTextAgainLeavesTheStoreUnwrittenButOwnerOnly) {
    const QString file = appSettings::fileName();
    appSettings::set(QStringLiteral("Source"), QStringLiteral("Path"), QStringLiteral("/data/books"));
    const ino_t first = inodeOf(file);
    ASSERT_NE(first, ino_t(0));
    appSettings::set(QStringLiteral("SOURCE"), QStringLiteral("path"), QStringLiteral("/data/books"));
    EXPECT_EQ(inodeOf(file), first);
    // A store widened from outside meanwhile is narrowed all the same.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    appSettings::set(QStringLiteral("Source"), QStringLiteral("Path"), QStringLiteral("/data/books"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode_t(0600));
    // Another text, or a number, is written.
    appSettings::set(QStringLiteral("Source"), QStringLiteral("Path"), QStringLiteral("/data/other"));
    EXPECT_NE(inodeOf(file), first);
    EXPECT_EQ(appSettings::getText(QStringLiteral("Source"), QStringLiteral("Path")), QStringLiteral("/data/other"));
    appSettings::set(QStringLiteral("Settings"), QStringLiteral("Zoom"), 3);
    appSettings::set(QStringLiteral("Settings"), QStringLiteral("Zoom"), 4);
    EXPECT_EQ(appSettings::get(QStringLiteral("Settings"), QStringLiteral("Zoom")).toInt(), 4);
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

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 07777;
}

// The store holds the year files' password: no other user may read it at any moment, not
// even between its creation and a later narrowing, whatever the umask.
TEST(SettingsFile, IsOwnerOnlyFromItsFirstMoment) {
    struct Case {
        const char* what;
        mode_t umask;
        bool existsWide; // a store left group- and world-readable
    };
    const Case cases[] = {
        {"first use, umask 022", 022, false},
        {"first use, umask 000", 0, false},
        {"a wide store, umask 022", 022, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const mode_t top = modeOf(dir.path());
        const QString folder = dir.filePath(QStringLiteral("config/Ledvora"));
        const QString file = folder + QStringLiteral("/store.ini");
        if (c.existsWide) {
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[settings]\nzoom=1\n");
            f.close();
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
        }
        appSettings::useFile(file);
        namingWatch::seen.clear();
        const mode_t before = ::umask(c.umask);
        namingWatch::on = true;
        const QString key = appSettings::dbPassword();
        appSettings::set(QStringLiteral("Settings"), QStringLiteral("Zoom"), 4);
        namingWatch::on = false;
        ::umask(before);

        EXPECT_FALSE(key.isEmpty());
        EXPECT_EQ(appSettings::get(QStringLiteral("settings"), QStringLiteral("zoom")).toInt(), 4);
        EXPECT_EQ(appSettings::dbPassword(), key);
        EXPECT_EQ(modeOf(file), mode_t(0600));
        if (!c.existsWide) {
            EXPECT_EQ(modeOf(folder), mode_t(0700));
            EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("config"))), mode_t(0700));
        }
        EXPECT_EQ(modeOf(dir.path()), top); // a folder that was there is left alone
        // Each write came in under a name: none was reachable by another user then.
        EXPECT_FALSE(namingWatch::seen.empty());
        for (const auto& [name, mode] : namingWatch::seen)
            EXPECT_EQ(mode & 077, mode_t(0)) << name << " was " << std::oct << mode;
        // Nothing else is left beside the store.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
        appSettings::useFile(QString());
    }
}

} // namespace
