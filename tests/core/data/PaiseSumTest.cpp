// paise_sum gives, for every kind of stored amount, the paise the plain SQL sum of
// CAST(ROUND(x * 100) AS INTEGER) gives, and says so when a sum leaves the integers.

#include "core/data/Db.h"
#include "tests/support/YearFixture.h"

#include <gtest/gtest.h>

TEST(PaiseSum, SumsAsTheRoundedPaiseOfEachValue) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
    auto conn = fx.open();
    ASSERT_TRUE(conn);
    ASSERT_TRUE(conn->exec(QStringLiteral("CREATE TABLE Amounts (Grp INTEGER, Amount DOUBLE)")).ok());
    const struct {
        int group;
        QVariant value;
    } rows[] = {
        {1, 0.005},           {1, -0.005},         {1, 1.115},     {1, 2.675},
        {2, 999999999999.99}, {2, 999999999999.99}, {2, -0.01},    {2, 123456789012.35},
        {3, QVariant()},      {3, 7},              {3, QStringLiteral("12.5")},
        {3, QStringLiteral("not a number")},       {3, -4.445},    {3, 0.1 + 0.2},
        {4, QVariant()},      {5, -999999999999.99}, {5, 0.004999}, {5, -1e-9},
    };
    for (const auto& r : rows)
        ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Amounts VALUES (?, ?)"), {r.group, r.value}).ok());
    const auto pairs = conn->query(QStringLiteral(
        "SELECT Grp, paise_sum(Amount), SUM(CAST(ROUND(COALESCE(Amount, 0) * 100) AS INTEGER)) "
        "FROM Amounts GROUP BY Grp"));
    ASSERT_TRUE(pairs) << pairs.error().toStdString();
    ASSERT_EQ(pairs->size(), 5);
    for (const auto& r : *pairs) {
        SCOPED_TRACE(r.value(0).toInt());
        EXPECT_EQ(r.value(1).toLongLong(), r.value(2).toLongLong());
    }
    const auto none = conn->scalar(QStringLiteral("SELECT paise_sum(Amount) FROM Amounts WHERE Grp = 9"));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->toLongLong(), 0) << "no value sums to nothing, not to NULL";

    // Past what whole paise can hold: an error, never a wrapped or clamped figure.
    for (const char* sql : {"SELECT paise_sum(x) FROM (SELECT 9.0e16 AS x UNION ALL SELECT 9.0e16)",
                            "SELECT paise_sum(x) FROM (SELECT 1e300 AS x)",
                            "SELECT paise_sum(x) FROM (SELECT 9223372036854775807 AS x)"}) {
        SCOPED_TRACE(sql);
        const auto over = conn->scalar(QString::fromLatin1(sql));
        ASSERT_FALSE(over);
        EXPECT_TRUE(over.error().contains(QStringLiteral("overflow"))) << over.error().toStdString();
    }
}
