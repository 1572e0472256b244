// Files that are not sound year files: each is refused at open with a message of its
// own, and not one byte of it changes.

#include "core/data/Db.h"
#include "tests/support/YearFixture.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include "tests/support/FileBytes.h"

#include <gtest/gtest.h>

namespace {

using fileBytes::readAll;
using fileBytes::writeAll;

// What open says, the file's own name taken out so that messages compare.
QString refusal(const QString& path, const QString& password) {
    // Read before the open, as the comparison below needs the bytes the failed open started from.
    const QByteArray before = readAll(path);
    db::Connection conn;
    const Status s = conn.open(path, password);
    EXPECT_FALSE(s.ok()) << path.toStdString();
    EXPECT_FALSE(conn.isOpen());
    EXPECT_TRUE(readAll(path) == before) << "an open that fails writes nothing";
    // SQLite would take a journal left beside the file for an interrupted save and try to roll it
    // back at the next open.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
    return QString(s.error()).replace(path, QStringLiteral("<file>"));
}

} // namespace

TEST(DbBadFiles, EachKindOfBadFileHasItsOwnMessageAndStaysAsItWas) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
    {
        auto conn = fx.open();
        ASSERT_TRUE(conn);
        // One transaction around all 300 inserts saves them in a single commit; the rows spread
        // the data over more pages for the damage loop below.
        db::Transaction tx(*conn);
        for (int i = 1; i <= 300; ++i)
            ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Transactions (Rec, Narration, "
                                                  "Receipts) VALUES (?, ?, ?)"),
                                   {double(i), QStringLiteral("Row %1 of the bad-file year").arg(i),
                                    1.5 * i})
                            .ok());
        ASSERT_TRUE(tx.commit().ok());
    }
    // The connection went out of scope with the block above, so these are the bytes of a saved
    // file that it no longer holds open.
    const QByteArray good = readAll(fx.path());
    constexpr int page = 4096;
    ASSERT_EQ(good.size() % page, 0);

    const auto at = [&](const char* name) { return fx.folder() + u'/' + QLatin1String(name); };
    // Exactly one page is cut off, so the size is still a multiple of 4096 and an uneven length
    // can't give the cut away.
    ASSERT_TRUE(writeAll(at("CUT.MDB"), good.left(good.size() - page)));
    ASSERT_TRUE(writeAll(at("EMPTY.MDB"), QByteArray()));
    {
        // Opened without setting a key, the cipher engine writes an ordinary unencrypted SQLite
        // file.
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(at("PLAIN.MDB")).constData(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h, "CREATE TABLE Heads (Code TEXT); INSERT INTO Heads VALUES ('C')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(h);
    }
    {
        // Tables written by a newer engine: a definition this one can't read.
        ASSERT_TRUE(QFile::copy(fx.path(), at("NEWER.MDB")));
        db::Connection c;
        ASSERT_TRUE(c.open(at("NEWER.MDB"), fx.password()).ok());
        // This lets a plain INSERT write to sqlite_master. The engine doesn't parse the definition
        // text at that point, so the insert succeeds, and the unreadable definition is met only
        // when the tables are next loaded, at the open under test.
        ASSERT_TRUE(c.exec(QStringLiteral("PRAGMA writable_schema = ON")).ok());
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO sqlite_master VALUES ('table', 'Ledgers', "
                                          "'Ledgers', 0, 'CREATE TABLE Ledgers (Code TEXT) "
                                          "WITH FUTURE OPTIONS')"))
                        .ok());
    }

    struct Case {
        const char* what;
        QString path;
        QString password;
        const char* says;
    } cases[] = {
        {"wrong key", fx.path(), QStringLiteral("another key"), "password"},
        {"cut short", at("CUT.MDB"), fx.password(), "incomplete"},
        {"empty", at("EMPTY.MDB"), fx.password(), "empty"},
        {"another program's database", at("PLAIN.MDB"), fx.password(), "another program"},
        {"a newer version's tables", at("NEWER.MDB"), fx.password(), "newer version"},
    };
    // Equal messages fall together in a set, so its size at the end shows whether two kinds of bad
    // file are refused in the same words.
    QSet<QString> messages;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString said = refusal(c.path, c.password);
        EXPECT_TRUE(said.contains(QLatin1String(c.says))) << said.toStdString();
        messages << said;
    }

    // One damaged byte in any page, past the salt: damaged, never a wrong password.
    const int pages = int(good.size() / page);
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE(p + 1);
        // Each round starts from the good bytes again, so there is one damaged byte in the file at
        // a time.
        QByteArray bad = good;
        // The place within the page runs from 100 to 3999, so it stays inside the page's 4096
        // bytes. Page 0 is hit at byte 100, page 1 at 4096 + 100 + 37 = 4233; at p = 106 the step
        // wraps, 3922 % 3900 = 22, giving 122 within the page.
        const qsizetype off = qsizetype(p) * page + 100 + (p * 37) % 3900;
        // Flipping a bit changes the byte whatever it held, where writing a set value could leave
        // it as it was.
        bad[off] = char(bad[off] ^ 0x20);
        const QString path = at("DAMAGED.MDB");
        ASSERT_TRUE(writeAll(path, bad));
        const QString said = refusal(path, fx.password());
        EXPECT_TRUE(said.contains(QStringLiteral("damaged"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("password"))) << said.toStdString();
        // Only the middle page's message joins the set, so damage counts as one kind however many
        // pages the file has: five cases and this one make six.
        if (p == pages / 2) messages << said;
    }
    EXPECT_EQ(messages.size(), int(std::size(cases)) + 1) << "each kind is told apart";
}
