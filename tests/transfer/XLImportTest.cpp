// The Excel cash-book import as a service: the rules of its pieces as tables, the three
// ways into a year file, and every stop leaving the folder as it was.

#include "transfer/XLImport.h"

#include "core/AppSettings.h"
#include "core/PasswordHash.h"
#include "core/data/Db.h"
#include "core/data/gNewMDB.h"
#include "tests/support/YearFixture.h"
#include "tests/transfer/SheetTestData.h"
#include "tests/transfer/TransferTestData.h"
#include "tests/transfer/YearEndTestData.h"
#include "transfer/DosImport.h"
#include "transfer/ImportTarget.h"

#include <QTemporaryDir>

using namespace sheetTest;
using transferTest::folderState;

namespace {

using Lines = std::vector<std::string>;

// Gives each test its own empty folder and settings file. request() builds a run against
// ABC2012.MDB in that folder, and rows() reads the same file back by default, so most tests need
// no paths. makeTarget() prepares an existing file for the Append tests.
class XLImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        appSettings::useFile(settings.filePath("settings.ini"));
    }
    // Runs before the members are destroyed, so the settings are switched away from the temporary
    // file while its folder still exists.
    void TearDown() override { appSettings::useFile(QString()); }

    // previousYear is derived from the default target here. A test that moves the target must
    // derive it again, or the request would still look for last year's file in the fixture's own
    // folder.
    xlImport::Request request(const QString& workbook, xlImport::Kind kind, int year = 2012) {
        xlImport::Request r;
        r.workbook = workbook;
        r.target = dir.filePath(QStringLiteral("ABC%1.MDB").arg(year));
        r.previousYear = xlImport::previousYearPath(r.target, year);
        r.year = year;
        r.password = key;
        r.kind = kind;
        r.address = "Main Road";
        r.phone = "0471-25";
        // A fixed moment makes the backup's name predictable: 1 June 2012, 9:05 becomes the suffix
        // _20120601_0905 in the append test.
        r.moment = QDateTime(QDate(2012, 6, 1), QTime(9, 5));
        return r;
    }
    // Rows as "a|b|c" (std::string, so that a failure shows them as text).
    Lines rows(const QString& sql, const QString& file = QString()) {
        db::Connection c;
        const QString path = file.isEmpty() ? dir.filePath("ABC2012.MDB") : file;
        // A file that can't be opened gives one marker line, and a failing query below gives its
        // error text. Either shows in the comparison, where an empty list could pass for "no
        // rows".
        if (!c.open(path, key)) return {"<can't open>"};
        Lines out;
        const auto r = c.query(sql);
        if (!r) return {r.error().toStdString()};
        for (const db::Row& row : *r) {
            QStringList v;
            // NULL is spelt out so that it differs from empty text: a head without a group shows
            // "||", a missing cheque date shows "NULL".
            for (int i = 0; i < row.count(); ++i)
                v << (row.isNull(i) ? QStringLiteral("NULL") : row.value(i).toString());
            out.push_back(v.join('|').toStdString());
        }
        return out;
    }
    // Every year file of a folder: its tables' definitions and rows.
    Lines dump(const QString& folder) {
        Lines out;
        // Hidden files are listed too, so a year file left behind under a hidden name would count
        // as a difference.
        for (const QString& f : QDir(folder).entryList({"*.MDB"}, QDir::Files | QDir::Hidden)) {
            const QString path = QDir(folder).filePath(f);
            out.push_back(f.toStdString());
            for (const std::string& t :
                 rows("SELECT name, sql FROM sqlite_master ORDER BY name", path)) {
                out.push_back(t);
                // The name is what stands before the first '|', so further bars in the definition
                // do no harm. sqlite_master also lists indexes and triggers; selecting from such a
                // name gives an error line, which is the same before and after a run.
                const QString table = QString::fromStdString(t).section('|', 0, 0);
                for (const std::string& r :
                     rows("SELECT * FROM " + db::quoteName(table) + " ORDER BY rowid", path))
                    out.push_back("  " + r);
            }
        }
        return out;
    }
    // An existing target with three rows whose Rec values have gaps, and the head A001.
    void makeTarget() {
        ASSERT_TRUE(gNewMDB::createDataFile(dir.filePath("ABC2012.MDB"), key).ok());
        db::Connection c;
        ASSERT_TRUE(c.open(dir.filePath("ABC2012.MDB"), key).ok());
        // The ledger is stored as "a001" while the workbook says "A001", so an append finds it
        // only if heads are matched without regard to case.
        yearEndTest::addHeads(c, {{"A", "G", "C"}, {"a001", "D", "D"}});
        // With Recs 1, 5 and 10 the next number must be 11. Counting rows would give 4, and
        // filling a gap would give 2.
        for (int rec : {1, 5, 10})
            ASSERT_TRUE(c.exec("INSERT INTO Transactions (Rec, RDate, Code, Receipts, Payments) "
                               "VALUES (?, '2012-04-01', 'A001', 1, 0)",
                               {rec})
                            .ok());
    }

    // Two folders, because the tests compare snapshots of dir; a settings.ini in it would become
    // part of them.
    QTemporaryDir dir, settings;
    // The one password for files made here, for the requests and for rows(). A previous-year
    // fixture must be made with it too, since a request carries a single password.
    const QString key = QStringLiteral("xl-test-key");
};

// Sorted by Rec, so the expected lines check the numbering against the order of the sheet.
const QString transactionsSql = QStringLiteral(
    "SELECT Rec, RDate, Code, Narration, Cheque, Ch_Date, Receipts, Payments FROM Transactions "
    "ORDER BY Rec");
// Sorted by rowid, which shows the order of insertion: a group has to come before the first ledger
// that needs it.
const QString headsSql =
    QStringLiteral("SELECT Code, Head_AC, G_D, Cr_Dr, Groups, Level, OBalance, Type_IE, Type_AL "
                   "FROM Heads ORDER BY rowid");

} // namespace

// A plain TEST without the fixture, as these functions are given only text and sheets in memory.
// Each table loop prints the input of a failing row.
TEST(XLImportRulesTest, PiecesOfTheImport) {
    // A bare number and a number followed by "ch" both become "Ch 123456". A prefix already in
    // front keeps its case, and a dot after it turns into a blank: "dd.4711" gives "dd 4711".
    // Known words are shortened, empty text stays empty, and " ch " without a number still gets
    // "Ch" in front.
    const QPair<const char*, const char*> cheques[] = {
        {"Ch 123456", "Ch 123456"}, {"123456", "Ch 123456"}, {"123456 ch", "Ch 123456"},
        {"DD 4711", "DD 4711"},     {"dd.4711", "dd 4711"},  {"By Interest", "Int"},
        {"Transfer", "Trans"},      {"Cash", "Cash"},        {"", ""},
        {" ch ", "Ch ch"}};
    for (const auto& [text, want] : cheques)
        EXPECT_EQ(xlImport::chequeText(text).toStdString(), want) << text;

    // The year is the four digits just before the extension, and 0 means none was found. 2100 is
    // still accepted, while 1989 and 2101 lie outside the range and count as no year.
    const QPair<const char*, int> names[] = {{"/d/CashBook2012.xls", 2012},
                                             {"/d/CashBook2012.xlsx", 2012},
                                             {"/d/Book1.xls", 0},
                                             {"/d/Cash1989.xls", 0},
                                             {"/d/Cash2101.xls", 0},
                                             {"/d/2100.xls", 2100},
                                             {"/d/x.xls", 0}};
    for (const auto& [name, year] : names)
        EXPECT_EQ(xlImport::yearOfName(name), year) << name;
    // Blanks around a typed year are dropped. The second text has a letter l in place of the 1, so
    // it is no number and gives 0.
    EXPECT_EQ(xlImport::parseYear(" 2013 "), 2013);
    EXPECT_EQ(xlImport::parseYear("20l3"), 0);
    EXPECT_EQ(xlImport::parseYear("1989"), 0);

    // The year is replaced in the file name only.
    EXPECT_EQ(xlImport::previousYearPath("/data/2012/ABC2012.MDB", 2012), "/data/2012/ABC2011.MDB");

    // The extension goes, letters become capitals, and the year is appended unless the name
    // already ends in it. A different year is kept as part of the name, so "X2011" becomes
    // "X20112012".
    const QPair<const char*, const char*> prefixes[] = {{"abc.mdb", "ABC2012"},
                                                        {"ABC2012", "ABC2012"},
                                                        {"X2011", "X20112012"},
                                                        {"ABCD", "ABCD2012"}};
    for (const auto& [typed, want] : prefixes)
        EXPECT_EQ(dosImport::targetPrefix(typed, 2012).toStdString(), want) << typed;

    // The day comes first, so 05/04/2012 is 5 April. Slash, dot and hyphen are accepted, but not
    // mixed within one date; the year needs four digits, and a day the calendar lacks, such as 31
    // February, is refused.
    const QPair<const char*, const char*> days[] = {
        {"05/04/2012", "2012-04-05"}, {"5.4.2012", "2012-04-05"},
        {"05-04-2012", "2012-04-05"}, {"31-02-2012", ""},
        {"05/04-2012", ""},           {"05/04/12", ""},
        {"2012-04-05", ""},           {"", ""}};
    for (const auto& [text, iso] : days) {
        const auto d = xlImport::dayFirstDate(text);
        // A refused date is turned into empty text, so that it can be compared with the empty
        // entries of the table.
        EXPECT_EQ(d ? d->toString(Qt::ISODate).toStdString() : std::string(), iso) << text;
    }

    // Headers: whole text, case-blind, untrimmed, columns 1 to 31 only.
    auto headersFound = [](QStringList row) {
        sheet::Sheet s;
        s.rows = {row};
        return xlImport::findColumns(s).has_value();
    };
    QStringList h = {"DATE",      "CODE",        "head_ac",  "particulars",
                     "CHEQUE NO", "cheque date", "RECEIPTS", "payments"};
    EXPECT_TRUE(headersFound(h));
    // One trailing blank is enough to lose the column, since header cells are compared untrimmed.
    h[0] = "Date ";
    EXPECT_FALSE(headersFound(h));
    // The 31 empty cells fill columns 1 to 31, so "Date" lands in column 32, just past the last
    // column searched, and the other headers follow it.
    QStringList far(31);
    far << "Date";
    far += cashHeaders().mid(1);
    EXPECT_FALSE(headersFound(far));
}

TEST_F(XLImportTest, NewInstitutionGetsTitlesHeadsAndRows) {
    const QString book = copySheetFixture("CashBook2012.xlsx", dir.path(), "CashBook2012.xlsx");
    const auto o = xlImport::run(request(book, xlImport::Kind::NewInstitution));
    ASSERT_TRUE(o.ok()) << o.reason.toStdString();
    EXPECT_EQ(o.entries, 3);

    const Lines titles = rows("SELECT Title, Year, Address, Phone, LockData FROM Titles");
    // A new file gets two title rows. The first holds the institution's details and the operator's
    // password; the second holds nothing but the officer's password, hence its NULLs in this
    // query.
    EXPECT_EQ(titles, Lines({"Vellamore|2012|Main Road|0471-25|0", "NULL|NULL|NULL|NULL|NULL"}));
    const Lines logins = rows("SELECT LogIn FROM Titles ORDER BY rowid");
    // Stops the test here if a row is missing, because both entries are indexed below.
    ASSERT_EQ(logins.size(), 2);
    // Passwords are stored as hashes, so they are checked through verify() and not compared as
    // text.
    EXPECT_TRUE(passwordHash::verify(QString::fromStdString(logins[0]),
                                     passwordHash::initialOperatorPassword())
                    .match);
    EXPECT_TRUE(passwordHash::verify(QString::fromStdString(logins[1]),
                                     passwordHash::initialOfficerPassword())
                    .match);

    // "A001" first brings in its group "A" at level 1 and then itself at level 2 with Groups "A".
    // "123" starts with a digit, so it has no group and stands at level 1. The group made for
    // "b001" keeps the small letter of the code.
    EXPECT_EQ(rows(headsSql),
              Lines({"A|Advance Accounts|G|C||1|0||AL", "A001|Advance to staff|D|D|A|2|0||AL",
                     "123|Fees|D|C||1|0|IE|", "b|Bank Accounts|G|D||1|0||AL",
                     "b001|State Bank|D|D|b|2|0||AL"}));
    // Rec counts from 1 in sheet order. Cheque texts arrive already normalised, and a row without
    // a cheque date stores NULL.
    EXPECT_EQ(rows(transactionsSql),
              Lines({"1|2012-04-02|A001|Tour advance|Ch 123456|2012-04-05|0|5000",
                     "2|2012-04-15|123|Fees of April|Ch 123456|NULL|99.99|0",
                     "3|2012-05-02|b001|Deposit|dd 4711|2012-05-07|125000.5|0"}));
    // Nothing may remain at the build path once the year file is in place.
    EXPECT_FALSE(QFileInfo::exists(importTarget::buildPath(dir.filePath("ABC2012.MDB"))));
}

TEST_F(XLImportTest, AfterPostingTheNewFileHoldsLastYearsHeadsAndTheRows) {
    YearFixture last(QStringLiteral("ABC"), 2011, key);
    ASSERT_TRUE(last.ok());
    {
        // The inner block drops this handle on the 2011 file before the import reads that file.
        auto c = last.open();
        yearEndTest::addHeads(*c, {{"B", "G", "D", 100}, {"C", "G", "D", 50}});
    }
    const QString book = copySheetFixture("CashBook2012.xlsx", last.folder(), "CashBook2012.xlsx");
    xlImport::Request r = request(book, xlImport::Kind::AfterPosting);
    // The target moves into the fixture's folder, where last year's file lies, and previousYear
    // has to follow it.
    r.target = QDir(last.folder()).filePath("ABC2012.MDB");
    r.previousYear = xlImport::previousYearPath(r.target, 2012);
    // Makes sure the derived name really is the fixture's file; otherwise the posting would have
    // no source and the checks below would mean nothing.
    ASSERT_EQ(r.previousYear, last.path());
    const auto o = xlImport::run(r);
    ASSERT_TRUE(o.ok()) << o.reason.toStdString();
    // The posted heads first; "b001" finds its group in B, whatever the case.
    const Lines heads = rows("SELECT Code FROM Heads ORDER BY rowid", r.target);
    // Four heads are added here, where a new institution gets five: the posted "B" already serves
    // as the group of "b001", so no "b" is made.
    EXPECT_EQ(Lines(heads.end() - 4, heads.end()), Lines({"A", "A001", "123", "b001"}));
    EXPECT_NE(std::find(heads.begin(), heads.end(), "B"), heads.end());
    EXPECT_NE(std::find(heads.begin(), heads.end(), "C"), heads.end());
    // The second title row has no year, so it is filtered out.
    EXPECT_EQ(rows("SELECT Year FROM Titles WHERE Year IS NOT NULL", r.target), Lines{"2012"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Transactions", r.target), Lines{"3"});
}

TEST_F(XLImportTest, AppendBacksUpAndGoesOnFromTheHighestRec) {
    makeTarget();
    const QString target = dir.filePath("ABC2012.MDB");
    // Taken before the import, because the backup must equal the target as it was then, not as it
    // is after the append.
    const auto before = folderState(dir.path())[QStringLiteral("ABC2012.MDB")];
    const QString book = copySheetFixture("CashBook2012.xlsx", dir.path(), "CashBook2012.xlsx");
    const auto o = xlImport::run(request(book, xlImport::Kind::Append));
    ASSERT_TRUE(o.ok()) << o.reason.toStdString();
    EXPECT_EQ(o.backup, dir.filePath("ABC2012_20120601_0905.MDB"));
    EXPECT_EQ(folderState(dir.path())[QStringLiteral("ABC2012_20120601_0905.MDB")], before);
    // Numbering goes on from 10, the highest Rec. The entries keep the sheet's spelling "A001",
    // although the head in the file is stored as "a001".
    EXPECT_EQ(rows("SELECT Rec, Code FROM Transactions WHERE Rec > 10 ORDER BY Rec"),
              Lines({"11|A001", "12|123", "13|b001"}));
    // A001 is there already (as a001); A is too.
    EXPECT_EQ(rows("SELECT Code FROM Heads ORDER BY rowid"),
              Lines({"A", "a001", "123", "b", "b001"}));
}

TEST_F(XLImportTest, HeadsAddedForUnknownCodes) {
    const QString book = dir.filePath("Codes2012.xlsx");
    QList<QStringList> sheetRows = {cashHeaders()};
    // Repeated codes, a one-letter code, an empty code and one that starts with a digit, each row
    // with its own head text "Head <code>".
    for (const char* code : {"F001", "F001", "B", "B", "", "", "12A"})
        sheetRows.append(
            {"01-04-2012", code, QStringLiteral("Head %1").arg(code), "n", "", "", "1", ""});
    writeTextWorkbook(book, sheetRows);
    const auto o = xlImport::run(request(book, xlImport::Kind::NewInstitution));
    ASSERT_TRUE(o.ok()) << o.reason.toStdString();
    // "F001" creates group "F", which has no name of its own, and then the ledger. "B" creates
    // just the group, named "Bank Accounts" and not "Head B" as the sheet says. The empty code
    // becomes a nameless group, and "12A" a ledger without one. Seven rows give five heads but
    // still seven entries.
    EXPECT_EQ(rows("SELECT Code, Head_AC, G_D, Groups, Level FROM Heads ORDER BY rowid"),
              Lines({"F||G||1", "F001|Head F001|D|F|2", "B|Bank Accounts|G||1", "||G||1",
                     "12A|Head 12A|D||1"}))
        << "a one-letter code is its group alone";
    EXPECT_EQ(o.entries, 7);
}

// Cash rows coded "C", as this program's own cash book codes them: the new file's cash
// account is its one head "C", the rows post to it, and a "C1" imprest is its ledger.
TEST_F(XLImportTest, CashRowsPostToTheOneCashHead) {
    const QString book = dir.filePath("Cash2012.xlsx");
    QList<QStringList> sheetRows = {cashHeaders()};
    for (const char* code : {"A001", "C", "c", "C1", "C"})
        sheetRows.append({"01-04-2012", code, code[0] == 'A' ? "Advance" : "Cash Account", "n",
                          "", "", "10", ""});
    writeTextWorkbook(book, sheetRows);
    const auto o = xlImport::run(request(book, xlImport::Kind::NewInstitution));
    ASSERT_TRUE(o.ok()) << o.reason.toStdString();
    EXPECT_EQ(rows(headsSql), Lines({"A|Advance Accounts|G|C||1|0||AL",
                                     "A001|Advance|D|D|A|2|0||AL", "C|Cash Account|G|D||1|0|IE|",
                                     "C1|Cash Account|D|D|C|2|0||AL"}));
    // Compares codes in capitals, so a "c" added beside "C" would show up as a duplicate.
    EXPECT_EQ(rows("SELECT upper(Code) FROM Heads GROUP BY upper(Code) HAVING COUNT(*) > 1"),
              Lines{}) << "no code twice";
    // The rows typed "C", "c" and "C" count together as three postings to the one head.
    EXPECT_EQ(rows("SELECT Code, COUNT(*) FROM Transactions GROUP BY Code ORDER BY Code"),
              Lines({"A001|1", "C|3", "C1|1"}));

    // Appended again: the file holds C, so no head is added.
    const auto again = xlImport::run(request(book, xlImport::Kind::Append));
    ASSERT_TRUE(again.ok()) << again.reason.toStdString();
    EXPECT_EQ(again.headsAdded, 0);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Heads"), Lines{"4"});
}

TEST_F(XLImportTest, AnEmptyFirstDateImportsNothing) {
    const QString book = dir.filePath("Empty2012.xlsx");
    writeTextWorkbook(book, {cashHeaders(),
                             {"", "A001", "x", "", "", "", "5", ""},
                             {"01-04-2012", "A001", "x", "", "", "", "5", ""}});
    // The run succeeds and makes the file, but the good row after the empty date is not imported
    // either. A date cell that holds blanks is different: it is an error, as the bad workbooks
    // below show.
    const auto o = xlImport::run(request(book, xlImport::Kind::NewInstitution));
    ASSERT_TRUE(o.ok()) << o.reason.toStdString();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Heads"), Lines{"0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Transactions"), Lines{"0"});
}

// Every stop before writing leaves the folder as it was: no file made, no backup, the
// target untouched.
TEST_F(XLImportTest, BadWorkbooksChangeNothing) {
    const QStringList good = {"01-04-2012", "A001", "Head", "n", "", "", "5", ""};
    // Puts a sound row before the spoilt one. The header is row 1 and the sound row is row 2, so
    // each reason must name row 3, and the sound row must not have been written by then.
    auto with = [&good](int col, const QString& value) {
        QStringList r = good;
        r[col] = value;
        return QList<QStringList>{cashHeaders(), good, r};
    };
    QStringList trailing = cashHeaders();
    trailing[0] = "Date ";
    // rows is the whole sheet, stage is where the run must stop, and reason is a part of the
    // expected message. The columns given to with() count from 0: 0 is the date, 1 the code, 2 the
    // head, 3 the particulars, 5 the cheque date, 6 the receipts and 7 the payments. Dates are
    // read day first, so "05/13/2012" fails for its month 13.
    struct Case {
        const char* what;
        QList<QStringList> rows;
        xlImport::Stage stage;
        const char* reason;
    } cases[] = {
        {"a header with a blank", {trailing, good}, xlImport::Stage::Headers, "Mismatches Found"},
        {"no day", with(0, "31-02-2012"), xlImport::Stage::Entries,
         "Row 3: the Date \"31-02-2012\""},
        {"a blank Date", with(0, "   "), xlImport::Stage::Entries, "Row 3: the Date"},
        {"no cheque day", with(5, "05/13/2012"), xlImport::Stage::Entries,
         "Row 3: the Cheque Date"},
        {"no amount", with(6, "12abc"), xlImport::Stage::Entries, "Row 3: Receipts \"12abc\""},
        {"a stray comma", with(6, "12,34"), xlImport::Stage::Entries, "Row 3: Receipts \"12,34\""},
        {"commas out of place", with(7, "1,2,3,4"), xlImport::Stage::Entries,
         "Row 3: Payments \"1,2,3,4\""},
        {"past the cap", with(7, "1000000000000000"), xlImport::Stage::Entries, "Row 3: Payments"},
        {"a negative amount", with(7, "-5"), xlImport::Stage::Entries, "Row 3: Payments"},
        {"a long code", with(1, QString(21, 'A')), xlImport::Stage::Entries,
         "Row 3: Code takes at most"},
        {"a long narration", with(3, QString(201, 'n')), xlImport::Stage::Entries,
         "Row 3: Particulars"},
        {"a long head", with(2, QString(101, 'h')), xlImport::Stage::Entries,
         "Row 3: Head of Account"},
    };
    makeTarget();
    // Append comes first because it needs the target made above; that file is removed before the
    // pass for a new institution, which starts without one.
    for (const xlImport::Kind kind : {xlImport::Kind::Append, xlImport::Kind::NewInstitution}) {
        if (kind == xlImport::Kind::NewInstitution) QFile::remove(dir.filePath("ABC2012.MDB"));
        for (const Case& c : cases) {
            const QString book = dir.filePath("Bad2012.xlsx");
            writeTextWorkbook(book, c.rows);
            // Taken after the workbook is written, so that only changes made by the import itself
            // can make a difference.
            const auto before = folderState(dir.path());
            const auto o = xlImport::run(request(book, kind));
            EXPECT_EQ(o.failedAt, c.stage) << c.what;
            EXPECT_TRUE(o.reason.contains(QLatin1String(c.reason)))
                << c.what << ": " << o.reason.toStdString();
            EXPECT_EQ(folderState(dir.path()), before) << c.what;
        }
    }
    // Files that are no workbook, or a cut one.
    QFile text(dir.filePath("Text2012.xls"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Date\tCode\r\n");
    // Closing writes the text to disk before the snapshot and the import read it.
    text.close();
    const auto before = folderState(dir.path());
    auto o = xlImport::run(request(dir.filePath("Text2012.xls"), xlImport::Kind::NewInstitution));
    EXPECT_EQ(o.failedAt, xlImport::Stage::Workbook);
    // The name ends in .xls, but the content decides: tab-separated text is refused at the
    // Workbook stage, before headers are looked for.
    EXPECT_TRUE(o.reason.contains("not an Excel workbook")) << o.reason.toStdString();
    EXPECT_EQ(folderState(dir.path()), before);
}

// A number cell that holds NaN or an infinity is a bad amount, not an empty cell.
TEST_F(XLImportTest, ANumberCellHoldingNaNOrInfinityIsRefused) {
    makeTarget();
    const QStringList good = {"01-04-2012", "A001", "Head", "n", "", "", "5", ""};
    // stored is the cell's raw value in the sheet, and reason shows how the message quotes it:
    // "-inf" comes back in capitals, as "-INF".
    const struct {
        int col;
        const char* stored;
        const char* reason;
    } cases[] = {
        {6, "NaN", "Row 3: Receipts \"NaN\" is not an amount"},
        {7, "INF", "Row 3: Payments \"INF\" is not an amount"},
        {6, "-inf", "Row 3: Receipts \"-INF\" is not an amount"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        QStringList bad = good;
        // The helper writes cells as text, so a marker holds the place where the number cell goes.
        bad[c.col] = QStringLiteral("@number@");
        QByteArray xml = sheetXml({cashHeaders(), good, bad});
        // Replacing this piece also takes away the type attribute. A cell without one is numeric
        // in the workbook format, so the value arrives as a number and not as the text "NaN".
        const QByteArray cell = "t=\"inlineStr\"><is><t xml:space=\"preserve\">@number@</t></is>";
        // If the helper wrote its cells differently, the replacement would silently do nothing and
        // the marker itself would be refused as an amount.
        ASSERT_TRUE(xml.contains(cell));
        xml.replace(cell, "><v>" + QByteArray(c.stored) + "</v>");
        const QString book = dir.filePath("Nan2012.xlsx");
        writePackage(book, workbookFiles({xml}));
        const auto before = folderState(dir.path());
        const auto o = xlImport::run(request(book, xlImport::Kind::Append));
        EXPECT_EQ(o.failedAt, xlImport::Stage::Entries);
        EXPECT_TRUE(o.reason.contains(QLatin1String(c.reason))) << o.reason.toStdString();
        EXPECT_EQ(folderState(dir.path()), before);
    }
}

TEST_F(XLImportTest, AFailureAtTheLastRowLeavesTheFolderAsBefore) {
    YearFixture last(QStringLiteral("ABC"), 2011, key);
    ASSERT_TRUE(last.ok());
    const QString folder = last.folder();
    const QString book = copySheetFixture("CashBook2012.xlsx", folder, "CashBook2012.xlsx");
    // The order matters: AfterPosting must fail and leave no ABC2012.MDB, because the Append pass
    // later moves a file to that name and QFile::rename does not overwrite.
    for (const xlImport::Kind kind :
         {xlImport::Kind::AfterPosting, xlImport::Kind::NewInstitution, xlImport::Kind::Append}) {
        xlImport::Request r = request(book, kind);
        // The new institution gets another prefix, so it has no previous-year file in this folder.
        r.target = QDir(folder).filePath(kind == xlImport::Kind::NewInstitution ? "XYZ2012.MDB"
                                                                                : "ABC2012.MDB");
        r.previousYear = xlImport::previousYearPath(r.target, 2012);
        if (kind == xlImport::Kind::Append) {
            // The file the posting made, with an engine failure at the last row's insert.
            const auto made = xlImport::run(request(book, xlImport::Kind::NewInstitution));
            ASSERT_TRUE(made.ok()) << made.reason.toStdString();
            // The file is made in the fixture's own folder and then moved beside the 2011 file, so
            // the pass starts from a complete year file.
            ASSERT_TRUE(QFile::rename(dir.filePath("ABC2012.MDB"), r.target));
            db::Connection c;
            ASSERT_TRUE(c.open(r.target, key).ok());
            // "b001" is the code of the workbook's last row, so the first two inserts succeed
            // before the engine refuses the third. The rule stays in the file after this
            // connection closes, and so it also meets the import's own connection.
            yearEndTest::failWhen(c, "Transactions", "INSERT", "NEW.Code = 'b001'");
        } else {
            // Entries count from 0, so 2 is the third and last one. With the header in row 1 it
            // stands in row 4, the row both kinds of failure must name.
            r.failBeforeEntry = 2;
        }
        // Both snapshots come after the preparation above, so the file moved in for Append belongs
        // to the state that must survive.
        const auto before = folderState(folder);
        const Lines dumpBefore = dump(folder);
        const auto o = xlImport::run(r);
        EXPECT_EQ(o.failedAt, xlImport::Stage::Write) << int(kind);
        EXPECT_TRUE(o.reason.startsWith("Row 4: ")) << o.reason.toStdString();
        // The same files, and in each year file the same tables and rows (a rolled-back
        // file need not be the same bytes).
        const auto after = folderState(folder);
        // Comparing the names also shows that no half-built file is left and, for Append, no
        // backup.
        EXPECT_EQ(after.keys(), before.keys()) << int(kind);
        EXPECT_EQ(dump(folder), dumpBefore) << int(kind);
    }
}
