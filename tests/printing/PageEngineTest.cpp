// The page layouts on the recording surface (a character is size × 10 twips
// wide, a line size × 20 + 30 high): a report of 1.00 receipts fills 41 rows
// on page 1 and 40 on the next, after the B/F line.

#include "printing/PageEngine.h"
#include "printing/RecordingSurface.h"
#include "reports/RowKinds.h"
#include "tests/printing/PageChecks.h"
#include "tests/printing/PrintTestGrids.h"

#include <gtest/gtest.h>

using namespace printing;
using namespace printTest;
namespace kind = reports::rowKind;

namespace {

LayoutOutcome lay(const GridSnapshot& g, const PageJob& j, RecordingSurface& s) {
    LayoutOutcome out = layPages(g, j, s);
    s.endDocument();
    return out;
}

// The rows of column 0 a page shows (record numbers).
QStringList recordsOn(const RecordingSurface& s, int page) {
    QStringList out;
    for (const RecordedText& t : s.texts)
        if (t.page == page && t.x == 900 && t.text.toInt() > 0) out << t.text;
    return out;
}

} // namespace

TEST(PageEstimate, CountsRowsByLayoutAndKind) {
    struct Case {
        Layout layout;
        int kind, rows, hidden, narrated, expected;
    } cases[] = {
        {Layout::Report, 3, 42, 0, 0, 1},    {Layout::Report, 3, 43, 0, 0, 2},
        {Layout::Report, 4, 96, 0, 0, 2},    {Layout::Report, 4, 97, 0, 0, 3},
        {Layout::Report, 2, 44, 0, 0, 1},    {Layout::Report, 2, 45, 0, 0, 2},
        {Layout::Report, 3, 43, 1, 0, 1}, // a filtered row does not count
        {Layout::Chart, 4, 42, 0, 0, 1},     {Layout::Chart, 4, 43, 0, 0, 2}, // whatever shows
        {Layout::Register, 0, 43, 5, 0, 2}, // folded rows count in a list
        {Layout::CashBook, 1, 25, 0, 25, 1}, {Layout::CashBook, 1, 26, 0, 20, 2},
        {Layout::CashBook, 1, 45, 0, 0, 1},
    };
    for (const Case& c : cases) {
        GridSnapshot g = report(c.rows);
        for (int r = 1; r <= c.hidden; ++r)
            g.rowHeights[r] = 0;
        PageJob j = reportJob(c.kind);
        j.layout = c.layout;
        j.roles.desc = 3;
        for (int r = 1; r <= c.narrated; ++r)
            g.setText(r, 3, QStringLiteral("n"));
        EXPECT_EQ(pageEstimate(g, j), c.expected)
            << int(c.layout) << " kind " << c.kind << " rows " << c.rows;
    }
}

TEST(PageRange, DrawsOnlyPagesInRangeAndRunsToTheRealEnd) {
    const GridSnapshot g = report(100); // 41 + 40 + 19 rows
    struct Case {
        int from, to, drawn, firstRecord;
    } cases[] = {{1, INT_MAX, 3, 1}, {1, 2, 2, 1}, {2, 2, 1, 42}, {3, 3, 1, 82}, {4, 4, 0, 0}};
    for (const Case& c : cases) {
        RecordingSurface s;
        PageJob j = reportJob();
        j.fromPage = c.from;
        j.toPage = c.to;
        const LayoutOutcome out = lay(g, j, s);
        EXPECT_EQ(s.pages(), c.drawn) << c.from << "-" << c.to;
        EXPECT_EQ(out.drawnPages, c.drawn);
        if (c.drawn) {
            EXPECT_EQ(recordsOn(s, 1).value(0), QString::number(c.firstRecord));
            EXPECT_TRUE(s.find(QStringLiteral("Page: %1").arg(c.from), 1));
        }
    }
}

TEST(PageRange, SkippedPagesLayOutAsDrawn) {
    // Heads that wrap take two lines; the page drawn alone holds the same rows.
    GridSnapshot g = report(120);
    for (int r = 1; r <= 120; r += 3)
        g.setText(r, 2, QStringLiteral("Long head of account name"));
    RecordingSurface all, one;
    lay(g, reportJob(), all);
    PageJob j = reportJob();
    j.fromPage = j.toPage = 2;
    lay(g, j, one);
    ASSERT_GE(all.pages(), 3);
    EXPECT_EQ(one.pageTexts(1), all.pageTexts(2));
}

TEST(Carry, BroughtAndCarriedForwardAcrossPages) {
    RecordingSurface s;
    lay(report(100), reportJob(), s);
    ASSERT_EQ(s.pages(), 3);
    EXPECT_FALSE(s.find(QStringLiteral("B/F "), 1));
    const RecordedText* cf = s.find(QStringLiteral("C/F "), 1);
    ASSERT_TRUE(cf);
    EXPECT_TRUE(s.find(QStringLiteral("41.00"), 1));
    const RecordedText* bf = s.find(QStringLiteral("B/F "), 2);
    ASSERT_TRUE(bf);
    EXPECT_TRUE(s.find(QStringLiteral("41.00"), 2));
    EXPECT_TRUE(s.find(QStringLiteral("81.00"), 3));
    // The last page ends with its last row: no C/F and no further page.
    EXPECT_FALSE(s.find(QStringLiteral("C/F "), 3));
    // B/F stands right-aligned to the label edge (30 inside the end of Ch.Date); the
    // date column is as wide as its dates.
    EXPECT_DOUBLE_EQ(bf->x + 400, 900 + 590 + 1160 + 1850 + 950 - 30);
}

TEST(Carry, TotalRowsByKindResetTheSums) {
    struct Case {
        int kindOfRow41;
        QString text;
        bool carried;
    } cases[] = {
        {kind::total, QStringLiteral("Total"), false},
        {kind::passBook, QStringLiteral("Pass Book"), false},
        {kind::entry, QStringLiteral("Balance"), true}, // a narration, not a total
        {kind::entry, QStringLiteral("Total"), true},   // a head so named
    };
    for (const Case& c : cases) {
        GridSnapshot g = report(60);
        g.rowKinds[41] = c.kindOfRow41;
        g.setText(41, 2, c.text);
        g.setText(41, 4, QString());
        RecordingSurface s;
        lay(g, reportJob(), s);
        EXPECT_EQ(s.find(QStringLiteral("C/F "), 1) != nullptr, c.carried) << c.text.toStdString();
        EXPECT_EQ(s.find(QStringLiteral("B/F "), 2) != nullptr, c.carried);
    }
}

TEST(Carry, NegativeSumsCarryNothing) {
    GridSnapshot g = report(60);
    for (int r = 1; r <= 60; ++r)
        g.setText(r, 4, QStringLiteral("-1.00"));
    RecordingSurface s;
    lay(g, reportJob(), s);
    EXPECT_FALSE(s.find(QStringLiteral("C/F "), 1));
    EXPECT_FALSE(s.find(QStringLiteral("B/F "), 2));
}

TEST(RowSelection, FilteredAndReconciliationRows) {
    // A filtered row is neither printed nor summed: page 1 runs to row 42.
    GridSnapshot g = report(100);
    g.rowHeights[5] = 0;
    RecordingSurface plain;
    lay(g, reportJob(), plain);
    const QStringList first = recordsOn(plain, 1);
    EXPECT_FALSE(first.contains(QStringLiteral("5")));
    EXPECT_EQ(first.last(), QStringLiteral("42"));
    EXPECT_TRUE(plain.find(QStringLiteral("41.00"), 1));

    // Reconciliation: marked rows, O/B, totals and pass book only.
    const GridSnapshot r = report(6);
    GridSnapshot wide = GridSnapshot::sized(7, 7);
    for (int row = 0; row < 7; ++row)
        for (int c = 0; c < 6; ++c)
            wide.setText(row, c, r.text(row, c));
    wide.colWidths = {600, 1000, 2000, 1000, 1350, 1350, 400};
    wide.colAligns = {1, 1, 1, 1, 7, 7, 4};
    wide.setText(2, 6, QStringLiteral("X"));
    wide.rowKinds[1] = kind::opening;
    wide.rowKinds[5] = kind::total;
    wide.rowKinds[6] = kind::passBook;
    PageJob j = reportJob(4);
    j.reconciliation = true;
    j.roles.receiptMark = 6;
    RecordingSurface rec;
    lay(wide, j, rec);
    EXPECT_EQ(recordsOn(rec, 1), (QStringList{"1", "2", "5", "6"}));
}

TEST(Cells, TrimsAndWraps) {
    // A page with no room beyond the other columns' texts (460 + 1160 + 860 + 960 + 960):
    // the head column keeps its 1850 and is the one cut.
    GridSnapshot g = report(3);
    g.setText(3, 2, QStringLiteral("Salary of the staff members"));
    RecordingSurface s(7750, 7030);
    const LayoutOutcome out = lay(g, reportJob(), s);
    EXPECT_FALSE(out.trimmed); // no text of column 0 was cut
    // Column 2 wraps after its last blank that fits; the amounts go to the second line.
    const RecordedText* first = s.find(QStringLiteral("Salary of the "), 1);
    const RecordedText* second = s.find(QStringLiteral("staff members"), 1);
    ASSERT_TRUE(first && second);
    EXPECT_DOUBLE_EQ(second->y, first->y + 230);
    const RecordedText* amount = nullptr;
    for (const RecordedText& t : s.texts)
        if (t.text == QLatin1String("1.00") && t.y == second->y) amount = &t;
    EXPECT_TRUE(amount);

    // The lists keep their widths: a text of column 0 is cut without a mark and told,
    // one of another column gets a "-" and both end short of their rules
    // (410 − 130: 2 characters; 6 × 100 + "-" + 160 ≤ 950).
    GridSnapshot list = GridSnapshot::sized(3, 3); // not on the last row, which is bold
    list.colWidths = {400, 1000, 1000};
    list.setText(1, 0, QStringLiteral("Brought over"));
    list.setText(1, 2, QStringLiteral("0123456789ABC"));
    PageJob lj;
    lj.layout = Layout::Register;
    RecordingSurface ls;
    EXPECT_TRUE(lay(list, lj, ls).trimmed);
    EXPECT_TRUE(ls.find(QStringLiteral("Br"), 1));
    EXPECT_TRUE(ls.find(QStringLiteral("012345-"), 1));
}

TEST(Cells, LastRowBoldDoubleRuleAndNoDash) {
    // A plain last row: column 0 and its first printed cell bold; a total row wholly.
    GridSnapshot g = report(4);
    g.setText(4, 0, QStringLiteral("-"));
    g.setText(4, 1, QStringLiteral("Last"));
    g.rowKinds[2] = kind::total;
    g.setText(2, 1, QStringLiteral("Sum"));
    RecordingSurface s;
    lay(g, reportJob(), s);
    const RecordedText* last = s.find(QStringLiteral("Last"), 1);
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->font.bold);
    EXPECT_FALSE(s.find(QStringLiteral("Head 4"), 1)->font.bold);
    EXPECT_FALSE(s.find(QStringLiteral("-"), 1));
    EXPECT_TRUE(s.find(QStringLiteral("Head 2"), 1)->font.bold);
    // Bold carries from a total row into the next row's column 0 and first cell only.
    EXPECT_TRUE(s.find(QStringLiteral("3"), 1)->font.bold);
    EXPECT_FALSE(s.find(QStringLiteral("Head 3"), 1)->font.bold);
    EXPECT_FALSE(s.find(QStringLiteral("Head 1"), 1)->font.bold);
    int under = 0;
    for (const RecordedLine& l : s.horizontalLines(1))
        if (l.y1 > last->y && l.y1 < last->y + 300) ++under;
    EXPECT_EQ(under, 2);
}

TEST(Cells, AlignmentFollowsCellOrColumnAndColoursStay) {
    GridSnapshot g = report(1);
    g.cells[1 * 6 + 2].align = 7; // own right alignment in a left column
    g.setText(1, 2, QStringLiteral("Right"));
    g.cells[1 * 6 + 4].align = 1; // own left alignment in a right column stays inside
    g.cells[1 * 6 + 4].fore = qRgb(255, 0, 0);
    g.cells[1 * 6 + 4].hasFore = true;
    RecordingSurface s;
    lay(g, reportJob(), s);
    // Right-aligned texts end 30 inside their columns (the date column fits its dates).
    const double head = 900 + 590 + 1160, receipts = head + 1850 + 950;
    EXPECT_DOUBLE_EQ(s.find(QStringLiteral("Right"), 1)->x, head + 1850 - 30 - 500);
    const RecordedText* amount = s.find(QStringLiteral("1.00"), 1);
    EXPECT_DOUBLE_EQ(amount->x, receipts + 1265 - 30 - 400);
    EXPECT_EQ(amount->colour, qRgb(255, 0, 0));
}

TEST(Columns, OneListForCaptionsCellsAndRules) {
    // A column of screen width 300 gives print width 320: printed, captioned and ruled
    // alike; hidden columns take no room and no rule.
    GridSnapshot g = report(2);
    g.colWidths[1] = 300;
    g.colWidths[3] = 0;
    g.setText(0, 1, QStringLiteral("D")); // a caption and texts the 320 hold
    for (int r = 1; r < g.rows; ++r)
        g.setText(r, 1, QStringLiteral("7"));
    RecordingSurface s;
    lay(g, reportJob(), s);
    const RecordedText* cap = s.find(QStringLiteral("D"), 1);
    const RecordedText* cell = s.find(QStringLiteral("7"), 1);
    ASSERT_TRUE(cap && cell);
    EXPECT_DOUBLE_EQ(cap->x, cell->x);
    EXPECT_FALSE(s.find(QStringLiteral("Ch.Date"), 1));
    QList<double> xs;
    for (const RecordedLine& l : s.verticalLines(1))
        xs << l.x1;
    // 850, after column 0, after Date, Head and Receipts, and R after Payments.
    const double c0 = 900 + 590;
    EXPECT_EQ(xs, (QList<double>{850, c0 - 50, c0 + 320 + 50, c0 + 320 + 1850 + 50,
                                 c0 + 320 + 1850 + 1265 + 50, c0 + 320 + 1850 + 2530 + 50}));
}

// Rec | Date | (hidden) | Description | Ch/DD | Receipts | Payments, as a bank ledger: the
// description is cut only when the page has no room left after the others have their longest texts,
// and the table keeps even margins.
TEST(Columns, TextsPrintWholeWhereThePageHoldsThemAndTheDescriptionGivesWayLast) {
    GridSnapshot g = GridSnapshot::sized(3, 7);
    g.colWidths = {600, 1200, 0, 3000, 1100, 2000, 2000};
    g.colAligns = {4, 4, 1, 1, 1, 7, 7};
    const QStringList caps = {"Rec",   "Date",     "dummy",   "Description",
                              "Ch/DD", "Receipts", "Payments"};
    const QStringList row = {
        "199454",     "15-03-2026", "", "Salary for March 2026, teaching staff",
        "Chq 299451", "1,234.00",   ""};
    for (int c = 0; c < 7; ++c) {
        g.setText(0, c, caps[c]);
        g.setText(1, c, row[c]);
    }
    g.setText(2, 0, QStringLiteral("199455"));
    PageJob j = reportJob(4);
    j.roles = {};
    j.roles.desc = 3;
    j.roles.receipts = 5;
    j.roles.payments = 6;
    // Needs: Rec 600 + 130, the centred dates 1000 + 220, cheques 1000 + 160, the
    // description 3700 + 160 (its caption 1100 + 160), amounts and their captions 960;
    // screen widths 590, 1130, 2750, 1040, 1850, 1850. A page holds page width − 1500.
    struct Case {
        int pageWidth;
        QList<double> widths;
        const char* shown; // the description as printed
    } cases[] = {
        // Room for all: the screen widths stay, the description widens to its text.
        {12240, {730, 1220, 50, 3860, 1160, 1850, 1850}, "Salary for March 2026, teaching staff"},
        // The amounts' room beyond their figures goes first: the description stays whole.
        {11001, {730, 1220, 50, 3860, 1160, 1265, 1265}, "Salary for March 2026, teaching staff"},
        // Then the description is cut, and it alone.
        {9000, {730, 1220, 50, 2470, 1160, 960, 960}, "Salary for March 2026,-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageWidth);
        RecordingSurface paper(c.pageWidth, c.pageWidth - 720);
        const ColumnPlan p = planColumns(g, j, paper);
        EXPECT_EQ(QList<double>(p.width.begin(), p.width.end()), c.widths);
        const LayoutOutcome out = lay(g, j, paper);
        EXPECT_FALSE(out.trimmed);
        EXPECT_TRUE(paper.find(QString::fromLatin1(c.shown), 1));
        for (const char* whole : {"199454", "15-03-2026", "Chq 299451", "1,234.00"})
            EXPECT_TRUE(paper.find(QString::fromLatin1(whole), 1)) << whole;
        EXPECT_EQ(ruleFaults(paper, 1).join(QLatin1Char('\n')).toStdString(), "");
        // Even margins on the paper (the printable area starts 360 in).
        double left = 1e9, right = 0;
        for (const RecordedLine& l : paper.horizontalLines(1)) {
            left = std::min(left, l.x1);
            right = std::max(right, l.x2);
        }
        EXPECT_NEAR(360 + left, c.pageWidth - 360 - right, 1);
    }

    // Narrow head of the lists: column 2 widened to 1000 on a narrow page.
    GridSnapshot l = GridSnapshot::sized(2, 4);
    l.colWidths = {400, 1500, 800, 3000};
    PageJob lj;
    lj.layout = Layout::Chart;
    RecordingSurface narrow(3000, 2280), letter;
    EXPECT_DOUBLE_EQ(planColumns(l, lj, narrow).width[2], 1000);
    EXPECT_DOUBLE_EQ(planColumns(l, lj, letter).width[2], 770);
}

TEST(Pages, FailureStopsWithItsReason) {
    RecordingSurface s;
    s.failFromPage(2, QStringLiteral("Out of paper"));
    const LayoutOutcome out = lay(report(100), reportJob(), s);
    EXPECT_EQ(s.pages(), 1);
    EXPECT_EQ(out.failure, QStringLiteral("Out of paper"));
}

TEST(Pages, OneCodeLedgerLinesAndFooter) {
    PageJob j = reportJob(4);
    j.oneCodeLedger = true;
    j.codeLine = QStringLiteral("Code : B01");
    j.headLine = QStringLiteral("Head of A/c : Bank");
    RecordingSurface s;
    lay(report(2), j, s);
    const RecordedText* code = s.find(QStringLiteral("Code : B01"), 1);
    ASSERT_TRUE(code);
    EXPECT_DOUBLE_EQ(code->x, 900);
    EXPECT_DOUBLE_EQ(s.find(QStringLiteral("Head of A/c : Bank"), 1)->y, code->y + 230);
    const RecordedText* date = s.find(QStringLiteral("16-12-2026"), 1);
    const RecordedText* page = s.find(QStringLiteral("Page: 1"), 1);
    ASSERT_TRUE(date && page);
    EXPECT_DOUBLE_EQ(date->y, 15120 - (210 + 300));
    EXPECT_DOUBLE_EQ(page->y, date->y);
    EXPECT_EQ(date->font.size, 9);
}

TEST(Lists, RegisterCarriesDepositAmountsTheChartNothing) {
    // Register: Maturity Dt. (6) is the label edge, Deposit Amt. (7) the sum.
    GridSnapshot reg = GridSnapshot::sized(101, 8);
    reg.colWidths = {400, 1000, 2000, 1000, 1000, 1300, 1300, 2000};
    reg.colAligns = {1, 1, 1, 1, 1, 1, 1, 7};
    for (int r = 1; r <= 100; ++r)
        reg.setText(r, 7, QStringLiteral("1,000.00"));
    reg.setText(100, 6, QStringLiteral("Total: "));
    PageJob j;
    j.layout = Layout::Register;
    RecordingSurface s;
    lay(reg, j, s);
    ASSERT_GE(s.pages(), 2);
    const double maturityEnd = 900 + 410 + 950 + 1850 + 950 + 950 + 1220 + 1220;
    const RecordedText* cf = s.find(QStringLiteral("C/F "), 1);
    const RecordedText* bf = s.find(QStringLiteral("B/F "), 2);
    ASSERT_TRUE(cf && bf);
    EXPECT_DOUBLE_EQ(cf->x, maturityEnd - 30 - 400); // figures end 30 inside their columns
    const RecordedText* sum = s.find(QStringLiteral("41,000.00"), 1);
    ASSERT_TRUE(sum);
    EXPECT_DOUBLE_EQ(sum->x, maturityEnd + 1850 - 30 - 900);
    EXPECT_TRUE(s.find(QStringLiteral("41,000.00"), 2));

    // Chart: the receipts and payments columns (17, 18) are hidden, so nothing carries.
    GridSnapshot chart = GridSnapshot::sized(101, 19);
    for (int c = 0; c < 19; ++c)
        chart.colWidths[c] = c >= 17 ? 0 : 600;
    for (int r = 1; r <= 100; ++r)
        chart.setText(r, 17, QStringLiteral("5.00"));
    j.layout = Layout::Chart;
    RecordingSurface cs;
    lay(chart, j, cs);
    ASSERT_GE(cs.pages(), 2);
    EXPECT_FALSE(cs.find(QStringLiteral("C/F "), 1));
    EXPECT_FALSE(cs.find(QStringLiteral("B/F "), 2));
}

// Twelve-digit figures, and the sums carried under them, print whole: no text of a row
// runs into another or across a column rule, and none is cut with a "-".
TEST(Cells, TwelveDigitAmountsAndTheirTotalsPrintWholeAndApart) {
    const QString big = QStringLiteral("1,23,45,67,89,012.99");
    GridSnapshot report1 = report(60);
    for (int r = 1; r <= 60; ++r) {
        report1.setText(r, 4, big);
        report1.setText(r, 5, big);
    }
    report1.rowKinds[60] = kind::total;
    report1.setText(60, 2, QStringLiteral("Total"));
    report1.setText(60, 4, QStringLiteral("74,07,40,73,40,779.40"));
    report1.setText(60, 5, QStringLiteral("74,07,40,73,40,779.40"));
    QList<CashEntry> entries;
    for (int i = 0; i < 50; ++i)
        entries << CashEntry{QStringLiteral("Donations"), QString(), big, QString()};
    const GridSnapshot book = cashBook({{QStringLiteral("01-04-2026"), entries}});
    struct Case {
        const char* name;
        GridSnapshot grid;
        PageJob job;
    };
    const Case cases[] = {{"report", report1, reportJob()}, {"cash book", book, cashJob()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSurface s;
        const LayoutOutcome out = lay(c.grid, c.job, s);
        ASSERT_GE(out.drawnPages, 2); // carried-forward sums too
        int figures = 0;
        for (int page = 1; page <= out.drawnPages; ++page)
            EXPECT_EQ(figureFaults(s, page, &figures).join(QLatin1Char('\n')).toStdString(), "")
                << "page " << page;
        EXPECT_GT(figures, 50);
    }
}

// A large year's Cash Book (twelve-digit amounts), Ledger and reconciliation statement:
// six-digit record, cheque, receipt and voucher numbers print whole (no "Data Trimmed"),
// no text comes near a column rule, and the table keeps even margins on the paper. (The
// recording's figures are wider than print's: the ledgers' entries have fewer digits
// than their balances, so that what must print whole fits the page.)
TEST(Pages, LargeYearNumbersPrintWholeInsideTheRulesAndEvenMargins) {
    struct Case {
        const char* name;
        GridSnapshot grid;
        PageJob job;
        QStringList whole;
    };
    const Case cases[] = {
        {"cash book",
         bigCashBook(60),
         cashJob(),
         {"199454", "199513", "Chq 299451", "100934", "109345", "A101", "16-03-2026"}},
        {"ledger",
         bigLedger(60, false, QStringLiteral("98,765.50"), QStringLiteral("29,62,965.00")),
         bigLedgerJob(false),
         {"199454", "199513", "Chq 299451", "15-03-2026", "16-03-2026", "98,76,54,32,109.90"}},
        {"reconciliation",
         bigLedger(60, true, QStringLiteral("98,765.50"), QStringLiteral("29,62,965.00")),
         bigLedgerJob(true),
         {"199454", "199513", "Chq 299452", "X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSurface s;
        const LayoutOutcome out = lay(c.grid, c.job, s);
        ASSERT_GE(out.drawnPages, 2);
        EXPECT_FALSE(out.trimmed);
        for (const QString& t : c.whole)
            EXPECT_TRUE(s.find(t)) << t.toStdString();
        for (const RecordedText& t : s.texts)
            EXPECT_FALSE(t.text.endsWith(QLatin1Char('-')) && t.text.at(0).isDigit())
                << t.text.toStdString();
        for (int page = 1; page <= out.drawnPages; ++page) {
            SCOPED_TRACE(page);
            EXPECT_EQ(ruleFaults(s, page).join(QLatin1Char('\n')).toStdString(), "");
            EXPECT_EQ(figureFaults(s, page, nullptr).join(QLatin1Char('\n')).toStdString(), "");
            double left = 1e9, right = 0;
            for (const RecordedLine& l : s.horizontalLines(page)) {
                left = std::min(left, l.x1);
                right = std::max(right, l.x2);
            }
            EXPECT_NEAR(360 + left, 12240 - 360 - right, 1); // the table fills the page
        }
    }
}

// Pages laid out a stretch at a time from the last start known, as the preview asks for
// them, and then each drawn alone from its start, equal the pages laid out and drawn all
// at once, text by text and rule by rule: a page's B/F is the page before's C/F.
TEST(PageRange, PagesLaidOutOnDemandEqualPagesLaidOutAtOnce) {
    struct Case {
        const char* name;
        GridSnapshot grid;
        PageJob job;
    } cases[] = {
        {"report", report(300), reportJob()},
        {"cash book", bigCashBook(150), cashJob()},
        {"ledger", bigLedger(150, false), bigLedgerJob(false)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSurface all;
        lay(c.grid, c.job, all);
        ASSERT_GE(all.pages(), 4);
        QVector<PageStart> starts;
        for (bool ended = false; !ended;) {
            RecordingSurface probe;
            PageJob j = c.job;
            j.fromPage = INT_MAX;
            j.toPage = int(starts.size()) + 3;
            const PageStart* resume = starts.isEmpty() ? nullptr : &starts.last();
            const LayoutOutcome out = layPages(c.grid, j, probe, resume);
            EXPECT_EQ(probe.pages(), 0) << "nothing drawn";
            for (qsizetype i = resume ? 1 : 0; i < out.starts.size(); ++i)
                starts.append(out.starts[i]);
            ended = out.rowsEnded;
        }
        ASSERT_EQ(starts.size(), all.pages());
        const auto rules = [](const RecordingSurface& s, int page) {
            QList<QList<double>> out;
            for (const RecordedLine& l : s.lines)
                if (l.page == page) out.append({l.x1, l.y1, l.x2, l.y2});
            return out;
        };
        for (int n = 1; n <= all.pages(); ++n) {
            RecordingSurface one;
            PageJob j = c.job;
            j.fromPage = j.toPage = n;
            layPages(c.grid, j, one, &starts[n - 1]);
            ASSERT_EQ(one.pages(), 1) << n;
            EXPECT_EQ(one.pageTexts(1), all.pageTexts(n)) << n;
            EXPECT_EQ(rules(one, 1), rules(all, n)) << n;
        }
    }
}
