// A large year's pages are checked whole beside the program after its open: the open
// itself checks the size and both ends, and every write waits for the whole check. A
// damaged file then has each write refused with nothing of it changed, is refused by
// later opens, and the program is told once; a sound one is written and recorded.

#include "core/MsgService.h"
#include "core/data/Db.h"
#include "tests/support/FileBytes.h"
#include "tests/support/YearFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace {

using fileBytes::readAll;
using fileBytes::writeAll;

constexpr int page = 4096;

Status addRows(db::Connection& conn, int from, int count) {
    db::Transaction tx(conn);
    for (int i = from; i < from + count; ++i)
        if (Status s = conn.exec(QStringLiteral("INSERT INTO Transactions (Rec, Narration, Receipts) "
                                                "VALUES (?, ?, ?)"),
                                 {double(i), QStringLiteral("Row %1 of the large year").arg(i), 3.5 * i});
            !s)
            return s;
    return tx.commit();
}

// One byte changed in page pgno (1-based), as a failing disk would leave it.
QByteArray damagedAt(const QByteArray& good, qint64 pgno) {
    QByteArray bad = good;
    const qsizetype off = qsizetype(pgno - 1) * page + 900;
    bad[off] = char(bad[off] ^ 0x08);
    return bad;
}

// Every file counts as large, its check held back until the test lets it run, the
// checks recorded in a folder of the test's own and the program's notice counted.
struct LargeFiles {
    qint64 limitBefore = db::setWholeCheckAtOpenLimit(0);
    QTemporaryDir recordDir;
    int told = 0;
    QString toldText;
    LargeFiles() {
        db::forgetKeys();
        db::setCheckRecordFolder(recordDir.path());
        db::holdPageChecks(true);
        db::setDamageNotifier([this](const QString& text) {
            ++told;
            toldText = text;
        });
    }
    ~LargeFiles() {
        db::holdPageChecks(false);
        db::forgetKeys();
        db::setDamageNotifier({});
        db::setCheckRecordFolder({});
        db::setWholeCheckAtOpenLimit(limitBefore);
    }
    QStringList records() const {
        return QDir(recordDir.path()).entryList({QStringLiteral("*.checked")}, QDir::Files);
    }
};

struct LargeYear {
    YearFixture fx;
    QByteArray good;
    LargeYear() {
        if (auto conn = fx.open(); conn && addRows(*conn, 1, 400)) good = readAll(fx.path());
        db::forgetKeys();
    }
    qint64 pages() const { return good.size() / page; }
};

} // namespace

TEST(DbPageCheckBeside, ADamagedLargeFileOpensButNothingIsWrittenToItAndItIsToldOnce) {
    LargeYear y;
    ASSERT_GT(y.pages(), 6);
    LargeFiles large;
    const QString path = y.fx.path();
    // A page of rows in the middle: neither end shows it.
    ASSERT_TRUE(writeAll(path, damagedAt(y.good, y.pages() / 2)));
    const QByteArray bad = readAll(path);

    const int checks = db::wholeFileChecks();
    db::Connection first, second;
    ASSERT_TRUE(first.open(path, y.fx.password()).ok()) << first.lastError().toStdString();
    ASSERT_TRUE(second.open(path, y.fx.password()).ok()) << second.lastError().toStdString();
    EXPECT_EQ(db::wholeFileChecks() - checks, 1) << "one check for every connection to the file";
    const auto tables =
        first.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"));
    ASSERT_TRUE(tables) << tables.error().toStdString();
    EXPECT_GT(tables->toInt(), 0) << "a sound page reads while the check runs";
    db::holdPageChecks(false);

    const struct {
        const char* what;
        db::Connection& conn;
        std::function<Status(db::Connection&)> write;
    } writes[] = {
        // Each on pages of its own, sound: only the check beside the program stops it.
        {"a deposit added", first,
         [](db::Connection& c) {
             return c.exec(QStringLiteral("INSERT INTO FDs (Code, FDCode) VALUES (?, ?)"),
                           {QStringLiteral("F1"), QStringLiteral("FD 1")});
         }},
        {"a head added in a transaction, on the second connection", second,
         [](db::Connection& c) {
             db::Transaction tx(c);
             if (!tx.ok()) return tx.status();
             if (Status s = c.exec(QStringLiteral("INSERT INTO Heads (Code, Head_AC) VALUES (?, ?)"),
                                   {QStringLiteral("H1"), QStringLiteral("A head")});
                 !s)
                 return s;
             return tx.commit();
         }},
        {"a schema script", first,
         [](db::Connection& c) { return c.execScript(QStringLiteral("CREATE TABLE Extra (x INTEGER)")); }},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        const Status s = w.write(w.conn);
        EXPECT_FALSE(s.ok());
        EXPECT_TRUE(s.error().contains(QStringLiteral("damaged"))) << s.error().toStdString();
        EXPECT_TRUE(readAll(path) == bad) << "the damaged file is not written to";
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(large.told, 1);
    EXPECT_TRUE(large.toldText.contains(QStringLiteral("damaged"))) << large.toldText.toStdString();
    EXPECT_TRUE(large.records().isEmpty());
    first.close();
    second.close();
    EXPECT_TRUE(readAll(path) == bad);

    db::Connection later;
    const Status s = later.open(path, y.fx.password());
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains(QStringLiteral("damaged"))) << s.error().toStdString();
    EXPECT_TRUE(readAll(path) == bad);
    QCoreApplication::processEvents();
    EXPECT_EQ(large.told, 1) << "told once";
}

TEST(DbPageCheckBeside, ASoundLargeFileIsWrittenOnceItsCheckEndsAndTheCheckIsRecorded) {
    LargeYear y;
    ASSERT_GT(y.pages(), 6);
    LargeFiles large;
    const QString path = y.fx.path();

    // The run ends while its check has not begun: stopped, it records nothing.
    int checks = db::wholeFileChecks();
    {
        db::Connection conn;
        ASSERT_TRUE(conn.open(path, y.fx.password()).ok()) << conn.lastError().toStdString();
    }
    EXPECT_EQ(db::wholeFileChecks() - checks, 1);
    db::forgetKeys();
    EXPECT_TRUE(large.records().isEmpty());

    checks = db::wholeFileChecks();
    {
        db::Connection conn;
        ASSERT_TRUE(conn.open(path, y.fx.password()).ok()) << conn.lastError().toStdString();
        EXPECT_EQ(db::wholeFileChecks() - checks, 1);
        db::holdPageChecks(false);
        const Status s = addRows(conn, 401, 5);
        EXPECT_TRUE(s.ok()) << s.error().toStdString();
        EXPECT_EQ(large.records().size(), 1) << "the check ended sound before the write";
    }
    db::forgetKeys(); // the next run: the record holds
    checks = db::wholeFileChecks();
    db::Connection next;
    ASSERT_TRUE(next.open(path, y.fx.password()).ok()) << next.lastError().toStdString();
    EXPECT_EQ(db::wholeFileChecks(), checks);
    const auto rows = next.scalar(QStringLiteral("SELECT count(*) FROM Transactions"));
    ASSERT_TRUE(rows) << rows.error().toStdString();
    EXPECT_EQ(rows->toInt(), 405);
    EXPECT_EQ(large.told, 0);
}

TEST(DbPageCheckBeside, ALargeFileWhoseSizeOrEndsAreWrongIsRefusedAtOpen) {
    LargeYear y;
    ASSERT_GT(y.pages(), 6);
    LargeFiles large;
    const QByteArray& good = y.good;
    const struct {
        const char* what;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"cut short by a page", good.left(good.size() - page), "incomplete"},
        {"ending inside a page", good.left(good.size() - 100), "incomplete"},
        {"its last page damaged", damagedAt(good, y.pages()), "damaged"},
        {"its first page damaged", damagedAt(good, 1), "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db::forgetKeys();
        ASSERT_TRUE(writeAll(y.fx.path(), c.bytes));
        db::Connection conn;
        const Status s = conn.open(y.fx.path(), y.fx.password());
        EXPECT_FALSE(s.ok());
        EXPECT_TRUE(s.error().contains(QLatin1String(c.says))) << s.error().toStdString();
        EXPECT_TRUE(readAll(y.fx.path()) == c.bytes);
    }
}

TEST(DbPageCheckBeside, ALargeFileWithAJournalToPlayBackIsCheckedWholeAtOpen) {
    LargeYear y;
    ASSERT_GT(y.pages(), 6);
    const QString path = y.fx.path();
    const QString journal = path + QStringLiteral("-journal");
    // A save stopped half-way: the file and its journal as it left them. It only adds a
    // table of its own, so the journal holds none of the pages of rows.
    QByteArray halfFile, halfJournal;
    {
        auto conn = y.fx.open();
        ASSERT_TRUE(conn);
        ASSERT_TRUE(conn->exec(QStringLiteral("PRAGMA cache_size = 8")).ok());
        db::Transaction tx(*conn);
        ASSERT_TRUE(conn->exec(QStringLiteral("CREATE TABLE Scratch (x TEXT)")).ok());
        for (int i = 0; i < 400; ++i)
            ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Scratch VALUES (?)"),
                                   {QString(200, QChar(u'a' + i % 26))})
                            .ok());
        halfFile = readAll(path);
        halfJournal = readAll(journal);
    }
    ASSERT_FALSE(halfJournal.isEmpty());
    LargeFiles large;
    ScriptedMsgService msgs; // the notice of the journal kept aside
    const struct {
        const char* what;
        QByteArray file;
        bool opens;
    } cases[] = {
        {"sound", halfFile, true},
        {"a page of rows damaged", damagedAt(halfFile, y.pages() / 2), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db::forgetKeys();
        for (const QString& name : QDir(y.fx.folder()).entryList({QStringLiteral("*.kept-*")}))
            ASSERT_TRUE(QFile::remove(y.fx.folder() + u'/' + name));
        for (const QString& record : large.records())
            ASSERT_TRUE(QFile::remove(large.recordDir.filePath(record)));
        ASSERT_TRUE(writeAll(path, c.file));
        ASSERT_TRUE(writeAll(journal, halfJournal));
        const int checks = db::wholeFileChecks();
        db::Connection conn;
        const Status s = conn.open(path, y.fx.password());
        EXPECT_EQ(s.ok(), c.opens) << s.error().toStdString();
        EXPECT_EQ(db::wholeFileChecks() - checks, 1);
        if (c.opens) {
            EXPECT_EQ(large.records().size(), 1) << "checked whole before the open ended";
        } else {
            EXPECT_TRUE(s.error().contains(QStringLiteral("damaged"))) << s.error().toStdString();
        }
        // The file as the stopped save left it was kept aside before the engine played it back.
        const QStringList kept =
            QDir(y.fx.folder()).entryList({y.fx.fileName() + QStringLiteral(".kept-*")}, QDir::Files);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(readAll(y.fx.folder() + u'/' + kept[0]) == c.file);
    }
}

TEST(DbPageCheckBeside, TheCheckWaitsWhileATableIsReadInPartsUnlessSomebodyWaitsForIt) {
    LargeYear y;
    ASSERT_GT(y.pages(), 6);
    LargeFiles large;
    const QString path = y.fx.path();
    const struct {
        const char* what;
        bool write; // a save on another connection, else the benchmarks' wait
    } waiters[] = {{"a save on another connection", true}, {"a wait for the checks", false}};
    for (const auto& w : waiters) {
        SCOPED_TRACE(w.what);
        db::forgetKeys(); // a new run, and no record: the open checks the file beside
        for (const QString& record : large.records())
            ASSERT_TRUE(QFile::remove(large.recordDir.filePath(record)));
        db::holdPageChecks(true);
        db::Connection conn, other;
        ASSERT_TRUE(conn.open(path, y.fx.password()).ok()) << conn.lastError().toStdString();
        ASSERT_TRUE(other.open(path, y.fx.password()).ok()) << other.lastError().toStdString();
        std::atomic<bool> first{true};
        bool endedWhileRead = true, endedForWaiter = false;
        Status saved = Status::success();
        std::thread saver;
        // Two parts, so that no reader takes a part after the save has begun: a part begun
        // then would wait for the save, and the save waits for the read to end. The read ends
        // at its first row, once the waiter has had its check.
        const Status read = conn.scanInParts(
            QStringLiteral("Transactions"),
            QStringLiteral("SELECT Rec FROM Transactions WHERE rowid >= ? AND rowid < ?"), {},
            {100, 2}, [&](int, const db::Cursor&) {
                if (!first.exchange(false)) return true;
                db::holdPageChecks(false);
                QThread::msleep(300); // the check of so few pages takes a millisecond
                endedWhileRead = !large.records().isEmpty();
                if (w.write) {
                    saver = std::thread([&] {
                        saved = other.exec(
                            QStringLiteral("INSERT INTO FDs (Code, FDCode) VALUES (?, ?)"),
                            {QStringLiteral("F1"), QStringLiteral("FD 1")});
                    });
                    for (int i = 0; i < 500 && large.records().isEmpty(); ++i)
                        QThread::msleep(10);
                } else {
                    db::waitForPageChecks();
                }
                endedForWaiter = large.records().size() == 1;
                return false;
            });
        if (saver.joinable()) saver.join();
        EXPECT_TRUE(read.ok()) << read.error().toStdString();
        EXPECT_FALSE(endedWhileRead) << "the check waits behind the read";
        EXPECT_TRUE(endedForWaiter) << "but not behind one that waits for it";
        EXPECT_TRUE(saved.ok()) << saved.error().toStdString();
    }
}

// Pages damaged while the year is open, its check held back: a read of the rows fails as
// damaged, read row by row or in one step of the engine, in parts on readers or alone inside
// a transaction.
TEST(DbPageCheckBeside, PagesDamagedWhileTheYearIsOpenFailAReadInPartsAsDamaged) {
    LargeYear y;
    ASSERT_GT(y.pages(), 8);
    LargeFiles large;
    const QString path = y.fx.path();
    db::Connection open;
    ASSERT_TRUE(open.open(path, y.fx.password()).ok()) << open.lastError().toStdString();
    // The second half of the file holds rows only (the chart's tables come first); its last
    // page, which an open checks, stays sound.
    QByteArray bad = y.good;
    for (qint64 p = y.pages() / 2; p < y.pages(); ++p)
        bad = damagedAt(bad, p);
    ASSERT_TRUE(writeAll(path, bad));
    for (const char* columns : {"each_row(Rec, Receipts)", "Rec, Receipts"})
        for (const bool alone : {false, true}) {
            SCOPED_TRACE(std::string(columns) + (alone ? ", alone" : ", in parts"));
            // The connection opened before the damage: once found, it refuses later opens.
            db::Connection& conn = open;
            std::unique_ptr<db::Transaction> tx;
            if (alone) tx = std::make_unique<db::Transaction>(conn);
            std::atomic<int> rows{0};
            // Stretches of row ids named here: the damage is met inside the reads' steps.
            const Status s = conn.scanEach(
                QStringLiteral("SELECT %1 FROM Transactions WHERE rowid >= ? AND rowid < ?")
                    .arg(QLatin1String(columns)),
                {{1, 101}, {101, 201}, {201, 301}, {301, 401}}, [&](int, const db::Cursor&) {
                    ++rows;
                    return true;
                });
            EXPECT_FALSE(s.ok()) << rows << " rows read";
            EXPECT_TRUE(s.error().contains(QStringLiteral("damaged"))) << s.error().toStdString();
        }
    EXPECT_TRUE(readAll(path) == bad) << "the damaged file is not written to";
}
