/*
 * Shows a grid of cells on top of QTableView, with fixed rows that stay in place above the
 * scrolling ones. Texts, formats and row heights live in the model, while this class holds column
 * widths, merged cells and the current cell. The fixed rows are hidden in the view and painted in
 * the header area instead, so heights, spans and mouse positions must be kept in step between the
 * two. Sizes are stored in twips and become pixels when applied; a column's width then passes
 * through its text minimum and, if switched on, the fit to the viewport. Moves made by code reach
 * the view's selection later, through a pending sync.
 */
#include "core/widgets/FlexGrid.h"

#include "core/widgets/FlexGridHeader.h"
#include "core/widgets/TextFit.h"

#include "core/gMain.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- view

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), m_model(new FlexGridModel(this)) {
    m_header = new FlexGridHeader(this);
    setHorizontalHeader(m_header);
    setModel(m_model);
    // The header stays hidden until updateHeaderHeight() finds a fixed row with some height.
    m_header->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Narrow rows and columns are allowed down to one pixel, the same floor that applyColWidth()
    // and applyRowHeight() use.
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(std::max(1, twips::toPx(m_defaultRowTwips, this)));
    horizontalHeader()->setDefaultSectionSize(std::max(1, twips::toPx(m_defaultColTwips, this)));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTabKeyNavigation(false);
    // With tracking on, gridMouseMove is also sent while no button is held.
    setMouseTracking(true);

    // The view keeps its section heights by position, so after a sort the heights of the moved
    // rows are applied again.
    connect(m_model, &FlexGridModel::rowsSorted, this, [this](int first, int last) {
        for (int r = first; r <= last; ++r)
            applyRowHeight(r);
        if (first < fixedRowCount()) updateHeaderHeight();
    });
    connect(m_model, &FlexGridModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                // With two fixed rows and one row inserted at 0, the view's hidden rows are now 1
                // and 2 and the new row 0 is visible. Rows 0 to 2 are therefore applied again: 0
                // and 1 become hidden and 2 is shown.
                if (first < m_viewFixed) {
                    // Rows pushed out of the fixed band come back into the view.
                    const int end = std::min(rows() - 1, m_viewFixed + last - first);
                    for (int r = first; r <= end; ++r)
                        applyRowHeight(r);
                    updateHeaderHeight();
                    return;
                }
                // A source's run is of the default height throughout.
                const int runFirst = m_model->runFirst(), runEnd = runFirst + m_model->runCount();
                // Only rows with a height of their own need work. The jump to runEnd passes over
                // the whole run, so inserting a run of a thousand rows costs one step and not a
                // thousand.
                for (int r = first; r <= last; ++r) {
                    if (r == runFirst && runEnd > runFirst) r = runEnd;
                    if (r <= last && m_model->rowHeightTwips(r) >= 0) applyRowHeight(r);
                }
            });
    // Rows that moved up into the fixed band have to be hidden in the view and counted in the
    // header.
    connect(m_model, &FlexGridModel::rowsRemoved, this, [this](const QModelIndex&, int first, int) {
        if (first < m_viewFixed) updateFixedRows();
    });
    // The view does not show the fixed cells, so a change that starts among them needs a repaint
    // of the header.
    connect(m_model, &FlexGridModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex&) {
                if (topLeft.row() < fixedRowCount()) m_header->viewport()->update();
            });
    // Spans come before widths, because minColPx() reads the spans to leave out texts merged over
    // several columns.
    connect(m_model, &FlexGridModel::fixedTextChanged, this, [this](int) {
        if (m_merge) recomputeSpans();
        applyColMinWidths();
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit scrolled(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit scrolled(); });
}

FlexGrid::~FlexGrid() = default;

int FlexGrid::rows() const {
    return m_model->rows();
}

// The current cell is pulled back without any signal: with row 9 current, cutting to 5 rows makes
// it 4. Fewer rows than fixed rows also shrink the fixed band, hence the last check.
void FlexGrid::setRows(int rows) {
    m_model->setRows(rows);
    if (m_row >= rows) m_row = std::max(0, rows - 1);
    if (m_viewFixed != fixedRowCount()) updateFixedRows();
}

int FlexGrid::cols() const {
    return m_model->cols();
}

// The per-column lists grow and shrink with the model. A new column starts with -1, which
// colWidth() reads as the default width.
void FlexGrid::setCols(int cols) {
    const int before = m_model->cols();
    m_model->setCols(cols);
    m_colWidthTwips.resize(std::max(0, cols));
    m_colMin.resize(std::max(0, cols));
    for (int c = before; c < cols; ++c) {
        m_colMin[c] = ColMin();
        m_colWidthTwips[c] = -1;
        setColumnWidth(c, twips::toPx(m_defaultColTwips, this));
    }
    if (m_col >= cols) m_col = std::max(0, cols - 1);
}

int FlexGrid::fixedRows() const {
    return m_model->fixedRows();
}

// A current row inside the new fixed band moves to the first row below it, if there is one,
// without signals. The band and the spans are renewed before the widths, which are measured from
// them.
void FlexGrid::setFixedRows(int n) {
    m_model->setFixedRows(n);
    if (m_row < m_model->fixedRows() && m_model->fixedRows() < rows()) m_row = m_model->fixedRows();
    updateFixedRows();
    if (m_merge) recomputeSpans();
    applyColMinWidths();
}

int FlexGrid::fixedCols() const {
    return m_model->fixedCols();
}

void FlexGrid::setFixedCols(int n) {
    m_model->setFixedCols(n);
    if (m_col < m_model->fixedCols() && m_model->fixedCols() < cols()) m_col = m_model->fixedCols();
}

QString FlexGrid::textMatrix(int row, int col) const {
    return m_model->text(row, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text) {
    m_model->setText(row, col, text);
    keepContentWhole(row, col, text);
}

void FlexGrid::keepContentWhole(int row, int col, const QString& text) {
    // A text typed or written longer than the longest so far widens its column now;
    // a fill measures once when it ends.
    if (col < 0 || col >= m_colMin.size() || !m_colMin[col].fit || !m_model->redraw()) return;
    if (row < fixedRowCount() || text.size() <= m_colMin[col].content.size()) return;
    m_colMin[col].content = text;
    applyColWidth(col);
}

void FlexGrid::setRowCells(int row, QVector<FlexCell> cells) {
    m_model->setRowCells(row, std::move(cells));
}

QString FlexGrid::text() const {
    return m_model->text(m_row, m_col);
}

void FlexGrid::setText(const QString& text) {
    m_model->setText(m_row, m_col, text);
    keepContentWhole(m_row, m_col, text);
}

namespace {
// Changes one cell in place and tells the view; cells outside the grid are left alone.
template <typename Edit> void editCell(FlexGridModel* model, int row, int col, Edit edit) {
    FlexCell* c = model->cellForWrite(row, col);
    if (!c) return;
    edit(*c);
    // The notice follows the edit, so whoever redraws the cell reads the new values.
    model->cellChanged(row, col);
}

// A cell colour: an invalid colour puts the grid's own back.
void storeColour(bool& has, QRgb& value, const QColor& color) {
    has = color.isValid();
    value = color.isValid() ? color.rgb() : 0;
}
} // namespace

QColor FlexGrid::cellForeColor(int row, int col) const {
    const FlexCell c = m_model->cellAt(row, col);
    return c.hasFore ? QColor::fromRgb(c.fore) : QColor();
}

void FlexGrid::setCellForeColor(int row, int col, const QColor& color) {
    editCell(m_model, row, col, [&](FlexCell& c) { storeColour(c.hasFore, c.fore, color); });
}

QColor FlexGrid::cellBackColor(int row, int col) const {
    const FlexCell c = m_model->cellAt(row, col);
    return c.hasBack ? QColor::fromRgb(c.back) : QColor();
}

void FlexGrid::setCellBackColor(int row, int col, const QColor& color) {
    editCell(m_model, row, col, [&](FlexCell& c) { storeColour(c.hasBack, c.back, color); });
}

bool FlexGrid::cellFontBold(int row, int col) const {
    return m_model->cellAt(row, col).bold;
}

void FlexGrid::setCellFontBold(int row, int col, bool bold) {
    editCell(m_model, row, col, [&](FlexCell& c) { c.bold = bold; });
}

bool FlexGrid::cellFontItalic(int row, int col) const {
    return m_model->cellAt(row, col).italic;
}

void FlexGrid::setCellFontItalic(int row, int col, bool italic) {
    editCell(m_model, row, col, [&](FlexCell& c) { c.italic = italic; });
}

int FlexGrid::cellFontSize(int row, int col) const {
    return m_model->cellAt(row, col).pointSize;
}

void FlexGrid::setCellFontSize(int row, int col, int points) {
    // The size is stored in a signed byte: 200 becomes 127, where a bare cast would turn it
    // negative.
    editCell(m_model, row, col, [&](FlexCell& c) { c.pointSize = qint8(qBound(0, points, 127)); });
}

int FlexGrid::cellAlignment(int row, int col) const {
    return m_model->cellAt(row, col).align;
}

void FlexGrid::setCellAlignment(int row, int col, int code) {
    editCell(m_model, row, col, [&](FlexCell& c) { c.align = qint8(code); });
}

int FlexGrid::colAlignment(int col) const {
    return m_model->colAlignment(col);
}

void FlexGrid::setColAlignment(int col, int code) {
    m_model->setColAlignment(col, code);
}

void FlexGrid::setRowForeColor(int row, const QColor& color) {
    for (int c = 0; c < cols(); ++c)
        setCellForeColor(row, c, color);
}

void FlexGrid::setRowFontBold(int row, bool bold) {
    for (int c = 0; c < cols(); ++c)
        setCellFontBold(row, c, bold);
}

// An unknown column reports 0, the same value as a hidden one; a stored negative means the default
// width.
int FlexGrid::colWidth(int col) const {
    if (col < 0 || col >= m_colWidthTwips.size()) return 0;
    return m_colWidthTwips[col] < 0 ? m_defaultColTwips : m_colWidthTwips[col];
}

// A negative width counts as 0 and hides the column.
void FlexGrid::setColWidth(int col, int t) {
    if (col < 0 || col >= m_colWidthTwips.size()) return;
    m_colWidthTwips[col] = std::max(0, t);
    applyColWidth(col);
}

// Zero hides the column even when it has a minimum text. Otherwise the widest of one pixel, the
// asked width and the text minimum wins: 60 pixels asked and 85 needed gives 85. The asked width
// stays stored, so the column can return to it once the minimum is gone.
void FlexGrid::applyColWidth(int col) {
    const int t = colWidth(col);
    if (t == 0) {
        setColumnHidden(col, true);
        return;
    }
    setColumnHidden(col, false);
    setColumnWidth(col, std::max({1, twips::toPx(t, this), minColPx(col)}));
    fitColumns();
}

// While m_fitHeld is above zero, the fitColumns() call inside each applyColWidth() does nothing,
// so the columns are fitted once at the end. It is a counter because holds can nest, as
// fitColumnsTo() raises it too.
void FlexGrid::applyColMinWidths() {
    ++m_fitHeld;
    for (int c = 0; c < m_colMin.size() && c < m_colWidthTwips.size(); ++c)
        if (m_colMin[c].on || m_colMin[c].fit) applyColWidth(c);
    --m_fitHeld;
    fitColumns();
}

void FlexGrid::setFitToWidth(bool on) {
    if (m_fitToWidth == on) return;
    m_fitToWidth = on;
    if (on) {
        fitColumns();
        return;
    }
    // Fitting changes only the view's widths and leaves m_colWidthTwips alone, so the asked widths
    // can be restored from there.
    for (int c = 0; c < m_colWidthTwips.size(); ++c)
        applyColWidth(c);
}

// An index outside the grid means that no column takes the spare room; fitColumnsTo() checks it.
void FlexGrid::setFillCol(int col) {
    m_fillCol = col;
    fitColumns();
}

void FlexGrid::setColKeepWidth(int col, bool keep) {
    if (col < 0 || col >= m_colMin.size() || m_colMin[col].keep == keep) return;
    m_colMin[col].keep = keep;
    fitColumns();
}

void FlexGrid::fitColumns() {
    // A layout or fill under way fits once, when it ends.
    if (!m_fitToWidth || m_fitHeld > 0 || !m_model->redraw()) return;
    // The widths can bring a scroll bar that narrows the viewport: fit again to that.
    for (int tries = 0; tries < 3; ++tries) {
        // The number of tries is limited because a scroll bar that comes and goes with the widths
        // could otherwise keep this loop running.
        const int room = viewport()->width();
        fitColumnsTo(room);
        if (viewport()->width() == room) break;
    }
}

// Spreads the viewport's width over the columns. Take room 300, widths 200, 150 and 50, and least
// widths 100, 100 and 50: 100 must go and 150 is spare. The shares are 66, 33 and 0, which leaves
// one pixel over, and the backward loop takes it from the second column. The result is 134, 116
// and 50. The hold keeps a resize during the changes from starting another fit.
void FlexGrid::fitColumnsTo(int room) {
    ++m_fitHeld;
    const int n = int(std::min(m_colWidthTwips.size(), m_colMin.size()));
    QVector<int> width(n, 0), least(n, 0);
    int total = 0;
    for (int c = 0; c < n; ++c) {
        const int t = colWidth(c);
        // Hidden columns keep 0 in both lists, so they neither give nor take room.
        if (t == 0) continue;
        width[c] = std::max({1, twips::toPx(t, this), minColPx(c)});
        // A column marked keep has its full width as its least, so it has nothing to give.
        least[c] = m_colMin[c].keep ? width[c] : std::max(1, minColPx(c));
        total += width[c];
    }
    if (total < room) {
        if (m_fillCol >= 0 && m_fillCol < n && width[m_fillCol] > 0)
            width[m_fillCol] += room - total;
    } else if (total > room) {
        // Each gives up its share of what it holds beyond its texts.
        qint64 spare = 0;
        for (int c = 0; c < n; ++c)
            spare += width[c] - least[c];
        // The cut stops at what can be spared. Columns at their least width stay wider than the
        // room together, and the grid scrolls sideways.
        const qint64 cut = std::min<qint64>(total - room, spare);
        qint64 given = 0;
        for (int c = 0; c < n && spare > 0; ++c) {
            const int share = int((width[c] - least[c]) * cut / spare);
            width[c] -= share;
            given += share;
        }
        // Whole-number division rounds the shares down; what is left is taken from the right,
        // never below a column's least width.
        for (int c = n - 1; c >= 0 && given < cut; --c) {
            const int more = int(std::min<qint64>(width[c] - least[c], cut - given));
            width[c] -= more;
            given += more;
        }
    }
    for (int c = 0; c < n; ++c)
        if (width[c] > 0 && columnWidth(c) != width[c]) setColumnWidth(c, width[c]);
    --m_fitHeld;
}

void FlexGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // The viewport's width changes with the grid's and with the row scroll bar.
    fitColumns();
}

// An empty sample still switches the minimum on, and then only the texts of the fixed rows count.
void FlexGrid::setColMinText(int col, const QString& sample) {
    if (col < 0 || col >= m_colMin.size()) return;
    m_colMin[col].on = true;
    m_colMin[col].sample = sample;
    applyColWidth(col);
}

void FlexGrid::clearColMinText(int col) {
    if (col < 0 || col >= m_colMin.size()) return;
    m_colMin[col].on = false;
    m_colMin[col].sample.clear();
    applyColWidth(col);
}

// The longest text below the fixed rows is looked up at once; switching off forgets it.
void FlexGrid::setColFitContent(int col, bool on) {
    if (col < 0 || col >= m_colMin.size()) return;
    ColMin& m = m_colMin[col];
    m.fit = on;
    m.content = on ? m_model->longestText(col, fixedRowCount()) : QString();
    applyColWidth(col);
}

bool FlexGrid::colFitContent(int col) const {
    return col >= 0 && col < m_colMin.size() && m_colMin[col].fit;
}

// Reads the longest texts anew, so a column can also become narrower here. Columns whose longest
// text is unchanged are skipped, which saves measuring them.
void FlexGrid::refreshContentWidths() {
    ++m_fitHeld;
    for (int c = 0; c < m_colMin.size() && c < m_colWidthTwips.size(); ++c) {
        ColMin& m = m_colMin[c];
        if (!m.fit) continue;
        const QString longest = m_model->longestText(c, fixedRowCount());
        if (longest == m.content) continue;
        m.content = longest;
        applyColWidth(c);
    }
    --m_fitHeld;
    fitColumns();
}

int FlexGrid::minColPx(int col) const {
    if (col < 0 || col >= m_colMin.size()) return 0;
    const ColMin& m = m_colMin[col];
    if (!m.on && !m.fit) return 0;
    // The room a cell's text leaves: the style's text margin on each side and
    // the grid line (the fixed rows are painted with the same).
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // The text is cut as soon as its exact (fractional) width passes the room,
    // so the room is rounded up, with a pixel to spare for the text layout.
    const int frame = 2 * margin + (showGrid() ? 1 : 0) + 1;
    auto textPx = [](const QFont& f, const QString& text) {
        return static_cast<int>(std::ceil(QFontMetricsF(f).horizontalAdvance(text)));
    };
    int need = 0;
    // A sample is a column's widest content, in plain and in bold rows alike.
    if (m.on && !m.sample.isEmpty()) need = textFit::widestPx(font(), {m.sample}) + frame;
    if (m.fit && !m.content.isEmpty())
        need = std::max(need, textFit::widestPx(font(), {m.content}) + frame);
    const QFont headerFont = m_header->font();
    for (int r = 0; r < fixedRowCount(); ++r) {
        const QString text = m_model->text(r, col);
        // Texts with line breaks are not counted; paintFixedRows() draws them without shortening.
        if (text.isEmpty() || text.contains(QLatin1Char('\n'))) continue;
        // A text merged over several columns has their room.
        bool spread = false;
        for (const QRect& span : m_fixedSpans)
            if (span.contains(col, r) && span.width() > 1) spread = true;
        if (spread) continue;
        // The font is put together as in paintFixedRows(), so that the measured and the painted
        // text agree.
        const QVariant f = m_model->data(m_model->index(r, col), Qt::FontRole);
        const QFont cellFont = f.isValid() ? f.value<QFont>().resolve(headerFont) : headerFont;
        need = std::max(need, textPx(cellFont, text) + frame);
    }
    return need;
}

// With fitting on, only the view knows the real width. Otherwise the stored twips are returned
// untouched whenever they suffice, which avoids the rounding of a trip through pixels.
int FlexGrid::shownColWidth(int col) const {
    const int t = colWidth(col);
    if (t == 0) return 0;
    if (m_fitToWidth) return twips::fromPx(columnWidth(col), this);
    const int need = minColPx(col);
    return need > twips::toPx(t, this) ? twips::fromPx(need, this) : t;
}

void FlexGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // Another font size (the zoom) needs other room for the kept texts.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        applyColMinWidths();
}

int FlexGrid::rowHeight(int row) const {
    const int t = m_model->rowHeightTwips(row);
    return t < 0 ? m_defaultRowTwips : t;
}

// For a fixed row applyRowHeight() only keeps it hidden in the view, so its height takes effect
// through the header.
void FlexGrid::setRowHeight(int row, int t) {
    if (row < 0 || row >= rows()) return;
    m_model->setRowHeightTwips(row, std::max(0, t));
    applyRowHeight(row);
    if (row < fixedRowCount()) updateHeaderHeight();
}

// The section size serves the rows without a height of their own; the others get theirs applied
// again, and the header adds up its rows anew.
void FlexGrid::setDefaultRowHeight(int t) {
    m_defaultRowTwips = std::max(1, t);
    verticalHeader()->setDefaultSectionSize(std::max(1, twips::toPx(m_defaultRowTwips, this)));
    applyAllRowHeights();
    updateHeaderHeight();
}

bool FlexGrid::colIsHidden(int col) const {
    return isColumnHidden(col);
}

bool FlexGrid::rowIsHidden(int row) const {
    // The view always hides the fixed rows; their own height says whether they show.
    if (row >= 0 && row < fixedRowCount()) return m_model->rowHeightTwips(row) == 0;
    return isRowHidden(row);
}

// Brings one view row in line with the model: fixed rows are hidden, 0 hides, a negative height
// means the default. The view is touched only where something differs, which matters in loops over
// many rows.
void FlexGrid::applyRowHeight(int row) {
    if (row < fixedRowCount()) {
        if (!isRowHidden(row)) setRowHidden(row, true);
        return;
    }
    const int t = m_model->rowHeightTwips(row);
    if (t == 0) {
        if (!isRowHidden(row)) setRowHidden(row, true);
        return;
    }
    if (isRowHidden(row)) setRowHidden(row, false);
    const int px = std::max(1, twips::toPx(t < 0 ? m_defaultRowTwips : t, this));
    if (QTableView::rowHeight(row) != px) QTableView::setRowHeight(row, px);
}

// After the jump r can equal rows(), when the run ends the grid, so the bound is tested a second
// time.
void FlexGrid::applyAllRowHeights() {
    const int runFirst = m_model->runFirst(), runEnd = runFirst + m_model->runCount();
    for (int r = 0; r < rows(); ++r) {
        if (r == runFirst && runEnd > runFirst) r = runEnd; // the run: default heights
        if (r < rows() && m_model->rowHeightTwips(r) >= 0) applyRowHeight(r);
    }
}

// The model may hold more fixed rows than the grid has rows, so code that walks the fixed rows
// uses this smaller number.
int FlexGrid::fixedRowCount() const {
    return std::min(m_model->fixedRows(), m_model->rows());
}

// Covers the old band as well as the new one. Going from 3 fixed rows to 1 revisits rows 0 to 2:
// row 0 stays hidden and rows 1 and 2 come back into the view. m_viewFixed then remembers the band
// that the view was last set up for.
void FlexGrid::updateFixedRows() {
    const int fr = fixedRowCount();
    const int upto = std::min(rows(), std::max(fr, m_viewFixed));
    for (int r = 0; r < upto; ++r)
        applyRowHeight(r);
    m_viewFixed = fr;
    updateHeaderHeight();
}

// The header is as high as its rows together and disappears at 0. The layout is renewed only when
// the height or the visibility changed, but the repaint is always asked for, since texts or
// colours may differ at the same height.
void FlexGrid::updateHeaderHeight() {
    int h = 0;
    for (int r = 0; r < fixedRowCount(); ++r)
        h += fixedRowPx(r);
    const bool show = h > 0;
    const bool changed = h != m_headerPx || m_header->isHidden() == show;
    m_headerPx = h;
    if (m_header->isHidden() == show) m_header->setHidden(!show);
    if (changed) updateGeometries();
    m_header->viewport()->update();
}

int FlexGrid::fixedRowPx(int row) const {
    const int t = m_model->rowHeightTwips(row);
    if (t == 0) return 0;
    return std::max(1, twips::toPx(t < 0 ? m_defaultRowTwips : t, this));
}

int FlexGrid::fixedRowTop(int row) const {
    int y = 0;
    for (int r = 0; r < row && r < fixedRowCount(); ++r)
        y += fixedRowPx(r);
    return y;
}

// Each row owns its top pixel and not the one below its last. With heights 20 and 25, y 19 is row
// 0, y 20 is row 1 and y 45 is outside. A row of height 0 is never hit.
int FlexGrid::fixedRowAt(int y) const {
    if (y < 0) return -1;
    int top = 0;
    for (int r = 0; r < fixedRowCount(); ++r) {
        const int h = fixedRowPx(r);
        if (y < top + h) return r;
        top += h;
    }
    return -1;
}

// A merged cell answers with the rectangle of its whole span, whichever of its cells is asked for.
// In a span x and width count columns, y and height count rows. The result has x in viewport
// pixels, so it follows sideways scrolling, and y counted from the top of the header.
QRect FlexGrid::fixedCellRect(int row, int col) const {
    int r0 = row, c0 = col, r1 = row, c1 = col;
    for (const QRect& span : m_fixedSpans)
        if (span.contains(col, row)) {
            r0 = span.y();
            c0 = span.x();
            r1 = span.y() + span.height() - 1;
            c1 = span.x() + span.width() - 1;
            break;
        }
    int left = -1, right = -1;
    for (int c = c0; c <= c1; ++c) {
        if (isColumnHidden(c)) continue;
        const int x = columnViewportPosition(c);
        if (left < 0) left = x;
        right = x + columnWidth(c);
    }
    const int top = fixedRowTop(r0);
    const int bottom = fixedRowTop(r1) + fixedRowPx(r1);
    if (left < 0 || bottom <= top) return QRect();
    return QRect(left, top, right - left, bottom - top);
}

// Paints in two passes: merged cells once each, then the cells no span covers. Hidden columns and
// rows of no height are passed over, and cells outside the area are not drawn.
void FlexGrid::paintFixedRows(QPainter& painter, const QRect& area) const {
    painter.fillRect(area, palette().color(QPalette::Base));
    const int fr = fixedRowCount();
    const int nc = cols();
    if (fr == 0 || nc == 0) return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor gridColor = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const QFont baseFont = m_header->font();

    auto paintCell = [&](int row, int col, const QRect& rect) {
        const QModelIndex index = m_model->index(row, col);
        painter.fillRect(rect, m_model->data(index, Qt::BackgroundRole).value<QColor>());
        painter.setPen(gridColor);
        // Each cell draws only its right and bottom lines; the other two edges are the lines of
        // its neighbours.
        painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        const QString text = m_model->text(row, col);
        if (text.isEmpty()) return;
        const QVariant font = m_model->data(index, Qt::FontRole);
        painter.setFont(font.isValid() ? font.value<QFont>().resolve(baseFont) : baseFont);
        const QVariant fore = m_model->data(index, Qt::ForegroundRole);
        painter.setPen(fore.isValid() ? fore.value<QColor>() : palette().color(QPalette::Text));
        // The extra pixel on the right and at the bottom keeps the text off the grid lines.
        const QRect textRect = rect.adjusted(margin, 0, -margin - 1, -1);
        const Qt::Alignment align =
            m_model->data(index, Qt::TextAlignmentRole).value<Qt::Alignment>();
        const QString shown =
            text.contains(QLatin1Char('\n'))
                ? text
                : painter.fontMetrics().elidedText(text, textElideMode(), textRect.width());
        painter.drawText(textRect, int(align), shown);
    };

    // Merged cells first, drawn once with the text of their first cell.
    QVector<bool> covered(fr * nc, false);
    for (const QRect& span : m_fixedSpans) {
        // Spans keep the size they had when last computed, so they are cut to the present rows and
        // columns before they index covered. That list runs row by row: with 5 columns, row 1
        // column 3 is entry 8.
        if (span.y() >= fr || span.x() >= nc) continue;
        for (int r = span.y(); r < std::min(fr, span.y() + span.height()); ++r)
            for (int c = span.x(); c < std::min(nc, span.x() + span.width()); ++c)
                covered[r * nc + c] = true;
        const QRect rect = fixedCellRect(span.y(), span.x());
        if (rect.isValid() && rect.intersects(area)) paintCell(span.y(), span.x(), rect);
    }
    for (int r = 0; r < fr; ++r) {
        const int h = fixedRowPx(r);
        if (h == 0) continue;
        const int top = fixedRowTop(r);
        if (top > area.bottom() || top + h <= area.top()) continue;
        for (int c = 0; c < nc; ++c) {
            if (covered[r * nc + c] || isColumnHidden(c)) continue;
            const QRect rect(columnViewportPosition(c), top, columnWidth(c), h);
            if (rect.intersects(area)) paintCell(r, c, rect);
        }
    }
}

qint64 FlexGrid::rowData(int row) const {
    return m_model->rowData(row);
}

void FlexGrid::setRowData(int row, qint64 value) {
    m_model->setRowData(row, value);
}

void FlexGrid::setMergeCells(bool on) {
    m_merge = on;
    recomputeSpans();
}

void FlexGrid::setMergeRow(int row, bool on) {
    // Removing first keeps a row from being listed twice when merging is switched on again.
    m_mergeRows.removeAll(row);
    if (on) m_mergeRows.append(row);
    if (m_merge) recomputeSpans();
}

void FlexGrid::setMergeCol(int col, bool on) {
    m_mergeCols.removeAll(col);
    if (on) m_mergeCols.append(col);
    if (m_merge) recomputeSpans();
}

// Merges equal neighbouring texts in the fixed rows only; empty texts never merge. Rows go first:
// "Q1", "Q1", "Q2" gives one span over columns 0 and 1. Columns then merge downwards among cells
// that no row span has taken, so spans cannot overlap. Each span is noted twice, for the view and
// in m_fixedSpans for painting and measuring.
void FlexGrid::recomputeSpans() {
    clearSpans();
    m_fixedSpans.clear();
    // Asked for before the early return, so that switching merging off also redraws the header.
    m_header->viewport()->update();
    if (!m_merge) return;
    const int fr = fixedRows();
    const int nc = cols();
    // Cells already inside a horizontal span.
    QVector<QVector<bool>> taken(fr, QVector<bool>(nc, false));
    for (int r : std::as_const(m_mergeRows)) {
        if (r < 0 || r >= fr) continue;
        int c = 0;
        while (c < nc) {
            int e = c + 1;
            const QString t = textMatrix(r, c);
            while (e < nc && !t.isEmpty() && textMatrix(r, e) == t)
                ++e;
            if (e - c > 1) {
                setSpan(r, c, 1, e - c);
                m_fixedSpans.append(QRect(c, r, e - c, 1));
                for (int k = c; k < e; ++k)
                    taken[r][k] = true;
            }
            c = e;
        }
    }
    for (int c : std::as_const(m_mergeCols)) {
        if (c < 0 || c >= nc) continue;
        int r = 0;
        while (r < fr) {
            int e = r + 1;
            const QString t = textMatrix(r, c);
            // Both the starting cell and each next one must be free of a row span; a column with
            // "Name" in rows 0 and 1 becomes one cell two rows high.
            while (!taken[r][c] && e < fr && !taken[e][c] && !t.isEmpty() && textMatrix(e, c) == t)
                ++e;
            if (e - r > 1) {
                setSpan(r, c, e - r, 1);
                m_fixedSpans.append(QRect(c, r, 1, e - r));
            }
            r = e;
        }
    }
}

void FlexGrid::setRow(int row) {
    moveCurrent(row, m_col, false);
}

void FlexGrid::setCol(int col) {
    moveCurrent(m_row, col, false);
}

void FlexGrid::setCurrentCell(int row, int col) {
    moveCurrent(row, col, false);
}

int FlexGrid::rowSel() const {
    return m_row;
}

int FlexGrid::colSel() const {
    return m_col;
}

// The one way by which the current cell moves with signals. leaveCell goes out while m_row and
// m_col still hold the old cell, rowColChange and enterCell once they hold the new one. Setting
// the same cell again sends nothing but still brings the view in line. fromView tells that the
// view has moved already and needs no sync.
void FlexGrid::moveCurrent(int row, int col, bool fromView) {
    // The upper limits apply only once the grid has rows and columns; an index outside them leaves
    // the current cell as it was.
    if (row < 0 || col < 0 || (row >= rows() && rows() > 0) || (col >= cols() && cols() > 0)) {
        qWarning("FlexGrid: current cell %d,%d out of range", row, col);
        return;
    }
    if (row == m_row && col == m_col) {
        if (!fromView) syncViewCurrent();
        return;
    }
    emit leaveCell();
    m_row = row;
    m_col = col;
    emit rowColChange();
    emit enterCell();
    if (!fromView) syncViewCurrent();
}

void FlexGrid::syncViewCurrent() {
    // One view update after a run of writes, and no scrolling: the caller sets the top row.
    if (m_syncPending) return;
    m_syncPending = true;
    // The timer fires when control is back in the event loop, by which time m_row and m_col hold
    // the last of several writes.
    QTimer::singleShot(0, this, [this] { flushSync(); });
}

// Runs from the timer, and earlier from key and mouse presses, so that the view handles those from
// the right current cell. The pending flag makes the later timer call do nothing.
void FlexGrid::flushSync() {
    if (!m_syncPending) return;
    m_syncPending = false;
    {
        const QModelIndex i = m_model->index(m_row, m_col);
        if (!i.isValid() || !selectionModel()) return;
        // While this is set, currentChanged() does not report the move back, which would send the
        // cell signals for a change already announced.
        m_syncing = true;
        const bool scroll = hasAutoScroll();
        // Making an index current would otherwise scroll the view to it; the caller's setting is
        // put back below.
        setAutoScroll(false);
        // A grid selecting whole rows keeps the current cell's row highlighted whole.
        QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect;
        if (selectionBehavior() == QAbstractItemView::SelectRows) how |= QItemSelectionModel::Rows;
        selectionModel()->setCurrentIndex(i, how);
        setAutoScroll(scroll);
        m_syncing = false;
    }
}

// Moves made by the view itself, by arrow key or click, arrive here and become the grid's current
// cell.
void FlexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (m_syncing || !current.isValid()) return;
    moveCurrent(current.row(), current.column(), true);
}

QModelIndex FlexGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    QModelIndex i = QTableView::moveCursor(action, modifiers);
    if (!i.isValid()) return i;
    // The current cell never enters the fixed rows or columns.
    const int r = std::max(i.row(), std::min(fixedRows(), rows() - 1));
    const int c = std::max(i.column(), std::min(fixedCols(), cols() - 1));
    return m_model->index(r, c);
}

// Left empty so that typing letters does not make the view jump to a matching cell.
void FlexGrid::keyboardSearch(const QString&) {}

// With no row at the viewport's top edge, the answer is the first row below the fixed ones,
// limited to the last row.
int FlexGrid::topRow() const {
    const int r = rowAt(0);
    if (r < 0) return std::min(fixedRows(), std::max(0, rows() - 1));
    return std::max(r, fixedRows());
}

void FlexGrid::setTopRow(int row) {
    if (row < 0 || row >= rows()) return;
    if (row <= fixedRows()) {
        // The fixed rows never scroll: at or above the first scrollable row is the top.
        verticalScrollBar()->setValue(verticalScrollBar()->minimum());
        return;
    }
    // Aiming at the column already at the left edge avoids a sideways jump to another one.
    int c = columnAt(0);
    if (c < 0) c = 0;
    scrollTo(m_model->index(row, c), QAbstractItemView::PositionAtTop);
}

// Counts the shown rows from the top edge to the bottom edge, including one that is cut off there.
// If the rows end before the bottom edge, the count goes up to the last row.
int FlexGrid::visibleRowCount() const {
    const int first = rowAt(0);
    if (first < 0) return 0;
    int last = rowAt(viewport()->height() - 1);
    if (last < 0) last = rows() - 1;
    int n = 0;
    for (int r = first; r <= last; ++r)
        if (!isRowHidden(r)) ++n;
    return n;
}

// Fixed cells lie above the viewport, so their y is negative: in a header 40 high, a row that
// starts at 20 is reported at -20.
QRect FlexGrid::cellRect(int row, int col) const {
    if (row >= 0 && row < fixedRowCount() && col >= 0 && col < cols()) {
        const QRect r = fixedCellRect(row, col);
        return r.isValid() ? r.translated(0, -m_headerPx) : QRect();
    }
    return visualRect(m_model->index(row, col));
}

// A source can change the number of rows and the texts together, so the current row, the fixed
// band and the content widths are all checked again.
void FlexGrid::setRowSource(int first, std::shared_ptr<const FlexRowSource> source) {
    m_model->setRowSource(first, std::move(source));
    if (m_row >= rows()) m_row = std::max(0, rows() - 1);
    if (m_viewFixed != fixedRowCount()) updateFixedRows();
    refreshContentWidths();
}

void FlexGrid::addItem(const QString& tabText, int row) {
    m_model->addItem(tabText, row);
}

void FlexGrid::removeItem(int row) {
    m_model->removeItem(row);
}

void FlexGrid::clear() {
    m_model->clearTexts();
}

void FlexGrid::sortRows(int first, int last, int col, int mode) {
    m_model->sortRows(first, last, col, mode);
}

// While redraw is off, keepContentWhole() and fitColumns() do nothing. The model is switched
// first, because the measuring that makes up for it when redraw returns asks the model whether
// redraw is on.
void FlexGrid::setRedraw(bool on) {
    m_model->setRedraw(on);
    viewport()->setUpdatesEnabled(on);
    m_header->viewport()->setUpdatesEnabled(on);
    if (on) {
        refreshContentWidths();
        viewport()->update();
        m_header->viewport()->update();
    }
}

bool FlexGrid::redraw() const {
    return m_model->redraw();
}

// The three lists are split at commas and matched by position, with captions going to row 0.
// "Id,Name" with widths "600,2400" and aligns "1" sets both widths but only the first alignment.
// The grid grows to hold the captions and is never cut down.
void FlexGrid::setLayout(const QString& captions, const QString& widths, const QString& aligns) {
    const QStringList caps = captions.split(QLatin1Char(','));
    const QStringList ws = widths.split(QLatin1Char(','));
    const QStringList as = aligns.split(QLatin1Char(','));
    if (cols() < caps.size()) setCols(int(caps.size()));
    if (rows() < 1) setRows(1);
    for (int c = 0; c < caps.size(); ++c) {
        setTextMatrix(0, c, caps[c]);
        if (c < ws.size()) setColWidth(c, int(gMain::val(ws[c])));
        if (c < as.size()) setColAlignment(c, int(gMain::val(as[c])));
    }
}

// The bits add up: Shift with Alt gives 1 + 4 = 5.
static int shiftBits(Qt::KeyboardModifiers m) {
    int s = 0;
    if (m & Qt::ShiftModifier) s |= 1;
    if (m & Qt::ControlModifier) s |= 2;
    if (m & Qt::AltModifier) s |= 4;
    return s;
}

// Presses and releases pass the one button concerned, moves pass all that are held, so left and
// right together give 3.
static int buttonBits(Qt::MouseButtons b) {
    int s = 0;
    if (b & Qt::LeftButton) s |= 1;
    if (b & Qt::RightButton) s |= 2;
    if (b & Qt::MiddleButton) s |= 4;
    return s;
}

void FlexGrid::keyPressEvent(QKeyEvent* event) {
    flushSync();
    FlexKey k;
    k.key = event->key();
    k.shift = shiftBits(event->modifiers());
    k.text = event->text();
    // A receiver can swallow the key by setting k.key to 0; the view then never sees it. The same
    // holds for keyPress, which is sent only for printable text.
    emit keyDown(k);
    if (k.key == 0) {
        event->accept();
        return;
    }
    if (!k.text.isEmpty() && k.text.at(0).isPrint()) {
        emit keyPress(k);
        if (k.key == 0) {
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void FlexGrid::keyReleaseEvent(QKeyEvent* event) {
    FlexKey k;
    k.key = event->key();
    k.shift = shiftBits(event->modifiers());
    emit keyUp(k);
    if (k.key == 0) {
        event->accept();
        return;
    }
    QTableView::keyReleaseEvent(event);
}

// Positions are in viewport pixels, so y is negative over the fixed rows: -5 under a header 40
// high is y 35 inside it. The row or column is -1 where there is no cell.
void FlexGrid::trackMouse(const QPoint& pos) {
    // Above the viewport lies the header with the fixed rows.
    m_mouseRow = pos.y() < 0 ? fixedRowAt(pos.y() + m_headerPx) : rowAt(pos.y());
    m_mouseCol = columnAt(pos.x());
}

void FlexGrid::headerMouse(QMouseEvent* event, const QPoint& pos) {
    // Fixed cells report the mouse like any cell but never move the current cell.
    trackMouse(pos);
    const int shift = shiftBits(event->modifiers());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        flushSync();
        // A press arms the click and a left release uses it up, so a release without a press
        // before it reports no gridClick.
        m_clickArmed = true;
        emit gridMouseDown(buttonBits(event->button()), shift, pos);
        break;
    case QEvent::MouseMove:
        emit gridMouseMove(buttonBits(event->buttons()), shift, pos);
        break;
    case QEvent::MouseButtonRelease:
        emit gridMouseUp(buttonBits(event->button()), shift, pos);
        if (m_clickArmed && event->button() == Qt::LeftButton) {
            m_clickArmed = false;
            emit gridClick();
        }
        break;
    case QEvent::MouseButtonDblClick:
        // The release that ends a double click must not count as another click, so the click is
        // disarmed.
        m_clickArmed = false;
        if (event->button() == Qt::LeftButton) emit gridDblClick();
        break;
    default:
        break;
    }
    event->accept();
}

void FlexGrid::mousePressEvent(QMouseEvent* event) {
    flushSync();
    const QPoint pos = event->position().toPoint();
    trackMouse(pos);
    m_clickArmed = true;
    // Sent before the view handles the press, so receivers still find the old current cell, while
    // m_mouseRow and m_mouseCol already name the pressed one.
    emit gridMouseDown(buttonBits(event->button()), shiftBits(event->modifiers()), pos);
    // A click on a fixed cell does not move the current cell.
    if (m_mouseRow >= 0 && m_mouseRow < fixedRows()) {
        event->accept();
        return;
    }
    if (m_mouseCol >= 0 && m_mouseCol < fixedCols()) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    trackMouse(pos);
    emit gridMouseMove(buttonBits(event->buttons()), shiftBits(event->modifiers()), pos);
    QTableView::mouseMoveEvent(event);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    trackMouse(pos);
    // The view finishes with the release first; gridMouseUp and then gridClick follow.
    QTableView::mouseReleaseEvent(event);
    emit gridMouseUp(buttonBits(event->button()), shiftBits(event->modifiers()), pos);
    if (m_clickArmed && event->button() == Qt::LeftButton) {
        m_clickArmed = false;
        emit gridClick();
    }
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    trackMouse(pos);
    m_clickArmed = false;
    // A double click on a fixed row is kept from the view, but gridDblClick is still sent for it.
    if (!(m_mouseRow >= 0 && m_mouseRow < fixedRows())) QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) emit gridDblClick();
}
