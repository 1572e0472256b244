#pragma once
// The main window's own state and helpers, shared by its source files.

#include "core/shell/MainPane.h"
#include "core/shell/frmMain.h"

#include "controls/ctrl_Twips.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QCalendarWidget;
class QKeyEvent;
class QVBoxLayout;
class ctrl_TransparetForm;

// The window sees every key before its controls (the original's key preview).
class frmMain::Private : public QObject {
public:
    explicit Private(frmMain* q) : q(q) {}

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool handleKey(QKeyEvent* key);

    int px(int twips) const { return twips::toPx(twips, q); }
    int tw(int pixels) const { return twips::fromPx(pixels, q); }
    QList<MainPane*> panes() const;
    // The shown pane that lies over the pane holding `target`, or null.
    QWidget* coveringPane(QWidget* target) const;

    void fillSubList(int mainIndex);
    // Fills and shows the sub list of a main item, which becomes the current one.
    void showSubList(int mainIndex);
    void runSubItem(int mainIndex, int j);
    void selectShownYear();
    void applyZoom(int from, int to);
    void showBalances();
    void moveCursorAfterList(ctrl_ListObject* list, double x, double y);
    FlexGrid* reportGridOnShow() const;
    // The date picker's month view: built on first use with the range, day and title
    // colours it was given before.
    void buildPick();
    void colourPickTitle();
    QDate pickSelected() const;
    // The picker under the date strip, its right edge on the strip's.
    void placePicker();

    frmMain* q;
    bool loaded = false;
    bool unloading = false;
    bool chartCurrent = false; // the chart of accounts is the view a year switch reopens
    int zoomSlider = 0;        // the step the grids are at
    bool fileLoading = false; // loadDataFile is running
    bool fileLoaded = false;  // the last loadDataFile read its file
    ctrl_TransparetForm* shape = nullptr;
    // Every pane registered, in registration order; day and report are two of them.
    std::vector<std::unique_ptr<MainPane>> hosted;
    // The panes registered after the day's: built once the login is up (buildLaterPanes),
    // so the start to the login builds only what it shows.
    QStringList laterRoles;
    std::function<void(FlexGrid*)> wheelScroll; // the frame's wheel scrolling of a grid
    void buildPane(const QString& role);
    void buildLaterPanes();
    DayViewPane* day = nullptr;
    ReportViewPane* report = nullptr;
    QList<FlexGrid*> noReports; // fgReport without a report view
    QCalendarWidget* pick = nullptr; // the month view, once built
    QVBoxLayout* pickColumn = nullptr;
    QDate pickFirst, pickLast; // its range while not built (invalid: none set)
    QDate pickDay;             // its day while not built (invalid: none set)
    bool pickTitleColoured = false;
};
