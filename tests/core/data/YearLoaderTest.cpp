/*
 * Checks what the loader reads from one year file into a YearData: institution, dates, pick lists,
 * bank lists, code look-up and account types. Tests fill the file through `conn` and describe it
 * with `request()`; the loader then opens the file itself by path and password. Values passed as
 * the previous year's data show through wherever the file has nothing to offer. Only `openInBook`
 * puts a loaded result into the shared YearBook, from which `gMain` answers look-ups.
 */
#include "tests/support/openTestSupport.h"

#include "core/SessionState.h"
#include "core/data/YearLoader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

using namespace openTest;

namespace {

class YearLoaderTest : public ::testing::Test {
protected:
    // Each test starts from a newly created, empty year file with `conn` open on it.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("KOV2009.MDB");
        ASSERT_TRUE(gNewMDB::createDataFile(path, password));
        ASSERT_TRUE(conn.open(path, password));
    }
    // Describes the financial year from April 2009 to March 2010. With `openChecks` off, the
    // loader doesn't add the Types table that a new file lacks.
    YearLoadRequest request(bool openChecks = true) const {
        YearLoadRequest r;
        r.dataFile = path;
        r.dbPassword = password;
        r.yearStart = "2009-04-01";
        r.yearEnd = "2010-03-31";
        r.finYear = 2009;
        r.yearList = {"2008", "2009", "2010"};
        r.openChecks = openChecks;
        return r;
    }
    // A failed ASSERT leaves only this helper, and the test goes on after it. With no opening
    // given, 0 is stored and not NULL.
    void head(const QString& code, const QString& name, double opening = 0) {
        ASSERT_TRUE(conn.exec("INSERT INTO Heads (Code, Head_AC, OBalance) VALUES (?, ?, ?)", {code, name, opening}));
    }

    QTemporaryDir dir;
    QString path;
    db::Connection conn;
};

} // namespace

TEST_F(YearLoaderTest, BuildsTheHeaderPickListsBankListsAndLookUp) {
    // The blanks around the title must be trimmed, and the phone is split at its dash into 080 and
    // 2345.
    ASSERT_TRUE(conn.exec("INSERT INTO Titles (Title, Year, Address, Phone, EMail, LockData) VALUES "
                          "(' Kovrin Trust ', 2009, 'Main Road', '080-2345', 'a@b', 7)"));
    head("C", "Cash Account", 100);
    head("B1", "SBI, Main Branch, 123", 1000);
    // The lower-case code must still count as a bank, and the part before the first comma puts it
    // together with B1 under SBI.
    head("b2", "SBI, Town Branch", 250.5);
    head("B3", "Canara Bank", 10);
    head("D1", "FD SBI, 55", 5000);
    head("ABCDEFGHIJ", "Long code head");
    head("X1", "Semi; colon | pipe");
    head("X1", "Second of the same code");
    head("Z9", "  ");  // no name: skipped
    conn.close();

    const auto r = YearLoader::load(request());
    // Has to stop the test on failure, since everything below reads through `r`.
    ASSERT_TRUE(r) << r.error().toStdString();
    EXPECT_FALSE(r->oldFormatFile);
    EXPECT_EQ(r->institution.title, "Kovrin Trust");
    EXPECT_EQ(r->institution.year, 2009);
    EXPECT_EQ(r->institution.stdCode, "080");
    EXPECT_EQ(r->institution.phone, "2345");
    EXPECT_EQ(r->institution.lockRec, 7);
    EXPECT_EQ(r->sTitle, "Cash Book 2009-10");
    EXPECT_EQ(r->shownDate, "01-04-2009");
    EXPECT_EQ(r->monthMin, QDate(2009, 4, 1));
    EXPECT_EQ(r->monthMax, QDate(2010, 3, 31));

    // The code takes nine places in front of the name. ABCDEFGHIJ has ten characters and loses its
    // J, while C is filled up with eight blanks.
    EXPECT_EQ(r->coDataA.first(), "ABCDEFGHILong code head");
    EXPECT_TRUE(r->coDataA.contains("C        Cash Account"));
    EXPECT_EQ(r->coDataB.first(), "Canara Bank|B3");
    // Nine heads were stored. Z9 is dropped for its blank name, but both heads of code X1 are
    // listed.
    EXPECT_EQ(r->coDataA.size(), 8);

    // Openings are summed per bank: SBI has 1000 from B1 and 250.5 from b2, giving 1250.5. List 2
    // does the same for deposits.
    EXPECT_EQ(r->lstData[1], QStringList({"Canara Bank|10", "SBI|1250.5"}));
    EXPECT_EQ(r->lstData[2], QStringList({"FD SBI|5000"}));
    // Lists 3 and 4 aren't merged: SBI appears once for each of its codes.
    EXPECT_EQ(r->lstData[3], QStringList({"Canara Bank|B3", "SBI|B1", "SBI|b2"}));
    EXPECT_EQ(r->lstData[4], QStringList({"FD SBI|D1"}));

    // A ";" or "|" in a name can't break the look-up; the first head of a code wins.
    EXPECT_EQ(r->headList.nameOf("X1"), "Semi; colon | pipe");
    EXPECT_EQ(r->headList.nameOf("C"), "Cash Account");
    EXPECT_EQ(r->headList.nameOf("c"), "");  // codes compare case-sensitively
    EXPECT_EQ(r->headList.nameOf("colon "), "");

    EXPECT_EQ(r->coYear, QStringList({"2008-09", "2009-10", "2010-11"}));
    // Index 1 is 2009-10, the entry of the requested `finYear`.
    EXPECT_EQ(r->coYearIndex, 1);
    // Both texts start with a comma, so entry 0 is empty and a name and its abbreviation share a
    // position: Cheque A/c and CHAC are entry 1.
    EXPECT_EQ(r->acTypeNames, ",Cheque A/c,Main A/c,Collection A/c,Main cum Sweep A/c,Money Transfer,Fixed Deposit A/c");
    EXPECT_EQ(r->acTypeAbbrs, ",CHAC,MAAC,COAC,MASW,MOTR,FIDE");

    // From here on the global look-up answers from this year's heads, which the last check goes
    // through.
    YearLoader::openInBook(YearBook::instance().file(), *r);
    EXPECT_EQ(YearBook::instance().institution().title, "Kovrin Trust");
    EXPECT_EQ(gMain::headLookup().nameOf("X1"), "Semi; colon | pipe");
}

TEST_F(YearLoaderTest, BankOpeningsTooLargeToSumAreLeftBlankNotWrapped) {
    head("B1", "SBI, Main Branch", 9e16);
    head("B2", "SBI, Town Branch", 9e16);
    head("B3", "Huge Bank", 1e308);
    head("B4", "Canara Bank", 10);
    head("D1", "FD SBI, 55", 5000);
    conn.close();
    const auto r = YearLoader::load(request());
    ASSERT_TRUE(r) << r.error().toStdString();
    // The banks stay in the list with nothing after the bar. SBI fails on the sum of two openings
    // of 9e16, Huge Bank on a single one, and Canara Bank is unaffected.
    EXPECT_EQ(r->lstData[1], QStringList({"Canara Bank|10", "Huge Bank|", "SBI|"}));
    EXPECT_EQ(r->lstData[2], QStringList({"FD SBI|5000"}));
}

// Openings and codes stored as another kind of value read as a whole row reads them:
// a text that is no number is no amount, whatever digits it starts with.
TEST_F(YearLoaderTest, OpeningsStoredAsOtherKindsReadAsBefore) {
    // `listed` is the expected line: NULL and "12abc" both give 0, whereas the text "2.5" is a
    // complete number and counts.
    const struct {
        const char* code;
        const char* bank;
        QVariant opening;
        const char* listed;
    } cases[] = {
        {"B1", "Null Bank", QVariant(), "Null Bank|0"},
        {"B2", "Text Bank", QVariant(QStringLiteral("12abc")), "Text Bank|0"},
        {"B3", "Whole Bank", QVariant(qlonglong(7)), "Whole Bank|7"},
        {"B4", "Numeric Text Bank", QVariant(QStringLiteral("2.5")), "Numeric Text Bank|2.5"},
    };
    QStringList expected;
    for (const auto& c : cases) {
        ASSERT_TRUE(
            conn.exec("INSERT INTO Heads (Code, Head_AC, OBalance) VALUES (?, ?, ?)",
                      {QString::fromLatin1(c.code), QString::fromLatin1(c.bank), c.opening}));
        expected << QString::fromLatin1(c.listed);
    }
    // The code is bound as a number, yet must be found below by the text "42".
    ASSERT_TRUE(
        conn.exec("INSERT INTO Heads (Code, Head_AC) VALUES (?, ?)", {qlonglong(42), "Numbered"}));
    conn.close();
    const auto r = YearLoader::load(request());
    ASSERT_TRUE(r) << r.error().toStdString();
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(r->lstData[1], expected);
    EXPECT_EQ(r->headList.nameOf("42"), "Numbered");
}

// The lists come in the order of the case-blind compare, ties kept as the chart has them,
// for plain names and for names beyond ASCII.
TEST_F(YearLoaderTest, ListsSortCaseBlindKeepingTiesInChartOrder) {
    // The underscore and the bracket lie between the capital and small letters in ASCII, so their
    // place depends on which way case is folded: "a_b" comes before "ab" but after "AB".
    const QStringList plain = {"zed", "Alpha", "alp", "ALPHA", "alpha2",
                               "Zed", "a_b",   "A[b", "ab",    "Ab"};
    QStringList wide = plain;
    // The literal is broken after the escape because "c" is a hex digit and would otherwise be
    // read as part of it.
    wide << QString::fromUtf8("\xc3\x89"
                              "cole")
         << QString::fromUtf8("\xc3\xa9"
                              "cole")
         << "Ecole";
    for (const QStringList& names : {plain, wide}) {
        // The file is replaced for each list of names, so the connection has to let go of it
        // first.
        conn.close();
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(gNewMDB::createDataFile(path, password));
        ASSERT_TRUE(conn.open(path, password));
        QStringList expected;
        for (qsizetype i = 0; i < names.size(); ++i) {
            // Codes rise with the order in the chart, so "Alpha" (X1) and "ALPHA" (X3) can be told
            // apart in the result.
            const QString code = QStringLiteral("X%1").arg(i);
            head(code, names[i]);
            expected << names[i] + QLatin1Char('|') + code;
        }
        conn.close();
        // Whole lines are compared, bar and code included. "Alpha|X1" therefore comes before
        // "alp|X2", since "h" sorts ahead of the bar.
        std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        const auto r = YearLoader::load(request());
        ASSERT_TRUE(r) << r.error().toStdString();
        EXPECT_EQ(r->coDataB, expected);
    }
}

TEST_F(YearLoaderTest, PhoneSplitAndEmptyValuesKeepWhatWasThere) {
    struct Case {
        const char* phone;
        const char* std;
        const char* number;
    };
    // Without digits in front of the dash, or without a dash, the whole text becomes the number
    // and the old area code stays. An empty phone leaves both old values.
    const Case cases[] = {{"080-2345", "080", "2345"}, {"-2345", "old", "-2345"},
                          {"2345678", "old", "2345678"}, {"", "old", "oldphone"}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.phone);
        // Leaves exactly one row in Titles for each case.
        ASSERT_TRUE(conn.exec("DELETE FROM Titles"));
        ASSERT_TRUE(conn.exec("INSERT INTO Titles (Title, Phone) VALUES ('', ?)", {QString::fromLatin1(tc.phone)}));
        YearData previous;
        previous.institution.title = "Previous";
        previous.institution.stdCode = "old";
        previous.institution.phone = "oldphone";
        previous.acTypeNames = ",Kept";
        const auto r = YearLoader::load(request(false), previous);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->institution.stdCode, tc.std);
        EXPECT_EQ(r->institution.phone, tc.number);
        EXPECT_EQ(r->institution.title, "Previous");
        EXPECT_EQ(r->acTypeNames, ",Kept");  // no Types table without the open checks
        EXPECT_TRUE(r->headList.isEmpty());
        EXPECT_EQ(r->headList.toText(), "");
    }
}

TEST_F(YearLoaderTest, AFileThatCannotBeOpenedIsAClearFailure) {
    conn.close();
    YearLoadRequest wrongKey = request();
    wrongKey.dbPassword = "another key";
    YearLoadRequest missing = request();
    missing.dataFile = dir.filePath("NONE2009.MDB");
    // Both a wrong password and a missing file must come back as an error that names the file, so
    // the user can tell which one is meant.
    for (const auto& req : {wrongKey, missing}) {
        const auto r = YearLoader::load(req);
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.error().contains(req.dataFile)) << r.error().toStdString();
    }
}

TEST_F(YearLoaderTest, AnEarlierVersionsFileIsReportedAsSuch) {
    conn.close();
    const QString old = dir.filePath("OLDV2009.MDB");
    db::Connection c;
    ASSERT_TRUE(c.create(old, password));
    // Such a file has a Master table and none of the present ones. The load still succeeds, so a
    // caller has to look at `oldFormatFile` before using the rest.
    ASSERT_TRUE(c.exec("CREATE TABLE Master (Code TEXT)"));
    c.close();
    YearLoadRequest r = request(false);
    r.dataFile = old;
    const auto loaded = YearLoader::load(r);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->oldFormatFile);
}

TEST(YearSpan, TwoDigitsOfTheNextYear) {
    EXPECT_EQ(YearLoader::yearSpan(2009), "2009-10");
    // The second part is always two digits: 1999 is followed by 2000, shown as 00 and not as 0.
    EXPECT_EQ(YearLoader::yearSpan(1999), "1999-00");
    EXPECT_EQ(YearLoader::yearSpan(2007), "2007-08");
}
