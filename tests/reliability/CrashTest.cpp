// A run of each writing action is killed at a random moment; the file it was writing
// must then be exactly as before or as after the action, whole, and its counters must
// agree. LEDVORA_CRASH_TRIALS sets the trials per action, LEDVORA_CRASH_SEED the seed.

#include "tests/reliability/Harness.h"

#include "core/data/Db.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace reliability;

namespace {

struct Child {
    pid_t pid = -1;
    int ready = -1; // read end: one byte when the action starts
};

// Forks a child that runs the action and leaves with 0 when it went through.
Child start(const Action& a, const Scene& s) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        db::Connection conn;
        if (a.onConnection && !conn.open(s.file, QString::fromLatin1(password)).ok()) ::_exit(4);
        const char go = 1;
        if (::write(fds[1], &go, 1) != 1) ::_exit(5);
        const Status done = a.run(s, conn);
        conn.close();
        ::_exit(done.ok() ? 0 : 3);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

bool waitReady(const Child& c) {
    char go = 0;
    const bool ok = ::read(c.ready, &go, 1) == 1;
    ::close(c.ready);
    return ok;
}

class Crash : public ::testing::TestWithParam<QString> {};

} // namespace

TEST_P(Crash, AKilledRunLeavesTheFileAsBeforeOrAsAfter) {
    const Action& a = action(GetParam());
    auto p = prepare(a);
    ASSERT_TRUE(p);
    const int trials = envInt("LEDVORA_CRASH_TRIALS", 6);
    const quint64 seed =
        quint64(envInt("LEDVORA_CRASH_SEED", int(QDateTime::currentSecsSinceEpoch() % 1000000)));
    const QString pw = QString::fromLatin1(password);

    // How long a whole run takes once started: kills fall inside that span.
    qint64 spanNs = 0;
    {
        const Scene s = sceneIn(a, p->freshCopy());
        const Child c = start(a, s);
        ASSERT_GT(c.pid, 0);
        ASSERT_TRUE(waitReady(c));
        QElapsedTimer t;
        t.start();
        int status = 0;
        ::waitpid(c.pid, &status, 0);
        spanNs = t.nsecsElapsed();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ASSERT_TRUE(stateOf(a, s).sameData(p->after));
    }

    int killed = 0, asBefore = 0, asAfter = 0, journals = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const quint64 trialSeed = seed * 1000003 + quint64(trial);
        SCOPED_TRACE(QStringLiteral("%1: seed %2 trial %3 (LEDVORA_CRASH_SEED=%2)")
                         .arg(a.name)
                         .arg(seed)
                         .arg(trial)
                         .toStdString());
        std::mt19937_64 rng(trialSeed);
        const qint64 delayNs = std::uniform_int_distribution<qint64>(0, spanNs + spanNs / 10)(rng);
        const Scene s = sceneIn(a, p->freshCopy());
        const Child c = start(a, s);
        ASSERT_GT(c.pid, 0);
        ASSERT_TRUE(waitReady(c));
        const timespec pause{time_t(delayNs / 1000000000), long(delayNs % 1000000000)};
        ::nanosleep(&pause, nullptr);
        ::kill(c.pid, SIGKILL);
        int status = 0;
        ::waitpid(c.pid, &status, 0);
        if (WIFSIGNALED(status)) {
            ++killed;
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 0) << "the action failed on its own";
        }
        if (QFileInfo::exists(s.file + QStringLiteral("-journal"))) ++journals;

        const YearState st = stateOf(a, s);
        EXPECT_TRUE(st.sound()) << st.describe().toStdString();
        const bool before = st.sameData(p->before);
        const bool after = st.sameData(p->after);
        EXPECT_TRUE(before || after)
            << "after " << delayNs << " ns: " << st.describe().toStdString()
            << "\nbefore: " << p->before.describe().toStdString()
            << "\nafter: " << p->after.describe().toStdString();
        asBefore += before;
        asAfter += after && !before;
        // Whatever the kill left beside the file does not stop the action next time.
        if (before && !after) {
            const Status again = runOnce(a, s);
            EXPECT_TRUE(again.ok()) << again.error().toStdString();
            EXPECT_TRUE(stateOf(a, s).sameData(p->after));
        }
        if (HasFailure()) break;
        QDir(s.dir).removeRecursively();
    }
    std::cout << "[crash] " << a.name.toStdString() << ": " << trials << " trials, " << killed
              << " killed, " << asBefore << " as before, " << asAfter << " as after, " << journals
              << " journals left, run " << spanNs / 1000 << " us, seed " << seed << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Actions, Crash, ::testing::ValuesIn(actionNames()),
                         [](const auto& info) { return info.param.toStdString(); });
