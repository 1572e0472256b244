/*
 * Keeps the Day Book's rows in m_rows and tells the attached views when they change: a text goes
 * out through dataChanged, a height or group number through rowShapeChanged, and added, dropped or
 * replaced rows through Qt's begin and end calls around the change. The captions sit in row 0 from
 * construction on, and the methods that write or remove single rows refuse it. Between this table
 * and the plain group data, grid() and setGrid() convert in both directions and leave the captions
 * out.
 */
#include "cashbook/DayBookModel.h"

#include "core/gMain.h"

using dayBook::Column;

DayBookModel::DayBookModel(QObject* parent) : QAbstractTableModel(parent) {
    Row captions;
    captions.cells = dayBook::columnCaptions().split(QLatin1Char(','));
    m_rows.append(captions);
    // An empty Day Book is the captions and one entry row, the same state clear() goes back to.
    m_rows.append(blankRow());
}

// A row gets its full set of cells at once, because setText() checks the column against
// columnCount and then indexes the cells directly.
DayBookModel::Row DayBookModel::blankRow() {
    Row r;
    for (int c = 0; c < dayBook::columnCount; ++c)
        r.cells.append(QString());
    return r;
}

int DayBookModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows();
}

int DayBookModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(dayBook::columnCount);
}

QVariant DayBookModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows()) return {};
    const Row& r = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return r.cells.value(index.column());
    case GroupRole:
        return r.group;
    case HeightRole:
        return r.height;
    default:
        return {};
    }
}

void DayBookModel::setRows(int count) {
    // At least 1, so the captions stay even when 0 rows are asked for.
    count = qMax(1, count);
    const int now = rows();
    if (count > now) {
        // Qt wants the first and last new row before the list changes: going from 6 rows to 11
        // announces 6 to 10.
        beginInsertRows({}, now, count - 1);
        for (int i = now; i < count; ++i)
            m_rows.append(blankRow());
        endInsertRows();
    } else if (count < now) {
        beginRemoveRows({}, count, now - 1);
        m_rows.resize(count);
        endRemoveRows();
    }
}

QString DayBookModel::text(int row, int col) const {
    if (row < 0 || row >= rows()) return {};
    return m_rows[row].cells.value(col);
}

void DayBookModel::setText(int row, int col, const QString& text) {
    if (!valid(row) || col < 0 || col >= dayBook::columnCount) return;
    QString& cell = m_rows[row].cells[col];
    // Writing the text a cell already has emits nothing.
    if (cell == text) return;
    cell = text;
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i, {Qt::DisplayRole});
}

int DayBookModel::groupOf(int row) const {
    return valid(row) ? m_rows[row].group : 0;
}

void DayBookModel::setGroupOf(int row, int number) {
    if (!valid(row) || m_rows[row].group == number) return;
    m_rows[row].group = number;
    emit rowShapeChanged(row);
}

int DayBookModel::height(int row) const {
    // Row 0 is let through here, unlike in valid(). A row outside the table also gives -1, so -1
    // doesn't show that the row exists.
    return row >= 0 && row < rows() ? m_rows[row].height : -1;
}

void DayBookModel::setHeight(int row, int twips) {
    if (!valid(row) || m_rows[row].height == twips) return;
    m_rows[row].height = twips;
    emit rowShapeChanged(row);
}

void DayBookModel::insertRow(int row) {
    // Row 0 is refused so that nothing gets above the captions; a row equal to rows() is allowed
    // and appends.
    if (row < 1 || row > rows()) return;
    beginInsertRows({}, row, row);
    m_rows.insert(row, blankRow());
    endInsertRows();
}

void DayBookModel::removeRow(int row) {
    if (!valid(row)) return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

bool DayBookModel::rowGroupHeader(int row, bool mark, const QString& bookId) {
    if (!valid(row)) return false;
    // Marking with the default bookId empties the stamp cell.
    if (mark) {
        setText(row, Column::colType, QStringLiteral("0"));
        setText(row, Column::colBookId, bookId);
    }
    return rowType(row) == QLatin1String("0");
}

bool DayBookModel::rowLocked(int row, bool mark) {
    if (!valid(row)) return false;
    if (mark) setText(row, Column::colType, QStringLiteral("3"));
    return rowType(row) == QLatin1String("3");
}

// Blank cells are passed over, and every other text in the column is added whatever the type of
// its row.
qint64 DayBookModel::colTotal(int col) const {
    if (rows() < 2 || col < 0 || col >= dayBook::columnCount) return 0;
    qint64 sum = 0;
    for (int r = 1; r < rows(); ++r) {
        const QString t = m_rows[r].cells.value(col).trimmed();
        if (!t.isEmpty()) sum += gMain::readPaise(t);
    }
    return sum;
}

dayBook::DayBookGrid DayBookModel::grid() const {
    QList<QStringList> cells;
    QList<int> numbers;
    QList<int> heights;
    for (int r = 1; r < rows(); ++r) {
        cells << m_rows[r].cells;
        numbers << m_rows[r].group;
        // The grid's default height reads back as no height of its own.
        heights << qMax(0, m_rows[r].height);
    }
    return dayBook::DayBookGrid::fromCells(cells, numbers, heights);
}

void DayBookModel::setGrid(const dayBook::DayBookGrid& grid) {
    beginResetModel();
    m_rows.resize(1);
    for (const dayBook::GridRow& g : grid.rows()) {
        Row r = blankRow();
        // Cells the grid row lacks stay blank and those past columnCount are dropped, so the row
        // keeps its full width.
        for (int c = 0; c < dayBook::columnCount && c < g.cells.size(); ++c)
            r.cells[c] = g.cells[c];
        r.group = g.group;
        // The counterpart of grid(), which hands -1 over as 0.
        r.height = g.height > 0 ? g.height : -1;
        m_rows.append(r);
    }
    m_groupCount = grid.groupCount();
    endResetModel();
}

void DayBookModel::clear() {
    beginResetModel();
    m_rows.resize(1);
    m_rows.append(blankRow());
    m_readOnly.clear();
    endResetModel();
}

void DayBookModel::adoptRecall(const Recall& latest) {
    m_recall.narration = latest.narration;
    m_recall.cheque = latest.cheque;
    m_recall.chequeDate = latest.chequeDate;
    // With 500 recalled and a store that now holds payments only, latest.receipt is empty and 500
    // stays; the three texts above are replaced even by empty ones.
    if (!latest.receipt.isEmpty()) m_recall.receipt = latest.receipt;
    if (!latest.payment.isEmpty()) m_recall.payment = latest.payment;
}
