// The old-format conversion: the fixture's expected rows, and the cases that
// must refuse or stop without leaving a new file.

#include "transfer/OldImport.h"
#include "core/AppSettings.h"
#include "core/PasswordHash.h"
#include "core/data/Db.h"
#include "tests/transfer/TransferTestData.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace transferTest;

namespace {

// Runs the old-format conversion on two kinds of input, a copied Jet fixture passed to importFile
// and tables held in memory passed to importSource, and reads the resulting year file back as text
// through rowsOf. The test framework builds a new fixture object for each test, so each has its
// own temporary directory for the settings, the source name and the target. Tests of a good
// conversion compare rows of Heads, Transactions and Titles, while the refusal test compares a
// dump of the folder taken before and after. The instrument text is checked by a direct call that
// needs no file.
class OldImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        appSettings::useFile(dir.filePath("settings.ini"));
    }
    // Runs while dir still exists: the directory is removed only when the fixture object is
    // destroyed, after TearDown.
    void TearDown() override { appSettings::useFile(QString()); }
    // Gives a path only and creates nothing, so a refused import can be checked by the file's
    // absence.
    QString target() const { return dir.filePath("ABC2006.MDB"); }

    // An old file in memory: one cash row and one ledger, the given Kovrin rows
    // (Rec, CDate, Code, Descrip, Receipt, Payment), a Titles row unless noTitle.
    MemoryAccessSource source(const QList<QVariantList>& kovrin, bool noTitle = false) {
        // The path also acts as a label: the refusal test looks for OLD_ABC2006.MDB in the error
        // text.
        MemoryAccessSource s(dir.filePath("OLD_ABC2006.MDB"));
        AccessTable master{"Master", {}, {}};
        // Every column is declared as text of width 100, yet the cells below carry doubles,
        // integers and dates as QVariants.
        for (const char* c :
             {"Code", "Head_AC", "G_D", "Cr_Dr", "General", "TYPE_IE", "TYPE_AL", "Level", "bal"})
            master.columns << AccessColumn{c, AccessColumn::Text, 100};
        // The cash row has an empty Code here and is found under C in the new Heads table. Its
        // opening balance of 100 enters the expected cash balance below.
        master.rows << QVariantList{"", "CASH", "G", "D", "", "", "AL", "0", 100.0};
        master.rows << QVariantList{"A001", "Advance", "D", "C", "A", "", "AL", "2", 0.0};
        s.add(master);
        AccessTable k{"Kovrin", {}, {}};
        for (const char* c : {"Rec", "CDate", "Code", "Descrip", "CH", "Cheque", "Ch_Date",
                              "Voucher", "Rece_No", "Receipt", "Payment"})
            k.columns << AccessColumn{c, AccessColumn::Text, 100};
        // A row must have six values, since r[0] to r[5] are read without a length check. The
        // instrument fields are left empty, the voucher is null and the receipt number is 1 for
        // each row.
        for (const QVariantList& r : kovrin)
            k.rows << QVariantList{r[0], r[1], r[2], r[3], "", "", "", QVariant(), 1, r[4], r[5]};
        s.add(k);
        AccessTable t{"Titles", {}, {}};
        for (const char* c : {"Title", "Address", "Year", "Phone", "login"})
            t.columns << AccessColumn{c, AccessColumn::Text, 100};
        // With noTitle the table keeps its columns but has no row, which is a different fault from
        // a missing table and has its own reason.
        if (!noTitle) t.rows << QVariantList{"Trust", "Road", 2006, "123", "secret"};
        s.add(t);
        return s;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(OldImportTest, TheFixtureBecomesAYearFileWithItsHeadsEntriesAndTitle) {
    const QString old = copyFixture("old_format_2006.mdb", dir.path(), "OLD_ABC2006.MDB");
    const auto done = oldImport::importFile(old, target(), password);
    ASSERT_TRUE(done) << done.error().toStdString();
    EXPECT_EQ(done->lastRec, 11);

    // rowsOf prints NULL for a null field, so nothing between two bars means a stored empty text;
    // the two are told apart here.
    EXPECT_EQ(rowsOf(target(),
                     "SELECT Code, Head_AC, G_D, Cr_Dr, Groups, Level, OBalance, CBalance, "
                     "Type_IE, Type_AL FROM Heads ORDER BY rowid"),
              QStringList({"C|Cash Account|G|D||1|1500.5|1147.45|I|AL", "B|Banks|G|D||1|0|NULL||AL",
                           "B001|State Bank, Main Road, 12345|D|D|B|2|10000|NULL||AL",
                           "A001|Advance to staff|D|C|A|2|0|NULL||AL",
                           "F01|Fees received|D|C||1|0|NULL|IE|"}));
    // Stored order follows Rec and not the date: Rec 11 of 15 June comes after Rec 10 of 30 June.
    // Gaps in the numbers stay, and an instrument's date is part of the Cheque text while Ch_Date
    // is NULL.
    EXPECT_EQ(
        rowsOf(target(), "SELECT Rec, RDate, Code, Narration, Cheque, Receipt_No, Voucher_No, "
                         "Receipts, Payments, DBookID, Ch_Date FROM Transactions ORDER BY rowid"),
        QStringList({"1|2006-04-01|A001|Advance paid to staff||NULL|1|0|500|NULL|NULL",
                     "2|2006-04-05|B001|Cash deposited in bank|TR|NULL|2|0|3000|NULL|NULL",
                     "3|2006-04-10|F01|Fees collected, April batch||1|NULL|1200|0|NULL|NULL",
                     "4|2006-04-28|A001|Advance recovered||2|NULL|200|0|NULL|NULL",
                     QString::fromUtf8(
                         "5|2006-05-02|F01|Café canteen rent|DD 778899|3|NULL|750.25|0|NULL|NULL"),
                     "7|2006-05-06|B001|Cheque drawn for office cash|CH "
                     "123456/05-05-2006|4|NULL|2500|0|NULL|NULL",
                     "8|2006-06-01|A001|Advance paid, June||NULL|4|0|350.5|NULL|NULL",
                     "10|2006-06-30|B001|Bank charges|CH /30-06-2006|NULL|6|0|11.8|NULL|NULL",
                     "11|2006-06-15|F01|Fees collected, June||5|NULL|1800|0|NULL|NULL"}));
    const QStringList titles =
        rowsOf(target(), "SELECT Title, Year, Address, Phone, LockData FROM Titles");
    EXPECT_EQ(titles, QStringList{"Sample Institution|2006|1 Main Road|0471-123456|11"})
        << "no officer row";
    // An empty old login gives the initial operator password, stored as a hash.
    const QStringList login = rowsOf(target(), "SELECT LogIn FROM Titles");
    // Stops before login[0] could index an empty list. A size of 1 alone proves little, because
    // rowsOf also returns a single entry when the file can't be opened or the query fails.
    ASSERT_EQ(login.size(), 1);
    EXPECT_TRUE(passwordHash::isHash(login[0]));
    EXPECT_TRUE(passwordHash::verify(login[0], passwordHash::initialOperatorPassword()).match);
    // The source is still present under its OLD_ name beside the new file.
    EXPECT_TRUE(QFileInfo::exists(old));
}

TEST_F(OldImportTest, ValuesAtTheEdgesAreKeptWhole) {
    // Rec above 32767, an empty date, a login of its own, no entry: LockData is the highest Rec.
    auto s = source(
        {{40000.0, QVariant(), "A001", "Big record number", 10.0, 0.0},
         {7.0, QDateTime(QDate(2006, 4, 2), QTime(0, 0), Qt::UTC), "A001", "Seven", 0.0, 5.0}});
    const auto done = oldImport::importSource(s, target(), password);
    ASSERT_TRUE(done) << done.error().toStdString();
    // The source gives 40000 before 7 and the year file holds 7 first, so the order is numeric:
    // compared as text, 40000 would come first.
    EXPECT_EQ(rowsOf(target(), "SELECT Rec, RDate FROM Transactions ORDER BY rowid"),
              QStringList({"7|2006-04-02", "40000|NULL"}));
    EXPECT_EQ(rowsOf(target(), "SELECT LockData FROM Titles"), QStringList{"40000"});
    EXPECT_TRUE(
        passwordHash::verify(rowsOf(target(), "SELECT LogIn FROM Titles").value(0), "secret")
            .match);
    // The cash balance: receipts less the opening less payments.
    EXPECT_EQ(rowsOf(target(), "SELECT CBalance FROM Heads WHERE Code = 'C'"), QStringList{"-95"});
}

TEST_F(OldImportTest, AFileWithoutCashBookRowsIsLockedAtZero) {
    auto s = source({});
    ASSERT_TRUE(oldImport::importSource(s, target(), password));
    EXPECT_EQ(rowsOf(target(), "SELECT LockData FROM Titles"), QStringList{"0"});
    // Without entries the closing balance is 0, although the cash row opens with 100; the sum used
    // in the test above would give -100.
    EXPECT_EQ(rowsOf(target(), "SELECT CBalance FROM Heads WHERE Code = 'C'"), QStringList{"0"});
}

TEST_F(OldImportTest, AnySourceOrRowFaultStopsTheImportAndLeavesNoNewFile) {
    // One character more than the 100 that a narration may have.
    const QString tooLong(101, QLatin1Char('n'));
    struct Case {
        const char* name;
        QList<QVariantList> kovrin;
        bool noTitle;
        const char* reason;
    };
    // The long narration sits behind a good row, so the import meets the fault only after a row it
    // could accept. The reasons name the record by its place in the table and, for the narration,
    // by its Rec as well.
    const Case cases[] = {
        {"no Titles row", {}, true, "Titles has no row"},
        {"narration too long in the last row",
         {{1.0, QVariant(), "A001", "fine", 1.0, 0.0},
          {2.0, QVariant(), "A001", tooLong, 1.0, 0.0}},
         false,
         "Kovrin record 2 (Rec 2): Narration takes at most 100 characters"},
        {"amount past the cap",
         {{1.0, QVariant(), "A001", "huge", 1e15, 0.0}},
         false,
         "Kovrin record 1: Receipt 1000000000000000 is past the largest amount"},
        {"a record number that is none",
         {{"x1", QVariant(), "A001", "bad", 1.0, 0.0}},
         false,
         "Kovrin record 1: Rec \"x1\" is no record number"},
    };
    // Taken once for all cases: each refusal must bring the folder back to this same state, so a
    // leftover of one case would also fail the next.
    const auto before = folderState(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = source(c.kovrin, c.noTitle);
        const auto done = oldImport::importSource(s, target(), password);
        ASSERT_FALSE(done);
        EXPECT_TRUE(done.error().contains("OLD_ABC2006.MDB")) << done.error().toStdString();
        EXPECT_TRUE(done.error().contains(c.reason)) << done.error().toStdString();
        // Compares file names and content hashes, so a stray working file or a changed one is
        // noticed as well as a new year file.
        EXPECT_EQ(folderState(dir.path()), before);
    }
    // A table missing altogether.
    MemoryAccessSource empty(dir.filePath("OLD_X.MDB"));
    EXPECT_TRUE(
        oldImport::importSource(empty, target(), password).error().contains("has no table Master"));
    EXPECT_FALSE(QFileInfo::exists(target()));
}

TEST_F(OldImportTest, InstrumentText) {
    struct Case {
        const char *kind, *number, *date, *text;
    };
    // Kind and number are joined by a space and the date follows a slash. With no number but a
    // date, both separators stay, as in "CH /30-06-2006"; with neither, the kind stands alone
    // without a trailing space.
    const Case cases[] = {{"TR", "", "", "TR"},
                          {"DD", "778899", "", "DD 778899"},
                          {"CH", "123456", "05-05-2006", "CH 123456/05-05-2006"},
                          {"CH", "", "30-06-2006", "CH /30-06-2006"}};
    for (const Case& c : cases)
        EXPECT_EQ(oldImport::instrumentText(c.kind, c.number, c.date), c.text);
}
