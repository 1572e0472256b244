// The disk is full, or the file system is read-only (file and folder alike, root or not):
// each action, its open included, fails with a message that says why, and the file is as
// it was. Runs on a small tmpfs of its own; skipped where one can't be mounted.

#include "tests/reliability/Harness.h"

#include "core/data/Db.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace reliability;

namespace {

// A tmpfs mounted on a temporary folder for as long as the object lives. If the folder or the
// mount fails, mounted() stays false and path() is still an ordinary folder, so check mounted()
// before fill(), which would otherwise write to the disk behind it.
class SmallDisk {
public:
    explicit SmallDisk(const QString& size) {
        if (!m_dir.isValid()) return;
        m_mounted = QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=" + size,
                                                                "tmpfs", m_dir.path()}) == 0;
    }
    // This body runs before m_dir is destroyed, so the tmpfs is unmounted first and QTemporaryDir
    // then finds a plain folder it can remove.
    ~SmallDisk() {
        if (m_mounted) QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    bool setReadOnly(bool ro) {
        return QProcess::execute(QStringLiteral("mount"),
                                 {"-o", ro ? "remount,ro" : "remount,rw", m_dir.path()}) == 0;
    }
    // Takes every free byte.
    void fill() {
        QFile f(m_dir.filePath(QStringLiteral("filler")));
        if (!f.open(QIODevice::WriteOnly)) return;
        // Blocks of 64 KiB take most of the space quickly. Single bytes then use up what a block
        // could not, and the flush makes each one reach the file system instead of waiting in
        // QFile's buffer.
        const QByteArray block(64 * 1024, 'x');
        while (f.write(block) > 0) {
        }
        const QByteArray byte(1, 'x');
        while (f.write(byte) > 0 && f.flush()) {
        }
    }
    void unfill() { QFile::remove(m_dir.filePath(QStringLiteral("filler"))); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

class Disk : public ::testing::TestWithParam<QString> {};

} // namespace

TEST_P(Disk, AFullDiskOrAReadOnlyFileSystemStopsTheSaveWithItsReason) {
    const Action& a = action(GetParam());
    auto p = prepare(a);
    ASSERT_TRUE(p);
    SmallDisk disk(QStringLiteral("4m"));
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString pw = QString::fromLatin1(password);

    // on brings the condition about, off lifts it, and says is the word the action's error must
    // contain, in upper or lower case.
    struct Case {
        const char* what;
        std::function<void()> on, off;
        const char* says;
    } cases[] = {
        {"full disk", [&] { disk.fill(); }, [&] { disk.unfill(); }, "full"},
        {"read-only", [&] { ASSERT_TRUE(disk.setReadOnly(true)); },
         [&] { ASSERT_TRUE(disk.setReadOnly(false)); }, "read-only"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString dir = disk.path() + QStringLiteral("/run%1").arg(++n);
        // Copied before on(), while the disk still has room and can be written.
        ASSERT_TRUE(copyFolder(p->templ, dir));
        const Scene s = sceneIn(a, dir);
        c.on();
        const Status done = runOnce(a, s);
        // Lifted before the state is read, and because the second run needs to write.
        c.off();
        EXPECT_FALSE(done.ok());
        EXPECT_TRUE(done.error().contains(QLatin1String(c.says), Qt::CaseInsensitive))
            << done.error().toStdString();
        const YearState st = stateOf(a, s);
        EXPECT_TRUE(st.sameData(p->before)) << st.describe().toStdString();
        // The retry uses the same folder, not a fresh copy, so whatever the failed run left there
        // must not get in its way.
        const Status again = runOnce(a, s);
        EXPECT_TRUE(again.ok()) << again.error().toStdString();
        EXPECT_TRUE(stateOf(a, s).sameData(p->after));
        QDir(dir).removeRecursively();
    }
}

INSTANTIATE_TEST_SUITE_P(Actions, Disk, ::testing::ValuesIn(actionNames()),
                         [](const auto& info) { return info.param.toStdString(); });
