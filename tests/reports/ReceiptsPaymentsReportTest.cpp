// The Receipts and Payments builder on small year files: one row per group and
// numeric account in code-number order, each row's code and name from one head,
// the balance rules, the periods, the OB/CB and Total rows, and on balanced years
// the same cash closing as the Cash Book.

#include "reports/ReceiptsPaymentsReport.h"
#include "reports/CashBookReport.h"
#include "reports/RowKinds.h"
#include "tests/reports/CashBookTestYear.h"

#include <gtest/gtest.h>

using namespace reports;
using namespace reports::receiptsPayments;
using cashBookYear::paise;
using cashBookYear::Year;

namespace {

struct Shown {
    QString code, head;
    qint64 receipts, payments, balance;
    bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << s.code.toStdString() << "|" << s.head.toStdString() << "|" << s.receipts << "|"
              << s.payments << "|" << s.balance;
}

QList<Shown> entries(const Report& r) {
    QList<Shown> out;
    for (const Line& l : r.lines)
        if (l.kind == rowKind::entry)
            out.append({l.code, l.head, l.receipts, l.payments, l.balance});
    return out;
}

// The OB/CB and Total rows against sums taken here.
void expectTotals(const Report& r) {
    ASSERT_GE(r.lines.size(), 2);
    const Line& obcb = r.lines[r.lines.size() - 2];
    const Line& total = r.lines.last();
    ASSERT_EQ(obcb.kind, rowKind::closing);
    ASSERT_EQ(total.kind, rowKind::total);
    EXPECT_EQ(cellText(obcb, Field::Head), "OB/CB ");
    EXPECT_EQ(obcb.receipts, r.cashOpening);
    EXPECT_EQ(obcb.payments, r.cashClosing);
    qint64 in = 0, out = 0, bal = 0;
    for (const Line& l : r.lines)
        if (l.kind == rowKind::entry) in += l.receipts, out += l.payments, bal += l.balance;
    EXPECT_EQ(total.receipts, r.cashOpening + in);
    EXPECT_EQ(total.payments, out + r.cashClosing);
    EXPECT_EQ(total.balance, bal);
}

class ReceiptsPaymentsReport : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(y.ok()); }
    Report run(const ReportOptions& o) {
        auto r = build(o);
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        return r.ok() ? *r : Report{};
    }
    Year y;
};

} // namespace

TEST_F(ReceiptsPaymentsReport, RowsBySlotWithOneHeadsCodeAndNameAndTheirBalanceRules) {
    y.head("C", "Cash", "D", 1000.0, 200.0);
    y.head("101", "Grant", "D", 500.0); // numeric: receipts less payments only
    y.head("0101", "Old grant", "C");   // the same number: one row, the first head's
    y.head("65", "Sixty-five", "C");    // a number at a letter's place stays its own row
    y.head("A", "Admission", "D");      // group, debit
    y.head("A001", "Term fee", "D", 300.0, QVariant(), "A");
    y.head("A002", "Late fee", "D", 50.0, QVariant(), "A");
    y.head("E", "Establishment", ""); // group without a nature: the credit rule
    y.head("E001", "Salary", "", 40.0, QVariant(), "E");
    y.head("5", "Below ten", "C"); // below and above the old table's range
    y.head("3500", "Above three thousand", "C");
    y.head("F", "Fees idle", "D"); // a group with openings and no rows
    y.head("F001", "Idle", "D", 70.0, QVariant(), "F");
    y.head("G", "Moved", "D");
    y.batch("2007-04-10", {{"101", 5000, 0},
                           {"0101", 100, 0},
                           {"65", 30, 0},
                           {"A001", 0, 200},
                           {"A002", 25, 0},
                           {"E001", 0, 400},
                           {"5", 7, 0},
                           {"3500", 0, 9},
                           {"G", 60, 60}});
    y.batch("2007-05-10", {{"777", 11, 0}}); // a code without a head is shown and counted
    const Report r = run(y.options(kindReceiptsPayments));
    const QList<Shown> expected{
        {"5", "Below ten", 700, 0, 700},
        {"65", "Sixty-five", 3000, 0, 3000},
        {"A", "Admission", 2500, 20000, paise(300 + 50) + 20000 - 2500},
        {"E", "Establishment", 0, 40000, paise(40) - 40000},
        {"F", "Fees idle", 0, 0, paise(70)},
        {"G", "Moved", 6000, 6000, 0},
        {"0101", "Old grant", paise(5100), 0, paise(5100)},
        {"777", "", 1100, 0, 1100},
        {"3500", "Above three thousand", 0, 900, -900},
    };
    EXPECT_EQ(entries(r), expected);
    // The cash account: OB and CB from the same opening (OBalance + CBalance).
    EXPECT_EQ(r.cashOpening, paise(1200));
    EXPECT_EQ(r.cashClosing, paise(1200 + 5000 + 100 + 30 - 200 + 25 - 400 + 7 - 9 + 11));
    expectTotals(r);
    EXPECT_EQ(cellText(r.lines[5], Field::Balance), "0.00") << "moved, so shown";
    EXPECT_EQ(cellText(r.lines[4], Field::Receipts), "");
    EXPECT_EQ(cellText(r.lines[0], Field::SortKey), "000005000)");
    EXPECT_EQ(cellText(r.lines[2], Field::SortKey), "0000065000");
    EXPECT_EQ(cellText(r.lines[1], Field::SortKey), "000065000)");

    // Without "With Balance" a group that did not move goes.
    ReportOptions o = y.options(kindReceiptsPayments);
    o.withBalance = false;
    const Report moved = run(o);
    for (const Shown& s : entries(moved))
        EXPECT_NE(s.code, "F");
    expectTotals(moved);
}

TEST_F(ReceiptsPaymentsReport, PeriodsTakeEarlierRowsIntoBalancesOnly) {
    y.head("C", "Cash", "D", 100.0);
    y.head("A", "Admission", "C");
    y.head("A001", "Term fee", "C", 10.0, QVariant(), "A");
    y.head("150", "Grant", "C");
    const struct {
        const char* date;
        const char* code;
        double receipts;
    } rows[] = {
        {"2007-04-01", "A001", 1},  {"2007-09-30", "150", 2},   {"2007-10-01", "A001", 4},
        {"2008-01-09", "150", 8},   {"2008-01-10", "A001", 16}, {"2008-02-29", "150", 32},
        {"2008-03-01", "A001", 64}, {"2008-03-20", "150", 128}, {"2008-03-21", "A001", 256}};
    for (const auto& row : rows)
        y.batch(QString::fromLatin1(row.date), {{QString::fromLatin1(row.code), row.receipts, 0}});
    struct Case {
        const char* name;
        ReportOptions options;
        double groupBefore, groupIn, numberBefore, numberIn;
        const char* title;
    };
    const ReportOptions base = y.options(kindReceiptsPayments);
    const Case cases[] = {
        {"October to February", Year::months(base, 10, 2), 1, 4 + 16, 2, 8 + 32,
         "Receipts and Payments  -  October to February 2007-08"},
        {"March alone", Year::months(base, 3, 3), 1 + 4 + 16, 64 + 256, 2 + 8 + 32, 128,
         "Receipts and Payments  -  March 2008"},
        {"10 January to 20 March", Year::days(base, QDate(2008, 1, 10), QDate(2008, 3, 20)), 1 + 4,
         16 + 64, 2 + 8, 32 + 128, "Receipts and Payments  -  10-01-2008 to 20-03-2008"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Report r = run(c.options);
        const QList<Shown> expected{
            {"A", "Admission", paise(c.groupIn), 0, paise(10 + c.groupBefore + c.groupIn)},
            {"150", "Grant", paise(c.numberIn), 0, paise(c.numberBefore + c.numberIn)},
        };
        EXPECT_EQ(entries(r), expected);
        EXPECT_EQ(r.subTitle, c.title);
        const double before = c.groupBefore + c.numberBefore;
        EXPECT_EQ(r.cashOpening, paise(100 + before));
        EXPECT_EQ(r.cashClosing, paise(100 + before + c.groupIn + c.numberIn));
        expectTotals(r);
    }
}

// Rows dated before the year, after the period or not at all: the year counts every row,
// a period only those from the year's first day to its last, each on its side of the
// first day; the cash lines take the cash rows the same way.
TEST_F(ReceiptsPaymentsReport, RowsOutsideThePeriodOrUndatedCountInTheYearOnly) {
    y.head("C", "Cash", "D", 100.0);
    y.head("A", "Admission", "C");
    y.head("A001", "Term fee", "C", 10.0, QVariant(), "A");
    y.head("150", "Grant", "C");
    y.head("B", "Books", "C"); // a head with no rows
    y.row("2007-03-31", "A001", 1, 0);
    ASSERT_TRUE(
        y.conn->exec(QStringLiteral("INSERT INTO Transactions (Rec, RDate, Code, "
                                    "Receipts, Payments) VALUES (99, NULL, 'A001', 2, 0)")));
    y.row("2007-09-30", "150", 8, 0);
    y.row("2007-10-01", "150", 4, 0);
    y.row("2008-02-29", "A001", 16, 0);
    y.row("2008-03-01", "A001", 32, 0);
    y.row("2007-09-30", "C", 128, 0);
    y.row("2007-10-01", "C", 0, 64);
    struct Case {
        const char* name;
        ReportOptions options;
        double groupIn, groupBalance, numberIn, numberBalance, cashOpening, cashClosing;
    };
    const ReportOptions base = y.options(kindReceiptsPayments);
    const Case cases[] = {
        {"the year", base, 1 + 2 + 16 + 32, 10 + 51, 8 + 4, 12, 100, 100 + 64 - 128},
        {"October to February", Year::months(base, 10, 2), 16, 10 + 16, 4, 8 + 4, 100 - 128,
         100 - 128 + 64},
        {"1 October to 29 February", Year::days(base, QDate(2007, 10, 1), QDate(2008, 2, 29)), 16,
         10 + 16, 4, 8 + 4, 100 - 128, 100 - 128 + 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int parts : {1, 2}) {
            setReadSplit({1, parts});
            const Report r = run(c.options);
            const QList<Shown> expected{
                {"A", "Admission", paise(c.groupIn), 0, paise(c.groupBalance)},
                {"150", "Grant", paise(c.numberIn), 0, paise(c.numberBalance)},
            };
            EXPECT_EQ(entries(r), expected) << parts << " stretches";
            EXPECT_EQ(r.cashOpening, paise(c.cashOpening));
            EXPECT_EQ(r.cashClosing, paise(c.cashClosing));
            expectTotals(r);
        }
    }
    setReadSplit({100000, 0});
}

// On balanced years, as Accept writes them, the statement's cash closing is the Cash
// Book's, and its Total's two sides are equal.
TEST_F(ReceiptsPaymentsReport, OnBalancedYearsTheCashClosingIsTheCashBooks) {
    y.head("C", "Cash", "D", 2500.0);
    y.head("A", "Admission", "C");
    y.head("A001", "Term fee", "C", 10.0, QVariant(), "A");
    y.head("B", "Banks", "D");
    y.head("B001", "SBI", "D", 10000.0, QVariant(), "B");
    y.head("101", "Grant", "D", 500.0);
    y.batch("2007-04-03", {{"A001", 1200, 0}, {"B001", 0, 3000}});
    y.batch("2007-06-15", {{"101", 5000, 0}, {"B001", 4000, 0}});
    y.batch("2007-11-30", {{"A001", 0, 10000.55}, {"B001", 250.25, 0}});
    y.batch("2008-03-31", {{"101", 0, 99.99}});
    const ReportOptions base = y.options(kindReceiptsPayments);
    const ReportOptions periods[] = {
        base,
        Year::months(base, 4, 4),
        Year::months(base, 6, 11),
        Year::months(base, 12, 3),
        Year::days(base, QDate(2007, 6, 15), QDate(2008, 3, 31)),
    };
    for (const ReportOptions& o : periods) {
        SCOPED_TRACE(int(o.period) * 100 + o.fromMonth * 10 + o.toMonth);
        const Report rp = run(o);
        ReportOptions cb = o;
        cb.kind = kindCashBook;
        auto book = cashBook::build(cb, {});
        ASSERT_TRUE(book.ok()) << book.error().toStdString();
        EXPECT_EQ(rp.cashOpening, book->opening);
        EXPECT_EQ(rp.cashClosing, book->closing);
        expectTotals(rp);
        EXPECT_EQ(rp.lines.last().receipts, rp.lines.last().payments);
    }
    // The numeric head of the worked example: its receipts less payments alone.
    const Report year = run(base);
    EXPECT_EQ(entries(year).last(),
              (Shown{"101", "Grant", paise(5000), paise(99.99), paise(5000 - 99.99)}));
}

TEST_F(ReceiptsPaymentsReport, AnEmptyChartGivesOnlyTheCashRowsAndAFailingReadAReason) {
    const Report r = run(y.options(kindReceiptsPayments));
    ASSERT_EQ(r.lines.size(), 2);
    expectTotals(r);
    EXPECT_EQ(cellText(r.lines[0], Field::Receipts), "0.00");
    ASSERT_TRUE(y.conn->exec(QStringLiteral("DROP TABLE Heads")).ok());
    const auto failed = build(y.options(kindReceiptsPayments));
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().contains(QStringLiteral("Heads"))) << failed.error().toStdString();
}

// The sums read in stretches of the codes on several threads are the sums of one read: the
// same rows in the same order, whatever the stretches, the case of a code or a code the
// chart lacks, for the year and for a period.
TEST_F(ReceiptsPaymentsReport, ReadInStretchesOfTheCodesAsInOneRead) {
    y.head("C", "Cash", "D", 1000.0);
    y.head("a", "Admission", "D");
    y.head("A001", "Term fee", "D", 300.0, QVariant(), "A");
    y.head("b", "Books", "C");
    y.head("B7", "Library", "C", 20.0, QVariant(), "B");
    y.head("101", "Grant", "D", 500.0);
    y.head("0101", "Old grant", "C");
    y.head("E", "Establishment", "");
    y.head("E001", "Salary", "", 40.0, QVariant(), "E");
    y.head("Z9", "Last", "C");
    y.batch("2007-04-10", {{"101", 5000, 0}, {"0101", 100, 0}, {"a001", 0, 200}, {"A001", 25, 0}});
    y.batch("2007-06-10", {{"B7", 30, 0}, {"b7", 0, 5}, {"E001", 0, 400}, {"777", 11, 0}});
    y.batch("2008-01-10", {{"Z9", 1, 0}, {"e001", 2, 0}, {"A", 3, 0}, {"zz", 0, 4}});
    const auto shown = [](const Report& r) {
        QList<Shown> out;
        for (const Line& l : r.lines)
            out.append(
                {l.code + QString::number(l.kind), l.head, l.receipts, l.payments, l.balance});
        return out;
    };
    const ReportOptions base = y.options(kindReceiptsPayments);
    for (const ReportOptions& o : {base, Year::months(base, 6, 12)}) {
        setReadSplit({1000000, 1});
        const Report one = run(o);
        ASSERT_GE(entries(one).size(), 5);
        for (int parts : {2, 3, 7, 64}) {
            setReadSplit({1, parts});
            EXPECT_EQ(shown(run(o)), shown(one)) << parts << " stretches";
        }
    }
    // Rows of no head (an empty code, or spaces) come into no line, in one read or in many.
    setReadSplit({1000000, 1});
    const Report before = run(base);
    y.row("2007-05-10", "", 70, 0);
    y.row("2007-05-11", "   ", 0, 9);
    for (int parts : {1, 3}) {
        setReadSplit({1, parts});
        EXPECT_EQ(shown(run(base)), shown(before)) << parts << " stretches";
    }

    // Codes stored as numbers or bytes, and a file without the code indexes, where the engine
    // keeps each stretch to its end: the same report.
    for (const QVariant& code : {QVariant(qint64(777)), QVariant(QByteArray("A")),
                                 QVariant(QByteArray()), QVariant(QByteArray("\0", 1))})
        ASSERT_TRUE(y.conn
                        ->exec(QStringLiteral("INSERT INTO Transactions (Rec, RDate, Code, "
                                              "Receipts, Payments) VALUES (900, ?, ?, 8, 0)"),
                               {QDate(2007, 7, 1), code})
                        .ok());
    QList<QList<Shown>> indexed;
    for (const ReportOptions& o : {base, Year::months(base, 6, 12)})
        for (int parts : {1, 3, 64}) {
            setReadSplit({1, parts});
            indexed << shown(run(o));
        }
    for (const char* index : {"ix_Transactions_CodeSums", "ix_Transactions_CodeDateSums"})
        ASSERT_TRUE(y.conn->exec(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index))).ok());
    int at = 0;
    for (const ReportOptions& o : {base, Year::months(base, 6, 12)})
        for (int parts : {1, 3, 64}) {
            setReadSplit({1, parts});
            EXPECT_EQ(shown(run(o)), indexed.value(at++)) << parts << " stretches, no index";
        }
    setReadSplit({100000, 0});
}

// A sum past 64-bit paise fails the report, with the index or without it, in one read or in
// stretches.
TEST_F(ReceiptsPaymentsReport, ASumPastThePaiseRangeFailsTheReport) {
    y.head("C", "Cash", "D", 1000.0);
    y.head("A1", "Fees", "D");
    y.head("B1", "Books", "C");
    y.batch("2007-04-10", {{"A1", 5000, 0}, {"B1", 0, 7}});
    y.row("2007-04-11", "B1", 5e16, 0);
    y.row("2007-04-12", "B1", 5e16, 0);
    struct Restore {
        ~Restore() { setReadSplit({100000, 0}); }
    } restore;
    for (bool dropped : {false, true}) {
        if (dropped) {
            ASSERT_TRUE(y.conn->exec(QStringLiteral("DROP INDEX ix_Transactions_CodeSums")).ok());
        }
        for (int parts : {1, 2}) {
            setReadSplit({1, parts});
            const auto r = build(y.options(kindReceiptsPayments));
            ASSERT_FALSE(r.ok()) << parts << (dropped ? " without the index" : "");
            EXPECT_TRUE(r.error().contains(QStringLiteral("overflow"))) << r.error().toStdString();
        }
    }
}
