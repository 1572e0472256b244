// The year file's tables as created, text rules, creation failures and column changes.

#include "core/data/Db.h"
#include "tests/support/YearFixture.h"
#include "core/data/gNewMDB.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// "name:type[size]" with T text, I integer, D double, W date.
const char* const expectedTables[][2] = {
    {"Titles", "Title:T150 Year:I Address:T150 Phone:T30 EMail:T25 LogIn:T128 LockData:I"},
    {"Daybook", "RDate:W Code:T10 Head_Ac:T150 Narration:T100 Cheque:T100 Receipts:D "
                "Payments:D RP_Data:T150 Rec:I DBookID:T10 RStat:T1"},
    {"Heads", "Code:T10 Head_AC:T100 G_D:T1 Cr_Dr:T1 Groups:T1 Level:I OBalance:D CBalance:D "
              "Type_IE:T3 Type_AL:T3 Address:T150 Phone:T30 Purpose:T100 Operator:T100 "
              "BankID:T6 AC_Type:T15 IFSC:T25 OBReqd:T5"},
    {"Transactions", "Rec:D RDate:W Code:T10 Narration:T100 Cheque:T60 Receipt_No:I "
                     "Voucher_No:I Receipts:D Payments:D DBookID:T10 CashID:T20 Ch_Date:W "
                     "RRCon:T3 PRCon:T3 Remarks:T100"},
    {"FDs", "Code:T10 FDCode:T25 FDNumber:T25 Amount:D ROI:D MaturityAmt:D ReceivedAmt:D "
            "DifferenceAmt:D TDS:D DepDate:W MatDate:W WDrwDate:W Status:T5 Custody:T50 "
            "Remarks:T100 Rec:D TransRec:T20"},
    {"LedgerMonths", "Code:T20 Month:I Receipts:D Payments:D"},
};

// Writes columns in the notation of `expectedTables`, so a whole table compares as one text. A
// text column Code of size 10 becomes "Code:T10"; the other kinds have no size.
QString describe(const QList<db::ColumnInfo>& cols) {
    QStringList out;
    for (const db::ColumnInfo& c : cols) {
        QString kind;
        switch (c.daoType) {
        case 10:
            kind = QStringLiteral("T") + QString::number(c.size);
            break;
        case 3:
            kind = QStringLiteral("I");
            break;
        case 7:
            kind = QStringLiteral("D");
            break;
        case 8:
            kind = QStringLiteral("W");
            break;
        default:
            // A type outside the four known ones shows up with its declared name, which makes the
            // failed comparison readable.
            kind = QStringLiteral("?") + c.type;
            break;
        }
        out.append(c.name + u':' + kind);
    }
    return out.join(u' ');
}

// Gives one text per row with the cells joined by bars. The rows come in the order of the query,
// so a comparison needs an ORDER BY in `sql`.
QStringList rowTexts(db::Connection& conn, const QString& sql) {
    QStringList out;
    conn.forEach(sql, {}, [&](const db::Row& r) {
        QStringList cells;
        for (int i = 0; i < r.count(); ++i)
            cells.append(r.value(i).toString());
        out.append(cells.join(u'|'));
        return true;
    });
    return out;
}

} // namespace

TEST(DbSchema, NewFileHasExactlyTheTablesColumnsAndSizes) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
    auto conn = fx.open();
    ASSERT_TRUE(conn);
    QStringList names;
    for (const auto& t : expectedTables)
        names.append(QString::fromLatin1(t[0]));
    // Compares the order too: the tables are listed as in `expectedTables`, which is not
    // alphabetical.
    EXPECT_EQ(conn->tables(), names);
    // A new file has no Types table; that one is added later, by `addTableDef` or the upgrade.
    EXPECT_FALSE(conn->hasTable(QStringLiteral("Types")));
    for (const auto& t : expectedTables) {
        const auto cols = conn->columns(QString::fromLatin1(t[0]));
        ASSERT_TRUE(cols.ok()) << t[0];
        EXPECT_EQ(describe(*cols), QString::fromLatin1(t[1])) << t[0];
        for (int i = 0; i < cols->size(); ++i)
            EXPECT_EQ(cols->at(i).position, i);
    }
    for (const char* table : {"Titles", "Daybook", "Heads", "Transactions", "FDs"})
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)))
                      ->toInt(),
                  0);
    // A head is looked up by its code without reading the whole chart, and its sums
    // come from the code's index alone.
    const struct {
        const char* sql;
        // A piece of SQLite's plan text. "COVERING INDEX" means the index alone answers the query
        // and the table's rows are never visited, which is why the third query needs an index that
        // holds the date as well.
        const char* expected;
    } lookups[] = {
        {"EXPLAIN QUERY PLAN SELECT OBalance FROM Heads WHERE Code = ?", "INDEX"},
        {"EXPLAIN QUERY PLAN SELECT SUM(Receipts), SUM(Payments) FROM Transactions WHERE Code = ?",
         "COVERING INDEX ix_Transactions_CodeSums"},
        {"EXPLAIN QUERY PLAN SELECT SUM(Receipts), SUM(Payments) FROM Transactions WHERE Code = ? "
         "AND RDate < '2007-10-01'",
         "COVERING INDEX ix_Transactions_CodeDateSums"},
    };
    for (const auto& l : lookups) {
        // The plan is never run for its result, so any code will do as the bound value.
        const auto plan = conn->query(QString::fromLatin1(l.sql), {QStringLiteral("A1")});
        ASSERT_TRUE(plan.ok()) << l.sql;
        ASSERT_FALSE(plan->isEmpty()) << l.sql;
        EXPECT_TRUE(plan->first().text(QStringLiteral("detail")).contains(
            QString::fromLatin1(l.expected)))
            << plan->first().text(QStringLiteral("detail")).toStdString();
    }
}

TEST(DbSchema, TextLengthsAreEnforcedAndEmptyTextAccepted) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    auto conn = fx.open();
    for (const auto& t : expectedTables) {
        const QString table = QString::fromLatin1(t[0]);
        const auto cols = conn->columns(table);
        ASSERT_TRUE(cols.ok());
        for (const db::ColumnInfo& c : *cols) {
            // Only text columns have a length to enforce.
            if (c.daoType != 10) continue;
            // Fills a single column and leaves the others NULL, which also shows that no other
            // column is required.
            const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, c.name);
            const std::string where = (table + u'.' + c.name).toStdString();
            EXPECT_TRUE(conn->exec(sql, {QString()}).ok()) << where;
            // The character takes three bytes in UTF-8. Ten of them in a T10 column are 30 bytes,
            // so a check that counted bytes would refuse them.
            EXPECT_TRUE(conn->exec(sql, {QString(c.size, QChar(0x0928))}).ok())
                << where << " full width counts characters, not bytes";
            const Status tooLong = conn->exec(sql, {QString(c.size + 1, u'x')});
            EXPECT_FALSE(tooLong.ok()) << where;
            // The message has to name the column, as the user otherwise couldn't tell which entry
            // is too long.
            EXPECT_TRUE(tooLong.error().contains(c.name)) << tooLong.error().toStdString();
        }
    }
    // Zero-length text stays text, not NULL; NULL is accepted everywhere.
    conn->exec(QStringLiteral("DELETE FROM Heads"));
    ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Heads (Code, Head_AC) VALUES (?, ?)"),
                           {QString(QLatin1String("")), QVariant()})
                    .ok());
    auto rows = conn->query(QStringLiteral("SELECT Code, Head_AC FROM Heads"));
    ASSERT_EQ(rows->size(), 1);
    EXPECT_FALSE(rows->first().isNull(QStringLiteral("Code")));
    EXPECT_TRUE(rows->first().isNull(QStringLiteral("Head_AC")));
}

TEST(DbSchema, CodesCompareAndSortWithoutRegardToCase) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    auto conn = fx.open();
    // The mix of cases is chosen so that a comparison by bytes would give A2, B2, C, a1, b1
    // instead.
    for (const char* code : {"b1", "C", "A2", "a1", "B2"})
        conn->exec(QStringLiteral("INSERT INTO Heads (Code) VALUES (?)"),
                   {QString::fromLatin1(code)});
    // The search for "c" returns the code as it was stored, a capital C.
    EXPECT_EQ(
        conn->scalar(QStringLiteral("SELECT Code FROM Heads WHERE Code = ?"), {QStringLiteral("c")})
            ->toString(),
        QStringLiteral("C"));
    EXPECT_EQ(rowTexts(*conn, QStringLiteral("SELECT Code FROM Heads ORDER BY Code")),
              (QStringList{"a1", "A2", "b1", "B2", "C"}));
    // a1, A2, b1 and B2 lie in the range and C lies beyond it. Compared by bytes, C would be
    // inside and the count 5.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM Heads WHERE Code BETWEEN ? AND ?"),
                           {QStringLiteral("A"), QStringLiteral("b9")})
                  ->toInt(),
              4);
    // Two heads may share a code.
    EXPECT_TRUE(
        conn->exec(QStringLiteral("INSERT INTO Heads (Code) VALUES (?)"), {QStringLiteral("c")})
            .ok());
}

TEST(DbCreate, AFileAlreadyThereIsLeftAloneAndAHalfMadeFileIsRemoved) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    {
        auto conn = fx.open();
        conn->exec(QStringLiteral("INSERT INTO Heads (Code) VALUES (?)"), {QStringLiteral("C")});
    }
    // An existing file is refused rather than overwritten. The head stored above and counted below
    // proves that it wasn't emptied either.
    EXPECT_FALSE(gNewMDB::createDataFile(fx.path(), fx.password()).ok());
    auto conn = fx.open();
    ASSERT_TRUE(conn) << "the existing year file must survive";
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM Heads"))->toInt(), 1);

    EXPECT_FALSE(
        gNewMDB::createDataFile(fx.folder() + QStringLiteral("/no/such/X2007.MDB"), fx.password())
            .ok());
    // The missing folders must not be created on the way to the failure.
    EXPECT_FALSE(QFile::exists(fx.folder() + QStringLiteral("/no")));

    // A disk that fills during creation: writes beyond a few pages fail.
    const QString half = fx.folder() + QStringLiteral("/HALF2007.MDB");
    // Going over the file size limit raises this signal, which by default ends the process.
    // Ignored, it turns into a failed write that `createDataFile` can report.
    auto* old = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // back afterwards.
    small.rlim_cur = 3 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Status s = gNewMDB::createDataFile(half, fx.password());
    // The limit holds for every file this process writes, so it is lifted before anything else
    // happens, ahead of the checks.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old);
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.error().isEmpty());
    // Neither the half-written file nor its journal may remain. A leftover file would also block
    // the second attempt, since an existing file is refused.
    EXPECT_FALSE(QFile::exists(half));
    EXPECT_FALSE(QFile::exists(half + QStringLiteral("-journal")));
    // The user can try again.
    EXPECT_TRUE(gNewMDB::createDataFile(half, fx.password()).ok());
}

TEST(DbCreate, AddTableDefMakesTypesFromCommaLists) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    // Works on the file by path and password. The three lists run in parallel, entry by entry, and
    // blanks around an entry don't matter.
    ASSERT_TRUE(gNewMDB::addTableDef(fx.path(), fx.password(), QStringLiteral("Types"),
                                     QStringLiteral("Account, Abbreviation"),
                                     QStringLiteral("10 ,10"), QStringLiteral("30, 10"))
                    .ok());
    auto conn = fx.open();
    EXPECT_EQ(describe(*conn->columns(QStringLiteral("Types"))),
              QStringLiteral("Account:T30 Abbreviation:T10"));
    // A table added later comes last in the list.
    EXPECT_EQ(conn->tables().last(), QStringLiteral("Types"));
    // The calls that follow open the file by themselves.
    conn->close();

    // Each case breaks one rule: a name already taken, a type that is unknown or missing, an empty
    // name, or a size above 255. The size 1e300 also lies far beyond what an integer can hold.
    struct Bad {
        const char* why;
        const char *table, *names, *types, *sizes;
    } bad[] = {
        {"table exists", "Types", "A", "10", "5"},  {"unknown type", "T2", "A", "99", "5"},
        {"no type", "T3", "A,B", "10", "5,5"},      {"no name", "T4", "A,,B", "10,10,10", "5,5,5"},
        {"not a type", "T6", "A", "x", "5"},        {"too wide", "T7", "A", "10", "256"},
        {"far too wide", "T8", "A", "10", "1e300"},
    };
    for (const Bad& b : bad)
        EXPECT_FALSE(gNewMDB::addTableDef(fx.path(), fx.password(), QLatin1String(b.table),
                                          QLatin1String(b.names), QLatin1String(b.types),
                                          QLatin1String(b.sizes))
                         .ok())
            << b.why;
    EXPECT_FALSE(gNewMDB::addTableDef(fx.path(), QStringLiteral("wrong"), QStringLiteral("T5"),
                                      QStringLiteral("A"), QStringLiteral("10"),
                                      QStringLiteral("5"))
                     .ok());
    conn = fx.open();
    // Six tables from creation and Types make seven, so none of the refused definitions left a
    // table behind.
    EXPECT_EQ(conn->tables().size(), 7);
    conn->close();

    // Each entry is read for its numeric value, as the lists come from program text.
    ASSERT_TRUE(gNewMDB::addTableDef(fx.path(), fx.password(), QStringLiteral("Loose"),
                                     QStringLiteral(" A ,B,C"), QStringLiteral("1 0,7.0,10"),
                                     QStringLiteral("30x,,"))
                    .ok());
    conn = fx.open();
    // "1 0" reads as 10 and "30x" as 30, giving A:T30. "7.0" is type 7, a double, where the
    // missing size is of no account. C is a text without a size and gets the full 255.
    EXPECT_EQ(describe(*conn->columns(QStringLiteral("Loose"))),
              QStringLiteral("A:T30 B:D C:T255"));
}

// Works on a Transactions table with known rows, whose texts in `before` tell whether a column
// change disturbed them.
class DbColumns : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fx.ok());
        conn = fx.open();
        ASSERT_TRUE(conn);
        db::Transaction tx(*conn);
        // Row 1 holds 2 April 2007, code A1, a hundred times "b" and the amount 10. The narration
        // fills its column completely, so any narrowing must fail.
        for (int i = 1; i <= 30; ++i)
            ASSERT_TRUE(
                conn->exec(QStringLiteral("INSERT INTO Transactions (Rec, RDate, Code, "
                                          "Narration, Receipts) VALUES (?, ?, ?, ?, ?)"),
                           {double(i), QDate(2007, 4, 1).addDays(i), QStringLiteral("A%1").arg(i),
                            QString(100, QChar(u'a' + i % 26)), i * 10.0})
                    .ok());
        // Holes in the rowids: stored order must survive a rebuild exactly.
        conn->exec(QStringLiteral("DELETE FROM Transactions WHERE rowid IN (3, 7)"));
        ASSERT_TRUE(tx.commit().ok());
        // Includes the rowids, so a rebuild that numbered the rows afresh would be noticed.
        before =
            rowTexts(*conn, QStringLiteral("SELECT rowid, * FROM Transactions ORDER BY rowid"));
    }
    QStringList names(const QString& table) {
        QStringList out;
        // The result is kept in a variable because the loop runs over a list inside it; used
        // directly in the loop header, it could be gone before the first pass.
        const auto cols = conn->columns(table);
        for (const auto& c : *cols)
            out.append(c.name);
        return out;
    }
    // Takes the zero-based position and not the name, so it also notices a column that has moved.
    int size(const QString& table, int position) { return conn->columns(table)->at(position).size; }
    YearFixture fx;
    // Held by pointer so that a test can close it and put a newly opened connection in its place.
    std::shared_ptr<db::Connection> conn;
    QStringList before;
};

TEST_F(DbColumns, WideningKeepsRowsRowidsOrderAndIndexes) {
    // The names as they were. The first step spells its column "narration", yet the stored name
    // must keep its capital.
    const QStringList order = names(QStringLiteral("Transactions"));
    struct Step {
        const char* column;
        int size;
        int position;
    } steps[] = {{"narration", 200, 3}, {"Code", 20, 2}};
    for (const Step& st : steps) {
        ASSERT_TRUE(gNewMDB::widenColumn(*conn, QStringLiteral("Transactions"),
                                         QLatin1String(st.column), st.size)
                        .ok())
            << st.column;
        EXPECT_EQ(size(QStringLiteral("Transactions"), st.position), st.size);
    }
    EXPECT_EQ(names(QStringLiteral("Transactions")), order);
    EXPECT_EQ(rowTexts(*conn, QStringLiteral("SELECT rowid, * FROM Transactions ORDER BY rowid")),
              before);

    const QString insert =
        QStringLiteral("INSERT INTO Transactions (Code, Narration) VALUES (?, ?)");
    EXPECT_TRUE(conn->exec(insert, {QString(20, u'c'), QString(200, u'n')}).ok());
    // One character more than the new width is refused, so the length check moved along with the
    // column and wasn't simply dropped.
    EXPECT_FALSE(conn->exec(insert, {QString(21, u'c'), QString()}).ok());
    EXPECT_FALSE(conn->exec(insert, {QString(), QString(201, u'n')}).ok());
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM Transactions WHERE Code = ?"),
                           {QStringLiteral("a5")})
                  ->toInt(),
              1)
        << "the widened column still compares without regard to case";
    // The indexes of the table must come through the widening in full number.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                                          "AND tbl_name = 'Transactions'"))
                  ->toInt(),
              5);
    // Already wide enough: nothing changes; narrowing by widen is a no-op too.
    EXPECT_TRUE(
        gNewMDB::widenColumn(*conn, QStringLiteral("Transactions"), QStringLiteral("Code"), 15)
            .ok());
    // The request for 15 succeeds but leaves the width of 20 reached above.
    EXPECT_EQ(size(QStringLiteral("Transactions"), 2), 20);
    // Only text columns can be widened. Receipts is a double, and the unknown column and table
    // below must give errors as well, not count as nothing to do.
    EXPECT_FALSE(
        gNewMDB::widenColumn(*conn, QStringLiteral("Transactions"), QStringLiteral("Receipts"), 15)
            .ok());
    EXPECT_FALSE(
        gNewMDB::widenColumn(*conn, QStringLiteral("Transactions"), QStringLiteral("Nope"), 15)
            .ok());
    EXPECT_FALSE(
        gNewMDB::widenColumn(*conn, QStringLiteral("Nope"), QStringLiteral("Code"), 15).ok());
}

TEST_F(DbColumns, WideningRewritesOnlyTheDefinitionSoTheFileDoesNotGrow) {
    {
        db::Transaction tx(*conn);
        // Adds about 54,000 characters of narration, enough that a second copy of the table
        // couldn't fit into the file without making it longer.
        for (int i = 0; i < 600; ++i)
            ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Transactions (Code, Narration) "
                                                  "VALUES (?, ?)"),
                                   {QStringLiteral("B%1").arg(i), QString(90, u'x')})
                            .ok());
        ASSERT_TRUE(tx.commit().ok());
    }
    const QStringList rows =
        rowTexts(*conn, QStringLiteral("SELECT rowid, * FROM Transactions ORDER BY rowid"));
    // Measured after the commit, when the new rows are in the file.
    const qint64 bytes = QFileInfo(fx.path()).size();
    struct Step {
        const char* table;
        const char* column;
        int size;
    } steps[] = {
        {"Transactions", "Narration", 200}, {"Transactions", "Code", 20}, {"Heads", "Code", 20}};
    for (const Step& st : steps)
        ASSERT_TRUE(
            gNewMDB::widenColumn(*conn, QLatin1String(st.table), QLatin1String(st.column), st.size)
                .ok())
            << st.table << "." << st.column;
    // A rebuild needs room for the old and the new table at the same time, so an unchanged size
    // shows that the rows weren't copied.
    EXPECT_EQ(QFileInfo(fx.path()).size(), bytes) << "no table was copied";
    EXPECT_EQ(rowTexts(*conn, QStringLiteral("SELECT rowid, * FROM Transactions ORDER BY rowid")),
              rows);

    // A connection opened afterwards reads the new sizes and checks the new lengths.
    auto other = fx.open();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->columns(QStringLiteral("Transactions"))->at(3).size, 200);
    EXPECT_EQ(other->columns(QStringLiteral("Heads"))->at(0).size, 20);
    const QString insert =
        QStringLiteral("INSERT INTO Transactions (Code, Narration) VALUES (?, ?)");
    EXPECT_TRUE(other->exec(insert, {QString(20, u'c'), QString(200, u'n')}).ok());
    // The message must quote 200, the new width. The old limit in the text would mean that the
    // check and the column definition had come apart.
    const Status tooLong = other->exec(insert, {QString(), QString(201, u'n')});
    EXPECT_TRUE(tooLong.error().contains(QStringLiteral("Narration: at most 200 characters")))
        << tooLong.error().toStdString();
    // The definition was changed underneath existing rows and indexes, so SQLite is asked to
    // confirm that they still fit together.
    EXPECT_EQ(other->scalar(QStringLiteral("PRAGMA integrity_check"))->toString(),
              QStringLiteral("ok"));

    // A definition this module did not write is rebuilt, not rewritten.
    ASSERT_TRUE(other->exec(QStringLiteral("CREATE TABLE Other (Code TEXT(10), N INTEGER)")).ok());
    ASSERT_TRUE(other->exec(QStringLiteral("INSERT INTO Other VALUES ('K', 1)")).ok());
    ASSERT_TRUE(
        gNewMDB::widenColumn(*other, QStringLiteral("Other"), QStringLiteral("Code"), 20).ok());
    EXPECT_EQ(other->columns(QStringLiteral("Other"))->at(0).size, 20);
    // The lower-case "k" finds the stored "K". The plain definition above compared by bytes, so
    // the rebuild gave the column this module's text rules and kept N.
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT N FROM Other WHERE Code = 'k'"))->toInt(), 1);
}

TEST_F(DbColumns, AFailedRebuildChangesNothing) {
    // Narrowing below the stored text fails on the length check and rolls back.
    const Status s = gNewMDB::alterColumn(*conn, QStringLiteral("Transactions"),
                                          {QStringLiteral("Narration"), gNewMDB::daoText, 50});
    EXPECT_FALSE(s.ok());
    // The failed change must not leave its transaction open, or later work on this connection
    // would become part of it.
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(size(QStringLiteral("Transactions"), 3), 100);
    EXPECT_EQ(rowTexts(*conn, QStringLiteral("SELECT rowid, * FROM Transactions ORDER BY rowid")),
              before);
    // Still six tables, so the rebuild left no working copy behind.
    EXPECT_EQ(conn->tables().size(), 6);

    // Inside a caller's transaction that rolls back, a successful widening goes too.
    {
        // Goes out of scope without a commit, which rolls it back together with the widening done
        // inside.
        db::Transaction tx(*conn);
        ASSERT_TRUE(
            gNewMDB::widenColumn(*conn, QStringLiteral("Transactions"), QStringLiteral("Code"), 20)
                .ok());
    }
    EXPECT_EQ(size(QStringLiteral("Transactions"), 2), 10);
}

TEST_F(DbColumns, AddAndDropKeepTheOtherColumnsInOrder) {
    // Taken before the additions, so the same list serves to check the state after both columns
    // are dropped.
    QStringList order = names(QStringLiteral("Heads"));
    ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Heads (Code, Head_AC) VALUES (?, ?)"),
                           {QStringLiteral("C"), QStringLiteral("Cash")})
                    .ok());
    ASSERT_TRUE(gNewMDB::addColumn(*conn, QStringLiteral("Heads"),
                                   {QStringLiteral("Receipts"), gNewMDB::daoDouble, 0})
                    .ok());
    // Takes the way of the upgrade, whose column types are given as text: "TEXT (6)" becomes a
    // text column of size 6.
    ASSERT_TRUE(gNewMDB::addColumn(
                    *conn, QStringLiteral("Heads"),
                    *gNewMDB::parseJetType(QStringLiteral("Payments"), QStringLiteral("TEXT (6)")))
                    .ok());
    // Refused because Code exists already; column names are the same whatever their case.
    EXPECT_FALSE(gNewMDB::addColumn(*conn, QStringLiteral("Heads"),
                                    {QStringLiteral("code"), gNewMDB::daoText, 5})
                     .ok());
    EXPECT_EQ(names(QStringLiteral("Heads")), order + QStringList({"Receipts", "Payments"}));
    // Seven characters against a width of 6: an added column has its length check from the start.
    EXPECT_FALSE(
        conn->exec(QStringLiteral("UPDATE Heads SET Payments = ?"), {QStringLiteral("1234567")})
            .ok());

    // The name is found in spite of its case, as with widening.
    ASSERT_TRUE(
        gNewMDB::dropColumn(*conn, QStringLiteral("Heads"), QStringLiteral("receipts")).ok());
    ASSERT_TRUE(
        gNewMDB::dropColumn(*conn, QStringLiteral("Heads"), QStringLiteral("Payments")).ok());
    EXPECT_EQ(names(QStringLiteral("Heads")), order);
    EXPECT_EQ(
        conn->scalar(QStringLiteral("SELECT Head_AC FROM Heads WHERE Code = 'c'"))->toString(),
        QStringLiteral("Cash"));

    // A harder case than the ones above: Code has indexes on it, and SQLite doesn't drop a column
    // by itself while an index uses it.
    ASSERT_TRUE(
        gNewMDB::dropColumn(*conn, QStringLiteral("Transactions"), QStringLiteral("Code")).ok());
    order = names(QStringLiteral("Transactions"));
    EXPECT_FALSE(order.contains(QStringLiteral("Code")));
    // Narration moves up from position 3 to 2 and closes the gap.
    EXPECT_EQ(order.at(2), QStringLiteral("Narration"));
    // Thirty rows were inserted and two deleted by the fixture, so 28 must remain.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM Transactions"))->toInt(), 28);
    // Dropping a column that is no longer there is an error and not silently accepted.
    EXPECT_FALSE(
        gNewMDB::dropColumn(*conn, QStringLiteral("Transactions"), QStringLiteral("Code")).ok());
}

TEST(DbJetTypes, TypeTextsOfTheUpgradeMapToColumns) {
    struct Case {
        const char* text;
        int dao;
        int size;
    } cases[] = {
        {"DATETIME", 8, 0},      {"TEXT(15)", 10, 15},    {"TEXT (3)", 10, 3},
        {"text (200)", 10, 200}, {"varchar(25)", 10, 25}, {"number", 7, 0},
        {"date", 8, 0},          {"INTEGER", 3, 0},       {"TEXT", 10, 255},
    };
    for (const Case& c : cases) {
        const auto col = gNewMDB::parseJetType(QStringLiteral("X"), QLatin1String(c.text));
        ASSERT_TRUE(col.ok()) << c.text;
        EXPECT_EQ(col->daoType, c.dao) << c.text;
        EXPECT_EQ(col->size, c.size) << c.text;
    }
    EXPECT_FALSE(gNewMDB::parseJetType(QStringLiteral("X"), QStringLiteral("BLOB")).ok());
    // The whole text has to be a type. Reading TEXT(5) and ignoring the rest would let stray SQL
    // pass as a column definition.
    EXPECT_FALSE(gNewMDB::parseJetType(QStringLiteral("X"), QStringLiteral("TEXT(5); DROP")).ok());
}

TEST_F(DbColumns, ARebuiltFileStillCompacts) {
    // Both changes must survive the compaction, which copies the whole file from its stored
    // definitions.
    ASSERT_TRUE(
        gNewMDB::widenColumn(*conn, QStringLiteral("Transactions"), QStringLiteral("Code"), 20)
            .ok());
    ASSERT_TRUE(
        gNewMDB::widenColumn(*conn, QStringLiteral("Heads"), QStringLiteral("Groups"), 5).ok());
    // `compactFile` works on the path, so the fixture's own connection is closed first.
    conn->close();
    const Status s = db::compactFile(fx.path(), fx.password());
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    // Put back into `conn` because `size()` reads through it.
    conn = fx.open();
    EXPECT_EQ(size(QStringLiteral("Transactions"), 2), 20);
    // Compares the rowids as well. The gaps at 3 and 7 would close if compaction numbered the rows
    // afresh.
    EXPECT_EQ(rowTexts(*conn, QStringLiteral("SELECT rowid, * FROM Transactions ORDER BY rowid")),
              before);
}

TEST(DbCreate, TextWiderThanTheEngineAllowsIsRefused) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    auto conn = fx.open();
    // 300 is above the limit of 255 for a text column. The request is refused outright, not cut
    // down to 255, and the column keeps its 10.
    EXPECT_FALSE(
        gNewMDB::widenColumn(*conn, QStringLiteral("Heads"), QStringLiteral("Code"), 300).ok());
    EXPECT_EQ(conn->columns(QStringLiteral("Heads"))->first().size, 10);
    // The limit itself is still allowed.
    EXPECT_TRUE(
        gNewMDB::widenColumn(*conn, QStringLiteral("Heads"), QStringLiteral("Code"), 255).ok());
    EXPECT_EQ(conn->columns(QStringLiteral("Heads"))->first().size, 255);
}
