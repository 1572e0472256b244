#pragma once
// The main window: the frame that lives for the whole run. It holds the two
// menu lists, the panels (picture, content, calculator, date picker with the
// year list), the hidden pick lists, the zoom slider and the status strip,
// and hosts the panes the subsystems register in MainDispatch: the day view
// (the cash book's day grid) and the report view. Other windows call its
// public routines; the windows behind its menu items are reached through
// MainDispatch.

#include "core/Result.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

struct YearData;
struct YearFile;
class QCalendarWidget;
class QComboBox;
class QDate;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QSlider;
class QToolButton;

class FlexGrid;
class DayViewPane;
class MainDispatch;
class MainPane;
class ReportViewPane;
class ctrl_Button;
class ctrl_ListObject;
class ctrl_Panel;
class ctrl_SkinableForm;
class ctrl_TimerLabel;

class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The main window of the run (null before it is built and after it is gone).
    static frmMain* instance();

    // The load: menus, screen size, open dialog while no file is open, login,
    // hooks, zoom. False when the program is to end (no file chosen): the
    // window has then unloaded itself.
    bool Form_Load();

    // --- public routines others call ---
    void Form_Resize();
    void resetViews();
    // Reads the book's year file again into the book and the views.
    void loadDataFile();
    // Opens another year file, all or nothing: the whole file is read first; one
    // that fails has shown its reason and the year that was open stays, session and
    // views alike. moved runs once the session names the new file, before the views
    // are filled from it.
    bool openYear(const YearFile& file, const std::function<void()>& moved = {});
    // The chart changed: the hidden pick lists and the head look-up read the heads again.
    void refillPickLists();
    void reArrangeGrid();
    void reArrangeReportGrid();
    // Brings a new report grid to the zoom step from its unzoomed sizes, so a
    // grid laid out again comes to the same size; without an argument the
    // newest report grid.
    void updateFGZoom(FlexGrid* fg);
    void updateFGZoom();
    void dayAddRecord(int sCol);
    // Shows the cash-book grid and its panel once someone is logged in (after a
    // login that a newly opened file asked for).
    void showDayGrid();
    void mvPick_KeyDown(int& keyCode, int shift);
    void showVerifyLedger();
    // The skin of the frame, the menu lists and the panels, and the window's shape.
    void applyMainSkin();
    // Whether the chart of accounts is the view a year switch or a newly opened
    // file brings back; reopenChart runs it again when it is.
    void setChartCurrent(bool current);
    void reopenChart();
    void reportsPrint(int pPrint);
    void reportsPrintCB(int pPrint);
    // Ends the program: unhooks the wheel, closes the shared connections and
    // quits through the application-control seam.
    void Form_Unload();

    // Menu lists' clicks (item position from 0) and the year list's click.
    void lstMain_Click(int index);
    void lstTools_Click(int index);
    // Runs a sub item (positions from 0) as its click in the sub list does.
    void runSubItem(int mainIndex, int subIndex);
    void coYear_Click();

    // Shows a message in the blinking status label, 360 twips from the right.
    void showStatus(const QString& text);

    // Zoom slider value (step); setting it applies the zoom.
    int zoomValue() const;
    void setZoomValue(int step);

    // The panes; null when their subsystem is not installed.
    DayViewPane* dayPane() const;
    ReportViewPane* reportPane() const;
    // Back to the day view from the report view.
    void showCashBookView();
    // Every pane but `shown` hides under the view now shown (MainPane::hideUnder).
    void hidePanesUnder(const MainPane* shown);
    // The date picker under the date strip, shown or hidden.
    void togglePicker();
    // loadDataFile is running.
    bool isLoadingFile() const;

    // Menu state.
    int mainMenuIndex = 0;
    bool totalsShown = true;
    QStringList calcKeys;

    // --- controls other windows use ---
    ctrl_SkinableForm* skinForm = nullptr;
    ctrl_Panel* cpPic = nullptr; // picture panel, top left
    QLabel* pbPic = nullptr;
    ctrl_ListObject* lstMain = nullptr;
    ctrl_ListObject* lstTools = nullptr;
    ctrl_Panel* cpCalc = nullptr;    // calculator panel (the calculator puts its widget in it)
    ctrl_Panel* cpContent = nullptr; // content panel framing the right-hand area

    // The day view's grid and cell editor, and the report view's grids (owned
    // by their panes; null or empty without them).
    FlexGrid* fgData = nullptr;
    QLineEdit* tbCell = nullptr;
    QList<FlexGrid*>& fgReport();

    // hidden pick lists filled by loadDataFile
    std::array<QListWidget*, 5> lstData{}; // elements 1..4: banks and deposits

    // date picker panel
    QWidget* pbPick = nullptr;
    QComboBox* coYear = nullptr;
    // The picker's month view, built when first asked for: most runs never open it.
    QCalendarWidget* mvPick();
    // The month view's range and selected day, set as the calendar sets them (a day
    // outside the range goes to its nearer end) without building it.
    void setPickRange(const QDate& first, const QDate& last);
    void setPickDay(const QDate& day);
    // Whether the month view's range holds the day.
    bool pickHolds(const QDate& day) const;

    // bottom strip
    QFrame* lnWt = nullptr;
    QLabel* lbl_Statusbar = nullptr;
    ctrl_TimerLabel* lblTmr = nullptr;
    QWidget* pbSlide = nullptr;
    QSlider* slideZoom = nullptr;
    std::array<QToolButton*, 2> imgSlide{};

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The hidden code, head, bank and deposit lists from a loaded year.
    void fillPickLists(const YearData& y);
    // loadDataFile and openYear: keepOnFailure leaves the views as they were when
    // the file can't be read.
    bool loadYear(const YearFile& file, bool keepOnFailure, const std::function<void()>& moved);

    class Private;
    Private* d;
};
