#pragma once
// The Day Book's cell editor over its grid and the keys of both: the editor lies
// over one cell at a time and Enter walks a group head → narration → instrument →
// cheque date → amount; the rules themselves are dayBookKeys'. Choosing a head for
// a header makes the group's rows. The groups and the cursor are the model's.

#include "cashbook/DayBookKeys.h"
#include "cashbook/DayBookParts.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class FlexGrid;
class QEvent;
class QLineEdit;
class cls_AutoComplete;
struct FlexKey;

class DayBookCellKeys : public QObject {
public:
    explicit DayBookCellKeys(const DayBookParts& parts);

    // The editor over row, col with the cell's text (takeText) and, on a header,
    // the pick list (withPick).
    void openEditor(int row, int col, bool takeText = true, bool withPick = true);
    void hideEditor();
    // The editor and the calendar follow their cell when the grid scrolls.
    void placeEditor();
    dayBookKeys::Cell cellKind(int row, int col) const;
    void enterOnCell();
    // Enter on an emptied date box: the group has no cheque date.
    void declineDate();
    // False (the warning shown) when the editor holds more than limit characters.
    bool withinLimit(int limit, const QString& field);
    int narrationLimit() const { return m_narrationLimit; }
    // The pick list appends a counter-head to the narration ("To"/"By" typed).
    bool narrationPick() const { return m_narrationPick; }
    void setNarrationPick(bool on) { m_narrationPick = on; }
    // A head for the header row curRow: a new group, or a new head for its group.
    bool chooseHead(const QString& code, const QString& head);
    // The earlier narrations and the texts' column sizes of the open year.
    void loadNarrations();

    // The keys of the cell editor: keyCode a Qt::Key (0 once consumed), shift 1 Shift,
    // 2 Ctrl, 4 Alt; text the character the key types.
    void tbCell_KeyDown(int& keyCode, int shift, const QString& text = {});
    void fgData_KeyDown(FlexKey& k);
    void tbCell_Change();
    // Completes a narration being typed from the earlier ones.
    void tbCell_Edited();
    void tbCell_DblClick();
    // The editor's keys and double click; true when taken.
    bool editorEvent(QObject* watched, QEvent* event);

private:
    void commitCell(int row, int col);
    // Left/Right, Tab/Shift+Tab: the cell is written by Enter's rules, then the column moves.
    void moveColumn(int step);
    bool commitByRules(); // false when the editor must stay (refused)
    bool commitAmount();  // other side, cash check, save, balance line
    int headerOf(int row) const;
    void nextHeader(int header);
    void cancelGroup();
    void contraCopy();
    void moveEditorRow(int toRow);
    void spaceKey(int& keyCode);
    void writeBalanceLine(int headerRow, bool withDayBook);
    // The Rec numbers of the posted rows the grid's groups stand for (edit or delete).
    QList<qint64> editedRecs() const;
    qint64 dayBookSum(const QString& code, int col) const;
    std::optional<QString> cashCheckFails(int header);
    int nextGroupNumber() const;

    DayBookWindowOps& ops() const { return *m_parts.ops; }
    DayBookHeadLists& lists() const { return *m_parts.lists; }
    DayBookCalendar& calendar() const { return *m_parts.calendar; }
    GridCellEditor& editor() const { return *m_parts.editor; }

    const DayBookParts& m_parts;
    DayBookModel& m_model;
    FlexGrid* fgData;
    QLineEdit* tbCell;
    QString m_editorTag;         // "date" while the cheque date is being chosen
    bool m_dateDeclined = false; // the date box was left empty: no cheque date
    bool m_deletingKey = false;  // the last key in the editor deleted text
    bool m_narrationPick = false;
    bool m_prefixCycling = false; // Space is cycling the narration's prefix
    cls_AutoComplete* m_narrations = nullptr;
    int m_narrationLimit = 100; // the columns the texts are posted to
    int m_chequeLimit = 60;
};
