/*
 * Checks the date, month, file-name and colour helpers of gMain. Most groups pair a table of
 * inputs and expected results with one test body that runs once per row, so a new case is usually
 * a new row. The helpers are called with plain values, except where one reads the open year: that
 * test edits the shared session state and resets it before and after. The last test runs in real
 * time, because it measures a wait.
 */
#include "core/gMain.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/widgets/WidgetHelpers.h"
#include "tests/support/BookEdit.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct DaysCase {
    int month;
    int year;
    int days;
};

class DaysInMonth : public ::testing::TestWithParam<DaysCase> {};

TEST_P(DaysInMonth, Counts) {
    EXPECT_EQ(gMain::daysInMonth(GetParam().month, GetParam().year), GetParam().days)
        << GetParam().month << "/" << GetParam().year;
}

// Century years are the telling rows: 1900 and 2100 divide by 100 but not by 400, so February has
// 28 days, while 2000 divides by 400 and has 29. A month outside 1 to 12 gives 0.
INSTANTIATE_TEST_SUITE_P(Months, DaysInMonth,
                         ::testing::Values(DaysCase{1, 2023, 31}, DaysCase{2, 2023, 28}, DaysCase{2, 2024, 29},
                                           DaysCase{2, 2100, 28}, DaysCase{2, 1900, 28}, DaysCase{2, 2000, 29},
                                           DaysCase{3, 2024, 31}, DaysCase{4, 2024, 30}, DaysCase{6, 2024, 30},
                                           DaysCase{7, 2024, 31}, DaysCase{8, 2024, 31}, DaysCase{9, 2024, 30},
                                           DaysCase{11, 2024, 30}, DaysCase{12, 2024, 31}, DaysCase{13, 2024, 0},
                                           DaysCase{0, 2024, 0}, DaysCase{-1, 2024, 0}));

// 400 years is one full Gregorian leap cycle, so QDate confirms each month of it. A plain TEST can
// use this suite name because the table rows are registered under Months/DaysInMonth.
TEST(DaysInMonth, AgreesWithTheCalendarForFourCenturies) {
    for (int y = 1900; y < 2300; ++y)
        for (int m = 1; m <= 12; ++m)
            ASSERT_EQ(gMain::daysInMonth(m, y), QDate(y, m, 1).daysInMonth()) << m << "/" << y;
}

struct MonthCase {
    const char* name;
    int finYear;
    const char* expected;
};

class MonthStartDate : public ::testing::TestWithParam<MonthCase> {};

TEST_P(MonthStartDate, GivesTheFirstDayInTheFinancialYear) {
    EXPECT_EQ(gMain::monthStartDate(QString::fromUtf8(GetParam().name), GetParam().finYear).toStdString(),
              GetParam().expected);
}

// The financial year is named after the calendar year of its April, so January to March fall in
// the next one: March of 2024 is 01-03-2025. Letter case is ignored, but a short form or a leading
// blank gives an empty text.
INSTANTIATE_TEST_SUITE_P(Names, MonthStartDate,
                         ::testing::Values(MonthCase{"April", 2024, "01-04-2024"},
                                           MonthCase{"december", 2024, "01-12-2024"},
                                           MonthCase{"MARCH", 2024, "01-03-2025"},
                                           MonthCase{"January", 2024, "01-01-2025"},
                                           MonthCase{"February", 2023, "01-02-2024"},
                                           MonthCase{"September", 2024, "01-09-2024"},
                                           MonthCase{"Sept", 2024, ""}, MonthCase{"", 2024, ""},
                                           MonthCase{" april", 2024, ""}));

// Without a year argument the helper takes finYear from the open file: March of 2019 lies in 2020.
// The closing reset keeps the edited year from reaching later tests.
TEST(MonthStartDate, UsesTheOpenYear) {
    gMain::resetState();
    testBook::editFile([&](YearFile& f) { f.finYear = 2019; });
    EXPECT_EQ(gMain::monthStartDate(QStringLiteral("march")), QStringLiteral("01-03-2020"));
    gMain::resetState();
}

struct ExtCase {
    const char* name;
    const char* ext;
};

class FileExtension : public ::testing::TestWithParam<ExtCase> {};

TEST_P(FileExtension, TakesTheTextAfterTheLastPoint) {
    EXPECT_EQ(gMain::fileExtension(QString::fromUtf8(GetParam().name)).toStdString(), GetParam().ext);
}

// A point counts only after the last folder separator, slash or backslash, so data.2024/KOVRIN has
// no extension. The extension keeps its letter case.
INSTANTIATE_TEST_SUITE_P(Names, FileExtension,
                         ::testing::Values(ExtCase{"book.xls", "xls"}, ExtCase{"old.data.mdb", "mdb"},
                                           ExtCase{"KOVRIN2024", ""}, ExtCase{"name.", ""},
                                           ExtCase{"/home/a/data.2024/KOVRIN", ""},
                                           ExtCase{"/home/a/data.2024/k.MDB", "MDB"},
                                           ExtCase{"C:\\old.dir\\file", ""}, ExtCase{"", ""}));

struct FileCase {
    const char* folder;
    const char* name;
    const char* prefix;
    int finYear;
    const char* prevYearFile;
};

class FileDerivations : public ::testing::TestWithParam<FileCase> {};

// The steps are chained as in real use: the year read from the name is passed on to prevYearFile,
// so a wrong finYear also breaks the last check.
TEST_P(FileDerivations, FollowTheName) {
    const FileCase& c = GetParam();
    const QString name = QString::fromUtf8(c.name);
    const QString dataFile = gMain::dataFilePath(QString::fromUtf8(c.folder), name);
    EXPECT_EQ(gMain::prefix(name).toStdString(), c.prefix);
    const qint16 year = gMain::finYear(name);
    EXPECT_EQ(year, c.finYear);
    EXPECT_EQ(gMain::prevYearFile(dataFile, year).toStdString(), c.prevYearFile);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileDerivations,
    ::testing::Values(FileCase{"/data", "KOVRIN2024.MDB", "KOVRIN", 2024, "/data/KOVRIN2023.MDB"},
                      FileCase{"/data/", "KOVRIN2024.MDB", "KOVRIN", 2024, "/data/KOVRIN2023.MDB"},
                      // a folder named like the year keeps its name
                      FileCase{"/srv/2024", "SCH2024.MDB", "SCH", 2024, "/srv/2024/SCH2023.MDB"},
                      FileCase{"/srv/2024/books2024", "A2024.MDB", "A", 2024, "/srv/2024/books2024/A2023.MDB"},
                      // the year inside the prefix is replaced too
                      FileCase{"/d", "X2024Y2024.MDB", "X2024Y", 2024, "/d/X2023Y2023.MDB"},
                      FileCase{"/d", "KOV2000.MDB", "KOV", 2000, "/d/KOV1999.MDB"}));

// The year runs from 1 April to 31 March of the next calendar year. A name without a year gives
// year 0 and an empty prefix.
TEST(FileDerivations, YearBoundsOfTheFinancialYear) {
    EXPECT_EQ(gMain::yearStart(2024), QStringLiteral("2024-04-01"));
    EXPECT_EQ(gMain::yearEnd(2024), QStringLiteral("2025-03-31"));
    EXPECT_EQ(gMain::yearEnd(1999), QStringLiteral("2000-03-31"));
    EXPECT_EQ(gMain::finYear(QStringLiteral("A.MDB")), 0);
    EXPECT_EQ(gMain::prefix(QStringLiteral("A.MDB")), QString());
}

struct DateCase {
    const char* text;
    bool valid;
    const char* iso;
};

class DisplayDates : public ::testing::TestWithParam<DateCase> {};

TEST_P(DisplayDates, ParseOnlyRealDates) {
    const auto d = gMain::parseDisplayDate(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(d.has_value(), GetParam().valid) << GetParam().text;
    EXPECT_EQ(gMain::displayToIso(QString::fromUtf8(GetParam().text)).toStdString(), GetParam().iso);
}

// The form is strictly two-digit day, two-digit month, four-digit year, joined by hyphens.
// 1-4-2024 fails for its missing zeros, and 29-02-2023 because that day doesn't exist.
INSTANTIATE_TEST_SUITE_P(Texts, DisplayDates,
                         ::testing::Values(DateCase{"01-04-2024", true, "2024-04-01"},
                                           DateCase{"29-02-2024", true, "2024-02-29"},
                                           DateCase{"29-02-2023", false, ""}, DateCase{"31-04-2024", false, ""},
                                           DateCase{"1-4-2024", false, ""}, DateCase{"01/04/2024", false, ""},
                                           DateCase{"", false, ""}, DateCase{"2024-04-01", false, ""}));

TEST(DisplayDates, FormatsAndStamps) {
    EXPECT_EQ(gMain::displayDate(QDate(2025, 3, 9)), QStringLiteral("09-03-2025"));
    EXPECT_EQ(gMain::isoDate(QDate(2025, 3, 9)), QStringLiteral("2025-03-09"));
    EXPECT_EQ(gMain::sortDate(QDate(2025, 3, 9)), QStringLiteral("20250309"));
    EXPECT_EQ(gMain::isoToDisplay(QStringLiteral("2025-03-09")), QStringLiteral("09-03-2025"));
    // Two digits each for year, month, day, hour and minute: 5 July 2024 at 09:04 becomes
    // 2407050904.
    EXPECT_EQ(gMain::batchStamp(QDateTime(QDate(2024, 7, 5), QTime(9, 4))), QStringLiteral("2407050904"));
    EXPECT_EQ(gMain::yearMonth(QDate(2024, 7, 5)), 202407);
}

// Red sits in the lowest byte and blue in the third, the reverse of the usual RRGGBB order, so 255
// is pure red and 0xFF0000 pure blue.
TEST(VbColors, AreBlueGreenRed) {
    EXPECT_EQ(gMain::vbColor(255), QColor(255, 0, 0));
    EXPECT_EQ(gMain::vbColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(gMain::vbColor(192), QColor(192, 0, 0));
    EXPECT_EQ(gMain::toVbColor(QColor(125, 0, 0)), 125);
}

// The 100 ms timer can fire only if waitSecs keeps the event loop running; a plain sleep would
// leave fired false. The upper limit is loose to allow for a slow machine.
TEST(WaitSecs, LetsEventsRunForTheTime) {
    bool fired = false;
    QTimer::singleShot(100, [&] { fired = true; });
    QElapsedTimer t;
    t.start();
    gMain::waitSecs(1);
    EXPECT_GE(t.elapsed(), 1000);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_TRUE(fired);
}

} // namespace
