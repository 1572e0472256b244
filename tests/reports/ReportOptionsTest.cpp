// The month checks of the options window and the period a build covers.

#include "reports/ReportOptions.h"
#include "reports/ViewHistory.h"

#include <gtest/gtest.h>

using namespace reports;

// Months arrive as the text typed and are compared by their place in a year that starts in April,
// not by number. "1" to "12" therefore fails: January is the tenth month of that year and December
// the ninth. The same month at both ends is a valid range of one month, and empty or non-numeric
// text is bad input, not a default.
TEST(MonthChecks, RangesInFinancialYearOrder) {
    struct Case {
        const char* from;
        const char* to;
        MonthCheck expected;
    };
    const Case cases[] = {
        {"4", "3", MonthCheck::Ok},            // April to March
        {"1", "12", MonthCheck::ToBeforeFrom}, // January comes after December
        {"10", "2", MonthCheck::Ok},
        {"2", "1", MonthCheck::ToBeforeFrom},
        {"4", "4", MonthCheck::Ok},
        {"12", "4", MonthCheck::ToBeforeFrom},
        {"1", "3", MonthCheck::Ok},
        {"3", "4", MonthCheck::ToBeforeFrom},
        {"13", "4", MonthCheck::BadFrom},
        {"0", "4", MonthCheck::BadFrom},
        {"x", "4", MonthCheck::BadFrom},
        {"4", "13", MonthCheck::BadTo},
        {"4", "", MonthCheck::BadTo},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkMonthRange(c.from, c.to), c.expected) << c.from << " to " << c.to;
}

// A blank before the digit is accepted, so " 4" reads as April, while an empty entry is refused.
TEST(MonthChecks, FromEntryAlone) {
    for (const char* bad : {"13", "0", "", "abc"})
        EXPECT_FALSE(fromMonthValid(bad)) << bad;
    for (const char* good : {"1", "12", " 4"})
        EXPECT_TRUE(fromMonthValid(good)) << good;
}

// One options object is switched from period to period, so each block also shows that fields left
// from another period do not leak in. A month before April belongs to the calendar year after
// `year`: toMonth 2 with year 2007 ends in February 2008.
TEST(ReportPeriod, DatesOfEachPeriodInTheReportYear) {
    ReportOptions o;
    o.year = 2007;
    o.period = Period::Yearly;
    EXPECT_EQ(o.periodFrom(), QDate(2007, 4, 1));
    EXPECT_EQ(o.periodTo(), QDate(2008, 3, 31));
    o.period = Period::Monthly;
    o.fromMonth = 11;
    o.toMonth = 2; // February of the next calendar year, a leap year
    EXPECT_EQ(o.periodFrom(), QDate(2007, 11, 1));
    EXPECT_EQ(o.periodTo(), QDate(2008, 2, 29));
    o.period = Period::Daily;
    o.fromDate = QDate(2007, 6, 5);
    o.toDate = QDate(2007, 6, 9);
    EXPECT_EQ(o.periodFrom(), QDate(2007, 6, 5));
    EXPECT_EQ(o.periodTo(), QDate(2007, 6, 9));
}

// Round trip through the history: toViewEntry turns months 5 to 1 of 2006 into the dates 1 May
// 2006 and 31 January 2007, and applyViewEntry has to get months and year back from the entry.
TEST(ReportPeriod, HistoryEntryRebuildsTheSameOptions) {
    ReportOptions o;
    o.kind = kindSchedules;
    o.year = 2006;
    o.yearFile = QStringLiteral("/data/INST2006.MDB");
    o.connStr = QStringLiteral("Data Source=/data/INST2006.MDB;");
    o.period = Period::Monthly;
    o.fromMonth = 5;
    o.toMonth = 1;
    o.generalAc = QStringLiteral("B - Banks");
    o.bank = QStringLiteral("State Bank");
    o.acType = QStringLiteral("CH");
    o.amountFilter = 1;
    const ViewEntry e = toViewEntry(o);
    EXPECT_TRUE(e.valid);
    EXPECT_EQ(e.selRow, 1);
    EXPECT_TRUE(e.monthly);
    EXPECT_EQ(e.codeFrom, QStringLiteral("B")) << "a schedule keeps its group letter";
    EXPECT_EQ(e.fromDate, QDate(2006, 5, 1));
    EXPECT_EQ(e.toDate, QDate(2007, 1, 31));
    EXPECT_EQ(e.toYear, 2007);

    // The target starts with another year and period, so the checks below pass only if the entry
    // overwrites them.
    ReportOptions now; // the window moved on since
    now.year = 2007;
    now.period = Period::Yearly;
    applyViewEntry(e, now);
    EXPECT_EQ(now.kind, kindSchedules);
    EXPECT_EQ(now.period, Period::Monthly);
    EXPECT_EQ(now.fromMonth, 5);
    EXPECT_EQ(now.toMonth, 1);
    EXPECT_EQ(now.year, 2006);
    EXPECT_EQ(now.yearFile, o.yearFile);
    EXPECT_EQ(now.connStr, o.connStr);
    EXPECT_EQ(now.bank, o.bank);
    EXPECT_EQ(now.acType, o.acType);
    EXPECT_EQ(now.amountFilter, 1);
    EXPECT_TRUE(now.restored);
}
