// The Day Book's group rows and its table on temporary year files.

#include "cashbook/DayBookStore.h"
#include "cashbook/DayBookGroups.h"
#include "core/data/Db.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/YearFixture.h"

#include <gtest/gtest.h>
#include <vector>

using dayBook::Group;
using namespace cashBookTest;

namespace {

// Google Test prints its messages through standard streams, so Qt strings are converted before
// they go into one.
std::string s(const QString& t) {
    return t.toStdString();
}

// Builds a group with valid header texts, so that a test states only what it varies. The amounts
// are display texts, grouping commas included. rec and status are left unset, which is how a group
// that was never posted looks.
Group group(const QString& code, const QString& receipts, const QString& payments,
            const QString& narration = QStringLiteral("By fees"),
            const QString& instrument = QString(), const QString& chequeDate = QString()) {
    Group g;
    g.date = QStringLiteral("02-05-2007");
    g.code = code;
    g.head = QStringLiteral("Head of ") + code;
    g.receipts = receipts;
    g.payments = payments;
    g.bookId = QStringLiteral("0705021010");
    g.narration = narration;
    g.instrument = instrument;
    g.chequeDate = chequeDate;
    g.balanceLine = QStringLiteral("Cr. 10.00    Dr.     Bal.  10.00");
    return g;
}

// Google Test makes a new fixture object for each test, so every test has its own year file and no
// rows carry over.
class DayBookStore : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use conn without
    // checking it.
    void SetUp() override {
        ASSERT_TRUE(fx.ok()) << s(fx.error());
        conn = fx.open();
        ASSERT_TRUE(conn);
    }
    // Reads one column by SQL instead of through dayLoad, so a mistake in saving can't be hidden
    // by a matching one in loading. The name is quoted into the statement because a column can't
    // be a bound parameter. Values come back as text in rowid order; a failed query is recorded
    // and gives an empty list.
    QStringList stored(const QString& column) {
        QStringList out;
        auto rows = conn->query(QStringLiteral("SELECT ") + db::quoteName(column) +
                                QStringLiteral(" FROM Daybook ORDER BY rowid"));
        EXPECT_TRUE(rows.ok());
        if (rows.ok())
            for (const db::Row& r : *rows)
                out << r.value(0).toString();
        return out;
    }
    // The argument is the book id handed to groups stored without one. A failed load is recorded
    // and returns an empty list, so callers check the size before they index it.
    QList<Group> load(const QString& current = QStringLiteral("0705030900")) {
        auto l = dayBookStore::dayLoad(*conn, current);
        EXPECT_TRUE(l.ok()) << s(l.error());
        return l.ok() ? l->groups : QList<Group>();
    }
    // Declared before conn because members are destroyed in reverse order: the connection handle
    // goes first, then the fixture behind it.
    YearFixture fx;
    std::shared_ptr<db::Connection> conn;
};

// ---- the group rows ----

TEST(DayBookGroups, RowsOfAGroupFollowHowItCameIn) {
    struct Case {
        dayBook::Origin origin;
        // Typed and edited groups start with their four detail rows folded to height 0; loaded and
        // imported ones start open.
        int headerHeight, detailHeight;
        // For typed and edited groups the fifth row has type "3", the same as the cheque date row
        // above it, so the type cell alone can't tell the two apart.
        QString balanceType;
        QString narrationLabel;
    };
    const std::vector<Case> cases = {
        {dayBook::Origin::Typed, 300, 0, "3", "Desc:"},
        {dayBook::Origin::Edit, 300, 0, "3", "Desc:"},
        {dayBook::Origin::Loaded, 350, 280, "4", "Desc:"},
        {dayBook::Origin::Imported, 350, 280, "4", ""},
    };
    const Group g = group("A001", "1,500.00", "", "To rent", "Ch 12", "05-03-2008");
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.origin));
        // The group number is arbitrary; all five rows must carry it.
        const auto rows = dayBook::groupRows(g, 7, c.origin);
        ASSERT_EQ(rows.size(), 5);
        const QStringList types = {"0", "1", "2", "3", c.balanceType};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(rows[i].group, 7);
            EXPECT_EQ(rows[i].cells.size(), dayBook::columnCount);
            EXPECT_EQ(rows[i].cells[dayBook::colType], types[i]);
            EXPECT_EQ(rows[i].height, i == 0 ? c.headerHeight : c.detailHeight);
        }
        EXPECT_EQ(rows[0].cells[dayBook::colMark], QStringLiteral("[-]"));
        EXPECT_EQ(rows[0].cells[dayBook::colBookId], g.bookId);
        EXPECT_EQ(rows[1].cells[dayBook::colCode], c.narrationLabel);
        EXPECT_EQ(rows[3].cells[dayBook::colHead], QStringLiteral("05-03-2008"));
    }
}

TEST(DayBookGroups, GridCellsReadBackIntoTheSameGroups) {
    dayBook::DayBookGrid grid;
    const Group a = group("A001", "1,000.00", "");
    const Group b = group("B001", "", "999.99", "To bank", "Ch 12/34", "");
    grid.appendGroup(a, dayBook::Origin::Typed);
    grid.appendGroup(b, dayBook::Origin::Loaded);
    // Two groups of five rows and the entry row, which stays last after each append. Unlike the
    // model's rows, these have no captions row, so the first header is at index 0.
    ASSERT_EQ(grid.rows().size(), 11);
    EXPECT_EQ(grid.rows().last().kind, dayBook::RowKind::Entry);
    EXPECT_EQ(grid.groups(), (QList<Group>{a, b}));
    EXPECT_EQ(grid.totals().receiptsText(), QStringLiteral("1,000.00"));
    EXPECT_FALSE(grid.totals().balanced());
    // 1,000.00 received less 999.99 paid; a difference of one paisa is already enough to be
    // unbalanced.
    EXPECT_EQ(grid.totals().cashBalanceText(), QStringLiteral("0.01"));

    // As a window holds them: cell texts and row data only; the entry row just marked as a
    // header is not a group yet.
    QList<QStringList> cells;
    QList<int> numbers;
    for (const auto& r : grid.rows()) {
        cells << r.cells;
        numbers << r.group;
    }
    // Type "0" is what marks a header, so the entry row now looks like the start of a third group.
    // fromCells must still find two.
    cells.last()[dayBook::colType] = QStringLiteral("0");
    const auto back = dayBook::DayBookGrid::fromCells(cells, numbers);
    EXPECT_EQ(back.groups(), (QList<Group>{a, b}));
    // Index 4 is the fifth row of the typed group, whose type cell says "3"; it must still be read
    // as the balance line. Index 8 is the fourth row of the second group, 5 + 3.
    EXPECT_EQ(back.rows()[4].kind, dayBook::RowKind::BalanceLine);
    EXPECT_EQ(back.rows()[8].kind, dayBook::RowKind::ChequeDate);
    EXPECT_EQ(back.groupCount(), 2);
}

// ---- the table ----

TEST_F(DayBookStore, GroupsComeBackAsTheyWereSaved) {
    struct Case {
        const char* name;
        Group saved;
        // The instrument, a slash and the date in one column. The slash is written even when both
        // are empty, and loading splits at the last one, so "Ch 12/34/" gives back "Ch 12/34" and
        // no date.
        QString cheque;             // the stored column
        // Plain numbers without grouping. Only one side is stored: with 100.00 and 50.00 typed,
        // the payment is saved as 0. A stored 0 loads back as an empty text.
        double receipts, payments;  // the stored columns
        QString instrument, chDate; // as they load back
        QString receiptText, paymentText;
    };
    const std::vector<Case> cases = {
        {"cheque with its date",
         group("A001", "1,500.00", "", "By fees", "Ch 123456", "05-03-2008"),
         "Ch 123456/05-03-2008", 1500, 0, "Ch 123456", "05-03-2008", "1,500.00", ""},
        {"a / in the instrument", group("A001", "10.00", "", "By fees", "Ch 12/34", ""),
         "Ch 12/34/", 10, 0, "Ch 12/34", "", "10.00", ""},
        {"a / in the instrument and a date",
         group("A001", "10.00", "", "By fees", "  Ch 12/34 ", "05-03-2008"), "Ch 12/34/05-03-2008",
         10, 0, "Ch 12/34", "05-03-2008", "10.00", ""},
        {"a date typed with /", group("A001", "10.00", "", "By fees", "Ch 1", "05/03/2008"),
         "Ch 1/05-03-2008", 10, 0, "Ch 1", "05-03-2008", "10.00", ""},
        {"Indian grouping", group("A001", "1,23,456.00", "", "By fees"), "/", 123456, 0, "", "",
         "1,23,456.00", ""},
        {"payment", group("B001", "", "12,34,567.50"), "/", 0, 1234567.5, "", "", "",
         "12,34,567.50"},
        {"a receipt wins over a payment", group("A001", "100.00", "50.00"), "/", 100, 0, "", "",
         "100.00", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A save replaces the whole table. The loop never clears it, yet each pass must find
        // exactly one record.
        auto saved = dayBookStore::daySave(*conn, {c.saved});
        ASSERT_TRUE(saved.ok()) << s(saved.error());
        EXPECT_EQ(stored("Cheque"), QStringList{c.cheque});
        EXPECT_EQ(stored("Receipts").value(0).toDouble(), c.receipts);
        EXPECT_EQ(stored("Payments").value(0).toDouble(), c.payments);
        EXPECT_EQ(stored("RDate"), QStringList{"2007-05-02"});
        const auto back = load();
        ASSERT_EQ(back.size(), 1);
        // Starting from the saved group means that a field not overwritten below must return
        // unchanged. The ones replaced are those that storing normalises: blanks around the
        // instrument, slashes in the date, the form of the amounts and the dropped payment.
        Group want = c.saved;
        want.code = want.code.trimmed();
        want.instrument = c.instrument;
        want.chequeDate = c.chDate;
        want.receipts = c.receiptText;
        want.payments = c.paymentText;
        EXPECT_EQ(back[0], want);
    }
}

// These rows are inserted by SQL because daySave writes only the slash form. Loading must also
// accept a date after a "Date:" label in either case, a bare date after a run of blanks, and a
// text with no date.
TEST_F(DayBookStore, StoredChequeFormsSplitIntoInstrumentAndDate) {
    struct Case {
        QString stored, instrument, date;
    };
    const std::vector<Case> cases = {
        {"Ch 123     Date: 05-03-2008", "Ch 123", "05-03-2008"},
        {"Ch 123        date:05-03-2008", "Ch 123", "05-03-2008"},
        {"Ch 123     05-03-2008", "Ch 123", "05-03-2008"},
        {"Ch 12/34/", "Ch 12/34", ""},
        {"Cash", "Cash", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(s(c.stored));
        // Empties the table so that load returns only the record of this case.
        ASSERT_TRUE(conn->exec("DELETE FROM Daybook").ok());
        ASSERT_TRUE(
            conn->exec("INSERT INTO Daybook (RDate, Code, Cheque) VALUES ('2007-05-02', 'A001', ?)",
                       {c.stored})
                .ok());
        const auto back = load();
        ASSERT_EQ(back.size(), 1);
        EXPECT_EQ(back[0].instrument, c.instrument);
        EXPECT_EQ(back[0].chequeDate, c.date);
    }
}

TEST_F(DayBookStore, KeptGroupsReopenInOrderWithTheirBatchesAndTotals) {
    Group edit = group("A001", "2,000.00", "", "By fees, corrected");
    // A record number and a status mark a group as an edit of a posted entry. Both must survive
    // the reload, and the fresh group must not pick them up.
    edit.rec = QStringLiteral("120");
    edit.status = QStringLiteral("E");
    edit.bookId = QStringLiteral("0704011000"); // the batch it was posted in
    Group fresh = group("B001", "", "1,500.00", "To bank");
    Group unstamped = group("C", "", "500.00", "To cash");
    // Without a stamp of its own, this group takes the current id passed to dayOpen.
    unstamped.bookId.clear();
    // It has a code but no amounts, so it is kept, and its narration becomes the latest one.
    Group last = group("A002", "", "", "By nothing yet");
    last.bookId = QStringLiteral("0705021015");
    // A header without a head is not kept.
    const Group codeless = group("", "", "");
    auto saved = dayBookStore::daySave(*conn, {edit, codeless, fresh, unstamped, last});
    ASSERT_TRUE(saved.ok()) << s(saved.error());
    EXPECT_EQ(saved->narration, QStringLiteral("By nothing yet"));
    // Each recalled amount comes from the last group that has one on that side: 2000 from the
    // first group, 500 from the third. They are plain digits, without the commas or decimals of
    // the grid.
    EXPECT_EQ(saved->receipt, QStringLiteral("2000"));
    EXPECT_EQ(saved->payment, QStringLiteral("500"));

    // Drops the handle before opening again, so the groups below have to come from the stored
    // table and not from anything kept with the old connection.
    conn.reset();
    conn = fx.open(); // a restart
    auto opened = dayBookStore::dayOpen(*conn, QStringLiteral("0705030900"));
    ASSERT_TRUE(opened.ok()) << s(opened.error());
    const auto& l = opened->loaded;
    ASSERT_EQ(l.groups.size(), 4);
    EXPECT_EQ(l.groups[0], edit);
    EXPECT_EQ(l.groups[1], fresh);
    EXPECT_TRUE(l.groups[1].rec.isEmpty());
    EXPECT_TRUE(l.groups[1].status.isEmpty());
    EXPECT_EQ(l.groups[2].bookId, QStringLiteral("0705030900"));
    EXPECT_EQ(l.groups[3].bookId, QStringLiteral("0705021015"));
    // The day's id is the last group's own stamp, not the current id that was passed in and given
    // to the unstamped group.
    EXPECT_EQ(l.dayBookId, QStringLiteral("0705021015"));
    EXPECT_EQ(l.totals.receiptsText(), QStringLiteral("2,000.00"));
    EXPECT_EQ(l.totals.paymentsText(), QStringLiteral("2,000.00"));
    // 2,000.00 received against 1,500.00 and 500.00 paid.
    EXPECT_TRUE(l.totals.balanced());
    EXPECT_EQ(l.recall.payment, QStringLiteral("500"));
}

TEST_F(DayBookStore, DeletingAGroupRewritesTheGroupsLeft) {
    dayBook::DayBookGrid grid;
    grid.appendGroup(group("A001", "1.00", ""), dayBook::Origin::Typed);
    grid.appendGroup(group("", "", ""), dayBook::Origin::Typed); // never stored
    // The group without a code counts in the grid but has no record, so the grid's third group is
    // the table's second record. A delete by position would hit the wrong one, which is why the
    // groups left are written anew.
    const int third = grid.appendGroup(group("A002", "2.00", ""), dayBook::Origin::Typed);
    grid.appendGroup(group("A003", "3.00", ""), dayBook::Origin::Typed);
    ASSERT_TRUE(dayBookStore::daySave(*conn, grid.groups()).ok());
    ASSERT_TRUE(grid.removeGroup(third));
    // The group must leave the grid first, because the table is rewritten from whatever groups are
    // passed.
    auto left = dayBookStore::dayDeleteStored(*conn, grid.groups());
    ASSERT_TRUE(left.ok()) << s(left.error());
    EXPECT_EQ(stored("Code"), (QStringList{"A001", "A003"}));
}

TEST_F(DayBookStore, AFailedSaveLeavesTheTableAsItWas) {
    const QList<Group> before = {group("A001", "1.00", ""), group("A002", "", "1.00")};
    ASSERT_TRUE(dayBookStore::daySave(*conn, before).ok());
    // Lets the first record go in and aborts at the second, so the old rows survive only if the
    // whole save is undone.
    ASSERT_TRUE(conn->exec("CREATE TRIGGER fail_mid BEFORE INSERT ON Daybook WHEN NEW.Code = 'BAD'"
                           " BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                    .ok());
    struct Case {
        const char* name;
        QList<Group> groups;
        QString message; // a part of it
    };
    // One character over the limit of 100.
    Group longNarration = group("A003", "1.00", "", QString(101, QLatin1Char('n')));
    Group badDate = group("A003", "1.00", "");
    badDate.date = QStringLiteral("31-02-2008");
    const std::vector<Case> cases = {
        {"the engine fails at the second record",
         {group("A001", "5.00", ""), group("BAD", "5.00", ""), group("A003", "5.00", "")},
         "disk full"},
        {"a narration too long",
         {group("A001", "5.00", ""), longNarration},
         "The narration of group 2 (A003) is longer than the 100 characters"},
        {"a date that is no date", {badDate}, "is not a date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto saved = dayBookStore::daySave(*conn, c.groups);
        ASSERT_FALSE(saved.ok());
        EXPECT_TRUE(saved.error().contains(c.message)) << s(saved.error());
        // No case may change the table, so the same groups are expected after each failure. A
        // partial save would show up as a receipt of 5.00 in place of 1.00.
        EXPECT_EQ(load(), before);
    }
}

TEST_F(DayBookStore, AnUnreadableRecordIsReportedNotLoaded) {
    ASSERT_TRUE(dayBookStore::daySave(*conn, {group("A001", "1.00", "")}).ok());
    // SQLite keeps text that it can't convert even in a numeric column, so the insert succeeds and
    // the fault appears only on reading.
    ASSERT_TRUE(conn->exec("INSERT INTO Daybook (RDate, Code, Receipts) VALUES ('2007-05-02',"
                           " 'A002', 'twelve')")
                    .ok());
    auto l = dayBookStore::dayOpen(*conn, QStringLiteral("0705030900"));
    // One bad record fails the whole open, although the first is readable. Loading the rest would
    // lose the bad one at the next save, which rewrites the table from the groups it is given.
    ASSERT_FALSE(l.ok());
    EXPECT_TRUE(l.error().contains(QStringLiteral("Record 2"))) << s(l.error());
    // The failed open removes nothing; both records are still there.
    EXPECT_EQ(count(*conn, "Daybook"), 2);
}

TEST_F(DayBookStore, OpenMakesAMissingTableOrSaysWhyNot) {
    ASSERT_TRUE(conn->exec("DROP TABLE Daybook").ok());
    auto made = dayBookStore::dayOpen(*conn, QStringLiteral("0705030900"));
    ASSERT_TRUE(made.ok()) << s(made.error());
    EXPECT_TRUE(made->tableMade);
    EXPECT_TRUE(made->message.isEmpty());
    EXPECT_TRUE(made->loaded.groups.isEmpty());
    // With no groups to take an id from, the day gets the current one.
    EXPECT_EQ(made->loaded.dayBookId, QStringLiteral("0705030900"));
    // Saving shows that the table just made has the columns a group needs.
    ASSERT_TRUE(dayBookStore::daySave(*conn, {group("A001", "1.00", "")}).ok());

    // A name the table can't take.
    ASSERT_TRUE(conn->exec("DROP TABLE Daybook").ok());
    // The view occupies the name without offering the columns of the real table, so the table can
    // be neither used nor created.
    ASSERT_TRUE(conn->exec("CREATE VIEW Daybook AS SELECT 1 AS Code").ok());
    auto failed = dayBookStore::dayOpen(*conn, QStringLiteral("0705030900"));
    // Failing to make the table is not an error of the open: the result is ok, and the message
    // carries the warning.
    ASSERT_TRUE(failed.ok()) << s(failed.error());
    EXPECT_FALSE(failed->tableMade);
    EXPECT_EQ(failed->message,
              QStringLiteral("Unable to Create Table for Temporary Storage.\r\nTry to update the "
                             "Cash Book frequently to avoid the failure when the power goes "
                             "OFF/system error."));
}

TEST_F(DayBookStore, ClearEmptiesTheTable) {
    ASSERT_TRUE(dayBookStore::daySave(*conn, {group("A001", "1.00", "")}).ok());
    ASSERT_TRUE(dayBookStore::dayClear(*conn).ok());
    // Counting also shows that the table itself is still there, since the query would fail on a
    // dropped one.
    EXPECT_EQ(count(*conn, "Daybook"), 0);
}

} // namespace
