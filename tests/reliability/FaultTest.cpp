// The writes and syncs an action makes are failed in turn, one per run: the action says so
// and the file is as it was. LEDVORA_FAULT_RUNS sets how many of each kind are failed,
// spread from the first to the last (default 12; 0 fails every one of them).

#include "tests/reliability/FaultVfs.h"
#include "tests/reliability/Harness.h"

#include "core/data/Db.h"

#include <QDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

using namespace reliability;

namespace {

class Fault : public ::testing::TestWithParam<QString> {};

} // namespace

TEST_P(Fault, AFailedWriteOrSyncIsReportedAndChangesNothing) {
    const Action& a = action(GetParam());
    auto p = prepare(a);
    ASSERT_TRUE(p);
    const int runs = envInt("LEDVORA_FAULT_RUNS", 12);
    const QString pw = QString::fromLatin1(password);
    // How many of each the action makes: a run that counts and fails nothing.
    int writes = 0, syncs = 0;
    {
        const Scene s = sceneIn(a, p->freshCopy());
        faultVfs::arm(faultVfs::Kind::Write, 0);
        const Status done = runOnce(a, s);
        faultVfs::disarm(&writes, &syncs);
        ASSERT_TRUE(done.ok()) << done.error().toStdString();
    }
    int injected = 0;
    for (const faultVfs::Kind kind : {faultVfs::Kind::Write, faultVfs::Kind::Sync}) {
        const char* kindName = kind == faultVfs::Kind::Write ? "write" : "sync";
        const int total = kind == faultVfs::Kind::Write ? writes : syncs;
        // The first, the last and evenly between; one past the last must go through.
        QList<int> picks;
        for (int i = 0; i < runs && runs > 1; ++i)
            picks << 1 + int(qint64(total - 1) * i / (runs - 1));
        if (runs <= 0 || total <= runs)
            for (int n = 1; n <= total; ++n)
                picks << n;
        std::sort(picks.begin(), picks.end());
        picks.erase(std::unique(picks.begin(), picks.end()), picks.end());
        picks << total + 1;
        int last = 0;
        for (const int n : picks) {
            SCOPED_TRACE(std::string(kindName) + " " + std::to_string(n));
            const Scene s = sceneIn(a, p->freshCopy());
            db::Connection conn;
            if (a.onConnection) {
                ASSERT_TRUE(conn.open(s.file, pw).ok());
            }
            faultVfs::arm(kind, n);
            const Status done = a.run(s, conn);
            int seenWrites = 0, seenSyncs = 0;
            const bool fired = faultVfs::disarm(&seenWrites, &seenSyncs);
            conn.close();
            const YearState st = stateOf(a, s);
            EXPECT_TRUE(st.sound()) << st.describe().toStdString();
            if (!fired) {
                // Past the action's last one: the run went through.
                EXPECT_TRUE(done.ok()) << done.error().toStdString();
                EXPECT_TRUE(st.sameData(p->after)) << st.describe().toStdString();
                last = kind == faultVfs::Kind::Write ? seenWrites : seenSyncs;
                EXPECT_EQ(n, total + 1) << "fewer than the counting run made";
                break;
            }
            ++injected;
            EXPECT_FALSE(done.ok()) << "a failed " << kindName << " went unreported";
            EXPECT_FALSE(done.error().isEmpty());
            EXPECT_TRUE(st.sameData(p->before)) << done.error().toStdString() << "\n"
                                                << st.describe().toStdString();
            if (HasFailure()) return;
            QDir(s.dir).removeRecursively();
        }
        EXPECT_EQ(last, total);
        std::cout << "[fault] " << a.name.toStdString() << ": " << total << " " << kindName << "s, "
                  << picks.size() - 1 << " failed" << std::endl;
    }
    std::cout << "[fault] " << a.name.toStdString() << ": " << injected << " faults injected"
              << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Actions, Fault, ::testing::ValuesIn(actionNames()),
                         [](const auto& info) { return info.param.toStdString(); });
