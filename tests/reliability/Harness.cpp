/*
 * Builds the reference that the reliability tests measure an action against. prepare fills a
 * template folder, reads its state, runs the action once on a copy through runOnce and reads the
 * state again. Tests then call freshCopy for each trial, so the template stays as it was prepared.
 */
#include "tests/reliability/Harness.h"

#include "core/data/Db.h"

#include <QDir>
#include <gtest/gtest.h>

namespace reliability {

// The number is raised before use, so prepare's own reference run gets trial1 and a test's first
// copy is trial2.
QString Prepared::freshCopy() {
    const QString dir = root.filePath(QStringLiteral("trial%1").arg(++trialNo));
    EXPECT_TRUE(copyFolder(templ, dir));
    return dir;
}

Status runOnce(const Action& a, const Scene& s) {
    db::Connection conn;
    if (a.onConnection) {
        const Status opened = conn.open(s.file, QString::fromLatin1(password));
        if (!opened) return opened;
    }
    const Status done = a.run(s, conn);
    // Reached when the action failed too, so no run leaves the connection open.
    conn.close();
    return done;
}

std::unique_ptr<Prepared> prepare(const Action& a) {
    auto p = std::make_unique<Prepared>();
    EXPECT_TRUE(p->root.isValid());
    p->templ = p->root.filePath(QStringLiteral("start"));
    EXPECT_TRUE(QDir().mkpath(p->templ));
    a.prepare(sceneIn(a, p->templ));
    // HasFailure covers the whole current test, so a failure from before this call also gives
    // null.
    if (::testing::Test::HasFailure()) return nullptr;
    const QString pw = QString::fromLatin1(password);
    p->before = stateOf(a, sceneIn(a, p->templ));
    const Scene ref = sceneIn(a, p->freshCopy());
    const Status done = runOnce(a, ref);
    EXPECT_TRUE(done.ok()) << a.name.toStdString() << ": " << done.error().toStdString();
    p->after = stateOf(a, ref);
    EXPECT_TRUE(p->before.sound()) << p->before.describe().toStdString();
    EXPECT_TRUE(p->after.sound()) << p->after.describe().toStdString();
    EXPECT_TRUE(p->after.exists);
    // Compaction is exempt because its two states may hold equal data.
    if (a.name != u"compaction") {
        EXPECT_FALSE(p->after.sameData(p->before)) << "the action changes something";
    }
    if (::testing::Test::HasFailure()) return nullptr;
    return p;
}

int envInt(const char* name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

} // namespace reliability
