// The DOS import service on data sets written here through shapelib.

#include "transfer/DosImport.h"
#include "core/AppSettings.h"
#include "core/PasswordHash.h"
#include "tests/transfer/TransferTestData.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace transferTest;

namespace {

// Writes a small DOS data set into a temporary folder, runs the import service on it and compares
// the outcome with SQL reads of the new year file and with snapshots of the folder. The set must
// be on disk before request() is called, because that reads the title header from it and fills in
// the other inputs of importSet. Refused imports are checked by their error text and by a folder
// that has not changed. Settings go to a temporary file while a test runs.
class DosImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(settings.isValid());
        appSettings::useFile(settings.filePath("settings.ini"));
    }
    // TearDown runs before the members are destroyed, so the settings path is replaced while its
    // folder still exists.
    void TearDown() override { appSettings::useFile(QString()); }

    // Uses EXPECT, since a fatal assertion can't be used in a function that returns a value. When
    // the header can't be read the failure is recorded and r.header keeps its default.
    dosImport::Request request(const QString& name = "ABC2005.MDB") {
        dosImport::Request r;
        r.folder = dir.path();
        const auto head = dosImport::readHead(dosImport::findSet(dir.path()).head);
        EXPECT_TRUE(head) << head.error().toStdString();
        if (head) r.header = *head;
        r.address = "Main Road";
        r.phone = "0471-1";
        r.target = dir.filePath(name);
        r.password = password;
        // A fixed moment makes the backup name predictable: 6 May 2024, 07:08 gives the suffix
        // _20240506_0708.
        r.moment = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
        return r;
    }

    // The settings have a folder of their own, so settings.ini does not turn up in the folderState
    // snapshots of dir.
    QTemporaryDir dir, settings;
};

} // namespace

TEST_F(DosImportTest, TargetNames) {
    struct Case {
        const char* typed;
        int year;
        const char* prefix;
    };
    // The name is trimmed, upper-cased and stripped of .MDB, then gets the year unless it already
    // ends in it. Another year does not count, so kps2004 becomes KPS20042005, and a bare 2005 is
    // taken as a name and becomes 20052005.
    const Case cases[] = {{"abc", 2005, "ABC2005"},
                          {"ABC2005.MDB", 2005, "ABC2005"},
                          {" kps2004 ", 2005, "KPS20042005"},
                          {"2005", 2005, "20052005"},
                          {"school2005", 2005, "SCHOOL2005"}};
    for (const Case& c : cases)
        EXPECT_EQ(dosImport::targetPrefix(c.typed, c.year), c.prefix) << c.typed;
    EXPECT_EQ(dosImport::targetPath("/data/dos", "ABC2005"), "/data/dos/ABC2005.MDB");
    // A prefix that brings its own folder keeps it; the source folder is used just for a bare
    // name.
    EXPECT_EQ(dosImport::targetPath("/data/dos", "/books/ABC2005"), "/books/ABC2005.MDB");
}

TEST_F(DosImportTest, ASetBecomesAYearFileAndTheSourceFolderKeepsItsFiles) {
    writeDosSet(dir.path());
    EXPECT_TRUE(dosImport::findSet(dir.path()).complete());
    const auto before = folderState(dir.path());
    const auto done = dosImport::importSet(request());
    ASSERT_TRUE(done) << done.error().toStdString();
    // The highest Rec is also what LockData holds in the first Titles row below. 40000 lies past
    // the signed 16-bit limit of 32767.
    EXPECT_EQ(done->highestRec, 40000);

    const QString target = dir.filePath("ABC2005.MDB");
    // A receipt has a Receipt_No and NULL as Voucher_No, a payment the reverse: record 812 takes
    // in 1200 under receipt 1, record 3 pays 300 under voucher 2. A missing date is stored as
    // NULL, a missing cheque as empty text.
    EXPECT_EQ(
        rowsOf(target,
               "SELECT Rec, RDate, Code, Narration, Cheque, Receipt_No, Voucher_No, Receipts, "
               "Payments FROM Transactions ORDER BY rowid"),
        QStringList({"3|2005-04-01|B001|Cash deposited||NULL|2|0|300",
                     "5|NULL|A|No date||2|NULL|50|0", "812|2005-04-02|A|Fees, April||1|NULL|1200|0",
                     "40000|2005-04-10|B001|Bank charges|CH 1234|NULL|1|0|11.8"}));
    // By code; an empty TYPE_IE becomes "1", an empty LEVEL "0".
    EXPECT_EQ(
        rowsOf(target,
               "SELECT Code, Head_AC, G_D, Cr_Dr, Groups, Level, OBalance, CBalance, Type_IE, "
               "Type_AL FROM Heads ORDER BY rowid"),
        QStringList({"A|Fees|G|C||1|0|NULL|IE|AL", "B001|State Bank|D|D|B|0|2000|NULL|1|AL",
                     "C|Cash Account|G|D||1|1500.5|NULL|IE|1"}));
    EXPECT_EQ(
        rowsOf(target, "SELECT Title, Year, Address, Phone, LockData FROM Titles ORDER BY rowid"),
        QStringList({QString::fromUtf8("Sample School ç|2005|Main Road|0471-1|40000"),
                     "NULL|NULL|NULL|NULL|NULL"}));
    const QStringList logins = rowsOf(target, "SELECT LogIn FROM Titles ORDER BY rowid");
    ASSERT_EQ(logins.size(), 2);
    // Logins are stored as hashes, so they are tested with verify and not compared as text. Row 0
    // is the operator and row 1 the officer.
    EXPECT_TRUE(passwordHash::verify(logins[0], passwordHash::initialOperatorPassword()).match);
    EXPECT_TRUE(passwordHash::verify(logins[1], passwordHash::initialOfficerPassword()).match);

    // Only the target was added; the DOS files are as they were, under their own names.
    auto after = folderState(dir.path());
    after.remove("ABC2005.MDB");
    EXPECT_EQ(after, before);
}

TEST_F(DosImportTest, AnExistingTargetIsBackedUpThenReplacedWhole) {
    writeDosSet(dir.path(), "dospass");
    const QString target = dir.filePath("ABC2005.MDB");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old file is plain text, so the backup has to work without opening it as a database.
    old.write("the year file that was here");
    old.close();
    auto r = request();
    EXPECT_FALSE(dosImport::importSet(r)) << "never replaced without the Yes";
    r.replaceExisting = true;
    const auto done = dosImport::importSet(r);
    ASSERT_TRUE(done) << done.error().toStdString();
    EXPECT_EQ(done->backup, dir.filePath("ABC2005_20240506_0708.MDB"));
    QFile backup(done->backup);
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), QByteArray("the year file that was here"));
    // A password in the DOS set takes the place of the initial operator password. value(0) gives
    // an empty string if there is no row, so a failed read ends in a failed check and not a crash.
    EXPECT_TRUE(passwordHash::verify(
                    rowsOf(target, "SELECT LogIn FROM Titles ORDER BY rowid").value(0), "dospass")
                    .match);
}

TEST_F(DosImportTest, BadSourcesAndAFaultAtTheLastRowChangeNothing) {
    auto textFile = [this](const char* name) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CODE,HEAD\r\nA,Fees\r\n");
    };
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"no KOVRIN1.DAT", [this] { QFile::remove(dir.filePath("KOVRIN1.DAT")); },
         "KOVRIN1.DAT Not Found."},
        {"no MAST2005.DBF", [this] { QFile::remove(dir.filePath("MAST2005.DBF")); },
         "MAST2005.DBF Not Found."},
        {"a text file as MAST2005.DBF", [&] { textFile("MAST2005.DBF"); }, "MAST2005.DBF:"},
        {"a cut KOVRIN1.DAT",
         [this] {
             QFile f(dir.filePath("KOVRIN1.DAT"));
             // Cutting 40 bytes off the end leaves the file shorter than its records need.
             ASSERT_TRUE(f.resize(f.size() - 40));
         },
         "KOVRIN1.DAT: the file is cut short"},
        {"a narration too long in the last row",
         [this] {
             // The set has four records, so the added one is record 5. Its 101 characters are one
             // past the limit, and the four good records before it must not leave a file behind.
             writeDosSet(dir.path(), QString(),
                         {{"41000", "20050411", "A", QString(101, 'n'), "", "", "", "1", "0"}});
         },
         "KOVRIN1, record 5: Narration takes at most 100 characters"},
        {"an amount past the cap in the last row",
         [this] {
             writeDosSet(dir.path(), QString(),
                         {{"41000", "20050411", "A", "x", "", "", "", "5e12", "0"}});
         },
         "KOVRIN1, record 5: Receipts of 5000000000000.00 is past the largest amount"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: a fresh set undoes the damage of the case before, request() reads the
        // header while the set is whole, and the snapshot comes after spoil() so that it shows
        // changes made by the import alone.
        writeDosSet(dir.path());
        const auto r = request();
        c.spoil();
        const auto before = folderState(dir.path());
        const auto done = dosImport::importSet(r);
        ASSERT_FALSE(done);
        EXPECT_TRUE(done.error().contains(c.reason)) << done.error().toStdString();
        EXPECT_EQ(folderState(dir.path()), before);
    }
    // A header without a usable date, and a text file as HEAD.DBF.
    writeDbf(dir.filePath("HEAD.DBF"), headFields, {{"School", "", ""}});
    EXPECT_TRUE(dosImport::readHead(dir.filePath("HEAD.DBF")).error().contains("no usable date"));
    textFile("HEAD.DBF");
    EXPECT_FALSE(dosImport::readHead(dir.filePath("HEAD.DBF")));
}
