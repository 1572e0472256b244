// The Cash Book builder on small year files: days in record order, the cash
// account's rows left out, openings and closings on the side they stand on, the
// periods and their openings, the selection after a drill-down and a failing read.

#include "reports/CashBookReport.h"
#include "core/gMain.h"
#include "reports/ReportData.h"
#include "reports/RowKinds.h"
#include "tests/reports/CashBookTestYear.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace reports;
using namespace reports::cashBook;
using cashBookYear::paise;
using cashBookYear::Year;

namespace {

// The shape of a report: a letter per line (H heading, O opening, E entry, C closing,
// T total) and, for entries, the record number.
QString shape(const Report& r) {
    QStringList out;
    for (const Line& l : r.lines) {
        switch (l.kind) {
        case rowKind::heading:
            out << QStringLiteral("H") + cellText(l, Field::Desc);
            break;
        case rowKind::opening:
            out << QStringLiteral("O");
            break;
        case rowKind::entry:
            out << QStringLiteral("E") + cellText(l, Field::Rec);
            break;
        case rowKind::closing:
            out << QStringLiteral("C");
            break;
        default:
            out << QStringLiteral("T");
        }
    }
    return out.join(QLatin1Char(' '));
}

// Every day: its Total's two sides equal; the closing is the opening plus the day's
// receipts less its payments whatever the signs; the next day opens with it.
void expectDaysBalance(const Report& r, qint64 opening) {
    qint64 cash = opening, in = 0, out = 0;
    for (const Line& l : r.lines) {
        switch (l.kind) {
        case rowKind::opening:
            EXPECT_EQ(l.receipts - l.payments, cash) << "opening carries the last closing";
            EXPECT_TRUE(l.receipts >= 0 && l.payments >= 0 && (l.receipts == 0 || l.payments == 0));
            in = l.receipts, out = l.payments;
            break;
        case rowKind::entry:
            cash += l.receipts - l.payments;
            in += l.receipts, out += l.payments;
            break;
        case rowKind::closing:
            EXPECT_EQ(l.payments - l.receipts, cash);
            EXPECT_TRUE(l.receipts >= 0 && l.payments >= 0);
            in += l.receipts, out += l.payments;
            break;
        case rowKind::total:
            EXPECT_EQ(l.receipts, in) << cellText(l, Field::Date).toStdString();
            EXPECT_EQ(l.payments, out) << cellText(l, Field::Date).toStdString();
            EXPECT_EQ(l.receipts, l.payments) << "a day's Total balances";
            break;
        }
    }
    EXPECT_EQ(r.closing, cash);
}

class CashBookReport : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(y.ok()); }
    Report run(const ReportOptions& o, const DrillContext& d = {}) {
        auto r = build(o, d);
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        return r.ok() ? *r : Report{};
    }
    Year y;
};

} // namespace

TEST_F(CashBookReport, DaysFollowTheRecordOrderAndLeaveTheCashAccountOut) {
    y.head(QStringLiteral("C"), QStringLiteral("Cash"), QStringLiteral("D"), 1000.0, 250.0);
    y.head(QStringLiteral("A1"), QStringLiteral("Fees"));
    y.head(QStringLiteral("B1"), QStringLiteral("SBI"));
    y.batch(QStringLiteral("2007-04-02"), {{"A1", 500, 0}, {"B1", 0, 200}});
    y.batch(QStringLiteral("2007-04-05"), {{"A1", 123456.78, 0}});
    // A date that comes back after another starts a day of its own.
    y.batch(QStringLiteral("2007-04-02"), {{"B1", 0, 50.5}});
    // No code (none, empty or spaces alone), or the cash account's in either case: neither
    // shown nor counted.
    for (const QString& none : {QString(), QStringLiteral(""), QStringLiteral("   "),
                                QStringLiteral("c"), QStringLiteral("C")})
        y.row(QStringLiteral("2007-04-05"), none, 99, 0);
    // Stored last, first in record order.
    cashBookTest::addTx(*y.conn, {0, "2007-04-01", "A1", 1});
    const Report r = run(y.options(kindCashBook));
    EXPECT_EQ(
        shape(r),
        "H01-04-2007 O E0 C T H02-04-2007 O E1 E3 C T H05-04-2007 O E5 C T H02-04-2007 O E7 C T");
    // The opening is the cash account's OBalance alone.
    EXPECT_EQ(r.opening, paise(1000));
    EXPECT_EQ(r.closing, paise(1000 + 1 + 500 - 200 + 123456.78 - 50.5));
    expectDaysBalance(r, r.opening);
    EXPECT_EQ(r.subTitle, "Cash Book 2007-08");
    EXPECT_TRUE(r.dateCaption.isEmpty());

    const Line& e = r.lines[7];
    EXPECT_EQ(cellText(e, Field::Code), "A1");
    EXPECT_EQ(cellText(e, Field::Head), "Fees");
    EXPECT_EQ(cellText(e, Field::Date), "02-04-2007");
    EXPECT_EQ(cellText(e, Field::Receipts), "500.00");
    EXPECT_EQ(cellText(e, Field::Payments), "");
    EXPECT_EQ(cellText(e, Field::RawPayments), "0");
    EXPECT_EQ(cellText(e, Field::ReceiptNo), "1");
    EXPECT_EQ(cellText(e, Field::VoucherNo), "") << "a zero voucher number shows none";
    EXPECT_EQ(cellText(r.lines[13], Field::Receipts), "1,23,456.78");
    EXPECT_EQ(cellText(r.lines[1], Field::ChDate), "O/B");
    EXPECT_EQ(cellText(r.lines[3], Field::ChDate), "C/B");
    EXPECT_EQ(cellText(r.lines[4], Field::ChDate), "Total ");
}

TEST_F(CashBookReport, NegativeOpeningsAndClosingsStandOnTheOtherSideAndEveryDayBalances) {
    struct Case {
        const char* name;
        double opening;
        QList<QList<cashBookYear::Entry>> days;
    };
    const Case cases[] = {
        {"positive throughout", 1000, {{{"A1", 300, 0}}, {{"A1", 0, 200}}}},
        {"negative opening", -500, {{{"A1", 100, 0}}, {{"A1", 900, 0}}}},
        {"closing goes negative", 100, {{{"A1", 0, 400}}, {{"A1", 0, 50}, {"A1", 20, 0}}}},
        {"zero opening", 0, {{{"A1", 0, 0.01}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Year year;
        ASSERT_TRUE(year.ok());
        year.head(QStringLiteral("C"), QStringLiteral("Cash"), QStringLiteral("D"), c.opening);
        year.head(QStringLiteral("A1"), QStringLiteral("Fees"));
        qint64 expected = paise(c.opening);
        for (int d = 0; d < c.days.size(); ++d) {
            year.batch(QStringLiteral("2007-05-%1").arg(d + 1, 2, 10, QLatin1Char('0')), c.days[d]);
            for (const auto& e : c.days[d])
                expected += paise(e.receipts) - paise(e.payments);
        }
        auto r = build(year.options(kindCashBook), {});
        ASSERT_TRUE(r.ok()) << r.error().toStdString();
        EXPECT_EQ(r->closing, expected);
        expectDaysBalance(*r, paise(c.opening));
        // No amount of an opening or closing carries a sign.
        for (const Line& l : r->lines)
            EXPECT_FALSE(cellText(l, Field::Receipts).startsWith('-') ||
                         cellText(l, Field::Payments).startsWith('-'));
    }
}

TEST_F(CashBookReport, PeriodsCountEarlierRowsOfTheYearIntoTheOpening) {
    y.head(QStringLiteral("C"), QStringLiteral("Cash"), QStringLiteral("D"), 100.0);
    y.head(QStringLiteral("A1"), QStringLiteral("Fees"));
    const struct {
        const char* date;
        double receipts;
    } rows[] = {{"2007-04-01", 1},   {"2007-04-09", 2},    {"2007-04-10", 4},
                {"2007-09-30", 8},   {"2007-10-01", 16},   {"2007-11-01", 32},
                {"2008-01-01", 64},  {"2008-01-10", 128},  {"2008-02-29", 256},
                {"2008-03-01", 512}, {"2008-03-20", 1024}, {"2008-03-21", 2048}};
    for (const auto& row : rows)
        y.batch(QString::fromLatin1(row.date), {{"A1", row.receipts, 0}});
    struct Case {
        const char* name;
        ReportOptions options;
        double opening;  // rupees before the period, with the cash account's 100
        double receipts; // in the period
        const char* caption;
    };
    const ReportOptions base = y.options(kindCashBook);
    const Case cases[] = {
        {"November to February", Year::months(base, 11, 2), 100 + 1 + 2 + 4 + 8 + 16,
         32 + 64 + 128 + 256, "November 2007"},
        {"January alone: its first day in the period", Year::months(base, 1, 1),
         100 + 1 + 2 + 4 + 8 + 16 + 32, 64 + 128, "January 2008"},
        {"April from its first day", Year::months(base, 4, 4), 100, 1 + 2 + 4, "April 2007"},
        {"daily from 10 April", Year::days(base, QDate(2007, 4, 10), QDate(2007, 4, 10)),
         100 + 1 + 2, 4, "10-04-2007"},
        {"daily 10 January to 20 March", Year::days(base, QDate(2008, 1, 10), QDate(2008, 3, 20)),
         100 + 1 + 2 + 4 + 8 + 16 + 32 + 64, 128 + 256 + 512 + 1024, "10-01-2008"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Report r = run(c.options);
        EXPECT_EQ(r.opening, paise(c.opening));
        EXPECT_EQ(r.closing, paise(c.opening + c.receipts));
        EXPECT_EQ(r.dateCaption, c.caption);
        EXPECT_EQ(r.subTitle, "Cash Book 2007-08");
        qint64 shown = 0;
        for (const Line& l : r.lines)
            if (l.kind == rowKind::entry) shown += l.receipts;
        EXPECT_EQ(shown, paise(c.receipts));
        expectDaysBalance(r, r.opening);
    }
}

TEST_F(CashBookReport, ZeroDayTotalsAndAnEmptyPeriod) {
    y.head(QStringLiteral("C"), QStringLiteral("Cash"), QStringLiteral("D"), 0.0);
    y.head(QStringLiteral("A1"), QStringLiteral("Fees"));
    y.batch(QStringLiteral("2007-06-01"), {{"A1", 0, 0}});
    y.batch(QStringLiteral("2007-06-02"), {{"A1", 0, 0}});
    // A zero day total reads 0.00 in a monthly report, blank in the others and in the last.
    const Report monthly = run(Year::months(y.options(kindCashBook), 6, 6));
    ASSERT_EQ(shape(monthly), "H01-06-2007 O E1 C T H02-06-2007 O E3 C T");
    EXPECT_EQ(cellText(monthly.lines[4], Field::Receipts), "0.00");
    EXPECT_EQ(cellText(monthly.lines[9], Field::Receipts), "");
    const Report yearly = run(y.options(kindCashBook));
    EXPECT_EQ(cellText(yearly.lines[4], Field::Receipts), "");
    // A period without entries still shows its opening and closing.
    const Report empty = run(Year::months(y.options(kindCashBook), 7, 7));
    EXPECT_EQ(shape(empty), "H01-07-2007 O C T");
}

TEST_F(CashBookReport, ADrillSelectsItsRowOnlyWhileItIsBuilding) {
    y.head(QStringLiteral("C"), QStringLiteral("Cash"), QStringLiteral("D"), 10.0);
    y.head(QStringLiteral("A1"), QStringLiteral("Fees"));
    y.batch(QStringLiteral("2007-04-02"), {{"A1", 5, 0}});
    y.batch(QStringLiteral("2007-04-03"), {{"A1", 7, 0}, {"A1", 0, 3}});
    DrillContext d;
    d.drillRec = QStringLiteral("5");
    d.drillDate = QStringLiteral("03-04-2007");
    // Left over from an earlier drill: no row is chosen and the whole year shows.
    Report r = run(y.options(kindCashBook), d);
    EXPECT_EQ(r.selectLine, -1);
    EXPECT_EQ(shape(r), "H02-04-2007 O E1 C T H03-04-2007 O E3 E5 C T");
    // While drilling: that day alone, and its row.
    d.drillActive = true;
    r = run(y.options(kindCashBook), d);
    EXPECT_EQ(shape(r), "H03-04-2007 O E3 E5 C T");
    ASSERT_GE(r.selectLine, 0);
    EXPECT_EQ(cellText(r.lines[r.selectLine], Field::Rec), "5");
    EXPECT_EQ(r.opening, paise(15));
    // By narration and amounts when no record is named.
    d.drillRec.clear();
    d.drillDesc = QStringLiteral("Entry 3");
    d.drillReceipts = QStringLiteral("7.00");
    r = run(y.options(kindCashBook), d);
    ASSERT_GE(r.selectLine, 0);
    EXPECT_EQ(cellText(r.lines[r.selectLine], Field::Rec), "3");
    // A narration that is not ASCII reads as it was written, and a drill finds it by it.
    const QString written = QStringLiteral("Śrī ₹ fees – April");
    y.row(QStringLiteral("2007-04-03"), QStringLiteral("A1"), 9, 0, written);
    d.drillDesc = written;
    d.drillReceipts = QStringLiteral("9.00");
    r = run(y.options(kindCashBook), d);
    ASSERT_GE(r.selectLine, 0);
    EXPECT_EQ(cellText(r.lines[r.selectLine], Field::Desc), written);
    EXPECT_EQ(cellText(r.lines[r.selectLine], Field::Rec), "7");
}

TEST_F(CashBookReport, AFailingReadGivesAReasonAndNoRows) {
    y.head(QStringLiteral("C"), QStringLiteral("Cash"));
    ASSERT_TRUE(y.conn->exec(QStringLiteral("DROP TABLE Transactions")).ok());
    const auto r = build(y.options(kindCashBook), {});
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().contains(QStringLiteral("Transactions"))) << r.error().toStdString();
    ReportOptions missing = y.options(kindCashBook);
    missing.connStr.clear();
    missing.yearFile = y.fx.pathFor(1999);
    EXPECT_FALSE(build(missing, {}).ok());
}

// A whole year read in parts on several threads makes the same book as one read: days
// that run across the parts, rows stored out of record order, texts
// that are not ASCII and a code without a head.
TEST_F(CashBookReport, AYearReadInPartsMakesTheSameBook) {
    y.head(QStringLiteral("C"), QStringLiteral("Cash"), QStringLiteral("D"), 75.25);
    y.head(QStringLiteral("A1"), QStringLiteral("Fees"));
    y.head(QStringLiteral("B1"), QStringLiteral("SBI"));
    for (int i = 0; i < 30; ++i)
        y.row(QStringLiteral("2007-04-%1").arg(2 + i / 7, 2, 10, QLatin1Char('0')),
              i % 3 ? QStringLiteral("A1") : QStringLiteral("B1"), i % 2 ? 10.5 * i : 0,
              i % 2 ? 0 : 3.25 * i, QStringLiteral("Śrī ₹ %1").arg(i));
    y.row(QStringLiteral("2007-05-01"), QStringLiteral("Z9"), 1, 0);

    const auto cells = [](const Report& r) {
        QStringList out;
        for (const Line& l : r.lines)
            for (Field f :
                 {Field::Rec, Field::Date, Field::Code, Field::Head, Field::Desc, Field::ChNo,
                  Field::ChDate, Field::ReceiptNo, Field::VoucherNo, Field::Receipts,
                  Field::Payments, Field::RawReceipts, Field::RawPayments})
                out << cellText(l, f);
        return out;
    };
    struct Restore {
        ~Restore() { setReadSplit({}); }
    } restore;
    for (const bool outOfOrder : {false, true}) {
        SCOPED_TRACE(outOfOrder ? "a row out of order" : "in order");
        // The first half of the table after the second in record order, each half in order
        // itself: only the meeting of two parts shows it.
        if (outOfOrder) {
            ASSERT_TRUE(y.conn
                            ->exec(QStringLiteral(
                                "UPDATE Transactions SET Rec = Rec + 1000 WHERE rowid <= 15"))
                            .ok());
        }
        setReadSplit({25000, 1});
        const Report one = run(y.options(kindCashBook));
        ASSERT_FALSE(one.lines.isEmpty());
        for (const db::Connection::PartSplit split :
             {db::Connection::PartSplit{1, 2}, db::Connection::PartSplit{2, 4},
              db::Connection::PartSplit{1, 8}}) {
            setReadSplit(split);
            const Report parts = run(y.options(kindCashBook));
            EXPECT_EQ(cells(parts), cells(one));
            EXPECT_EQ(parts.closing, one.closing);
            expectDaysBalance(parts, paise(75.25));
        }
        if (outOfOrder) {
            EXPECT_EQ(cellText(one.lines[2], Field::Rec), "16");
        }
    }
}

// The parts' rows land in one block with gaps where the cash account's own rows were and
// the days are made around them in place; a file of more days than a year has room for
// takes a block of its own. Either way the book is the one a single read makes.
TEST_F(CashBookReport, AYearWithCashRowsAndManyDaysMakesTheSameBookInParts) {
    y.head(QStringLiteral("C"), QStringLiteral("Cash"), QStringLiteral("D"), 75.25);
    y.head(QStringLiteral("A1"), QStringLiteral("Fees"));
    struct Case {
        const char* what;
        int rows;
        int daysApart; // between one row's day and the next's
    } cases[] = {{"a few days, cash rows between", 40, 0}, {"more days than a year", 900, 1}};
    struct Restore {
        ~Restore() { setReadSplit({}); }
    } restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(y.conn->exec(QStringLiteral("DELETE FROM Transactions")).ok());
        for (int i = 0; i < c.rows; ++i) {
            const QDate day = QDate(2007, 4, 1).addDays(c.daysApart ? i * c.daysApart : i / 5);
            const QString iso = day.toString(Qt::ISODate);
            y.row(iso, QStringLiteral("A1"), i % 2 ? 2.5 * i : 0, i % 2 ? 0 : 1.25 * i);
            if (i % 3 == 0) y.row(iso, QStringLiteral("C"), 0, 2.5 * i); // not shown
        }
        setReadSplit({25000, 1});
        const Report one = run(y.options(kindCashBook));
        qsizetype entries = 0, days = 0;
        for (const Line& l : one.lines) {
            entries += l.kind == rowKind::entry;
            days += l.kind == rowKind::heading;
        }
        EXPECT_EQ(entries, c.rows);
        EXPECT_EQ(one.lines.size(), entries + 4 * days);
        expectDaysBalance(one, paise(75.25));
        for (const db::Connection::PartSplit split :
             {db::Connection::PartSplit{1, 3}, db::Connection::PartSplit{7, 8}}) {
            setReadSplit(split);
            const Report parts = run(y.options(kindCashBook));
            EXPECT_EQ(shape(parts), shape(one));
            EXPECT_EQ(parts.closing, one.closing);
            expectDaysBalance(parts, paise(75.25));
        }
    }
}

TEST(ReportTexts, AmountsReadAsTheCashBookWritesThemAndDatesAsDayMonthYear) {
    for (const qint64 p : std::initializer_list<qint64>{
             0, 1LL, -1LL, 99LL, 100LL, 12345LL, 100000LL, 12345600LL, -12345678LL, 1234567890123LL,
             -99999999999999LL, qint64(gMain::maxAmountPaise)}) {
        SCOPED_TRACE(p);
        for (const bool keep : {false, true})
            EXPECT_EQ(data::amountText(p, keep),
                      gMain::formatAmount(gMain::fromPaise(p), false, keep));
        EXPECT_EQ(gMain::readPaise(data::rawText(p)), p);
    }
    EXPECT_EQ(data::rawText(-5), "-0.05");
    EXPECT_EQ(data::dayText(QDate(2008, 2, 29)), "29-02-2008");
    EXPECT_EQ(data::storedDay("2008-02-29 00:00:00"), QDate(2008, 2, 29));
    EXPECT_FALSE(data::storedDay("").isValid());
}

// A row that can't be read part-way through the period stops the build with the engine's
// reason; no report comes back to be written half-filled.
TEST_F(CashBookReport, AStepFailingPartWayGivesAReasonAndNoReport) {
    y.head(QStringLiteral("C"), QStringLiteral("Cash"), QStringLiteral("D"), 100.0);
    y.head(QStringLiteral("A1"), QStringLiteral("Fees"));
    y.batch(QStringLiteral("2007-04-02"), {{QStringLiteral("A1"), 10, 0}}); // Rec 1, 2
    y.batch(QStringLiteral("2007-05-02"), {{QStringLiteral("A1"), 20, 0}}); // Rec 3, 4
    y.batch(QStringLiteral("2007-06-02"), {{QStringLiteral("A1"), 30, 0}});
    // Receipts of Rec 3 overflow when read.
    ASSERT_TRUE(y.conn->exec(QStringLiteral("ALTER TABLE Transactions RENAME TO Stored")).ok());
    ASSERT_TRUE(y.conn
                    ->exec(QStringLiteral(
                        "CREATE VIEW Transactions AS SELECT rowid AS rowid, Rec, RDate, Code, "
                        "Narration, Cheque, "
                        "Ch_Date, Voucher_No, Receipt_No, Receipts + 0 * "
                        "abs(-9223372036854775807 - (Rec = 3)) AS Receipts, Payments FROM Stored"))
                    .ok())
        << y.conn->lastError().toStdString();
    for (const ReportOptions& o :
         {y.options(kindCashBook), Year::months(y.options(kindCashBook), 5, 6)}) {
        const auto r = build(o, {});
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.error().startsWith(QStringLiteral("The Cash Book could not be read: ")));
        EXPECT_TRUE(r.error().contains(QStringLiteral("overflow"))) << r.error().toStdString();
    }
}

// An entry's fields read back exactly as stored, whatever their size or kind: record
// numbers with a fraction, below zero or past 2^53, receipt numbers past 32 bits, a
// voucher number below zero, cheque dates, texts that are not ASCII, an empty one and one
// as long as its column holds; and enough rows to fill many of the blocks the texts are
// kept in, read in parts and sorted back into record order.
TEST_F(CashBookReport, EveryFieldOfAnEntryReadsAsStored) {
    y.head(QStringLiteral("C"), QStringLiteral("Cash"), QStringLiteral("D"), 10.0);
    y.head(QStringLiteral("A1"), QStringLiteral("Fees"));
    y.head(QStringLiteral("B1"), QStringLiteral("Śrī Bank"));
    const QString longest = QString(99, QLatin1Char('n')) + QStringLiteral("₹");
    struct Odd {
        double rec;
        const char* code;
        qint64 receiptNo, voucherNo;
        QString narration, cheque;
        const char* chDate;
        const char* recText; // as shown
    };
    const Odd odd[] = {
        {0.5, "A1", 0, 7, QStringLiteral("half"), QStringLiteral("Chq 1"), "2007-04-03", "0.5"},
        {-3, "B1", 1099511627776, 0, QStringLiteral("Śrī ₹"), QString(), nullptr, "-3"},
        {1e17, "A1", 0, -5, QString(), QStringLiteral("ü"), "2008-03-31", "100000000000000000"},
        {9007199254740996.0, "Z9", 12, 0, longest, QStringLiteral("x"), nullptr,
         "9007199254740996"},
        {2.25, "B1", 0, 0, QStringLiteral("a\tb"), QString(), "1999-12-31", "2.25"},
        // A code stored with a space after it keeps it and its head; one of ten letters.
        {2.5, "A1 ", 0, 0, QStringLiteral("spaced"), QString(), nullptr, "2.5"},
        {2.75, "LONGCODE10", 0, 0, QStringLiteral("long"), QString(), nullptr, "2.75"},
    };
    {
        db::Transaction tx(*y.conn);
        for (const Odd& o : odd)
            cashBookTest::addTx(*y.conn, {0, "2007-04-02", QString::fromLatin1(o.code), 1, 0,
                                          o.receiptNo, 0, o.narration, o.cheque,
                                          o.chDate ? QString::fromLatin1(o.chDate) : QString()});
        // addTx takes only positive numbers and whole records: the rest set as stored.
        for (qsizetype i = 0; i < qsizetype(std::size(odd)); ++i)
            ASSERT_TRUE(y.conn
                            ->exec(QStringLiteral("UPDATE Transactions SET Rec = ?, Voucher_No = ? "
                                                  "WHERE rowid = ?"),
                                   {odd[i].rec, odd[i].voucherNo, i + 1})
                            .ok());
        // Many rows in reverse record order, over several days.
        constexpr int many = 60000;
        for (int i = 0; i < many; ++i)
            cashBookTest::addTx(
                *y.conn,
                {1000000 - i, QStringLiteral("2007-05-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                 i % 2 ? QStringLiteral("A1") : QStringLiteral("B1"), 0, 1.25, 0, i + 1,
                 QStringLiteral("row %1 ").arg(i) + QString(i % 90, QLatin1Char('x'))});
        ASSERT_TRUE(tx.commit().ok());
    }
    struct Restore {
        ~Restore() { setReadSplit({}); }
    } restore;
    for (const db::Connection::PartSplit split :
         {db::Connection::PartSplit{25000, 1}, db::Connection::PartSplit{1000, 4}}) {
        setReadSplit(split);
        const Report r = run(y.options(kindCashBook));
        QList<const Line*> entries;
        for (const Line& l : r.lines)
            if (l.kind == rowKind::entry) entries << &l;
        ASSERT_EQ(entries.size(), qsizetype(std::size(odd)) + 60000);
        // Record order: -3, 0.5, 2.25, 2.5, 2.75, the many, 2^53 + 4, 1e17.
        constexpr int many = 60000;
        const std::pair<int, int> oddAt[] = {{0, 1}, {1, 0},        {2, 4},       {3, 5},
                                             {4, 6}, {5 + many, 3}, {6 + many, 2}};
        for (const auto& [k, which] : oddAt) {
            const Odd& o = odd[which];
            const Line& l = *entries[k];
            SCOPED_TRACE(o.recText);
            EXPECT_EQ(cellText(l, Field::Rec), QString::fromLatin1(o.recText));
            EXPECT_EQ(cellText(l, Field::Date), "02-04-2007");
            EXPECT_EQ(cellText(l, Field::Code), QString::fromLatin1(o.code));
            const QString code = QString::fromLatin1(o.code).trimmed();
            EXPECT_EQ(cellText(l, Field::Head), code == "A1"   ? "Fees"
                                                : code == "B1" ? "Śrī Bank"
                                                               : "");
            EXPECT_EQ(cellText(l, Field::Desc), o.narration);
            EXPECT_EQ(cellText(l, Field::ChNo), o.cheque);
            EXPECT_EQ(cellText(l, Field::ChDate),
                      o.chDate ? QDate::fromString(QString::fromLatin1(o.chDate), Qt::ISODate)
                                     .toString(QStringLiteral("dd-MM-yyyy"))
                               : QString());
            EXPECT_EQ(cellText(l, Field::ReceiptNo),
                      o.receiptNo > 0 ? QString::number(o.receiptNo) : QString());
            EXPECT_EQ(cellText(l, Field::VoucherNo),
                      o.voucherNo > 0 ? QString::number(o.voucherNo) : QString());
            EXPECT_EQ(cellText(l, Field::Receipts), "1.00");
        }
        for (int k = 5; k < 5 + many; ++k) {
            const int i = many - 1 - (k - 5); // the many, back in record order
            const Line& l = *entries[k];
            ASSERT_EQ(cellText(l, Field::Rec), QString::number(1000000 - i)) << k;
            ASSERT_EQ(cellText(l, Field::Desc),
                      QStringLiteral("row %1 ").arg(i) + QString(i % 90, QLatin1Char('x')));
            ASSERT_EQ(cellText(l, Field::Code), i % 2 ? "A1" : "B1");
            ASSERT_EQ(cellText(l, Field::Head), i % 2 ? "Fees" : "Śrī Bank");
            ASSERT_EQ(cellText(l, Field::VoucherNo), QString::number(i + 1));
            ASSERT_EQ(cellText(l, Field::Payments), "1.25");
        }
        expectDaysBalance(r, paise(10.0));
    }
}

// Codes that share their bytes at every length up to the longest looked up by its bytes, and
// past it: each entry shows its own code and head, read in one part and in several.
TEST_F(CashBookReport, CodesThatShareTheirBytesKeepTheirOwnHeads) {
    // For each length, codes that differ in their first, a middle or their last byte only.
    QStringList codes;
    for (int n = 1; n <= 9; ++n) {
        const QString base = QStringLiteral("A1B2C3D4E").left(n);
        for (const int at : {0, n / 2, n - 1}) {
            QString other = base;
            other[at] = QLatin1Char('z');
            codes << other;
        }
        codes << base;
    }
    codes.removeDuplicates();
    codes << QStringLiteral("A1 ") << QStringLiteral(" A1");
    QSet<QString> heads;
    for (const QString& code : codes)
        if (!heads.contains(code.trimmed()))
            y.head(*heads.insert(code.trimmed()), QStringLiteral("Head of ") + code.trimmed());
    {
        db::Transaction tx(*y.conn);
        for (int i = 0; i < 300; ++i)
            y.row(QStringLiteral("2007-04-%1").arg(1 + i % 20, 2, 10, QLatin1Char('0')),
                  codes[i % codes.size()], 1, 0, QStringLiteral("e%1").arg(i));
        ASSERT_TRUE(tx.commit().ok());
    }
    struct Restore {
        ~Restore() { setReadSplit({}); }
    } restore;
    for (const db::Connection::PartSplit split :
         {db::Connection::PartSplit{25000, 1}, db::Connection::PartSplit{50, 4}}) {
        setReadSplit(split);
        const Report r = run(y.options(kindCashBook));
        int entries = 0;
        for (const Line& l : r.lines) {
            if (l.kind != rowKind::entry) continue;
            ++entries;
            const int i = cellText(l, Field::Desc).mid(1).toInt();
            const QString& code = codes[i % codes.size()];
            ASSERT_EQ(cellText(l, Field::Code), code) << i;
            ASSERT_EQ(cellText(l, Field::Head), QStringLiteral("Head of ") + code.trimmed()) << i;
        }
        EXPECT_EQ(entries, 300);
    }
}
