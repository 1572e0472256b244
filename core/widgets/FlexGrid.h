#pragma once
// Our grid: a QTableView over FlexGridModel, with the cell-level operations the
// windows use (texts, colours, bold, alignment, widths in twips, hidden rows and
// columns, fixed rows, merged header cells, row data, current cell, top row,
// sort of a row range) and the events they handle. Cells live in the model;
// there is no widget per cell. The fixed rows are painted by the grid's top
// header so they stay in place while the other rows scroll.

#include "core/widgets/FlexGridModel.h"

#include "controls/ctrl_Twips.h"

#include <QColor>
#include <QTableView>
#include <QVector>

class QPainter;
class QWidget;
class FlexGridHeader;

// Arguments of the key events; a handler sets key to 0 to consume it.
struct FlexKey {
    int key = 0;   // Qt::Key
    int shift = 0; // 1 Shift, 2 Ctrl, 4 Alt
    QString text;  // the typed character, for keyPress
};

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    FlexGridModel* gridModel() const { return m_model; }

    int rows() const;
    void setRows(int rows);
    int cols() const;
    void setCols(int cols);
    int fixedRows() const;
    void setFixedRows(int n);
    int fixedCols() const;
    void setFixedCols(int n);

    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // Every cell of a row at once, for a fill of many rows (see FlexGridModel).
    void setRowCells(int row, QVector<FlexCell> cells);
    // Text of the current cell.
    QString text() const;
    void setText(const QString& text);

    QColor cellForeColor(int row, int col) const;                 // invalid when not set
    void setCellForeColor(int row, int col, const QColor& color); // invalid = reset
    QColor cellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor& color);
    bool cellFontBold(int row, int col) const;
    void setCellFontBold(int row, int col, bool bold);
    bool cellFontItalic(int row, int col) const;
    void setCellFontItalic(int row, int col, bool italic);
    int cellFontSize(int row, int col) const; // points; 0 = the grid's
    void setCellFontSize(int row, int col, int points);
    int cellAlignment(int row, int col) const; // -1 = the column's
    void setCellAlignment(int row, int col, int code);
    int colAlignment(int col) const;
    void setColAlignment(int col, int code);
    // Sets fore/back/bold on every cell of a row.
    void setRowForeColor(int row, const QColor& color);
    void setRowFontBold(int row, bool bold);

    // Widths and heights in twips; 0 hides.
    int colWidth(int col) const;
    void setColWidth(int col, int twipsWidth);
    int rowHeight(int row) const;
    void setRowHeight(int row, int twipsHeight);
    int defaultRowHeight() const { return m_defaultRowTwips; }
    void setDefaultRowHeight(int twipsHeight);
    bool colIsHidden(int col) const;
    bool rowIsHidden(int row) const;
    // The column is never shown narrower than sample needs in the grid's font,
    // nor than the texts of its fixed cells need, at whatever font size; the
    // width it was given (colWidth) stays as set. An empty sample keeps only the
    // fixed cells whole.
    void setColMinText(int col, const QString& sample);
    void clearColMinText(int col);
    // The column is also never narrower than its longest text below the fixed rows
    // (measured again when a fill ends: setRedraw(true) or a new row source; a longer
    // text written outside a fill widens it at once).
    void setColFitContent(int col, bool on);
    bool colFitContent(int col) const;
    // Width the column is shown with (twips; 0 when hidden).
    int shownColWidth(int col) const;
    // The shown columns share the viewport's width. A column shows at least what its
    // kept texts need (above); one whose width is kept (a width the user chose) shows
    // that. Columns that need less than the viewport leave the rest to the fill column;
    // columns that need more give up what they hold beyond their texts, and only what
    // is still over scrolls. colWidth stays as given: only the shown width is fitted.
    void setFitToWidth(bool on);
    bool fitToWidth() const { return m_fitToWidth; }
    void setFillCol(int col); // -1: none
    void setColKeepWidth(int col, bool keep);

    qint64 rowData(int row) const;
    void setRowData(int row, qint64 value);

    // Merged header cells: in a merge row, neighbouring fixed cells with the same
    // text are one cell; in a merge column, fixed cells above each other too.
    void setMergeCells(bool on);
    bool mergeCells() const { return m_merge; }
    void setMergeRow(int row, bool on);
    void setMergeCol(int col, bool on);

    // Current cell (does not select the row range).
    int row() const { return m_row; }
    int col() const { return m_col; }
    void setRow(int row);
    void setCol(int col);
    void setCurrentCell(int row, int col);
    int rowSel() const;
    int colSel() const;

    // First scrollable row on show; setting it scrolls.
    int topRow() const;
    void setTopRow(int row);
    int visibleRowCount() const;

    // Cell under the mouse at the last mouse event.
    int mouseRow() const { return m_mouseRow; }
    int mouseCol() const { return m_mouseCol; }
    // Cell rectangle in viewport pixels (for placing editors over a cell); a
    // fixed row's cell lies above the viewport, over the header.
    QRect cellRect(int row, int col) const;

    // Rows from `first` on become the source's lines (see FlexRowSource): nothing per
    // line is made until it is drawn or read.
    void setRowSource(int first, std::shared_ptr<const FlexRowSource> source);

    void addItem(const QString& tabText, int row = -1);
    void removeItem(int row);
    void clear(); // every text, keeping layout
    void sortRows(int first, int last, int col, int mode);

    void setRedraw(bool on);
    bool redraw() const;

    // Layout from comma lists: captions into fixed row 0, widths in twips, alignment codes.
    void setLayout(const QString& captions, const QString& widths, const QString& aligns);

signals:
    void enterCell();
    void leaveCell();
    void rowColChange();
    void gridClick();
    void gridDblClick();
    void keyDown(FlexKey& key);
    void keyPress(FlexKey& key);
    void keyUp(FlexKey& key);
    // button: 1 left, 2 right, 4 middle; shift as FlexKey; pos in viewport pixels
    void gridMouseDown(int button, int shift, const QPoint& pos);
    void gridMouseMove(int button, int shift, const QPoint& pos);
    void gridMouseUp(int button, int shift, const QPoint& pos);
    void scrolled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyboardSearch(const QString& search) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class FlexGridHeader;
    void applyRowHeight(int row);
    // Hides the fixed rows from the view (the header shows them) and sizes the header.
    void updateFixedRows();
    void updateHeaderHeight();
    int fixedRowCount() const;
    int fixedRowPx(int row) const;
    int fixedRowTop(int row) const;              // in header pixels
    int fixedRowAt(int y) const;                 // y in header pixels; -1 outside
    QRect fixedCellRect(int row, int col) const; // in header pixels, merges included
    void paintFixedRows(QPainter& painter, const QRect& area) const;
    void headerMouse(QMouseEvent* event, const QPoint& pos);
    void applyAllRowHeights();
    void recomputeSpans();
    void syncViewCurrent();
    void flushSync();
    void trackMouse(const QPoint& pos);
    void moveCurrent(int row, int col, bool fromView);
    int minColPx(int col) const;
    void applyColWidth(int col);
    void applyColMinWidths();
    void refreshContentWidths();
    void keepContentWhole(int row, int col, const QString& text);
    void fitColumns();
    void fitColumnsTo(int room);

    FlexGridModel* m_model = nullptr;
    FlexGridHeader* m_header = nullptr;
    int m_headerPx = 0;
    int m_viewFixed = 0;         // fixed rows the view currently hides
    QVector<QRect> m_fixedSpans; // merged fixed cells: x col, y row, width cols, height rows
    QVector<int> m_colWidthTwips;
    struct ColMin {
        bool on = false;
        QString sample;
        bool fit = false;
        QString content;   // the longest text below the fixed rows, when fit
        bool keep = false; // the fit leaves its width as given
    };
    QVector<ColMin> m_colMin;
    int m_defaultRowTwips = 240;
    int m_defaultColTwips = 1000;
    bool m_merge = false;
    QVector<int> m_mergeRows;
    QVector<int> m_mergeCols;
    int m_row = 0;
    int m_col = 0;
    int m_mouseRow = -1;
    int m_mouseCol = -1;
    bool m_syncing = false;
    bool m_syncPending = false;
    bool m_clickArmed = false;
    bool m_fitToWidth = false;
    int m_fillCol = -1;
    int m_fitHeld = 0; // while above 0, width changes wait for one fit after
};
