// Rows read in place through db::Cursor: typed values, NULLs, early stops and a step that
// fails part-way through the rows.

#include "core/data/Db.h"
#include "tests/support/YearFixture.h"

#include <gtest/gtest.h>

namespace {

// Five rows 1..5; the second column fails on row 3 when asked to.
const char* const kFive = "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                          "WHERE x < 5) SELECT x, x + 0 * abs(-9223372036854775807 - (x = ?)) "
                          "FROM n";

} // namespace

TEST(DbCursor, TypedValuesAndNullsAsStored) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    auto conn = fx.open();
    ASSERT_TRUE(conn);
    const QString narration = QStringLiteral("Fee – Śrī ₹ 5");
    ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Transactions (Rec, RDate, Code, Narration, "
                                          "Receipt_No, Receipts, Ch_Date, Cheque) "
                                          "VALUES (?,?,?,?,?,?,?,?)"),
                           {2.5, QStringLiteral("2008-02-29 00:00:00"), QStringLiteral("A1"),
                            narration, qint64(9000000000LL), 1234.5, QVariant(), QString()})
                    .ok())
        << conn->lastError().toStdString();

    int rows = 0;
    const Status s = conn->scan(
        QStringLiteral("SELECT Rec, RDate, Code, Narration, Receipt_No, Receipts, Ch_Date, "
                       "Cheque, x'00ff', '2008-13-01', 'soon' FROM Transactions"),
        {}, [&](const db::Cursor& c) {
            ++rows;
            EXPECT_EQ(c.count(), 11);
            EXPECT_EQ(c.name(1), QStringLiteral("RDate"));
            using T = db::Cursor::Type;
            const T types[] = {T::Real, T::Text, T::Text, T::Text, T::Integer, T::Real,
                               T::Null, T::Text, T::Blob, T::Text, T::Text};
            for (int i = 0; i < 11; ++i)
                EXPECT_EQ(c.type(i), types[i]) << "column " << i;
            EXPECT_DOUBLE_EQ(c.number(0), 2.5);
            EXPECT_EQ(c.integer(0), 2) << "a real is truncated";
            EXPECT_EQ(c.date(1), QDate(2008, 2, 29)) << "the time part is ignored";
            EXPECT_EQ(c.text(3), narration);
            EXPECT_EQ(c.utf8(3), narration.toUtf8());
            EXPECT_EQ(c.integer(4), 9000000000LL);
            EXPECT_EQ(c.text(4), QStringLiteral("9000000000"));
            EXPECT_DOUBLE_EQ(c.number(5), 1234.5);
            // NULL: zero, an empty text, no date.
            EXPECT_TRUE(c.isNull(6));
            EXPECT_EQ(c.integer(6), 0);
            EXPECT_EQ(c.number(6), 0.0);
            EXPECT_TRUE(c.text(6).isEmpty());
            EXPECT_TRUE(c.utf8(6).isEmpty());
            EXPECT_FALSE(c.date(6).isValid());
            // An empty text is not NULL.
            EXPECT_FALSE(c.isNull(7));
            EXPECT_TRUE(c.text(7).isEmpty());
            EXPECT_EQ(c.utf8(8).size(), 2);
            EXPECT_FALSE(c.date(9).isValid()) << "month 13";
            EXPECT_FALSE(c.date(10).isValid());
            // Out of range columns read as NULL.
            EXPECT_TRUE(c.isNull(11));
            EXPECT_TRUE(c.isNull(-1));
            EXPECT_EQ(c.integer(11), 0);
            return true;
        });
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    EXPECT_EQ(rows, 1);
}

TEST(DbCursor, AFailingStepStopsTheScanWithTheEnginesReason) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    auto conn = fx.open();
    ASSERT_TRUE(conn);
    const QString sql = QString::fromLatin1(kFive);
    struct Case {
        const char* what;
        int failAt;    // 0: no row fails
        int stopAfter; // the callback stops after this many rows (0: never)
        bool ok;
        QList<qint64> seen;
    } cases[] = {
        {"every row", 0, 0, true, {1, 2, 3, 4, 5}},
        {"stopped early", 0, 2, true, {1, 2}},
        {"fails on row 3", 3, 0, false, {1, 2}},
        {"fails on the first row", 1, 0, false, {}},
        {"stopped before the failing row", 3, 2, true, {1, 2}},
        {"the same text once more", 0, 0, true, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<qint64> seen;
        const Status s = conn->scan(sql, {c.failAt}, [&](const db::Cursor& r) {
            seen << r.integer(1);
            return c.stopAfter == 0 || seen.size() < c.stopAfter;
        });
        EXPECT_EQ(s.ok(), c.ok) << s.error().toStdString();
        if (!c.ok) {
            EXPECT_TRUE(s.error().contains(QStringLiteral("overflow"))) << s.error().toStdString();
        }
        EXPECT_EQ(seen, c.seen);
    }
    EXPECT_TRUE(
        conn->exec(QStringLiteral("INSERT INTO Heads (Code) VALUES (?)"), {QStringLiteral("A")})
            .ok())
        << "the connection works after a failed scan";
    EXPECT_FALSE(conn->scan(QStringLiteral("SELECT NoSuchColumn FROM Heads"), {},
                            [](const db::Cursor&) { return true; })
                     .ok());
}
