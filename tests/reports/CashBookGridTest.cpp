// The Cash Book on screen: the rows its grid makes when asked equal the builder's lines
// written all at once, and the grid's rows read alike whether they are made on demand
// or every one was given its entry (a write at the end reaches them all).

#include "core/gMain.h"
#include "reports/CashBookGrid.h"
#include "reports/CashBookReport.h"
#include "reports/ReportBuilders.h"
#include "reports/ReportDispatch.h"
#include "reports/RowKinds.h"
#include "tests/reports/CashBookTestYear.h"
#include "tests/reports/FakeReportView.h"
#include "tests/support/GridDifferences.h"

#include <gtest/gtest.h>

using namespace reports;
using cashBookYear::Year;

namespace {

// A small year of several days, openings on both sides and non-ASCII narrations.
void fillYear(Year& y) {
    y.head(QStringLiteral("C"), QStringLiteral("Cash"), QStringLiteral("D"), 1000.0);
    y.head(QStringLiteral("A1"), QStringLiteral("Fees"));
    y.head(QStringLiteral("B12"), QStringLiteral("State Bank"));
    y.batch(QStringLiteral("2007-04-02"), {{QStringLiteral("A1"), 250.5, 0},
                                           {QStringLiteral("B12"), 0, 1800}});
    y.row(QStringLiteral("2007-04-02"), QStringLiteral("A1"), 0, 12.25,
          QStringLiteral("Rent \u20b9 ₹ à"));
    y.batch(QStringLiteral("2007-05-10"), {{QStringLiteral("B12"), 99999.99, 0}});
    y.batch(QStringLiteral("2008-03-31"), {{QStringLiteral("A1"), 0, 0.01}});
}

// Lays the grid out as the dispatch does and runs the Cash Book's fill.
bool showCashBook(FakeReportView& view, const ReportOptions& o) {
    const auto layout = layoutFor(o);
    if (!layout) return false;
    resetReportColumns(view.roles());
    applyRoles(*layout, view.roles());
    view.reArrangeReportGrid(layout->captions, layout->widths, layout->aligns, -1, {});
    return builder(kindCashBook)(o, view);
}

class CashBookGrid : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(y.ok());
        fillYear(y);
        registerCashBookBuilders();
    }
    Year y;
};

} // namespace

TEST_F(CashBookGrid, TheRowsMadeOnDemandAreTheLinesWrittenAllAtOnce) {
    const ReportOptions o = y.options(kindCashBook);
    FakeReportView view;
    ASSERT_TRUE(showCashBook(view, o));
    const FlexGrid& g = *view.topGrid();
    EXPECT_EQ(g.gridModel()->runCount(), g.rows() - g.fixedRows()); // no row made yet

    auto report = cashBook::build(o, {});
    ASSERT_TRUE(report.ok()) << report.error().toStdString();
    ASSERT_EQ(g.rows(), g.fixedRows() + int(report->lines.size()));
    using cashBook::Field;
    const ColumnRoles& r = view.roles();
    const std::pair<int, Field> columns[] = {
        {r.rec, Field::Rec},           {r.date, Field::Date},         {r.code, Field::Code},
        {r.head, Field::Head},         {r.chNo, Field::ChNo},         {r.chDate, Field::ChDate},
        {r.receiptNo, Field::ReceiptNo}, {r.voucherNo, Field::VoucherNo},
        {r.receipts, Field::Receipts}, {r.payments, Field::Payments},
        {r.rawReceipts, Field::RawReceipts}, {r.rawPayments, Field::RawPayments}};
    for (int i = 0; i < int(report->lines.size()); ++i) {
        const cashBook::Line& l = report->lines[i];
        const int row = g.fixedRows() + i;
        EXPECT_EQ(g.rowData(row), l.kind) << row;
        EXPECT_EQ(g.textMatrix(row, r.desc), cellText(l, Field::Desc)) << row;
        if (l.kind == rowKind::heading) continue; // its other cells are blank
        for (const auto& [col, field] : columns) {
            if (col < 0 || col == r.desc) continue;
            EXPECT_EQ(g.textMatrix(row, col), cellText(l, field)) << row << "," << col;
        }
    }

    // The same rows, every one given its entry: they read alike in every cell and role.
    FakeReportView stored;
    ASSERT_TRUE(showCashBook(stored, o));
    FlexGrid& s = *stored.topGrid();
    const int last = s.rows() - 1;
    const QString lastText = s.textMatrix(last, r.chDate);
    s.setTextMatrix(last, r.chDate, QStringLiteral("x"));
    s.setTextMatrix(last, r.chDate, lastText);
    EXPECT_EQ(s.gridModel()->runCount(), 0);
    EXPECT_EQ(gridDifferences(g, s).toStdString(), "");
}

// The widths the grid fits its columns to: the longest text of each column that varies,
// the first of the longest, as a look at every row gives it, on a year of lines enough to
// be looked at in stretches on several cores. The longest come late, and equal ones sit in
// two stretches.
TEST(CashBookGridLongest, EachColumnsLongestTextIsTheFirstOfTheLongestRows) {
    Year y;
    ASSERT_TRUE(y.ok());
    y.head(QStringLiteral("C"), QStringLiteral("Cash"), QStringLiteral("D"), 1000.0);
    y.head(QStringLiteral("A1"), QStringLiteral("Fees"));
    y.head(QStringLiteral("B12345"), QStringLiteral("State Bank of the Southern Districts"));
    registerCashBookBuilders();
    constexpr int rows = 70000;
    {
        db::Transaction t(*y.conn);
        for (int i = 1; i <= rows; ++i) {
            const QDate day = QDate(2007, 4, 1).addDays(i * 300 / rows);
            QString narration = QStringLiteral("Entry %1").arg(i);
            QString cheque;
            QString code = QStringLiteral("A1");
            double receipts = i % 97, payments = 0;
            // As long as shown, though one is longer in the file's UTF-8.
            if (i == 20000) narration = QString(61, u'm');
            if (i == 40000) narration = QStringLiteral("Ñ") + QString(60, u'n');
            if (i == 65000) narration = QStringLiteral("Ö") + QString(60, u'o');
            if (i == 50000) cheque = QStringLiteral("Chq 00012345");
            if (i == 69000) cheque = QStringLiteral("Chq 00099999");
            if (i == 30000 || i == 60000) code = QStringLiteral("B12345");
            if (i == 45000) receipts = 9876543210.12;
            if (i == 55000) payments = 9876543210.99, receipts = 0;
            cashBookTest::addTx(*y.conn, {i, day.toString(Qt::ISODate), code, receipts, payments, 0,
                                          0, narration, cheque});
        }
        ASSERT_TRUE(t.commit().ok());
    }
    FakeReportView view;
    ASSERT_TRUE(showCashBook(view, y.options(kindCashBook)));
    const FlexGrid& g = *view.topGrid();
    ASSERT_GT(g.rows(), rows);
    const ColumnRoles& r = view.roles();
    for (const int col : {r.code, r.head, r.desc, r.chNo, r.receipts, r.payments}) {
        SCOPED_TRACE(col);
        QString longest;
        for (int row = g.fixedRows(); row < g.rows(); ++row) {
            const QString text = g.textMatrix(row, col);
            if (text.size() > longest.size()) longest = text;
        }
        EXPECT_EQ(g.gridModel()->longestText(col, g.fixedRows()), longest);
    }
    EXPECT_EQ(g.gridModel()->longestText(r.chNo, g.fixedRows()), "Chq 00012345");
    EXPECT_EQ(g.gridModel()->longestText(r.desc, g.fixedRows()), QString(61, u'm'));
}
