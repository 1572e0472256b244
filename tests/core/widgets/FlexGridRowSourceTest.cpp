// Rows shown through a row source must read, sort and change exactly as rows written
// cell by cell: every accessor of every cell is compared with a grid filled by hand.

#include "core/widgets/FlexGrid.h"
#include "tests/support/GridDifferences.h"

#include <QAbstractItemModelTester>
#include <QFontMetricsF>
#include <QStyle>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Column 3 stays blank in the lines, which leaves it free for tests that write their own text.
constexpr int kCols = 4;
// Below the single caption row, line i stands in grid row i + 1, so the lines fill rows 1 to 9.
constexpr int kLines = 9;

// Line i: a number text, a name, an amount (negatives red), its kind in the row data;
// every third line a bold blue heading, centred.
void lineCell(int line, int col, FlexCell& out) {
    const bool heading = line % 3 == 0;
    switch (col) {
    case 0:
        // 7 and 9 share no factor, so the numbers 1 to 9 appear once each, as 1, 8, 6, 4, 2, 9, 7,
        // 5, 3; the numeric sort has work to do and meets no ties.
        out.text = QString::number((line * 7) % kLines + 1);
        break;
    case 1:
        out.text =
            heading ? QStringLiteral("Day %1").arg(line) : QStringLiteral("Entry %1").arg(line);
        if (heading) {
            out.bold = true;
            out.hasFore = true;
            out.fore = qRgb(0, 0, 255);
            out.align = 4;
        }
        break;
    case 2: {
        const qint64 p = (line % 2 ? -1 : 1) * (line + 1) * 1234;
        out.text = QString::number(double(p) / 100, 'f', 2);
        if (p < 0) {
            out.hasFore = true;
            out.fore = qRgb(255, 0, 0);
        }
        break;
    }
    default:
        break; // a blank column
    }
}

// Keeps no state: a cell is worked out from its line and column at every call, so lines may be
// asked for in any order and repeatedly.
class Lines : public FlexRowSource {
public:
    int lineCount() const override { return kLines; }
    void cell(int line, int col, FlexCell& out) const override { lineCell(line, col, out); }
    // Must agree with the row data written in filledByHand, or the compared grids would differ.
    qint64 lineData(int line) const override { return line % 3 == 0 ? 1 : 0; }
    // Length is counted in characters, not drawn width, and the first of equally long texts wins:
    // column 1 gives "Entry 1", while the blank column gives an empty string.
    QString longestText(int col) const override {
        QString best;
        for (int i = 0; i < kLines; ++i) {
            // A new cell for each line, since lineCell does not clear the one it is given.
            FlexCell c;
            lineCell(i, col, c);
            if (c.text.size() > best.size()) best = c.text;
        }
        return best;
    }
};

// Starting point shared by the builders: a single fixed row with the captions H0 to H3 and no data
// rows.
std::unique_ptr<FlexGrid> headedGrid() {
    auto g = std::make_unique<FlexGrid>();
    g->setCols(kCols);
    g->setRows(1);
    g->setFixedRows(1);
    for (int c = 0; c < kCols; ++c)
        g->setTextMatrix(0, c, QStringLiteral("H%1").arg(c));
    g->resize(600, 300);
    return g;
}

// The same lines written cell by cell, as a fill without a source does.
std::unique_ptr<FlexGrid> filledByHand() {
    auto g = headedGrid();
    g->setRows(1 + kLines);
    for (int i = 0; i < kLines; ++i)
        for (int c = 0; c < kCols; ++c) {
            // Only what lineCell has set is passed on; untouched properties are never written, so
            // the grid's defaults show through. A negative align counts as not set.
            FlexCell cell;
            lineCell(i, c, cell);
            const int r = 1 + i;
            if (!cell.text.isEmpty()) g->setTextMatrix(r, c, cell.text);
            if (cell.hasFore) g->setCellForeColor(r, c, QColor::fromRgb(cell.fore));
            if (cell.bold) g->setCellFontBold(r, c, true);
            if (cell.align >= 0) g->setCellAlignment(r, c, cell.align);
            // Repeated for each column with the same value, so the last write changes nothing.
            g->setRowData(r, i % 3 == 0 ? 1 : 0);
        }
    return g;
}

std::unique_ptr<FlexGrid> shownFromSource() {
    auto g = headedGrid();
    // Leaves rows 1 to 5 behind, one with text, to prove that setRowSource replaces what stands
    // from its first row on and does not append to it.
    g->setRows(6); // rows of an earlier report go
    g->setTextMatrix(3, 1, QStringLiteral("old"));
    g->setRowSource(1, std::make_shared<Lines>());
    return g;
}

// The same lines written a whole row at a time over the source's rows; the first row
// is given a cell too many and the others one too few (the blank last column).
std::unique_ptr<FlexGrid> filledByRows() {
    // Every line is then overwritten by setRowCells, so texts, colours and alignment come from the
    // written cells, while the row data still has to match that of the source.
    auto g = shownFromSource();
    for (int i = 0; i < kLines; ++i) {
        QVector<FlexCell> cells(i == 0 ? kCols + 1 : kCols - 1);
        for (int c = 0; c < kCols - 1; ++c)
            lineCell(i, c, cells[c]);
        if (i == 0) cells[kCols].text = QStringLiteral("dropped");
        g->setRowCells(1 + i, std::move(cells));
    }
    return g;
}

// A change applied to both grids of a comparison. It should depend on nothing but the grid it is
// given, so that the two can only differ through the way their rows are stored.
struct Step {
    const char* what;
    std::function<void(FlexGrid&)> apply;
};

class FlexGridRowSource : public testing::TestWithParam<Step> {};

TEST_P(FlexGridRowSource, ReadsAndChangesAsRowsWrittenCellByCell) {
    auto byHand = filledByHand();
    auto fromSource = shownFromSource();
    // The tester is attached before the step runs, so it also follows the model's signals during
    // the change; in Fatal mode a broken model rule aborts the run.
    QAbstractItemModelTester tester(fromSource->gridModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    GetParam().apply(*byHand);
    GetParam().apply(*fromSource);
    // The comparison returns a description of the differences, so an empty text means the grids
    // agree.
    EXPECT_EQ(gridDifferences(*byHand, *fromSource).toStdString(), "") << GetParam().what;
}

TEST_P(FlexGridRowSource, WholeRowWritesReadAndChangeAsRowsWrittenCellByCell) {
    auto byHand = filledByHand();
    auto byRows = filledByRows();
    QAbstractItemModelTester tester(byRows->gridModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The same steps run on rows that began as source lines and were then written whole, so
    // leftovers of the source would show up here.
    GetParam().apply(*byHand);
    GetParam().apply(*byRows);
    EXPECT_EQ(gridDifferences(*byHand, *byRows).toStdString(), "") << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FlexGridRowSource,
    testing::Values(
        Step{"as shown", [](FlexGrid&) {}},
        Step{"numeric sort of the numbers",
             [](FlexGrid& g) { g.sortRows(1, g.rows() - 1, 0, flexSort::NumericAscending); }},
        Step{"descending sort of the amounts",
             [](FlexGrid& g) { g.sortRows(2, 7, 2, flexSort::NumericDescending); }},
        Step{"text sort of the names",
             [](FlexGrid& g) { g.sortRows(1, g.rows() - 1, 1, flexSort::StringNoCaseAscending); }},
        Step{"a cell written and coloured",
             [](FlexGrid& g) {
                 g.setTextMatrix(4, 1, QStringLiteral("changed"));
                 g.setCellBackColor(4, 2, QColor(200, 255, 200));
                 g.setCellFontBold(5, 0, true);
             }},
        Step{"a row removed and one added",
             [](FlexGrid& g) {
                 g.removeItem(3);
                 // Tabs separate the columns, so this row fills columns 0 to 2. It goes in after
                 // the removal, when the rows below the gap have already moved up.
                 g.addItem(QStringLiteral("x\ty\t1.00"), 2);
                 g.setRowData(2, 5);
             }},
        Step{"a column added and the last taken off",
             [](FlexGrid& g) {
                 g.setCols(kCols + 1);
                 g.setTextMatrix(2, kCols, QStringLiteral("new"));
                 // Going from five columns to three drops the new column and the blank one before
                 // it.
                 g.setCols(kCols - 1);
             }},
        Step{"cleared and refilled by hand",
             [](FlexGrid& g) {
                 g.clear();
                 g.setTextMatrix(6, 2, QStringLiteral("9.99"));
             }},
        Step{"rows cut short", [](FlexGrid& g) { g.setRows(4); }},
        // Rows reached in the middle of the lines: those after them read on from the source.
        Step{"a row data and height set midway then a later row written",
             [](FlexGrid& g) {
                 g.setRowData(4, 9);
                 g.setRowHeight(3, 400);
                 // Row 7 is written last, after rows 3 and 4 were touched, so the rows reached
                 // earlier must keep their data and height.
                 g.setTextMatrix(7, 2, QStringLiteral("late"));
             }},
        Step{"a row written midway, then rows cut after it and grown again",
             [](FlexGrid& g) {
                 g.setCellFontBold(3, 1, true);
                 g.setRows(6);
                 // Rows 6 and 7 come back blank: the cut lines of the source must not reappear
                 // when the grid grows.
                 g.setRows(8);
                 g.setTextMatrix(7, 0, QStringLiteral("new"));
             }},
        Step{"spare rows after the lines written, a line written, the spares cut",
             [](FlexGrid& g) {
                 // From 10 rows to 13, with rows 10 to 12 as spares. "spare" goes to row 11 and
                 // "after" is inserted as row 12, making 14 rows.
                 g.setRows(g.rows() + 3);
                 g.setTextMatrix(g.rows() - 2, 1, QStringLiteral("spare"));
                 g.addItem(QStringLiteral("after\tspare"), g.rows() - 1);
                 g.setTextMatrix(6, 2, QStringLiteral("mid"));
                 // Removes row 11, the one with "spare". Cutting the last blank row then leaves 12
                 // rows, and the row data goes to "after", now row 11.
                 g.removeItem(g.rows() - 3);
                 g.setRows(g.rows() - 1);
                 g.setRowData(g.rows() - 1, 4);
             }},
        Step{"a row added inside the lines and the last removed",
             [](FlexGrid& g) {
                 // The lines from row 5 on move down by one, so the removal that follows takes the
                 // last line and the count is back at 10.
                 g.addItem(QStringLiteral("a\tb"), 5);
                 g.removeItem(g.rows() - 1);
             }}),
    [](const testing::TestParamInfo<Step>& i) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique. Blanks and commas are removed here, so a new step's text may contain no other
        // punctuation.
        QString n = QString::fromLatin1(i.param.what);
        n.remove(QLatin1Char(' '));
        n.remove(QLatin1Char(','));
        return n.toStdString();
    });

TEST(FlexGridRowSourceLife, ANewSourceReplacesTheRowsBelowTheFixedOnes) {
    auto g = shownFromSource();
    // A null source takes away the rows from index 1 on and leaves those above.
    g->setRowSource(1, nullptr);
    EXPECT_EQ(g->rows(), 1);
    EXPECT_EQ(g->textMatrix(0, 1), QStringLiteral("H1")); // the captions stay
    EXPECT_EQ(g->gridModel()->rowSource(), nullptr);
    g->setRowSource(1, std::make_shared<Lines>());
    EXPECT_EQ(g->rows(), 1 + kLines);
    // A row written into stays when the source goes, the others with it.
    g->setTextMatrix(2, 1, QStringLiteral("kept"));
    // The start is row 3 this time, so rows 1 and 2 must survive the loss of their source.
    g->setRowSource(3, nullptr);
    EXPECT_EQ(g->rows(), 3);
    EXPECT_EQ(g->textMatrix(2, 1), QStringLiteral("kept"));
    FlexCell first;
    lineCell(0, 1, first);
    // Row 1 was never written itself, but the write to row 2 gave entries to the rows up to it, so
    // "Day 0" is still there without the source.
    EXPECT_EQ(g->textMatrix(1, 1), first.text);
}

TEST(FlexGridFit, AFittedColumnIsNeverNarrowerThanItsLongestText) {
    struct Case {
        const char* what;
        bool fromSource;
        int twips; // the width given
        bool fit;
    };
    const Case cases[] = {
        {"fitted, lines of a source", true, 150, true},
        {"fitted, cells written", false, 150, true},
        {"wider than the text: kept as given", true, 6000, true},
        {"not fitted: as given", true, 150, false},
    };
    for (const Case& c : cases) {
        auto g = c.fromSource ? shownFromSource() : filledByHand();
        g->setColWidth(1, c.twips);
        g->setColFitContent(1, c.fit);
        const QString longest = QStringLiteral("Entry %1").arg(kLines - 1);
        // Rounded up, because a column is whole pixels wide and a fraction less would cut the
        // text.
        const int need = int(std::ceil(QFontMetricsF(g->font()).horizontalAdvance(longest)));
        // 150 twips are 10 pixels at 96 dpi, too narrow for the text; 6000 are 400 pixels, more
        // than it needs.
        const int given = twips::toPx(c.twips, g.get());
        // colWidth reports the requested twips, columnWidth the pixels in use, and fitting may
        // change only the second.
        EXPECT_EQ(g->colWidth(1), c.twips) << c.what; // the width kept is the one given
        if (c.fit) {
            EXPECT_GE(g->columnWidth(1), std::max(need, given)) << c.what;
        } else {
            EXPECT_EQ(g->columnWidth(1), given) << c.what;
        }
    }
}

TEST(FlexGridFit, ALongerTextWrittenLaterWidensTheColumnWhenTheFillEnds) {
    auto g = shownFromSource();
    // Column 3 is blank in the source, so the text written below is the only one that can widen
    // it.
    g->setColWidth(3, 150);
    g->setColFitContent(3, true);
    const int before = g->columnWidth(3);
    // The write happens while redraw is off; the width is read only after it is on again, when the
    // column must have been fitted.
    g->setRedraw(false);
    g->setTextMatrix(5, 3, QStringLiteral("CH 1000123456789"));
    g->setRedraw(true);
    const int need = int(
        std::ceil(QFontMetricsF(g->font()).horizontalAdvance(QStringLiteral("CH 1000123456789"))));
    EXPECT_GT(g->columnWidth(3), before);
    EXPECT_GE(g->columnWidth(3), need);
}

TEST(FlexGridRowSourceScale, TwoMillionLinesShowWithoutMakingTheirCells) {
    class Many : public FlexRowSource {
    public:
        int lineCount() const override { return 2000000; }
        void cell(int line, int col, FlexCell& out) const override {
            // Counts the cells asked for; cell is const, hence the mutable member.
            ++made;
            out.text = QString::number(line * 10 + col);
        }
        mutable qint64 made = 0;
    };
    auto g = headedGrid();
    // The test keeps its own shared pointer so that it can read the count while the grid uses the
    // source.
    auto lines = std::make_shared<Many>();
    g->setRowSource(1, lines);
    g->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(g->rows(), 2000001);
    // Only what is on screen was made (a few screens' worth at most), and the lines
    // hold no row entry of the grid's.
    EXPECT_LT(lines->made, 4000);
    // The run is the stretch of rows still read straight from the source; at first it covers every
    // line.
    EXPECT_EQ(g->gridModel()->runCount(), 2000000);
    g->setTopRow(1500000);
    QCoreApplication::processEvents();
    EXPECT_EQ(g->textMatrix(1500000, 2), QString::number(1499999 * 10 + 2));
    EXPECT_EQ(g->gridModel()->runCount(), 2000000);
    // A write gives entries to the rows up to it only; spare rows after the lines leave
    // the run as it is.
    g->setTextMatrix(10, 1, QStringLiteral("ticked"));
    // Rows 2000001 to 2000003 are the spares, and the write goes to the middle one.
    g->setRows(g->rows() + 3);
    g->setTextMatrix(2000002, 1, QStringLiteral("spare"));
    // Writing row 10 gave entries to rows 1 to 10, so the run now starts at row 11 and is ten
    // lines shorter.
    EXPECT_EQ(g->gridModel()->runFirst(), 11);
    EXPECT_EQ(g->gridModel()->runCount(), 2000000 - 10);
    EXPECT_EQ(g->textMatrix(2000002, 1), QStringLiteral("spare"));
    EXPECT_EQ(g->textMatrix(11, 1), QString::number(10 * 10 + 1));
    // The last line stays in row 2000000, directly before the spares.
    EXPECT_EQ(g->textMatrix(2000000, 0), QString::number(1999999 * 10));
}

} // namespace
