#pragma once
// What the chart and the deposit register have in common: a pane of the main
// window laid over its content panel, with a title strip (titles, Export,
// Preview, Print), one grid, a strip of buttons under it and the cell editor's
// parts. Each window builds its own buttons, columns and rules on it.

#include "core/shell/MainPane.h"

#include <QString>
#include <QVector>
#include <QWidget>
#include <initializer_list>

class FlexGrid;
class GridCellEditor;
struct GridCellEditorLook;
class QLabel;
class QLineEdit;
class QTimer;
class QTreeWidget;
class ctrl_Button;
class frmMain;
struct SessionState;

class ListWindow : public QWidget, public MainPane {
    Q_OBJECT
public:
    ~ListWindow() override;

    // MainPane
    QWidget* widget() const override { return const_cast<ListWindow*>(this); }
    void place(const mainLayout::LayoutResult& r) override;
    QList<FlexGrid*> zoomGrids() const override { return {}; }
    QList<FlexGrid*> wheelGrids() const override;
    void hideUnder() override;
    // Shown, or hidden under another view with what it holds.
    bool isOpen() const { return isVisible() || m_covered; }

    // The controls.
    QWidget* frCBook = nullptr;
    QWidget* pbRTitle = nullptr;
    QLabel* lblRTitle = nullptr;
    QLabel* lblRSTitle = nullptr;
    ctrl_Button* cbExport = nullptr;
    ctrl_Button* cbPreview = nullptr;
    ctrl_Button* cbPrint = nullptr;
    FlexGrid* fgData = nullptr;
    QWidget* pbCntrl = nullptr;
    // The strip's buttons both windows have; each adds its own beside them.
    ctrl_Button* cbDelete = nullptr;
    ctrl_Button* cbEdit = nullptr;
    ctrl_Button* cbSave = nullptr;
    ctrl_Button* cbCancel = nullptr;
    QLineEdit* tbCell = nullptr;
    QWidget* pbPop = nullptr;
    QLabel* lblPop[2] = {nullptr, nullptr};
    QTreeWidget* lvData = nullptr;
    QLineEdit* tbCode = nullptr;
    QTimer* tmrKeys = nullptr;

    // The window's variables.
    int curRow = 0;
    int curCol = 0;
    int editRow = 0;
    QString typeAhead;
    QVector<int> sortState;

protected:
    // The session the windows read the open year from.
    static SessionState& S();
    // Twips to pixels on w's screen.
    static int px(int twipsValue, const QWidget* w);

    struct Look {
        QString name;             // the object name
        QString title;            // the window title
        int columns = 0;          // the grid's columns
        int titleButtonWidth = 0; // Export, Preview, Print (twips)
        int subTitlePoints = 0;   // the subtitle's font size; 0: the window's
        bool boldTitleButtons = false;
    };
    // slot: where the window is found while it lives (emptied when it goes).
    ListWindow(frmMain& frame, ListWindow*& slot, const Look& look);

    struct ButtonSpec {
        ctrl_Button** button;
        const char* name;
        const char* caption;
        int left;  // twips, in the button strip
        int width; // twips
    };
    // The buttons of the strip under the grid, on one line: the window's own,
    // then Edit, Save and Close where both windows have them.
    void addButtons(std::initializer_list<ButtonSpec> own);

    // Empties the grid to its header row of the given columns, redraw off.
    void startGridLayout(const QString& captions, const QString& widths, const QString& aligns);

    struct FrameMinimum {
        int width;      // the frame's
        int height;     // the frame's
        int gridHeight; // the grid's
    };
    struct GridPlace {
        int top;    // twips, in the frame
        int width;  // twips
        int height; // twips
    };
    // Lays the frame, title strip, grid and button strip out over the window.
    GridPlace placeFrame(const FrameMinimum& least);

    // The grid empty to its header and the window hidden: how both windows start.
    virtual void layoutGrid() = 0;
    void startHidden();
    // The window is closed: nothing of it waits under another view.
    void forgetCovered() { m_covered = false; }
    void showEvent(QShowEvent* e) override;

    // The cell editor and pick list over the grid, their parts named in this window.
    void addEditor(const GridCellEditorLook& look);

    frmMain& m_frame;
    GridCellEditor* m_editor = nullptr;

private:
    ListWindow*& m_slot;
    bool m_covered = false; // hidden under another view, still open
};
