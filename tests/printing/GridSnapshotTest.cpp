// A snapshot of a grid whose rows are a row source's lines keeps the source and the
// line, not copies: it must read as the grid read when it was taken, cell by cell,
// whatever the grid holds of its own (written, hidden, inserted and sorted rows), stay
// so after the grid changes, and print the same pages as a copy made cell by cell.

#include "printing/GridSnapshot.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/FlexGridModel.h"
#include "printing/PageEngine.h"
#include "printing/RecordingSurface.h"
#include "reports/RowKinds.h"
#include "tests/printing/PrintTestGrids.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace printing;

namespace {

constexpr int kLines = 240;

// Rec | Date | Head | Ch.Date | Receipts | Payments, as a report's rows: every 40th
// line a blue bold total, negatives red and right-aligned on their own.
class ReportLines : public FlexRowSource {
public:
    int lineCount() const override { return kLines; }
    qint64 lineData(int line) const override {
        return line % 40 == 39 ? reports::rowKind::total : reports::rowKind::entry;
    }
    void cell(int line, int col, FlexCell& out) const override {
        const bool total = line % 40 == 39;
        switch (col) {
        case 0:
            if (!total) out.text = QString::number(line + 1);
            break;
        case 1:
            out.text = QStringLiteral("%1-04-2007").arg(1 + line % 28, 2, 10, QLatin1Char('0'));
            break;
        case 2:
            out.text =
                total ? QString() : QStringLiteral("Head of account %1").arg(line * 37 % 101);
            break;
        case 3:
            if (total) {
                out.text = QStringLiteral("Total");
                out.bold = true;
                out.hasFore = true;
                out.fore = qRgb(0, 0, 255);
            }
            break;
        case 4:
            out.text = QStringLiteral("%1.00").arg((line * 131) % 9000 + 1);
            break;
        case 5:
            if (line % 3 == 0) {
                out.text = QStringLiteral("-%1.50").arg(line % 700);
                out.hasFore = true;
                out.fore = qRgb(255, 0, 0);
                out.align = 7;
            }
            break;
        default:
            break;
        }
    }
};

std::unique_ptr<FlexGrid> sourcedGrid() {
    auto g = std::make_unique<FlexGrid>();
    g->setCols(6);
    g->setRows(1);
    g->setFixedRows(1);
    const QStringList caps = {"Rec", "Date", "Head", "Ch.Date", "Receipts", "Payments"};
    for (int c = 0; c < 6; ++c) {
        g->setTextMatrix(0, c, caps[c]);
        g->setColWidth(c, QList<int>{600, 1000, 2000, 1000, 1350, 1350}[c]);
    }
    g->setRowSource(1, std::make_shared<ReportLines>());
    return g;
}

// The grid read cell by cell into a snapshot of copied rows.
GridSnapshot copied(const FlexGrid& grid) {
    GridSnapshot s = GridSnapshot::sized(grid.rows(), grid.cols());
    for (int c = 0; c < s.cols; ++c) {
        s.colWidths[c] = grid.colWidth(c);
        s.colAligns[c] = grid.colAlignment(c);
    }
    for (int r = 0; r < s.rows; ++r) {
        s.rowHeights[r] = grid.rowHeight(r);
        s.rowKinds[r] = reports::rowKindOf(grid, r);
        for (int c = 0; c < s.cols; ++c) {
            SnapshotCell& cell = s.ownCell(r, c);
            cell.text = grid.textMatrix(r, c);
            cell.align = qint8(grid.cellAlignment(r, c));
            if (const QColor fore = grid.cellForeColor(r, c); fore.isValid()) {
                cell.fore = fore.rgb();
                cell.hasFore = true;
            }
        }
    }
    s.title = QStringLiteral("Inst");
    s.subTitle = QStringLiteral("Ledger");
    return s;
}

// Where the two first differ; empty when they read the same.
QString difference(const GridSnapshot& a, const GridSnapshot& b) {
    if (a.rows != b.rows || a.cols != b.cols)
        return QStringLiteral("%1x%2 against %3x%4")
            .arg(a.rows)
            .arg(a.cols)
            .arg(b.rows)
            .arg(b.cols);
    if (a.colWidths != b.colWidths || a.colAligns != b.colAligns) return QStringLiteral("columns");
    for (int r = 0; r < a.rows; ++r) {
        if (a.rowHeights[r] != b.rowHeights[r]) return QStringLiteral("height of row %1").arg(r);
        if (a.rowKinds[r] != b.rowKinds[r]) return QStringLiteral("kind of row %1").arg(r);
        for (int c = 0; c < a.cols; ++c) {
            const SnapshotCell x = a.cell(r, c), y = b.cell(r, c);
            if (x.text != y.text || x.align != y.align || x.hasFore != y.hasFore ||
                x.fore != y.fore)
                return QStringLiteral("cell %1,%2: \"%3\" against \"%4\"")
                    .arg(r)
                    .arg(c)
                    .arg(x.text, y.text);
        }
    }
    return {};
}

} // namespace

TEST(GridSnapshot, SourcedRowsReadAsTheGridDidWhenTakenAndPrintTheSamePages) {
    struct Case {
        const char* name;
        std::function<void(FlexGrid&)> change;
        bool allCopied; // no row left to the source
    } cases[] = {
        {"the lines as they came", [](FlexGrid&) {}, false},
        {"a row written, one hidden, one added",
         [](FlexGrid& g) {
             g.setTextMatrix(57, 2, QStringLiteral("Written over"));
             g.setCellForeColor(58, 4, QColor(0, 128, 0));
             g.setRowHeight(120, 0);
             g.addItem(QStringLiteral("\t\t\tGrand Total\t9,99,999.00\t"));
             g.setRowData(g.rows() - 1, reports::rowKind::total);
         },
         false},
        {"sorted by head", [](FlexGrid& g) { g.sortRows(1, g.rows() - 1, 2, 5); }, false},
        {"every row its own",
         [](FlexGrid& g) {
             for (int r = 1; r < g.rows(); ++r)
                 g.setTextMatrix(r, 1, g.textMatrix(r, 1) + QLatin1Char(' '));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = sourcedGrid();
        c.change(*grid);
        const GridSnapshot expected = copied(*grid);
        const GridSnapshot taken =
            snapshotOf(*grid, QStringLiteral("Inst"), QStringLiteral("Ledger"));
        EXPECT_EQ(difference(taken, expected), QString());
        // Rows left to the source take no copy of their cells.
        if (!c.allCopied) {
            ASSERT_TRUE(taken.source);
            EXPECT_LT(taken.cells.size(), qsizetype(taken.rows) * taken.cols / 2);
        }

        // The grid changes after: what was taken stays.
        grid->setTextMatrix(5, 4, QStringLiteral("1.23"));
        grid->setTextMatrix(1, 0, QStringLiteral("X"));
        grid->setRowHeight(9, 0);
        EXPECT_EQ(difference(taken, expected), QString()) << "after the grid changed";

        RecordingSurface fromTaken, fromCopy;
        const PageJob job = printTest::reportJob(4);
        layPages(taken, job, fromTaken);
        fromTaken.endDocument();
        layPages(expected, job, fromCopy);
        fromCopy.endDocument();
        ASSERT_GE(fromCopy.pages(), 4);
        ASSERT_EQ(fromTaken.pages(), fromCopy.pages());
        ASSERT_EQ(fromTaken.texts.size(), fromCopy.texts.size());
        for (qsizetype i = 0; i < fromCopy.texts.size(); ++i) {
            const RecordedText &a = fromTaken.texts[i], &b = fromCopy.texts[i];
            ASSERT_TRUE(a.page == b.page && a.x == b.x && a.y == b.y && a.text == b.text &&
                        a.font.bold == b.font.bold && a.colour == b.colour)
                << "page " << b.page << ": " << a.text.toStdString() << " against "
                << b.text.toStdString();
        }
        ASSERT_EQ(fromTaken.lines.size(), fromCopy.lines.size());
        for (qsizetype i = 0; i < fromCopy.lines.size(); ++i) {
            const RecordedLine &a = fromTaken.lines[i], &b = fromCopy.lines[i];
            ASSERT_TRUE(a.page == b.page && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 &&
                        a.y2 == b.y2)
                << "rule " << i << " of page " << b.page;
        }
    }
}

// The nil list keeps its listed rows only, whichever way its rows are held.
TEST(GridSnapshot, KeptRowsAreTheFirstOnes) {
    auto grid = sourcedGrid();
    grid->setTextMatrix(3, 2, QStringLiteral("Own row"));
    GridSnapshot s = snapshotOf(*grid, {}, {});
    GridSnapshot plain = copied(*grid);
    s.keepRows(10);
    plain.keepRows(10);
    EXPECT_EQ(s.rows, 10);
    EXPECT_EQ(difference(s, plain), QString());
    EXPECT_EQ(s.text(3, 2), QStringLiteral("Own row"));
    EXPECT_EQ(s.text(10, 2), QString()) << "past the kept rows";
}
