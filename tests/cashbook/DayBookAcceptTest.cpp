// Accepting the Day Book into the cash book, and deleting posted entries from it.

#include "cashbook/DayBookAccept.h"
#include "cashbook/CashBookDay.h"
#include "cashbook/DayBookStore.h"
#include "core/data/Db.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/YearFixture.h"

#include <gtest/gtest.h>
#include <vector>

using dayBook::Group;
using dayBookAccept::AcceptStatus;
using namespace cashBookTest;

namespace {

// gtest prints a std::string in a failure message, while QString has no stream operator of its
// own, so texts pass through here first.
std::string s(const QString& t) {
    return t.toStdString();
}

// Builds an entry that was never posted: rec and status stay unset, so Accept gives it a new Rec.
// Amounts are texts as typed, commas included, and an empty text means nothing on that side. All
// groups share the batch id 0705021010, which the posted rows are later checked for.
Group group(const QString& code, const QString& receipts, const QString& payments,
            const QString& narration = QStringLiteral("By fees")) {
    Group g;
    g.date = QStringLiteral("02-05-2007");
    g.code = code;
    g.head = code;
    g.receipts = receipts;
    g.payments = payments;
    g.bookId = QStringLiteral("0705021010");
    g.narration = narration;
    return g;
}

// Turns a group into one loaded from a posted row: rec is the row's Rec, and status is "E" for
// edit or "D" for delete. An empty status with a rec gives the shape of an imported group instead.
// The group comes by value, so the caller's own copy keeps its fields.
Group marked(Group g, qint64 rec, const char* status) {
    g.rec = QString::number(rec);
    g.status = QString::fromLatin1(status);
    return g;
}

// gtest makes a new object of this fixture for each test, so rows, counters and lock point start
// over every time. Tests put posted rows straight into Transactions, run Accept or deletePosted on
// them, and then read the tables back through tx(), count() and dump().
class DayBookAccept : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // connection.
        ASSERT_TRUE(fx.ok()) << s(fx.error());
        conn = fx.open();
        ASSERT_TRUE(conn);
        // The opening of 1,000.00 is the only cash amount the first test finds, and it comes back
        // there as 100000 paise.
        addHead(*conn, "C", "Cash Account", "D", 1000.0);
        addHead(*conn, "A001", "Fees", "C");
        addHead(*conn, "A002", "Rent", "C");
        addHead(*conn, "B001", "State Bank", "D");
        addHead(*conn, "D001", "Deposit", "D");
        // Lock point 0 leaves every posted row open to change, as the Recs used here start at 1.
        // setLock() raises it where a test needs locked rows.
        ASSERT_TRUE(conn->exec("INSERT INTO Titles (Title, LockData) VALUES ('Test', 0)").ok());
    }
    // The session's counters as the first load finds them.
    cashPosting::Counters counters() {
        cashPosting::Counters c;
        auto r = cashBookDay::readCounters(*conn);
        EXPECT_TRUE(r.ok());
        // A helper that returns a value can't use ASSERT, so a failed read is recorded by the
        // EXPECT and default counters go back instead of reading through an empty result.
        if (!r.ok()) return c;
        c.lastRec = r->lastRec;
        c.lastReceiptNo = r->lastReceiptNo;
        c.lastVoucherNo = r->lastVoucherNo;
        c.lastDate = r->latestDate;
        // The lock point comes from Titles, not from readCounters, so a setLock() made just before
        // is seen by the next Accept.
        c.lockRec = lock();
        return c;
    }
    // Runs one Accept with counters read afresh from the tables. A test may therefore accept
    // several times, or change rows by SQL in between, and the next numbers still follow on from
    // what is stored.
    dayBookAccept::AcceptResult accept(const QList<Group>& groups, int deleted = 0,
                                       bool newDay = false, bool paste = false) {
        dayBookAccept::AcceptInput in;
        in.groups = groups;
        in.counters = counters();
        in.deletedCount = deleted;
        in.newDayPending = newDay;
        in.pasteAccept = paste;
        // A fixed clock makes the returned batch id predictable: 2 May 2007, 18:45 gives
        // 0705021845.
        in.now = QDateTime(QDate(2007, 5, 2), QTime(18, 45));
        return dayBookAccept::accept(*conn, in);
    }
    qint64 lock() {
        return conn->scalar("SELECT LockData FROM Titles ORDER BY rowid")->toLongLong();
    }
    // Writes to the first Titles row, the same one that lock() reads. A failed ASSERT leaves only
    // this helper, not the test that called it.
    void setLock(qint64 n) {
        ASSERT_TRUE(conn->exec("UPDATE Titles SET LockData = ? WHERE rowid = (SELECT MIN(rowid)"
                               " FROM Titles)",
                               {n})
                        .ok());
    }
    // A table's rows as one text, to tell that nothing changed.
    QString dump(const QString& table) {
        // Rows are taken in rowid order, so two dumps of an unchanged table compare equal as plain
        // text.
        QStringList out;
        auto rows = conn->query(QStringLiteral("SELECT * FROM ") + db::quoteName(table) +
                                QStringLiteral(" ORDER BY rowid"));
        EXPECT_TRUE(rows.ok());
        if (rows.ok())
            for (const db::Row& r : *rows) {
                QStringList cells;
                for (int i = 0; i < r.count(); ++i)
                    cells << r.value(i).toString();
                out << cells.join(u'|');
            }
        return out.join(u'\n');
    }
    // Expects exactly one row for the Rec. If there is none, the failure is recorded and an empty
    // Row is returned, so first() is not called on an empty list.
    db::Row tx(qint64 rec) {
        auto rows = conn->query("SELECT * FROM Transactions WHERE Rec = ?", {double(rec)});
        EXPECT_TRUE(rows.ok() && rows->size() == 1) << "Rec " << rec;
        return rows.ok() && !rows->isEmpty() ? rows->first() : db::Row();
    }
    // Members are destroyed in reverse order, so the connection below is released before the year
    // fixture it was opened from. Keep fx declared first.
    YearFixture fx;
    std::shared_ptr<db::Connection> conn;
};

TEST_F(DayBookAccept, NewGroupsArePostedWithTheirNumbersAndTheDayBookEmptied) {
    // These two rows set the counters: last Rec 2, last receipt number 4, last voucher number 2.
    // The three new groups must then take Recs 3 to 5, receipts 5 and 6, and voucher 3.
    addTx(*conn, {1, "2007-05-01", "A001", 100, 0, 4, 0});
    addTx(*conn, {2, "2007-05-01", "B001", 0, 100, 0, 2});
    // Receipts of 1,500.00 and 500.00 equal the payment of 2,000.00; without that balance Accept
    // would answer Mismatch and post nothing.
    const QList<Group> groups = {group("A001", "1,500.00", ""), group("A002", "500.00", ""),
                                 group("B001", "", "2,000.00", "To bank")};
    // Accept takes its groups as an argument, not from the table. The save is there so that
    // Daybook holds rows whose removal can be checked below.
    ASSERT_TRUE(dayBookStore::daySave(*conn, groups).ok());
    const auto r = accept(groups);
    ASSERT_EQ(r.status, AcceptStatus::Accepted) << s(r.message);
    EXPECT_EQ(r.message, QStringLiteral("3 Records are accounted."));
    EXPECT_EQ(r.counted, 3);
    EXPECT_EQ(tx(3).integer("Receipt_No"), 5);
    EXPECT_EQ(tx(4).integer("Receipt_No"), 6);
    EXPECT_EQ(tx(5).integer("Voucher_No"), 3);
    // A payment has no receipt number at all: the column is NULL, not 0.
    EXPECT_TRUE(tx(5).isNull("Receipt_No"));
    EXPECT_EQ(tx(5).number("Payments"), 2000.0);
    EXPECT_EQ(tx(5).text("DBookID"), QStringLiteral("0705021010"));
    EXPECT_EQ(count(*conn, "Daybook"), 0);
    EXPECT_EQ(r.counters.lastRec, 5);
    EXPECT_EQ(r.counters.lastReceiptNo, 6);
    EXPECT_EQ(r.counters.lastVoucherNo, 3);
    // The returned id is made from the time of the Accept, while the rows just posted keep the id
    // their groups carried, 0705021010.
    EXPECT_EQ(r.dayBookId, QStringLiteral("0705021845"));
    // Cash: 1,000.00 opening, moved by no cash row.
    EXPECT_TRUE(r.cashBalanceRead);
    EXPECT_EQ(r.cashBalancePaise, 100000);
    ASSERT_EQ(r.done.size(), 3);
    // done follows the order of the groups given, so index 2 is the bank payment with Rec 5.
    EXPECT_EQ(r.done[2].rec, 5);
}

TEST_F(DayBookAccept, CountsAndMessagesFollowWhatWasDone) {
    addTx(*conn, {5, "2007-05-01", "A001", 100, 0, 3, 0});
    addTx(*conn, {6, "2007-05-01", "A002", 200, 0, 4, 0});
    struct Case {
        const char* name;
        QList<Group> groups;
        // Only a number for the message. The deleting itself is done beforehand by deletePosted,
        // so this case can ask for two deletes without any row going away.
        int deleted;
        bool paste;
        AcceptStatus status;
        QString message;
    };
    // Amounts are compared as whole paise: 0.10 and 0.20 make 10 + 20 = 30, equal to 0.30, while
    // 1,000.00 against 999.99 is 100000 to 99999 and is refused.
    const std::vector<Case> cases = {
        {"a group without an amount is counted, not posted",
         {group("A001", "", ""), group("A001", "1.00", ""), group("A002", "", "1.00")},
         0,
         false,
         AcceptStatus::Accepted,
         "3 Records are accounted."},
        {"the paste's own accept shows no count",
         {group("A001", "1.00", ""), group("A002", "", "1.00")},
         0,
         true,
         AcceptStatus::Accepted,
         ""},
        {"only deletes", {}, 2, false, AcceptStatus::Accepted, "2 Records deleted"},
        {"totals that differ",
         {group("A001", "1,000.00", ""), group("A002", "", "999.99")},
         0,
         false,
         AcceptStatus::Mismatch,
         "Receipts and Payments doesn't match"},
        {"totals compared in paise", // 0.1 + 0.2 is not 0.3 in doubles
         {group("A001", "0.10", ""), group("A001", "0.20", ""), group("A002", "", "0.30")},
         0,
         false,
         AcceptStatus::Accepted,
         "3 Records are accounted."},
    };
    // The cases share one database and each accepted one adds its rows, so the checks compare with
    // the state just before the case rather than with fixed counts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = dump("Transactions");
        const qint64 rows = count(*conn, "Transactions");
        const auto r = accept(c.groups, c.deleted, false, c.paste);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.message, c.message);
        if (c.status == AcceptStatus::Mismatch) {
            EXPECT_EQ(dump("Transactions"), before);
        }
        // The message and the table may differ in number. In the first case three records are
        // accounted for, but the group without an amount is not Posted, so only two rows are
        // added.
        qint64 posted = 0;
        for (const auto& d : r.done)
            posted += d.action == dayBookAccept::GroupDone::Action::Posted;
        EXPECT_EQ(count(*conn, "Transactions"), rows + posted);
    }
}

// Groups kept in Daybook may hold any text. Their amounts are read as typing reads them:
// one that is refused stops the whole Accept, naming its group, and nothing is written.
TEST_F(DayBookAccept, AnAmountTheReaderRefusesStopsTheAcceptAndNamesItsGroup) {
    // A stored row gives the dump something to compare and makes the last Rec 5 rather than zero,
    // so a counter that was reset or moved on would show.
    addTx(*conn, {5, "2007-05-01", "A001", 100, 0, 3, 0});
    // Several of these are texts that common number parsers take whole or in part, such as inf,
    // 0x1F, 1e-5 and 100abc. Others have commas in the wrong places: in 12,34 the last group has
    // two digits instead of three. The long one is grouped correctly, but in paise it passes 2^53,
    // above which a double can't hold every whole number.
    const char* refused[] = {"inf",    "nan",    "-0",     "0x1F",   "\u20b9100",
                             "1e-5",   "1.#INF", "100abc", "1 000",  "9,99,99,99,99,99,99,999.99",
                             "12,34",  "1,2,3,4"};
    for (const char* text : refused) {
        // The rupee sign takes three bytes in UTF-8; read as Latin-1 it would become three
        // characters, and the search for it in the message would test another text.
        const QString bad = QString::fromUtf8(text);
        struct Case {
            QList<Group> groups;
            const char* named;
        };
        // The first case puts the same text on both sides, so the totals would agree whatever
        // value it was read as, and the refusal can't come from a mismatch. The second puts the
        // bad amount after a balanced pair, which shows that the groups before it are held back
        // too.
        const Case cases[] = {
            {{group("A001", bad, ""), group("A002", "", bad)}, "Group 1 (A001)"},
            // the good group before it is not posted either
            {{group("A001", "1.00", ""), group("B001", "", "1.00"), group("A002", bad, "")},
             "Group 3 (A002)"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(text);
            SCOPED_TRACE(c.named);
            ASSERT_TRUE(dayBookStore::daySave(*conn, c.groups).ok());
            const QString before = dump("Transactions");
            const qint64 stored = count(*conn, "Daybook");
            // Taken before the Accept, because a refused one must hand back the counters it was
            // given.
            const cashPosting::Counters was = counters();
            const auto r = accept(c.groups);
            EXPECT_EQ(r.status, AcceptStatus::Failed);
            EXPECT_EQ(r.counted, 0);
            EXPECT_NE(r.message.indexOf(QString::fromLatin1(c.named)), -1) << s(r.message);
            // The message quotes the refused text itself beside the group's position, counted from
            // 1, and its code.
            EXPECT_NE(r.message.indexOf(bad), -1) << s(r.message);
            EXPECT_EQ(r.message.indexOf(QStringLiteral("accounted")), -1) << s(r.message);
            EXPECT_EQ(dump("Transactions"), before);
            EXPECT_EQ(count(*conn, "Daybook"), stored);
            EXPECT_EQ(r.counters.lastRec, was.lastRec);
        }
    }
}

TEST_F(DayBookAccept, AnEditKeepsRecDateAndNumbers) {
    // The stored date, cheque, cheque date and receipt number all differ from what the edit below
    // carries, so each check shows whether the old value was kept.
    addTx(*conn, {5, "2007-04-20", "A001", 100, 0, 3, 0, "By fees", "Ch 77", "2007-04-19"});
    // Sets the last Rec to 6 and the last voucher number to 9, so the one new payment must become
    // Rec 7 with voucher 10.
    addTx(*conn, {6, "2007-05-01", "A001", 0, 40, 0, 9});
    Group edit = marked(group("A002", "1,250.50", "", "By rent, corrected"), 5, "E");
    edit.date = QStringLiteral("02-05-2007");
    // Neither this instrument nor the date above reaches the row. An edit changes the code,
    // narration and amounts and leaves the rest of the posted row alone.
    edit.instrument = QStringLiteral("Ch 99");
    const auto r = accept({edit, group("A001", "", "1,250.50", "To cash")});
    ASSERT_EQ(r.status, AcceptStatus::Accepted) << s(r.message);
    EXPECT_EQ(r.message, QStringLiteral("2 Records are accounted."));
    const db::Row row = tx(5);
    EXPECT_EQ(row.text("Code"), QStringLiteral("A002"));
    EXPECT_EQ(row.text("Narration"), QStringLiteral("By rent, corrected"));
    EXPECT_EQ(row.number("Receipts"), 1250.5);
    EXPECT_EQ(row.text("RDate"), QStringLiteral("2007-04-20"));
    EXPECT_EQ(row.integer("Receipt_No"), 3);
    EXPECT_EQ(row.text("Cheque"), QStringLiteral("Ch 77"));
    EXPECT_EQ(row.text("Ch_Date"), QStringLiteral("2007-04-19"));
    // The row keeps the batch id it was posted under; the edit's own 0705021010 is not written
    // over it.
    EXPECT_EQ(row.text("DBookID"), QStringLiteral("0712061010"));
    EXPECT_EQ(r.done[0].action, dayBookAccept::GroupDone::Action::Updated);
    EXPECT_EQ(r.counters.lastRec, 7); // only the new group took a number
    EXPECT_EQ(r.counters.lastVoucherNo, 10);
}

TEST_F(DayBookAccept, ADeleteAndAKeptGroupReportOneOfEach) {
    addTx(*conn, {5, "2007-05-01", "A001", 100, 0, 3, 0});
    addTx(*conn, {6, "2007-05-01", "A002", 0, 100, 0, 4});
    // The group left shows no amount: it is counted, not posted.
    const Group keep = marked(group("A001", "", ""), 5, "D");
    // Both groups are marked "D", as a batch loaded for deleting is. This one is then deleted,
    // while the other stays in the Day Book and goes through Accept.
    const Group gone = marked(group("A002", "", "100.00"), 6, "D");
    ASSERT_TRUE(dayBookStore::daySave(*conn, {keep, gone}).ok());
    const QList<Group> left = {keep};
    // Spaces around the number and the code don't stop the match. The groups passed last replace
    // the contents of Daybook, so the deleted entry can't return from there.
    auto del = dayBookAccept::deletePosted(*conn, " 6 ", "A002 ", &left);
    ASSERT_TRUE(del.ok()) << s(del.error());
    // The last Rec falls from 6 to 5 because the highest row is the one that went.
    EXPECT_EQ(del->lastRec, 5);
    EXPECT_EQ(count(*conn, "Transactions"), 1);
    EXPECT_EQ(count(*conn, "Daybook"), 1); // rewritten with the delete
    // The caller passes on how many rows it deleted; Accept adds that number to its message and
    // removes nothing more.
    const auto r = accept(left, 1);
    ASSERT_EQ(r.status, AcceptStatus::Accepted) << s(r.message);
    EXPECT_EQ(r.message, QStringLiteral("1 Records are updated. 1 Records deleted"));
    EXPECT_EQ(count(*conn, "Transactions"), 1);
    EXPECT_EQ(tx(5).number("Receipts"), 100.0); // untouched
}

TEST_F(DayBookAccept, PostedRowsAreChangedOnlyAboveTheStoredLockPoint) {
    addTx(*conn, {5, "2007-05-01", "A001", 100, 0, 3, 0});
    addTx(*conn, {6, "2007-05-01", "A002", 0, 100, 0, 4});
    // Rows up to and including the lock point are locked, so Rec 5 is closed and Rec 6 is open.
    setLock(5);
    struct Case {
        const char* name;
        std::function<QString()> run; // the refusal, empty when it went through
        const char* refusal;
    };
    // The second case names an open row with the wrong code: Rec and code must both match before
    // anything is deleted. The third passes an empty text, which is refused as no number rather
    // than read as Rec 0.
    const std::vector<Case> cases = {
        {"a delete of a locked row",
         [&] { return dayBookAccept::deletePosted(*conn, "5", "A001").error(); },
         "Record 5 is locked"},
        {"a delete that matches nothing",
         [&] { return dayBookAccept::deletePosted(*conn, "6", "A001").error(); },
         "nothing was deleted"},
        {"a delete of no number",
         [&] { return dayBookAccept::deletePosted(*conn, "", "A002").error(); },
         "is not the number"},
    };
    const QString before = dump("Transactions");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest evaluates the text after << only when the check fails, so run() is normally called
        // once and a second time just to print its answer.
        EXPECT_TRUE(c.run().contains(QString::fromLatin1(c.refusal))) << s(c.run());
        EXPECT_EQ(dump("Transactions"), before);
    }
}

// A batch loaded for editing may hold locked rows and an import's cash side: both are in
// the balance, neither is written, and the rest of the batch goes through.
TEST_F(DayBookAccept, LockedAndCashSideGroupsCountInTheTotalsButAreNeverWritten) {
    addTx(*conn, {5, "2007-05-01", "A001", 100, 0, 3, 0});
    addTx(*conn, {6, "2007-05-01", "A002", 0, 100, 0, 4});
    setLock(5);
    // Stands for the cash half of the entry on Rec 6: the cash account with a status but no Rec of
    // its own. Here rec is emptied; the last case uses "0" instead, and both must be recognised.
    Group cashSide = marked(group("C", "", "40.00"), 0, "E");
    cashSide.rec.clear();
    struct Case {
        const char* name;
        QList<Group> groups;
        AcceptStatus status;
        QString message;
        // The amounts expected in the two posted rows afterwards. Rec 5 is at the lock point, so
        // it shows 100.0 in every case, whatever its group says.
        double rec5Receipts, rec6Payments;
        qint64 newRows;
    };
    // In the first case 150.00 balances 150.00, yet only Rec 6 is rewritten. In the second the
    // locked 150.00 still counts against 100.00, so the whole Accept is refused. In the third Rec
    // 6 turns into a receipt of 40.00, which is why its Payments end at 0.
    const std::vector<Case> cases = {
        {"a locked edit balances an editable one, which alone is written",
         {marked(group("A001", "150.00", ""), 5, "E"), marked(group("A002", "", "150.00"), 6, "E")},
         AcceptStatus::Accepted,
         "1 Records are accounted.",
         100.0,
         150.0,
         0},
        {"a locked group still counts in the balance",
         {marked(group("A001", "150.00", ""), 5, "E"), marked(group("A002", "", "100.00"), 6, "E")},
         AcceptStatus::Mismatch,
         "Receipts and Payments doesn't match",
         100.0,
         100.0,
         0},
        {"a cash side balances its row and is not posted again",
         {marked(group("A002", "40.00", ""), 6, "E"), cashSide},
         AcceptStatus::Accepted,
         "1 Records are accounted.",
         100.0,
         0.0,
         0},
        {"a cash side read back from the store is told apart the same way",
         {marked(group("A002", "", "40.00"), 6, "D"), marked(group("C", "40.00", ""), 0, "D")},
         AcceptStatus::Accepted,
         "1 Records are accounted.",
         100.0,
         40.0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts both rows back to their starting values, since an accepted case rewrites Rec 6 and
        // the next one would otherwise begin from that result.
        ASSERT_TRUE(conn->exec("UPDATE Transactions SET Code = 'A001', Receipts = 100,"
                               " Payments = 0 WHERE Rec = 5")
                        .ok());
        ASSERT_TRUE(conn->exec("UPDATE Transactions SET Code = 'A002', Receipts = 0,"
                               " Payments = 100 WHERE Rec = 6")
                        .ok());
        ASSERT_TRUE(dayBookStore::daySave(*conn, c.groups).ok());
        // The groups go through the store and back before the Accept, so what tells locked and
        // cash-side groups apart must survive being saved.
        auto l = dayBookStore::dayLoad(*conn, QStringLiteral("0705030900"));
        ASSERT_TRUE(l.ok());
        const qint64 rows = count(*conn, "Transactions");
        const auto r = accept(l->groups);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(tx(5).number("Receipts"), c.rec5Receipts);
        EXPECT_EQ(tx(6).number("Payments"), c.rec6Payments);
        EXPECT_EQ(count(*conn, "Transactions"), rows + c.newRows);
        // The lock point moves only when a new day is pending, which it is not here.
        EXPECT_EQ(lock(), 5);
        // Clears whatever the case left in Daybook before the next one saves its own groups.
        ASSERT_TRUE(dayBookStore::dayEmptyTable(*conn).ok());
    }
}

TEST_F(DayBookAccept, AnImportedGroupKeptOverARestartIsPostedAsNew) {
    // This row has the very Rec that the imported group seems to name. Taking that number for a
    // posted Rec would overwrite it.
    addTx(*conn, {3, "2007-05-01", "A002", 900, 0, 1, 0, "an unrelated entry"});
    // The import puts its receipt number where a posted Rec would stand.
    Group imported = group("A001", "250.00", "");
    // The group has a rec but no "E" or "D" status, unlike a group loaded from a posted row.
    imported.rec = QStringLiteral("3");
    Group other = group("B001", "", "250.00");
    other.voucherNo = QStringLiteral("8");
    ASSERT_TRUE(dayBookStore::daySave(*conn, {imported, other}).ok());
    // Dropping the connection and opening a new one stands for the restart, so only what the Day
    // Book store wrote to the database is left to tell the groups apart.
    conn.reset();
    conn = fx.open();
    auto l = dayBookStore::dayLoad(*conn, QStringLiteral("0705030900"));
    ASSERT_TRUE(l.ok());
    const auto r = accept(l->groups);
    ASSERT_EQ(r.status, AcceptStatus::Accepted) << s(r.message);
    EXPECT_EQ(tx(3).text("Narration"), QStringLiteral("an unrelated entry"));
    EXPECT_EQ(tx(3).number("Receipts"), 900.0);
    EXPECT_EQ(tx(4).text("Code"), QStringLiteral("A001"));
    EXPECT_EQ(tx(5).text("Code"), QStringLiteral("B001"));
}

TEST_F(DayBookAccept, ANewDayLocksAllButTheLastRowAndNeverMovesTheLockBack) {
    for (int rec = 1; rec <= 10; ++rec)
        addTx(*conn, {rec, "2007-05-01", "A001", 10, 0, rec, 0});
    struct Case {
        qint64 storedLock, lockAfter;
    };
    // With ten rows posted, the new day locks up to 10 - 1 = 9, counted before this Accept's own
    // rows are added. A stored lock of 3 rises to 9, but one of 10 is already higher and stays.
    for (const Case& c : std::vector<Case>{{3, 9}, {10, 10}}) {
        SCOPED_TRACE(c.storedLock);
        setLock(c.storedLock);
        const auto r = accept({group("A001", "5.00", ""), group("A002", "", "5.00")}, 0, true);
        ASSERT_EQ(r.status, AcceptStatus::Accepted) << s(r.message);
        EXPECT_EQ(lock(), c.lockAfter);
        EXPECT_EQ(r.counters.lockRec, c.lockAfter);
        // Removes the two rows just posted. Left in place they would make the last Rec 12, and the
        // second case would lock up to 11 instead of keeping 10.
        ASSERT_TRUE(conn->exec("DELETE FROM Transactions WHERE Rec > 10").ok());
    }
}

TEST_F(DayBookAccept, InstrumentTextsGiveChequeNumberAndDate) {
    struct Case {
        QString text, chequeNo, chequeDate;
    };
    // Only a full date at the end is split off. In Ch 12/34 the part after the slash is no date,
    // so all of it stays the number; in DD 5/05/03/2008 the last three parts form the date. The
    // date text comes back as written, separators included, and Date 05 is too short to be one.
    const std::vector<Case> cases = {
        {"Ch 123/05-03-2008", "Ch 123", "05-03-2008"},
        {"Ch 12/34", "Ch 12/34", ""},
        {"Ch 12/34/05-03-2008", "Ch 12/34", "05-03-2008"},
        {"DD 5/05/03/2008", "DD 5", "05/03/2008"},
        {"Ch 123     Date: 05-03-2008", "Ch 123", "05-03-2008"},
        {"Date 05", "Date 05", ""},
        {"Cash", "Cash", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(s(c.text));
        const auto got = dayBookAccept::splitInstrument(c.text);
        EXPECT_EQ(got.chequeNo, c.chequeNo);
        EXPECT_EQ(got.chequeDate, c.chequeDate);
    }

    // In a posting the cheque-date row wins over a date in the instrument.
    Group a = group("A001", "10.00", "");
    a.instrument = QStringLiteral("Ch 123/05-03-2008");
    Group b = group("A002", "10.00", "");
    b.instrument = QStringLiteral("Ch 123/05-03-2008");
    b.chequeDate = QStringLiteral("06-03-2008");
    // The payment of 20.00 balances the two receipts of 10.00. Its instrument holds no date, so
    // Ch_Date must be NULL rather than an empty text.
    Group c = group("B001", "", "20.00");
    c.instrument = QStringLiteral("Ch 12/34");
    const auto r = accept({a, b, c});
    ASSERT_EQ(r.status, AcceptStatus::Accepted) << s(r.message);
    EXPECT_EQ(tx(1).text("Cheque"), QStringLiteral("Ch 123"));
    // The table stores dates as yyyy-mm-dd, while the result in done keeps the dd-mm-yyyy form
    // that the Day Book shows.
    EXPECT_EQ(tx(1).text("Ch_Date"), QStringLiteral("2008-03-05"));
    EXPECT_EQ(tx(2).text("Ch_Date"), QStringLiteral("2008-03-06"));
    EXPECT_EQ(tx(3).text("Cheque"), QStringLiteral("Ch 12/34"));
    EXPECT_TRUE(tx(3).isNull("Ch_Date"));
    EXPECT_EQ(r.done[1].chequeDate, QStringLiteral("06-03-2008"));
}

TEST_F(DayBookAccept, AFailureLeavesEveryTableAndTheCountersAsBefore) {
    for (int rec = 1; rec <= 4; ++rec)
        addTx(*conn, {rec, "2007-05-01", "A001", 10, 0, rec, 0});
    addTx(*conn, {5, "2007-05-01", "A002", 10, 0, 5, 0, "before the edit"});
    // The payment of 700.00 equals 500.00 and 200.00, so Accept gets past the balance check and
    // begins to write. The groups cover an insert with a register row, a plain insert and an
    // update.
    const QList<Group> groups = {
        group("D001", "", "700.00", "To deposit"), // opens a register row
        group("A001", "500.00", "", "boom"),
        marked(group("A002", "200.00", "", "after the edit"), 5, "E"),
    };
    ASSERT_TRUE(dayBookStore::daySave(*conn, groups).ok());
    struct Case {
        const char* name;
        const char* trigger;
    };
    // Each trigger strikes later than the one before, with more already written. RAISE(ABORT)
    // undoes only the statement it stops, so the earlier writes go away only if Accept rolls back
    // its whole transaction.
    const std::vector<Case> cases = {
        {"at the second group",
         "CREATE TRIGGER inject BEFORE INSERT ON Transactions WHEN NEW.Narration = 'boom'"
         " BEGIN SELECT RAISE(ABORT, 'injected'); END"},
        {"at the update of the third group", "CREATE TRIGGER inject BEFORE UPDATE ON Transactions"
                                             " BEGIN SELECT RAISE(ABORT, 'injected'); END"},
        {"at emptying the Day Book",
         "CREATE TRIGGER inject BEFORE DELETE ON Daybook BEGIN SELECT RAISE(ABORT, 'injected');"
         " END"},
    };
    const QStringList tables = {"Transactions", "FDs", "Titles", "Daybook"};
    // Taken once for all cases, because each failed Accept must leave the tables exactly as the
    // first one found them.
    QStringList before;
    for (const QString& t : tables)
        before << dump(t);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(conn->exec(QString::fromLatin1(c.trigger)).ok());
        // Filled in by hand because the accept() helper has no way to set newMonth, which must
        // come back still set after the failure.
        dayBookAccept::AcceptInput in;
        in.groups = groups;
        in.counters = counters();
        // With a new day pending, a successful Accept would raise the lock point to 4. The check
        // for 0 below shows that the move was undone or never reported.
        in.newDayPending = true;
        in.counters.newMonth = true;
        const auto r = dayBookAccept::accept(*conn, in);
        EXPECT_EQ(r.status, AcceptStatus::Failed);
        EXPECT_TRUE(r.message.contains(QStringLiteral("injected"))) << s(r.message);
        EXPECT_TRUE(r.message.contains(QStringLiteral("kept as it was")));
        for (int i = 0; i < tables.size(); ++i)
            EXPECT_EQ(dump(tables[i]), before[i]) << s(tables[i]);
        EXPECT_EQ(r.counters.lastRec, 5);
        EXPECT_EQ(r.counters.lastReceiptNo, 5);
        EXPECT_EQ(r.counters.lastVoucherNo, 0);
        EXPECT_EQ(r.counters.lockRec, 0);
        EXPECT_TRUE(r.counters.newMonth);
        // The next case creates a trigger of the same name, and the final Accept needs to run
        // without any.
        ASSERT_TRUE(conn->exec("DROP TRIGGER inject").ok());
    }
    // Without the fault the same Accept goes through.
    const auto r = accept(groups, 0, true);
    ASSERT_EQ(r.status, AcceptStatus::Accepted) << s(r.message);
    // One register row, although the deposit group was tried several times: the failed attempts
    // left none behind.
    EXPECT_EQ(count(*conn, "FDs"), 1);
    EXPECT_EQ(tx(5).text("Narration"), QStringLiteral("after the edit"));
    EXPECT_EQ(count(*conn, "Daybook"), 0);
}

} // namespace

// After an import, imported groups (their rec holds a receipt number) are posted as new,
// while a posted entry loaded for editing in the same Day Book is updated, not posted again.
TEST_F(DayBookAccept, AfterAnImportAnEditedEntryIsUpdatedNotPostedTwice) {
    addTx(*conn, {5, "2007-04-20", "A001", 100, 0, 3, 0, "By fees"});
    // Receipts of 100.00 and 60.00 equal the same two payments. The third group holds 12 in rec
    // without a status, and no posted row has that Rec.
    QList<Group> groups{marked(group("A002", "100.00", "", "By fees, corrected"), 5, "E"),
                        group("A001", "", "100.00", "To cash"),
                        marked(group("A001", "60.00", ""), 12, ""), // imported: 12 is its receipt
                        group("A002", "", "60.00")};
    // Empties rec on the imported group, so Accept posts it as new, and leaves the group marked
    // "E" with its Rec 5. It must run before the Accept, which works from these fields.
    dayBookAccept::markImportedNew(groups);
    EXPECT_EQ(groups[0].rec, QStringLiteral("5"));
    EXPECT_EQ(groups[0].status, QStringLiteral("E"));
    EXPECT_TRUE(groups[2].rec.isEmpty());
    const auto r = accept(groups);
    ASSERT_EQ(r.status, AcceptStatus::Accepted) << s(r.message);
    EXPECT_EQ(count(*conn, "Transactions"), 4); // one updated, three new
    EXPECT_EQ(tx(5).text("Code"), QStringLiteral("A002"));
    EXPECT_EQ(r.done[0].action, dayBookAccept::GroupDone::Action::Updated);
}
