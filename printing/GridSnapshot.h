#pragma once
// A grid as it stands, copied once for printing and export: cell texts,
// alignments and colours, widths and row heights in twips (0 hides), each
// row's kind and the titles above it. Laying pages out reads only this, so the
// grid's own widgets stay idle and the engine needs no window. Rows that are a
// row source's lines keep the source (read-only, shared) and the line, not
// copies of their cells: a year's report is taken at once, and its cells are
// the same whenever they are read.

#include <QColor>
#include <QString>
#include <QVector>

#include <memory>

class FlexGrid;
class FlexRowSource;

namespace printing {

struct SnapshotCell {
    QString text;
    qint8 align = -1; // -1: the column's
    QRgb fore = 0;    // 0 with hasFore clear: black
    bool hasFore = false;
};

struct GridSnapshot {
    int rows = 0;
    int cols = 0;
    QVector<SnapshotCell> cells; // the copied rows' cells, row-major, cols a row
    QVector<int> colWidths;      // screen widths in twips
    QVector<int> colAligns;
    QVector<int> rowHeights; // twips; 0 hides
    QVector<int> rowKinds;   // reports::rowKind of each row
    QString title;
    QString subTitle;
    // Where each row's cells are: a line of `source` (lines[r] >= 0), else row
    // ownRow[r] of `cells`. Empty: every row copied, row r at r.
    std::shared_ptr<const FlexRowSource> source;
    QVector<int> lines;
    QVector<int> ownRow;
    // The page engine's note of each column's longest texts among the rows a job prints:
    // those drawn in the regular weight, those drawn bold, the numbers (record, voucher
    // and cheque numbers, codes, dates) and the figures (its longest amount and the
    // largest running sum under it), the last three printing whole. Found once per kind
    // of job: a snapshot's texts do not change once laid out, and the preview lays its
    // pages out again and again.
    struct LongTexts {
        QStringList plain, bold, numbers, figures;
    };
    mutable QVector<LongTexts> longTexts;
    mutable qint64 longTextsJob = -1;

    SnapshotCell cell(int row, int col) const;
    QString text(int row, int col) const {
        return row >= 0 && col >= 0 && row < rows && col < cols ? cell(row, col).text : QString();
    }
    bool hidden(int row) const { return rowHeights.value(row) < 30; }
    // An empty grid of rows × cols (tests and builders of snapshots).
    static GridSnapshot sized(int rows, int cols);
    // A copied row's cell (the rows of sized() are all copied).
    void setText(int row, int col, const QString& text) { ownCell(row, col).text = text; }
    SnapshotCell& ownCell(int row, int col) {
        return cells[qsizetype(ownRow.isEmpty() ? row : ownRow[row]) * cols + col];
    }
    // Keeps the first n rows.
    void keepRows(int n);
};

// Everything printing needs of the grid, with the two titles.
GridSnapshot snapshotOf(const FlexGrid& grid, const QString& title, const QString& subTitle);

} // namespace printing
