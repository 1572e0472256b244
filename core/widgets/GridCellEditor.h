#pragma once
// The cell editor and pick list a list window puts over its grid: a frameless
// yellow line editor on the grid's viewport (so it scrolls with its cell), a
// pop-up strip with two captions over a two-column list and a search box, and
// the type-ahead timer. Each window configures the look and keeps its own key
// rules: the owner filters the editor's, the list's and the search box's events.

#include <QColor>
#include <QObject>
#include <QStringList>
#include <array>
#include <functional>

class FlexGrid;
class QLabel;
class QLineEdit;
class QTimer;
class QTreeWidget;
class QWidget;

struct GridCellEditorLook {
    std::array<QString, 2> captions; // over the list's two columns
    QColor stripColour;              // the pop-up strip behind them
    bool searchFramed = false;       // the search box with a frame
};

class GridCellEditor : public QObject {
public:
    // owner: filters the events of the editor, list and search box, and parents
    // the timer; popParent: where the pop-up strip lies; typeAheadOver: called when
    // the keys typed into the grid stop (two seconds).
    GridCellEditor(QWidget* owner, FlexGrid& grid, QWidget* popParent,
                   const GridCellEditorLook& look, std::function<void()> typeAheadOver);

    // Shows the pick list in front, its first entry current when none is, with the focus.
    void showList();
    // Hides the pick list and its search box (emptied when clearSearch).
    void hideList(bool clearSearch);
    bool listShown() const;
    // A double click on the editor while the list is open: the list searches the cell's text.
    void searchCellText();
    // The search box over the code caption (byCode) or the head caption, typed added to
    // what it holds, with the focus.
    void openSearch(bool byCode, const QString& typed);
    // The list's first head that begins with the search text (two characters or more)
    // becomes current; none: "Code or Head of A/c not Found."
    void findInList();

    // Gives a window's own names for the parts (tbCell, pbPop, lblPop, lvData, tbCode,
    // tmrKeys), which its handlers and tests use.
    template <class Window>
    void nameIn(Window& w) const {
        w.tbCell = cell;
        w.pbPop = pop;
        w.lblPop[0] = captions[0];
        w.lblPop[1] = captions[1];
        w.lvData = list;
        w.tbCode = search;
        w.tmrKeys = keys;
    }

    QLineEdit* cell = nullptr;
    QWidget* pop = nullptr;
    std::array<QLabel*, 2> captions{};
    QTreeWidget* list = nullptr;
    QLineEdit* search = nullptr;
    QTimer* keys = nullptr;
};
