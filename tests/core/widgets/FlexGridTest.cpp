/*
 * Drives a FlexGrid through its own calls and through real Qt key and mouse events, then reads the
 * result back from the grid, its model and its pixel geometry. Most tests start from a grid whose
 * row 0 is fixed, so data begins at row 1. Sizes are set and read in twips, while the QTableView
 * calls give pixels. Tests of events, painting and fitting show the grid first and let the event
 * loop run where the result depends on queued work. The sort test runs once for each SortCase, and
 * the scale test puts time limits on a large grid.
 */
#include "core/widgets/FlexGrid.h"
#include "core/SessionState.h"
#include "core/gMain.h"
#include "core/widgets/WidgetHelpers.h"
#include "tests/support/TextFitCheck.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A grid with one fixed row and `rows` data rows of `cols` columns.
std::unique_ptr<FlexGrid> makeGrid(int rows, int cols) {
    auto g = std::make_unique<FlexGrid>();
    g->setCols(cols);
    // The row count includes the fixed row, so the data rows are numbered 1 to `rows`.
    g->setRows(rows + 1);
    g->setFixedRows(1);
    g->resize(600, 400);
    return g;
}

TEST(Twips, ConvertAtTheScreenResolution) {
    // An inch holds 1440 twips, so pixels are twips times dpi over 1440: 240 at 120 dpi gives 240
    // * 120 / 1440 = 20, and 15 at 96 dpi gives one pixel.
    EXPECT_EQ(twips::toPx(1440, 96.0), 96);
    EXPECT_EQ(twips::toPx(15, 96.0), 1);
    EXPECT_EQ(twips::toPx(240, 120.0), 20);
    EXPECT_EQ(twips::fromPx(96, 96.0), 1440);
}

TEST(FlexGridCells, KeepTextColoursBoldAndAlignment) {
    auto g = makeGrid(5, 4);
    // The tester must be attached before the edits: it listens to the model's signals and, in
    // Fatal mode, aborts as soon as a row or column change breaks the model's contract.
    QAbstractItemModelTester tester(g->gridModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    g->setTextMatrix(2, 1, QStringLiteral("Cash"));
    g->setCellForeColor(2, 1, QColor(125, 0, 0));
    g->setCellBackColor(2, 1, QColor(200, 255, 200));
    g->setCellFontBold(2, 1, true);
    g->setColAlignment(3, flexAlign::RightCenter);
    g->setCellAlignment(2, 2, flexAlign::CenterCenter);

    // Growing and shrinking elsewhere leaves the cell as it was.
    g->setRows(50);
    g->setCols(6);
    // Shrinking to 10 leaves rows 0 to 9, so row 2 survives the cut and must keep its content.
    g->setRows(10);
    EXPECT_EQ(g->textMatrix(2, 1), QStringLiteral("Cash"));
    EXPECT_EQ(g->cellForeColor(2, 1), QColor(125, 0, 0));
    EXPECT_EQ(g->cellBackColor(2, 1), QColor(200, 255, 200));
    EXPECT_TRUE(g->cellFontBold(2, 1));
    // Bold and colour belong to one cell. A cell that was given no colour returns an invalid
    // QColor, which tells "none set" apart from a real colour such as black.
    EXPECT_FALSE(g->cellFontBold(2, 0));
    EXPECT_FALSE(g->cellForeColor(3, 1).isValid());

    // What the view paints comes from the same cells.
    auto* m = g->gridModel();
    EXPECT_EQ(m->data(m->index(2, 1), Qt::ForegroundRole).value<QColor>(), QColor(125, 0, 0));
    EXPECT_TRUE(m->data(m->index(2, 1), Qt::FontRole).value<QFont>().bold());
    // Cell (4, 3) has no alignment of its own and takes that of column 3; cell (2, 2) below has
    // its own, set by setCellAlignment.
    EXPECT_EQ(m->data(m->index(4, 3), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(m->data(m->index(2, 2), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignCenter);
    EXPECT_TRUE(m->data(m->index(0, 1), Qt::BackgroundRole).isValid()); // fixed row shaded

    // Out-of-range cells read empty and ignore writes.
    EXPECT_EQ(g->textMatrix(99, 0), QString());
    // A write beyond the last row must not grow the grid, hence the row count is checked after it.
    g->setTextMatrix(99, 0, QStringLiteral("x"));
    EXPECT_EQ(g->rows(), 10);
}

TEST(FlexGridCells, HiddenColumnsAndRowsFollowTwips) {
    auto g = makeGrid(5, 4);
    // A width or height of 0 hides the column or row and also reads back as 0; a later nonzero
    // size shows it again.
    g->setColWidth(1, 0);
    g->setColWidth(2, 1440);
    g->setRowHeight(3, 0);
    g->setRowHeight(4, 480);
    EXPECT_TRUE(g->colIsHidden(1));
    EXPECT_EQ(g->colWidth(1), 0);
    EXPECT_FALSE(g->colIsHidden(2));
    EXPECT_EQ(g->colWidth(2), 1440);
    // colWidth answers in twips and columnWidth in the pixels Qt lays out, so the same column is
    // read both ways.
    EXPECT_EQ(g->columnWidth(2), twips::toPx(1440, g.get()));
    EXPECT_TRUE(g->rowIsHidden(3));
    EXPECT_EQ(g->rowHeight(3), 0);
    EXPECT_EQ(g->rowHeight(4), 480);
    // FlexGrid's own rowHeight answers in twips and hides the base method of that name, so the
    // pixel height needs the qualified call.
    EXPECT_EQ(g->QTableView::rowHeight(4), twips::toPx(480, g.get()));
    // Shown again.
    g->setColWidth(1, 900);
    g->setRowHeight(3, 240);
    EXPECT_FALSE(g->colIsHidden(1));
    EXPECT_FALSE(g->rowIsHidden(3));
}

TEST(FlexGridCells, LayoutFromCommaLists) {
    FlexGrid g;
    // The three lists are matched by position and also set the column count. Column 1 is "RDate"
    // with width 0, hence hidden, and column 2 is "Code" with width 800 and alignment 7, which
    // reads back as RightCenter.
    g.setLayout(QStringLiteral("Sl,RDate,Code"), QStringLiteral("500,0,800"),
                QStringLiteral("4,1,7"));
    EXPECT_EQ(g.cols(), 3);
    EXPECT_EQ(g.textMatrix(0, 2), QStringLiteral("Code"));
    EXPECT_TRUE(g.colIsHidden(1));
    EXPECT_EQ(g.colAlignment(2), flexAlign::RightCenter);
    EXPECT_EQ(g.colWidth(0), 500);
}

// One sort run: `in` fills the sorted rows from top to bottom and `out` is the order expected
// afterwards. Both lists must have the same length, since `out` is indexed by the size of `in`.
struct SortCase {
    int mode;
    std::vector<const char*> in;
    std::vector<const char*> out;
};

class FlexGridSort : public ::testing::TestWithParam<SortCase> {};

TEST_P(FlexGridSort, SortsOnlyTheRowRange) {
    const SortCase& c = GetParam();
    const int n = int(c.in.size());
    // With five inputs the grid has rows 0 to 7: the fixed row, "first" in row 1, the sorted rows
    // 2 to 6, and "last" in row 7.
    auto g = makeGrid(n + 2, 3);
    QAbstractItemModelTester tester(g->gridModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Row 1 and the last row lie outside the sorted range.
    g->setTextMatrix(1, 0, QStringLiteral("first"));
    g->setTextMatrix(n + 2, 0, QStringLiteral("last"));
    for (int i = 0; i < n; ++i) {
        const int r = i + 2;
        g->setTextMatrix(r, 0, QString::fromUtf8(c.in[i]));
        // Column 1 and the row data both record the starting position, so a row can be traced back
        // to its origin after the sort.
        g->setTextMatrix(r, 1, QString::number(i));
        g->setRowData(r, 100 + i);
        // Only the first input row is red and hidden. A hidden row still takes part in the sort,
        // and both marks must follow it to its new place.
        if (i == 0) {
            g->setCellForeColor(r, 0, Qt::red);
            g->setRowHeight(r, 0);
        }
    }
    // Both row bounds are inclusive, so n + 1 is the last row sorted and the "last" row below it
    // stays put.
    g->sortRows(2, n + 1, 0, c.mode);
    EXPECT_EQ(g->textMatrix(1, 0), QStringLiteral("first"));
    EXPECT_EQ(g->textMatrix(n + 2, 0), QStringLiteral("last"));
    for (int i = 0; i < n; ++i) {
        const int r = i + 2;
        EXPECT_EQ(g->textMatrix(r, 0).toStdString(), c.out[i]) << "row " << r;
        // The rest of the row, its data, colour and height travel with it.
        const int origin = g->textMatrix(r, 1).toInt();
        // In the first case "-5" starts at index 3 and ends in row 2, so that row must carry data
        // 103. "10" starts at index 0 and ends in row 5, which must then be the red, hidden one.
        EXPECT_EQ(g->rowData(r), 100 + origin);
        EXPECT_EQ(g->cellForeColor(r, 0).isValid(), origin == 0);
        EXPECT_EQ(g->rowIsHidden(r), origin == 0);
    }
}

// Numeric modes read "1,000.00" as a thousand, not as 1. Plain string order puts capitals before
// small letters, giving A, B, a, b. Generic order compares numbers by value, 9 before 10, and puts
// them ahead of texts.
INSTANTIATE_TEST_SUITE_P(
    Modes, FlexGridSort,
    ::testing::Values(
        SortCase{flexSort::NumericAscending,
                 {"10", "9", "1,000.00", "-5", "2.5"},
                 {"-5", "2.5", "9", "10", "1,000.00"}},
        SortCase{flexSort::NumericDescending,
                 {"10", "9", "1,000.00", "-5"},
                 {"1,000.00", "10", "9", "-5"}},
        SortCase{flexSort::StringNoCaseAscending,
                 {"beta", "Alpha", "gamma", "alpha2"},
                 {"Alpha", "alpha2", "beta", "gamma"}},
        SortCase{flexSort::StringNoCaseDescending,
                 {"beta", "Alpha", "gamma"},
                 {"gamma", "beta", "Alpha"}},
        SortCase{flexSort::StringAscending, {"b", "B", "a", "A"}, {"A", "B", "a", "b"}},
        SortCase{flexSort::GenericAscending, {"b", "10", "a", "9"}, {"9", "10", "a", "b"}},
        // equal keys keep their order
        SortCase{flexSort::StringNoCaseAscending, {"x", "X", "a"}, {"a", "x", "X"}}));

TEST(SetCellText, WritesWithColourAndKeepsTheBusyFlag) {
    auto g = makeGrid(5, 4);
    // The busy flag lives in state shared through gMain, so it is reset here to start false and
    // again at the end to leave nothing for other tests.
    gMain::resetState();
    bool busyInHandler = false;
    // The handler runs inside setCellText, while the current cell moves, and is the one place
    // where the temporarily raised flag can be seen.
    QObject::connect(g.get(), &FlexGrid::enterCell,
                     [&] { busyInHandler = gMain::state().gridBusy; });

    gMain::setCellText(g.get(), 2, 3, QStringLiteral("-1,234.00"), Qt::blue);
    EXPECT_EQ(g->textMatrix(2, 3), QStringLiteral("-1,234.00"));
    // Blue was asked for, but the negative amount turns the cell red; the positive 500.00 below
    // keeps the blue passed in.
    EXPECT_EQ(g->cellForeColor(2, 3), QColor(255, 0, 0));
    // Writing through setCellText also makes the written cell the current one, which is what emits
    // enterCell.
    EXPECT_EQ(g->row(), 2);
    EXPECT_EQ(g->col(), 3);
    EXPECT_TRUE(busyInHandler);
    EXPECT_FALSE(gMain::state().gridBusy);

    gMain::setCellText(g.get(), 3, 1, QStringLiteral("500.00"), Qt::blue);
    EXPECT_EQ(g->cellForeColor(3, 1), QColor(Qt::blue));

    // A caller may already have raised the flag. setCellText must then put back the earlier value
    // rather than clear it, or the caller's own busy period would end too soon.
    gMain::state().gridBusy = true;
    gMain::setCellText(g.get(), 4, 1, QStringLiteral("x"), Qt::black);
    EXPECT_TRUE(gMain::state().gridBusy);
    gMain::resetState();
}

TEST(FlexGridEvents, KeyDownCanConsumeTheKey) {
    auto g = makeGrid(5, 4);
    g->show();
    g->setCurrentCell(2, 1);
    QTest::qWait(10);
    int downs = 0;
    bool consume = true;
    // The key is passed by reference, and a handler that sets it to 0 stops the grid from acting
    // on it. The first Down is swallowed this way, so the row stays 2.
    QObject::connect(g.get(), &FlexGrid::keyDown, [&](FlexKey& k) {
        ++downs;
        if (consume && k.key == Qt::Key_Down) k.key = 0;
    });
    QTest::keyClick(g.get(), Qt::Key_Down);
    EXPECT_EQ(g->row(), 2);
    consume = false;
    // The spy is created after the swallowed key, so it counts just the one real move from row 2
    // to row 3.
    QSignalSpy enter(g.get(), &FlexGrid::enterCell);
    QTest::keyClick(g.get(), Qt::Key_Down);
    EXPECT_EQ(g->row(), 3);
    EXPECT_EQ(enter.count(), 1);
    // Moving up never enters the fixed row.
    g->setCurrentCell(1, 1);
    QTest::qWait(10);
    QTest::keyClick(g.get(), Qt::Key_Up);
    EXPECT_EQ(g->row(), 1);
    // Two Downs and one Up make three: keyDown is emitted even when the key is consumed or the
    // current cell cannot move.
    EXPECT_EQ(downs, 3);

    QString typed;
    QObject::connect(g.get(), &FlexGrid::keyPress, [&](FlexKey& k) { typed += k.text; });
    QTest::keyClicks(g.get(), QStringLiteral("ab"));
    EXPECT_EQ(typed, QStringLiteral("ab"));
    EXPECT_EQ(g->row(), 1); // typing does not search the rows
}

TEST(FlexGridEvents, ClicksMoveTheCurrentCellButNotIntoFixedRows) {
    auto g = makeGrid(5, 4);
    g->show();
    QSignalSpy clicks(g.get(), &FlexGrid::gridClick);
    QSignalSpy doubles(g.get(), &FlexGrid::gridDblClick);
    QSignalSpy ups(g.get(), &FlexGrid::gridMouseUp);
    // Starting at (1, 0) makes sure that the click on (3, 2) changes both row and column.
    g->setCurrentCell(1, 0);
    QTest::qWait(10);
    // cellRect gives viewport coordinates, so the click has to be sent to the viewport and not to
    // the grid itself.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(3, 2).center());
    EXPECT_EQ(g->row(), 3);
    EXPECT_EQ(g->col(), 2);
    EXPECT_EQ(g->mouseRow(), 3);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(ups.count(), 1);
    // The fixed row sits in the header above the viewport.
    QWidget* header = g->horizontalHeader()->viewport();
    // The header and the viewport are separate children of the grid, so the point is mapped up to
    // the grid and then down into the header.
    const QPoint caption =
        header->mapFrom(g.get(), g->viewport()->mapTo(g.get(), g->cellRect(0, 1).center()));
    QTest::mouseClick(header, Qt::LeftButton, {}, caption);
    EXPECT_EQ(g->row(), 3);
    // A click on the fixed row counts as a grid click and is reported by mouseRow, though the
    // current cell stays at row 3.
    EXPECT_EQ(g->mouseRow(), 0);
    EXPECT_EQ(clicks.count(), 2);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(2, 1).center());
    EXPECT_EQ(doubles.count(), 1);
}

TEST(FlexGridMerge, JoinsEqualHeaderCells) {
    FlexGrid g;
    g.setCols(6);
    g.setRows(4);
    g.setFixedRows(2);
    const QStringList top = {QStringLiteral("Code"),     QStringLiteral("Month"),
                             QStringLiteral("Receipts"), QStringLiteral("Receipts"),
                             QStringLiteral("Payments"), QStringLiteral("Payments")};
    const QStringList second = {QStringLiteral("Code"),      QStringLiteral("Month"),
                                QStringLiteral("Cash Book"), QStringLiteral("Ledger"),
                                QStringLiteral("Cash Book"), QStringLiteral("Ledger")};
    for (int c = 0; c < 6; ++c) {
        g.setTextMatrix(0, c, top[c]);
        g.setTextMatrix(1, c, second[c]);
    }
    // Merging needs the overall switch as well as the mark on the row or column concerned. Row 0
    // may join sideways and column 0 downwards.
    g.setMergeRow(0, true);
    g.setMergeCol(0, true);
    g.setMergeCells(true);
    // "Receipts" fills columns 2 and 3 of row 0, giving a span of 2. In row 1 "Cash Book" is
    // followed by "Ledger", so nothing joins.
    EXPECT_EQ(g.columnSpan(0, 2), 2);
    EXPECT_EQ(g.columnSpan(0, 4), 2);
    EXPECT_EQ(g.columnSpan(1, 2), 1);
    EXPECT_EQ(g.rowSpan(0, 0), 2);
    EXPECT_EQ(g.rowSpan(0, 1), 1); // column 1 is not a merge column
    // A changed caption splits the cell again.
    g.setTextMatrix(0, 3, QStringLiteral("Other"));
    EXPECT_EQ(g.columnSpan(0, 2), 1);
    // Turning off the overall switch resets the spans to 1, although row 0 and column 0 are still
    // marked for merging.
    g.setMergeCells(false);
    EXPECT_EQ(g.rowSpan(0, 0), 1);
}

TEST(FlexGridScale, HoldsAHundredThousandRows) {
    constexpr int Rows = 100000;
    constexpr int Cols = 13;
    auto g = makeGrid(Rows, Cols);
    g->show();
    QElapsedTimer t;
    t.start();
    for (int r = 1; r <= Rows; ++r) {
        g->setTextMatrix(r, 0, QString::number(r));
        for (int c = 1; c < Cols; ++c)
            g->setTextMatrix(r, c, QStringLiteral("cell text"));
        // Every seventh row gets a red cell, so the sort below can check that colours move with
        // their rows.
        if (r % 7 == 0) g->setCellForeColor(r, 9, Qt::red);
    }
    // Running the event loop before reading the timer counts work queued by the fill as part of
    // its cost.
    QTest::qWait(1);
    const qint64 fill = t.elapsed();
    EXPECT_LT(fill, 15000) << "fill took " << fill << " ms";

    t.restart();
    g->setTopRow(Rows - 5);
    QTest::qWait(1);
    // repaint draws at once, whereas update would only queue the work and leave painting out of
    // the measured time.
    g->repaint();
    g->setTopRow(Rows / 2);
    g->repaint();
    EXPECT_EQ(g->topRow(), Rows / 2);
    g->setCurrentCell(Rows, 12);
    QTest::keyClick(g.get(), Qt::Key_Up);
    EXPECT_EQ(g->row(), Rows - 1);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(g->textMatrix(Rows, 0), QString::number(Rows));

    t.restart();
    g->sortRows(1, Rows, 0, flexSort::NumericDescending);
    EXPECT_EQ(g->textMatrix(1, 0), QString::number(Rows));
    EXPECT_FALSE(g->cellForeColor(1, 9).isValid());
    // In descending order row 1 holds 100000 and row 6 holds 99995. The latter is 7 * 14285, so it
    // was coloured red, while 100000 is not a multiple of 7.
    EXPECT_EQ(g->textMatrix(6, 0), QStringLiteral("99995"));
    EXPECT_EQ(g->cellForeColor(6, 9), QColor(Qt::red));
    EXPECT_LT(t.elapsed(), 10000);
}

// The columns' right edge in the viewport.
int columnsEnd(const FlexGrid& g) {
    // Hidden columns are skipped, and a grid with no visible column gives 0. An end equal to the
    // viewport width means that the columns leave neither a gap nor anything to scroll.
    int end = 0;
    for (int c = 0; c < g.cols(); ++c)
        if (!g.colIsHidden(c)) end = std::max(end, g.columnViewportPosition(c) + g.columnWidth(c));
    return end;
}

// Columns fitted to the grid: every text whole, the fill column taking what is left, the
// others giving up what they hold beyond their texts, a kept width left as it is, and
// only what no column can give scrolling. The widths given stay as given.
TEST(FlexGridFit, ColumnsShareTheViewportEachWithItsLongestText) {
    const QString longText = QStringLiteral("A description longer than its column's width");
    // At 96 dpi, 3000 twips are 200 pixels, so four such columns ask for 800 pixels before the
    // long text is counted.
    const struct {
        const char* name;
        int gridPx;
        int layoutTwips; // each of the four columns
        bool keepLast;   // the last column's width is the user's
        bool overflow;   // the texts need more than the viewport
    } cases[] = {
        {"room to spare", 1400, 1000, false, false},
        {"too little room", 900, 3000, false, false},
        {"a kept width", 900, 3000, true, false},
        {"texts need more", 300, 1000, false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto g = makeGrid(2, 4);
        g->resize(k.gridPx, 300);
        g->show();
        g->setRedraw(false);
        for (int c = 0; c < 4; ++c) {
            g->setTextMatrix(0, c, QStringLiteral("Col %1").arg(c));
            g->setColWidth(c, k.layoutTwips);
        }
        // Column 1 gets the text that needs widening and column 2 an amount; columns 0 and 3 hold
        // just their headings, and column 0 is the one that fills.
        g->setTextMatrix(1, 1, longText);
        g->setTextMatrix(2, 2, QStringLiteral("12,34,567.00"));
        for (int c = 0; c < 4; ++c)
            g->setColFitContent(c, true);
        g->setColKeepWidth(3, k.keepLast);
        g->setFillCol(0);
        g->setFitToWidth(true);
        g->setRedraw(true);
        QCoreApplication::processEvents();

        for (int r = 0; r < g->rows(); ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_TRUE(textFitCheck::cellWhole(*g, r, c)) << r << "," << c;
        // The room is read from the viewport, since the grid's frame and scroll bars take part of
        // gridPx.
        const int room = g->viewport()->width();
        if (k.overflow)
            EXPECT_GT(columnsEnd(*g), room);
        else
            EXPECT_EQ(columnsEnd(*g), room);
        if (k.keepLast) {
            EXPECT_EQ(g->columnWidth(3), twips::toPx(k.layoutTwips, g.get()));
        }
        // Fitting changes the pixel widths alone: colWidth still returns the twips that were set.
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(g->colWidth(c), k.layoutTwips);
        if (std::string(k.name) == "room to spare") {
            EXPECT_EQ(g->columnWidth(3), twips::toPx(k.layoutTwips, g.get()));
            EXPECT_GT(g->columnWidth(0), twips::toPx(k.layoutTwips, g.get()));
        }
    }
}

// A longer text written after the fill widens its column at once, the fill column giving
// it the room; the grid made wider, or narrowed by its row scroll bar, gives the fill
// column the new room.
TEST(FlexGridFit, ALongerTextAndAWiderGridAreFittedAtOnce) {
    auto g = makeGrid(2, 3);
    g->resize(500, 300);
    g->show();
    for (int c = 0; c < 3; ++c) {
        g->setColWidth(c, 1000);
        g->setColFitContent(c, true);
    }
    g->setFillCol(0);
    g->setFitToWidth(true);
    // The width is read without running the event loop, so setFitToWidth must already have fitted
    // the columns.
    const int fillBefore = g->columnWidth(0);
    // No events are processed between this write and the checks, so the refit has to happen within
    // setTextMatrix itself.
    g->setTextMatrix(1, 2, QStringLiteral("1,23,45,67,890.00 and some words"));
    EXPECT_TRUE(textFitCheck::cellWhole(*g, 1, 2));
    EXPECT_LT(g->columnWidth(0), fillBefore);
    EXPECT_EQ(columnsEnd(*g), g->viewport()->width());
    g->resize(800, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(columnsEnd(*g), g->viewport()->width());
    EXPECT_TRUE(textFitCheck::cellWhole(*g, 1, 2));
    // Rows enough for the row scroll bar narrow the viewport; the columns follow.
    const int before = g->viewport()->width();
    // Two hundred rows cannot fit into 300 pixels of height. The wait lets the scroll bar appear
    // and the columns take the narrower viewport.
    g->setRows(200);
    QTest::qWait(20);
    EXPECT_LT(g->viewport()->width(), before);
    EXPECT_EQ(columnsEnd(*g), g->viewport()->width());
    EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
}

} // namespace
