// A day's rows, the counters and head balances, read from temporary year files.

#include "cashbook/CashBookDay.h"
#include "tests/support/CashBookTestData.h"
#include "core/data/Db.h"
#include "cashbook/HeadBalance.h"
#include "tests/support/YearFixture.h"
#include "core/gMain.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <limits>
#include <vector>

using namespace cashBookTest;

namespace {

// Runs the cash-book services against a temporary year file: a test stores heads and rows through
// one open connection, calls a reader or a balance function on that same connection, and compares
// the result with values worked out by hand. GoogleTest builds a new fixture for each test, so
// rows stored by one test do not reach the next. Table-driven tests share one file across their
// cases and therefore empty the tables before storing a case's rows. The order of the stores
// matters as well, because several expectations depend on which of two equal rows or heads was
// stored first.
class CashBookServices : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, which is why the tests dereference
    // conn without checking it.
    void SetUp() override {
        ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
        conn = fx.open();
        ASSERT_TRUE(conn);
    }
    YearFixture fx;
    // Declared after fx so that it is destroyed first: the fixture's hold on the connection ends
    // before the year file's owner goes away.
    std::shared_ptr<db::Connection> conn;
};

// ---- first-load counters ----

struct CounterCase {
    const char* name;
    std::vector<TxRow> rows;
    bool hasRows;
    // Zero stands for "no row carries such a number", as in the empty year or the receipt number
    // of the case with two rows of Rec 7.
    qint64 lastRec, lastReceiptNo, lastVoucherNo;
    // The first is the date of the row with the last Rec, the second the greatest date among the
    // rows. They part when the last row is back-dated: Rec 2 on 1 June after Rec 1 on 10 June
    // gives 1 June and 10 June. An empty year leaves both invalid.
    QDate lastRowDate, latestDate;
};

TEST_F(CashBookServices, CountersFollowTheLatestRowsThatCarryANumber) {
    // The numbers come from the latest row by Rec that has one, not from the largest number. In
    // the second case Rec 13 has neither, so the receipt number is 7 from Rec 11 and the voucher
    // number is 3 from Rec 12, although Rec 10 holds 5. In the third case Rec 3 gives receipt 2,
    // although Rec 1 holds 9.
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
        ASSERT_TRUE(conn->exec(QStringLiteral("DELETE FROM Transactions")).ok());
        // Rows are stored in the order listed, and the tie on Rec 7 relies on it: the second row
        // of the pair supplies voucher 4 and 2 June.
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

TEST_F(CashBookServices, ReadFailuresTellAnOldFormatFileFromOthers) {
    // Renaming leaves the file without a table of the expected name, which is the state reported
    // as the old format. It also frees the name for the unreadable table created below.
    ASSERT_TRUE(conn->exec(QStringLiteral("ALTER TABLE Transactions RENAME TO Old_Trans")).ok());
    cashBookDay::ReadFailure failure;
    EXPECT_FALSE(cashBookDay::readCounters(*conn, &failure).ok());
    EXPECT_TRUE(failure.oldFormat);

    // A table that is there but can't be read is not an old-format file.
    ASSERT_TRUE(conn->exec(QStringLiteral("CREATE TABLE Transactions (X TEXT)")).ok());
    // A fresh object, so the oldFormat flag set by the first call can't be mistaken for the
    // outcome of the second.
    cashBookDay::ReadFailure other;
    EXPECT_FALSE(cashBookDay::readCounters(*conn, &other).ok());
    EXPECT_FALSE(other.oldFormat);
    EXPECT_FALSE(other.error.isEmpty());
}

TEST_F(CashBookServices, DayRowsComeInRecOrderWithTheirHeads) {
    addHead(*conn, QStringLiteral("A001"), QStringLiteral("Fees"), QStringLiteral("C"));
    // A second head with the same code must neither add a second copy of the row to the day nor
    // replace the first head's name.
    addHead(*conn, QStringLiteral("A001"), QStringLiteral("Second head, same code"),
            QStringLiteral("C"));
    // Stored before Rec 4, so the expected order 4, 5 can't come from the stored order.
    addTx(*conn, {5, "2007-05-02", "A001", 1500.5, 0, 3, 0, "late fee", "CHQ 12", "2007-05-01"});
    addTx(*conn, {4, "2007-05-02", "Z999", 0, 20, 0, 2});
    addTx(*conn, {6, "2007-05-03", "A001", 1, 0, 4, 0});
    auto day = cashBookDay::readDay(*conn, QDate(2007, 5, 2));
    ASSERT_TRUE(day.ok()) << day.error().toStdString();
    // Three rows are stored but the one of 3 May belongs to another day. The count also shows that
    // the doubled head did not double Rec 5. It is asserted because the lines below index into the
    // result.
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

// The day's rows come from the index and are put in Rec order afterwards: ties keep
// the stored order, a row without a Rec goes first, and a head is found for a code
// whose letters differ in case only (the first head in stored order), as the columns
// compare codes.
TEST_F(CashBookServices, DayRowsKeepRecOrderAndFindHeadsWhateverTheCase) {
    // "b7" is stored before "B7", so "Books" is the head for rows of either spelling.
    addHead(*conn, QStringLiteral("b7"), QStringLiteral("Books"), QStringLiteral("C"));
    addHead(*conn, QStringLiteral("B7"), QStringLiteral("Books again"), QStringLiteral("C"));
    addHead(*conn, QStringLiteral("Z1"), QStringLiteral("Another day's head"), QStringLiteral("C"));
    // Stored ahead of the upper-case one on purpose: if the lookup folded letters beyond ASCII,
    // the row with code "Ä5" would get "Lower umlaut".
    addHead(*conn, QStringLiteral("ä5"), QStringLiteral("Lower umlaut"), QStringLiteral("C"));
    addHead(*conn, QStringLiteral("Ä5"), QStringLiteral("Upper umlaut"), QStringLiteral("C"));
    // Stored out of Rec order, and codes sorting against the Rec order in the index.
    addTx(*conn, {30, "2007-06-01", "A1", 1, 0, 0, 0, "third"});
    addTx(*conn, {10, "2007-06-01", "B7", 0, 2, 0, 0, "first"});
    addTx(*conn, {20, "2007-06-01", "z9", 3, 0, 0, 0, "tie, stored first"});
    addTx(*conn, {20, "2007-06-01", "B7", 4, 0, 0, 0, "tie, stored second"});
    // The only row that uses head Z1, and it lies on the next day, so neither may appear in the
    // result for 1 June.
    addTx(*conn, {5, "2007-06-02", "Z1", 5, 0, 0, 0, "next day"});
    addTx(*conn, {40, "2007-06-01", "Ä5", 6, 0, 0, 0, "umlaut"});
    // Written as plain SQL because TxRow holds a number for Rec and can't express NULL. The reader
    // returns such a row with rec 0, which is how the first expected entry finds it.
    ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Transactions (Rec, RDate, Code, Narration)"
                                          " VALUES (NULL, '2007-06-01', 'b7', 'no rec')"))
                    .ok());
    auto day = cashBookDay::readDay(*conn, QDate(2007, 6, 1));
    ASSERT_TRUE(day.ok()) << day.error().toStdString();
    struct Want {
        qint64 rec;
        const char* narration;
        const char* code;
        const char* head;
    };
    const std::vector<Want> want = {
        {0, "no rec", "b7", "Books"},
        {10, "first", "B7", "Books"},
        {20, "tie, stored first", "z9", ""},
        {20, "tie, stored second", "B7", "Books"},
        {30, "third", "A1", ""},
        // Beyond ASCII the column tells the letters apart: only the stored code's head.
        {40, "umlaut", "Ä5", "Upper umlaut"},
    };
    // Asserted before the loop, since the loop indexes the day by the positions of the expected
    // rows.
    ASSERT_EQ(day->size(), qsizetype(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        const cashBookDay::DayRow& r = day->at(qsizetype(i));
        SCOPED_TRACE(want[i].narration);
        EXPECT_EQ(r.rec, want[i].rec);
        EXPECT_EQ(r.narration, QString::fromUtf8(want[i].narration));
        EXPECT_EQ(r.code, QString::fromUtf8(want[i].code));
        EXPECT_EQ(r.head, QString::fromUtf8(want[i].head));
        EXPECT_EQ(r.date, QDate(2007, 6, 1));
    }
}

// A large day keeps every row's texts as stored, in Rec order, across the blocks its texts
// fill: narrations of every length with letters beyond ASCII, and absent values.
TEST_F(CashBookServices, ALargeDayKeepsEveryRowAsStored) {
    addHead(*conn, QStringLiteral("A1"), QStringLiteral("Fees"), QStringLiteral("C"));
    // One transaction around the 3000 inserts spares a commit for each row.
    db::Transaction tx(*conn);
    ASSERT_TRUE(tx.ok());
    const int n = 3000;
    struct Want {
        qint64 rec;
        QString code, narration, cheque, dBookId;
    };
    std::vector<Want> want;
    for (int i = 0; i < n; ++i) {
        // Stored against the Rec order: odd rows first, from the top down.
        const qint64 rec = i % 2 ? n - i : i + 1;
        // Everything expected of a row is derived from its rec. A multiple of 5 has no narration;
        // otherwise the length is rec % 101, from 0 to 100 letters. Ten repeats are enough for
        // that: rec 201 builds 110 letters and keeps 100, while a one-digit rec builds 90 and
        // keeps at most 9.
        Want w;
        w.rec = rec;
        // A multiple of 3 has no code, and such a row must come back with an empty head as well.
        w.code = rec % 3 ? QStringLiteral("A1") : QString();
        // Up to the column's 100 letters, most of two bytes: the texts fill several blocks.
        w.narration =
            rec % 5
                ? QStringLiteral("Row %1 \u00e0\u00e9 ").arg(rec).repeated(10).left(int(rec % 101))
                : QString();
        w.cheque = rec % 4 ? QString() : QStringLiteral("Chq %1").arg(rec);
        // A multiple of 7 has no id. The reader gives "0" for it, not an empty text, and the check
        // below expects that.
        w.dBookId = rec % 7 ? QStringLiteral("07120%1").arg(rec) : QString();
        ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Transactions (Rec, RDate, Code,"
                                              " Narration, Cheque, Receipts, DBookID)"
                                              " VALUES (?, '2007-06-01', ?, ?, ?, ?, ?)"),
                               {double(rec), orNull(w.code), orNull(w.narration), orNull(w.cheque),
                                double(rec) / 100, orNull(w.dBookId)})
                        .ok())
            << conn->lastError().toStdString();
        want.push_back(w);
    }
    addTx(*conn, {n + 1, "2007-06-02", "A1", 1, 0, 0, 0, "next day"});
    ASSERT_TRUE(tx.commit().ok());
    // std::sort may swap rows of equal rec, which does no harm here: their fields are derived from
    // rec alone and so are identical.
    std::sort(want.begin(), want.end(), [](const Want& a, const Want& b) { return a.rec < b.rec; });

    // The same day is read through both interfaces, one addressed by field and index, the other
    // giving whole row objects. The loop holds them against the same expectations, so the two
    // can't drift apart.
    auto lines = cashBookDay::readDayLines(*conn, QDate(2007, 6, 1));
    auto rows = cashBookDay::readDay(*conn, QDate(2007, 6, 1));
    ASSERT_TRUE(lines.ok()) << lines.error().toStdString();
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(lines->size(), n);
    ASSERT_EQ(rows->size(), n);
    for (int i = 0; i < n; ++i) {
        const Want& w = want[size_t(i)];
        SCOPED_TRACE(w.rec);
        // Asserted, not merely expected: once one row is out of place the later ones would be too,
        // and the test would report thousands of follow-on failures.
        ASSERT_EQ(lines->rec(i), w.rec);
        EXPECT_EQ(lines->code(i), w.code);
        EXPECT_EQ(lines->head(i), w.code.isEmpty() ? QString() : QStringLiteral("Fees"));
        EXPECT_EQ(lines->narration(i), w.narration);
        EXPECT_EQ(lines->cheque(i), w.cheque);
        EXPECT_EQ(lines->dBookId(i), w.dBookId.isEmpty() ? QStringLiteral("0") : w.dBookId);
        EXPECT_DOUBLE_EQ(lines->receipts(i), double(w.rec) / 100);
        EXPECT_EQ(lines->date(i), QDate(2007, 6, 1));
        // The insert above names no cheque date, so the column is empty and must read as an
        // invalid date.
        EXPECT_FALSE(lines->chequeDate(i).isValid());
        const cashBookDay::DayRow& r = rows->at(i);
        EXPECT_EQ(r.rec, w.rec);
        EXPECT_EQ(r.narration, w.narration);
        EXPECT_EQ(r.dBookId, lines->dBookId(i));
    }
}

// ---- head balances ----

struct BalanceCase {
    const char* name;
    QString code;
    QString crDr; // "-" : no head row
    double opening, second;
    double receipts, payments;
    // Whole paise make the comparison exact: 1,500.00 is 150000.
    qint64 balance; // paise
    QString receiptsText, paymentsText, balanceText;
};

TEST_F(CashBookServices, HeadBalanceRulesApplyInOrder) {
    // Cash adds both openings and the payments and takes off the receipts: 2000 + 500 + 700 - 200
    // = 3000. A001 of nature D goes the same way: 1000 + 800 - 300 = 1500. Codes 150 and 50 are
    // numeric and give 500 - 200 = 300 despite nature D. Nature C adds receipts: 100 + 500 - 200 =
    // 400. With no rows both totals read "0", but with receipts alone the payments text is blank.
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
        // An empty code asks for the cash account, so the rows and the head are stored under "C",
        // and the result must name "C" too.
        const QString stored = c.code.isEmpty() ? QStringLiteral("C") : c.code;
        if (c.crDr != QLatin1String("-"))
            addHead(*conn, stored, QStringLiteral("Head"), c.crDr, c.opening, c.second);
        // Split the totals over two rows each, so sums are sums.
        qint64 rec = 1;
        // The two rows lie near opposite ends of the April to March year, so a sum over part of
        // the year would fall short. For 500 they hold 499.50 and 0.50.
        if (c.receipts > 0) {
            addTx(*conn, {rec++, "2007-04-05", stored, c.receipts - 0.5, 0});
            addTx(*conn, {rec++, "2008-03-30", stored, 0.5, 0});
        }
        if (c.payments > 0) {
            addTx(*conn, {rec++, "2007-04-05", stored, 0, c.payments - 0.25});
            addTx(*conn, {rec++, "2007-09-05", stored, 0, 0.25});
        }
        // A row of another account must not leak in. Its equal sides would cancel out in the
        // balance, but the texts would show it: receipts of 300.00 would read 1,299.00.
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

TEST_F(CashBookServices, CashOpeningTakesOnlyStoredValues) {
    addHead(*conn, QStringLiteral("C"), QStringLiteral("Cash Account"), QStringLiteral("D"), 2000.0,
            500.0);
    auto o = headBalances::cashOpening(*conn);
    ASSERT_TRUE(o.ok());
    EXPECT_TRUE(o->hasOpening);
    EXPECT_DOUBLE_EQ(o->opening, 2000.0);
    EXPECT_DOUBLE_EQ(o->openingAll, 2500.0);
    // NULL is not the same as a stored zero: the flags must report that there is no opening at
    // all.
    ASSERT_TRUE(
        conn->exec(QStringLiteral("UPDATE Heads SET OBalance = NULL, CBalance = NULL")).ok());
    o = headBalances::cashOpening(*conn);
    ASSERT_TRUE(o.ok());
    EXPECT_FALSE(o->hasOpening);
    EXPECT_FALSE(o->hasAll);
}

TEST_F(CashBookServices, FiguresTooLargeToSumFailTheBalanceInsteadOfWrapping) {
    struct Case {
        const char* name;
        QString code;
        double opening, second;
        std::vector<double> receipts, payments;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Paise are kept in 64 bits, which end near 9.22e18. 9e16 rupees are 9e18 paise and still fit,
    // but two such figures make 1.8e19 and do not. 1e308 is too large by itself, and a payment of
    // 1 added to it must not hide that. The pairs cover opening with second figure, receipt with
    // receipt, and opening with payment.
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
        // The streamed balance is evaluated only if the assertion fails, which is when t does hold
        // a value.
        ASSERT_FALSE(t.ok()) << "balance " << t->balance;
        EXPECT_EQ(t.error().toStdString(), "The figures of the account " + c.code.toStdString() +
                                               " are too large to be summed.");
    }
    // The largest amount anyone may type still sums and shows whole.
    ASSERT_TRUE(conn->exec(QStringLiteral("DELETE FROM Transactions")).ok());
    ASSERT_TRUE(conn->exec(QStringLiteral("DELETE FROM Heads")).ok());
    addHead(*conn, QStringLiteral("C"), QStringLiteral("Cash"), QStringLiteral("D"),
            gMain::fromPaise(gMain::maxAmountPaise));
    // The cash rule adds a payment to the opening, so the result is twice the largest amount:
    // 9,99,99,99,999.99 doubled is 19,99,99,99,999.98.
    addTx(*conn, {10, "2007-04-05", "C", 0, gMain::fromPaise(gMain::maxAmountPaise)});
    auto t = headBalances::compute(*conn, QStringLiteral("C"));
    ASSERT_TRUE(t.ok()) << t.error().toStdString();
    EXPECT_EQ(headBalances::texts(*t).balanceText.toStdString(), "19,99,99,99,999.98");
}

} // namespace
