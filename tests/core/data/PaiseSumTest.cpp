// paise_sum gives, for every kind of stored amount, the paise the plain SQL sum of
// CAST(ROUND(x * 100) AS INTEGER) gives, and says so when a sum leaves the integers.

#include "core/data/PaiseSum.h"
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

// paise_sides gives in one call the four sums the CASE pairs give: a side of 0 (or false),
// a side of 1, and a NULL side that counts on neither; an overflow on any side fails it.
TEST(PaiseSum, SidesAreTheFourCaseSumsInOneCall) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
    auto conn = fx.open();
    ASSERT_TRUE(conn);
    ASSERT_TRUE(
        conn->exec(QStringLiteral("CREATE TABLE Split (Grp INTEGER, Day TEXT, R DOUBLE, P DOUBLE)"))
            .ok());
    const struct {
        int group;
        QVariant day, r, p;
    } rows[] = {
        {1, "2007-04-01", 0.005, QVariant()},
        {1, "2007-10-01", 1.115, 2.675},
        {1, "2007-09-30", -0.005, 7},
        {1, QVariant(), 100.0, 200.0},
        {2, "2008-03-31", 999999999999.99, 0},
        {2, "2008-03-31", 999999999999.99, -0.01},
        {2, 20071001, 3.0, 4.0},
        {2, "2007-10-01 10:00:00", QStringLiteral("12.5"), 0.1 + 0.2},
        {3, QVariant(), 5.0, 6.0},
    };
    for (const auto& r : rows)
        ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Split VALUES (?, ?, ?, ?)"),
                               {r.group, r.day, r.r, r.p})
                        .ok());
    const auto sums = conn->query(QStringLiteral(
        "SELECT Grp, paise_sides(Day >= '2007-10-01', R, P),"
        " paise_sum(CASE WHEN Day < '2007-10-01' THEN R END) || ' ' ||"
        " paise_sum(CASE WHEN Day < '2007-10-01' THEN P END) || ' ' ||"
        " paise_sum(CASE WHEN Day >= '2007-10-01' THEN R END) || ' ' ||"
        " paise_sum(CASE WHEN Day >= '2007-10-01' THEN P END) FROM Split GROUP BY Grp"));
    ASSERT_TRUE(sums) << sums.error().toStdString();
    ASSERT_EQ(sums->size(), 3);
    for (const auto& r : *sums) {
        SCOPED_TRACE(r.value(0).toInt());
        EXPECT_EQ(r.value(1).toString(), r.value(2).toString());
    }
    EXPECT_EQ(sums->at(2).value(1).toString(), QStringLiteral("0 0 0 0"));
    const auto none =
        conn->scalar(QStringLiteral("SELECT paise_sides(1, R, P) FROM Split WHERE Grp = 9"));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->toString(), QStringLiteral("0 0 0 0"));
    for (const char* sql :
         {"SELECT paise_sides(1, x, 0) FROM (SELECT 9.0e16 AS x UNION ALL SELECT 9.0e16)",
          "SELECT paise_sides(0, 0, x) FROM (SELECT 1e300 AS x)",
          "SELECT paise_sides(1, 0, x) FROM (SELECT 9223372036854775807 AS x)"}) {
        SCOPED_TRACE(sql);
        const auto over = conn->scalar(QString::fromLatin1(sql));
        ASSERT_FALSE(over);
        EXPECT_TRUE(over.error().contains(QStringLiteral("overflow")))
            << over.error().toStdString();
    }
}

// paise_codes gives each code's paise_sides as GROUP BY Code COLLATE NOCASE gives them, in
// the same order and with the same code text (the group's last row's), whatever order the
// rows come in; a NULL code or side counts nowhere, and an overflow fails it.
TEST(PaiseSum, CodesAreTheGroupsOfTheirNocaseCodes) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
    auto conn = fx.open();
    ASSERT_TRUE(conn);
    ASSERT_TRUE(conn->exec(QStringLiteral("CREATE TABLE Coded (Code TEXT COLLATE NOCASE, Day TEXT,"
                                          " R DOUBLE, P DOUBLE)"))
                    .ok());
    const struct {
        QVariant code, day, r, p;
    } rows[] = {
        {"b2", "2007-04-01", 0.005, QVariant()},
        {"A1", "2007-10-01", 1.115, 2.675},
        {"a1", "2007-09-30", -0.005, 7},
        {"B2", QVariant(), 100.0, 200.0},
        {QVariant(), "2008-03-31", 5.0, 6.0},
        {"", "2008-01-01", 1.0, 2.0},
        {"a1 ", "2007-11-01", 3.0, 4.0},
        {"Ä1", "2007-12-01", 999999999999.99, 0.1 + 0.2},
        {"ä1", "2007-05-01", 0.01, 0.02},
        {"b", "2007-10-02", QStringLiteral("12.5"), 0},
        {"A1", "2007-06-01", 0.3, 0.4},
        {"Z9\t\n", "2007-10-01", 1.0, 1.0},
        {QByteArray("\x00\x01", 2), "2007-10-01", 8.0, 9.0},
    };
    for (const auto& r : rows)
        ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Coded VALUES (?, ?, ?, ?)"),
                               {r.code, r.day, r.r, r.p})
                        .ok());
    ASSERT_TRUE(conn->exec(QStringLiteral("CREATE INDEX Coded_Code ON Coded (Code, Day)")).ok());
    // As the reports read: in the order of an index on the code.
    const auto grouped = conn->query(QStringLiteral(
        "SELECT Code, paise_sides(Day >= '2007-10-01', R, P) FROM Coded INDEXED BY Coded_Code"
        " WHERE Code >= '' GROUP BY Code"));
    ASSERT_TRUE(grouped) << grouped.error().toStdString();
    // Each group as its code's bytes and sums, and with the code's A-Z as a-z.
    QStringList expected, expectedFolded;
    for (const auto& r : *grouped) {
        const QByteArray code = r.value(0).toByteArray();
        expected << code.toHex() + u' ' + r.value(1).toString();
        expectedFolded << code.toLower().toHex() + u' ' + r.value(1).toString();
    }
    ASSERT_EQ(expected.size(), 9);
    // In the index's order, and in the table's, whose groups are the same.
    for (const char* from : {"Coded INDEXED BY Coded_Code WHERE Code >= ''", "Coded NOT INDEXED"}) {
        SCOPED_TRACE(from);
        const auto blob = conn->scalar(
            QStringLiteral("SELECT paise_codes(Code, Day >= '2007-10-01', R, P) FROM %1")
                .arg(QLatin1String(from)));
        ASSERT_TRUE(blob) << blob.error().toStdString();
        QStringList got, folded;
        const QByteArray bytes = blob->toByteArray();
        ASSERT_TRUE(db::eachPaiseCode(bytes, [&](QByteArrayView code, const qint64* s) {
            const QString sums =
                QStringLiteral(" %1 %2 %3 %4").arg(s[0]).arg(s[1]).arg(s[2]).arg(s[3]);
            got << code.toByteArray().toHex() + sums;
            folded << code.toByteArray().toLower().toHex() + sums;
        }));
        EXPECT_EQ(folded, expectedFolded);
        // The code as the group's last row in the index gives it.
        if (from[5] == ' ') {
            EXPECT_EQ(got, expected);
        }
    }
    // A NULL side counts nowhere; no row gives no group.
    const auto none =
        conn->scalar(QStringLiteral("SELECT paise_codes(Code, NULL, R, P) FROM Coded"));
    ASSERT_TRUE(none);
    int groups = 0;
    EXPECT_TRUE(
        db::eachPaiseCode(none->toByteArray(), [&](QByteArrayView, const qint64*) { ++groups; }));
    EXPECT_EQ(groups, 0);
    EXPECT_FALSE(db::eachPaiseCode(QByteArray("\x05\x00\x00\x00"
                                              "ab",
                                              6),
                                   [](QByteArrayView, const qint64*) {}))
        << "a cut blob";
    const auto over = conn->scalar(QStringLiteral(
        "SELECT paise_codes('A', 1, x, 0) FROM (SELECT 9.0e16 AS x UNION ALL SELECT 9.0e16)"));
    ASSERT_FALSE(over);
    EXPECT_TRUE(over.error().contains(QStringLiteral("overflow"))) << over.error().toStdString();
}
