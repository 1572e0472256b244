// Each action that writes into an existing file, run while another connection reads the
// file: it fails with a message that says so, writes nothing, and once the reader is gone
// the same connection saves for real (no transaction is left open to swallow it).

#include "tests/reliability/Harness.h"

#include "core/data/Db.h"

#include <gtest/gtest.h>

using namespace reliability;

namespace {

class Lock : public ::testing::TestWithParam<QString> {};

} // namespace

TEST_P(Lock, AReaderHoldingTheFileStopsTheSaveCleanly) {
    const Action& a = action(GetParam());
    auto p = prepare(a);
    ASSERT_TRUE(p);
    const QString pw = QString::fromLatin1(password);
    const Scene s = sceneIn(a, p->freshCopy());
    db::Connection conn;
    if (a.onConnection) {
        ASSERT_TRUE(conn.open(s.file, pw).ok());
    }

    Status refused;
    {
        db::Connection reader;
        ASSERT_TRUE(reader.open(s.file, pw).ok());
        db::Transaction read(reader);
        ASSERT_TRUE(read.ok());
        ASSERT_TRUE(reader.scalar(QStringLiteral("SELECT count(*) FROM Heads")).ok());
        refused = a.run(s, conn);
    }
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().contains(QStringLiteral("in use")) ||
                refused.error().contains(QStringLiteral("still open")))
        << refused.error().toStdString();
    EXPECT_FALSE(conn.inTransaction());
    if (!a.onConnection) conn.close();
    {
        // Read while conn is still open: the check sees what another program would.
        const YearState st = YearState::of(s.file, pw);
        EXPECT_TRUE(st.sameData(p->before)) << st.describe().toStdString();
    }

    const Status again = a.run(s, conn);
    EXPECT_TRUE(again.ok()) << again.error().toStdString();
    EXPECT_FALSE(conn.inTransaction());
    conn.close();
    const YearState st = YearState::of(s.file, pw);
    EXPECT_TRUE(st.sameData(p->after)) << st.describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Actions, Lock, ::testing::ValuesIn(actionNamesOnFiles()),
                         [](const auto& info) { return info.param.toStdString(); });
