#pragma once
// The grid's cells: text, colours, bold and alignment per cell, row heights
// and row data, fixed rows and columns, and the sort of a row range. The view
// (FlexGrid) shows them; there is no widget per cell. A run of rows may be a
// row source's lines (a report's rows): their cells are made when they are
// drawn or read. The source's lines, in their own order, are held as one run (no
// entry per row) until a write, a sort or an insert reaches them; rows so reached
// hold a row entry each (data, height, line). Rows after the run are the grid's own.

#include <QAbstractTableModel>
#include <QColor>
#include <QVector>

#include <memory>

// Alignment codes of the layout lists (1 left, 4 centre, 7 right, ...).
namespace flexAlign {
constexpr int LeftTop = 0, LeftCenter = 1, LeftBottom = 2, CenterTop = 3, CenterCenter = 4,
              CenterBottom = 5, RightTop = 6, RightCenter = 7, RightBottom = 8, General = 9;
Qt::Alignment toQt(int code);
} // namespace flexAlign

// Sort modes of sortRows (the grid's own codes).
namespace flexSort {
constexpr int GenericAscending = 1, GenericDescending = 2, NumericAscending = 3,
              NumericDescending = 4, StringNoCaseAscending = 5, StringNoCaseDescending = 6,
              StringAscending = 7, StringDescending = 8;
}

struct FlexCell {
    QString text;
    QRgb fore = 0; // 0 = the grid's colour
    QRgb back = 0;
    bool hasFore = false;
    bool hasBack = false;
    bool bold = false;
    bool italic = false;
    qint8 pointSize = 0; // 0 = the grid's size
    qint8 align = -1;    // -1 = the column's
};

// Lines a grid shows without holding their cells. Read-only and shared; a write
// into one of its rows makes that row the grid's own (its cells copied first).
class FlexRowSource {
public:
    virtual ~FlexRowSource() = default;
    virtual int lineCount() const = 0;
    // Fills the cell of a line in a grid column (out comes blank).
    virtual void cell(int line, int col, FlexCell& out) const = 0;
    virtual qint64 lineData(int) const { return 0; }
    // The column's longest text over all lines (for a width that fits it); empty
    // when the source cannot tell or the column is blank.
    virtual QString longestText(int) const { return {}; }
};

class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FlexGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int rows() const { return int(m_rows.size()) + m_runCount + int(m_after.size()); }
    // Rows runFirst() .. runFirst() + runCount() - 1 are the source's run: of the default
    // height, their cells and data the source's.
    int runFirst() const { return int(m_rows.size()); }
    int runCount() const { return m_runCount; }
    int cols() const { return m_cols; }
    void setRows(int rows);
    void setCols(int cols);
    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    void setFixedRows(int n);
    void setFixedCols(int n);

    bool valid(int row, int col) const;
    // A copy of the cell (blank outside the grid).
    FlexCell cellAt(int row, int col) const;
    FlexCell* cellForWrite(int row, int col); // caller then calls cellChanged
    void cellChanged(int row, int col);

    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    // A whole row's cells in one write (cells past the columns are dropped, missing
    // ones are blank); one change signal for the row.
    void setRowCells(int row, QVector<FlexCell> cells);

    int colAlignment(int col) const;
    void setColAlignment(int col, int code);

    qint64 rowData(int row) const;
    void setRowData(int row, qint64 value);

    // Inserts a row (cells from tab-separated text) before `row` (-1 = at the end).
    void addItem(const QString& tabText, int row = -1);
    void removeItem(int row);
    void clearTexts(); // every cell's text, keeping layout

    // Rows first.. become the source's lines (rows from `first` on are dropped first);
    // each line's row data is the source's. Null: the rows end at `first`.
    void setRowSource(int first, std::shared_ptr<const FlexRowSource> source);
    const FlexRowSource* rowSource() const { return m_source.get(); }
    std::shared_ptr<const FlexRowSource> sharedRowSource() const { return m_source; }
    // The source's line whose cells the row shows; -1 for a row of its own cells.
    int lineAt(int row) const;
    // The longest text of a column from row `first` on (by characters).
    QString longestText(int col, int first) const;

    // Stable sort of rows first..last by column `col`.
    void sortRows(int first, int last, int col, int mode);

    // While off, changes send no per-cell signals; turning it on refreshes once.
    void setRedraw(bool on);
    bool redraw() const { return m_redraw; }

    QColor fixedBack() const { return m_fixedBack; }
    void setFixedBack(const QColor& c) { m_fixedBack = c; }

    // Per-row height in twips (-1 default, 0 hidden); kept with the row when sorted.
    int rowHeightTwips(int row) const;
    void setRowHeightTwips(int row, int twips);

signals:
    void rowsSorted(int first, int last);
    void fixedTextChanged(int row);

private:
    // A row's cells are made on its first write (none yet: blank); a source line's
    // row has none, its cells come from the source.
    struct Row {
        QVector<FlexCell> cells;
        qint64 data = 0;
        int heightTwips = -1;
        int line = -1; // the source's line, -1 the row's own cells
    };
    QString rowText(int row, int col) const;
    Row& own(int row);
    void dropSourceUnlessUsed();
    // The entry of a row outside the run; null for a row of the run.
    const Row* stored(int row) const;
    // The entry of any row: the run's rows up to it are given theirs first.
    Row& entry(int row);
    // Gives the run's rows up to `row` entries of their own (the run goes on after it).
    void storeUpTo(int row);
    // Every row an entry, in m_rows.
    void storeAll();
    int lineOf(int row) const { return m_runLine + row - int(m_rows.size()); }
    QVector<Row> m_rows; // the rows before the run
    std::shared_ptr<const FlexRowSource> m_source;
    // The run: rows m_rows.size() .. + m_runCount - 1 are lines m_runLine on.
    int m_runLine = 0;
    int m_runCount = 0;
    QVector<Row> m_after; // the rows after the run
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    QVector<int> m_colAlign;
    bool m_redraw = true;
    QColor m_fixedBack = QColor(212, 208, 200);
};
