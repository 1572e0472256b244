// The period sums of the reports read a date range from one index alone; an older
// file gets that index in place of its plain date index when it is opened, and a
// second open finds nothing to do.

#include "tests/support/openTestSupport.h"

#include "core/data/SchemaUpgrade.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace openTest;

namespace {

const QString periodSums =
    QStringLiteral("EXPLAIN QUERY PLAN SELECT Code, SUM(Receipts), SUM(Payments) FROM Transactions "
                   "WHERE RDate >= ? AND RDate <= ? GROUP BY Code");

QString planOf(db::Connection& c) {
    QStringList details;
    auto rows = c.query(periodSums, {QStringLiteral("2007-10-01"), QStringLiteral("2007-10-31")});
    if (!rows) return rows.error();
    for (const db::Row& r : *rows)
        details << r.text(QStringLiteral("detail"));
    return details.join(QLatin1Char('|'));
}

} // namespace

TEST(ReportIndexUpgrade, AnOlderFileGetsThePeriodSumIndexOnOpenOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("OLD2007.MDB"));
    ASSERT_TRUE(makeOldShapeFile(path, false));
    {
        db::Connection c;
        ASSERT_TRUE(c.open(path, password));
        c.exec(QStringLiteral("DROP INDEX IF EXISTS ix_Transactions_DateSums"));
        EXPECT_FALSE(planOf(c).contains(QStringLiteral("ix_Transactions_DateSums")));
    }
    const auto upgrade = [&] {
        db::Connection c;
        EXPECT_TRUE(c.open(path, password));
        SchemaUpgrade up(c, {QString(), password},
                         [](const QString&, int, const QString&) { return 1; });
        EXPECT_TRUE(up.runOnOpen());
        return up.changed();
    };
    EXPECT_TRUE(upgrade());
    {
        db::Connection c;
        ASSERT_TRUE(c.open(path, password));
        EXPECT_TRUE(planOf(c).contains(QStringLiteral("COVERING INDEX ix_Transactions_DateSums")))
            << planOf(c).toStdString();
        // It serves every look-up by date the plain date index served, so that one goes.
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = "
                                          "'ix_Transactions_RDate'"))
                      ->toInt(),
                  0);
    }
    const QString before = dumpFile(path);
    EXPECT_FALSE(upgrade());
    EXPECT_EQ(dumpFile(path), before);
}
