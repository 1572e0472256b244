// The reports' sums read only indexes: every head's sums of a period in one pass in
// code order, those of the whole year from the narrower code index, and the sums of a few
// days by date. An older file gets the indexes it lacks in place of the plain ones it had
// when it is opened, and keeps the narrower code index it has; a second open does nothing.

#include "tests/support/openTestSupport.h"

#include "core/data/SchemaUpgrade.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace openTest;

namespace {

QString planOf(db::Connection& c, const QString& sql) {
    QStringList details;
    auto rows = c.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql,
                        {QStringLiteral("2007-10-01"), QStringLiteral("2007-10-31")});
    if (!rows) return rows.error();
    for (const db::Row& r : *rows)
        details << r.text(QStringLiteral("detail"));
    return details.join(QLatin1Char('|'));
}

int indexCount(db::Connection& c, const QString& name) {
    return c
        .scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                               "name = ?"),
                {name})
        ->toInt();
}

} // namespace

TEST(ReportIndexUpgrade, AnOlderFileGetsTheReportSumIndexesOnOpenOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("OLD2007.MDB"));
    ASSERT_TRUE(makeOldShapeFile(path, false));
    {
        // The indexes an older file has.
        db::Connection c;
        ASSERT_TRUE(c.open(path, password));
        for (const char* sql :
             {"DROP INDEX IF EXISTS ix_Transactions_CodeDateSums",
              "DROP INDEX IF EXISTS ix_Transactions_DateSums",
              "CREATE INDEX IF NOT EXISTS ix_Transactions_RDate ON Transactions (RDate)",
              "CREATE INDEX IF NOT EXISTS ix_Transactions_CodeSums ON Transactions (Code, "
              "Receipts, Payments)"})
            ASSERT_TRUE(c.exec(QString::fromLatin1(sql))) << sql;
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
    const struct {
        const char* sql;
        const char* index;
    } reads[] = {
        {"SELECT Code, SUM(Receipts), SUM(Payments) FROM Transactions WHERE +RDate >= ? AND "
         "+RDate <= ? GROUP BY Code",
         "COVERING INDEX ix_Transactions_CodeDateSums"},
        {"SELECT SUM(Receipts), SUM(Payments) FROM Transactions WHERE RDate >= ? AND RDate <= ? "
         "AND Code <> 'C'",
         "COVERING INDEX ix_Transactions_DateSums"},
        {"SELECT Code, SUM(Receipts), SUM(Payments) FROM Transactions WHERE ? <> ? GROUP BY Code",
         "COVERING INDEX ix_Transactions_CodeSums"},
    };
    {
        db::Connection c;
        ASSERT_TRUE(c.open(path, password));
        for (const auto& r : reads) {
            const QString plan = planOf(c, QString::fromLatin1(r.sql));
            EXPECT_TRUE(plan.contains(QString::fromLatin1(r.index))) << plan.toStdString();
            EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
        }
        // The plain indexes they take the place of are gone.
        for (const char* old : {"ix_Transactions_RDate", "ix_Transactions_Code"})
            EXPECT_EQ(indexCount(c, QString::fromLatin1(old)), 0) << old;
        EXPECT_EQ(indexCount(c, QStringLiteral("ix_Transactions_CodeSums")), 1);
    }
    const QString before = dumpFile(path);
    EXPECT_FALSE(upgrade());
    EXPECT_EQ(dumpFile(path), before);
}
