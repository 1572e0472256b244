// A journal left by a process killed in the middle of a save: beside the file it belongs
// to, the open rolls the save back; beside another copy put in the file's place, that
// copy is kept aside whole before anything is played into it.

#include "tests/reliability/Harness.h"

#include "core/MsgService.h"
#include "core/data/Db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace reliability;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A child writes rows past what its cache holds (so the file itself is changed and the
// journal is live), then is killed before it commits. With spill off it changes a few
// rows that stay in its cache: the file is untouched and the journal holds nothing yet.
void killMidSave(const QString& file, bool spill = true) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        db::Connection c;
        if (!c.open(file, QString::fromLatin1(password)).ok()) ::_exit(4);
        if (spill) c.exec(QStringLiteral("PRAGMA cache_size = 8"));
        db::Transaction tx(c);
        for (int i = 0; i < (spill ? 2000 : 3); ++i)
            c.exec(QStringLiteral("UPDATE Transactions SET Narration = ? WHERE Rec = ?"),
                   {QStringLiteral("Half-saved change %1 of a save that never ends").arg(i),
                    double(1 + i % 400)});
        const char go = 1;
        if (::write(fds[1], &go, 1) != 1) ::_exit(5);
        ::pause();
        ::_exit(0);
    }
    ::close(fds[1]);
    char go = 0;
    ASSERT_EQ(::read(fds[0], &go, 1), 1);
    ::close(fds[0]);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

QStringList keptCopies(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("*.kept-*")}, QDir::Files, QDir::Name);
}

} // namespace

TEST(StaleJournal, BesideItsOwnFileTheSaveIsRolledBackAndBesideAnotherCopyNothingIsLost) {
    const Action& a = action(QStringLiteral("posting"));
    auto p = prepare(a);
    ASSERT_TRUE(p);
    const QString pw = QString::fromLatin1(password);

    // Its own file: the state before the killed save.
    const Scene own = sceneIn(a, p->freshCopy());
    killMidSave(own.file);
    ASSERT_TRUE(QFileInfo(own.file + QStringLiteral("-journal")).size() > 0);
    EXPECT_FALSE(readAll(own.file) == readAll(sceneIn(a, p->templ).file))
        << "the killed save had written into the file";
    const YearState st = YearState::of(own.file, pw);
    EXPECT_TRUE(st.sound()) << st.describe().toStdString();
    EXPECT_TRUE(st.sameData(p->before)) << st.describe().toStdString();
    EXPECT_FALSE(QFileInfo::exists(own.file + QStringLiteral("-journal")));
    EXPECT_EQ(keptCopies(own.dir).size(), 2);

    // Another copy put in the file's place (the file after a save done elsewhere).
    const Scene other = sceneIn(a, p->freshCopy());
    killMidSave(other.file);
    const QString afterCopy = p->root.filePath(QStringLiteral("trial1/") + a.fileName);
    const QByteArray copied = readAll(afterCopy);
    ASSERT_FALSE(copied.isEmpty());
    QFile::remove(other.file);
    ASSERT_TRUE(QFile::copy(afterCopy, other.file));
    db::Connection conn;
    const Status opened = conn.open(other.file, pw);
    conn.close();
    const QStringList kept = keptCopies(other.dir);
    ASSERT_EQ(kept.size(), 2) << opened.error().toStdString();
    const QString keptFile = other.dir + u'/' + kept.filter(QStringLiteral(".MDB.kept-")).value(0);
    EXPECT_TRUE(readAll(keptFile) == copied) << "the copy is kept byte for byte";
    const QString restored = other.dir + QStringLiteral("/RESTORED.MDB");
    ASSERT_TRUE(QFile::copy(keptFile, restored));
    EXPECT_TRUE(YearState::of(restored, pw).sameData(p->after));
}

// Opened twice, as the open dialog does (a probe, then the load): a journal with nothing to
// play back goes quietly; a live one is told once and kept aside once.
TEST(StaleJournal, AJournalIsToldAndKeptAtMostOnceAndOnlyWhenItHoldsASave) {
    const Action& a = action(QStringLiteral("posting"));
    auto p = prepare(a);
    ASSERT_TRUE(p);
    const QString pw = QString::fromLatin1(password);
    const struct {
        const char* what;
        bool spill;
        int notices;
        int copies;
    } cases[] = {{"killed before the file was touched", false, 0, 0},
                 {"killed after writing into the file", true, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Scene s = sceneIn(a, p->freshCopy());
        killMidSave(s.file, c.spill);
        ASSERT_TRUE(QFileInfo::exists(s.file + QStringLiteral("-journal")));
        ScriptedMsgService msgs;
        for (int open = 0; open < 2; ++open) {
            db::Connection conn;
            const Status opened = conn.open(s.file, pw);
            ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
        }
        EXPECT_EQ(msgs.count(), c.notices) << msgs.prompts().join(u'|').toStdString();
        EXPECT_EQ(keptCopies(s.dir).size(), c.copies);
        EXPECT_FALSE(QFileInfo::exists(s.file + QStringLiteral("-journal")));
        const YearState st = YearState::of(s.file, pw);
        EXPECT_TRUE(st.sound()) << st.describe().toStdString();
        EXPECT_TRUE(st.sameData(p->before)) << st.describe().toStdString();
    }
}
