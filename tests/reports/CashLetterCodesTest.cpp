// Codes under the cash letter ("C1 Petty Cash Imprest") on a balanced year: the cash
// account alone is cash, so the Cash Book, the Receipts and Payments and the year end
// agree on it, and each such code is a head of its own whose figure and sign are the
// same in the Ledger, its schedule, the head balance, the statement and the new year.

#include "cashbook/HeadBalance.h"
#include "core/AppSettings.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "reports/CashBookReport.h"
#include "reports/LedgerBuild.h"
#include "reports/LedgerVerify.h"
#include "reports/ReceiptsPaymentsReport.h"
#include "reports/RowKinds.h"
#include "reports/Schedules.h"
#include "tests/reports/CashBookTestYear.h"
#include "transfer/YearEndPosting.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reports;
using cashBookYear::paise;

namespace {

class CashLetterCodes : public ::testing::Test {
protected:
    void SetUp() override {
        appSettings::useFile(m_settings.filePath(QStringLiteral("settings.ini")));
        ASSERT_TRUE(y.ok());
        y.head("C", "Cash Account", "D", 2000.0);
        y.head("A", "Fees", "C");
        y.head("A001", "Term fee", "C", 10.0, QVariant(), "A");
        y.head("C1", "Petty Cash Imprest", "D", 50.0, QVariant(), "C"); // debit
        y.head("C2", "Festival Advance", "C", 25.0, QVariant(), "C");   // credit
        y.head("101", "Grant", "D");
        y.batch("2007-04-05", {{"A001", 1000, 0}, {"C1", 0, 180}});
        y.batch("2007-07-10", {{"C2", 500, 0}, {"101", 300, 0}});
        y.batch("2007-11-20", {{"C1", 30, 0}, {"C2", 0, 100}});
        y.batch("2008-03-31", {{"C9", 7, 0}}); // a code under the letter without a head
    }
    void TearDown() override { appSettings::useFile(QString()); }

    receiptsPayments::Report statement(const ReportOptions& o) {
        auto r = receiptsPayments::build(o);
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        return r.ok() ? *r : receiptsPayments::Report{};
    }
    // The next year's file with the closing balances carried; code to opening in paise.
    QHash<QString, qint64> carried() {
        QHash<QString, qint64> out;
        EXPECT_TRUE(y.fx.createYear(2008).ok());
        auto target = y.fx.open(2008);
        EXPECT_TRUE(target);
        if (!target) return out;
        yearEnd::PostingRequest req;
        req.sourcePath = y.fx.path();
        req.password = y.fx.password();
        req.addCode = yearEnd::addCodeNewYear;
        req.titleYear = 2008;
        const auto posted = yearEnd::postClosingBalances(req, *target);
        EXPECT_TRUE(posted.ok()) << posted.error().toStdString();
        auto rows = target->query(QStringLiteral("SELECT Code, OBalance FROM Heads"));
        EXPECT_TRUE(rows.ok());
        if (rows)
            for (const db::Row& r : std::as_const(*rows))
                out.insert(r.text(QStringLiteral("Code")),
                           gMain::toPaise(r.number(QStringLiteral("OBalance"))));
        return out;
    }

    QTemporaryDir m_settings;
    cashBookYear::Year y;
};

} // namespace

TEST_F(CashLetterCodes, TheCashBookTheStatementAndTheYearEndCarryOneCash) {
    const qint64 cash = paise(2000 + 1000 - 180 + 500 + 300 + 30 - 100 + 7);
    const ReportOptions base = y.options(kindReceiptsPayments);
    const ReportOptions periods[] = {base, cashBookYear::Year::months(base, 7, 11),
                                     cashBookYear::Year::months(base, 12, 3)};
    for (const ReportOptions& o : periods) {
        SCOPED_TRACE(int(o.period) * 100 + o.fromMonth);
        ReportOptions cb = o;
        cb.kind = kindCashBook;
        const auto book = cashBook::build(cb, {});
        ASSERT_TRUE(book.ok()) << book.error().toStdString();
        const auto rp = statement(o);
        EXPECT_EQ(rp.cashOpening, book->opening);
        EXPECT_EQ(rp.cashClosing, book->closing);
        EXPECT_EQ(rp.lines.last().receipts, rp.lines.last().payments) << "the Total tallies";
    }
    EXPECT_EQ(statement(base).cashClosing, cash);
    EXPECT_EQ(carried().value(QStringLiteral("C")), cash);
}

TEST_F(CashLetterCodes, EachCodeUnderTheLetterIsAHeadWithItsOwnFigureAndSign) {
    struct Case {
        const char* code;
        const char* name;
        double receipts, payments, balance;
    };
    const Case cases[] = {
        {"C1", "Petty Cash Imprest", 30, 180, 50 + 180 - 30}, // debit: payments add
        {"C2", "Festival Advance", 500, 100, 25 + 500 - 100}, // credit: receipts add
    };

    const auto rp = statement(y.options(kindReceiptsPayments));
    QHash<QString, receiptsPayments::Line> rows;
    QStringList order;
    for (const receiptsPayments::Line& l : rp.lines)
        if (l.kind == rowKind::entry) rows.insert(l.code, l), order.append(l.code);
    // In code order after the letter's place, the headless one with its rows only.
    EXPECT_EQ(order, (QStringList{"A", "C1", "C2", "C9", "101"}));
    EXPECT_EQ(rows.value("C9").balance, paise(7));
    EXPECT_EQ(rows.value("C9").head, "");
    EXPECT_EQ(rows.value("C1").sortKey, "0000067001");
    EXPECT_LT(rows.value("A").sortKey, rows.value("C1").sortKey);
    EXPECT_LT(rows.value("C2").sortKey, receiptsPayments::sortKeyOf("D", false, 'D'));
    EXPECT_EQ(rows.value("A").balance, paise(10 + 1000)) << "no group takes the C ledgers";

    schedules::Inputs in;
    in.options = y.options(kindSchedules);
    in.options.generalAc = QStringLiteral("C - Cash Account");
    in.options.reportName = QStringLiteral("Schedules");
    in.curMonth = 3;
    const auto schedule = schedules::build(in);
    ASSERT_TRUE(schedule.ok()) << schedule.error().toStdString();

    const QHash<QString, qint64> next = carried();
    for (const Case& c : cases) {
        const QString code = QString::fromLatin1(c.code);
        SCOPED_TRACE(c.code);
        const qint64 balance = paise(c.balance);

        const receiptsPayments::Line l = rows.value(code);
        EXPECT_EQ(l.head, QString::fromLatin1(c.name));
        EXPECT_EQ(l.receipts, paise(c.receipts));
        EXPECT_EQ(l.payments, paise(c.payments));
        EXPECT_EQ(l.balance, balance) << "statement";

        ReportOptions lo = y.options(kindLedger);
        lo.codeFrom = lo.codeTo = code;
        lo.reportName = QStringLiteral("Ledger");
        ledger::Context cx;
        cx.todayYm = 200904;
        const auto led = ledger::build(lo, *y.conn, cx);
        ASSERT_TRUE(led.ok()) << led.error().toStdString();
        ASSERT_FALSE(led->rows.isEmpty());
        EXPECT_EQ(led->rows.last().kind, rowKind::total);
        EXPECT_EQ(led->rows.last().balance, balance) << "ledger";

        qint64 scheduled = -1;
        for (const schedules::Row& r : schedule->rows)
            if (r.kind == rowKind::entry && r.code == code) scheduled = r.balance;
        EXPECT_EQ(scheduled, balance) << "schedule";

        const auto head = headBalances::compute(*y.conn, code);
        ASSERT_TRUE(head.ok()) << head.error().toStdString();
        EXPECT_EQ(head->balance, balance) << "head balance";

        EXPECT_EQ(next.value(code), balance) << "carried to the new year";
    }
}

// The Annual View and Verify Ledger take the cash head alone for "C", as the Ledger
// of "C" does: the imprest C1 and the other codes under the letter stay out of it.
TEST_F(CashLetterCodes, TheAnnualViewAndVerifyLedgerKeepTheCashHeadAlone) {
    for (const char* code : {"C", "C1"}) {
        SCOPED_TRACE(code);
        ReportOptions lo = y.options(kindLedger);
        lo.codeFrom = lo.codeTo = QString::fromLatin1(code);
        lo.reportName = QStringLiteral("Ledger");
        ledger::Context cx;
        cx.todayYm = 200904;
        const auto whole = ledger::build(lo, *y.conn, cx);
        lo.period = Period::Annual;
        const auto annual = ledger::build(lo, *y.conn, cx);
        ASSERT_TRUE(whole.ok() && annual.ok());
        ASSERT_FALSE(whole->rows.isEmpty() || annual->rows.isEmpty());
        EXPECT_EQ(annual->rows.last().kind, rowKind::total);
        EXPECT_EQ(annual->rows.last().balance, whole->rows.last().balance);
        qint64 receipts = 0;
        for (const ledger::Row& r : whole->rows)
            if (r.kind == rowKind::entry) receipts += r.receipts;
        EXPECT_EQ(annual->rows.last().receipts, receipts);
    }

    verify::Selection sel;
    sel.codeFrom = QStringLiteral("C");
    sel.head = QStringLiteral("Cash Account");
    const auto checked = verify::run(*y.conn, sel);
    ASSERT_TRUE(checked.ok()) << checked.error().toStdString();
    ASSERT_EQ(checked->blocks.size(), 1) << "no block for the codes under the letter";
    qint64 cashReceipts = 0;
    for (const verify::Month& m : checked->blocks[0].months)
        cashReceipts += m.cashReceipts;
    // The cash rows of the batches: each entry's payment is a cash receipt.
    EXPECT_EQ(cashReceipts, paise(180 + 100));
}
