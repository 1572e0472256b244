// The working day's rules as tables: the new-month warning, who may add on which day,
// the Day Book caption and New Day.

#include "cashbook/WorkingDay.h"
#include "core/data/Db.h"
#include "tests/support/YearFixture.h"

#include <gtest/gtest.h>

namespace {

// A text that does not fit the format gives an invalid QDate and no error, so the tables must keep
// two-digit days and months.
QDate d(const char* ddmmyyyy) {
    return QDate::fromString(QString::fromLatin1(ddmmyyyy), QStringLiteral("dd-MM-yyyy"));
}

// The month is compared together with its year: January 2008 comes after December 2007 although 1
// is less than 12, and December 2007 comes before January 2008. When months are skipped, as from
// April to September, only the picked one is named.
TEST(WorkingDayRules, NewMonthWarningLooksAtMonthsOnly) {
    struct Case {
        const char* last;
        const char* picked;
        const char* month; // nullptr: no warning
    } cases[] = {
        {"31-05-2007", "01-06-2007", "JUNE"},
        {"31-05-2007", "15-05-2007", nullptr},
        {"31-05-2007", "20-04-2007", nullptr},
        {"01-05-2007", "31-05-2007", nullptr}, // the day of the month does not count
        {"28-12-2007", "02-01-2008", "JANUARY"},
        {"28-12-2007", "30-11-2007", nullptr},
        {"15-01-2008", "20-03-2008", "MARCH"},
        {"15-01-2008", "20-12-2007", nullptr},
        {"10-04-2007", "01-09-2007", "SEPTEMBER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.last) + " -> " + c.picked);
        const auto warn = workingDay::newMonthWarning(d(c.last), d(c.picked));
        ASSERT_EQ(warn.has_value(), c.month != nullptr);
        if (!warn) continue;
        EXPECT_EQ(warn->prompt, QStringLiteral("You are entering to a New Month : ") +
                                    QString::fromLatin1(c.month) + QStringLiteral("."));
        EXPECT_EQ(warn->icon, 48);
        EXPECT_EQ(warn->title, "Error");
    }
}

// An operator needs a day no earlier than the last one and, on that same day, the last Rec
// directly above the new row. An officer passes both checks.
TEST(WorkingDayRules, WhoMayAddOnWhichDay) {
    const QString denied = QStringLiteral("Permission Denied for the Previous Dates.");
    const QString later = QStringLiteral("No New Records are Allowed for the Previous Dates.");
    struct Case {
        bool officer;
        const char* lastDate;
        const char* addDate;
        // slAbove is the Rec in the row above the new entry. With 118 above and 120 the last, two
        // later records stand elsewhere, so an operator's entry here would break the order.
        qint64 slAbove, lastRec;
        QString refusal; // empty: allowed
    } cases[] = {
        {false, "10-05-2007", "10-05-2007", 120, 120, {}},
        {false, "10-05-2007", "11-05-2007", 0, 120, {}},      // a new day, caption row above
        {false, "10-05-2007", "09-05-2007", 0, 120, denied},  // an earlier day
        {false, "10-05-2007", "10-05-2007", 118, 120, later}, // a later Rec went to an earlier date
        {false, "10-05-2007", "09-05-2007", 118, 120, denied}, // the date is checked first
        {true, "10-05-2007", "09-05-2007", 118, 120, {}},      // the officer adds on any day
        {true, "10-05-2007", "01-04-2007", 3, 120, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.addDate) + (c.officer ? " officer" : " operator"));
        const auto r =
            workingDay::addRefusal({c.officer, d(c.lastDate), d(c.addDate), c.slAbove, c.lastRec});
        // The expected text doubles as the flag: an empty one means that no refusal may come back.
        ASSERT_EQ(r.has_value(), !c.refusal.isEmpty());
        if (!r) continue;
        EXPECT_EQ(r->prompt, c.refusal);
        EXPECT_EQ(r->icon, 64);
        EXPECT_EQ(r->title, "Add Failed");
    }
}

TEST(WorkingDayRules, EntryPlaceAndCaption) {
    // Columns 0 and -3 both give 2, while 3 is kept as it is.
    EXPECT_EQ(workingDay::entryColumn(0), 2);
    EXPECT_EQ(workingDay::entryColumn(-3), 2);
    EXPECT_EQ(workingDay::entryColumn(3), 3);
    // Row 9 gives 4, five rows higher. For row 5 the same step would reach 0, and the answer is -1
    // instead.
    EXPECT_EQ(workingDay::entryTopRow(5), -1);
    EXPECT_EQ(workingDay::entryTopRow(9), 4);
    EXPECT_EQ(workingDay::dayBookCaption("11-05-2007"), "Day Book  (11-05-2007)");
}

TEST(WorkingDayRules, NewDay) {
    using workingDay::NewDayAction;
    // A true first flag settles the decision whatever the second says. With it false, the second
    // one chooses between picking a day and the refusal.
    EXPECT_EQ(workingDay::newDayDecision(true, true).action, NewDayAction::Nothing);
    EXPECT_EQ(workingDay::newDayDecision(true, false).action, NewDayAction::Nothing);
    EXPECT_EQ(workingDay::newDayDecision(false, false).action, NewDayAction::PickDay);
    const auto refused = workingDay::newDayDecision(false, true);
    EXPECT_EQ(refused.action, NewDayAction::Refuse);
    EXPECT_EQ(refused.message.prompt,
              "Previous records kept incomplete. Accept or clear the records and continue.");
    EXPECT_EQ(refused.message.icon, 64);
    EXPECT_EQ(refused.message.title, "Error");

    // The proposed day is simply the next one, across the end of a month and even of the financial
    // year: 01-04-2008 is returned here and refused below.
    EXPECT_EQ(workingDay::newDayFirst(d("31-05-2007")), d("01-06-2007"));
    EXPECT_EQ(workingDay::newDayFirst(d("31-03-2008")), d("01-04-2008"));

    // Both ends belong to the year, so the days tried are each end and its neighbour outside.
    const QDate start = d("01-04-2007"), end = d("31-03-2008");
    struct Case {
        const char* day;
        bool refused;
    } cases[] = {
        {"01-04-2007", false}, {"31-03-2008", false}, {"01-04-2008", true}, {"31-03-2007", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        const auto r = workingDay::newDayRefusal(d(c.day), start, end);
        ASSERT_EQ(r.has_value(), c.refused);
        if (!r) continue;
        EXPECT_EQ(r->prompt, "No Calender Days Found in this Financial Year.");
        EXPECT_EQ(r->icon, 48);
        EXPECT_EQ(r->title, "Error");
    }
}

TEST(WorkingDayRules, DayBookRowsAreSeen) {
    YearFixture year;
    ASSERT_TRUE(year.ok()) << year.error().toStdString();
    auto conn = year.open();
    ASSERT_TRUE(conn);
    // A new year file has the table but no rows. That must read as a successful false, distinct
    // from a failed query, which the result reports through ok().
    auto empty = workingDay::dayBookHasRows(*conn);
    ASSERT_TRUE(empty.ok()) << empty.error().toStdString();
    EXPECT_FALSE(*empty);
    ASSERT_TRUE(conn->exec("INSERT INTO Daybook (RDate, Code, Receipts) VALUES "
                           "('2007-05-10', 'A001', 100)")
                    .ok());
    auto one = workingDay::dayBookHasRows(*conn);
    ASSERT_TRUE(one.ok());
    EXPECT_TRUE(*one);
}

} // namespace
