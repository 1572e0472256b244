// The data layer on real keyed files: open rules, bound values, rows, transactions.

#include "core/data/Db.h"
#include "tests/support/YearFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString tempPath(const QTemporaryDir& dir, const QString& name) {
    return dir.filePath(name);
}

} // namespace

// Nothing is created or written by a failed open: the loop checks the refusals, and the two lines
// after it look at the disk.
TEST(DbOpen, MissingOrForeignFilesFailAtOpenAndNothingIsCreated) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = tempPath(dir, QStringLiteral("NONE2007.MDB"));
    const QString empty = tempPath(dir, QStringLiteral("EMPTY2007.MDB"));
    const QString textFile = tempPath(dir, QStringLiteral("TEXT2007.MDB"));
    // The temporary QFile closes itself at the end of the statement and leaves a zero-length file
    // behind.
    QFile(empty).open(QIODevice::WriteOnly);
    {
        QFile f(textFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }

    struct Case {
        const char* what;
        QString path;
    } cases[] = {
        {"missing", missing},     {"zero length", empty}, {"not a database", textFile},
        {"a folder", dir.path()}, {"no path", QString()},
    };
    for (const Case& c : cases) {
        // A new connection for each case, so a failed open is never judged on state left by the
        // case before.
        db::Connection conn;
        const Status s = conn.open(c.path, QStringLiteral("pw"));
        EXPECT_FALSE(s.ok()) << c.what;
        EXPECT_FALSE(s.error().isEmpty()) << c.what;
        EXPECT_FALSE(conn.isOpen()) << c.what;
    }
    // SQLite by default creates a file that is absent, so the data layer has to rule that out for
    // a mistyped path to fail.
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(QFileInfo(empty).size(), 0) << "an open must not write into a foreign file";
}

TEST(DbOpen, WrongPasswordFailsAtOpenWithAClearMessage) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
    // Another text, no password, and the right one with a space added: the last shows that the
    // password is taken exactly, without trimming.
    const QString wrong[] = {QStringLiteral("not-the-key"), QString(), fx.password() + u' '};
    for (const QString& pw : wrong) {
        db::Connection conn;
        const Status s = conn.open(fx.path(), pw);
        ASSERT_FALSE(s.ok()) << pw.toStdString();
        EXPECT_TRUE(s.error().contains(QStringLiteral("password"))) << s.error().toStdString();
        EXPECT_FALSE(conn.isOpen());
    }
    db::Connection good;
    EXPECT_TRUE(good.open(fx.path(), fx.password()).ok());
    // The connection is still open from the line above, so this also covers an open on a
    // connection already in use.
    EXPECT_TRUE(good.openConnectionString(fx.connStr()).ok());
    // The file is really encrypted: its text does not show through.
    good.exec(QStringLiteral("INSERT INTO Heads (Code, Head_AC) VALUES (?, ?)"),
              {QStringLiteral("C"), QStringLiteral("PLAINLY VISIBLE CASH")});
    // Closed before the raw read, so that the bytes below are the file as the connection finally
    // left it.
    good.close();
    QFile raw(fx.path());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_FALSE(bytes.contains("PLAINLY VISIBLE CASH"));
    // A plain SQLite file starts with this text, so its absence shows that the header is encrypted
    // along with the rows.
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
}

TEST(DbOpen, CreateRefusesAnExistingFile) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    const qint64 before = QFileInfo(fx.path()).size();
    db::Connection conn;
    EXPECT_FALSE(conn.create(fx.path(), fx.password()).ok());
    // An unchanged size shows the file was not replaced by a new empty one, and the open below
    // shows that its key still fits.
    EXPECT_EQ(QFileInfo(fx.path()).size(), before);
    EXPECT_TRUE(fx.open() != nullptr);
}

TEST(DbStatements, ValuesAreBoundAndComeBackAsStored) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    auto conn = fx.open();
    ASSERT_TRUE(conn);
    // Pasted into the SQL text, the quote would end the literal and the DROP would run. Bound as a
    // value it is only text: Heads still exists and the narration comes back character for
    // character.
    const QString hostile = QStringLiteral("x'); DROP TABLE Heads; --");
    ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Transactions (Rec, RDate, Code, Narration, "
                                          "Receipt_No, Receipts, Ch_Date) VALUES (?,?,?,?,?,?,?)"),
                           {1.0, QDate(2007, 4, 2), QStringLiteral("A1"), hostile, qint64(70000),
                            1234.5, QVariant()})
                    .ok())
        << conn->lastError().toStdString();
    // Read straight after the insert, since a later insert on this connection would change it.
    const qint64 id = conn->lastInsertRowId();
    EXPECT_TRUE(conn->hasTable(QStringLiteral("Heads")));

    // The row was stored as A1 and is looked for as a1, so the comparison of codes ignores case.
    // The rowid is named because SQLite's * does not bring it along by itself.
    auto rows = conn->query(QStringLiteral("SELECT rowid, * FROM Transactions WHERE code = ?"),
                            {QStringLiteral("a1")});
    ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
    ASSERT_EQ(rows->size(), 1);
    const db::Row& r = rows->first();
    EXPECT_EQ(r.rowId(), id);
    EXPECT_EQ(r.text(QStringLiteral("NARRATION")), hostile);
    // A QDate is stored as ISO text. The plain value shows that text, and date() turns it back
    // into a QDate.
    EXPECT_EQ(r.value(QStringLiteral("rdate")).toString(), QStringLiteral("2007-04-02"));
    EXPECT_EQ(r.date(QStringLiteral("RDate")), QDate(2007, 4, 2));
    // 70000 is above 65535, the largest number 16 bits can hold, so a narrower integer anywhere on
    // the way would show here.
    EXPECT_EQ(r.integer(QStringLiteral("Receipt_No")), 70000) << "integers hold more than 16 bits";
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("receipts")), 1234.5);
    // Two ways to a NULL: Ch_Date was bound to an empty QVariant, while Cheque was not named in
    // the insert at all.
    EXPECT_TRUE(r.isNull(QStringLiteral("Ch_Date")));
    EXPECT_TRUE(r.isNull(QStringLiteral("Cheque")));
    // An unknown field gives an invalid QVariant and no error, so has() is the way to tell a wrong
    // name from a column that is there.
    EXPECT_FALSE(r.has(QStringLiteral("NoSuchField")));
    EXPECT_FALSE(r.value(QStringLiteral("NoSuchField")).isValid());
    // Index 0 is the rowid, selected first, so index 1 is the table's first column, Rec.
    EXPECT_EQ(r.value(1), r.value(QStringLiteral("Rec")));

    // SQLite itself reads a parameter left unbound as NULL, so the layer must compare the number
    // of values with the number of placeholders.
    EXPECT_FALSE(conn->exec(QStringLiteral("INSERT INTO Heads (Code) VALUES (?)"), {}).ok())
        << "a missing value is an error, not a NULL";
    EXPECT_FALSE(conn->query(QStringLiteral("SELECT NoSuchColumn FROM Heads")).ok());
    auto n = conn->scalar(QStringLiteral("SELECT count(*) FROM Transactions"));
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(n->toInt(), 1);
    // Heads has no rows here, as the insert above was refused. A scalar over no rows succeeds with
    // a null value, so a caller must check for null as well as for an error.
    auto none = conn->scalar(QStringLiteral("SELECT Code FROM Heads"));
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->isNull());
}

TEST(DbStatements, ReentrantQueriesOfTheSameTextDoNotClash) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    auto conn = fx.open();
    for (const char* code : {"A", "B", "C"})
        ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Heads (Code) VALUES (?)"),
                               {QString::fromLatin1(code)})
                        .ok());
    const QString sql = QStringLiteral("SELECT Code FROM Heads WHERE Code >= ? ORDER BY Code");
    QStringList seen;
    // The inner query runs the same text while the outer one stands on a row. If both shared one
    // prepared statement, the inner would rebind and rewind the outer, which would then skip or
    // repeat rows.
    const Status s = conn->forEach(sql, {QStringLiteral("A")}, [&](const db::Row& outer) {
        auto inner = conn->query(sql, {outer.text(QStringLiteral("Code"))});
        seen.append(outer.text(QStringLiteral("Code")) + QString::number(inner->size()));
        return true;
    });
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    // Each entry is the outer code and the number of rows the inner query found: from A on there
    // are A, B and C, so A3; from B on two, so B2; from C on one, so C1.
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("A3"), QStringLiteral("B2"), QStringLiteral("C1")}));
}

TEST(DbTransaction, RollsBackUnlessCommittedAndNests) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    auto conn = fx.open();
    // The lambda holds conn by reference, so after the reopen at the end of the test it counts
    // through the new connection.
    auto count = [&] {
        return conn->scalar(QStringLiteral("SELECT count(*) FROM Heads"))->toInt();
    };
    const QString insert = QStringLiteral("INSERT INTO Heads (Code) VALUES (?)");
    {
        // Leaves its scope without a commit, and the destructor undoes both inserts, so the count
        // below is 0.
        db::Transaction tx(*conn);
        ASSERT_TRUE(tx.ok());
        conn->exec(insert, {QStringLiteral("A")});
        conn->exec(insert, {QStringLiteral("B")});
    }
    EXPECT_EQ(count(), 0);
    {
        db::Transaction outer(*conn);
        conn->exec(insert, {QStringLiteral("A")});
        {
            // An inner transaction must undo only its own work: B goes while A, inserted by the
            // outer one, stays.
            db::Transaction inner(*conn);
            conn->exec(insert, {QStringLiteral("B")});
        } // inner rolled back alone
        {
            db::Transaction inner(*conn);
            conn->exec(insert, {QStringLiteral("C")});
            EXPECT_TRUE(inner.commit().ok());
        }
        EXPECT_TRUE(outer.commit().ok());
    }
    EXPECT_FALSE(conn->inTransaction());
    // Ordered by rowid, the rows come in the order of insertion: A from the outer transaction,
    // then C from the committed inner one.
    auto rows = conn->query(QStringLiteral("SELECT Code FROM Heads ORDER BY rowid"));
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).text(QStringLiteral("Code")), QStringLiteral("A"));
    EXPECT_EQ(rows->at(1).text(QStringLiteral("Code")), QStringLiteral("C"));

    // Committed rows survive a reopen: nothing waits in a journal.
    conn->close();
    conn = fx.open();
    EXPECT_EQ(count(), 2);
}

TEST(DbConnectionString, RoundTripsPathAndPassword) {
    const QString parts = QStringLiteral(
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/kovrin/ABC2007.MDB;Persist Security "
        "Info=False;Jet OLEDB:Database Password=secret;Jet OLEDB:Engine Type=5");
    // The whole text is compared, so the order of the fields, their names and the fixed ones are
    // all part of what is promised to readers of the string.
    EXPECT_EQ(db::makeConnectionString(QStringLiteral("/data/kovrin/ABC2007.MDB"),
                                       QStringLiteral("secret")),
              parts);

    // Values that could break the format: a semicolon ends a field, an equals sign parts name from
    // value, and quotes and outer spaces are easily lost. Each must come back exactly. The null
    // password of the last case passes as an empty one too, since Qt compares the two as equal.
    struct Case {
        QString path, password;
    } cases[] = {
        {QStringLiteral("/data/kovrin/ABC2007.MDB"), QStringLiteral("secret")},
        {QStringLiteral("/data/My Files/abc2007.mdb"), QStringLiteral("pa ss")},
        {QStringLiteral("/data/a;b/X2007.MDB"), QStringLiteral("p;w=\"q\"")},
        {QStringLiteral("/data/x/ Y2007.MDB "), QStringLiteral(" lead and trail ")},
        {QStringLiteral("/data/x/Z2007.MDB"), QString()},
    };
    for (const Case& c : cases) {
        const auto parsed = db::parseConnectionString(db::makeConnectionString(c.path, c.password));
        ASSERT_TRUE(parsed.ok()) << c.path.toStdString();
        EXPECT_EQ(parsed->dataSource, c.path);
        EXPECT_EQ(parsed->password, c.password);
    }

    // Other orders and the DAO and compaction forms read the same way.
    const auto dao = db::parseConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/F_TEMP.MDB;Jet "
                       "OLEDB:Engine Type=5;Jet OLEDB:Database Password=k"));
    ASSERT_TRUE(dao.ok());
    EXPECT_EQ(dao->dataSource, QStringLiteral("/d/F_TEMP.MDB"));
    EXPECT_EQ(dao->password, QStringLiteral("k"));
    // Here PWD stands for the password, the data source is named in small letters, and the first
    // part has no equals sign; none of this may stop the parse.
    const auto pwd =
        db::parseConnectionString(QStringLiteral("MS Access;PWD=k2;data source=/d/G.MDB"));
    ASSERT_TRUE(pwd.ok());
    EXPECT_EQ(pwd->password, QStringLiteral("k2"));
    // Without a data source there is no file to open, so a password alone is an error.
    EXPECT_FALSE(db::parseConnectionString(QStringLiteral("MS Access;PWD=k")).ok());
}

TEST(DbCompaction, KeepsRowsAndKeyAndLeavesNoTemporaryFile) {
    YearFixture fx(QStringLiteral("cmp"), 2009);
    ASSERT_TRUE(fx.ok());
    {
        auto conn = fx.open();
        db::Transaction tx(*conn);
        // 500 rows of 90 letters fill many pages. The delete below keeps rowids 1 to 10, and the
        // freed pages stay in the file, which gives the compaction something to take out. The
        // block then ends the connection, since compactFile refuses a file that is open.
        for (int i = 0; i < 500; ++i)
            conn->exec(QStringLiteral("INSERT INTO Heads (Code, Head_AC) VALUES (?, ?)"),
                       {QString::number(i), QString(90, u'h')});
        tx.commit();
        conn->exec(QStringLiteral("DELETE FROM Heads WHERE rowid > 10"));
    }
    const qint64 before = QFileInfo(fx.path()).size();
    // A copy left by an interrupted run does not block the next one.
    const QString temp = db::compactTempPath(fx.path());
    EXPECT_EQ(temp, fx.folder() + QStringLiteral("/cmp2009_TEMP.MDB"));
    // A zero-length file under the temporary name stands for the copy an interrupted run left.
    QFile(temp).open(QIODevice::WriteOnly);

    const Status s = db::compactFile(fx.path(), fx.password());
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    EXPECT_FALSE(QFile::exists(temp));
    EXPECT_LT(QFileInfo(fx.path()).size(), before);
    auto conn = fx.open();
    ASSERT_TRUE(conn);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM Heads"))->toInt(), 10);
    // The rows alone would not show a lost column, so the table's 18 columns are counted as well.
    EXPECT_EQ(conn->columns(QStringLiteral("Heads"))->size(), 18);
    db::Connection wrong;
    EXPECT_FALSE(wrong.open(fx.path(), QStringLiteral("other")).ok());

    // No file was made for 1999, so there is nothing to compact and the call must say so.
    EXPECT_FALSE(db::compactFile(fx.pathFor(1999), fx.password()).ok());

    // A connection left open on the file would write into the replaced copy: refused.
    const qint64 size = QFileInfo(fx.path()).size();
    // conn, opened above to count the rows, still holds the file. The refusal must come before
    // anything is touched: same size, no temporary file.
    const Status busy = db::compactFile(fx.path(), fx.password());
    EXPECT_FALSE(busy.ok());
    EXPECT_TRUE(busy.error().contains(QStringLiteral("open"))) << busy.error().toStdString();
    EXPECT_EQ(QFileInfo(fx.path()).size(), size);
    EXPECT_FALSE(QFile::exists(temp));
    conn->close();
    // The same call succeeds once conn is closed, so the open connection was the only reason for
    // the refusal.
    EXPECT_TRUE(db::compactFile(fx.path(), fx.password()).ok());
}

TEST(DbStatements, AReopenWhileReadingDoesNotLeaveTheOldFilesStatements) {
    // Readers reopen the shared connection before their queries, even while an outer
    // reader is still going through rows of the same connection.
    YearFixture fx(QStringLiteral("Inst"), 2008);
    ASSERT_TRUE(fx.ok());
    ASSERT_TRUE(fx.createYear(2007).ok());
    const QString insert = QStringLiteral("INSERT INTO Heads (Code) VALUES (?)");
    {
        auto old = fx.open(2007);
        ASSERT_TRUE(old->exec(insert, {QStringLiteral("OLD")}).ok());
    }
    db::Connection conn;
    ASSERT_TRUE(conn.open(fx.pathFor(2007), fx.password()).ok());
    const QString sql = QStringLiteral("SELECT Code FROM Heads");
    // The callback moves the connection to the 2008 file while the loop stands on a row of 2007.
    // The loop must still end without an error, although its statement belongs to a file no longer
    // open.
    ASSERT_TRUE(conn.forEach(sql, {},
                             [&](const db::Row&) {
                                 EXPECT_TRUE(conn.open(fx.path(), fx.password()).ok());
                                 return true;
                             })
                    .ok());
    ASSERT_TRUE(conn.exec(insert, {QStringLiteral("NEW")}).ok());
    auto rows = conn.query(sql);
    ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
    // Only NEW was written to the 2008 file. A statement kept by its text from the 2007 file would
    // bring back OLD instead.
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->first().text(QStringLiteral("Code")), QStringLiteral("NEW"))
        << "the same query text must read the file now open";
}

TEST(DbStatements, TextAfterTheFirstStatementIsAnErrorNotSkipped) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    auto conn = fx.open();
    // SQLite compiles one statement at a time and hands back the rest of the text, so the layer
    // must look at that rest. It does so before running anything: the count below is 0, not 1.
    const Status s = conn->exec(
        QStringLiteral(
            "INSERT INTO Heads (Code) VALUES (?); INSERT INTO Heads (Code) VALUES ('B')"),
        {QStringLiteral("A")});
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM Heads"))->toInt(), 0);
    EXPECT_TRUE(
        conn->exec(QStringLiteral("INSERT INTO Heads (Code) VALUES (?); "), {QStringLiteral("A")})
            .ok())
        << "a closing semicolon is fine";
}

TEST(DbOpen, AFileInUseIsNotReportedAsAWrongPassword) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    auto holder = fx.open();
    // An exclusive lock keeps the second connection from reading the file, so its open cannot find
    // out whether the key fits and must not blame the password.
    ASSERT_TRUE(holder->exec(QStringLiteral("BEGIN EXCLUSIVE")).ok());
    db::Connection conn;
    const Status s = conn.open(fx.path(), fx.password());
    // Released before the checks, so that the last open below finds the file free. It uses the
    // connection whose first open failed, which must be fit for another try.
    holder->exec(QStringLiteral("ROLLBACK"));
    ASSERT_FALSE(s.ok());
    EXPECT_FALSE(s.error().contains(QStringLiteral("password"))) << s.error().toStdString();
    EXPECT_TRUE(s.error().contains(QStringLiteral("in use"))) << s.error().toStdString();
    EXPECT_TRUE(conn.open(fx.path(), fx.password()).ok());
}

TEST(DbStatements, ASchemaChangeShowsInTheNextReadOfTheSameText) {
    // The open of an older file adds and widens columns on a connection that has
    // already read those tables.
    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    auto conn = fx.open();
    ASSERT_TRUE(
        conn->exec(QStringLiteral("INSERT INTO Heads (Code) VALUES (?)"), {QStringLiteral("C")})
            .ok());
    const QString sql = QStringLiteral("SELECT * FROM Heads");
    // This first read matters: it gives the layer a chance to keep the statement and its 18
    // columns. After the ALTER the same text must yield 19, the new one included.
    ASSERT_EQ(conn->query(sql)->first().count(), 18);
    ASSERT_TRUE(conn->exec(QStringLiteral("ALTER TABLE Heads ADD COLUMN Extra TEXT(5)")).ok());
    ASSERT_TRUE(
        conn->exec(QStringLiteral("UPDATE Heads SET Extra = ?"), {QStringLiteral("x")}).ok());
    const auto rows = conn->query(sql);
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->first().count(), 19);
    EXPECT_EQ(rows->first().text(QStringLiteral("Extra")), QStringLiteral("x"));
}

TEST(DbOpen, AKeyMadeAheadServesOnlyTheOpenItWasMadeFor) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
    YearFixture other;
    ASSERT_TRUE(other.ok()) << other.error().toStdString();
    // The fixtures have opened their files already, so keys from those opens are dropped before
    // counting starts.
    db::forgetKeys();

    // Made ahead: the open derives nothing itself.
    db::prepareKey(fx.path(), fx.password());
    db::prepareKey(fx.path(), fx.password()); // asked twice: one key
    db::waitForPreparedKeys();
    // The counter runs on through the whole program, so only differences from a value read just
    // before are compared.
    int derived = db::keysDerivedAtOpen();
    {
        db::Connection conn;
        ASSERT_TRUE(conn.open(fx.path(), fx.password()).ok());
        EXPECT_EQ(db::keysDerivedAtOpen(), derived);
        EXPECT_TRUE(conn.scalar(QStringLiteral("SELECT count(*) FROM Heads")).ok());
    }
    // Another password, or another file (its own salt), is not served by it.
    {
        db::Connection conn;
        const Status s = conn.open(fx.path(), QStringLiteral("not-the-key"));
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.error().contains(QStringLiteral("password"))) << s.error().toStdString();
    }
    // Read again, because the failed open above may have derived a key for its own password.
    derived = db::keysDerivedAtOpen();
    {
        db::Connection conn;
        ASSERT_TRUE(conn.open(other.path(), other.password()).ok());
        EXPECT_EQ(db::keysDerivedAtOpen(), derived + 1);
    }
    // A key made ahead with a wrong password only fails the open as that password would.
    db::forgetKeys();
    // The key for the wrong password is now ready. It must fail that password's open and must not
    // be handed to the right one, tried next on the same connection.
    db::prepareKey(fx.path(), QStringLiteral("not-the-key"));
    db::waitForPreparedKeys();
    {
        db::Connection conn;
        EXPECT_FALSE(conn.open(fx.path(), QStringLiteral("not-the-key")).ok());
        EXPECT_TRUE(conn.open(fx.path(), fx.password()).ok());
    }
    // Nothing to read a salt from: nothing is made, nothing is created.
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("NONE2007.MDB"));
    db::prepareKey(missing, fx.password());
    db::prepareKey(dir.path(), fx.password());
    EXPECT_FALSE(QFile::exists(missing));
    // Forgotten keys are derived again.
    db::forgetKeys();
    // After forgetKeys the open has to do the work itself, so the counter rises by exactly one.
    derived = db::keysDerivedAtOpen();
    db::Connection again;
    ASSERT_TRUE(again.open(fx.path(), fx.password()).ok());
    EXPECT_EQ(db::keysDerivedAtOpen(), derived + 1);
}
