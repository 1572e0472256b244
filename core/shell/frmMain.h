#pragma once
// The main window: the hub that lives for the whole run. It holds the two menu
// lists, the cash-book view with the day grid, the report view, the panels
// that lie over them (calculator, date picker with the year list), the zoom
// slider and the status strip. Other windows read and write its controls and
// call its public routines; the windows behind its menu items are reached
// through MainDispatch.

#include "core/Result.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QCalendarWidget;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QSlider;
class QToolButton;

class FlexGrid;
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

    // Connects the menu items and seams whose windows live in core (login,
    // lock, calculator, password change, open dialog); an action already
    // registered is kept.
    static void registerCoreActions();

    // The load: menus, screen size, open dialog while no file is open, login,
    // hooks, zoom. False when the program is to end (no file chosen): the
    // window has then unloaded itself.
    bool Form_Load();

    // --- public routines others call ---
    void Form_Resize();
    void resetViews();
    void loadDataFile();
    void reArrangeGrid();
    void reArrangeReportGrid();
    // Brings a new report grid to the zoom step from its unzoomed sizes, so a
    // grid laid out again comes to the same size; without an argument the
    // newest report grid.
    void updateFGZoom(FlexGrid* fg);
    void updateFGZoom();
    void dayAddRecord(int sCol);
    // Posting mode (Enter with postingFromDayBook): posts row postingRow. A
    // failure has shown its message and comes back so the caller stops.
    Status tbCell_KeyDown(int& keyCode, int shift);
    // Shows the cash-book grid and its panel once someone is logged in (after a
    // login that a newly opened file asked for).
    void showDayGrid();
    void mvPick_KeyDown(int& keyCode, int shift);
    void showVerifyLedger();
    void printLedger();
    void importNewData();
    void toolsPostPreviousYear(int addCode);
    void reportsPrint(int pPrint);
    void reportsPrintCB(int pPrint);
    // Ends the program: unhooks the wheel, closes the shared connections and
    // quits through the application-control seam.
    void Form_Unload();

    // Menu lists' clicks (item position from 0) and the year list's click.
    void lstMain_Click(int index);
    void lstTools_Click(int index);
    void coYear_Click();

    // Shows a message in the blinking status label, 360 twips from the right.
    void showStatus(const QString& text);

    // Zoom slider value (step); setting it applies the zoom.
    int zoomValue() const;
    void setZoomValue(int step);

    // Menu state.
    int mainMenuIndex = 0;
    bool totalsShown = true;
    QStringList calcKeys;

    // The report viewer's history, read by resetViews: the number of entries
    // and the kind of the entry before the last. Unset: no history.
    std::function<int()> viewHistoryCount;
    std::function<int()> viewHistoryPrevKind;
    // Set by the report viewer: empties the history (viewDepth = 0, by the
    // report items) and marks the next build as a rebuild (viewRestore).
    std::function<void()> viewHistoryClear;
    std::function<void()> viewRestoreSet;

    // --- controls other windows use ---
    ctrl_SkinableForm* skinForm = nullptr;
    ctrl_Panel* cpPic = nullptr; // picture panel, top left
    QLabel* pbPic = nullptr;
    ctrl_ListObject* lstMain = nullptr;
    ctrl_ListObject* lstTools = nullptr;
    ctrl_Panel* cpCalc = nullptr;    // calculator panel (the calculator puts its widget in it)
    ctrl_Panel* cpContent = nullptr; // content panel framing the right-hand area

    // cash-book view
    QWidget* pic_Viewport = nullptr;
    QWidget* pbTitle = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblSTitle = nullptr;
    QWidget* pbDate = nullptr;
    std::array<QLabel*, 2> lblDate{}; // element 1 is the shown day
    ctrl_Button* cbPrev = nullptr;
    ctrl_Button* cbNext = nullptr;
    FlexGrid* fgData = nullptr;
    QWidget* pbStat = nullptr;
    QLabel* lblCredit = nullptr;
    QLabel* lblDebit = nullptr;
    QLabel* lblBal = nullptr;
    QLabel* lblCashBal = nullptr;
    std::array<QLabel*, 2> lblCode{};
    std::array<QLabel*, 2> lblHead{};
    std::array<QLabel*, 2> lblDesc{};
    ctrl_Button* cbAdd = nullptr;
    ctrl_Button* cbEdit = nullptr;
    QLineEdit* tbCell = nullptr; // the cash-book cell editor: hidden, carries a posting's amount

    // report view
    QWidget* pic_Report = nullptr;
    QWidget* pbRTitle = nullptr;
    QLabel* lblRTitle = nullptr;
    QLabel* lblRSTitle = nullptr;
    QLabel* lblDateC = nullptr;
    ctrl_Button* cbExport = nullptr;
    ctrl_Button* cbRecon = nullptr;
    ctrl_Button* cbTotal = nullptr;
    ctrl_Button* cbPreview = nullptr;
    ctrl_Button* cbPrint = nullptr;
    QLabel* lblFiltered = nullptr;
    QWidget* pbRSTitle = nullptr;
    std::array<QLabel*, 2> lblRCode{}; // code, head and description of the account strip
    QLabel* lblRHead = nullptr;
    QLabel* lblRDesc = nullptr;
    QWidget* pbFTitle = nullptr;
    QList<FlexGrid*> fgReport; // stacked report grids, level 0 first
    QWidget* pbTotals = nullptr;
    QLabel* lblTotals = nullptr;
    std::array<QLabel*, 4> lblTotalAmt{}; // opening, receipts, payments, balance
    std::array<FlexGrid*, 2> fgBS{};
    QWidget* pbIE = nullptr;
    QLabel* pbClose = nullptr;
    QLineEdit* tbLstEdit = nullptr;

    // hidden pick lists filled by loadDataFile
    QComboBox* coDataA = nullptr;          // code (9 wide) + name, code order
    QComboBox* coDataB = nullptr;          // name + "|" + code, name order
    std::array<QListWidget*, 5> lstData{}; // elements 1..4: banks and deposits

    // date picker panel
    QWidget* pbPick = nullptr;
    QCalendarWidget* mvPick = nullptr;
    QComboBox* coYear = nullptr;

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
    class Private;
    Private* d;
};
