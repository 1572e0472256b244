// Posting a cash-book row on temporary year files.

#include "cashbook/CashPosting.h"
#include "core/data/Db.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/YearFixture.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace cashBookTest;

namespace {

// Builds a row the way it would be typed, with dates and amounts as text, because reading and
// checking them is part of what the tests cover. Narration, cheque number and dBookId are fixed;
// without chDate the row has no cheque date.
cashPosting::PostingRow rowOf(const QString& date, const QString& code, const QString& receipts,
                              const QString& payments, const QString& chDate = QString()) {
    cashPosting::PostingRow r;
    r.date = date;
    r.code = code;
    r.narration = QStringLiteral("narration");
    r.cheque = QStringLiteral("CHQ 1");
    r.chequeDate = chDate;
    r.receipts = receipts;
    r.payments = payments;
    r.dBookId = QStringLiteral("0712061010");
    return r;
}

// Opens a temporary year file with two title rows and three account heads. The tests hand postRow
// their own counters and read the tables back, so no session or window is needed.
class Posting : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
        conn = fx.open();
        ASSERT_TRUE(conn);
        ASSERT_TRUE(
            conn->exec(QStringLiteral("INSERT INTO Titles (Title, LockData) VALUES ('Inst', 0)"))
                .ok());
        // A second title row with a login and no LockData. It is there to show that moving the
        // lock changes the first row alone.
        ASSERT_TRUE(
            conn->exec(QStringLiteral("INSERT INTO Titles (LogIn) VALUES ('officer')")).ok());
        // The heads differ in nothing but their codes, yet a payment to D002 opens a deposit row
        // and one to A001 does not.
        for (const char* code : {"A001", "D001", "D002"})
            addHead(*conn, QString::fromLatin1(code), QStringLiteral("Head"), QStringLiteral("D"));
    }
    db::Row txRow(qint64 rec) {
        auto rows =
            conn->query(QStringLiteral("SELECT * FROM Transactions WHERE Rec = ?"), {double(rec)});
        EXPECT_TRUE(rows.ok());
        EXPECT_EQ(rows->size(), 1);
        // Calling first() on an empty list is not allowed, so a missing record gives an empty row
        // and the test goes on to report its failed checks.
        return rows->isEmpty() ? db::Row() : rows->first();
    }
    // Declared before conn, so the connection is released before the fixture of the file is
    // destroyed.
    YearFixture fx;
    std::shared_ptr<db::Connection> conn;
};

TEST_F(Posting, BatchContinuesTheCountersAndNumbersEachSideApart) {
    cashPosting::Counters c;
    c.lastRec = 152;
    c.lastReceiptNo = 40;
    c.lastVoucherNo = 17;
    c.lastDate = QDate(2007, 12, 6);
    struct Step {
        QString receipts, payments;
        qint64 rec, receiptNo, voucherNo;
    };
    // A 0 means that no number is given on that side. The record number rises with each row, 153
    // to 155, while receipts go from 41 to 42 and the one voucher gets 18.
    const std::vector<Step> steps = {
        {"1,000.00", "", 153, 41, 0}, {"", "250.00", 154, 0, 18}, {"75.50", "", 155, 42, 0}};
    for (const Step& s : steps) {
        auto p =
            cashPosting::postRow(*conn, rowOf("06-12-2007", "A001", s.receipts, s.payments), c);
        ASSERT_TRUE(p.ok()) << p.error().toStdString();
        EXPECT_EQ(p->rec, s.rec);
        EXPECT_EQ(p->receiptNo, s.receiptNo);
        EXPECT_EQ(p->voucherNo, s.voucherNo);
        // postRow returns the moved counters and leaves those passed in alone. The caller has to
        // take them over, or the next row would get the same numbers again.
        c = p->after;
        const db::Row r = txRow(s.rec);
        EXPECT_EQ(r.text("RDate"), QStringLiteral("2007-12-06"));
        // The side without an amount is stored as NULL, not as 0.
        EXPECT_EQ(r.isNull("Receipt_No"), s.receiptNo == 0);
        EXPECT_EQ(r.isNull("Voucher_No"), s.voucherNo == 0);
        if (s.receiptNo) {
            EXPECT_EQ(r.integer("Receipt_No"), s.receiptNo);
        }
        if (s.voucherNo) {
            EXPECT_EQ(r.integer("Voucher_No"), s.voucherNo);
        }
        EXPECT_EQ(r.text("DBookID"), QStringLiteral("0712061010"));
        EXPECT_TRUE(r.isNull("Ch_Date"));
    }
    EXPECT_EQ(c.lastRec, 155);
    EXPECT_EQ(c.lastReceiptNo, 42);
    EXPECT_EQ(c.lastVoucherNo, 18);
    // The batch held a payment to A001, an ordinary account, and that must not open a deposit row.
    EXPECT_EQ(count(*conn, "FDs"), 0);
}

TEST_F(Posting, PaymentToADepositLedgerOpensARegisterRow) {
    // The gap between 1 and 5 is deliberate: numbering by count would give 3, numbering after the
    // highest gives 6.
    ASSERT_TRUE(
        conn->exec(QStringLiteral("INSERT INTO FDs (Code, Rec) VALUES ('D001', 1), ('D001', 5)"))
            .ok());
    cashPosting::Counters c;
    c.lastRec = 152;
    // A receipt to a deposit ledger adds nothing.
    auto r = cashPosting::postRow(*conn, rowOf("06-12-2007", "D002", "50,000.00", ""), c);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_FALSE(r->depositRowAdded);
    EXPECT_EQ(count(*conn, "FDs"), 2);

    // The counters were not moved on after the receipt, so this payment is numbered from 152 again
    // and becomes record 153.
    auto p = cashPosting::postRow(*conn, rowOf("06-12-2007", "D002", "", "50,000.00"), c);
    ASSERT_TRUE(p.ok()) << p.error().toStdString();
    EXPECT_TRUE(p->depositRowAdded);
    auto fd = conn->query(QStringLiteral("SELECT * FROM FDs WHERE Code = 'D002'"));
    ASSERT_TRUE(fd.ok());
    ASSERT_EQ(fd->size(), 1);
    EXPECT_DOUBLE_EQ(fd->first().number("Amount"), 50000.0);
    // The link to the posted row is its date as yyyymmdd followed by the record number: 20071206
    // and 153.
    EXPECT_EQ(fd->first().text("TransRec"), QStringLiteral("20071206153"));
    EXPECT_DOUBLE_EQ(fd->first().number("Rec"), 6.0); // after the highest, not the count
    EXPECT_TRUE(fd->first().isNull("FDNumber"));
}

TEST_F(Posting, NewMonthLocksEarlierRowsOnce) {
    cashPosting::Counters c;
    c.lastRec = 299;
    // Tells postRow that the entry opens a month. The lock then moves to the last record before
    // it, 299, so the new row 300 stays open.
    c.newMonth = true;
    auto first = cashPosting::postRow(*conn, rowOf("01-01-2008", "A001", "10", ""), c);
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    EXPECT_TRUE(first->lockMoved);
    EXPECT_EQ(first->after.lockRec, 299);
    EXPECT_FALSE(first->after.newMonth);
    // Posts with the counters of the first call, in which newMonth is already cleared. Passing c
    // again would move the lock a second time.
    auto second = cashPosting::postRow(*conn, rowOf("01-01-2008", "A001", "10", ""), first->after);
    ASSERT_TRUE(second.ok());
    EXPECT_FALSE(second->lockMoved);
    EXPECT_EQ(second->after.lockRec, 299);
    // Sorting by rowid gives the title rows in the order SetUp added them, so the first one is the
    // row with the lock.
    auto lock = conn->query(QStringLiteral("SELECT LockData, LogIn FROM Titles ORDER BY rowid"));
    ASSERT_TRUE(lock.ok());
    ASSERT_EQ(lock->size(), 2);
    EXPECT_EQ(lock->at(0).integer("LockData"), 299);
    EXPECT_TRUE(lock->at(1).isNull("LockData")); // the officer's row is not touched
}

TEST_F(Posting, ChequeDatesAreTurnedRoundOrRefused) {
    struct Case {
        QString typed;
        bool ok;
        QString stored; // yyyy-mm-dd, empty for none
    };
    // Day, month and year may be parted by slash, hyphen or dot, with spaces or a separator in
    // front. Days that do not exist, missing parts, letters and two-digit years are refused, not
    // guessed at. An empty text is accepted and means no cheque date.
    const std::vector<Case> cases = {
        {"12/05/2007", true, "2007-05-12"},
        {"12-05-2007", true, "2007-05-12"},
        {"12.05.2007", true, "2007-05-12"},
        {"/05-06-2007", true, "2007-06-05"},
        {" 5 - 6 - 2007 ", true, "2007-06-05"},
        {"", true, ""},
        {"31-02-2007", false, ""},
        {"12-2007", false, ""},
        {"12052007", false, ""},
        {"ab-cd-efgh", false, ""},
        {"12-05-07", false, ""},
        {"00-05-2007", false, ""},
    };
    cashPosting::Counters c;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed.toStdString());
        const qint64 before = count(*conn, "Transactions");
        auto p = cashPosting::postRow(*conn, rowOf("06-12-2007", "A001", "10", "", k.typed), c);
        EXPECT_EQ(p.ok(), k.ok) << (p.ok() ? "" : p.error().toStdString());
        if (!p.ok()) {
            EXPECT_TRUE(p.error().contains("Cheque Date"));
            // A bad cheque date has to stop the whole entry; it must not be posted without the
            // date.
            EXPECT_EQ(count(*conn, "Transactions"), before);
            continue;
        }
        // Keeps the record numbers apart. With the old counters the next post would use the same
        // number and txRow would find two rows.
        c = p->after;
        const db::Row r = txRow(p->rec);
        EXPECT_EQ(r.text("Ch_Date"), k.stored);
        // Reading a NULL as text also gives an empty string, so this check is what tells a stored
        // NULL from an empty text.
        EXPECT_EQ(r.isNull("Ch_Date"), k.stored.isEmpty());
    }
}

TEST_F(Posting, AmountsAreCheckedBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        QString date, receipts, payments;
        bool ok;
        double storedReceipts, storedPayments;
        bool receiptNumbered, voucherNumbered;
    };
    // An amount of 0.00 counts as none, so it gets no number, and a row with nothing on either
    // side is refused. With 5 and 7 on the two sides, the one row takes a receipt number and a
    // voucher number. 10.005 is rounded up to 10.01.
    const std::vector<Case> cases = {
        {"Indian grouping read through", "06-12-2007", "12,34,567.50", "", true, 1234567.5, 0, true,
         false},
        {"0.00 is no amount", "06-12-2007", "0.00", "1,000.00", true, 0, 1000, false, true},
        {"third decimal rounded", "06-12-2007", "10.005", "", true, 10.01, 0, true, false},
        {"both sides numbered", "06-12-2007", "5", "7", true, 5, 7, true, true},
        {"nothing on either side", "06-12-2007", "0.00", "", false, 0, 0, false, false},
        {"not a number", "06-12-2007", "12a", "", false, 0, 0, false, false},
        {"negative", "06-12-2007", "-5", "", false, 0, 0, false, false},
        {"impossible entry date", "31-02-2007", "5", "", false, 0, 0, false, false},
        {"entry date in another form", "2007-12-06", "5", "", false, 0, 0, false, false},
    };
    cashPosting::Counters c;
    c.lastReceiptNo = 3;
    c.lastVoucherNo = 8;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const qint64 before = count(*conn, "Transactions");
        auto p = cashPosting::postRow(*conn, rowOf(k.date, "A001", k.receipts, k.payments), c);
        // Has to be an ASSERT: the lines below read the posted result, which exists only if the
        // post went through.
        ASSERT_EQ(p.ok(), k.ok) << (p.ok() ? "" : p.error().toStdString());
        if (!p.ok()) {
            EXPECT_EQ(count(*conn, "Transactions"), before);
            continue;
        }
        const db::Row r = txRow(p->rec);
        EXPECT_DOUBLE_EQ(r.number("Receipts"), k.storedReceipts);
        EXPECT_DOUBLE_EQ(r.number("Payments"), k.storedPayments);
        EXPECT_EQ(!r.isNull("Receipt_No"), k.receiptNumbered);
        EXPECT_EQ(!r.isNull("Voucher_No"), k.voucherNumbered);
        c = p->after;
    }
}

TEST_F(Posting, DatesOutsideTheFilesYearAndCodesOutsideTheChartAreRefused) {
    struct Case {
        QString date, code, receipts, payments;
        QString refusal; // empty: posted
    };
    // The file's year runs from 1 April 2007 to 31 March 2008, with both ends allowed and the day
    // on either side refused. Forms such as 1e308, inf and nan, which number parsers often accept,
    // are no amounts here. In 12,34 the last group is short of three digits, while the long amount
    // at the end is grouped correctly and still refused.
    const std::vector<Case> cases = {
        {"01-04-2007", "A001", "5", "", ""},
        {"31-03-2008", "A001", "5", "", ""},
        {"31-03-2007", "A001", "5", "",
         "The date 31-03-2007 is outside the financial year 2007-08."},
        {"01-04-2008", "A001", "5", "",
         "The date 01-04-2008 is outside the financial year 2007-08."},
        {"01-04-2025", "D001", "", "5",
         "The date 01-04-2025 is outside the financial year 2007-08."},
        {"06-12-2007", "D999", "", "50,000.00", "There is no account with the code D999."},
        {"06-12-2007", "Z1", "10", "", "There is no account with the code Z1."},
        {"06-12-2007", "d001", "", "10", ""}, // codes match without regard to case
        {"06-12-2007", " A001 ", "10", "", ""},
        {"06-12-2007", "A001", "1e308", "", "Invalid Receipt Amount: 1e308"},
        {"06-12-2007", "A001", "inf", "", "Invalid Receipt Amount: inf"},
        {"06-12-2007", "A001", "", "nan", "Invalid Payment Amount: nan"},
        {"06-12-2007", "A001", "12,34", "", "Invalid Receipt Amount: 12,34"},
        {"06-12-2007", "A001", "", "1,2,3,4", "Invalid Payment Amount: 1,2,3,4"},
        {"06-12-2007", "A001", "10,00,00,00,00,000.00", "",
         "Invalid Receipt Amount: 10,00,00,00,00,000.00"},
    };
    cashPosting::Counters c;
    for (const Case& k : cases) {
        SCOPED_TRACE((k.date + " " + k.code).toStdString());
        const qint64 rows = count(*conn, "Transactions");
        // Some of the refused rows are payments to codes starting with D, so the deposit table is
        // watched as well.
        const qint64 deposits = count(*conn, "FDs");
        auto p = cashPosting::postRow(*conn, rowOf(k.date, k.code, k.receipts, k.payments), c);
        ASSERT_EQ(p.ok(), k.refusal.isEmpty()) << (p.ok() ? "" : p.error().toStdString());
        if (p.ok()) {
            c = p->after;
            continue;
        }
        // Compares the start alone, so an error may go on after the expected sentence.
        EXPECT_TRUE(p.error().startsWith(k.refusal)) << p.error().toStdString();
        EXPECT_EQ(count(*conn, "Transactions"), rows);
        EXPECT_EQ(count(*conn, "FDs"), deposits);
    }

    // A file whose name gives no year takes no entry.
    conn.reset();
    const QString copy = fx.folder() + QStringLiteral("/COPY.MDB");
    // The copy has the same contents under a name without a year. The refusal shows that the
    // financial year is taken from the file name and that posting does not go ahead without one.
    ASSERT_TRUE(QFile::copy(fx.path(), copy));
    db::Connection other;
    ASSERT_TRUE(other.open(copy, fx.password()).ok());
    auto p = cashPosting::postRow(other, rowOf("06-12-2007", "A001", "5", ""), c);
    ASSERT_FALSE(p.ok());
    EXPECT_EQ(p.error(), QStringLiteral("The financial year of the file COPY.MDB is not known."));
}

TEST_F(Posting, AFailureAfterTheInsertLeavesNothingBehind) {
    cashPosting::Counters c;
    c.lastRec = 10;
    c.lastReceiptNo = 4;
    c.lastVoucherNo = 6;
    // Makes every post in the loop move the lock as well, which is the step that fails when there
    // is no title row.
    c.newMonth = true;
    struct Case {
        const char* name;
        // What arrange does to the file lasts: a dropped table or an emptied one stays that way
        // for the cases after it and for the post at the end.
        std::function<void()> arrange;
        // Handed to postRow as its last argument and run after the Transactions row is written, so
        // its failure has to undo that row. Cases without one pass an empty function.
        std::function<Status()> inject;
        QString code;
        QString narration = QStringLiteral("narration");
    };
    const std::vector<Case> cases = {
        {"injected after the Transactions row", [] {}, [] { return Status::fail("disk full"); },
         "D001"},
        {"register table missing",
         [this] { ASSERT_TRUE(conn->exec("DROP TABLE FDs").ok()); },
         {},
         "D001"},
        {"no title row for the lock",
         [this] { ASSERT_TRUE(conn->exec("DELETE FROM Titles").ok()); },
         {},
         "A001"},
        {"narration too long for its column", [] {}, {}, "A001", QString(101, QLatin1Char('n'))},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.arrange();
        const qint64 before = count(*conn, "Transactions");
        cashPosting::PostingRow row = rowOf("06-12-2007", k.code, "", "100");
        row.narration = k.narration;
        auto p = cashPosting::postRow(*conn, row, c, k.inject);
        EXPECT_FALSE(p.ok());
        EXPECT_EQ(count(*conn, "Transactions"), before);
        // The failed post must also have ended its transaction, or the next case would start
        // inside it.
        EXPECT_FALSE(conn->inTransaction());
    }
    EXPECT_EQ(c.lastRec, 10); // the caller's counters are its own until a post commits
    // Posts with the same numbers as the failed tries and gets record 11 and voucher 7, so the
    // failures used none up. The deposit table and the title rows are gone by now, which is why
    // this is a payment to A001 with newMonth off.
    auto ok = cashPosting::postRow(*conn, rowOf("06-12-2007", "A001", "", "100"),
                                   {10, 4, 6, QDate(), 0, false});
    ASSERT_TRUE(ok.ok()) << ok.error().toStdString();
    EXPECT_EQ(ok->rec, 11);
    EXPECT_EQ(ok->voucherNo, 7);
}

// The last date in the counters is the latest one posted, not that of the newest record: an entry
// of 1 December leaves it at the 6th, and one of 8 December moves it on.
TEST_F(Posting, ABackDatedEntryKeepsTheLatestDate) {
    cashPosting::Counters c;
    c.lastDate = QDate(2007, 12, 6);
    auto p = cashPosting::postRow(*conn, rowOf("01-12-2007", "A001", "5", ""), c);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p->after.lastDate, QDate(2007, 12, 6));
    p = cashPosting::postRow(*conn, rowOf("08-12-2007", "A001", "5", ""), p->after);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p->after.lastDate, QDate(2007, 12, 8));
}

} // namespace
