#pragma once
// A report's lines shown through a row source and written cell by cell from the same
// steps. A line's look is one function of (line, cells): its steps name a column and
// what goes there. Through FlexCellPick the steps make one cell of a line (only the
// asked column's steps are kept, so a column two steps touch shows the later one, as
// writes into the grid would); through FlexRowWrite they write a whole grid row.

#include "core/widgets/FlexGrid.h"
#include "core/widgets/FlexGridModel.h"

#include <memory>
#include <utility>

// One cell of a line. Columns past the grid's at fill time stay blank, as a fill
// writing into the grid would have left them.
class FlexCellPick {
public:
    FlexCellPick(int want, int cols, FlexCell& out) : m_want(want), m_cols(cols), m_out(out) {}

    bool wants(int col) const { return col == m_want && col < m_cols; }
    void text(int col, const QString& t) {
        if (wants(col)) m_out.text = t;
    }
    // The text is made only for the asked column.
    template <typename Make> void textOf(int col, Make make) {
        if (wants(col)) m_out.text = make();
    }
    void fore(int col, const QColor& c) {
        if (wants(col)) store(m_out.hasFore, m_out.fore, c);
    }
    void back(int col, const QColor& c) {
        if (wants(col)) store(m_out.hasBack, m_out.back, c);
    }
    void bold(int col) {
        if (wants(col)) m_out.bold = true;
    }
    void align(int col, int code) {
        if (wants(col)) m_out.align = qint8(code);
    }

private:
    static void store(bool& has, QRgb& value, const QColor& c) {
        has = c.isValid();
        value = c.isValid() ? c.rgb() : 0;
    }
    int m_want;
    int m_cols;
    FlexCell& m_out;
};

// The same steps written into one row of a grid.
class FlexRowWrite {
public:
    FlexRowWrite(FlexGrid& grid, int row) : m_grid(grid), m_row(row) {}

    bool wants(int col) const { return col >= 0 && col < m_grid.cols(); }
    void text(int col, const QString& t) {
        if (wants(col)) m_grid.setTextMatrix(m_row, col, t);
    }
    template <typename Make> void textOf(int col, Make make) {
        if (wants(col)) m_grid.setTextMatrix(m_row, col, make());
    }
    void fore(int col, const QColor& c) {
        if (wants(col)) m_grid.setCellForeColor(m_row, col, c);
    }
    void back(int col, const QColor& c) {
        if (wants(col)) m_grid.setCellBackColor(m_row, col, c);
    }
    void bold(int col) {
        if (wants(col)) m_grid.setCellFontBold(m_row, col, true);
    }
    void align(int col, int code) {
        if (wants(col)) m_grid.setCellAlignment(m_row, col, code);
    }

private:
    FlexGrid& m_grid;
    int m_row;
};

// Lines (each with a `kind`, the row data) painted by `paint(line, cells)`, shown
// without making their cells.
template <typename Lines, typename Paint> class FlexPaintedLines : public FlexRowSource {
public:
    FlexPaintedLines(Lines lines, Paint paint, int cols)
        : m_lines(std::move(lines)), m_paint(std::move(paint)), m_cols(cols) {}

    int lineCount() const override { return int(m_lines.size()); }
    qint64 lineData(int line) const override { return m_lines[line].kind; }
    void cell(int line, int col, FlexCell& out) const override {
        FlexCellPick c(col, m_cols, out);
        m_paint(m_lines[line], c);
    }
    QString longestText(int col) const override {
        QString best;
        for (int i = 0; i < lineCount(); ++i) {
            FlexCell c;
            cell(i, col, c);
            if (c.text.size() > best.size()) best = std::move(c.text);
        }
        return best;
    }

private:
    Lines m_lines;
    Paint m_paint;
    int m_cols;
};

namespace flexLines {

// Rows from the grid's fixed rows on become the lines.
template <typename Lines, typename Paint> void show(FlexGrid& grid, Lines lines, Paint paint) {
    const int cols = grid.cols();
    grid.setRowSource(grid.fixedRows(), std::make_shared<FlexPaintedLines<Lines, Paint>>(
                                            std::move(lines), std::move(paint), cols));
}

// The lines written cell by cell below the fixed rows, each row's data its kind.
template <typename Lines, typename Paint>
void write(FlexGrid& grid, const Lines& lines, const Paint& paint) {
    const int first = grid.fixedRows();
    grid.setRows(first + int(lines.size()));
    for (int i = 0; i < int(lines.size()); ++i) {
        FlexRowWrite w(grid, first + i);
        grid.setRowData(first + i, lines[i].kind);
        paint(lines[i], w);
    }
}

} // namespace flexLines
