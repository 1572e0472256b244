#pragma once
// The Day Book's groups as a table: the rows the grid shows (row 0 its captions,
// then five rows a group and the entry row), each with its cells, group number and
// height, together with the cell the typing is at and the texts F2 recalls. The
// window's grid shows this table and follows its signals; the keys, the head lists,
// Accept, the store and the imports read and write the groups here.

#include "cashbook/DayBookGroups.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

class DayBookModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The roles besides the text: a row's group number and its height in twips
    // (-1 the grid's default, 0 folded away).
    enum Role { GroupRole = Qt::UserRole, HeightRole };

    explicit DayBookModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // ---- rows, numbered as the grid numbers them (0 the captions) ----
    int rows() const { return int(m_rows.size()); }
    // Blank rows added at the end, or rows dropped from it (the captions stay).
    void setRows(int rows);
    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    // The type of a row (column colType): "0" a header, "" the entry row.
    QString rowType(int row) const { return text(row, dayBook::colType); }
    int groupOf(int row) const;
    void setGroupOf(int row, int number);
    int height(int row) const;
    void setHeight(int row, int twips);
    // A blank row put before `row`; the row at `row` goes.
    void insertRow(int row);
    void removeRow(int row);

    // With mark first makes the row a header: type "0", the batch stamp. True when its
    // type is "0".
    bool rowGroupHeader(int row, bool mark, const QString& bookId = {});
    // With mark first gives the row the locked mark "3". True when its type is "3".
    bool rowLocked(int row, bool mark);
    // The sum of a column's amounts, in paise.
    qint64 colTotal(int col) const;

    // ---- the groups as data ----
    dayBook::DayBookGrid grid() const;
    QList<dayBook::Group> groups() const { return grid().groups(); }
    // The rows become the grid's; the group count follows it.
    void setGrid(const dayBook::DayBookGrid& grid);
    // One empty entry row; no group, none read-only.
    void clear();
    // Groups made since the Day Book started empty (numbers may run higher).
    int groupCount() const { return m_groupCount; }
    void setGroupCount(int count) { m_groupCount = count; }
    // The groups shown but not typed in, by number.
    bool isReadOnlyGroup(int number) const { return m_readOnly.contains(number); }
    void setReadOnlyGroups(const QList<int>& numbers) { m_readOnly = numbers; }

    // ---- the cursor: the cell the typing is at ----
    int curRow() const { return m_curRow; }
    int curCol() const { return m_curCol; }
    void setCurRow(int row) { m_curRow = row; }
    void setCurCol(int col) { m_curCol = col; }
    void setCursor(int row, int col) {
        m_curRow = row;
        m_curCol = col;
    }

    // ---- what F2 recalls: the store's latest texts and amounts ----
    struct Recall {
        QString narration;
        QString cheque;
        QString chequeDate;
        QString receipt;
        QString payment;
    };
    const Recall& recall() const { return m_recall; }
    // The store's latest texts; without a new figure the last one stays.
    void adoptRecall(const Recall& latest);

signals:
    // The row's height or group number moved (the texts change through dataChanged).
    void rowShapeChanged(int row);

private:
    struct Row {
        QStringList cells;
        int group = 0;
        int height = -1;
    };
    static Row blankRow();
    bool valid(int row) const { return row >= 1 && row < int(m_rows.size()); }

    QList<Row> m_rows;
    int m_groupCount = 0;
    QList<int> m_readOnly;
    int m_curRow = 0;
    int m_curCol = 0;
    Recall m_recall;
};
