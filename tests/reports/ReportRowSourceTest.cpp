// The Ledger's and the Schedules' rows shown through the grid's model must read, sort and
// change exactly as the same rows written cell by cell.

#include "core/widgets/FlexGrid.h"
#include "reports/LedgerGrid.h"
#include "reports/RowKinds.h"
#include "reports/SchedulesGrid.h"
#include "tests/support/GridDifferences.h"

#include <QAbstractItemModelTester>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

namespace kind = reports::rowKind;
// The highest role below is column 20, which leaves a few columns no report writes; they are
// compared as well.
constexpr int kCols = 24;

// Every role in a column of its own; `shared` puts the head over the description, so a
// column two roles name shows the later step.
reports::ColumnRoles ledgerRoles(bool shared) {
    // Column 6 gets no role, and `shared` points the head at column 2, where the description
    // already is.
    reports::ColumnRoles r;
    r.rec = 0, r.date = 1, r.desc = 2, r.code = 3, r.head = shared ? 2 : 4, r.chNo = 5;
    r.chDate = 7, r.receipts = 8, r.receiptMark = 9, r.payments = 10, r.paymentMark = 11;
    r.balance = 12, r.opening = 13, r.rawReceipts = 14, r.rawPayments = 15, r.rawBalance = 16;
    r.rawOpening = 17, r.rawDate = 18, r.rawChDate = 19, r.rawPassBook = 20;
    return r;
}

// Holds every kind of ledger row the tests need. The order matters, because the steps and the last
// test address grid rows by number: 1 and 2 are headings, 3 the opening, 4 to 7 the entries, 8 the
// total, 9 the grand total and 10 the pass book.
QList<ledger::Row> ledgerFixture() {
    QList<ledger::Row> rows;
    // The reference returned points into the list and may dangle after the next append, so each
    // row is completed before another is added.
    auto add = [&rows](int k, const char* chDate, qint64 in, qint64 out,
                       qint64 bal) -> ledger::Row& {
        ledger::Row r;
        r.kind = k;
        r.chDate = QString::fromLatin1(chDate);
        r.receipts = in, r.payments = out, r.balance = bal;
        rows.append(r);
        return rows.last();
    };
    ledger::Row& h = add(kind::heading, "", 0, 0, 0);
    h.desc = "B1 - State Bank", h.code = "B1", h.head = "State Bank";
    add(kind::heading, "", 0, 0, 0); // a blank heading writes nothing
    // Amounts are whole hundredths: -150000 is shown as -1,500.00.
    ledger::Row& ob = add(kind::opening, "O/B", 0, 0, -150000);
    ob.date = "01-04-2007", ob.code = "B1", ob.head = "State Bank";
    // The four entries differ on purpose. The first has a marked receipt, the second an opening,
    // the third a cheque number and a marked payment, and the fourth has `amounts` off although
    // its figures are set: 370368 in and 99 out.
    for (int i = 0; i < 4; ++i) {
        ledger::Row& e =
            add(kind::entry, i % 2 ? "03-05-2007" : "", i * 123456, i % 3 ? 0 : 99, -i * 777);
        e.rec = QString::number(10 + i), e.date = QStringLiteral("0%1-05-2007").arg(i + 1);
        e.desc = QStringLiteral("Entry %1").arg(i), e.code = "A1", e.head = "Fees";
        e.chNo = i == 2 ? "CH 1000123" : "", e.rawDate = QStringLiteral("2007050%1").arg(i + 1);
        e.rawChDate = i % 2 ? "20070503" : "";
        e.hasOpening = i == 1, e.opening = -4200;
        e.amounts = i != 3;
        e.receiptMarked = i == 0, e.paymentMarked = i == 2;
    }
    ledger::Row& t = add(kind::total, "Total ", 370368, 99, -2331);
    t.code = "B1", t.head = "State Bank", t.hasOpening = true, t.opening = 5000;
    add(kind::grandTotal, "Grand Total ", 370368, 99, -2331);
    ledger::Row& pb = add(kind::passBook, "Balance", 0, 0, 12345);
    pb.passBookCaption = "Pass Book", pb.passBookOpening = -800;
    return rows;
}

// Without openings both opening roles stay 0, which means no column, and columns 8 and 12 are left
// without a role.
reports::ColumnRoles scheduleRoles(bool withOpening) {
    reports::ColumnRoles s;
    s.code = 0, s.sortKey = 1, s.head = 2, s.branch = 3, s.acNumber = 4, s.ifsc = 5;
    s.purpose = 6, s.acType = 7, s.opening = withOpening ? 8 : 0, s.receipts = 9, s.payments = 10;
    s.balance = 11, s.rawOpening = withOpening ? 12 : 0, s.rawReceipts = 13, s.rawPayments = 14;
    s.rawBalance = 15;
    return s;
}

// Codes rise from B1 to B5 while heads fall from "Bank 4" to "Bank 0", so a sort by head really
// moves rows.
QList<schedules::Row> scheduleFixture() {
    QList<schedules::Row> rows;
    for (int i = 0; i < 5; ++i) {
        schedules::Row r;
        r.code = QStringLiteral("B%1").arg(i + 1),
        r.sortKey = QStringLiteral("00000000%1").arg(i + 1);
        r.head = QStringLiteral("Bank %1").arg(4 - i), r.branch = "Main Road", r.acNumber = "1234";
        r.ifsc = "SBIN0001", r.purpose = "Fees", r.acType = i % 2 ? "Cheque A/c" : "Deposit";
        r.opening = i * 1000, r.receipts = i * 250050, r.payments = i % 2 ? 0 : 70000;
        // The first row gives 0 + 0 - 70000 = -70000 and the second 1000 + 250050 - 0 = 251050, so
        // both signs occur.
        r.balance = r.opening + r.receipts - r.payments;
        rows.append(r);
    }
    // The key of nines is higher than the key of any bank row above.
    schedules::Row t;
    t.kind = kind::total, t.sortKey = "9999999999", t.head = "Total ", t.receipts = 999,
    t.balance = -5;
    rows.append(t);
    return rows;
}

// One function fills a grid either way from the same rows, roles and flags, so a difference
// between the grids can only come from the way the rows got there.
struct Fill {
    const char* what;
    std::function<void(FlexGrid&, bool source)> fill; // the rows shown (true) or written
};

// The flags passed to showRows and writeRows must stay the same within an entry, or the comparison
// fails for no real reason.
const Fill fills[] = {
    {"ledger",
     [](FlexGrid& g, bool s) {
         s ? ledger::showRows(g, ledgerFixture(), ledgerRoles(false), false)
           : ledger::writeRows(g, ledgerFixture(), ledgerRoles(false), false);
     }},
    {"bank-wise ledger, head over the description",
     [](FlexGrid& g, bool s) {
         s ? ledger::showRows(g, ledgerFixture(), ledgerRoles(true), true)
           : ledger::writeRows(g, ledgerFixture(), ledgerRoles(true), true);
     }},
    {"bank schedule with openings",
     [](FlexGrid& g, bool s) {
         s ? schedules::showRows(g, scheduleFixture(), scheduleRoles(true), true, false)
           : schedules::writeRows(g, scheduleFixture(), scheduleRoles(true), true, false);
     }},
    {"typed schedule without openings",
     [](FlexGrid& g, bool s) {
         s ? schedules::showRows(g, scheduleFixture(), scheduleRoles(false), false, true)
           : schedules::writeRows(g, scheduleFixture(), scheduleRoles(false), false, true);
     }},
    {"collection",
     [](FlexGrid& g, bool s) {
         s ? schedules::showRows(g, scheduleFixture(), scheduleRoles(false), false, false)
           : schedules::writeRows(g, scheduleFixture(), scheduleRoles(false), false, false);
     }},
};

// A change made to both grids after the fill, through the grid's ordinary calls.
struct Step {
    const char* what;
    std::function<void(FlexGrid&)> apply;
};

// Every step runs on every fill, so the row numbers have to exist in the shortest one: a schedule
// has six rows below the header. Column 16 is the raw balance in the ledger but has no role in a
// schedule, where the sort meets only equal cells and must still leave both grids in the same
// order.
const Step steps[] = {
    {"as shown", [](FlexGrid&) {}},
    {"sorted by the balance, descending",
     [](FlexGrid& g) { g.sortRows(1, g.rows() - 1, 16, flexSort::NumericDescending); }},
    {"sorted by the head as text",
     [](FlexGrid& g) { g.sortRows(1, g.rows() - 1, 2, flexSort::StringNoCaseAscending); }},
    {"a mark ticked and its amount coloured",
     [](FlexGrid& g) {
         // In the ledger this is the receipt mark of the second entry and the amount beside it.
         // Editing a cell must work on rows the model supplies too.
         g.setTextMatrix(5, 9, QStringLiteral("X"));
         g.setCellForeColor(5, 9, Qt::red);
         g.setCellForeColor(5, 8, Qt::red);
     }},
    {"a row hidden and one removed",
     [](FlexGrid& g) {
         // Height 0 hides the row. The row removed lies below it, so the hidden one keeps its
         // number.
         g.setRowHeight(3, 0);
         g.removeItem(4);
     }},
};

class ReportRowSource : public testing::TestWithParam<std::tuple<Fill, Step>> {};

// Fills one grid by writing and the other through a row source, applies the same step to both and
// expects no difference in content, looks or row heights.
TEST_P(ReportRowSource, ReadsAndChangesAsRowsWrittenCellByCell) {
    const auto& [fill, step] = GetParam();
    FlexGrid written, shown;
    for (FlexGrid* g : {&written, &shown}) {
        g->setCols(kCols);
        // Both grids start with leftover rows, since a report may replace an earlier one.
        g->setRows(3); // rows of an earlier report go
        g->setFixedRows(1);
        g->setTextMatrix(2, 1, QStringLiteral("old"));
    }
    // Only the written grid is cut back to its header here. The shown one keeps its old rows, so
    // showRows has to get rid of them itself.
    written.setRows(1);
    // Attached before the fill, so the model's signals are checked during the fill and the step as
    // well; a broken model rule aborts the run.
    QAbstractItemModelTester tester(shown.gridModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    fill.fill(written, false);
    fill.fill(shown, true);
    // Without a row source the test would compare two written grids and pass for nothing.
    ASSERT_NE(shown.gridModel()->rowSource(), nullptr);
    step.apply(written);
    step.apply(shown);
    EXPECT_EQ(gridDifferences(written, shown).toStdString(), "") << fill.what << ", " << step.what;
    for (int r = 0; r < written.rows(); ++r)
        EXPECT_EQ(written.rowHeight(r), shown.rowHeight(r)) << r;
}

// Five fills with five steps give 25 tests.
INSTANTIATE_TEST_SUITE_P(Reports, ReportRowSource,
                         testing::Combine(testing::ValuesIn(fills), testing::ValuesIn(steps)),
                         [](const testing::TestParamInfo<std::tuple<Fill, Step>>& i) {
                             std::string n = std::string(std::get<0>(i.param).what) + "_" +
                                             std::get<1>(i.param).what;
                             // Test names may hold only letters, digits and underscores. The cast
                             // is needed because isalnum is undefined for negative char values.
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// The fixture is not blank: the written grid has what each report is known to show.
TEST(ReportRowSourceFixture, WrittenRowsCarryTheirLooks) {
    // Two grids that are both empty would also be equal, so this test pins a few known cells of
    // the written one.
    FlexGrid g;
    g.setCols(kCols);
    g.setRows(1);
    g.setFixedRows(1);
    ledger::writeRows(g, ledgerFixture(), ledgerRoles(false), false);
    EXPECT_EQ(reports::rowKindOf(g, 1), kind::heading);
    EXPECT_EQ(g.textMatrix(1, 2), "B1 - State Bank");
    EXPECT_TRUE(g.cellFontBold(1, 2));
    // Row 3 is the opening with its balance of -150000 hundredths.
    EXPECT_EQ(g.textMatrix(3, 12), "-1,500.00");
    // Row 4 is the entry whose receipt is marked: the mark shows as X and colours the amount next
    // to it red.
    EXPECT_EQ(g.textMatrix(4, 9), "X");
    EXPECT_EQ(g.cellForeColor(4, 8), QColor(Qt::red));
    // Column 5 has no text in the total row, so a valid colour there shows that empty cells are
    // painted too.
    EXPECT_TRUE(g.cellBackColor(8, 5).isValid()) << "a total is painted across";
}

} // namespace
