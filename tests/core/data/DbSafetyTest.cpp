// The data layer keeps year files safe: a save that fails ends for real, damaged or
// unwritable files are refused at open without being touched, a journal left by a crash
// is kept aside before it is played back, and no file is ever without its password.

#include "core/AppSettings.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "tests/support/YearFixture.h"
#include "core/data/gNewMDB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include "tests/support/FileBytes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using fileBytes::readAll;
using fileBytes::writeAll;

// A year with enough rows to fill a few dozen pages.
Status fillTransactions(db::Connection& conn, int rows) {
    // Returning early on a failed insert leaves tx uncommitted, so a half-filled table is not
    // kept. A caller may already hold a transaction of its own: the commit here then does not end
    // the outer save, which the journal test below relies on.
    db::Transaction tx(conn);
    for (int i = 1; i <= rows; ++i) {
        // The values follow from i, so tests can work out totals. Row 1 is dated 2 April 2007 with
        // code A1 and receipts 10; row 300 wraps back to 1 April 2007 with code A20. Receipts over
        // n rows add up to 10 * n * (n + 1) / 2.
        const Status s = conn.exec(
            QStringLiteral("INSERT INTO Transactions (Rec, RDate, Code, Narration, Receipts) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {double(i), QDate(2007, 4, 1).addDays(i % 300), QStringLiteral("A%1").arg(i % 40),
             QStringLiteral("Entry %1 of the damaged-file test").arg(i), 10.0 * i});
        if (!s) return s;
    }
    return tx.commit();
}

// chattr +i stops root too; without it, permission bits do for anyone else.
bool makeUnwritable(const QString& path, bool on) {
    // A missing chattr, a file system without the flag and a lack of rights all give a non-zero
    // result here, and the permission bits are tried next.
    if (QProcess::execute(QStringLiteral("chattr"),
                          {on ? QStringLiteral("+i") : QStringLiteral("-i"), path}) == 0)
        return true;
    // Root writes regardless of permission bits, so changing them would prove nothing; false tells
    // the caller to skip.
    if (::getuid() == 0) return false;
    const QFileInfo fi(path);
    const auto w = QFileDevice::WriteOwner | QFileDevice::WriteUser;
    return QFile::setPermissions(path, on ? fi.permissions() & ~w : fi.permissions() | w);
}

} // namespace

TEST(DbTransaction, ACommitBlockedByAReaderEndsTheSaveAndLaterSavesReachTheDisk) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
    auto writer = fx.open();
    auto reader = fx.open();
    ASSERT_TRUE(writer && reader);
    const QString insert = QStringLiteral("INSERT INTO Heads (Code, Head_AC) VALUES (?, ?)");
    // This row is what makes the callback below run: over an empty Heads the inner checks would be
    // passed by without a word.
    ASSERT_TRUE(writer->exec(insert, {QStringLiteral("C"), QStringLiteral("Cash")}).ok());

    // While the reader's statement runs it holds the file: the writer's commit must fail.
    const Status read =
        reader->forEach(QStringLiteral("SELECT Code FROM Heads"), {}, [&](const db::Row&) {
            db::Transaction tx(*writer);
            EXPECT_TRUE(tx.ok());
            // The insert itself succeeds, because in SQLite a writer may prepare its changes
            // beside a reader. The commit is what needs the file to itself.
            EXPECT_TRUE(
                writer->exec(insert, {QStringLiteral("LOST"), QStringLiteral("Blocked")}).ok());
            const Status c = tx.commit();
            EXPECT_FALSE(c.ok());
            // SQLite keeps a transaction open when its commit finds the file busy. Left so, the
            // LOST row would go to disk with the next successful commit, or later saves would sit
            // in a transaction that nobody ends.
            EXPECT_FALSE(writer->inTransaction()) << "a failed commit leaves nothing open";
            return false;
        });
    ASSERT_TRUE(read.ok()) << read.error().toStdString();

    // The lock is gone: the next save is a real one, in a transaction and alone.
    {
        db::Transaction tx(*writer);
        ASSERT_TRUE(tx.ok());
        ASSERT_TRUE(writer->exec(insert, {QStringLiteral("KEPT"), QStringLiteral("Saved")}).ok());
        ASSERT_TRUE(tx.commit().ok());
    }
    // Outside a transaction a statement commits by itself. Were the blocked save still open, this
    // row would merely join it and vanish at close, though exec reported success.
    ASSERT_TRUE(writer->exec(insert, {QStringLiteral("ALONE"), QStringLiteral("Saved")}).ok());
    EXPECT_FALSE(writer->inTransaction());
    writer->close();
    reader->close();

    // A new connection reads what reached the disk, not what the writer had in its cache. Order by
    // rowid gives the order of insertion, so the list also shows that LOST left no trace between C
    // and KEPT.
    auto again = fx.open();
    ASSERT_TRUE(again);
    auto codes = again->query(QStringLiteral("SELECT Code FROM Heads ORDER BY rowid"));
    ASSERT_TRUE(codes.ok());
    QStringList got;
    for (const db::Row& r : *codes)
        got << r.text(QStringLiteral("Code"));
    EXPECT_EQ(got,
              (QStringList{QStringLiteral("C"), QStringLiteral("KEPT"), QStringLiteral("ALONE")}));
}

TEST(DbOpen, DamagedFilesAreRefusedAsSuchAndLeftAsTheyWere) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    {
        auto conn = fx.open();
        ASSERT_TRUE(conn);
        ASSERT_TRUE(fillTransactions(*conn, 3000).ok());
    }
    // Read after the connection's scope has ended, so these are the bytes of a finished file with
    // no save under way.
    const QByteArray good = readAll(fx.path());
    constexpr int page = 4096;
    ASSERT_EQ(good.size() % page, 0);
    const int pages = int(good.size() / page);
    // Enough pages that the middle one lies well away from the first page and from the two cut off
    // the end.
    ASSERT_GT(pages, 20);
    const int middle = pages / 2;

    // Each entry turns a copy of the good bytes into one kind of damage. The two cuts differ in
    // what gives them away: losing 1000 bytes leaves a size that is no multiple of 4096, while
    // losing two whole pages leaves a plausible size.
    struct Case {
        const char* what;
        std::function<QByteArray(QByteArray)> damage;
    } cases[] = {
        {"cut inside its last page", [](QByteArray b) { return b.left(b.size() - 1000); }},
        {"cut at a page boundary", [](QByteArray b) { return b.left(b.size() - 2 * page); }},
        {"a flipped byte in a data page",
         [middle](QByteArray b) {
             // XOR with a non-zero mask is certain to change the byte, whatever it held. With 40
             // pages, middle is 20 and the byte changed is at 20 * 4096 + 700 = 82620.
             b[qsizetype(middle) * page + 700] = char(b[qsizetype(middle) * page + 700] ^ 0x10);
             return b;
         }},
        {"a zeroed page",
         [middle](QByteArray b) {
             b.replace(qsizetype(middle) * page, page, QByteArray(page, '\0'));
             return b;
         }},
        {"a flipped byte in the header",
         [](QByteArray b) {
             // Byte 40 is in the first page, which SQLite needs before it can read anything else,
             // so this damage is the easiest to mistake for a wrong password.
             b[40] = char(b[40] ^ 0x01);
             return b;
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter gives DMG1.MDB to DMG5.MDB, so no case meets a file or journal left by the
        // one before.
        const QString path = fx.folder() + QStringLiteral("/DMG%1.MDB").arg(++n);
        const QByteArray damaged = c.damage(good);
        ASSERT_TRUE(writeAll(path, damaged));
        db::Connection conn;
        const Status s = conn.open(path, fx.password());
        EXPECT_FALSE(s.ok());
        EXPECT_FALSE(conn.isOpen());
        EXPECT_TRUE(s.error().contains(QStringLiteral("damaged"))) << s.error().toStdString();
        // The message must not mention the password, or the user would hunt for another key when a
        // backup is what is needed.
        EXPECT_FALSE(s.error().contains(QStringLiteral("password"))) << s.error().toStdString();
        EXPECT_TRUE(readAll(path) == damaged) << "a damaged file is not written to";
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
    }
    // The wrong password is still told as such, and the good file opens.
    db::Connection conn;
    // The same connection is used for both opens: a refused open must leave it closed and fit for
    // another try.
    const Status wrong = conn.open(fx.path(), QStringLiteral("another key"));
    EXPECT_TRUE(wrong.error().contains(QStringLiteral("password"))) << wrong.error().toStdString();
    EXPECT_TRUE(conn.open(fx.path(), fx.password()).ok());
}

TEST(DbOpen, AJournalLeftByACrashIsKeptAsideWithTheFileBeforeTheOpen) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    const QString journal = fx.path() + QStringLiteral("-journal");
    // A journal as an interrupted save leaves it: taken while a save is under way, once the
    // save has had to write into the file itself (so the journal is marked as live).
    QByteArray oldJournal;
    {
        auto conn = fx.open();
        ASSERT_TRUE(conn);
        // Eight pages of cache cannot hold the changes of 500 rows, so SQLite has to write changed
        // pages into the file before the commit, and must first put the journal in a state that
        // can undo them.
        ASSERT_TRUE(conn->exec(QStringLiteral("PRAGMA cache_size = 8")).ok());
        // This outer transaction is never committed. fillTransactions commits within it, yet the
        // save stays under way until tx goes out of scope and rolls back, before conn closes.
        db::Transaction tx(*conn);
        ASSERT_TRUE(fillTransactions(*conn, 500).ok());
        // The journal has to be read here, while tx is alive; the rollback at the end of the scope
        // removes it, as the check on its absence confirms.
        oldJournal = readAll(journal);
    }
    ASSERT_FALSE(oldJournal.isEmpty());
    ASSERT_FALSE(QFileInfo::exists(journal));
    // The user then puts another copy of the file in its place.
    {
        auto conn = fx.open();
        // The 500 rows above were rolled back, so copiedIn holds exactly these 20. The next block
        // adds 5 more, which makes copiedLater a different file with 25.
        ASSERT_TRUE(fillTransactions(*conn, 20).ok());
    }
    const QByteArray copiedIn = readAll(fx.path());
    {
        auto conn = fx.open();
        ASSERT_TRUE(fillTransactions(*conn, 5).ok());
    }
    const QByteArray copiedLater = readAll(fx.path());

    // The same file and journal again are neither copied nor told again; another file is.
    const struct {
        // The file is held by reference, so copiedIn and copiedLater must outlive the table; keeps
        // says whether this round should leave new copies and a notice.
        const char* what;
        const QByteArray& file;
        bool keeps;
    } rounds[] = {{"first", copiedIn, true},
                  {"the same again", copiedIn, false},
                  {"another copy", copiedLater, true}};
    ScriptedMsgService msgs;
    QStringList keptNames;
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.what);
        // Both files are written afresh in every round, since the open uses up the journal and
        // playing it back can change the file.
        ASSERT_TRUE(writeAll(journal, oldJournal));
        ASSERT_TRUE(writeAll(fx.path(), round.file));
        // Listed once the file and its journal are in place, so whatever appears beyond this list
        // was made by the open.
        const QStringList before = QDir(fx.folder()).entryList(QDir::Files);
        // The message list grows over the rounds, so each round compares with the count at its own
        // start.
        const int shown = int(msgs.shown().size());
        db::Connection conn;
        const Status s = conn.open(fx.path(), fx.password());
        EXPECT_TRUE(s.ok()) << s.error().toStdString();
        conn.close();

        QStringList kept = QDir(fx.folder()).entryList(QDir::Files);
        for (const QString& b : before)
            kept.removeAll(b);
        if (!round.keeps) {
            EXPECT_TRUE(kept.isEmpty()) << kept.join(u' ').toStdString();
            EXPECT_EQ(msgs.shown().size(), shown);
            continue;
        }
        ASSERT_EQ(kept.size(), 2) << kept.join(u' ').toStdString();
        // Sorting fixes which name is which: after the common file name, '-' comes before '.', so
        // the journal copy is kept[0] and the file copy kept[1].
        kept.sort();
        EXPECT_TRUE(kept[0].startsWith(fx.fileName() + QStringLiteral("-journal.kept-")));
        EXPECT_TRUE(kept[1].startsWith(fx.fileName() + QStringLiteral(".kept-")));
        EXPECT_TRUE(readAll(fx.folder() + u'/' + kept[0]) == oldJournal);
        EXPECT_TRUE(readAll(fx.folder() + u'/' + kept[1]) == round.file);
        // One notice covers the pair and names both copies, so the user can find them.
        ASSERT_EQ(msgs.shown().size(), shown + 1);
        EXPECT_TRUE(msgs.shown().last().prompt.contains(kept[1]));
        EXPECT_TRUE(msgs.shown().last().prompt.contains(kept[0]));
        keptNames << kept;
    }
    // Two rounds keep two files each, which makes four names; removeDuplicates returns how many it
    // dropped, so 0 means all four differ.
    EXPECT_EQ(keptNames.removeDuplicates(), 0) << "an earlier kept copy is never overwritten";
    // The kept copy is the whole copied-in file, rows and all.
    const QString restored = fx.pathFor(2011);
    // Copied to a name with no journal beside it, so the open below has nothing to play back and
    // reads the kept bytes as they are. Index 1 is the file copy of the first round.
    ASSERT_TRUE(QFile::copy(fx.folder() + u'/' + keptNames[1], restored));
    db::Connection conn;
    ASSERT_TRUE(conn.open(restored, fx.password()).ok());
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM Transactions"))->toInt(), 20);
}

// A journal whose save never reached the file (empty, its header not yet marked, or not a
// journal at all) holds nothing to play back: it goes without a notice or a copy.
TEST(DbOpen, AJournalWithNothingToPlayBackIsRemovedQuietly) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    const QString journal = fx.path() + QStringLiteral("-journal");
    {
        auto conn = fx.open();
        ASSERT_TRUE(fillTransactions(*conn, 30).ok());
    }
    // A small save under way: it all fits the cache, so the journal is not marked yet.
    QByteArray unmarked;
    {
        auto conn = fx.open();
        db::Transaction tx(*conn);
        // If this uncommitted update survived, the sum of receipts would be 30 instead of 4650,
        // which the check in the loop would notice.
        ASSERT_TRUE(conn->exec(QStringLiteral("UPDATE Transactions SET Receipts = 1")).ok());
        // Taken before tx goes out of scope, because the rollback also clears the journal away.
        unmarked = readAll(journal);
    }
    // The snapshot must be long enough to have a header, or this case would only repeat the empty
    // one.
    ASSERT_GE(unmarked.size(), 28);
    const QByteArray file = readAll(fx.path());
    const struct {
        const char* what;
        QByteArray journal;
    } cases[] = {{"empty", QByteArray()},
                 {"header not marked", unmarked},
                 {"other bytes", QByteArray("not a journal at all, only some words")}};
    ScriptedMsgService msgs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeAll(journal, c.journal));
        // Hidden files are listed too, so a copy put aside under a dot name would not go
        // unnoticed.
        const QStringList before = QDir(fx.folder()).entryList(QDir::Files | QDir::Hidden);
        // The journal is written once for two opens: the first has to deal with it, the second
        // shows that the file still opens normally afterwards.
        for (int open = 0; open < 2; ++open) {
            db::Connection conn;
            ASSERT_TRUE(conn.open(fx.path(), fx.password()).ok());
            EXPECT_EQ(
                conn.scalar(QStringLiteral("SELECT sum(Receipts) FROM Transactions"))->toDouble(),
                10.0 * 30 * 31 / 2);
        }
        EXPECT_EQ(msgs.count(), 0) << msgs.prompts().join(u'|').toStdString();
        EXPECT_FALSE(QFileInfo::exists(journal));
        QStringList after = QDir(fx.folder()).entryList(QDir::Files | QDir::Hidden);
        // The year file and the journal are taken out of the comparison because they are checked
        // on their own; what is left must be the same before and after.
        after.removeAll(fx.fileName());
        QStringList expected = before;
        expected.removeAll(QFileInfo(journal).fileName());
        expected.removeAll(fx.fileName());
        EXPECT_EQ(after, expected) << "nothing kept aside";
        EXPECT_TRUE(readAll(fx.path()) == file);
    }
}

TEST(DbOpen, AFileOrFolderThatCannotBeWrittenIsRefusedAtOpen) {
    // The folder matters as much as the file: SQLite creates the journal beside the file, so a
    // writable file in a read-only folder still cannot be saved.
    struct Case {
        const char* what;
        bool folder;
        const char* says;
    } cases[] = {{"read-only file", false, "can't be written"},
                 {"read-only folder", true, "folder"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        YearFixture fx;
        ASSERT_TRUE(fx.ok());
        const QString target = c.folder ? fx.folder() : fx.path();
        if (!makeUnwritable(target, true)) GTEST_SKIP() << "nothing here stops this user writing";
        const QByteArray before = readAll(fx.path());
        db::Connection conn;
        const Status s = conn.open(fx.path(), fx.password());
        // Asked while the block is still in force, so that it can be compared with the reason the
        // open gave.
        const QString problem = db::writeProblem(fx.path());
        // Lifted before any check runs. Nothing between the two makeUnwritable calls may return
        // early, or the target would stay locked and the fixture's folder could not be cleared.
        makeUnwritable(target, false);
        EXPECT_FALSE(s.ok());
        EXPECT_TRUE(s.error().contains(QLatin1String(c.says))) << s.error().toStdString();
        EXPECT_EQ(problem, s.error());
        EXPECT_TRUE(readAll(fx.path()) == before);
        // With the block lifted the same question must give an empty answer, so the result follows
        // the present state of the disk and is not remembered.
        EXPECT_TRUE(db::writeProblem(fx.path()).isEmpty());
    }
}

TEST(DbExitDeathTest, ASharedConnectionStillOpenAtExitClosesQuietly) {
    // In this style the child process runs the test binary anew instead of carrying on from a
    // fork, so threads of the parent cannot disturb it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit destroys static objects in reverse order of construction, with the shared
    // connection still open; a crash in that phase ends the child by a signal and fails the test.
    // Failed setup leaves through _Exit(3), which runs no such destructors and cannot pass for a
    // clean exit.
    EXPECT_EXIT(
        {
            // As in the program: the session exists before the first file is opened.
            gMain::state();
            YearFixture fx;
            if (!fx.ok() || !gMain::openConnection(fx.connStr()).ok()) std::_Exit(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(DbPassword, AnEmptyYearFileKeyIsRefusedEverywhereAndTheStoreIsTheOwnersAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    appSettings::useFile(ini);
    appSettings::set(QStringLiteral("Security"), QStringLiteral("DatabasePassword"), QString());
    const QString key = appSettings::dbPassword();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &st), 0);
    // Masking with 0777 leaves the permission bits alone: 0600 is read and write for the owner and
    // nothing for group or others, as the file holds the password.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    appSettings::useFile(QString());
    ASSERT_TRUE(key.isEmpty());

    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    const QByteArray before = readAll(fx.path());
    const QString fresh = fx.pathFor(2012);
    db::Connection conn;
    // The list is evaluated from left to right, and conn serves three of the five calls, so each
    // refusal must leave it usable for the next. fresh is passed to both ways of making a file,
    // and neither may create it.
    const Status results[] = {conn.open(fx.path(), key), conn.create(fresh, key),
                              gNewMDB::createDataFile(fresh, key),
                              conn.openConnectionString(db::makeConnectionString(fx.path(), key)),
                              db::compactFile(fx.path(), key)};
    for (const Status& s : results) {
        EXPECT_FALSE(s.ok());
        // The message names the section and key of the setting, so the user knows what to fill in.
        EXPECT_TRUE(s.error().contains(QStringLiteral("Security/DatabasePassword")))
            << s.error().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(fresh)) << "no unencrypted file is made";
    EXPECT_TRUE(readAll(fx.path()) == before);
}

TEST(DbSave, AFileReplacedOrRemovedWhileOpenIsNotSavedIntoAndSaysSo) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
    const QString path = fx.path();
    QByteArray backup; // the file as a copy kept an earlier save ago
    {
        auto conn = fx.open();
        ASSERT_TRUE(conn);
        ASSERT_TRUE(fillTransactions(*conn, 200).ok());
        // The insert has been committed by now, so the bytes form a complete file although the
        // connection is open. The update that follows makes the latest file differ from this
        // backup.
        backup = readAll(path);
        ASSERT_TRUE(conn->exec(QStringLiteral("UPDATE Transactions SET Receipts = 1 WHERE Rec = 5")));
    }
    const QByteArray latest = readAll(path);
    const auto insert = [](db::Connection& c) {
        return c.exec(QStringLiteral("INSERT INTO Transactions (Rec, Narration) VALUES (?, ?)"),
                      {9001.0, QStringLiteral("A save after the file was replaced")});
    };
    const struct {
        // The cases differ in what the open connection still holds. Overwriting in place changes
        // the very file it has open; after a rename or a delete it still has the old file, which
        // no longer has a name, so a save could appear to succeed and be lost.
        const char* what;
        std::function<void()> replace;
        bool leftAtPath; // a file is at the path afterwards
    } cases[] = {
        {"a backup copied over it in place", [&] { ASSERT_TRUE(writeAll(path, backup)); }, true},
        {"a backup renamed over it",
         [&] {
             const QString other = path + QStringLiteral(".restore");
             ASSERT_TRUE(writeAll(other, backup));
             // POSIX rename replaces an existing target in one step, whereas QFile::rename refuses
             // when the target exists.
             ASSERT_EQ(::rename(QFile::encodeName(other).constData(),
                                QFile::encodeName(path).constData()),
                       0);
         },
         true},
        {"deleted", [&] { ASSERT_TRUE(QFile::remove(path)); }, false},
        {"one byte changed in place",
         [&] {
             // The size stays the same here, so a check that compares sizes alone would miss this
             // change.
             QByteArray bytes = latest;
             bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x04);
             ASSERT_TRUE(writeAll(path, bytes));
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db::forgetKeys();
        ASSERT_TRUE(writeAll(path, latest));
        {
            db::Connection conn;
            ASSERT_TRUE(conn.open(path, fx.password()).ok()) << conn.lastError().toStdString();
            // The connection has read the file before it is replaced, so it may hold pages of the
            // old contents, which must not be mixed into the new file.
            ASSERT_TRUE(conn.scalar(QStringLiteral("SELECT count(*) FROM Transactions")).ok());
            c.replace();
            const QByteArray there = readAll(path);
            // Three routes to the disk: a statement that commits by itself, an explicit
            // transaction and a script. All run on the same connection, so the refusal must hold
            // on repeated tries and not just the first.
            const struct {
                const char* how;
                std::function<Status()> save;
            } saves[] = {
                {"a single statement", [&] { return insert(conn); }},
                {"in a transaction",
                 [&] {
                     db::Transaction tx(conn);
                     // The refusal may come at the insert or at the commit; either way its error
                     // is returned, and leaving the scope ends the transaction.
                     if (Status s = insert(conn); !s) return s;
                     return tx.commit();
                 }},
                {"a script",
                 [&] { return conn.execScript(QStringLiteral("CREATE TABLE Extra (x INTEGER)")); }},
            };
            for (const auto& save : saves) {
                SCOPED_TRACE(save.how);
                const Status s = save.save();
                EXPECT_FALSE(s.ok());
                EXPECT_TRUE(s.error().contains(QStringLiteral("was replaced or removed while it "
                                                              "was open")) &&
                            s.error().contains(QStringLiteral("open it again")))
                    << s.error().toStdString();
                // For the deleted file this also checks that a refused save does not create the
                // file again.
                EXPECT_EQ(QFileInfo::exists(path), c.leftAtPath);
                EXPECT_TRUE(readAll(path) == there) << "nothing is written into the new file";
                EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
                EXPECT_FALSE(conn.inTransaction());
            }
        }
        if (!c.leftAtPath) continue;
        // Opened again, the file there takes saves (a changed byte is found at that open).
        db::Connection again;
        // Not asserted, because the file with the changed byte may be refused here; the insert is
        // tried where the open succeeds.
        const Status opened = again.open(path, fx.password());
        if (opened) {
            EXPECT_TRUE(insert(again).ok()) << again.lastError().toStdString();
        }
    }
    db::forgetKeys();
}

TEST(DbSave, SavesOfTheProgramsOwnConnectionsAreNotTakenForAReplacedFile) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
    auto first = fx.open();
    auto second = fx.open();
    ASSERT_TRUE(first && second);
    // A save stopped half-way and rolled back after its pages reached the file.
    ASSERT_TRUE(first->exec(QStringLiteral("PRAGMA cache_size = 8")).ok());
    {
        // As in the journal test, the small cache pushes pages into the file and the missing
        // commit undoes them. The file has then been written to twice with no save completed, and
        // neither connection may take that for a replacement.
        db::Transaction tx(*first);
        ASSERT_TRUE(fillTransactions(*first, 600).ok());
    }
    for (int round = 0; round < 3; ++round) {
        // Taking turns means that each connection finds the file changed by the other since its
        // own last save. The Rec values are 1 and 2, then 101 and 102, then 201 and 202.
        for (db::Connection* c : {first.get(), second.get()}) {
            const Status s = c->exec(
                QStringLiteral("INSERT INTO Transactions (Rec, Narration) VALUES (?, ?)"),
                {double(100 * round + (c == first.get() ? 1 : 2)), QStringLiteral("Turn")});
            EXPECT_TRUE(s.ok()) << s.error().toStdString();
        }
    }
    EXPECT_TRUE(fillTransactions(*second, 50).ok());
}
