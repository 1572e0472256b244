/*
 * Checks a grid whose fixed rows are drawn in the horizontal header while the remaining rows
 * scroll below it. The tests build a captioned grid, then compare header pixels, reported mouse
 * cells, top row and header height after scrolling, clicking, resizing and changing rows. Fixed
 * cells have positions above the viewport, thus negative y values, and helpers turn these into
 * header pixels. Short waits let the event loop run before geometry or images are read.
 */
#include "core/widgets/FlexGrid.h"

#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Rows 0 and 1 are the caption, so the first data row has index 2.
constexpr int Fixed = 2;

// Five columns under a two-row caption whose "Receipts" and "Code" cells are merged.
std::unique_ptr<FlexGrid> makeCaptionGrid(int dataRows) {
    // The caller owns the grid, which is already shown when it is returned.
    auto g = std::make_unique<FlexGrid>();
    g->setCols(5);
    g->setRows(dataRows + Fixed);
    g->setFixedRows(Fixed);
    const QStringList top = {QStringLiteral("Code"), QStringLiteral("Month"),
                             QStringLiteral("Receipts"), QStringLiteral("Receipts"),
                             QStringLiteral("Balance")};
    const QStringList second = {QStringLiteral("Code"), QStringLiteral("Month"),
                                QStringLiteral("Cash"), QStringLiteral("Bank"),
                                QStringLiteral("Closing")};
    for (int c = 0; c < 5; ++c) {
        g->setTextMatrix(0, c, top[c]);
        g->setTextMatrix(1, c, second[c]);
        g->setColAlignment(c, flexAlign::CenterCenter);
    }
    // Column 0 of a data row holds the row's index at the time of filling, so a row can still be
    // recognised after others are inserted or removed.
    for (int r = Fixed; r < g->rows(); ++r)
        g->setTextMatrix(r, 0, QString::number(r));
    // Merging is switched on for row 0 and column 0 only: the two Receipts cells join sideways,
    // the two Code cells downwards.
    g->setMergeRow(0, true);
    g->setMergeCol(0, true);
    g->setMergeCells(true);
    g->resize(500, 300);
    g->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(g.get()));
    return g;
}

// A header view paints and takes the mouse on its viewport, so grabs and events must go there and
// not to the header itself.
QWidget* headerArea(FlexGrid& g) {
    return g.horizontalHeader()->viewport();
}

// A point in viewport pixels (where cellRect puts fixed cells, above the top) in header pixels.
QPoint toHeader(FlexGrid& g, const QPoint& viewportPoint) {
    // The way leads through the grid because it is an ancestor of both viewports, which mapTo and
    // mapFrom require.
    return headerArea(g)->mapFrom(&g, g.viewport()->mapTo(&g, viewportPoint));
}

QImage headerImage(FlexGrid& g) {
    return headerArea(g)->grab().toImage();
}

// A twip is 1/1440 inch, so the row height of 240 is 16 pixels at 96 dpi; going through the grid
// keeps the expected values right at other resolutions.
int px(FlexGrid& g, int twipsValue) {
    return twips::toPx(twipsValue, &g);
}

TEST(GridHeader, CaptionStaysWhileTheRowsScroll) {
    auto g = makeCaptionGrid(1000);
    QHeaderView* header = g->horizontalHeader();
    ASSERT_TRUE(header->isVisible());
    EXPECT_EQ(header->height(), 2 * px(*g, 240));
    EXPECT_LE(header->geometry().bottom(), g->viewport()->geometry().top());
    // The viewport starts with the first scrollable row; the caption is not one of its rows.
    EXPECT_EQ(g->rowAt(0), Fixed);
    EXPECT_EQ(g->topRow(), Fixed);
    const QImage atTop = headerImage(*g);

    g->scrollToBottom();
    QTest::qWait(1);
    // Row indices run to 1001 and a grid 300 pixels high shows only a few rows, so the top row at
    // the end lies well past 900.
    EXPECT_GT(g->topRow(), 900);
    EXPECT_EQ(g->rowAt(0), g->topRow());
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(headerImage(*g), atTop) << "the caption does not move with the rows";

    // What the header shows: text in the caption cells, the merge, the cells' own colours.
    const QImage img = atTop;
    const QColor back = g->gridModel()->fixedBack();
    // Adding the header height turns viewport positions into image positions: with a 32 pixel
    // header, a top of -16 becomes 16.
    const QRect cash = g->cellRect(1, 2).translated(0, header->height());
    int inked = 0;
    // The bounds leave out the cell's last pixel row and column; a grid line runs in that column
    // and would count as ink.
    for (int y = cash.top(); y < cash.bottom(); ++y)
        for (int x = cash.left(); x < cash.right(); ++x)
            if (img.pixelColor(x, y) != back) ++inked;
    EXPECT_GT(inked, 10) << "caption text painted";
    // This is the last pixel column of column 2, where a line would separate it from column 3.
    const int boundary = g->columnViewportPosition(3) - 1; // between Receipts and Receipts
    EXPECT_EQ(img.pixelColor(boundary, 1), back) << "merged: no line inside the cell";
    EXPECT_NE(img.pixelColor(boundary, px(*g, 240) + 1), back) << "second row keeps its lines";
    EXPECT_EQ(g->cellRect(0, 2), g->cellRect(0, 3)) << "both halves are one cell";

    g->setCellBackColor(1, 4, QColor(200, 255, 200));
    QTest::qWait(1);
    const QRect closing = g->cellRect(1, 4).translated(0, header->height());
    // One pixel in from the corner avoids the edge and stays clear of the centred text.
    EXPECT_EQ(headerImage(*g).pixelColor(closing.topLeft() + QPoint(1, 1)), QColor(200, 255, 200));
}

TEST(GridHeader, ClicksOnTheCaptionReportTheFixedCell) {
    auto g = makeCaptionGrid(1000);
    // With the rows scrolled to the end, a caption click must still report row 0 or 1 and not a
    // row counted from the scroll position.
    g->scrollToBottom();
    g->setCurrentCell(g->rows() - 1, 1);
    QTest::qWait(1);
    QSignalSpy clicks(g.get(), &FlexGrid::gridClick);
    QSignalSpy doubles(g.get(), &FlexGrid::gridDblClick);
    QSignalSpy downs(g.get(), &FlexGrid::gridMouseDown);
    QSignalSpy ups(g.get(), &FlexGrid::gridMouseUp);

    struct Case {
        int row, col;
    };
    // {0, 3} is the second half of the merged Receipts cell and {1, 0} the lower half of Code; the
    // mouse cell must be the one aimed at, not the first cell of the merge.
    const Case cases[] = {{1, 3}, {0, 3}, {0, 0}, {1, 0}, {1, 4}};
    int n = 0;
    for (const Case& c : cases) {
        const QRect cell = g->cellRect(c.row, c.col);
        ASSERT_LT(cell.bottom(), 0) << "fixed cells lie above the viewport";
        // Aim into this row and column even where the cell is merged.
        const int x = g->columnViewportPosition(c.col) + g->columnWidth(c.col) / 2;
        // With rows of 16 pixels and a header of 32, row 1 gives 16 + 8 - 32 = -8, the middle of
        // the lower caption row.
        const int y = c.row * px(*g, 240) + px(*g, 240) / 2 - g->horizontalHeader()->height();
        QTest::mouseClick(headerArea(*g), Qt::LeftButton, {}, toHeader(*g, QPoint(x, y)));
        ++n;
        EXPECT_EQ(g->mouseRow(), c.row) << c.row << "," << c.col;
        EXPECT_EQ(g->mouseCol(), c.col) << c.row << "," << c.col;
        // The running count shows that one click gives exactly one gridClick, neither lost nor
        // doubled.
        EXPECT_EQ(clicks.count(), n);
        EXPECT_EQ(ups.count(), n);
        EXPECT_EQ(downs.last().at(2).toPoint(), QPoint(x, y)) << "positions in viewport pixels";
    }
    EXPECT_EQ(g->row(), g->rows() - 1) << "a caption click leaves the current cell";
    EXPECT_EQ(g->col(), 1);
    QTest::mouseDClick(headerArea(*g), Qt::LeftButton, {},
                       toHeader(*g, g->cellRect(1, 2).center()));
    EXPECT_EQ(doubles.count(), 1);
    EXPECT_EQ(g->mouseRow(), 1);

    // The wheel over the caption scrolls the rows.
    g->setTopRow(500);
    // An angle delta of -120 is one wheel notch towards the user, which moves on to later rows.
    QWheelEvent wheel(QPointF(20, 5), headerArea(*g)->mapToGlobal(QPointF(20, 5)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(headerArea(*g), &wheel);
    EXPECT_GT(g->topRow(), 500);

    // The data below still takes the clicks.
    const int target = g->topRow() + 1;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(target, 2).center());
    EXPECT_EQ(g->row(), target);
    EXPECT_EQ(g->col(), 2);
    EXPECT_EQ(g->mouseRow(), target);
}

TEST(GridHeader, TopRowCountsOnlyScrollableRows) {
    auto g = makeCaptionGrid(500);
    struct Case {
        int set, top;
    };
    // Starting with 250 and putting 100 before 1 makes the low values really scroll back. Rows 0
    // and 1 are fixed and end at row 2, while 3 stays 3: the fixed rows are not added to the
    // argument.
    for (const Case c : {Case{250, 250}, Case{0, Fixed}, Case{100, 100}, Case{1, Fixed},
                         Case{Fixed, Fixed}, Case{Fixed + 1, Fixed + 1}}) {
        g->setTopRow(c.set);
        EXPECT_EQ(g->topRow(), c.top) << "setTopRow(" << c.set << ")";
        EXPECT_EQ(g->rowAt(0), c.top);
    }
}

TEST(GridHeader, FollowsRowHeightsColumnsAndFixedRows) {
    auto g = makeCaptionGrid(200);
    QHeaderView* header = g->horizontalHeader();

    g->setRowHeight(0, 480);
    QTest::qWait(1);
    EXPECT_EQ(header->height(), px(*g, 480) + px(*g, 240));
    EXPECT_EQ(g->rowHeight(0), 480);
    // rowIsHidden goes by the row's height, so a caption row counts as shown here although the
    // view's own isRowHidden reports it hidden.
    EXPECT_FALSE(g->rowIsHidden(0));
    // Height 0 hides a caption row, and the header shrinks to the one that is left.
    g->setRowHeight(0, 0);
    QTest::qWait(1);
    EXPECT_TRUE(g->rowIsHidden(0));
    EXPECT_EQ(header->height(), px(*g, 240));
    g->setRowHeight(0, 240);

    // Columns are shared: hidden, resized and scrolled sideways together.
    g->setColWidth(1, 0);
    EXPECT_TRUE(header->isSectionHidden(1));
    g->setColWidth(4, 6000);
    QTest::qWait(1);
    // Column 1 has just been hidden and is left out of the comparison.
    for (int c : {0, 2, 4})
        EXPECT_EQ(g->cellRect(1, c).left(), g->cellRect(Fixed + 3, c).left()) << "col " << c;
    g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
    QTest::qWait(1);
    EXPECT_EQ(g->cellRect(1, 4).left(), g->cellRect(g->topRow(), 4).left());
    EXPECT_EQ(g->cellRect(1, 4).width(), g->columnWidth(4));

    // Fewer fixed rows: the row left behind scrolls with the data again.
    g->setFixedRows(1);
    g->setTopRow(0);
    QTest::qWait(1);
    EXPECT_EQ(header->height(), px(*g, 240));
    EXPECT_EQ(g->rowAt(0), 1);
    EXPECT_EQ(g->topRow(), 1);
    // Without fixed rows the header disappears and row 0 becomes the first scrollable row.
    g->setFixedRows(0);
    QTest::qWait(1);
    EXPECT_TRUE(header->isHidden());
    EXPECT_EQ(g->rowAt(0), 0);
    g->setFixedRows(Fixed);
    QTest::qWait(1);
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(g->rowAt(0), Fixed);
}

TEST(GridHeader, InsertedAndRemovedRowsKeepTheFixedBand) {
    auto g = makeCaptionGrid(20);
    // The band keeps its size of two rows: the new row becomes row 0, the old top caption row 1,
    // and the second caption row moves to index 2.
    g->addItem(QStringLiteral("new"), 0);
    EXPECT_EQ(g->textMatrix(0, 0), QStringLiteral("new"));
    // The table view hides the fixed rows because the header draws them in its place.
    EXPECT_TRUE(g->isRowHidden(0));
    EXPECT_TRUE(g->isRowHidden(1));
    EXPECT_FALSE(g->isRowHidden(2)) << "the row pushed out of the caption is data now";
    g->removeItem(0);
    // The first removal took the new row and this one takes the old top caption, so data row "2"
    // moves up into the band as row 1.
    g->removeItem(0);
    EXPECT_TRUE(g->isRowHidden(0));
    EXPECT_TRUE(g->isRowHidden(1));
    EXPECT_EQ(g->textMatrix(1, 0), QStringLiteral("2"));
    // Shrinking below the caption and growing again keeps the view consistent.
    g->setRows(0);
    EXPECT_TRUE(g->horizontalHeader()->isHidden());
    g->setRows(10);
    // Growing again does not bring the caption back; row 0 is now shown like a data row.
    EXPECT_FALSE(g->isRowHidden(0));
}

} // namespace
