/*
 * Serves a table whose rows lie in three stretches: entries in m_rows, a run of source lines kept
 * as a start and a count, and entries in m_after. Reads go through stored(), which finds the entry
 * or returns null for a row of the run, whose cells are then asked of m_source. Writes go through
 * entry() or own(), which first give the run's rows up to the target entries. m_after holds rows
 * only while the run does; once the run is used up they join m_rows. Changes to the row count
 * happen between Qt's begin and end calls.
 */
#include "core/widgets/FlexGridModel.h"

#include "core/gMain.h"

#include <QFont>

#include <algorithm>
#include <numeric>
#include <vector>

namespace flexAlign {
// Codes 0 to 8 split into code / 3 for left, centre, right and code % 3 for top, centre, bottom: 7
// is right and vertically centred. General (9) and unknown codes take the default.
Qt::Alignment toQt(int code) {
    switch (code) {
    case LeftTop:
        return Qt::AlignLeft | Qt::AlignTop;
    case LeftCenter:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case LeftBottom:
        return Qt::AlignLeft | Qt::AlignBottom;
    case CenterTop:
        return Qt::AlignHCenter | Qt::AlignTop;
    case CenterCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case CenterBottom:
        return Qt::AlignHCenter | Qt::AlignBottom;
    case RightTop:
        return Qt::AlignRight | Qt::AlignTop;
    case RightCenter:
        return Qt::AlignRight | Qt::AlignVCenter;
    case RightBottom:
        return Qt::AlignRight | Qt::AlignBottom;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}
} // namespace flexAlign

// ---------------------------------------------------------------- model

FlexGridModel::FlexGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int FlexGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows();
}

int FlexGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_cols;
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !valid(index.row(), index.column())) return QVariant();
    // Taken by value: a cell of the run has no stored FlexCell to point at, the source fills one
    // for this call.
    const FlexCell cellCopy = cellAt(index.row(), index.column());
    const FlexCell* c = &cellCopy;
    switch (role) {
    case Qt::DisplayRole:
        return c->text;
    case Qt::ForegroundRole:
        if (c->hasFore) return QColor::fromRgb(c->fore);
        return QVariant();
    case Qt::BackgroundRole:
        if (c->hasBack) return QColor::fromRgb(c->back);
        if (index.row() < m_fixedRows || index.column() < m_fixedCols) return m_fixedBack;
        return QVariant();
    case Qt::FontRole:
        if (c->bold || c->italic || c->pointSize > 0) {
            // Only what the cell sets; the rest comes from the grid's font.
            QFont f;
            if (c->bold) f.setBold(true);
            if (c->italic) f.setItalic(true);
            if (c->pointSize > 0) f.setPointSize(c->pointSize);
            return f;
        }
        return QVariant();
    case Qt::TextAlignmentRole: {
        // -1 in the cell hands over to the column; a column still at General shows as left and
        // vertically centred.
        const int code = c->align >= 0 ? c->align : colAlignment(index.column());
        return QVariant::fromValue(flexAlign::toQt(code));
    }
    default:
        return QVariant();
    }
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (index.row() < m_fixedRows || index.column() < m_fixedCols) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Grows or cuts the grid at its end. With 2 entries and a run of 10, growing to 15 puts 3 blank
// rows in m_after, while cutting to 8 keeps the run's first 6 lines and empties m_after.
void FlexGridModel::setRows(int rows) {
    rows = std::max(0, rows);
    const int now = this->rows();
    if (rows > now) {
        beginInsertRows(QModelIndex(), now, rows - 1);
        if (m_runCount > 0)
            m_after.resize(rows - runFirst() - m_runCount);
        else
            m_rows.resize(rows);
        endInsertRows();
    } else if (rows < now) {
        beginRemoveRows(QModelIndex(), rows, now - 1);
        const int runEnd = runFirst() + m_runCount;
        if (rows >= runEnd) {
            m_after.resize(rows - runEnd);
        } else {
            m_after.clear();
            if (rows >= runFirst()) {
                m_runCount = rows - runFirst();
            } else {
                m_rows.resize(rows);
                m_runCount = 0;
            }
        }
        endRemoveRows();
        dropSourceUnlessUsed();
    }
    if (m_fixedRows > rows) m_fixedRows = rows;
}

// Growing leaves stored cells alone: readers take a missing cell as blank and own() fills up the
// vector at a write. Shrinking does cut them, so widening again does not bring a row's own texts
// back. The run needs no work, as its cells are made for the column asked.
void FlexGridModel::setCols(int cols) {
    cols = std::max(0, cols);
    if (cols > m_cols) {
        beginInsertColumns(QModelIndex(), m_cols, cols - 1);
        m_cols = cols;
        m_colAlign.resize(cols, flexAlign::General);
        endInsertColumns();
    } else if (cols < m_cols) {
        beginRemoveColumns(QModelIndex(), cols, m_cols - 1);
        m_cols = cols;
        for (QVector<Row>* part : {&m_rows, &m_after})
            for (Row& r : *part)
                if (r.cells.size() > cols) r.cells.resize(cols);
        m_colAlign.resize(cols);
        endRemoveColumns();
    }
    if (m_fixedCols > cols) m_fixedCols = cols;
}

// data() and flags() test the fixed counts, so the whole grid is repainted; the corner indexes
// need at least one row and one column.
void FlexGridModel::setFixedRows(int n) {
    m_fixedRows = std::clamp(n, 0, rows());
    if (m_redraw && rows() > 0 && m_cols > 0)
        emit dataChanged(index(0, 0), index(rows() - 1, m_cols - 1));
}

void FlexGridModel::setFixedCols(int n) {
    m_fixedCols = std::clamp(n, 0, m_cols);
    if (m_redraw && rows() > 0 && m_cols > 0)
        emit dataChanged(index(0, 0), index(rows() - 1, m_cols - 1));
}

bool FlexGridModel::valid(int row, int col) const {
    return row >= 0 && row < rows() && col >= 0 && col < m_cols;
}

// The caller checks the range first. With 2 entries in m_rows and a run of 10, row 12 is
// m_after[0], while row 5 gives -7 and so null. The pointer lasts only until rows are added,
// removed or stored.
const FlexGridModel::Row* FlexGridModel::stored(int row) const {
    if (row < runFirst()) return &m_rows[row];
    const int after = row - runFirst() - m_runCount;
    return after >= 0 ? &m_after[after] : nullptr;
}

FlexGridModel::Row& FlexGridModel::entry(int row) {
    if (!stored(row)) storeUpTo(row);
    return const_cast<Row&>(*stored(row));
}

void FlexGridModel::storeUpTo(int row) {
    const int first = runFirst();
    // Zero or less for a row before the run, and no more than the run's length for a row after it.
    const int n = std::min(row + 1 - first, m_runCount);
    if (n <= 0) return;
    m_rows.resize(first + n);
    for (int i = 0; i < n; ++i) {
        Row& r = m_rows[first + i];
        r.line = m_runLine + i;
        r.data = m_source->lineData(r.line);
    }
    m_runLine += n;
    m_runCount -= n;
    // No run left: the rows after it are simply the next ones.
    if (m_runCount == 0 && !m_after.isEmpty()) {
        for (Row& r : m_after)
            m_rows.append(std::move(r));
        m_after.clear();
    }
}

void FlexGridModel::storeAll() {
    storeUpTo(runFirst() + m_runCount - 1);
    if (m_after.isEmpty()) return;
    m_rows.reserve(m_rows.size() + m_after.size());
    for (Row& r : m_after)
        m_rows.append(std::move(r));
    m_after.clear();
}

int FlexGridModel::lineAt(int row) const {
    if (row < 0 || row >= rows() || !m_source) return -1;
    const Row* r = stored(row);
    return r ? r->line : lineOf(row);
}

// A row of the run finds its line by its place, an entry by r.line, which a sort may have moved
// elsewhere. An entry without a line gives its own cell, or a blank one where none was made yet.
FlexCell FlexGridModel::cellAt(int row, int col) const {
    FlexCell out;
    if (!valid(row, col)) return out;
    const Row* r = stored(row);
    if (!r)
        m_source->cell(lineOf(row), col, out);
    else if (r->line >= 0)
        m_source->cell(r->line, col, out);
    else if (col < r->cells.size())
        out = r->cells[col];
    return out;
}

// Makes the row hold m_cols cells of its own, so a writer can index each column. The copy comes
// before r.line is set to -1, since the line says what to copy.
FlexGridModel::Row& FlexGridModel::own(int row) {
    Row& r = entry(row);
    if (r.line >= 0) {
        r.cells.resize(m_cols);
        for (int c = 0; c < m_cols; ++c)
            m_source->cell(r.line, c, r.cells[c]);
        r.line = -1;
    } else if (r.cells.size() < m_cols) {
        r.cells.resize(m_cols);
    }
    return r;
}

// The pointer leads into the row's vector, so it must be used before rows or columns change.
// Asking for it already cuts the row's tie to its source line.
FlexCell* FlexGridModel::cellForWrite(int row, int col) {
    return valid(row, col) ? &own(row).cells[col] : nullptr;
}

QString FlexGridModel::rowText(int row, int col) const {
    const Row* r = stored(row);
    if (!r || r->line >= 0) {
        FlexCell c;
        m_source->cell(r ? r->line : lineOf(row), col, c);
        return c.text;
    }
    return col < r->cells.size() ? r->cells[col].text : QString();
}

// Looking through m_rows is enough: m_after is empty once the run is, and its rows carry no line.
void FlexGridModel::dropSourceUnlessUsed() {
    if (!m_source || m_runCount > 0) return;
    for (const Row& r : std::as_const(m_rows))
        if (r.line >= 0) return;
    m_source.reset();
}

// The order matters: rows above `first` that lean on the old source copy their cells, the rest is
// removed, and only then is m_source replaced. Replacing it earlier would make the kept rows read
// their old line numbers from the new source.
void FlexGridModel::setRowSource(int first, std::shared_ptr<const FlexRowSource> source) {
    first = std::clamp(first, 0, rows());
    // Rows above `first` that still show the old source's lines keep their cells.
    if (m_source) {
        // storeUpTo stops at the end of the run, so a start beyond it needs the rows of m_after
        // joined in as well; m_rows then reaches up to `first`.
        if (first > runFirst() + m_runCount)
            storeAll();
        else
            storeUpTo(first - 1);
        for (int r = 0; r < first; ++r)
            if (m_rows[r].line >= 0) own(r);
    }
    if (first < rows()) {
        beginRemoveRows(QModelIndex(), first, rows() - 1);
        m_rows.resize(std::min(first, int(m_rows.size())));
        m_runCount = 0;
        m_after.clear();
        endRemoveRows();
    }
    // Rows of the grid's own after the old run, all kept: they come before the new one.
    if (!m_after.isEmpty()) storeAll();
    m_source = std::move(source);
    const int n = m_source ? m_source->lineCount() : 0;
    if (n > 0) {
        // One run: a line takes no room in the grid until a write or a sort reaches it.
        beginInsertRows(QModelIndex(), first, first + n - 1);
        m_runLine = 0;
        m_runCount = n;
        endInsertRows();
    } else {
        m_source.reset();
    }
    if (m_fixedRows > rows()) m_fixedRows = rows();
}

// Rows of their own cells are compared one by one; for rows of the source it is asked once, as its
// answer covers the whole column. On equal length the text found first stays.
QString FlexGridModel::longestText(int col, int first) const {
    if (col < 0 || col >= m_cols) return {};
    QString best;
    bool sourceAsked = false;
    const auto fromSource = [&] {
        if (sourceAsked) return;
        sourceAsked = true;
        const QString t = m_source->longestText(col);
        if (t.size() > best.size()) best = t;
    };
    const auto scan = [&](const Row& r) {
        if (r.line >= 0)
            fromSource();
        else if (col < r.cells.size() && r.cells[col].text.size() > best.size())
            best = r.cells[col].text;
    };
    first = std::max(0, first);
    for (int i = first; i < m_rows.size(); ++i)
        scan(m_rows[i]);
    if (m_runCount > 0 && first < runFirst() + m_runCount) fromSource();
    // Turns `first` into an index of m_after: with 2 entries, a run of 10 and `first` 14, the scan
    // starts at m_after[2].
    for (int i = std::max(0, first - runFirst() - m_runCount); i < m_after.size(); ++i)
        scan(m_after[i]);
    return best;
}

void FlexGridModel::cellChanged(int row, int col) {
    if (m_redraw) {
        const QModelIndex i = index(row, col);
        emit dataChanged(i, i);
    }
    // Sent with redraw off too, unlike dataChanged.
    if (row < m_fixedRows) emit fixedTextChanged(row);
}

QString FlexGridModel::text(int row, int col) const {
    return valid(row, col) ? rowText(row, col) : QString();
}

void FlexGridModel::setText(int row, int col, const QString& text) {
    FlexCell* c = cellForWrite(row, col);
    if (!c) {
        qWarning("FlexGrid: cell %d,%d out of range", row, col);
        return;
    }
    // Compared after the row has become the grid's own, so an equal text sends no signal but still
    // takes the row out of the run.
    if (c->text == text) return;
    c->text = text;
    cellChanged(row, col);
}

// The old cells are replaced without being read from the source first; the row's data and height
// stay in its entry.
void FlexGridModel::setRowCells(int row, QVector<FlexCell> cells) {
    if (row < 0 || row >= rows()) {
        qWarning("FlexGrid: row %d out of range", row);
        return;
    }
    Row& r = entry(row);
    cells.resize(m_cols);
    r.cells = std::move(cells);
    r.line = -1;
    if (m_redraw && m_cols > 0) emit dataChanged(index(row, 0), index(row, m_cols - 1));
    if (row < m_fixedRows) emit fixedTextChanged(row);
}

int FlexGridModel::colAlignment(int col) const {
    return col >= 0 && col < m_colAlign.size() ? m_colAlign[col] : flexAlign::General;
}

void FlexGridModel::setColAlignment(int col, int code) {
    if (col < 0 || col >= m_colAlign.size()) return;
    m_colAlign[col] = code;
    if (m_redraw && rows() > 0) emit dataChanged(index(0, col), index(rows() - 1, col));
}

qint64 FlexGridModel::rowData(int row) const {
    if (row < 0 || row >= rows()) return 0;
    const Row* r = stored(row);
    return r ? r->data : m_source->lineData(lineOf(row));
}

void FlexGridModel::setRowData(int row, qint64 value) {
    if (row < 0 || row >= rows()) return;
    // Storing a value the source already gives would cost an entry for each row of the run up to
    // this one.
    if (!stored(row) && rowData(row) == value) return;
    entry(row).data = value;
}

int FlexGridModel::rowHeightTwips(int row) const {
    if (row < 0 || row >= rows()) return -1;
    const Row* r = stored(row);
    return r ? r->heightTwips : -1;
}

void FlexGridModel::setRowHeightTwips(int row, int t) {
    if (row < 0 || row >= rows()) return;
    if (!stored(row) && t == -1) return; // the run's rows are of the default height
    entry(row).heightTwips = t;
}

// A row number outside the grid means the end. Pieces past the last column are dropped, and
// columns without a piece stay blank.
void FlexGridModel::addItem(const QString& tabText, int row) {
    if (row < 0 || row > rows()) row = rows();
    Row r;
    r.cells.resize(m_cols);
    const QStringList parts = tabText.split(QLatin1Char('\t'));
    for (int c = 0; c < m_cols && c < parts.size(); ++c)
        r.cells[c].text = parts[c];
    beginInsertRows(QModelIndex(), row, row);
    const int runEnd = runFirst() + m_runCount;
    // Behind the run the new row goes to m_after and the run stays whole. Otherwise the lines
    // above it get entries first: with a run on rows 2 to 11, an insert at 5 stores rows 2 to 4,
    // and the line of row 5 moves to row 6, where the run goes on.
    if (m_runCount > 0 && row >= runEnd) {
        m_after.insert(row - runEnd, std::move(r));
    } else {
        storeUpTo(row - 1);
        m_rows.insert(row, std::move(r));
    }
    endInsertRows();
}

void FlexGridModel::removeItem(int row) {
    if (row < 0 || row >= rows()) return;
    beginRemoveRows(QModelIndex(), row, row);
    const int runEnd = runFirst() + m_runCount;
    if (m_runCount > 0 && row >= runEnd) {
        m_after.removeAt(row - runEnd);
    } else {
        // The row gets an entry just to be removed: this moves the run's start past its line, so
        // the rows below keep theirs.
        storeUpTo(row);
        m_rows.removeAt(row);
    }
    endRemoveRows();
    if (m_fixedRows > rows()) m_fixedRows = rows();
    dropSourceUnlessUsed();
}

void FlexGridModel::clearTexts() {
    // Blank rows hold no cells until written; the run's keep their data.
    storeAll();
    for (Row& r : m_rows) {
        r.cells.clear();
        r.line = -1;
    }
    // Let go only now: storeAll read the rows' data from it, and no row has a line any more.
    m_source.reset();
    if (m_redraw && !m_rows.isEmpty() && m_cols > 0)
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, m_cols - 1));
    for (int r = 0; r < m_fixedRows; ++r)
        emit fixedTextChanged(r);
}

namespace {
// A plain decimal ("-1234.50"): its value, exactly as the text reader gives it
// (an integer over a power of ten rounds once); false for anything else.
bool plainNumber(QStringView v, double& out) {
    int i = 0;
    const int n = int(v.size());
    bool negative = false;
    if (i < n && (v[i] == QLatin1Char('-') || v[i] == QLatin1Char('+'))) negative = v[i++] == '-';
    qint64 mantissa = 0;
    int digits = 0;
    int decimals = -1;
    for (; i < n; ++i) {
        const QChar c = v[i];
        if (c == QLatin1Char('.') && decimals < 0) {
            decimals = 0;
            continue;
        }
        // At most 15 digits keep the mantissa below 2^53, so exact as a double, and the index into
        // powers within the table. A second point also fails here, as it is no digit.
        if (c < QLatin1Char('0') || c > QLatin1Char('9') || ++digits > 15) return false;
        mantissa = mantissa * 10 + (c.unicode() - '0');
        if (decimals >= 0) ++decimals;
    }
    if (digits == 0) return false;
    static const double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // "-1234.50" has mantissa 123450 and 2 decimals: 123450 / 100 = 1234.5, then negated. Without
    // a point decimals is still -1 and the divisor is 1.
    out = double(mantissa) / powers[std::max(0, decimals)];
    if (negative) out = -out;
    return true;
}
} // namespace

// Sorts indexes by keys read beforehand, then moves whole entries, so data, height and line travel
// with the row. The ends are clamped and may come swapped. Fixed rows inside the range move like
// the others, and an unknown mode sorts as generic ascending.
void FlexGridModel::sortRows(int first, int last, int col, int mode) {
    if (rows() == 0 || col < 0 || col >= m_cols) return;
    first = std::clamp(first, 0, rows() - 1);
    last = std::clamp(last, 0, rows() - 1);
    if (first > last) std::swap(first, last);
    // The run shows its lines in order, so a row needs an entry before it can move; the part of
    // the run after `last` is left alone.
    if (last >= runFirst() + m_runCount)
        storeAll();
    else
        storeUpTo(last);
    const bool descending =
        mode == flexSort::GenericDescending || mode == flexSort::NumericDescending ||
        mode == flexSort::StringNoCaseDescending || mode == flexSort::StringDescending;
    auto numericOf = [](const QString& t, bool* isNumber) {
        // Most cells are plain numbers: read them without a copy.
        double plain = 0;
        if (plainNumber(QStringView(t).trimmed(), plain)) {
            if (isNumber) *isNumber = true;
            return plain;
        }
        // Reached by numbers with commas, such as 1,234 read as 1234, and by texts, which count as
        // no number and take their value from gMain::val.
        QString s = t.trimmed();
        s.remove(QLatin1Char(','));
        bool ok = false;
        const double v = s.toDouble(&ok);
        if (isNumber) *isNumber = ok;
        return ok ? v : gMain::val(s);
    };
    // Each row's key is read once, not at every comparison (a report of many
    // thousand rows sorts in a blink).
    struct Key {
        double value = 0;
        bool isNumber = false;
    };
    const int n = last - first + 1;
    QVector<Key> keys(n);
    const bool numeric = mode == flexSort::NumericAscending || mode == flexSort::NumericDescending;
    const bool generic = !numeric && mode != flexSort::StringNoCaseAscending &&
                         mode != flexSort::StringNoCaseDescending &&
                         mode != flexSort::StringAscending && mode != flexSort::StringDescending;
    // A source's rows make their texts once here, not at every comparison.
    QVector<QString> texts(n);
    for (int i = 0; i < n; ++i)
        texts[i] = rowText(first + i, col);
    if (numeric || generic)
        for (int i = 0; i < n; ++i)
            keys[i].value = numericOf(texts[i], &keys[i].isNumber);
    auto less = [&](int ia, int ib) {
        const QString& x = texts[ia];
        const QString& y = texts[ib];
        switch (mode) {
        case flexSort::NumericAscending:
        case flexSort::NumericDescending:
            return keys[ia].value < keys[ib].value;
        case flexSort::StringNoCaseAscending:
        case flexSort::StringNoCaseDescending:
            return x.compare(y, Qt::CaseInsensitive) < 0;
        case flexSort::StringAscending:
        case flexSort::StringDescending:
            return x.compare(y, Qt::CaseSensitive) < 0;
        default: {
            // Generic: numbers before texts, numbers by value, texts by text.
            const Key& a = keys[ia];
            const Key& b = keys[ib];
            if (a.isNumber && b.isNumber) return a.value < b.value;
            if (a.isNumber != b.isNumber) return a.isNumber;
            return x.compare(y, Qt::CaseInsensitive) < 0;
        }
        }
    };
    std::vector<int> order(size_t(n), 0);
    std::iota(order.begin(), order.end(), 0);
    // Swapping the arguments, and not reversing the result, keeps rows with equal keys in their
    // former order. Generic descending thus puts texts before numbers.
    if (descending)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(b, a); });
    else
        std::stable_sort(order.begin(), order.end(), less);
    // Collected aside first, as writing straight into m_rows would overwrite rows not yet moved.
    QVector<Row> sorted;
    sorted.reserve(n);
    for (int i : std::as_const(order))
        sorted.append(std::move(m_rows[first + i]));
    std::move(sorted.begin(), sorted.end(), m_rows.begin() + first);
    if (m_redraw) emit dataChanged(index(first, 0), index(last, m_cols - 1));
    emit rowsSorted(first, last);
}

// Inserted and removed rows and columns are signalled even while this is off, since a view must
// follow the counts; one dataChanged over the grid makes up for those held back.
void FlexGridModel::setRedraw(bool on) {
    if (m_redraw == on) return;
    m_redraw = on;
    if (on && rows() > 0 && m_cols > 0) emit dataChanged(index(0, 0), index(rows() - 1, m_cols - 1));
}
