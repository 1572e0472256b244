#pragma once
// The cell editor and pick list a window puts over its grid: a frameless
// yellow line editor on the grid's viewport (so it scrolls with its cell), a
// pop-up strip with its list and a search box, and the type-ahead timer. The
// list is two captions over a two-column list, or two grids of heads (one by
// code, one by name) of which one is shown. Each window configures the look and
// keeps its own key rules: the owner filters the editor's, the list's and the
// search box's events.

#include <QColor>
#include <QObject>
#include <QRect>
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
    QColor stripColour;              // behind the list; none: a plain strip the grids fill
    bool searchFramed = false;       // the search box with a frame
    bool headGrids = false;          // two grids of heads in place of captions and list
};

class GridCellEditor : public QObject {
public:
    // owner: filters the events of the editor, list and search box, and parents
    // the timer; popParent: where the pop-up strip lies; typeAheadOver: called when
    // the keys typed into the grid stop (two seconds); none: no timer.
    GridCellEditor(QWidget* owner, FlexGrid& grid, QWidget* popParent,
                   const GridCellEditorLook& look, std::function<void()> typeAheadOver);

    // Shows the pick list in front, its first entry current when none is, with the focus.
    void showList();
    // Shows the strip in front, the focus left where it is.
    void showStrip();
    // Hides the pick list and its search box (emptied, quietly, when clearSearch).
    void hideList(bool clearSearch);
    bool listShown() const;
    // A double click on the editor while the list is open: the list searches the cell's text.
    void searchCellText();
    // The search box over the code caption (byCode) or the head caption, typed added to
    // what it holds, with the focus. With head grids: the grid by code (byCode) or by
    // name is shown and the box, over its first column, has the focus before typed.
    void openSearch(bool byCode, const QString& typed);

    // With head grids: the strip at r, the grids filling it.
    void placeStrip(const QRect& r);
    // The grid shown (the code grid while both or neither are).
    FlexGrid* shownGrid() const;
    // Shows grid index (0 codes, 1 names), hiding the other.
    void showGrid(int index);
    // The search box over column col of the shown grid's header row.
    void placeCodeBox(int col);
    // The list's first head that begins with the search text (two characters or more)
    // becomes current; none: "Code or Head of A/c not Found."
    void findInList();

    // Gives a window's own names for the parts (tbCell, pbPop, lblPop, lvData, tbCode,
    // tmrKeys; fgHeads for head grids), which its handlers and tests use.
    template <class Window> void nameIn(Window& w) const {
        w.tbCell = cell;
        w.pbPop = pop;
        w.tbCode = search;
        if constexpr (requires { w.lvData; }) {
            w.lblPop[0] = captions[0];
            w.lblPop[1] = captions[1];
            w.lvData = list;
            w.tmrKeys = keys;
        }
        if constexpr (requires { w.fgHeads; }) w.fgHeads = grids;
    }

    QLineEdit* cell = nullptr;
    QWidget* pop = nullptr;
    std::array<QLabel*, 2> captions{};
    QTreeWidget* list = nullptr;
    QLineEdit* search = nullptr;
    QTimer* keys = nullptr;
    std::array<FlexGrid*, 2> grids{}; // head grids: by code, by name
};
