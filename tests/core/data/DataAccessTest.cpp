// Connection strings of the session, the shared connections, the year list, file and table helpers.

#include "core/data/DataAccess.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/Db.h"
#include "tests/support/BookEdit.h"
#include "tests/support/YearFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

namespace {

// Makes a file of the given number of bytes; 0 leaves it empty. A failed ASSERT returns from this
// helper only, so the calling test is marked as failed but runs on.
void touch(const QString& path, int bytes = 1) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'x'));
}

// The session and the YearBook instance outlive a single test, so the state is reset on both
// sides. TheOpenYearOpensOneWay depends on it: its first step expects that no year is open.
class DbAccess : public ::testing::Test {
protected:
    void SetUp() override { gMain::resetState(); }
    void TearDown() override { gMain::resetState(); }
};

} // namespace

TEST_F(DbAccess, YearListTakesFourDigitYearsAbove1980InOrder) {
    QTemporaryDir dir;
    // Five years survive. 1980 is itself outside the limit and 0000 lies far below it; 20a7, abcd
    // and the name with a blank aren't four digits after the prefix; .bak and .txt are other
    // endings, and XYZ is another prefix. The two spellings of 2007 give one entry.
    const QString names[] = {
        "ABC2009.MDB", "ABC2007.mdb", "ABC2008.Mdb",  "ABC1980.MDB",     "ABC1981.MDB",
        "ABC20a7.MDB", "ABCabcd.MDB", "ABC 2010.MDB", "ABC2011.MDB.bak", "XYZ2012.MDB",
        "abc2013.MDB", "ABC2014.txt", "ABC0000.MDB",  "ABC2007.MDB",
    };
    for (const QString& n : names)
        touch(dir.filePath(n));
    QDir(dir.path()).mkdir(QStringLiteral("ABC2015.MDB.d"));

    YearBook& book = YearBook::instance();
    testBook::editFile([&](YearFile& f) { f.dataFolder = dir.path(); });
    testBook::editFile([&](YearFile& f) { f.filePrefix = QStringLiteral("ABC"); });
    // The stale entry shows that loading replaces the list instead of adding to it.
    testBook::editFile([&](YearFile& f) { f.yearList = QStringList{QStringLiteral("stale")}; });
    gMain::loadYearList();
    EXPECT_EQ(book.yearList(), (QStringList{"1981", "2007", "2008", "2009", "2013"}));

    // A prefix without files must empty the list, not leave the years found before.
    testBook::editFile([&](YearFile& f) { f.filePrefix = QStringLiteral("NONE"); });
    gMain::loadYearList();
    EXPECT_TRUE(book.yearList().isEmpty());
    EXPECT_TRUE(gMain::yearsInFolder(QString(), QStringLiteral("ABC")).isEmpty())
        << "no folder is not the working folder";

    // The path carries the name as it is spelled on disk, here with the ending .Mdb, since a file
    // system that minds case wouldn't find a name put together from prefix and year.
    EXPECT_EQ(gMain::yearFilePath(dir.path(), QStringLiteral("ABC"), 2008),
              dir.filePath("ABC2008.Mdb"));
    EXPECT_EQ(gMain::yearFilePath(dir.path(), QStringLiteral("ABC"), 2009),
              dir.filePath("ABC2009.MDB"));
    // With 1 case is ignored, so both spellings of a come before b; with 0 capitals sort first,
    // which puts C ahead of a.
    EXPECT_EQ(gMain::sortCollection(QStringList{"b", "A", "a", "C"}, 1),
              (QStringList{"A", "a", "b", "C"}));
    EXPECT_EQ(gMain::sortCollection(QStringList{"b", "A", "a", "C"}, 0),
              (QStringList{"A", "C", "a", "b"}));
}

TEST_F(DbAccess, YearListMatchesPrefixAndEndingInAnyCase) {
    struct Case {
        const char* name;
        QStringList files;
        QString prefix;
        QStringList years;
        int pathYear;
        QString pathFile; // the file the year's path names
    };
    // Ignoring case must not loosen the rest of the match. For the prefix X, XY2024.MDB leaves
    // Y2024, which isn't a four-digit year, and AX2022.MDB doesn't begin with the prefix, so only
    // x2023.mdb counts.
    const Case cases[] = {
        {"prefix in either case",
         {"X2024.MDB", "x2023.mdb"},
         "X",
         {"2023", "2024"},
         2023,
         "x2023.mdb"},
        {"typed prefix in lower case",
         {"X2024.MDB", "x2023.mdb"},
         "x",
         {"2023", "2024"},
         2024,
         "X2024.MDB"},
        {"one entry per year, the exact spelling first",
         {"kov2024.mdb", "KOV2024.MDB", "Kov2025.Mdb"},
         "KOV",
         {"2024", "2025"},
         2024,
         "KOV2024.MDB"},
        {"another prefix is another institution",
         {"XY2024.MDB", "x2023.mdb", "AX2022.MDB"},
         "X",
         {"2023"},
         2023,
         "x2023.mdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so files of one case can't show up as years in the next.
        QTemporaryDir dir;
        for (const QString& n : c.files)
            touch(dir.filePath(n));
        YearBook& book = YearBook::instance();
        testBook::editFile([&](YearFile& f) { f.dataFolder = dir.path(); });
        testBook::editFile([&](YearFile& f) { f.filePrefix = c.prefix; });
        gMain::loadYearList();
        EXPECT_EQ(book.yearList(), c.years);
        EXPECT_EQ(gMain::yearFilePath(dir.path(), c.prefix, c.pathYear), dir.filePath(c.pathFile));
    }
}

TEST_F(DbAccess, FileExistsOnlyForNonEmptyFiles) {
    QTemporaryDir dir;
    touch(dir.filePath("full.MDB"), 10);
    touch(dir.filePath("empty.MDB"), 0);
    // An empty file counts as missing, and so does a folder. The last case differs from the real
    // file in case alone and is not found: unlike yearFilePath(), fileExists() takes the name
    // exactly as given.
    struct Case {
        QString path;
        bool exists;
    } cases[] = {
        {dir.filePath("full.MDB"), true},
        {dir.filePath("empty.MDB"), false},
        {dir.filePath("none.MDB"), false},
        {QString(), false},
        {dir.path(), false},
        {QStringLiteral("/no/such/dir/x.MDB"), false},
        {dir.filePath("FULL.MDB"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gMain::fileExists(c.path), c.exists) << c.path.toStdString();
}

TEST_F(DbAccess, SharedConnectionsOpenOnTheSessionsFiles) {
    YearFixture fx(QStringLiteral("Inst"), 2008);
    ASSERT_TRUE(fx.ok());
    ASSERT_TRUE(fx.createYear(2007).ok());
    fx.installInSession();
    YearBook& book = YearBook::instance();
    EXPECT_EQ(book.connStr(), gMain::connectionString(fx.path()));
    EXPECT_TRUE(book.connStr().contains(QStringLiteral("Data Source=") + fx.path() + u';'));

    // The two calls fill separate connections of the YearBook, connection() and
    // secondConnection(), here both on the 2008 file.
    ASSERT_TRUE(gMain::openConnection(book.connStr()).ok());
    ASSERT_TRUE(gMain::openConnection2(book.connStr()).ok());
    EXPECT_EQ(book.connection()->path(), fx.path());
    // Two connections on one file see each other's committed rows.
    ASSERT_TRUE(
        book.connection()
            ->exec(QStringLiteral("INSERT INTO Heads (Code) VALUES (?)"), {QStringLiteral("C")})
            .ok());
    EXPECT_EQ(
        book.secondConnection()->scalar(QStringLiteral("SELECT count(*) FROM Heads"))->toInt(), 1);

    // A holder of the shared object sees the reopen.
    const std::shared_ptr<db::Connection> held = book.connection();
    // The reopen moves the existing Connection object to the other file. A new object put in its
    // place would leave held on 2008.
    ASSERT_TRUE(gMain::openConnection(gMain::connectionString(fx.pathFor(2007))).ok());
    EXPECT_EQ(held->path(), fx.pathFor(2007));
    // The 2008 file has the row inserted above and 2007 has none, so 0 shows that queries go to
    // the new file too, not just that the path has changed.
    EXPECT_EQ(held->scalar(QStringLiteral("SELECT count(*) FROM Heads"))->toInt(), 0);

    // A missing file fails and leaves conn closed; the next open repairs it.
    EXPECT_FALSE(gMain::openConnection(gMain::connectionString(fx.pathFor(2006))).ok());
    EXPECT_FALSE(book.connection()->isOpen());
    // SQLite's plain open creates a file that is missing, so a failed open must be seen to leave
    // none behind.
    EXPECT_FALSE(QFile::exists(fx.pathFor(2006)));
    EXPECT_TRUE(gMain::openConnection(book.connStr()).ok());

    // The same file opened a moment ago, so the password is all that can make this open fail.
    YearBook::instance().setDbPassword(QStringLiteral("wrong"));
    EXPECT_FALSE(gMain::openConnection(gMain::connectionString(fx.path())).ok());
}

// The open year reached one way: a connection of the caller's own, a kept one moved to the
// open file, and a plain value that opens on another thread without the session.
TEST_F(DbAccess, TheOpenYearOpensOneWay) {
    YearFixture fx(QStringLiteral("Inst"), 2008);
    ASSERT_TRUE(fx.ok());
    ASSERT_TRUE(fx.createYear(2007).ok());

    // No year open: the kept connection says so; an own connection fails at the open.
    std::shared_ptr<db::Connection> slot;
    // The slot is still null here and nothing but keepOnOpenYear() fills it, yet it is
    // dereferenced further down: the call has to put a Connection into it even when it returns an
    // error.
    const Status none = gMain::keepOnOpenYear(slot);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error(), "No data file is open.");
    db::Connection own;
    EXPECT_FALSE(gMain::openYear(own).ok());

    fx.installInSession();
    ASSERT_TRUE(gMain::openYear(own).ok());
    EXPECT_EQ(own.path(), fx.path());
    EXPECT_TRUE(gMain::onOpenYear(own));

    // A kept connection left on another year's file is moved to the open one.
    ASSERT_TRUE(slot->open(fx.pathFor(2007), fx.password()).ok());
    // An open connection is not enough for onOpenYear(); it has to be on the session's own file,
    // and this one is on 2007.
    EXPECT_FALSE(gMain::onOpenYear(*slot));
    ASSERT_TRUE(gMain::keepOnOpenYear(slot).ok());
    EXPECT_EQ(slot->path(), fx.path());

    // The value taken now opens on a worker after the session has moved on.
    const db::YearKey key = gMain::openYearKey();
    EXPECT_EQ(key.path(), fx.path());
    // The session is cleared before the worker starts, so the key must already hold the path and
    // password by itself; one that looked them up at open() would fail.
    gMain::resetState();
    // Starts as a failure, so the check below passes only if the worker has really stored a
    // success.
    Status opened = Status::fail(QString());
    QString path;
    std::thread worker([&] {
        db::Connection conn;
        opened = key.open(conn);
        path = conn.path();
    });
    // The worker writes opened and path without a lock, so they may be read only after the join.
    worker.join();
    EXPECT_TRUE(opened.ok()) << opened.error().toStdString();
    EXPECT_EQ(path, fx.path());

    // Another file of the institution opens with the open year's key.
    fx.installInSession();
    db::Connection previous;
    EXPECT_TRUE(gMain::yearKeyOf(fx.pathFor(2007)).open(previous).ok());
    // The connection is already open on this very file, so the failure below shows that open()
    // tries the key anew and doesn't settle for the connection it has.
    YearBook::instance().setDbPassword(QStringLiteral("wrong"));
    EXPECT_FALSE(gMain::yearKeyOf(fx.pathFor(2007)).open(previous).ok());
}

TEST_F(DbAccess, CreateTableMakesTheDepositRegisterOnce) {
    YearFixture fx(QStringLiteral("Inst"), 2008);
    ASSERT_TRUE(fx.ok());
    {
        auto conn = fx.open();
        // The fixture's year comes with this table, so it is dropped first to let createTable()
        // make it. The block also lets go of the connection before createTable() works on the
        // file.
        ASSERT_TRUE(conn->exec(QStringLiteral("DROP TABLE FDs")).ok());
    }
    fx.installInSession();
    // The definition is the table name followed by its columns in brackets, without the words
    // CREATE TABLE.
    const QString def = QStringLiteral(
        "FDs (Code varchar(10), FDCode varchar(25), FDNumber varchar(25), Amount number, "
        "DepDate date, MatDate date, ROI number, Status varchar(5), Remarks varchar(100),Rec "
        "number)");
    EXPECT_TRUE(gMain::createTable(def));
    // Still one file in the folder: a path whose case had been changed on the way could have made
    // a second one beside it.
    EXPECT_EQ(QDir(fx.folder()).entryList(QDir::Files), QStringList{fx.fileName()})
        << "the path keeps its case";
    auto conn = fx.open();
    QStringList got;
    const auto cols = conn->columns(QStringLiteral("FDs"));
    ASSERT_TRUE(cols.ok());
    // Each column becomes name:type:size. The types are DAO's numbers, 10 for text, 7 for a double
    // and 8 for a date; only text has a size, so varchar(25) reads 10:25 and number reads 7:0.
    for (const auto& c : *cols)
        got.append(QStringLiteral("%1:%2:%3").arg(c.name).arg(c.daoType).arg(c.size));
    EXPECT_EQ(got, (QStringList{"Code:10:10", "FDCode:10:25", "FDNumber:10:25", "Amount:7:0",
                                "DepDate:8:0", "MatDate:8:0", "ROI:7:0", "Status:10:5",
                                "Remarks:10:100", "Rec:7:0"}));
    // This row is the witness for the second createTable(): if the refused call had dropped and
    // remade the table, the count at the end would be 0 instead of 1.
    ASSERT_TRUE(
        conn->exec(QStringLiteral("INSERT INTO FDs (Code) VALUES (?)"), {QStringLiteral("D1")})
            .ok());
    conn->close();

    EXPECT_FALSE(gMain::createTable(def)) << "the table exists";
    // Refused for its column type, and the next one because it has no bracketed columns; neither
    // may leave a table behind, which the table count at the end checks.
    EXPECT_FALSE(gMain::createTable(QStringLiteral("Bad (Code blob)")));
    EXPECT_FALSE(gMain::createTable(QStringLiteral("no column list")));
    conn = fx.open();
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM FDs"))->toInt(), 1);
    EXPECT_EQ(conn->tables().size(), 6);
}
