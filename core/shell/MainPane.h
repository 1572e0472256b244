#pragma once
// The views the main window hosts. The frame (caption, menu lists, panels,
// status strip, zoom) hands each pane its content rectangle and zooms its
// grids; it never knows which report a pane shows;
// each subsystem builds its own pane and registers its factory in
// MainDispatch under its role. The two roles the frame itself calls into are
// the day view and the report view.

#include "core/shell/MainLayout.h"

#include <QDate>
#include <QList>
#include <QString>

class FlexGrid;
class QLineEdit;
class QWidget;

class MainPane {
public:
    virtual ~MainPane() = default;

    // The pane's top widget, a child of the frame.
    virtual QWidget* widget() const = 0;
    // Lays the pane's controls out in the frame's content rectangle
    // (frame.viewport); the pane measures its own labels.
    virtual void place(const mainLayout::LayoutResult& frame) = 0;
    // The grids the zoom acts on now; the grids the wheel scrolls.
    virtual QList<FlexGrid*> zoomGrids() const = 0;
    virtual QList<FlexGrid*> wheelGrids() const = 0;
    // Another view is shown over the content panel: a pane lying there hides whole
    // and keeps what it holds until it is shown again.
    virtual void hideUnder() {}
};

// The cash-book view with the day grid, its date strip and status panel.
class DayViewPane : public MainPane {
public:
    virtual FlexGrid* grid() const = 0;
    // The hidden cell editor that carries a posting's amount.
    virtual QLineEdit* cellEditor() const = 0;
    // The date strip (the picker hangs under it) and the day shown in it.
    virtual QWidget* dateStrip() const = 0;
    virtual QString shownDate() const = 0;
    virtual void setShownDate(const QString& day) = 0;
    virtual void setTitles(const QString& title, const QString& subTitle) = 0;
    // The balance labels and Add/Edit, shown once someone is logged in.
    virtual void showFigures(bool shown) = 0;
    // The status strip: the selected row's code, head, narration and figures, and the
    // open year's cash figure.
    virtual void showBalances() = 0;
    virtual void placeCashLabel() = 0;
    // Lays the day grid out (first call) or refreshes its texts, colours and scroll.
    virtual void arrangeGrid() = 0;
    // Loads the last day of the year file just read. A failure has shown its message;
    // oldFormat then says whether the file is of the earlier format.
    virtual bool loadOpenedYear(bool& oldFormat) = 0;
    // "<" / ">" and Ctrl+PgUp/PgDn: the day before or after.
    virtual void stepDay(int days) = 0;
    // The month view's day picked (Enter, double click): shown and loaded. newMonthCheck
    // warns when it starts a month after the last entry's.
    virtual void showPickedDay(const QDate& day, bool newMonthCheck) = 0;
    // Shows the title links once a file has been opened.
    virtual void showTitleLinks() {}
};

// The report viewer: title strips, stacked report grids, totals strip, the
// final-accounts grids and the view history.
class ReportViewPane : public MainPane {
public:
    virtual bool isShown() const = 0;
    // Hides the view and its close box (the day view comes back).
    virtual void hideView() = 0;
    // The stacked report grids, level 0 first; the one of the session's level.
    virtual QList<FlexGrid*>& grids() = 0;
    virtual FlexGrid* gridOnShow() const = 0;
    // The list editor over the report grid, made ready by the load.
    virtual void resetListEditor() = 0;

    // The view history: entries, emptied by the report items.
    virtual int historyCount() const = 0;
    virtual void clearHistory() = 0;
    // Rebuilds the view before the one on show from the history (a main item
    // chosen over a report); false when there is none to go back to.
    virtual bool showPreviousView() = 0;
};

namespace mainLayout {
// Puts a widget at a layout rectangle (twips) of its parent; keepHeight and
// keepWidth keep the widget's own size in that direction.
void placeWidget(QWidget* w, const Rect& r, bool keepHeight = false, bool keepWidth = false);
} // namespace mainLayout
