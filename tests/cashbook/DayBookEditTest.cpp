// Loading a posted batch back into the Day Book for edit or delete: which rows come,
// in which order, what each group holds, which are locked, and an import's cash side.

#include "cashbook/DayBookEdit.h"
#include "cashbook/DayBookStore.h"
#include "core/data/Db.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/YearFixture.h"

#include <gtest/gtest.h>

namespace {

using dayBookEdit::EditLoad;
using dayBookEdit::GroupRole;
using dayBookEdit::Mode;
using Outcome = EditLoad::Outcome;

// One Transactions row as a test wants it stored. The defaults let a test name only the fields
// that matter to it.
struct Posted {
    qint64 rec;
    QString date; // yyyy-mm-dd
    QString code;
    double receipts = 0;
    double payments = 0;
    // A QVariant, so that a row without a stamp (NULL) and a row stamped "0" can both be stored;
    // the loader must treat the two alike.
    QVariant bookId = QVariant(); // null: none
    QString narration = QString();
    QString cheque = QString();
    QString chDate = QString();
    // When set, the load adds a cash-side group next to the row's own. Left empty, it is stored as
    // NULL and no such group appears.
    QString cashId = QString();
};

// Each test writes posted rows by SQL, loads them through dayEditLoad and checks the groups and
// their roles. No Accept runs here, so Recs, stamps and order are just what the test puts in.
class DayBookEdit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_year.ok()) << m_year.error().toStdString();
        conn = m_year.open();
        ASSERT_TRUE(conn);
        ASSERT_TRUE(conn->exec("INSERT INTO Titles (Title, LockData) VALUES ('Inst', 0)").ok());
        cashBookTest::addHead(*conn, "C", "Cash Account", "D", 1000.0);
        cashBookTest::addHead(*conn, "A001", "Fees", "C");
        cashBookTest::addHead(*conn, "B001", "Bank", "D");
        cashBookTest::addHead(*conn, "E001", "Salary", "D");
    }
    // Inserts the row as given, with no numbering or checks, which lets tests store rows out of
    // order or with a code that has no head.
    void add(const Posted& p) {
        const Status st = conn->exec(
            "INSERT INTO Transactions (Rec, RDate, Code, Narration, Cheque, Ch_Date, Receipts,"
            " Payments, DBookID, CashID) VALUES (?,?,?,?,?,?,?,?,?,?)",
            {double(p.rec), p.date, p.code, p.narration, p.cheque,
             p.chDate.isEmpty() ? QVariant() : QVariant(p.chDate), p.receipts, p.payments, p.bookId,
             p.cashId.isEmpty() ? QVariant() : QVariant(p.cashId)});
        ASSERT_TRUE(st.ok()) << st.error().toStdString();
    }
    // Sets the lock point kept in the database. The session's own lock point is a separate value,
    // handed to load() as lockRec, and the two may differ.
    void setStoredLock(qint64 lock) {
        ASSERT_TRUE(conn->exec("UPDATE Titles SET LockData = ?", {lock}).ok());
    }
    // The last flag asks for balance lines. If the load fails, the failure is recorded and an
    // empty EditLoad returned, so the test goes on without reading a missing result.
    EditLoad load(qint64 rec, Mode mode = Mode::Edit, qint64 lockRec = 0, bool pending = false) {
        auto r = dayBookEdit::dayEditLoad(*conn, {mode, rec, lockRec, pending, true});
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        return r.ok() ? *r : EditLoad{};
    }
    static QStringList recs(const EditLoad& l) {
        QStringList out;
        for (const auto& g : l.groups)
            out << g.rec;
        return out;
    }

    // Declared before the connection so that it is destroyed after it.
    YearFixture m_year{QStringLiteral("INST"), 2007};
    std::shared_ptr<db::Connection> conn;
};

TEST_F(DayBookEdit, ABatchComesInRecOrderWithEachRowAsAGroup) {
    const QVariant stamp = QStringLiteral("0705101015");
    // Stored out of order: the load orders by Rec.
    add({13, "2007-05-10", "E001", 0, 1234.5, stamp, "May salary", "Ch 123456", "2007-05-12"});
    add({10, "2007-05-10", "A001", 1000, 0, stamp, "Fees of May"});
    add({11, "2007-05-10", "A001", 1200, 0, stamp});
    add({12, "2007-05-10", "Z999", 34.5, 0, stamp}); // no head row
    add({14, "2007-05-10", "B001", 0, 1000, stamp});
    add({15, "2007-05-10", "A001", 77, 0, QStringLiteral("0705101130")}); // another batch
    add({16, "2007-05-11", "A001", 5, 0, stamp});                         // same stamp, later day

    // Both modes must load the same rows in the same order; only the status put on the groups
    // differs.
    for (Mode mode : {Mode::Edit, Mode::Delete}) {
        SCOPED_TRACE(mode == Mode::Edit ? "edit" : "delete");
        // Any row of a batch brings the whole batch. Rec 15 has another stamp and stays out, while
        // Rec 16 comes along although its date is a day later, so the stamp alone decides.
        const EditLoad l = load(13, mode);
        ASSERT_EQ(l.outcome, Outcome::Loaded);
        EXPECT_FALSE(l.message);
        EXPECT_EQ(recs(l), QStringList({"10", "11", "12", "13", "14", "16"}));
        EXPECT_EQ(l.bookId, "0705101015");
        EXPECT_FALSE(l.byDate);
        EXPECT_EQ(l.curMonth, 5);
        for (const auto& g : l.groups) {
            EXPECT_EQ(g.status, mode == Mode::Edit ? "E" : "D");
            EXPECT_EQ(g.bookId, "0705101015");
        }
        ASSERT_EQ(l.roles.size(), l.groups.size());
        for (GroupRole r : l.roles)
            EXPECT_EQ(r, GroupRole::Editable);
    }

    const EditLoad l = load(10);
    // Index 3 is Rec 13: the groups run 10, 11, 12, 13, 14, 16.
    const dayBook::Group& salary = l.groups[3];
    EXPECT_EQ(salary.date, "10-05-2007");
    EXPECT_EQ(salary.code, "E001");
    EXPECT_EQ(salary.head, "Salary");
    EXPECT_EQ(salary.receipts, "0"); // plain numbers, 0 on the other side
    EXPECT_EQ(salary.payments, "1234.5");
    EXPECT_EQ(salary.narration, "May salary");
    EXPECT_EQ(salary.instrument, "Ch 123456");
    EXPECT_EQ(salary.chequeDate, "12-05-2007");
    // Salary has no opening and this one payment, so debit and balance are the same amount; the
    // empty credit part is left out.
    EXPECT_EQ(salary.balanceLine, "Dr. 1,234.50    Bal. 1,234.50");
    EXPECT_EQ(l.groups[0].receipts, "1000");
    EXPECT_EQ(l.groups[0].chequeDate, ""); // no cheque date: the row stays empty
    EXPECT_EQ(l.groups[2].head, "");       // a code without a head
    // Totals are in paise: 2,239.50 gives 223950. The payments come to 223450, so a batch that
    // doesn't balance is loaded all the same.
    EXPECT_EQ(l.totals.receipts, (1000 + 1200 + 34.5 + 5) * 100);

    // Loaded without balance lines, they are filled afterwards to the same texts.
    auto bare = dayBookEdit::dayEditLoad(*conn, {Mode::Edit, 10, 0, false, false});
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(bare->groups[3].balanceLine, "");
    ASSERT_TRUE(dayBookEdit::fillBalanceLines(*conn, bare->groups).ok());
    // Compares whole groups, so filling the lines later must change no other field.
    EXPECT_EQ(bare->groups, l.groups);
    EXPECT_EQ(l.totals.payments, (1234.5 + 1000) * 100);
}

TEST_F(DayBookEdit, ARowWithoutABatchStampLoadsItsDate) {
    add({20, "2007-06-02", "A001", 300, 0});                      // imported, no stamp
    add({21, "2007-06-02", "B001", 0, 300, QStringLiteral("0")}); // "0" is no stamp either
    add({22, "2007-06-02", "A001", 50, 0, QStringLiteral("0706021000")});
    add({23, "2007-06-03", "A001", 60, 0});
    // Rec 20 has no stamp and Rec 21 has "0"; from either one the load falls back to all rows of 2
    // June. That includes Rec 22, which has a stamp, but not Rec 23 of the next day.
    for (qint64 rec : {20, 21}) {
        SCOPED_TRACE(rec);
        const EditLoad l = load(rec);
        ASSERT_EQ(l.outcome, Outcome::Loaded);
        EXPECT_TRUE(l.byDate);
        EXPECT_EQ(recs(l), QStringList({"20", "21", "22"}));
        // Loaded by date, every group gets the id "0", even Rec 22, whose row is stamped
        // 0706021000.
        for (const auto& g : l.groups)
            EXPECT_EQ(g.bookId, "0");
    }
    // A stamped row of that day loads its own batch only.
    EXPECT_EQ(recs(load(22)), QStringList({"22"}));
}

TEST_F(DayBookEdit, RefusalsAndTheLockPoint) {
    const QVariant stamp = QStringLiteral("0705201000");
    // Odd Recs are receipts and even Recs payments, 100 each, so the four rows balance at 200.00 a
    // side, or 20000 paise.
    for (qint64 rec : {119, 120, 121, 122})
        add({rec, "2007-05-20", rec % 2 ? "A001" : "B001", rec % 2 ? 100.0 : 0.0,
             rec % 2 ? 0.0 : 100.0, stamp});

    struct Case {
        const char* what;
        Mode mode;
        // The higher of the two lock points counts. With 120 in the session and 121 in the file,
        // Rec 121 is refused although the session alone would let it through.
        qint64 rec, sessionLock, storedLock;
        bool pending;
        Outcome outcome;
        // Empty means that no message is expected: a row that doesn't exist gives the outcome
        // Missing and nothing to show.
        QString prompt;
        int icon;
    } cases[] = {
        {"pending edit", Mode::Edit, 121, 0, 0, true, Outcome::Pending,
         "Can't edit the record now.\r\nDaybook must be Accepted/Cleared before editing.", 16},
        {"pending delete", Mode::Delete, 121, 0, 0, true, Outcome::Pending,
         "Can't delete the record now.\r\nDaybook must be Accepted/Cleared before editing.", 16},
        {"locked row", Mode::Edit, 120, 120, 120, false, Outcome::Locked,
         "Can't be edited/deleted the locked records.", 48},
        {"spare row", Mode::Edit, 0, 0, 0, false, Outcome::Locked,
         "Can't be edited/deleted the locked records.", 48},
        {"locked in the file", Mode::Delete, 121, 120, 121, false, Outcome::Locked,
         "Can't be edited/deleted the locked records.", 48},
        {"no such row", Mode::Edit, 500, 120, 120, false, Outcome::Missing, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setStoredLock(c.storedLock);
        const EditLoad l = load(c.rec, c.mode, c.sessionLock, c.pending);
        EXPECT_EQ(l.outcome, c.outcome);
        EXPECT_TRUE(l.groups.isEmpty());
        ASSERT_EQ(l.message.has_value(), !c.prompt.isEmpty());
        // Without a message there is nothing more to compare, and reading through the empty
        // optional would be undefined.
        if (!l.message) continue;
        EXPECT_EQ(l.message->prompt, c.prompt);
        EXPECT_EQ(l.message->icon, c.icon);
        EXPECT_EQ(l.message->buttons, 0);
        EXPECT_EQ(l.message->title, "Error");
    }

    // Row 121 loads with the whole batch; the rows at or below the lock come read-only,
    // and the batch still balances.
    setStoredLock(120);
    const EditLoad l = load(121, Mode::Edit, 120);
    ASSERT_EQ(l.outcome, Outcome::Loaded);
    EXPECT_EQ(recs(l), QStringList({"119", "120", "121", "122"}));
    EXPECT_EQ(l.roles, (QList<GroupRole>{GroupRole::Locked, GroupRole::Locked, GroupRole::Editable,
                                         GroupRole::Editable}));
    EXPECT_TRUE(l.totals.balanced());
    EXPECT_EQ(l.totals.receipts, 20000);
}

TEST_F(DayBookEdit, AnImportsCashSideIsCountedButIsNoPostedRow) {
    const QVariant stamp = QStringLiteral("0707011200");
    // The last field is the cash id. It makes the load add a group on the cash account with the
    // same amount on the opposite side.
    add({30, "2007-07-01", "A001", 500, 0, stamp, "Fees", "", "", "500"});
    add({31, "2007-07-01", "E001", 0, 300, stamp, "Wages", "", "", "300"});
    add({32, "2007-07-01", "A001", 40, 0, stamp}); // no cash side
    setStoredLock(0);
    const EditLoad l = load(30, Mode::Delete);
    ASSERT_EQ(l.outcome, Outcome::Loaded);
    // A receipt's cash side follows it; a payment's comes first.
    ASSERT_EQ(l.groups.size(), 5);
    // Three rows give five groups. Cash-side groups have an empty rec, so they can't be taken for
    // posted rows when the batch is accepted.
    EXPECT_EQ(recs(l), QStringList({"30", "", "", "31", "32"}));
    EXPECT_EQ(l.roles,
              (QList<GroupRole>{GroupRole::Editable, GroupRole::CashSide, GroupRole::CashSide,
                                GroupRole::Editable, GroupRole::Editable}));
    const dayBook::Group& afterFees = l.groups[1];
    EXPECT_EQ(afterFees.code, "C");
    EXPECT_EQ(afterFees.head, "Cash Account");
    EXPECT_EQ(afterFees.receipts, "0");
    EXPECT_EQ(afterFees.payments, "500");
    EXPECT_EQ(afterFees.status, "D");
    EXPECT_EQ(afterFees.cashId, "500");
    EXPECT_EQ(afterFees.bookId, "0707011200");
    // The cash side repeats the narration, status and batch id of its row, but its instrument is
    // always "Cash" and it has no cheque date.
    EXPECT_EQ(afterFees.narration, "Fees");
    EXPECT_EQ(afterFees.instrument, "Cash");
    EXPECT_EQ(afterFees.chequeDate, "");
    const dayBook::Group& beforeWages = l.groups[2];
    EXPECT_EQ(beforeWages.receipts, "300");
    EXPECT_EQ(beforeWages.payments, "0");
    // The cash side is no posted row: the cash account shows its opening alone.
    EXPECT_EQ(beforeWages.balanceLine, "Bal. 1,000.00");
    // Receipts are 500 + 40 from the rows and 300 from the cash side of the wages, 840.00 in all.
    // Payments are 300 and the 500 facing the fees, 800.00. The difference is Rec 32, which has no
    // cash side.
    EXPECT_EQ(l.totals.receipts, 84000);
    EXPECT_EQ(l.totals.payments, 80000);
}

TEST_F(DayBookEdit, TheRolesSurviveTheDayBookStore) {
    const QVariant stamp = QStringLiteral("0708011000");
    add({40, "2007-08-01", "A001", 500, 0, stamp, "Fees", "", "", "500"});
    add({41, "2007-08-01", "B001", 0, 200, stamp});
    add({42, "2007-08-01", "A001", 200, 0, stamp});
    // Rec 40 is at the lock point and so locked, while Recs 41 and 42 stay open. With the cash
    // side of Rec 40, all three roles occur in one batch.
    setStoredLock(40);
    const EditLoad l = load(41, Mode::Edit, 40);
    ASSERT_EQ(l.outcome, Outcome::Loaded);
    ASSERT_TRUE(dayBookStore::daySave(*conn, l.groups).ok());
    auto back = dayBookStore::dayLoad(*conn, QStringLiteral("0708011000"));
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    ASSERT_EQ(back->groups.size(), l.groups.size());
    QList<GroupRole> roles;
    // Only the groups are saved, not their roles. roleOf works each role out again from the
    // group's fields and the lock point, so those fields must come back from the store unchanged.
    for (const auto& g : back->groups)
        roles << dayBookEdit::roleOf(g, 40);
    EXPECT_EQ(roles, l.roles);
    EXPECT_EQ(roles, (QList<GroupRole>{GroupRole::Locked, GroupRole::CashSide, GroupRole::Editable,
                                       GroupRole::Editable}));
}

TEST_F(DayBookEdit, ABatchIsFoundWithoutReadingTheWholeCashBook) {
    // Asks SQLite how it would run the lookup by stamp, without running it. The detail text names
    // an index when one is used, so this fails if the index on the stamp is dropped and the table
    // is scanned instead.
    const auto plan = conn->query(
        "EXPLAIN QUERY PLAN SELECT Rec FROM Transactions WHERE DBookID = ? ORDER BY Rec, rowid",
        {QStringLiteral("0705101015")});
    ASSERT_TRUE(plan.ok()) << plan.error().toStdString();
    ASSERT_FALSE(plan->isEmpty());
    EXPECT_TRUE(plan->first().text("detail").contains("INDEX"))
        << plan->first().text("detail").toStdString();
}

// Needs no database, since balanceLine works only on the three texts it is given: credit, debit
// and balance.
TEST(DayBookEditLine, BalanceLineLeavesOutZeroParts) {
    struct Case {
        headBalances::HeadTexts texts;
        const char* line;
    } cases[] = {
        {{"", "800.00", "-800.00"}, "Dr. 800.00    Bal. -800.00"},
        {{"1,200.00", "", "1,200.00"}, "Cr. 1,200.00    Bal. 1,200.00"},
        {{"500.00", "500.00", "0.00"}, "Cr. 500.00    Dr. 500.00"},
        {{"0", "0", "2,000.00"}, "Bal. 2,000.00"},
        {{"0", "0", "0.00"}, ""},
    };
    // An empty text, "0" and "0.00" all count as zero and drop their part with its label. Equal
    // sides of 500.00 thus show no balance, and three zeros give an empty line.
    for (const Case& c : cases)
        EXPECT_EQ(dayBookEdit::balanceLine(c.texts), c.line) << c.line;
}

} // namespace
