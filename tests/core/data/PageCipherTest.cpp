// The layer's page cipher calls write the engine's format: a file either set of calls
// wrote reads with the other, keyed by passphrase or by derived key, every page's HMAC
// checks independently, and a wrong key or a changed byte is refused by both.

#include "core/data/PageCipher.h"
#include "core/data/CipherPages.h"
#include "core/data/Db.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

using pageCipher::Calls;

// Back to the layer's calls whatever a test switched to.
struct CallsGuard {
    ~CallsGuard() { pageCipher::use(Calls::Own); }
};

struct Handle {
    sqlite3* h = nullptr;
    int rc = SQLITE_OK;
    Handle(const QString& path, const QByteArray& key) {
        rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_key_v2(h, "main", key.constData(), int(key.size()));
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(h, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
    }
    ~Handle() { sqlite3_close_v2(h); }
    int exec(const char* sql) { return sqlite3_exec(h, sql, nullptr, nullptr, nullptr); }
    // Every row's text and sum in rowid order, as one text; empty with the failing code.
    QString rows(int* code) {
        sqlite3_stmt* st = nullptr;
        QString out;
        int r =
            sqlite3_prepare_v2(h, "SELECT id, body, amount FROM t ORDER BY id", -1, &st, nullptr);
        if (r == SQLITE_OK)
            while ((r = sqlite3_step(st)) == SQLITE_ROW)
                out +=
                    QString::number(sqlite3_column_int64(st, 0)) + u'|' +
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))) +
                    u'|' + QString::number(sqlite3_column_int64(st, 2)) + u'\n';
        sqlite3_finalize(st);
        *code = r == SQLITE_DONE ? SQLITE_OK : r;
        return *code == SQLITE_OK ? out : QString();
    }
};

// A file of several hundred pages: long texts over overflow pages, an index, rows
// changed and removed after the first save.
void writeFile(const QString& path, const QByteArray& key) {
    Handle w(path, key);
    ASSERT_EQ(w.rc, SQLITE_OK);
    ASSERT_EQ(
        w.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, body TEXT, amount INTEGER);"
               "CREATE INDEX t_amount ON t (amount, body);"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
               " INSERT INTO t SELECT i, printf('row %d ', i) || hex(randomblob(i % 9 * 100)),"
               " i * 7919 % 100003 FROM n;"),
        SQLITE_OK)
        << sqlite3_errmsg(w.h);
    ASSERT_EQ(w.exec("BEGIN; UPDATE t SET amount = -amount WHERE id % 5 = 0;"
                     "DELETE FROM t WHERE id % 17 = 0; COMMIT;"),
              SQLITE_OK);
}

QString rowsOf(const QString& path, const QByteArray& key, int* code) {
    Handle r(path, key);
    if (r.rc != SQLITE_OK) {
        *code = r.rc;
        return {};
    }
    return r.rows(code);
}

QByteArray rawKeyOf(const QString& path, const QByteArray& password) {
    const QByteArray salt = cipherPages::readSalt(path);
    return cipherPages::keySpec(cipherPages::deriveKey(password, salt), salt);
}

} // namespace

TEST(PageCipher, TakesTheEngineItKnows) {
    if (!pageCipher::engineVersion().startsWith(QLatin1String("3.4.")))
        GTEST_SKIP() << "another cipher engine keeps its own calls";
    EXPECT_TRUE(pageCipher::install());
    EXPECT_EQ(pageCipher::current(), Calls::Own);
    // The layer's own opens key with them.
    QTemporaryDir dir;
    db::Connection conn;
    ASSERT_TRUE(conn.create(dir.filePath(QStringLiteral("Y.MDB")), QStringLiteral("pw")).ok());
    EXPECT_EQ(pageCipher::current(), Calls::Own);
}

TEST(PageCipher, EitherCallsReadWhatTheOtherWrote) {
    if (!pageCipher::install()) GTEST_SKIP() << "the engine's own calls only";
    CallsGuard back;
    const QByteArray password = "page-cipher-test";
    const struct {
        const char* what;
        Calls writer, reader;
    } cases[] = {
        {"the engine's file read by the layer", Calls::Engines, Calls::Own},
        {"the layer's file read by the engine", Calls::Own, Calls::Engines},
        {"the layer's file read by the layer", Calls::Own, Calls::Own},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("T.MDB"));
        ASSERT_TRUE(pageCipher::use(c.writer));
        writeFile(path, password);
        // The rows as the writer's calls read them back.
        int code = 0;
        const QString written = rowsOf(path, password, &code);
        ASSERT_EQ(code, SQLITE_OK);
        ASSERT_GT(written.size(), 1000000);

        const QByteArray salt = cipherPages::readSalt(path);
        const QByteArray key = cipherPages::deriveKey(password, salt);
        const cipherPages::Scan scan = cipherPages::scan(path, key, salt, 4096);
        EXPECT_TRUE(scan.allGood()) << "every page's HMAC checks on its own";
        EXPECT_GT(scan.pages, 300);

        ASSERT_TRUE(pageCipher::use(c.reader));
        EXPECT_EQ(rowsOf(path, password, &code), written) << "by passphrase";
        EXPECT_EQ(rowsOf(path, rawKeyOf(path, password), &code), written) << "by derived key";
        // Two readers at once, each on its own thread.
        QString a, b;
        int ca = -1, cb = -1;
        std::thread other([&] { b = rowsOf(path, password, &cb); });
        a = rowsOf(path, password, &ca);
        other.join();
        EXPECT_EQ(a, written);
        EXPECT_EQ(b, written);

        // The reader's calls write to it too, and the writer's read that back.
        {
            Handle w(path, password);
            ASSERT_EQ(w.exec("UPDATE t SET body = body || ' again' WHERE id % 3 = 0"), SQLITE_OK);
        }
        ASSERT_TRUE(pageCipher::use(c.writer));
        const QString changed = rowsOf(path, password, &code);
        EXPECT_EQ(code, SQLITE_OK);
        EXPECT_EQ(changed.count(QStringLiteral(" again")), 1000 - 1000 / 17);
        EXPECT_TRUE(cipherPages::scan(path, key, salt, 4096).allGood());
    }
}

TEST(PageCipher, AWrongKeyOrAChangedByteIsRefusedByEither) {
    if (!pageCipher::install()) GTEST_SKIP() << "the engine's own calls only";
    CallsGuard back;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("T.MDB"));
    writeFile(path, "right");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 pages = f.size() / 4096;
    ASSERT_GT(pages, 100);
    // One byte of the table's first page, which every read of it reads.
    const qint64 at = 4096 + 1000;
    ASSERT_TRUE(f.seek(at));
    char byte = 0;
    ASSERT_TRUE(f.getChar(&byte));
    int refused[2] = {-1, -1};
    for (Calls calls : {Calls::Engines, Calls::Own}) {
        SCOPED_TRACE(calls == Calls::Own ? "the layer's calls" : "the engine's calls");
        ASSERT_TRUE(pageCipher::use(calls));
        int code = 0;
        EXPECT_TRUE(rowsOf(path, "wrong", &code).isEmpty());
        EXPECT_EQ(code & 0xff, SQLITE_NOTADB);
        EXPECT_FALSE(rowsOf(path, "right", &code).isEmpty());

        ASSERT_TRUE(f.seek(at));
        ASSERT_TRUE(f.putChar(char(byte ^ 0x01)));
        ASSERT_TRUE(f.flush());
        EXPECT_TRUE(rowsOf(path, "right", &code).isEmpty()) << "the page's HMAC no longer checks";
        EXPECT_NE(code, SQLITE_OK);
        refused[calls == Calls::Own] = code;
        ASSERT_TRUE(f.seek(at));
        ASSERT_TRUE(f.putChar(byte));
        ASSERT_TRUE(f.flush());
    }
    EXPECT_EQ(refused[1], refused[0]) << "as the engine's own calls refuse it";
}
