// Rows read in place through db::Cursor: typed values, NULLs, early stops and a step that
// fails part-way through the rows.

#include "core/data/Db.h"
#include "tests/support/YearFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <sched.h>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// This thread (and the threads it starts) on at most `most` of its cores while it lives.
class CoresPinned {
public:
    explicit CoresPinned(int most) {
        sched_getaffinity(0, sizeof m_was, &m_was);
        if (most <= 0) return;
        cpu_set_t fewer;
        CPU_ZERO(&fewer);
        for (int c = 0, n = 0; c < CPU_SETSIZE && n < most; ++c)
            if (CPU_ISSET(c, &m_was)) CPU_SET(c, &fewer), ++n;
        m_pinned = sched_setaffinity(0, sizeof fewer, &fewer) == 0;
    }
    ~CoresPinned() {
        if (m_pinned) sched_setaffinity(0, sizeof m_was, &m_was);
    }

private:
    cpu_set_t m_was;
    bool m_pinned = false;
};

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
    // Stepped row by row, and read in one step.
    for (const QString& sql :
         {QString::fromLatin1(kFive),
          QStringLiteral("SELECT each_row(x, x + 0 * abs(-9223372036854775807 - (x = ?))) FROM "
                         "(%1)")
              .arg(QString::fromLatin1(kFive).section(QStringLiteral(" SELECT x, "), 0, 0) +
                   QStringLiteral(" SELECT x FROM n"))}) {
        SCOPED_TRACE(sql.toStdString());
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
                EXPECT_TRUE(s.error().contains(QStringLiteral("overflow")))
                    << s.error().toStdString();
            }
            EXPECT_EQ(seen, c.seen);
        }
    }
    EXPECT_TRUE(
        conn->exec(QStringLiteral("INSERT INTO Heads (Code) VALUES (?)"), {QStringLiteral("A")})
            .ok())
        << "the connection works after a failed scan";
    EXPECT_FALSE(conn->scan(QStringLiteral("SELECT NoSuchColumn FROM Heads"), {},
                            [](const db::Cursor&) { return true; })
                     .ok());
}

// The amount in paise read in place equals the layer's SQL expression for it, value by
// value: halves away from zero, NULL, texts and integers as stored, and beyond 2^52.
TEST(DbCursor, PaiseAsTheSqlExpressionGivesThem) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    auto conn = fx.open();
    ASSERT_TRUE(conn);
    ASSERT_TRUE(conn->exec(QStringLiteral("CREATE TABLE Amounts (v)")).ok());
    const QVariantList values = {0.005,
                                 -0.005,
                                 1.005,
                                 0.015,
                                 -2.675,
                                 123456.785,
                                 999999.995,
                                 0.1 + 0.2,
                                 QVariant(),
                                 QStringLiteral("12.345"),
                                 QStringLiteral("not a number"),
                                 qint64(5),
                                 qint64(-7),
                                 1e15 + 0.5,
                                 -1e17,
                                 1e300};
    for (const QVariant& v : values)
        ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Amounts (v) VALUES (?)"), {v}).ok());
    int rows = 0;
    const Status s = conn->scan(
        QStringLiteral("SELECT v, CAST(ROUND(COALESCE(v, 0) * 100) AS INTEGER) FROM Amounts"), {},
        [&](const db::Cursor& c) {
            EXPECT_EQ(c.paise(0), c.integer(1))
                << "value " << values[rows].toString().toStdString();
            ++rows;
            return true;
        });
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    EXPECT_EQ(rows, values.size());
}

// A table read in stretches on several threads: every row once, each part's rows in table
// order and part 0 first; a failing part fails the read; while it runs, no other connection
// can end a save on the file.
TEST(DbCursor, ReadInPartsSeesEveryRowOnceInOneStateOfTheFile) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    auto conn = fx.open();
    ASSERT_TRUE(conn);
    ASSERT_TRUE(conn->exec(QStringLiteral("CREATE TABLE Numbers (n INTEGER)")).ok());
    {
        db::Transaction t(*conn);
        for (int i = 1; i <= 1000; ++i)
            ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Numbers (n) VALUES (?)"), {i}).ok());
        ASSERT_TRUE(t.commit().ok());
    }
    // Gaps in the row ids: the stretches are by id, not by count.
    ASSERT_TRUE(conn->exec(QStringLiteral("DELETE FROM Numbers WHERE n % 7 = 0 OR n < 50")).ok());
    const QString sql =
        QStringLiteral("SELECT n FROM Numbers WHERE n % ? <> 0 AND rowid >= ? AND rowid < ?");

    struct Case {
        qint64 rowsPerPart;
        int maxParts;
        int cores; // the cores the read may use; 0: all of this process's
    };
    // More parts than cores: the readers share them out as they go.
    for (const Case c : {Case{100000, 4, 0}, Case{100, 3, 0}, Case{1, 8, 0}, Case{10, 0, 0},
                         Case{1, 8, 2}, Case{1, 8, 1}, Case{10, 0, 2}}) {
        SCOPED_TRACE(testing::Message() << c.rowsPerPart << " rows a part, " << c.maxParts
                                        << " parts, " << c.cores << " cores");
        const CoresPinned pinned(c.cores);
        std::vector<std::vector<qint64>> seen(size_t(std::max(8, db::defaultParts())));
        std::vector<std::set<std::thread::id>> partThreads(seen.size());
        std::set<std::thread::id> threads;
        std::mutex lock;
        const Status s =
            conn->scanInParts(QStringLiteral("Numbers"), sql, {11}, {c.rowsPerPart, c.maxParts},
                              [&](int part, const db::Cursor& r) {
                                  seen[size_t(part)].push_back(r.integer(0));
                                  const std::lock_guard<std::mutex> hold(lock);
                                  partThreads[size_t(part)].insert(std::this_thread::get_id());
                                  threads.insert(std::this_thread::get_id());
                                  return true;
                              });
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        for (const auto& t : partThreads)
            EXPECT_LE(t.size(), 1u) << "a part's rows all come from one reader";
        if (c.cores > 0) {
            EXPECT_LE(threads.size(), size_t(c.cores)) << "a reader for each core, no more";
        }
        std::vector<qint64> all;
        for (const auto& part : seen) {
            EXPECT_TRUE(std::is_sorted(part.begin(), part.end()));
            if (!all.empty() && !part.empty()) {
                EXPECT_LT(all.back(), part.front());
            }
            all.insert(all.end(), part.begin(), part.end());
        }
        std::vector<qint64> expected;
        for (qint64 n = 50; n <= 1000; ++n)
            if (n % 7 != 0 && n % 11 != 0) expected.push_back(n);
        EXPECT_EQ(all, expected);
        if (c.rowsPerPart == 1) {
            EXPECT_FALSE(seen[7].empty()) << "as many parts as asked";
        }
        if (c.rowsPerPart == 100000) {
            EXPECT_TRUE(seen[1].empty()) << "a small table is one part";
        }
    }

    // Inside a transaction of the caller: one part, which sees what is not yet saved.
    {
        db::Transaction t(*conn);
        ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Numbers (n) VALUES (5000)")).ok());
        qint64 last = 0;
        int highestPart = 0;
        ASSERT_TRUE(conn->scanInParts(QStringLiteral("Numbers"), sql, {11}, {1, 8},
                                      [&](int part, const db::Cursor& r) {
                                          highestPart = std::max(highestPart, part);
                                          last = r.integer(0);
                                          return true;
                                      })
                        .ok());
        EXPECT_EQ(highestPart, 0);
        EXPECT_EQ(last, 5000);
    }

    // A failing step in a later part fails the whole read with the engine's reason.
    const Status failed = conn->scanInParts(
        QStringLiteral("Numbers"),
        QStringLiteral("SELECT n, abs(-9223372036854775807 - (n = 990)) FROM Numbers WHERE "
                       "rowid >= ? AND rowid < ?"),
        {}, {100, 4}, [](int, const db::Cursor&) { return true; });
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().contains(QStringLiteral("overflow")))
        << failed.error().toStdString();

    // Another connection's save waits for the read and can't end while it runs.
    db::Connection other;
    ASSERT_TRUE(other.openConnectionString(fx.connStr()).ok());
    ASSERT_TRUE(other.exec(QStringLiteral("PRAGMA busy_timeout = 50")).ok());
    bool tried = false;
    Status write = Status::success();
    const Status read = conn->scanInParts(
        QStringLiteral("Numbers"), sql, {11}, {100, 2}, [&](int part, const db::Cursor&) {
            if (part == 1 && !tried) {
                tried = true;
                write = other.exec(QStringLiteral("UPDATE Numbers SET n = -n"));
            }
            return true;
        });
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    ASSERT_TRUE(tried);
    EXPECT_FALSE(write.ok()) << "a save ended during the read";
    EXPECT_TRUE(other.exec(QStringLiteral("UPDATE Numbers SET n = n")).ok())
        << "after the read the file is free again";
}

// A reader reads its file ahead in stretches of pages: through a small table and a large one
// it reads what this connection reads, and a save made between two of its reads shows in
// the second.
TEST(DbCursor, AReaderSeesEveryRowAndEverySaveBetweenItsReads) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    auto conn = fx.open();
    ASSERT_TRUE(conn);
    const QString sum = QStringLiteral("SELECT sum(n), count(*), sum(length(pad)) FROM Numbers");
    const auto sums = [&sum](db::Connection& c) {
        QString out;
        const Status s = c.scan(sum, {}, [&out](const db::Cursor& r) {
            out = r.text(0) + u' ' + r.text(1) + u' ' + r.text(2);
            return true;
        });
        EXPECT_TRUE(s.ok()) << s.error().toStdString();
        return out.toStdString();
    };
    for (const int rows : {40, 30000}) {
        SCOPED_TRACE(testing::Message() << rows << " rows");
        ASSERT_TRUE(conn->exec(QStringLiteral("DROP TABLE IF EXISTS Numbers")).ok());
        ASSERT_TRUE(conn->exec(QStringLiteral("CREATE TABLE Numbers (n INTEGER, pad TEXT)")).ok());
        {
            db::Transaction t(*conn);
            for (int i = 1; i <= rows; ++i)
                ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Numbers VALUES (?, ?)"),
                                       {i, QString(i % 97, QLatin1Char('x'))})
                                .ok());
            ASSERT_TRUE(t.commit().ok());
        }
        db::Connection reader;
        ASSERT_TRUE(reader.openReaderOf(*conn).ok());
        EXPECT_EQ(sums(reader), sums(*conn));
        ASSERT_TRUE(
            conn->exec(QStringLiteral(
                           "UPDATE Numbers SET n = n * 3, pad = pad || 'yy' WHERE n % 5 = 0"))
                .ok());
        const std::string saved = sums(*conn);
        EXPECT_EQ(sums(reader), saved);
        // The rows one by one, in parts on readers, as one read gives them.
        std::vector<qint64> one, parts;
        ASSERT_TRUE(conn->scan(QStringLiteral("SELECT n FROM Numbers"), {},
                               [&](const db::Cursor& r) {
                                   one.push_back(r.integer(0));
                                   return true;
                               })
                        .ok());
        // Stepped row by row, and read in one step.
        for (const char* columns : {"n", "each_row(n)"}) {
            SCOPED_TRACE(columns);
            std::vector<std::vector<qint64>> seen(3);
            ASSERT_TRUE(conn->scanInParts(QStringLiteral("Numbers"),
                                          QStringLiteral("SELECT %1 FROM Numbers WHERE rowid >= "
                                                         "? AND rowid < ?")
                                              .arg(QLatin1String(columns)),
                                          {}, {1, 3},
                                          [&](int part, const db::Cursor& r) {
                                              seen[size_t(part)].push_back(r.integer(0));
                                              return true;
                                          })
                            .ok());
            parts.clear();
            for (const auto& p : seen)
                parts.insert(parts.end(), p.begin(), p.end());
            EXPECT_EQ(parts, one);
        }
    }
}

// A select of each_row() over a row's values is read in one step of the engine: the callback
// sees what the plain select gives, may throw and may scan again inside, and a stop inside a
// transaction leaves the transaction open (stops, failing steps and reads in parts: above).
TEST(DbCursor, RowsReadInOneStepComeAsThePlainSelectGivesThem) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    auto conn = fx.open();
    ASSERT_TRUE(conn);
    ASSERT_TRUE(conn->exec(QStringLiteral("CREATE TABLE Mixed (a, b)")).ok());
    const QVariantList values = {qint64(7),
                                 2.5,
                                 QStringLiteral("Śrī ₹"),
                                 QString(),
                                 QVariant(),
                                 QByteArray("\x00\xff", 2),
                                 qint64(-9000000000LL)};
    for (const QVariant& v : values)
        ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Mixed (a, b) VALUES (?, 1)"), {v}).ok());
    const auto read = [&](const QString& columns) {
        QStringList out;
        const Status s = conn->scan(
            QStringLiteral("SELECT %1 FROM Mixed WHERE b = ? ORDER BY rowid").arg(columns), {1},
            [&](const db::Cursor& c) {
                EXPECT_EQ(c.count(), 3);
                out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                           .arg(int(c.type(0)))
                           .arg(c.text(0))
                           .arg(c.integer(0))
                           .arg(c.number(0))
                           .arg(c.paise(1))
                           .arg(c.text(2));
                EXPECT_TRUE(c.isNull(3));
                return true;
            });
        EXPECT_TRUE(s.ok()) << s.error().toStdString();
        return out;
    };
    const QStringList plain = read(QStringLiteral("a, b, a || 'x'"));
    EXPECT_EQ(plain.size(), values.size());
    EXPECT_EQ(read(QStringLiteral("each_row(a, b, a || 'x')")), plain);

    ASSERT_TRUE(conn->exec(QStringLiteral("CREATE TABLE Five (x INTEGER)")).ok());
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Five VALUES (?)"), {i}).ok());
    const QString five =
        QStringLiteral("SELECT each_row(x, x + 0 * abs(-9223372036854775807 - (x = ?))) FROM Five");

    // A scan inside the callback, of either kind, and the outer one goes on.
    QList<qint64> outer, inner;
    ASSERT_TRUE(conn->scan(five, {0},
                           [&](const db::Cursor& r) {
                               outer << r.integer(0);
                               EXPECT_TRUE(conn->scan(QStringLiteral("SELECT each_row(x * 10) FROM "
                                                                     "Five WHERE x = ?"),
                                                      {r.integer(0)},
                                                      [&](const db::Cursor& in) {
                                                          inner << in.integer(0);
                                                          return true;
                                                      })
                                               .ok());
                               return true;
                           })
                    .ok());
    EXPECT_EQ(outer, (QList<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(inner, (QList<qint64>{10, 20, 30, 40, 50}));
    // A query of the call inside such a callback is refused, and the outer scan goes on.
    outer.clear();
    ASSERT_TRUE(conn->scan(five, {0},
                           [&](const db::Cursor& r) {
                               outer << r.integer(0);
                               const auto q =
                                   conn->query(QStringLiteral("SELECT each_row(x) FROM Five"));
                               EXPECT_FALSE(q.ok());
                               EXPECT_FALSE(
                                   conn->exec(QStringLiteral("SELECT each_row(x) FROM Five")).ok());
                               return true;
                           })
                    .ok());
    EXPECT_EQ(outer, (QList<qint64>{1, 2, 3, 4, 5}));

    // A throw comes out of the scan, and the connection works after it.
    EXPECT_THROW(conn->scan(five, {0},
                            [](const db::Cursor& r) -> bool {
                                if (r.integer(0) == 2) throw std::runtime_error("no");
                                return true;
                            }),
                 std::runtime_error);
    int after = 0;
    EXPECT_TRUE(conn->scan(five, {0}, [&](const db::Cursor&) { return ++after > 0; }).ok());
    EXPECT_EQ(after, 5);

    // A stop inside the caller's transaction leaves it open, and what it then saves is kept.
    {
        db::Transaction t(*conn);
        ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Five VALUES (6)")).ok());
        ASSERT_TRUE(conn->scan(five, {0}, [](const db::Cursor&) { return false; }).ok());
        EXPECT_TRUE(conn->inTransaction());
        ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Five VALUES (7)")).ok());
        ASSERT_TRUE(t.commit().ok());
    }
    auto count = conn->scalar(QStringLiteral("SELECT count(*) FROM Five"));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->toInt(), 7);

    // Outside a scan the call is refused with a reason, not run.
    const auto alone = conn->query(QStringLiteral("SELECT each_row(x) FROM Five"));
    ASSERT_FALSE(alone);
    EXPECT_TRUE(alone.error().contains(QStringLiteral("each_row"))) << alone.error().toStdString();
}
