// Windows-version year files that can't be brought over as they are: cut, damaged,
// foreign, or holding a value the year file has no room for. Each ends in a message
// naming the file (and the table and record where there is one) and leaves the folder
// byte for byte as it was. Also run in test_transfer_asan.

#include "core/AppSettings.h"
#include "core/data/Db.h"
#include "tests/transfer/TransferTestData.h"
#include "transfer/JetYearConvert.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace transferTest;

namespace {

class JetBadFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid() && settings.isValid());
        appSettings::useFile(settings.filePath("settings.ini"));
    }
    void TearDown() override { appSettings::useFile(QString()); }

    // Converting leaves everything as it was and gives a reason starting with `starts`.
    void expectRefused(const QString& path, const QString& starts) {
        const auto before = folderState(dir.path());
        const auto done = jetYearConvert::convertFile(path, password);
        ASSERT_FALSE(done) << path.toStdString();
        EXPECT_TRUE(done.error().startsWith(starts)) << done.error().toStdString();
        EXPECT_EQ(folderState(dir.path()), before) << done.error().toStdString();
    }

    QTemporaryDir dir, settings;
};

AccessColumn col(const char* name, AccessColumn::Kind kind = AccessColumn::Text, int size = 0) {
    return AccessColumn{QString::fromLatin1(name), kind, size};
}

// The smallest source the conversion takes: the three tables it needs.
MemoryAccessSource yearSource(const QString& name) {
    MemoryAccessSource s(name);
    s.add(AccessTable{"Titles",
                      {col("Title"), col("Year", AccessColumn::Integer), col("LogIn"),
                       col("LockData", AccessColumn::Integer)},
                      {{"School", qint64(2023), "pw", qint64(0)}}});
    s.add(AccessTable{"Heads",
                      {col("Code", AccessColumn::Text, 10), col("Head_AC"), col("G_D"),
                       col("Cr_Dr"), col("Groups"), col("Level", AccessColumn::Integer),
                       col("OBalance", AccessColumn::Double)},
                      {{"C", "Cash Account", "G", "D", QVariant(), qint64(1), 100.0}}});
    const QDateTime day(QDate(2023, 4, 3), QTime(0, 0), Qt::UTC);
    s.add(AccessTable{
        "Transactions",
        {col("Rec", AccessColumn::Double), col("RDate", AccessColumn::DateTime),
         col("Code", AccessColumn::Text, 10), col("Narration", AccessColumn::Text, 100),
         col("Receipt_No", AccessColumn::Integer), col("Voucher_No", AccessColumn::Integer),
         col("Receipts", AccessColumn::Double), col("Payments", AccessColumn::Double)},
        {{1.0, day, "C", "Opening", qint64(1), QVariant(), 10.0, 0.0}}});
    return s;
}

// Sets one value of the source's table (row and column by name).
void setValue(MemoryAccessSource& s, const QString& table, int row, const QString& column,
              const QVariant& value) {
    auto t = s.readTable(table);
    ASSERT_TRUE(t);
    MemoryAccessSource copy(s.sourceName());
    for (const QString& name : s.tableNames()) {
        AccessTable other = *s.readTable(name);
        if (name == table) {
            while (other.rows.size() <= row)
                other.rows << other.rows.first();
            other.rows[row][other.indexOf(column)] = value;
        }
        copy.add(other);
    }
    s = copy;
}

} // namespace

TEST_F(JetBadFileTest, CutDamagedAndForeignFilesGiveTheirMessageAndChangeNothing) {
    // A text file named .MDB is not even offered.
    const QString text = dir.filePath("NOTE2023.MDB");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Standard text, not a database\r\n");
    }
    EXPECT_FALSE(jetYearConvert::isJetYearFile(text));
    expectRefused(text, "NOTE2023.MDB: it is not an Access (Jet) database.");

    // Jet files of another kind: the old format's data file and an empty one.
    const QString old = copyFixture("old_format_2006.mdb", dir.path(), "OLD2006.MDB");
    EXPECT_FALSE(jetYearConvert::isJetYearFile(old));
    expectRefused(old, "OLD2006.MDB: it has no table Heads");
    const QString empty = copyFixture("empty_jet4.mdb", dir.path(), "EMP2023.MDB");
    expectRefused(empty, "EMP2023.MDB: it has no table Titles");

    // A cut copy keeps its header, so it is offered; the check then refuses it.
    const QString cut = copyFixture("KPS2023.MDB", dir.path(), "CUT2023.MDB");
    ASSERT_TRUE(QFile(cut).resize(QFileInfo(cut).size() - 1000));
    EXPECT_TRUE(jetYearConvert::isJetYearFile(cut));
    expectRefused(cut, "CUT2023.MDB: the file is cut short or damaged");

    // A damaged page of Transactions: its row count made impossible.
    const QString bad = copyFixture("KPS2023.MDB", dir.path(), "BAD2023.MDB");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        const QString narration = "Salary, March";
        const QByteArray utf16(reinterpret_cast<const char*>(narration.utf16()),
                               narration.size() * 2);
        const qsizetype at = bytes.indexOf(utf16);
        ASSERT_GT(at, 0);
        const qsizetype page = at / 4096 * 4096;
        bytes[page + 12] = char(0xff);
        bytes[page + 13] = char(0x7f);
        ASSERT_TRUE(f.seek(0));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    expectRefused(bad, "BAD2023.MDB: page ");
}

TEST_F(JetBadFileTest, AValueWithoutRoomStopsItWithTableRecordAndReason) {
    const QString wide21(21, 'X');
    const struct {
        const char* table;
        int row;
        const char* column;
        QVariant value;
        const char* reason;
    } cases[] = {
        {"Transactions", 1, "Code", wide21,
         "SRC2023.MDB: Transactions record 2: Code takes at most 20 characters"},
        {"Transactions", 0, "Narration", QString(201, 'n'),
         "SRC2023.MDB: Transactions record 1: Narration takes at most 200 characters"},
        {"Heads", 0, "G_D", "GG", "SRC2023.MDB: Heads record 1: G_D takes at most 1 characters"},
        {"Transactions", 0, "Receipts", 1e13,
         "SRC2023.MDB: Transactions record 1: Receipts 10000000000000 is past the largest"},
        {"Heads", 0, "OBalance", "12a",
         "SRC2023.MDB: Heads record 1: OBalance \"12a\" is no amount"},
        {"Transactions", 0, "RDate", "31-02-2023",
         "SRC2023.MDB: Transactions record 1: RDate takes a date, not \"31-02-2023\""},
        {"Transactions", 0, "Voucher_No", 2.5,
         "SRC2023.MDB: Transactions record 1: Voucher_No takes a whole number"},
    };
    const QString target = dir.filePath("SRC2023.MDB");
    for (const auto& c : cases) {
        MemoryAccessSource s = yearSource(target);
        setValue(s, c.table, c.row, c.column, c.value);
        const auto done = jetYearConvert::convertSource(s, target, password);
        ASSERT_FALSE(done) << c.column;
        EXPECT_TRUE(done.error().startsWith(c.reason)) << done.error().toStdString();
        EXPECT_TRUE(folderState(dir.path()).isEmpty()) << c.column;
    }

    // A table without a column the year file can't do without.
    MemoryAccessSource s(target);
    s.add(AccessTable{"Titles", {col("Title"), col("Year")}, {}});
    s.add(AccessTable{"Heads", {}, {}});
    s.add(AccessTable{"Transactions", {}, {}});
    const auto done = jetYearConvert::convertSource(s, target, password);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(), "SRC2023.MDB: the table Titles has no column LogIn.");
}

TEST_F(JetBadFileTest, WideCodesWidenTheNewFileAndUnknownColumnsAreNamed) {
    const QString target = dir.filePath("SRC2023.MDB");
    MemoryAccessSource s = yearSource(target);
    setValue(s, "Transactions", 0, "Code", QString(15, 'A'));
    AccessTable heads = *s.readTable("Heads");
    heads.columns << col("Receipts", AccessColumn::Double);
    heads.rows[0] << 5.0;
    MemoryAccessSource withMore(target);
    for (const QString& name : s.tableNames())
        withMore.add(name == "Heads" ? heads : *s.readTable(name));
    withMore.add(AccessTable{"Notes", {col("Text")}, {{"kept by hand"}}});

    const auto done = jetYearConvert::convertSource(withMore, target, password);
    ASSERT_TRUE(done) << done.error().toStdString();
    EXPECT_EQ(done->leftOut, QStringList({"Heads.Receipts", "table Notes"}));
    db::Connection conn;
    ASSERT_TRUE(conn.open(target, password));
    const auto columns = conn.columns("Transactions");
    ASSERT_TRUE(columns);
    EXPECT_EQ(columns->at(2).name, "Code");
    EXPECT_EQ(columns->at(2).size, 20);
    EXPECT_EQ(rowsOf(target, "SELECT Code, Receipts FROM Transactions"),
              QStringList{QString(15, 'A') + "|10"});
    EXPECT_FALSE(conn.hasColumn("Heads", "Receipts"));
}

namespace {

// A head's opening and closing are sums and carried balances: above the largest single
// amount they come over as they are; an entry's amount is still held to it.
TEST_F(JetBadFileTest, BalancesAboveTheLargestAmountComeOver) {
    const QString target = dir.filePath("SRC2023.MDB");
    const struct {
        QVariant value;
        const char* stored; // OBalance in paise; nullptr: refused
    } cases[] = {
        {1.5e10, "1500000000000"},
        {QString("12,00,00,00,000.00"), "1200000000000"},
        {-1.5e10, "-1500000000000"},
        {1e17, nullptr}, // past what paise hold
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        QFile::remove(target);
        MemoryAccessSource s = yearSource(target);
        setValue(s, "Heads", 0, "OBalance", c.value);
        const auto done = jetYearConvert::convertSource(s, target, password);
        if (!c.stored) {
            ASSERT_FALSE(done);
            EXPECT_TRUE(done.error().contains("OBalance")) << done.error().toStdString();
            continue;
        }
        ASSERT_TRUE(done) << done.error().toStdString();
        EXPECT_EQ(rowsOf(target, "SELECT CAST(ROUND(OBalance * 100) AS INTEGER) FROM Heads"),
                  QStringList{c.stored});
    }
}

} // namespace
