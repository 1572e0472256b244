#pragma once
// The Day Book's pick lists of heads, one by code and one by name, with their
// search box: the shared cell editor's head grids, laid beside the grid. A head
// chosen goes to the header being typed, or to the narration after "To"/"By".
// The heads are the open year's (YearBook), read again when its heads change.

#include "cashbook/DayBookParts.h"
#include "cashbook/DayBookPickList.h"

#include <QList>
#include <QObject>
#include <array>

class FlexGrid;
class GridCellEditor;
class QKeyEvent;
class QLineEdit;
class QWidget;
struct FlexKey;

class DayBookHeadLists : public QObject {
public:
    explicit DayBookHeadLists(const DayBookParts& parts);

    // Fills both lists with the year's heads.
    void loadPickLists();
    // The strip beside the grid, under its top.
    void place();
    // The lists and the search box hidden, the box emptied.
    void hide();

    // The visible pick list (the code list while it is shown).
    FlexGrid* visibleList() const;
    // The strip in front; focusVisibleList gives the shown list the focus.
    void showPickList();
    void focusVisibleList();
    // Both: the list offered for a head.
    void offerList();
    // A key typed into the editor or the grid: the box searches with it.
    void searchTyped(const QString& text);
    // Up, Down, PageUp or PageDown: moves in the shown list.
    void moveInList(int key);

    void fgHeads_KeyDown(int index, FlexKey& k);
    // A click makes the row current; a double click chooses it.
    void fgHeads_Click(int index);
    void fgHeads_DblClick(int index);
    void tbCode_Change();
    // True when the key was taken.
    bool tbCode_KeyDown(QKeyEvent* e);

private:
    void chooseListRow(int index);

    DayBookCellKeys& keys() const { return *m_parts.keys; }

    const DayBookParts& m_parts;
    GridCellEditor& m_editor;
    FlexGrid* fgData;
    QLineEdit* tbCell;
    QLineEdit* tbCode;
    QWidget* pbPop;
    std::array<FlexGrid*, 2> fgHeads;
    QList<dayBookPick::Row> m_codeRows;
    QList<dayBookPick::Row> m_nameRows;
    bool m_bigListFont = false; // F2 in a list: its font a size larger
};
