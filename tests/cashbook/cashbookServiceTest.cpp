// The GUI-free services of the cash book on temporary year files.

#include "cashbook/CashBookDay.h"
#include "tests/support/CashBookTestData.h"
#include "cashbook/CashPosting.h"
#include "core/data/Db.h"
#include "cashbook/HeadBalance.h"
#include "tests/support/YearFixture.h"
#include "core/gMain.h"

#include <QFile>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace cashBookTest;

namespace {

// Runs the cash book's reading, balance and posting services against a database file that the
// fixture opens anew for each test. A test stores rows with addHead and addTx, calls one service,
// then compares the returned result, and for postings the stored rows too. Cases in a table share
// one file, so those that depend on an empty table delete its rows first. Posting extends the
// fixture with title rows and three heads. Its tests hand postRow a set of counters and, after a
// success, usually carry on with the counters it returns, because the numbering comes from the
// caller.
class CashBookServices : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
        conn = fx.open();
        ASSERT_TRUE(conn);
    }
    // Members are destroyed in reverse order of declaration, so the connection is released before
    // the fixture that opened it. Keep this order.
    YearFixture fx;
    std::shared_ptr<db::Connection> conn;
};

// ---- first-load counters ----

struct CounterCase {
    // Shown through SCOPED_TRACE, so a failure inside the loop tells which case it belongs to.
    const char* name;
    std::vector<TxRow> rows;
    bool hasRows;
    // Zero stands for no number found: a side on which no row carries a number is expected to come
    // back as 0, as in the empty year.
    qint64 lastRec, lastReceiptNo, lastVoucherNo;
    // The two dates differ only after back-dating. With Rec 1 on 10 June and Rec 2 on 1 June, the
    // last row's date is 1 June while the latest date stays 10 June.
    QDate lastRowDate, latestDate;
};

// The row with the highest Rec that carries a number decides, not the highest number. In the
// second case vouchers 5 (Rec 10) and 3 (Rec 12) give 3, and receipt 7 comes from Rec 11 although
// Rec 13 is the last row. In the third case receipt 2 of Rec 3 wins over receipt 9 of Rec 1,
// whatever the storage order.
TEST_F(CashBookServices, CountersFollowTheLatestRowsThatCarryANumber) {
    const std::vector<CounterCase> cases = {
        {"empty year", {}, false, 0, 0, 0, QDate(), QDate()},
        {"voucher carried by an earlier row",
         {{10, "2007-05-02", "A001", 0, 100, 0, 5},
          {11, "2007-05-02", "C", 50, 0, 7, 0},
          {12, "2007-05-03", "A002", 0, 20, 0, 3},
          {13, "2007-05-03", "B001", 10, 0, 0, 0}},
         true,
         13,
         7,
         3,
         QDate(2007, 5, 3),
         QDate(2007, 5, 3)},
        {"mixed receipts and payments, rows stored out of Rec order",
         {{3, "2007-04-10", "A001", 10, 0, 2, 0},
          {1, "2007-04-09", "A001", 10, 0, 9, 0},
          {2, "2007-04-09", "A002", 0, 10, 0, 4}},
         true,
         3,
         2,
         4,
         QDate(2007, 4, 10),
         QDate(2007, 4, 10)},
        {"two rows sharing the last Rec: the one stored later is the last",
         {{7, "2007-06-01", "A001", 0, 5, 0, 3}, {7, "2007-06-02", "A001", 0, 5, 0, 4}},
         true,
         7,
         0,
         4,
         QDate(2007, 6, 2),
         QDate(2007, 6, 2)},
        {"back-dated last row: the latest date stays",
         {{1, "2007-06-10", "A001", 10, 0, 1, 0}, {2, "2007-06-01", "A001", 0, 5, 0, 1}},
         true,
         2,
         1,
         1,
         QDate(2007, 6, 1),
         QDate(2007, 6, 10)},
    };
    for (const CounterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once per test and not once per case, so rows left by the previous case would
        // otherwise count in this one.
        ASSERT_TRUE(conn->exec(QStringLiteral("DELETE FROM Transactions")).ok());
        for (const TxRow& r : c.rows)
            addTx(*conn, r);
        auto got = cashBookDay::readCounters(*conn);
        ASSERT_TRUE(got.ok()) << got.error().toStdString();
        EXPECT_EQ(got->hasRows, c.hasRows);
        EXPECT_EQ(got->lastRec, c.lastRec);
        EXPECT_EQ(got->lastReceiptNo, c.lastReceiptNo);
        EXPECT_EQ(got->lastVoucherNo, c.lastVoucherNo);
        EXPECT_EQ(got->lastRowDate, c.lastRowDate);
        EXPECT_EQ(got->latestDate, c.latestDate);
    }
}

// A missing Transactions table marks the old format. The second half creates a Transactions table
// without the expected columns while Old_Trans is still there, so the presence of Old_Trans alone
// must not set the flag.
TEST_F(CashBookServices, ReadFailuresTellAnOldFormatFileFromOthers) {
    ASSERT_TRUE(conn->exec(QStringLiteral("ALTER TABLE Transactions RENAME TO Old_Trans")).ok());
    cashBookDay::ReadFailure failure;
    EXPECT_FALSE(cashBookDay::readCounters(*conn, &failure).ok());
    EXPECT_TRUE(failure.oldFormat);

    // A table that is there but can't be read is not an old-format file.
    ASSERT_TRUE(conn->exec(QStringLiteral("CREATE TABLE Transactions (X TEXT)")).ok());
    // A fresh object, because the first call left oldFormat set and a reused one could not show
    // what the second call reports.
    cashBookDay::ReadFailure other;
    EXPECT_FALSE(cashBookDay::readCounters(*conn, &other).ok());
    EXPECT_FALSE(other.oldFormat);
    EXPECT_FALSE(other.error.isEmpty());
}

// Rec 5 is stored before Rec 4 to prove the sorting, and Rec 6 falls on the next day to prove the
// date filter. Two heads share the code A001: the row must take the name of the first one and must
// not appear twice, which a plain join would cause.
TEST_F(CashBookServices, DayRowsComeInRecOrderWithTheirHeads) {
    addHead(*conn, QStringLiteral("A001"), QStringLiteral("Fees"), QStringLiteral("C"));
    addHead(*conn, QStringLiteral("A001"), QStringLiteral("Second head, same code"),
            QStringLiteral("C"));
    addTx(*conn, {5, "2007-05-02", "A001", 1500.5, 0, 3, 0, "late fee", "CHQ 12", "2007-05-01"});
    addTx(*conn, {4, "2007-05-02", "Z999", 0, 20, 0, 2});
    addTx(*conn, {6, "2007-05-03", "A001", 1, 0, 4, 0});
    auto day = cashBookDay::readDay(*conn, QDate(2007, 5, 2));
    ASSERT_TRUE(day.ok()) << day.error().toStdString();
    ASSERT_EQ(day->size(), 2);
    EXPECT_EQ(day->at(0).rec, 4);
    EXPECT_EQ(day->at(0).head, QString()); // no head row for the code
    EXPECT_EQ(day->at(0).voucherNo, 2);
    EXPECT_EQ(day->at(1).rec, 5);
    EXPECT_EQ(day->at(1).head, QStringLiteral("Fees"));
    EXPECT_EQ(day->at(1).narration, QStringLiteral("late fee"));
    EXPECT_EQ(day->at(1).chequeDate, QDate(2007, 5, 1));
    EXPECT_DOUBLE_EQ(day->at(1).receipts, 1500.5);
    EXPECT_EQ(day->at(1).dBookId, QStringLiteral("0712061010"));
}

// ---- head balances ----

struct BalanceCase {
    const char* name;
    QString code;
    QString crDr; // "-" : no head row
    double opening, second;
    double receipts, payments;
    // Whole paise can be compared exactly, unlike rupees held in a double: 1,500.00 is written as
    // 150000.
    qint64 balance; // paise
    QString receiptsText, paymentsText, balanceText;
};

// The expected figures show which way each account runs. A001 with nature D gives 1000 + 800 - 300
// = 1500, so payments add. B001 with nature C gives 100 + 500 - 200 = 400, so receipts add, and so
// they do for the numeric codes 150 and 50 despite nature D. Cash also takes in the second opening
// figure: 2000 + 500 + 700 - 200 = 3000. In the texts, an account without rows shows "0" on both
// sides, while one with receipts only leaves its payments blank.
TEST_F(CashBookServices, HeadBalanceRulesApplyInOrder) {
    const std::vector<BalanceCase> cases = {
        {"group letter, nature D", "A001", "D", 1000, 0, 300, 800, 150000, "300.00", "800.00",
         "1,500.00"},
        {"numeric above 100 counts as credit", "150", "D", 0, 0, 500, 200, 30000, "500.00",
         "200.00", "300.00"},
        {"numeric up to 100 with nature D", "50", "D", 0, 0, 500, 200, 30000, "500.00", "200.00",
         "300.00"},
        {"nature C", "B001", "C", 100, 0, 500, 200, 40000, "500.00", "200.00", "400.00"},
        {"cash account", "C", "D", 2000, 500, 200, 700, 300000, "200.00", "700.00", "3,000.00"},
        {"empty code is the cash account", "", "D", 2000, 500, 200, 700, 300000, "200.00", "700.00",
         "3,000.00"},
        {"head without rows", "A009", "D", 1234.5, 0, 0, 0, 123450, "0", "0", "1,234.50"},
        {"head without rows or opening", "A010", "D", 0, 0, 0, 0, 0, "0", "0", "0.00"},
        {"receipts only: the blank side", "A011", "C", 0, 0, 500, 0, 50000, "500.00", "", "500.00"},
        {"negative balance", "A012", "C", 0, 0, 100, 350.25, -25025, "100.00", "350.25", "-250.25"},
        {"code without a head row", "X1", "-", 0, 0, 10, 40, -3000, "10.00", "40.00", "-30.00"},
    };
    for (const BalanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(conn->exec(QStringLiteral("DELETE FROM Transactions")).ok());
        ASSERT_TRUE(conn->exec(QStringLiteral("DELETE FROM Heads")).ok());
        // An empty code asks for the cash account, whose rows are stored under "C". The result
        // must also come back with the code "C", which the comparison with this value checks.
        const QString stored = c.code.isEmpty() ? QStringLiteral("C") : c.code;
        if (c.crDr != QLatin1String("-"))
            addHead(*conn, stored, QStringLiteral("Head"), c.crDr, c.opening, c.second);
        // Split the totals over two rows each, so sums are sums.
        qint64 rec = 1;
        // A total of 300 becomes 299.50 in April 2007 and 0.50 in March 2008, so the sum has to
        // reach from one end of the financial year to the other.
        if (c.receipts > 0) {
            addTx(*conn, {rec++, "2007-04-05", stored, c.receipts - 0.5, 0});
            addTx(*conn, {rec++, "2008-03-30", stored, 0.5, 0});
        }
        if (c.payments > 0) {
            addTx(*conn, {rec++, "2007-04-05", stored, 0, c.payments - 0.25});
            addTx(*conn, {rec++, "2007-09-05", stored, 0, 0.25});
        }
        // Belongs to another account and must stay out of the totals. Because its two sides are
        // equal it would cancel out in the balance, so a leak shows up only in the receipts and
        // payments texts.
        addTx(*conn, {rec++, "2007-04-05", "OTHER", 999, 999});
        auto t = headBalances::compute(*conn, c.code);
        ASSERT_TRUE(t.ok()) << t.error().toStdString();
        EXPECT_EQ(t->code, stored);
        EXPECT_EQ(t->balance, c.balance);
        const auto texts = headBalances::texts(*t);
        EXPECT_EQ(texts.receiptsText, c.receiptsText);
        EXPECT_EQ(texts.paymentsText, c.paymentsText);
        EXPECT_EQ(texts.balanceText, c.balanceText);
    }
}

// The openings are 2000 alone and 2000 + 500 = 2500 together. Once both columns are NULL the flags
// must turn false, which lets a caller tell an opening that was never stored from a stored zero.
TEST_F(CashBookServices, CashOpeningTakesOnlyStoredValues) {
    addHead(*conn, QStringLiteral("C"), QStringLiteral("Cash Account"), QStringLiteral("D"), 2000.0,
            500.0);
    auto o = headBalances::cashOpening(*conn);
    ASSERT_TRUE(o.ok());
    EXPECT_TRUE(o->hasOpening);
    EXPECT_DOUBLE_EQ(o->opening, 2000.0);
    EXPECT_DOUBLE_EQ(o->openingAll, 2500.0);
    ASSERT_TRUE(
        conn->exec(QStringLiteral("UPDATE Heads SET OBalance = NULL, CBalance = NULL")).ok());
    o = headBalances::cashOpening(*conn);
    ASSERT_TRUE(o.ok());
    EXPECT_FALSE(o->hasOpening);
    EXPECT_FALSE(o->hasAll);
}

// Sums are kept in paise in a 64-bit integer, which ends near 9.22e18. An amount of 9e16 rupees is
// 9e18 paise and still fits, but two of them make 1.8e19 and do not. The cases reach the limit
// through the opening, the second figure, the receipts and the cash payments, and also with single
// values that cannot be turned into paise at all.
TEST_F(CashBookServices, FiguresTooLargeToSumFailTheBalanceInsteadOfWrapping) {
    struct Case {
        const char* name;
        QString code;
        double opening, second;
        std::vector<double> receipts, payments;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        {"cash opening 1e308, then a payment of 1", "C", 1e308, 0, {}, {1}},
        {"cash opening infinite", "C", inf, 0, {}, {}},
        {"opening and second figure overflow together", "A001", 9e16, 9e16, {}, {}},
        {"receipts overflow their sum", "A001", 0, 0, {9e16, 9e16}, {}},
        {"one receipt beyond paise", "A001", 0, 0, {1e308}, {}},
        {"opening plus payments overflow the cash balance", "C", 9e16, 0, {}, {9e16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(conn->exec(QStringLiteral("DELETE FROM Transactions")).ok());
        ASSERT_TRUE(conn->exec(QStringLiteral("DELETE FROM Heads")).ok());
        addHead(*conn, c.code, QStringLiteral("Head"), QStringLiteral("D"), c.opening, c.second);
        qint64 rec = 1;
        for (double r : c.receipts)
            addTx(*conn, {rec++, "2007-04-05", c.code, r, 0});
        for (double p : c.payments)
            addTx(*conn, {rec++, "2007-04-05", c.code, 0, p});
        auto t = headBalances::compute(*conn, c.code);
        // The streamed text is evaluated only when the assertion fails, that is when a balance was
        // returned, so reading it here never touches a failed result.
        ASSERT_FALSE(t.ok()) << "balance " << t->balance;
        EXPECT_EQ(t.error().toStdString(), "The figures of the account " + c.code.toStdString() +
                                               " are too large to be summed.");
    }
    // The largest amount anyone may type still sums and shows whole.
    ASSERT_TRUE(conn->exec(QStringLiteral("DELETE FROM Transactions")).ok());
    ASSERT_TRUE(conn->exec(QStringLiteral("DELETE FROM Heads")).ok());
    // For cash a payment adds to the opening, so the expected text is twice the largest amount. It
    // also shows that the paise survive at that size.
    addHead(*conn, QStringLiteral("C"), QStringLiteral("Cash"), QStringLiteral("D"),
            gMain::fromPaise(gMain::maxAmountPaise));
    addTx(*conn, {10, "2007-04-05", "C", 0, gMain::fromPaise(gMain::maxAmountPaise)});
    auto t = headBalances::compute(*conn, QStringLiteral("C"));
    ASSERT_TRUE(t.ok()) << t.error().toStdString();
    EXPECT_EQ(headBalances::texts(*t).balanceText.toStdString(), "19,99,99,99,99,999.98");
}

// ---- posting ----

cashPosting::PostingRow rowOf(const QString& date, const QString& code, const QString& receipts,
                              const QString& payments, const QString& chDate = QString()) {
    // Dates and amounts go in as typed text, since reading and checking them is part of what
    // postRow is tested for. Entry dates are in the form dd-mm-yyyy, and a cheque date left out
    // means none.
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

class Posting : public CashBookServices {
protected:
    // This override replaces the base version, so that one has to be called first: it opens the
    // connection used by the inserts below.
    void SetUp() override {
        CashBookServices::SetUp();
        // The row with LockData must be inserted before the login row, because the month lock test
        // reads Titles by rowid and expects the lock in the first.
        ASSERT_TRUE(
            conn->exec(QStringLiteral("INSERT INTO Titles (Title, LockData) VALUES ('Inst', 0)"))
                .ok());
        ASSERT_TRUE(
            conn->exec(QStringLiteral("INSERT INTO Titles (LogIn) VALUES ('officer')")).ok());
        for (const char* code : {"A001", "D001", "D002"})
            addHead(*conn, QString::fromLatin1(code), QStringLiteral("Head"), QStringLiteral("D"));
    }
    // Expects exactly one row with this Rec, so a test that posts twice with the same counters
    // cannot use it afterwards. An empty row is returned when there is none, as first() must not
    // be called on an empty list. The checks are EXPECT because the ASSERT macros need a function
    // returning void.
    db::Row txRow(qint64 rec) {
        auto rows =
            conn->query(QStringLiteral("SELECT * FROM Transactions WHERE Rec = ?"), {double(rec)});
        EXPECT_TRUE(rows.ok());
        EXPECT_EQ(rows->size(), 1);
        return rows->isEmpty() ? db::Row() : rows->first();
    }
};

// The table starts empty, yet the first Rec is 153: numbering continues from the counters passed
// in and not from the file. Rec rises with every posting, while receipt and voucher numbers rise
// only when their own side has an amount, hence 41, 42 for receipts and 18 for the single voucher.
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
    const std::vector<Step> steps = {
        {"1,000.00", "", 153, 41, 0}, {"", "250.00", 154, 0, 18}, {"75.50", "", 155, 42, 0}};
    for (const Step& s : steps) {
        auto p =
            cashPosting::postRow(*conn, rowOf("06-12-2007", "A001", s.receipts, s.payments), c);
        ASSERT_TRUE(p.ok()) << p.error().toStdString();
        EXPECT_EQ(p->rec, s.rec);
        EXPECT_EQ(p->receiptNo, s.receiptNo);
        EXPECT_EQ(p->voucherNo, s.voucherNo);
        // Passing the returned counters on is what makes the next step continue the series. With
        // the old ones the second step would again get Rec 153.
        c = p->after;
        const db::Row r = txRow(s.rec);
        EXPECT_EQ(r.text("RDate"), QStringLiteral("2007-12-06"));
        // The side without an amount must hold NULL in its number column, not 0.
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
    EXPECT_EQ(count(*conn, "FDs"), 0);
}

// Only a payment opens a register row, and it is numbered one above the highest Rec in FDs: with 1
// and 5 present the new row gets 6, where counting rows would give 3.
TEST_F(Posting, PaymentToADepositLedgerOpensARegisterRow) {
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

    // The counters still stand at 152 because those returned by the receipt were not taken over,
    // so this posting is numbered 153 as well.
    auto p = cashPosting::postRow(*conn, rowOf("06-12-2007", "D002", "", "50,000.00"), c);
    ASSERT_TRUE(p.ok()) << p.error().toStdString();
    EXPECT_TRUE(p->depositRowAdded);
    auto fd = conn->query(QStringLiteral("SELECT * FROM FDs WHERE Code = 'D002'"));
    ASSERT_TRUE(fd.ok());
    ASSERT_EQ(fd->size(), 1);
    EXPECT_DOUBLE_EQ(fd->first().number("Amount"), 50000.0);
    // Made of the entry date as yyyymmdd followed by the Rec of the Transactions row: 20071206 and
    // 153.
    EXPECT_EQ(fd->first().text("TransRec"), QStringLiteral("20071206153"));
    EXPECT_DOUBLE_EQ(fd->first().number("Rec"), 6.0); // after the highest, not the count
    EXPECT_TRUE(fd->first().isNull("FDNumber"));
}

// The lock moves to the last Rec before the new entry, 299, so the entry itself (300) stays above
// it. The returned counters have newMonth cleared, and that is what keeps the second posting from
// moving the lock to 300.
TEST_F(Posting, NewMonthLocksEarlierRowsOnce) {
    cashPosting::Counters c;
    c.lastRec = 299;
    c.newMonth = true;
    auto first = cashPosting::postRow(*conn, rowOf("01-01-2008", "A001", "10", ""), c);
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    EXPECT_TRUE(first->lockMoved);
    EXPECT_EQ(first->after.lockRec, 299);
    EXPECT_FALSE(first->after.newMonth);
    auto second = cashPosting::postRow(*conn, rowOf("01-01-2008", "A001", "10", ""), first->after);
    ASSERT_TRUE(second.ok());
    EXPECT_FALSE(second->lockMoved);
    EXPECT_EQ(second->after.lockRec, 299);
    auto lock = conn->query(QStringLiteral("SELECT LockData, LogIn FROM Titles ORDER BY rowid"));
    ASSERT_TRUE(lock.ok());
    ASSERT_EQ(lock->size(), 2);
    EXPECT_EQ(lock->at(0).integer("LockData"), 299);
    EXPECT_TRUE(lock->at(1).isNull("LockData")); // the officer's row is not touched
}

// Day, month and year may be parted by a slash, hyphen or dot, with blanks around them and a
// separator in front, and single digits are padded: " 5 - 6 - 2007 " is stored as 2007-06-05. The
// year needs four digits here. The Day Book window completes short years itself before it posts.
TEST_F(Posting, ChequeDatesAreTurnedRoundOrRefused) {
    struct Case {
        QString typed;
        bool ok;
        QString stored; // yyyy-mm-dd, empty for none
    };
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
        // EXPECT is enough, since both outcomes are handled below. The message has to test ok()
        // first because a mismatch can happen either way round.
        EXPECT_EQ(p.ok(), k.ok) << (p.ok() ? "" : p.error().toStdString());
        if (!p.ok()) {
            EXPECT_TRUE(p.error().contains("Cheque Date"));
            EXPECT_EQ(count(*conn, "Transactions"), before);
            continue;
        }
        // Needed for txRow below: without it each accepted case would be posted under the same Rec
        // and the lookup would find several rows.
        c = p->after;
        const db::Row r = txRow(p->rec);
        EXPECT_EQ(r.text("Ch_Date"), k.stored);
        EXPECT_EQ(r.isNull("Ch_Date"), k.stored.isEmpty());
    }
}

// A side counts only if its amount is above zero once read. So "0.00" beside a payment gets no
// receipt number, and "0.00" beside a blank is refused as an entry without an amount. With amounts
// on both sides, both numbers are given. Refused entries must leave the row count as it was.
TEST_F(Posting, AmountsAreCheckedBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        QString date, receipts, payments;
        bool ok;
        double storedReceipts, storedPayments;
        bool receiptNumbered, voucherNumbered;
    };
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
        // ASSERT and not EXPECT: after a mismatch the lines below would work on a result that does
        // not fit the case.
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

// Both ends of the year, 1 April 2007 and 31 March 2008, are accepted, and the days just outside
// are refused. Codes are trimmed and matched without regard to case. The texts "inf", "nan" and
// "1e308" are refused as amounts. FDs is counted along with Transactions because a payment to a D
// code could also have left a register row.
TEST_F(Posting, DatesOutsideTheFilesYearAndCodesOutsideTheChartAreRefused) {
    struct Case {
        QString date, code, receipts, payments;
        QString refusal; // empty: posted
    };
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
        {"06-12-2007", "A001", "10,00,00,00,00,000.00", "",
         "Invalid Receipt Amount: 10,00,00,00,00,000.00"},
    };
    cashPosting::Counters c;
    for (const Case& k : cases) {
        SCOPED_TRACE((k.date + " " + k.code).toStdString());
        const qint64 rows = count(*conn, "Transactions");
        const qint64 deposits = count(*conn, "FDs");
        auto p = cashPosting::postRow(*conn, rowOf(k.date, k.code, k.receipts, k.payments), c);
        ASSERT_EQ(p.ok(), k.refusal.isEmpty()) << (p.ok() ? "" : p.error().toStdString());
        if (p.ok()) {
            c = p->after;
            continue;
        }
        EXPECT_TRUE(p.error().startsWith(k.refusal)) << p.error().toStdString();
        EXPECT_EQ(count(*conn, "Transactions"), rows);
        EXPECT_EQ(count(*conn, "FDs"), deposits);
    }

    // A file whose name gives no year takes no entry.
    conn.reset();
    const QString copy = fx.folder() + QStringLiteral("/COPY.MDB");
    ASSERT_TRUE(QFile::copy(fx.path(), copy));
    db::Connection other;
    ASSERT_TRUE(other.open(copy, fx.password()).ok());
    auto p = cashPosting::postRow(other, rowOf("06-12-2007", "A001", "5", ""), c);
    ASSERT_FALSE(p.ok());
    EXPECT_EQ(p.error(), QStringLiteral("The financial year of the file COPY.MDB is not known."));
}

// Each case fails at a different step of postRow, and the Transactions row must disappear with the
// rest. What arrange does is not undone, so FDs stays dropped and Titles stays empty for the cases
// that follow: their order matters.
TEST_F(Posting, AFailureAfterTheInsertLeavesNothingBehind) {
    cashPosting::Counters c;
    c.lastRec = 10;
    c.lastReceiptNo = 4;
    c.lastVoucherNo = 6;
    c.newMonth = true;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        // Passed to postRow, which runs it after the Transactions row is written and treats a
        // failed status as its own failure. Left empty, nothing is injected.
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
        // A transaction left open would carry over into the next case, which posts on the same
        // connection.
        EXPECT_FALSE(conn->inTransaction());
    }
    EXPECT_EQ(c.lastRec, 10); // the caller's counters are its own until a post commits
    // Starts from the same numbers as the failed attempts but with newMonth false, and uses A001,
    // so neither the emptied Titles nor the dropped FDs is needed. Rec 11 and voucher 7 show that
    // the failures used up no numbers.
    auto ok = cashPosting::postRow(*conn, rowOf("06-12-2007", "A001", "", "100"),
                                   {10, 4, 6, QDate(), 0, false});
    ASSERT_TRUE(ok.ok()) << ok.error().toStdString();
    EXPECT_EQ(ok->rec, 11);
    EXPECT_EQ(ok->voucherNo, 7);
}

// The returned lastDate is the later of the old date and the entry's own: an entry of 1 December
// leaves it at the 6th, one of the 8th moves it forward.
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
