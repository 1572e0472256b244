// Verify Ledger's services on a small year: months closed by the lock moves
// (new-month posting, Lock Records, Accept), the selections read from the
// chart, groups against their members, nil accounts, marks to two decimals,
// and the two cuts of the result grid.

#include "reports/LedgerVerify.h"

#include "accounts/ChartRows.h"
#include "accounts/ChartStore.h"
#include "cashbook/CashPosting.h"
#include "core/data/Db.h"
#include "core/data/LedgerMonths.h"
#include "core/data/LockPoint.h"
#include "core/data/SchemaUpgrade.h"
#include "core/windows/frmLock.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/YearFixture.h"

#include <gtest/gtest.h>

using namespace verify;

namespace {

// Amounts are posted as text in rupees, while the months read back are in paise. The six postings
// in SetUp become Rec 1 to 6, and later tests address them by those numbers.
class LedgerVerify : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
        conn = fx.open();
        ASSERT_TRUE(conn);
        db::Connection& c = *conn;
        // LockData starts at 0, so nothing is locked until a posting or a test stores a lock
        // point.
        ASSERT_TRUE(c.exec("INSERT INTO Titles (Title, Year, LockData) VALUES ('Inst', 2020, 0)"));
        // A and B are groups. A003, 7 and C get no entries here and serve as the nil accounts; C
        // is a head with one letter that is still no group.
        for (const auto& [code, name, gd] :
             std::vector<std::tuple<const char*, const char*, const char*>>{
                 {"C", "Cash", "D"},
                 {"A", "Receipts", "G"},
                 {"A001", "Fees", "D"},
                 {"A002", "Grants", "D"},
                 {"A003", "Rent", "D"},
                 {"B", "Banks", "G"},
                 {"B1", "State Bank", "D"},
                 {"7", "Petty Advance", "D"},
                 {"101", "Staff Loan", "D"}})
            ASSERT_TRUE(c.exec("INSERT INTO Heads (Code, Head_AC, G_D) VALUES (?, ?, ?)",
                               {code, name, gd}));
        // April, then May and June, each entered as a new month.
        post("10-04-2020", "A001", "1000.00", "");
        post("12-04-2020", "A002", "500.50", "");
        post("15-04-2020", "B1", "", "200");
        // The last argument says that a new month begins. This posting closes April, and June's
        // first one closes May.
        post("02-05-2020", "A001", "300", "", true);
        post("20-05-2020", "101", "", "75.25");
        post("03-06-2020", "A001", "50", "", true);
    }

    // Posts one entry and keeps the counters it returns, so the next call goes on from the right
    // Rec and lock. newMonth is set on each call because it would otherwise stay true after a
    // month's first entry. An assertion that fails here ends this helper, not the test that called
    // it.
    void post(const QString& day, const QString& code, const QString& r, const QString& p,
              bool newMonth = false) {
        cashPosting::PostingRow row;
        row.date = day;
        row.code = code;
        row.receipts = r;
        row.payments = p;
        counters.newMonth = newMonth;
        auto done = cashPosting::postRow(*conn, row, counters);
        ASSERT_TRUE(done.ok()) << done.error().toStdString();
        counters = done->after;
    }

    // A selection without codes means all accounts. On failure the caller gets an empty result, so
    // a block looked up in it is null and must be checked before use.
    verify::Result runAll(bool mismatchOnly = false) {
        Selection sel;
        sel.mismatchOnly = mismatchOnly;
        auto r = run(*conn, sel);
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        return r.ok() ? *r : verify::Result{};
    }
    // Returns the first block with the code, or null. In a run over all accounts a group member
    // appears twice, once under its group and once alone, and the first is the one returned. The
    // pointer leads into r, so r has to outlive it.
    static const Block* blockOf(const verify::Result& r, const QString& code) {
        for (const Block& b : r.blocks)
            if (b.code == code) return &b;
        return nullptr;
    }
    // The marks of a block's months April..July: "v" tick both, "x" a cross, "-" none.
    static QString marks(const Block& b, int months = 4) {
        QString out;
        for (int k = 0; k < months; ++k) {
            const Month& m = b.months[k];
            // A month that is not judged is tested first, since agreeing has a meaning only where
            // a verdict was given. The string follows the year: position 0 is April and position 2
            // is June.
            out += !m.judged ? QLatin1Char('-') : m.agrees() ? QLatin1Char('v') : QLatin1Char('x');
        }
        return out;
    }
    qint64 storeRows() { return cashBookTest::count(*conn, "LedgerMonths"); }

    YearFixture fx{QStringLiteral("TEST"), 2020};
    std::shared_ptr<db::Connection> conn;
    cashPosting::Counters counters;
};

TEST_F(LedgerVerify, NewMonthPostingClosesTheMonthsBeforeOnce) {
    // Closed months are kept per code as totals from 1 April, so a single month is the difference
    // of two neighbours: for A001, 130000 - 100000 = 30000 paise in May.
    auto store = ledgerMonths::read(*conn);
    ASSERT_TRUE(store.ok());
    EXPECT_TRUE(store->closed[0]) << "April";
    EXPECT_TRUE(store->closed[1]) << "May";
    EXPECT_FALSE(store->closed[2]) << "June has the last entry";
    const auto& a001 = store->byCode.value("A001");
    EXPECT_EQ(a001.receipts[0], 100000);
    EXPECT_EQ(a001.receipts[1], 130000) << "to date from 1 April";
    // A code without entries so far still reads as 0 for a closed month. Its first payment, 75.25
    // in May, appears from index 1 onwards.
    EXPECT_EQ(store->byCode.value("101").payments[0], 0) << "no entry up to April";
    EXPECT_EQ(store->byCode.value("101").payments[1], 7525);

    // A lock of every June entry with no later month closes nothing; a second
    // store of the same point adds nothing.
    const qint64 before = storeRows();
    // The lock point moves to the last entry even though no month closes with it. That is why
    // LockData is checked apart from the row count.
    ASSERT_TRUE(recordLock::storeLockPoint(*conn, counters.lastRec));
    ASSERT_TRUE(lockPoint::store(*conn, counters.lastRec));
    EXPECT_EQ(storeRows(), before);
    EXPECT_FALSE(ledgerMonths::read(*conn)->closed[2]);
    auto lock = conn->scalar("SELECT LockData FROM Titles");
    EXPECT_EQ(lock->toLongLong(), counters.lastRec);
}

TEST_F(LedgerVerify, TheMonthsALockClosesDoNotDependOnHowManyEntriesFollowIt) {
    // After June, a long run of entries in August and September, interleaved, so that
    // the earliest day after a lock is not the first row after it.
    const qint64 juneLast = counters.lastRec;
    constexpr int tail = 2500;
    {
        db::Transaction tx(*conn);
        // Odd steps go to August and even ones to September, so the last of the 2500 rows is in
        // September and the one before it in August. All inserts share one transaction, which
        // avoids a commit per row.
        for (int i = 1; i <= tail; ++i)
            ASSERT_TRUE(conn->exec("INSERT INTO Transactions (Rec, RDate, Code, Receipts, Payments)"
                                   " VALUES (?, ?, 'A003', 1, 0)",
                                   {double(juneLast + i), i % 2 ? "2020-08-10" : "2020-09-10"}));
        ASSERT_TRUE(tx.commit());
    }
    struct Case {
        const char* what;
        qint64 lock;
        int closedUpTo; // months closed from April, in year order (April = 1)
    };
    // A month closes when no unlocked entry is dated in it or earlier. With June locked the
    // earliest open day is 10 August, so July closes too although it has no entries, making four.
    // With a single September row left open, August closes as the fifth.
    const Case cases[] = {
        {"nothing after June locked: June stays open", juneLast - 1, 2},
        {"June locked, thousands of entries after it", juneLast, 4},
        {"all but a hundred locked, both months among them", juneLast + tail - 100, 4},
        {"all but September's last locked", juneLast + tail - 1, 5},
    };
    for (const Case& c : cases) {
        // Months closed by SetUp or by the case before would still be in the table and count as
        // closed, so it is emptied first.
        ASSERT_TRUE(conn->exec("DELETE FROM LedgerMonths"));
        ASSERT_TRUE(lockPoint::store(*conn, c.lock)) << c.what;
        auto store = ledgerMonths::read(*conn);
        ASSERT_TRUE(store.ok()) << c.what;
        // All twelve months are checked in both directions, so a month closed too early fails as
        // well as one left open.
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(store->closed[k], k < c.closedUpTo) << c.what << ", month " << k;
    }
}

TEST_F(LedgerVerify, LockRecordsClosesAMonthOnceALaterOneHasEntries) {
    // July's first entry typed without the new-month lock; Lock Records then
    // locks up to June's last row.
    post("01-07-2020", "A002", "5", "");
    // July's entry has the highest Rec, so the one before it is June's last. Locking one row less
    // leaves a June entry open and the month with it.
    const qint64 juneLast = counters.lastRec - 1;
    ASSERT_TRUE(recordLock::storeLockPoint(*conn, juneLast - 1));
    EXPECT_FALSE(ledgerMonths::read(*conn)->closed[2]) << "a June row is still open";
    ASSERT_TRUE(recordLock::storeLockPoint(*conn, juneLast));
    auto store = ledgerMonths::read(*conn);
    EXPECT_TRUE(store->closed[2]);
    EXPECT_FALSE(store->closed[3]);
    // The amount kept is to date: 1000 + 300 + 50 = 1350 rupees. July stays open because it now
    // has the last entry.
    EXPECT_EQ(store->byCode.value("A001").receipts[2], 135000);
}

TEST_F(LedgerVerify, UntouchedYearTicksEveryMonthThroughTheLastEntrysOne) {
    const verify::Result r = runAll();
    const Block* a001 = blockOf(r, "A001");
    ASSERT_TRUE(a001);
    // April and May compare against the amounts kept at their close. June is open, yet it is
    // judged because the last entry lies in it; July comes after that and gets no mark.
    EXPECT_EQ(marks(*a001), "vvv-");
    EXPECT_FALSE(r.mismatchFound());
    const QList<GridRow> rows = blockRows(*a001, false);
    ASSERT_EQ(rows.size(), 13);
    EXPECT_TRUE(rows[0].heading);
    EXPECT_EQ(rows[0].cells[colCode], "A001");
    EXPECT_EQ(rows[0].cells[colHead], "Fees");
    EXPECT_EQ(rows[0].cells[colPaymentsMark], "");
    EXPECT_EQ(rows[1].cells[colMonth], "April");
    EXPECT_EQ(rows[1].cells[colMonthNo], "4");
    EXPECT_EQ(rows[1].cells[colCashReceipts], "1,000.00");
    EXPECT_EQ(rows[1].cells[colLedgerReceipts], "1,000.00");
    EXPECT_EQ(rows[1].cells[colReceiptsMark], QString::fromUtf8(tick));
    // The store holds 1300 to date for May, and the grid shows the month's own share, 1300 - 1000.
    EXPECT_EQ(rows[2].cells[colLedgerReceipts], "300.00") << "May as a difference";
    EXPECT_EQ(rows[3].cells[colCashReceipts], "50.00");
    EXPECT_EQ(rows[3].cells[colLedgerReceipts], "50.00") << "June, open, has the last entry";
    EXPECT_EQ(rows[3].cells[colReceiptsMark], QString::fromUtf8(tick));
    EXPECT_EQ(rows[3].cells[colPaymentsMark], QString::fromUtf8(tick));
    EXPECT_EQ(rows[4].cells[colLedgerReceipts], "") << "July is after the last entry";
    EXPECT_EQ(rows[4].cells[colReceiptsMark], "");
    EXPECT_EQ(rows[12].cells[colMonth], "March");
    // The groups' blocks and a numeric head get their verdict for June too.
    EXPECT_EQ(marks(*blockOf(r, "A")), "vvv-");
    EXPECT_EQ(marks(*blockOf(r, "101")), "vvv-");

    // Nothing closed yet: the month of the last entry and those before it are judged.
    YearFixture fresh{QStringLiteral("TEST"), 2024};
    ASSERT_TRUE(fresh.ok());
    auto c2 = fresh.open();
    ASSERT_TRUE(c2->exec("INSERT INTO Heads (Code, Head_AC, G_D) VALUES ('101', 'Loan', 'D')"));
    ASSERT_TRUE(c2->exec("INSERT INTO Transactions (Rec, RDate, Code, Receipts, Payments)"
                         " VALUES (1, '2024-05-15', '101', 0, 2000)"));
    Selection loan;
    // With codeTo left empty, the selection is this one account.
    loan.codeFrom = "101";
    auto one = run(*c2, loan);
    ASSERT_TRUE(one.ok()) << one.error().toStdString();
    ASSERT_EQ(one->blocks.size(), 1);
    // April has no entries in this file and is still judged: zero agrees with zero. Verdicts run
    // from April to the month of the last entry without gaps.
    EXPECT_EQ(marks(one->blocks[0]), "vv--");
    EXPECT_EQ(one->blocks[0].months[1].ledgerPayments, 200000);
    // The same file with no entry at all judges no month.
    ASSERT_TRUE(c2->exec("UPDATE Transactions SET RDate = NULL"));
    one = run(*c2, loan);
    ASSERT_TRUE(one.ok());
    ASSERT_EQ(one->blocks.size(), 1);
    EXPECT_EQ(marks(one->blocks[0]), "----");
    EXPECT_EQ(subTitle(6, 2020), "Cash Book and Ledger Verification  -  April to June 2020-21");
}

// A closed month changed later disagrees with the month kept at its close, and the
// open month of the last entry carries the change as a ledger would.
TEST_F(LedgerVerify, ChangesAfterClosingCrossTheirMonthAndTheOpenOne) {
    // The kept amounts stay as they were at the close while the cash side is read anew. With
    // A001's April at 1000.01, April is 1000.01 against 1000.00. May is still 300 on both sides.
    // June's ledger side is the new total less May's kept one, 1350.01 - 1300.00 = 50.01, against
    // 50.00 in cash: a cross, a tick and a cross. A change in June itself moves both sides and
    // agrees.
    struct Case {
        const char* why;
        const char* sql;
        QVariantList params;
        const char* code;
        const char* want;
    } cases[] = {
        {"beyond two decimals",
         "UPDATE Transactions SET Receipts = 1000.004 WHERE Rec = 1",
         {},
         "A001",
         "vvv-"},
        {"a paisa", "UPDATE Transactions SET Receipts = 1000.01 WHERE Rec = 1", {}, "A001", "xvx-"},
        {"back-dated entry",
         "INSERT INTO Transactions (Rec, RDate, Code, Receipts, Payments) VALUES (99, "
         "'2020-04-30', 'A002', 1, 0)",
         {},
         "A002",
         "xvx-"},
        {"May's payment changed",
         "UPDATE Transactions SET Payments = 70 WHERE Code = '101'",
         {},
         "101",
         "vxx-"},
        {"June's entry changed", "UPDATE Transactions SET Receipts = 55 WHERE Rec = 6", {},
         "A001", "vvv-"},
    };
    for (const Case& c : cases) {
        // Each case changes the file inside a transaction and rolls it back, so the cases do not
        // add up. The run sees the change because it reads through the same connection.
        db::Transaction tx(*conn);
        ASSERT_TRUE(conn->exec(QString::fromLatin1(c.sql), c.params)) << c.why;
        const verify::Result r = runAll();
        const Block* b = blockOf(r, c.code);
        ASSERT_TRUE(b) << c.why;
        EXPECT_EQ(marks(*b), c.want) << c.why;
        // The list of mismatching codes and the marks must tell the same story: a code is listed
        // exactly when one of its first four months has a cross.
        EXPECT_EQ(r.mismatchCodes.contains(c.code), QString(c.want).contains('x')) << c.why;
        tx.rollback();
    }
    // A cross paints the ledger side red; the mismatch-only rows keep only disagreeing months.
    ASSERT_TRUE(conn->exec("UPDATE Transactions SET Receipts = 999 WHERE Rec = 1"));
    const verify::Result r = runAll(true);
    const QList<GridRow> rows = blockRows(*blockOf(r, "A001"), true);
    // In the mismatch view the heading's mark cell holds a space, where the whole view leaves it
    // empty.
    EXPECT_EQ(rows[0].cells[colPaymentsMark], " ");
    EXPECT_TRUE(rows[1].redReceipts);
    // Receipts and payments are coloured separately, so an agreeing payment keeps its tick beside
    // a red receipt.
    EXPECT_FALSE(rows[1].redPayments);
    EXPECT_EQ(rows[1].cells[colPaymentsMark], QString::fromUtf8(tick)) << "row kept whole";
    EXPECT_EQ(rows[2].cells[colCashReceipts], "") << "an agreeing month is emptied";
    EXPECT_EQ(rows[2].cells[colMonth], "May");
    EXPECT_TRUE(rows[3].redReceipts) << "June carries the change";
    // The open month takes up the difference: 999 + 300 + 50 = 1349 to date, less the 1300 kept
    // for May, is 49 against 50 in cash.
    EXPECT_EQ(rows[3].cells[colLedgerReceipts], "49.00");
    // blockRows empties agreeing months but keeps their rows and month names; showErrLedger then
    // drops those rows, leaving three of thirteen.
    EXPECT_EQ(showErrLedger(rows).size(), 3) << "heading, April and June";
}

// A code ends up in one of three places. With entries it gets a block, without entries it goes to
// the nil list, and if the chart lacks it, as with A009, it appears in neither. A group letter
// brings its members along, and there A003 gets a block although it has no entries.
TEST_F(LedgerVerify, SelectionsReadTheChart) {
    struct Case {
        const char *from, *to;
        QStringList blocks, nil;
    } cases[] = {
        {"A001", "A003", {"A001", "A002"}, {"A003"}},
        {"101", "105", {"101"}, {}},
        {"A002", "", {"A002"}, {}},
        {"a001", "", {"a001"}, {}},
        {"A009", "", {}, {}},
        {"7", "", {}, {"7"}},
        {"A", "", {"A", "A001", "A002", "A003"}, {}},
    };
    for (const Case& c : cases) {
        Selection sel;
        sel.codeFrom = c.from;
        sel.codeTo = c.to;
        auto r = run(*conn, sel);
        ASSERT_TRUE(r.ok());
        QStringList codes;
        for (const Block& b : r->blocks)
            codes << b.code;
        EXPECT_EQ(codes, c.blocks) << c.from << ".." << c.to;
        EXPECT_EQ(r->nilCodes, c.nil) << c.from << ".." << c.to;
    }
    // All accounts: every chart code once in code order, groups expanded.
    const verify::Result all = runAll();
    QStringList codes;
    for (const Block& b : all.blocks)
        codes << b.code;
    EXPECT_EQ(codes, (QStringList{"101", "A", "A001", "A002", "A003", "A001", "A002", "B", "B1",
                                  "B1"}));
    EXPECT_EQ(all.nilCodes, (QStringList{"7", "A003", "C"})) << "the cash head is no group";
}

TEST_F(LedgerVerify, GroupsSumTheirMembers) {
    // "A" has no entries of its own: its block sums the members, then each member follows.
    Selection sel;
    sel.codeFrom = "A";
    auto r = run(*conn, sel);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r->blocks.size(), 4);
    // April's sum is 1000.00 + 500.50. The ledger side is added up from the members in the same
    // way, so the group agrees as long as they do.
    EXPECT_EQ(r->blocks[0].months[0].cashReceipts, 150050);
    EXPECT_EQ(r->blocks[0].months[0].ledgerReceipts, 150050);
    EXPECT_EQ(r->blocks[3].months[0].cashReceipts, 0) << "A003, no entries, still listed";
    EXPECT_EQ(marks(r->blocks[3]), "vvv-");
    // A member changed after closing crosses the group and the member only.
    ASSERT_TRUE(conn->exec("UPDATE Transactions SET Receipts = 600 WHERE Rec = 2"));
    r = run(*conn, sel);
    EXPECT_EQ(r->mismatchCodes, (QStringList{"A", "A002"}));

    // "B" with an entry of its own: one block, the group's totals.
    post("04-06-2020", "B", "10", "");
    sel.codeFrom = "B";
    r = run(*conn, sel);
    ASSERT_EQ(r->blocks.size(), 1);
    EXPECT_EQ(r->blocks[0].months[0].cashPayments, 20000);
    EXPECT_EQ(r->blocks[0].months[2].cashReceipts, 1000);
}

TEST_F(LedgerVerify, ACodeChangeKeepsItsClosedMonths) {
    auto loaded = chart::loadChart(*conn);
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    QList<chart::Row> rows = loaded->rows;
    int at = -1;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].storedCode == "A002") at = i;
    ASSERT_GE(at, 0);
    // The row is found by its stored code, and its change reaches the file with the save below.
    chart::applyRecode(rows, at, "A012");
    auto saved = chart::saveChart(*conn, rows, {counters.lockRec, true});
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    ASSERT_TRUE(saved->codeChanged);
    Selection sel;
    sel.codeFrom = "A012";
    auto r = run(*conn, sel);
    ASSERT_EQ(r->blocks.size(), 1);
    // The kept months have to move to the new code along with the entries. If they stayed under
    // A002, the kept side of A012 would be 0 for April against 500.50 in cash, and the month would
    // be crossed.
    EXPECT_EQ(marks(r->blocks[0]), "vvv-");
    EXPECT_EQ(r->blocks[0].months[0].ledgerReceipts, 50050);
}

// Codes with different letters are refused whether the account was found or the option is set, so
// that test outweighs both. A range from 101 to A105 passes. Without the option, a selection needs
// a head and an account that was found; with it, the head may be empty.
TEST(VerifyChecks, OkRefusesWhatTheDialogRefuses) {
    const QString mixed = "Mismatches Found in Code or Head of A/c.";
    const QString invalid = "Invalid Code or Head of A/c.";
    struct Case {
        const char *from, *to, *head;
        bool found, option;
        QString want;
    } cases[] = {
        {"A101", "B105", "Fees", true, false, mixed}, {"A101", "B105", "", false, true, mixed},
        {"101", "A105", "Loan", true, false, ""},     {"a001", "", "", false, false, invalid},
        {"A001", "", "Fees", false, false, invalid},  {"A001", "", "", true, false, invalid},
        {"A001", "", "Fees", true, false, ""},        {"***", "***", "", false, true, ""},
        {"A101", "A103", "", false, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkSelection(c.from, c.to, c.head, c.found, c.option), c.want)
            << c.from << ".." << c.to;
}

// The rows the dialog writes: 13-row blocks, whole or cut.
class VerifyViews : public ::testing::Test {
protected:
    // Builds a block by hand, without a database. All months are judged and hold 100 on both
    // receipt sides; a mismatch adds 5 to May's ledger payments, which the cash side lacks.
    void addBlock(const QString& code, bool mismatch) {
        Block b;
        b.code = code;
        b.head = "Head " + code;
        for (int k = 0; k < 12; ++k) {
            // Index 0 is April: (0 + 3) % 12 + 1 = 4. Index 8 gives 12, and index 9 wraps round to
            // January.
            b.months[k].month = (k + 3) % 12 + 1;
            b.months[k].judged = true;
            b.months[k].cashReceipts = b.months[k].ledgerReceipts = 100;
        }
        if (mismatch) b.months[1].ledgerPayments = 5;
        result.blocks << b;
        if (mismatch) result.mismatchCodes << code;
    }
    // A heading row as its code, a month row as its month.
    static QStringList shown(const QList<GridRow>& rows) {
        QStringList out;
        for (const GridRow& r : rows) {
            const QString code = r.cells[colCode];
            out << (code + "/" + (code.isEmpty() ? r.cells[colMonth] : QString()));
        }
        return out;
    }
    verify::Result result;
};

TEST_F(VerifyViews, MismatchRowsKeepHeadingsAndDisagreeingMonths) {
    addBlock("A1", false);
    addBlock("A2", true);
    addBlock("A3", false);
    // The agreeing blocks go entirely, headings included, and A2 keeps its heading and May. The
    // disagreement is in the payments, so that is the side painted red.
    const QList<GridRow> cut = resultRows(result, true);
    EXPECT_EQ(shown(cut), (QStringList{"A2/", "/May"}));
    ASSERT_FALSE(cut.isEmpty());
    EXPECT_TRUE(cut.first().heading);
    EXPECT_TRUE(cut.last().redPayments);
    EXPECT_EQ(resultRows(result, false).size(), 3 * 13) << "the whole view keeps every row";
    // Nothing disagrees: no row.
    result = {};
    // The reset also cleared the list of mismatching codes, so nothing is left for the cut to
    // show.
    addBlock("A1", false);
    EXPECT_TRUE(resultRows(result, true).isEmpty());
}

TEST_F(VerifyViews, MismatchAccountsKeepWholeBlocksInAnyOrder) {
    struct Case {
        const char* list;
        QStringList codes;
    } cases[] = {
        {"A3,A1", {"A1", "A3"}},
        {",,A2,,", {"A2"}},
        {"Z9", {}},
        {"", {}},
    };
    addBlock("A1", false);
    addBlock("A2", true);
    addBlock("A3", false);
    const QList<GridRow> all = resultRows(result, false);
    for (const Case& c : cases) {
        // The list of codes is split at its commas and empty pieces are passed over. Blocks come
        // out in grid order, so A3,A1 still gives A1 first. The choice goes by the list alone: A1
        // and A3 have no mismatch and are kept.
        const QList<GridRow> kept = showErrLedgerX(all, c.list);
        QStringList codes;
        for (const GridRow& r : kept)
            if (!r.cells[colCode].isEmpty()) codes << r.cells[colCode];
        EXPECT_EQ(codes, c.codes) << c.list;
        // Thirteen rows per code show that the agreeing months stay with their block, unlike in
        // the mismatch cut.
        EXPECT_EQ(kept.size(), 13 * int(c.codes.size())) << c.list;
    }
}

} // namespace

namespace {

TEST(LedgerMonthsTable, AnOlderFileGetsItOnOpen) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok());
    auto conn = fx.open();
    ASSERT_TRUE(conn->exec("DROP TABLE LedgerMonths"));
    // The callback answers 1 whenever it is called, so the upgrade runs through without a user.
    SchemaUpgrade up(*conn, {}, [](const QString&, int, const QString&) { return 1; });
    ASSERT_TRUE(up.runOnLoad());
    EXPECT_TRUE(conn->hasTable("LedgerMonths"));
    EXPECT_TRUE(up.changed());
    // A second pass over the same file must find nothing to do. If it reported a change again, the
    // upgrade would count the file as changed at each opening.
    SchemaUpgrade again(*conn, {}, [](const QString&, int, const QString&) { return 1; });
    ASSERT_TRUE(again.runOnLoad());
    EXPECT_FALSE(again.changed());
}

} // namespace
