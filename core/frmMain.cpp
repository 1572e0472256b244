/*
 * Builds the cash book's main window and ties it to the open year file: menu lists, day grid,
 * report view, date picker and zoom slider. The constructor makes the widgets and their
 * connections, Form_Load then dresses and shows them, opens the file and runs the login, and
 * Form_Unload closes the connections and quits. Printing, posting and import go through
 * MainDispatch, which finds an action by menu key or hook name, while day entries go through
 * CashBookHooks. The year in use, the date on show, the balances and the report kind live in
 * gMain::state(). To open a year, its session fields are set first and loadDataFile is called
 * after them. Positions are worked out in twips by mainLayout and turned into pixels in
 * Form_Resize.
 */
#include "frmMain.h"

#include "AppControl.h"
#include "AppSettings.h"
#include "CalculatorPanel.h"
#include "CashBookHooks.h"
#include "DataAccess.h"
#include "Db.h"
#include "FileMaintenance.h"
#include "FlexGrid.h"
#include "ImportHooks.h"
#include "MainDispatch.h"
#include "MainLayout.h"
#include "MsgService.h"
#include "SchemaUpgrade.h"
#include "SessionState.h"
#include "YearLoader.h"
#include "frmLock.h"
#include "frmLogin.h"
#include "frmOpen.h"
#include "gMain.h"
#include "gMouseScroll.h"

#include "ctrl_Button.h"
#include "ctrl_ListObject.h"
#include "ctrl_Panel.h"
#include "ctrl_SkinableForm.h"
#include "ctrl_TimerLabel.h"
#include "ctrl_TransparetForm.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used twice by Form_Load: after the version in the status line, and as the caption of the skin.
const char* const noticeText = "Cash book, ledgers and reports for institutions";

// The QPointer turns null by itself when the window is destroyed, so code that asks for the window
// late gets null and not a dangling pointer. It is a static inside a function, so it is made on
// first use.
QPointer<frmMain>& mainWindowSlot() {
    static QPointer<frmMain> window;
    return window;
}

// Takes a colour number in Visual Basic's order, with red in the lowest byte. So 0x968A7B, the
// title strips, stands for red 0x7B, green 0x8A and blue 0x96, and must not be read as a web
// colour.
QColor vb(qint32 bgr) {
    return gMain::vbColor(bgr);
}

// The parent owns the label and deletes it. The object name is what findChild and style sheets can
// find it by.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A plain QWidget does not paint its own background, so autoFillBackground is needed for the
// palette colour to show. The strip is owned by its parent.
QWidget* makeStrip(QWidget* parent, const QString& name, const QColor& back) {
    auto* strip = new QWidget(parent);
    strip->setObjectName(name);
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, back);
    strip->setPalette(pal);
    return strip;
}

// The width is in twips, not pixels, and the height is the same 330 for each button made here.
// Position is left to the caller: a layout holds the date buttons, and Form_Resize places the
// others.
ctrl_Button* makeButton(QWidget* parent, const QString& name, const QString& caption,
                        int widthTwips) {
    auto* button = new ctrl_Button(parent);
    button->setObjectName(name);
    button->setCaption(caption);
    button->setWidth(widthTwips);
    button->setHeight(330);
    return button;
}

} // namespace

// The window sees every key before its controls (the original's key preview).
class frmMain::Private : public QObject {
public:
    // Has no QObject parent, so ~frmMain deletes it by hand. It is a QObject so that it can be
    // installed as an event filter.
    explicit Private(frmMain* q) : q(q) {}

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool handleKey(QKeyEvent* key);

    // px and tw convert between the twips of mainLayout and the pixels of Qt, for the window they
    // belong to. Both return whole numbers, so a size taken there and back may come out slightly
    // different.
    int px(int twips) const { return twips::toPx(twips, q); }
    int tw(int pixels) const { return twips::fromPx(pixels, q); }
    // Moves a widget to a rectangle given in twips. A negative width or height becomes 0, a null
    // widget is passed over, and the two flags leave the present height or width as it is.
    void place(QWidget* w, const mainLayout::Rect& r, bool keepHeight = false,
               bool keepWidth = false) const;

    void fillSubList(int mainIndex);
    // Fills and shows the sub list of a main item, which becomes the current one.
    void showSubList(int mainIndex);
    void runSubItem(int mainIndex, int j);
    void showCashBookView();
    void selectShownYear();
    void zoomFont(FlexGrid* g, double points);
    void stepDay(int days);
    void applyZoom(int from, int to);
    void placeCashLabel();
    void showSessionBalances();
    void moveCursorAfterList(ctrl_ListObject* list, double x, double y);
    QList<FlexGrid*> visibleReportGrids() const;
    FlexGrid* reportGridOnShow() const;

    frmMain* q;
    bool loaded = false;
    // Set at the start of Form_Unload and not cleared again. Form_Load, coYear_Click and the key
    // filter test it, because a load or a login can end the program in the middle of their work.
    bool unloading = false;
    bool chartCurrent = false; // the chart of accounts is the kind-6 view on show
    int zoomSlider = 0;        // the step the grids are at
    bool zoomApplying = false;
    bool fileLoading = false; // loadDataFile is running
    bool fileLoaded = false;  // the last loadDataFile read its file
    ctrl_TransparetForm* shape = nullptr;
};

// Makes the widgets and connections but opens no file and works out no positions; those belong to
// Form_Load and Form_Resize. The Private object comes first because the connections and event
// filters below use it.
frmMain::frmMain(QWidget* parent) : QWidget(parent), d(new Private(this)) {
    setObjectName(QStringLiteral("frmMain"));
    // Set this early so that instance() already answers while the rest of the window is being
    // built.
    mainWindowSlot() = this;
    const SessionState& s = gMain::state();
    setWindowTitle(s.appTitle.isEmpty() ? QStringLiteral("Kovrin Accounting System 2.8")
                                        : s.appTitle);
    setAutoFillBackground(true);

    skinForm = new ctrl_SkinableForm(this);
    skinForm->setObjectName(QStringLiteral("skinForm"));
    d->shape = new ctrl_TransparetForm(this);
    d->shape->hide();

    cpPic = new ctrl_Panel(this);
    cpPic->setObjectName(QStringLiteral("cpPic"));
    pbPic = makeLabel(this, QStringLiteral("pbPic"));
    pbPic->setAlignment(Qt::AlignCenter);
    pbPic->setWordWrap(true);
    pbPic->setText(QStringLiteral("<b>Kovrin</b><br>Accounting System"));

    cpContent = new ctrl_Panel(this);
    cpContent->setObjectName(QStringLiteral("cpContent"));

    // ---- cash-book view ----
    pic_Viewport = new QWidget(this);
    pic_Viewport->setObjectName(QStringLiteral("pic_Viewport"));
    pbTitle = makeStrip(pic_Viewport, QStringLiteral("pbTitle"), vb(0x968A7B));
    lblTitle = makeLabel(pbTitle, QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setStyleSheet(QStringLiteral("color: white"));
    lblSTitle = makeLabel(pbTitle, QStringLiteral("lblSTitle"));
    lblSTitle->setStyleSheet(QStringLiteral("color: white"));
    pbDate = makeStrip(pbTitle, QStringLiteral("pbDate"), vb(0x968A7B));
    lblDate[0] = makeLabel(pbDate, QStringLiteral("lblDate0"), QStringLiteral("Date:"));
    lblDate[1] = makeLabel(pbDate, QStringLiteral("lblDate1"));
    lblDate[0]->setStyleSheet(QStringLiteral("color: white"));
    lblDate[1]->setStyleSheet(QStringLiteral("color: white; font-weight: bold"));
    lblDate[1]->setCursor(Qt::PointingHandCursor);
    lblDate[1]->setToolTip(QStringLiteral("Pick a date or another year"));
    // QLabel has no click signal, so Private::eventFilter watches for the mouse release on the
    // date and opens the picker there. The close mark of the report view works the same way.
    lblDate[1]->installEventFilter(d);
    cbPrev = makeButton(pbDate, QStringLiteral("cbPrev"), QStringLiteral("<"), 360);
    cbNext = makeButton(pbDate, QStringLiteral("cbNext"), QStringLiteral(">"), 360);
    {
        auto* row = new QHBoxLayout(pbDate);
        row->setContentsMargins(4, 2, 4, 2);
        row->addWidget(cbPrev);
        row->addWidget(lblDate[0]);
        row->addWidget(lblDate[1], 1);
        row->addWidget(cbNext);
    }
    connect(cbPrev, &ctrl_Button::Click, this, [this] { d->stepDay(-1); });
    connect(cbNext, &ctrl_Button::Click, this, [this] { d->stepDay(1); });

    fgData = new FlexGrid(pic_Viewport);
    fgData->setObjectName(QStringLiteral("fgData"));
    // The grid's cell editor is never shown: it only carries the amount of a posting.
    tbCell = new QLineEdit(fgData);
    tbCell->setObjectName(QStringLiteral("tbCell"));
    tbCell->setFocusPolicy(Qt::NoFocus);
    tbCell->hide();
    // Shows the details of the row the cursor enters. Code that moves the cursor itself sets
    // gridBusy first, so that its moves do not count as the user's.
    connect(fgData, &FlexGrid::enterCell, this, [this] {
        SessionState& st = gMain::state();
        // The grid's own layout lets go of gridBusy while a file loads; rows of
        // the file before must not be read against the new one.
        if (st.gridBusy || d->fileLoading) return;
        CashBookHooks* hooks = cashBook::hooks();
        if (!hooks) return;
        // A row whose column 0 reads above zero ends an entry in progress and shows its details.
        // With column 0 at zero, the details are shown only when no entry is active.
        const int row = fgData->row();
        if (gMain::val(fgData->textMatrix(row, 0)) > 0)
            st.entryActive = false;
        else if (st.entryActive)
            return; // the row being entered keeps the panel as it is
        hooks->showRowDetails(row);
    });
    pbStat = makeStrip(pic_Viewport, QStringLiteral("pbStat"), vb(0xEEEEEE));
    lblCredit = makeLabel(pbStat, QStringLiteral("lblCredit"));
    lblDebit = makeLabel(pbStat, QStringLiteral("lblDebit"));
    lblBal = makeLabel(pbStat, QStringLiteral("lblBal"));
    lblCashBal = makeLabel(pbStat, QStringLiteral("lblCashBal"));
    // Index 0 is the fixed caption and index 1 the value beside it. They stay hidden here, and
    // Form_Load or showDayGrid shows them after the login.
    for (int i = 0; i < 2; ++i) {
        lblCode[i] = makeLabel(pbStat, QStringLiteral("lblCode%1").arg(i));
        lblHead[i] = makeLabel(pbStat, QStringLiteral("lblHead%1").arg(i));
        lblDesc[i] = makeLabel(pbStat, QStringLiteral("lblDesc%1").arg(i));
        lblCode[i]->hide();
        lblHead[i]->hide();
        lblDesc[i]->hide();
    }
    lblCode[0]->setText(QStringLiteral("Code :"));
    lblHead[0]->setText(QStringLiteral("Head of A/c :"));
    lblDesc[0]->setText(QStringLiteral("Description  :"));
    for (QLabel* l : {lblCode[1], lblHead[1], lblDesc[1]}) {
        l->setText(QStringLiteral("-"));
        // Plain text keeps a narration such as "<b>rent" as it was typed; by default QLabel might
        // take it for rich text.
        l->setTextFormat(Qt::PlainText);
    }
    // The narration comes with its "&" doubled; a label with a buddy shows them single.
    lblDesc[1]->setBuddy(fgData);
    cbAdd = makeButton(pbStat, QStringLiteral("cbAdd"), QStringLiteral("Add"), 900);
    cbEdit = makeButton(pbStat, QStringLiteral("cbEdit"), QStringLiteral("Edit"), 900);
    // Shown by the load once a file is open and someone has logged in.
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblCredit, lblDebit, lblBal, lblCashBal, cbAdd, cbEdit})
        w->hide();
    connect(cbAdd, &ctrl_Button::Click, this, [this] { dayAddRecord(0); });
    // Uses the key of the menu item Edit Record, so the button and the menu run the same action.
    connect(cbEdit, &ctrl_Button::Click, this, [] {
        MainDispatch::instance().run(MainDispatch::itemKey(QStringLiteral("Daily Transactions"),
                                                           QStringLiteral("Edit Record")));
    });

    // ---- report view ----
    pic_Report = new QWidget(this);
    pic_Report->setObjectName(QStringLiteral("pic_Report"));
    pic_Report->hide();
    pbRTitle = makeStrip(pic_Report, QStringLiteral("pbRTitle"), vb(0x968A7B));
    lblRTitle = makeLabel(pbRTitle, QStringLiteral("lblRTitle"));
    lblRTitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblRTitle->setFont(titleFont);
    lblRTitle->setStyleSheet(QStringLiteral("color: white"));
    lblRSTitle = makeLabel(pbRTitle, QStringLiteral("lblRSTitle"));
    lblRSTitle->setStyleSheet(QStringLiteral("color: white"));
    lblDateC = makeLabel(pbRTitle, QStringLiteral("lblDateC"));
    lblDateC->setStyleSheet(QStringLiteral("color: white"));
    cbExport = makeButton(pbRTitle, QStringLiteral("cbExport"), QStringLiteral("Export"), 1000);
    cbRecon =
        makeButton(pbRTitle, QStringLiteral("cbRecon"), QStringLiteral("Reconciliation"), 1500);
    cbTotal = makeButton(pbRTitle, QStringLiteral("cbTotal"), QStringLiteral("S"), 360);
    cbPreview = makeButton(pbRTitle, QStringLiteral("cbPreview"), QStringLiteral("Preview"), 1000);
    cbPrint = makeButton(pbRTitle, QStringLiteral("cbPrint"), QStringLiteral("Print"), 1000);
    cbRecon->hide();
    lblFiltered = makeLabel(pbRTitle, QStringLiteral("lblFiltered"), QStringLiteral("Filtered"));
    lblFiltered->hide();
    // Form_Resize passes totalsShown to the layout, so running it again is enough to show or hide
    // the totals strip.
    connect(cbTotal, &ctrl_Button::Click, this, [this] {
        totalsShown = !totalsShown;
        Form_Resize();
    });
    connect(cbPrint, &ctrl_Button::Click, this,
            [] { MainDispatch::instance().run(QString::fromLatin1(mainHook::reportPrintButton)); });
    pbRSTitle = makeStrip(pic_Report, QStringLiteral("pbRSTitle"), vb(0xEEEEEE));
    pbRSTitle->hide();
    lblRCode[0] = makeLabel(pbRSTitle, QStringLiteral("lblRCode0"));
    lblRCode[1] = makeLabel(pbRSTitle, QStringLiteral("lblRCode1"));
    lblRHead = makeLabel(pbRSTitle, QStringLiteral("lblRHead"));
    lblRDesc = makeLabel(pbRSTitle, QStringLiteral("lblRDesc"));
    lblRDesc->hide();
    pbFTitle = makeStrip(pic_Report, QStringLiteral("pbFTitle"), vb(0xEEEEEE));
    pbFTitle->hide();
    auto* report0 = new FlexGrid(pic_Report);
    report0->setObjectName(QStringLiteral("fgReport0"));
    // The first grid of the list, at report level 0. reportGridOnShow picks from the list by the
    // session's reportLevel, and Form_Resize gives its grids one and the same rectangle.
    fgReport << report0;
    pbTotals = makeStrip(pic_Report, QStringLiteral("pbTotals"), vb(0xEEEEEE));
    pbTotals->hide();
    lblTotals = makeLabel(pbTotals, QStringLiteral("lblTotals"), QStringLiteral("Total "));
    // The four amounts stand in the order opening, receipts, payments, balance. Form_Resize fills
    // them by that index, so the order here must match its list of columns.
    for (int i = 0; i < 4; ++i) {
        lblTotalAmt[i] = makeLabel(pbTotals, QStringLiteral("lblTotalAmt%1").arg(i));
        lblTotalAmt[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int i = 0; i < 2; ++i) {
        fgBS[i] = new FlexGrid(pic_Report);
        fgBS[i]->setObjectName(QStringLiteral("fgBS%1").arg(i));
        fgBS[i]->hide();
    }
    pbIE = makeStrip(pic_Report, QStringLiteral("pbIE"), vb(0xEEEEEE));
    pbIE->hide();
    // A child of the window and not of pic_Report, so hiding the report view does not hide it.
    // showCashBookView therefore hides it separately.
    pbClose = makeLabel(this, QStringLiteral("pbClose"), QStringLiteral("\u2715"));
    pbClose->setAlignment(Qt::AlignCenter);
    pbClose->setToolTip(QStringLiteral("Close"));
    pbClose->setCursor(Qt::PointingHandCursor);
    pbClose->hide();
    pbClose->installEventFilter(d);
    tbLstEdit = new QLineEdit(this);
    tbLstEdit->setObjectName(QStringLiteral("tbLstEdit"));
    tbLstEdit->hide();

    // ---- hidden pick lists ----
    coDataA = new QComboBox(this);
    coDataA->setObjectName(QStringLiteral("coDataA"));
    coDataA->hide();
    coDataB = new QComboBox(this);
    coDataB->setObjectName(QStringLiteral("coDataB"));
    coDataB->hide();
    // The lists are numbered from 1 to 4, like the lists in YearData that fill them. No widget is
    // made for index 0, so loops over lstData have to start at 1.
    for (int i = 1; i <= 4; ++i) {
        lstData[i] = new QListWidget(this);
        lstData[i]->setObjectName(QStringLiteral("lstData%1").arg(i));
        lstData[i]->hide();
    }

    // ---- date picker panel with the year list ----
    pbPick = makeStrip(this, QStringLiteral("pbPick"), vb(0xCECECE));
    pbPick->hide();
    mvPick = new QCalendarWidget(pbPick);
    mvPick->setObjectName(QStringLiteral("mvPick"));
    mvPick->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    coYear = new QComboBox(pbPick);
    coYear->setObjectName(QStringLiteral("coYear"));
    {
        auto* col = new QVBoxLayout(pbPick);
        col->setContentsMargins(6, 6, 6, 6);
        auto* yearRow = new QHBoxLayout;
        yearRow->addWidget(new QLabel(QStringLiteral("Year : "), pbPick));
        yearRow->addWidget(coYear, 1);
        col->addLayout(yearRow);
        col->addWidget(mvPick);
    }
    // activated comes only when the user picks an entry, not when code sets the index. Refilling
    // the list or putting the selection back therefore does not start another change of year.
    connect(coYear, qOverload<int>(&QComboBox::activated), this, [this](int) { coYear_Click(); });

    // ---- menu lists and the calculator panel ----
    lstMain = new ctrl_ListObject(this);
    lstMain->setObjectName(QStringLiteral("lstMain"));
    lstTools = new ctrl_ListObject(this);
    lstTools->setObjectName(QStringLiteral("lstTools"));
    lstTools->hide();
    // A click in the main list opens a sub list or a window, and a click in the sub list runs the
    // item for the main item that filled it.
    connect(lstMain, &ctrl_ListObject::Click, this, [this](int i) { lstMain_Click(i); });
    connect(lstTools, &ctrl_ListObject::Click, this, [this](int j) { lstTools_Click(j); });
    connect(lstTools, &ctrl_ListObject::KeyDown, this, [this](int keyCode, int shift) {
        if (keyCode == 27 && shift == 0) lstTools->hide();
    });
    connect(lstMain, &ctrl_ListObject::MouseUp, this,
            [this](int, int, int, double x, double y) { d->moveCursorAfterList(lstMain, x, y); });
    connect(lstTools, &ctrl_ListObject::MouseUp, this,
            [this](int, int, int, double x, double y) { d->moveCursorAfterList(lstTools, x, y); });
    cpCalc = new ctrl_Panel(this);
    cpCalc->setObjectName(QStringLiteral("cpCalc"));
    cpCalc->hide();

    // ---- bottom strip ----
    lnWt = new QFrame(this);
    lnWt->setObjectName(QStringLiteral("lnWt"));
    lnWt->setFrameShape(QFrame::HLine);
    lnWt->setStyleSheet(QStringLiteral("color: #EEEEEE; background: #EEEEEE"));
    lbl_Statusbar = makeLabel(this, QStringLiteral("lbl_Statusbar"));
    lblTmr = new ctrl_TimerLabel(this);
    lblTmr->setObjectName(QStringLiteral("lblTmr"));
    lblTmr->setForeColor(QColor(192, 0, 0));
    lblTmr->setCaption(QString());
    lblTmr->Refresh();
    pbSlide = new QWidget(this);
    pbSlide->setObjectName(QStringLiteral("pbSlide"));
    slideZoom = new QSlider(Qt::Horizontal, pbSlide);
    slideZoom->setObjectName(QStringLiteral("slideZoom"));
    slideZoom->setRange(mainLayout::zoomMinStep, mainLayout::zoomMaxStep);
    slideZoom->setSingleStep(mainLayout::zoomSmallChange);
    slideZoom->setPageStep(2);
    // Set before valueChanged is connected, so building the window neither rescales a grid nor
    // writes the zoom setting.
    slideZoom->setValue(0);
    slideZoom->setToolTip(mainLayout::zoomTooltip(0));
    slideZoom->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < 2; ++i) {
        imgSlide[i] = new QToolButton(pbSlide);
        imgSlide[i]->setObjectName(QStringLiteral("imgSlide%1").arg(i));
        imgSlide[i]->setText(i == 0 ? QStringLiteral("\u2212") : QStringLiteral("+"));
        imgSlide[i]->setAutoRaise(true);
        imgSlide[i]->setFocusPolicy(Qt::NoFocus);
    }
    {
        auto* row = new QHBoxLayout(pbSlide);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        row->addWidget(imgSlide[0]);
        row->addWidget(slideZoom, 1);
        row->addWidget(imgSlide[1]);
    }
    // The two buttons only move the slider, which stops at the ends of its range. The scaling and
    // saving follow from valueChanged.
    connect(imgSlide[0], &QToolButton::clicked, this,
            [this] { slideZoom->setValue(slideZoom->value() - slideZoom->singleStep()); });
    connect(imgSlide[1], &QToolButton::clicked, this,
            [this] { slideZoom->setValue(slideZoom->value() + slideZoom->singleStep()); });
    // The order matters: applyZoom needs the old step, so zoomStep is overwritten after it. Going
    // from 0 to 2 calls applyZoom(0, 2), saves "2" and then sets zoomStep to 2. Setting the value
    // the slider already has sends no signal and changes nothing.
    connect(slideZoom, &QSlider::valueChanged, this, [this](int s) {
        SessionState& st = gMain::state();
        d->applyZoom(st.zoomStep, s);
        appSettings::set(QStringLiteral("settings"), QStringLiteral("zoom"), QString::number(s));
        st.zoomStep = static_cast<qint16>(s);
        slideZoom->setToolTip(mainLayout::zoomTooltip(s));
    });

    // The main window's grids scroll by the wheel from their mouse moves.
    auto wheelScroll = [](FlexGrid* grid) {
        // The grid is its own context object, so the connection ends with the grid and the
        // captured pointer is not used after that.
        QObject::connect(grid, &FlexGrid::gridMouseMove, grid, [grid](int, int, const QPoint&) {
            if (gMain::state().isCompiled) gMouseScroll::scrollGridByWheel(grid);
        });
    };
    wheelScroll(fgData);
    wheelScroll(report0);

    // Cash-book hooks get the controls they write.
    if (CashBookHooks* hooks = cashBook::hooks()) {
        // The hooks get plain pointers to widgets that this window owns, and two functions that
        // capture the window. They can be used only as long as the window exists.
        CashBookWidgets w;
        w.fgData = fgData;
        w.pbStat = pbStat;
        w.lblCredit = lblCredit;
        w.lblDebit = lblDebit;
        w.lblBal = lblBal;
        w.lblCashBal = lblCashBal;
        w.lblDate1 = lblDate[1];
        w.lblCode1 = lblCode[1];
        w.lblHead1 = lblHead[1];
        w.lblDesc1 = lblDesc[1];
        w.showStatus = [this](const QString& text) { showStatus(text); };
        // A day outside the calendar's range is refused with false and leaves the selection as it
        // was, so the hooks can tell that the date was not taken.
        w.setPickDate = [this](const QDate& day) {
            if (day < mvPick->minimumDate() || day > mvPick->maximumDate()) return false;
            mvPick->setSelectedDate(day);
            return true;
        };
        hooks->attach(w);
    }
    // The function captures this window, which is why the destructor puts an empty one in its
    // place.
    gMain::setStatusHook([this](const QString& text) { showStatus(text); });

    // Installed on the application, so the filter sees events for the controls of this window
    // before they do, and those of other windows too. eventFilter has to sort out which ones are
    // meant for it.
    qApp->installEventFilter(d);
    // A resize event runs Form_Resize, which uses the widgets above without testing them for null.
    // The size is therefore set once they exist.
    resize(1024, 700);
}

// The application filter and the status hook both lead into this window, so they are taken away
// before Private is deleted. The slot is cleared only if it still names this window, which leaves
// another window's entry alone.
frmMain::~frmMain() {
    qApp->removeEventFilter(d);
    gMain::setStatusHook({});
    if (mainWindowSlot() == this) mainWindowSlot() = nullptr;
    delete d;
}

// Null before the window is built and after it is gone, so callers have to test the result before
// they use the window.
frmMain* frmMain::instance() {
    return mainWindowSlot();
}

// Fills the dispatch table with the actions the window can answer itself. A key that already has
// an action keeps it, so a module that registers first takes precedence, and a second call
// replaces nothing. The actions ask instance() when they run and do not hold a window pointer.
void frmMain::registerCoreActions() {
    MainDispatch& table = MainDispatch::instance();
    auto add = [&table](const QString& key, MainDispatch::Action action) {
        if (!table.hasAction(key)) table.setAction(key, std::move(action));
    };
    const QString daily = QStringLiteral("Daily Transactions");
    const QString tools = QStringLiteral("Tools");
    add(QString::fromLatin1(mainHook::login),
        [](int) { frmLogin::showLogin(frmMain::instance()); });
    add(MainDispatch::itemKey(daily, QStringLiteral("Lock Records")), [](int) {
        if (frmMain* w = frmMain::instance()) frmLock::showLock(w->fgData, w);
    });
    add(MainDispatch::itemKey(tools, QStringLiteral("Change Password")),
        [](int) { frmLogin::showChangePassword(frmMain::instance()); });
    add(MainDispatch::itemKey(tools, QStringLiteral("Open Cash Book")),
        [](int) { frmOpen::showModeless(frmMain::instance()); });
    add(MainDispatch::itemKey(tools, QStringLiteral("Compact Database")),
        [](int) { fileMaintenance::toolsCompactDatabase(); });
    add(MainDispatch::itemKey(tools, QStringLiteral("Init. Column Width")),
        [](int) { fileMaintenance::toolsInitColumnWidth(); });
    add(MainDispatch::itemKey(tools, QStringLiteral("Update Cheque Date")), [](int) {
        // The callback looks the window up again when it is called, since the window may be gone
        // by then. The reload makes the grid show the dates as they are after the update.
        fileMaintenance::toolsUpdateChequeDate([] {
            if (frmMain* w = frmMain::instance()) w->loadDataFile();
        });
    });
    add(MainDispatch::itemKey(tools, QStringLiteral("Calculator")), [](int) {
        frmMain* w = frmMain::instance();
        if (!w) return;
        // The calculator is built on first use and found again by its object name afterwards, so
        // it keeps its state between openings.
        auto* panel = w->cpCalc->findChild<CalculatorPanel*>(QStringLiteral("pbCalc"));
        if (!panel) {
            panel = new CalculatorPanel(w->cpCalc);
            panel->setObjectName(QStringLiteral("pbCalc"));
            // calcKeys is filled by Form_Load. If the calculator is opened before that, the
            // panel's own default captions are used.
            panel->setKeyCaptions(w->calcKeys.isEmpty() ? CalculatorPanel::defaultKeys()
                                                        : w->calcKeys);
            panel->setPanel(w->cpCalc);
            // The panel gets at least 220 by 260 pixels and a margin of 10 on each side. At that
            // least size, cpCalc becomes 240 by 280.
            const QSize size = panel->sizeHint().expandedTo(QSize(220, 260));
            w->cpCalc->resize(size + QSize(20, 20));
            panel->setGeometry(10, 10, size.width(), size.height());
        }
        w->cpCalc->show();
        w->cpCalc->raise();
        panel->show();
        panel->showCalculator();
    });
}

// ---------------------------------------------------------------- load

bool frmMain::Form_Load() {
    // Form_Load returns false when the program is ending: no file was chosen, the file was of the
    // earlier format, or the login led to a quit. True means that the file is open and the window
    // is ready for work.
    SessionState& s = gMain::state();
    // 1.
    s.gridBusy = true;
    s.dayGridRows = 40;
    s.reportLevel = 0;
    // 2.
    lbl_Statusbar->setText(s.appProduct + QStringLiteral(" version ") + s.appVersion +
                           QStringLiteral("  -  ") + QString::fromLatin1(noticeText));
    // 3.
    lstMain->Clear();
    for (const QString& item : mainMenu::mainItems())
        lstMain->AddItem(item);
    d->fillSubList(mainMenu::Daily);
    lstTools->hide();
    // 4. top left of the screen, its width, 500 twips less than its height
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect g = screen->availableGeometry();
        // The height does not go below 400 pixels, however low the screen is. If 500 twips come to
        // 33 pixels, a work area 1040 high gives a window 1007 high.
        setGeometry(g.left(), g.top(), g.width(), qMax(400, g.height() - d->px(500)));
    }
    // 5.
    skinForm->setSkinID(QStringLiteral("2"));
    skinForm->setBackColor(vb(0xCECECE));
    skinForm->setCaptionTop(300);
    skinForm->setCaptionColor(Qt::black);
    skinForm->setMaximizeBtn(true);
    skinForm->setMinimizeBtn(true);
    skinForm->LoadSkin(this);
    // The skin is a child widget among the controls. At the bottom of the stack it does not cover
    // them, and Form_Resize lowers it again after each layout.
    skinForm->lower();
    for (ctrl_ListObject* list : {lstMain, lstTools}) {
        list->setSkinID(QStringLiteral("2"));
        list->setForeColor(Qt::black);
        list->setMouseMoveColor(Qt::black);
        list->setMouseDownColor(vb(0xC0));
        // Called after the skin and the colours are set, so that the list is drawn with them.
        list->DrawMenu();
    }
    cpContent->setSkinID(QStringLiteral("2"));
    cpContent->setBackColor(vb(0xCECECE));
    cpContent->DrawPanel();
    cpPic->setSkinID(QStringLiteral("2"));
    cpPic->setBackColor(vb(0xEEEEEE));
    cpPic->DrawPanel();
    cpCalc->setSkinID(QStringLiteral("2"));
    cpCalc->setBackColor(vb(0xCECECE));
    cpCalc->DrawPanel();
    d->shape->ShapeForm(this, QCoreApplication::applicationDirPath(), false);
    skinForm->setCaptionSize(11);
    s.oldImportMode = true;
    totalsShown = true;
    skinForm->setCaption(QString::fromLatin1(noticeText));
    show();
    Form_Resize();
    // 6.
    s.dayBookId = gMain::batchStamp(QDateTime::currentDateTime());
    // 7.
    calcKeys = QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                           QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                           QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                           QStringLiteral("9"), QStringLiteral("."), QStringLiteral("+"),
                           QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/")};
    // 8.
    if (!s.dataFile.isEmpty()) {
        YearLoader::setOpenChecksPending(true);
        loadDataFile();
        s.gridBusy = false;
    } else {
        // Without a file there is nothing to show in the grid or the date strip, so both are
        // hidden while the user chooses one.
        fgData->hide();
        pbDate->hide();
        const bool chosen = frmOpen::chooseAtStartup(this);
        // A true answer alone is not enough: a data file must also stand in the session. Otherwise
        // the window unloads and the program ends here.
        if (!chosen || gMain::state().dataFile.isEmpty()) {
            Form_Unload();
            return false;
        }
    }
    // loadDataFile unloads the window when it meets a file of the earlier format. Without this
    // test the steps below would go on to the login and open a connection again.
    if (d->unloading) return false;
    // 9.
    pbDate->show();
    // A file that gave no current date starts on the first day of its financial year.
    if (s.curDate.isEmpty()) s.curDate = gMain::isoToDisplay(s.yearStart);
    // 10.
    lblDate[1]->setText(s.curDate);
    d->showSessionBalances();
    // 11.
    if (!s.curDate.isEmpty()) {
        // The colours go to the month title bar; the weekday row keeps its own.
        if (auto* bar = mvPick->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
            // The bar is found by the object name Qt gives it inside QCalendarWidget. If no widget
            // has that name, the calendar just keeps its usual colours.
            QPalette pal = bar->palette();
            pal.setColor(bar->backgroundRole(), vb(0x968A7B));
            for (QPalette::ColorRole role :
                 {QPalette::WindowText, QPalette::ButtonText, QPalette::HighlightedText})
                pal.setColor(role, Qt::black);
            bar->setPalette(pal);
            for (QToolButton* b : bar->findChildren<QToolButton*>())
                b->setPalette(pal);
        }
        if (auto day = gMain::parseIsoDate(s.lastDateIso)) mvPick->setSelectedDate(*day);
    }
    // 12. The login comes through its registered action.
    if (!s.loggedIn) MainDispatch::instance().run(QString::fromLatin1(mainHook::login));
    // The login can end the program. The figures are shown below this test, so they do not appear
    // when it did.
    if (d->unloading || appControl::quitRequested()) return false;
    // 13. Behind the login the grid was scrolled to its spare rows; now the
    // day's rows come into view, and the panel keeps the figures of the load.
    reArrangeGrid();
    d->showSessionBalances();
    for (QLabel* l : {lblCredit, lblDebit, lblBal, lblCashBal, lblCode[0], lblCode[1], lblHead[0],
                      lblHead[1], lblDesc[0], lblDesc[1]})
        l->show();
    fgData->show();
    cbAdd->show();
    cbEdit->show();
    // 14.
    if (s.isCompiled) {
        // Each hook set here is taken off again in Form_Unload, under the same isCompiled test.
        // Grids added to fgReport later are not covered by this loop.
        gMouseScroll::hookWheel(fgData);
        for (FlexGrid* g : fgReport)
            gMouseScroll::hookWheel(g);
    }
    // 16. The schema steps that follow the login.
    if (s.conn || !s.connStr.isEmpty()) {
        // If the connection can't be opened, the steps are left out and the start goes on. The
        // connection is closed again as soon as they are done.
        if (gMain::openConnection(s.connStr).ok() && s.conn) {
            SchemaUpgrade upgrade(*s.conn, SchemaUpgrade::Context{s.prevYearFile, s.dbPassword});
            upgrade.runAfterLogin();
            s.conn->close();
        }
    }
    // 17.
    tbLstEdit->clear();
    tbLstEdit->hide();
    tbLstEdit->setFrame(false);
    tbLstEdit->raise();
    // Lets only digits be typed. The empty box is accepted too, because [0-9]* also matches no
    // characters.
    tbLstEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), tbLstEdit));
    // 18.
    bool ok = false;
    const int step = appSettings::getText(QStringLiteral("settings"), QStringLiteral("zoom"),
                                          QStringLiteral("0"))
                         .toInt(&ok);
    // A saved text that is not a number counts as 0. The slider stands at 0 so far, so any other
    // step sends valueChanged, and that scales the grids; a step beyond the range stops at its
    // end.
    setZoomValue(ok ? step : 0);
    d->loaded = true;
    Form_Resize();
    return true;
}

// ---------------------------------------------------------------- file

void frmMain::loadDataFile() {
    // Clears the flag on each way out of the method, early returns included. While it is set the
    // enterCell handler ignores the grid, even if something inside the load has cleared gridBusy.
    struct Loading {
        bool& flag;
        explicit Loading(bool& f) : flag(f) { flag = true; }
        ~Loading() { flag = false; }
    } loading(d->fileLoading);
    SessionState& s = gMain::state();
    // Kept for the ways out where the file can't be read or the day turns out to be of the earlier
    // format. A load that succeeds leaves gridBusy false, whatever it was before.
    const bool wasBusy = s.gridBusy;
    s.gridBusy = true;
    // Stays false unless the last line of the method is reached. coYear_Click reads it to decide
    // whether it must go back to the former year.
    d->fileLoaded = false;
    // Hide the grids while they are rebuilt.
    fgData->hide();
    if (FlexGrid* g = d->reportGridOnShow()) g->hide();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const YearLoadRequest request = YearLoader::requestFromSession(s);
    // The load hands its data back as a value. The session takes it over further down, in
    // applyToSession, once a failed read and the earlier format have been ruled out.
    const Result<YearData> loaded = YearLoader::load(request, YearLoader::dataFromSession(s));
    // Put back before any message box opens, so that the user does not answer a question under a
    // wait cursor.
    QApplication::restoreOverrideCursor();
    if (!loaded) {
        // A file that can't be opened: say so instead of showing an empty cash book.
        gMain::beepMsg(loaded.error(), msgCode::Exclamation, msgCode::OkOnly,
                       QStringLiteral("Error"));
        // The pick lists still hold the entries of the file before. They are emptied so that
        // nobody picks a head or narration from a file that is no longer loaded.
        coDataA->clear();
        coDataB->clear();
        for (int i = 1; i <= 4; ++i)
            lstData[i]->clear();
        s.gridBusy = wasBusy;
        // Before the login the grid stays hidden, also when the load has failed.
        if (s.loggedIn) fgData->show();
        return;
    }
    const YearData& y = *loaded;
    // A file of the earlier format can't be worked with, so the message is followed by closing the
    // window and the program.
    if (y.oldFormatFile) {
        gMain::beepMsg(YearLoader::oldFormatText(), msgCode::Exclamation, msgCode::OkOnly,
                       QStringLiteral("Error"));
        Form_Unload();
        return;
    }
    YearLoader::applyToSession(y, s);
    // The balance of a head selected in the file before is no figure of this one.
    s.headBalanceText.clear();

    // Month view range; the range is set latest first as the load does.
    if (y.monthMin.isValid() && y.monthMax.isValid()) mvPick->setDateRange(y.monthMin, y.monthMax);
    lblDate[1]->setText(y.shownDate);

    // The day of the last entry. A failed read has shown its message; the load
    // goes on with what was read, except for a file of the earlier format.
    if (CashBookHooks* hooks = cashBook::hooks()) {
        hooks->reArrangeGrid();
        QString day;
        // Cleared just before the call, so that the value read after a failure comes from this
        // read and not from an earlier file. Any other failure lets the load go on.
        s.oldFormatFile = false;
        if (!hooks->loadCashBookDay(day) && s.oldFormatFile) {
            s.gridBusy = wasBusy;
            Form_Unload();
            return;
        }
    }

    coDataA->clear();
    coDataA->addItems(y.coDataA);
    coDataB->clear();
    coDataB->addItems(y.coDataB);
    for (int i = 1; i <= 4; ++i) {
        lstData[i]->clear();
        lstData[i]->addItems(y.lstData[i]);
    }
    {
        const QSignalBlocker block(coYear);
        coYear->clear();
        coYear->addItems(y.coYear);
        coYear->setCurrentIndex(y.coYearIndex);
    }
    lblSTitle->setText(y.sTitle);
    lblTitle->setText(s.instTitle);
    if (!s.curDate.isEmpty()) lblDate[1]->setText(s.curDate);
    // Arranged a second time, now that the day's rows are in the grid; the first time was before
    // they were read.
    reArrangeGrid();
    if (s.loggedIn)
        fgData->show();
    else // nothing of the file's figures before its login
        for (QWidget* w : std::initializer_list<QWidget*>{
                 lblCredit, lblDebit, lblBal, lblCashBal, cbAdd, cbEdit, lblCode[0], lblCode[1],
                 lblHead[0], lblHead[1], lblDesc[0], lblDesc[1]})
            w->hide();
    // The panel shows the new file's figures, whoever opened it.
    d->showSessionBalances();
    Form_Resize();
    s.gridBusy = false;
    // Reached only by a complete load. gridBusy is released after the layout, so cursor moves made
    // by the arranging do not change the details panel.
    d->fileLoaded = true;
}

// Opens the year picked in the list. The first four characters are taken as the starting year, so
// an entry beginning with "2024" means 2024. The year already open, a value of 1990 or less, or a
// year without a file only puts the selection back. If the new file fails to load, the session
// fields are restored and the former file is read again.
void frmMain::coYear_Click() {
    SessionState& s = gMain::state();
    const int year = static_cast<int>(gMain::val(coYear->currentText().left(4)));
    if (year == s.finYear || year <= 1990) {
        d->selectShownYear();
        return;
    }
    // Only a year whose file exists is opened; nothing is created.
    const QString path = gMain::yearFilePath(s.dataFolder, s.filePrefix, year);
    if (!QFileInfo::exists(path)) {
        gMain::beepMsg(QStringLiteral("The data file of the year ") + YearLoader::yearSpan(year) +
                           QStringLiteral(" was not found:\r\n") + path,
                       msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
        d->selectShownYear();
        return;
    }
    // What the year in use was, should the other year's file not load.
    struct YearInUse {
        qint16 finYear;
        QString yearStart, yearEnd, dataFile, prevYearFile, connStr, curDate;
    };
    const YearInUse before{s.finYear,      s.yearStart, s.yearEnd, s.dataFile,
                           s.prevYearFile, s.connStr,   s.curDate};
    // The order matters: the start and end of the year come from finYear, the previous year's file
    // needs dataFile and finYear, and the connection string needs dataFile.
    s.finYear = static_cast<qint16>(year);
    s.yearStart = gMain::yearStart(s.finYear);
    s.yearEnd = gMain::yearEnd(s.finYear);
    s.dataFile = path;
    s.prevYearFile = gMain::prevYearFile(s.dataFile, s.finYear);
    s.connStr = gMain::connectionString(s.dataFile);
    // The previous year's counters must not carry over to this file.
    s.curDate.clear();

    pbPick->hide();
    // Lets the hidden picker disappear from the screen before the load blocks the window. User
    // input is held back, so no second year can be picked while the session is half changed.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    MainDispatch::instance().run(QString::fromLatin1(mainHook::printOptionsUnload));
    loadDataFile();
    // The load has closed the program, so there is no former year to go back to.
    if (d->unloading) return;
    if (!d->fileLoaded) {
        // The message has been shown; the year in use stays open.
        s.finYear = before.finYear;
        s.yearStart = before.yearStart;
        s.yearEnd = before.yearEnd;
        s.dataFile = before.dataFile;
        s.prevYearFile = before.prevYearFile;
        s.connStr = before.connStr;
        s.curDate = before.curDate;
        // The failed load has emptied the pick lists, so restoring the session fields alone is not
        // enough and the former file is read again.
        loadDataFile();
        d->selectShownYear();
        return;
    }
    if (s.curDate.isEmpty()) s.curDate = gMain::isoToDisplay(s.yearStart);
    lblDate[1]->setText(s.curDate);
    // Report kind 6 is shared by the chart of accounts and Reconciliation, so chartCurrent has to
    // agree before the chart is run again for the new year.
    if (s.reportKind == 6 && d->chartCurrent)
        MainDispatch::instance().run(MainDispatch::itemKey(QStringLiteral("Chart of Accounts")));
    lblCashBal->setText(QStringLiteral("Cash: ") + s.cashBalanceText);
    d->placeCashLabel();
}

// Puts the year list back on the year in use, without sending signals. Entries are compared by
// their first four characters, and if none fits, the selection stays as it is.
void frmMain::Private::selectShownYear() {
    const QSignalBlocker block(q->coYear);
    const int finYear = gMain::state().finYear;
    for (int i = 0; i < q->coYear->count(); ++i)
        if (static_cast<int>(gMain::val(q->coYear->itemText(i).left(4))) == finYear)
            q->coYear->setCurrentIndex(i);
}

// ---------------------------------------------------------------- menus

void frmMain::lstMain_Click(int index) {
    // Serves a mouse click in the main list as well as the Alt keys of handleKey. An index outside
    // the menu is ignored.
    const QStringList mains = mainMenu::mainItems();
    if (index < 0 || index >= mains.size()) return;
    SessionState& s = gMain::state();
    // Comes before the item is acted on, because it hides the picker and, when a report is on
    // show, goes back to the view before it.
    resetViews();
    const QString item = mains[index];
    MainDispatch& table = MainDispatch::instance();
    if (index == mainMenu::Daily) {
        d->showCashBookView();
    } else if (index == mainMenu::Chart || index == mainMenu::FixedDeposits) {
        // Their windows open at once, without a sub list.
        s.reportKind = index == mainMenu::Chart ? 6 : 9;
        // Also clears the flag for Fixed Deposits, so a later change of year does not bring the
        // chart back.
        d->chartCurrent = index == mainMenu::Chart;
        lstTools->hide();
        table.run(MainDispatch::itemKey(item));
        return;
    }
    lstTools->Clear();
    if (index != mainMenu::Exit) {
        d->showSubList(index);
        return;
    }
    lstTools->hide();
    // On No the exit is dropped. The sub list has just been emptied, so it is filled with the
    // Daily Transactions items instead of staying blank.
    const int answer = gMain::beepMsg(QStringLiteral("Are you sure to exit the application."),
                                      msgCode::Exclamation, msgCode::YesNo, QStringLiteral("Exit"));
    if (answer == msgCode::Yes) {
        Form_Unload();
        return;
    }
    // No: the Daily Transactions list, and its items act as Daily Transactions.
    d->showSubList(mainMenu::Daily);
}

// The index counts within the sub list on show, and mainMenuIndex says whose list that is.
// showSubList sets the two together; if they parted, runSubItem would run the item of another
// menu. The list is hidden first, so it is out of the way of any window the item opens.
void frmMain::lstTools_Click(int index) {
    lstTools->hide();
    gMain::state().editLoading = false;
    d->runSubItem(mainMenuIndex, index);
}

// Only fills and draws the list. It does not show it or change mainMenuIndex, which is what
// showSubList adds.
void frmMain::Private::fillSubList(int mainIndex) {
    q->lstTools->Clear();
    const QStringList items = mainMenu::subItems(mainIndex);
    for (const QString& item : items)
        q->lstTools->AddItem(item);
    // Allows 360 for each item and 720 for the frame: five items give 5 * 360 + 720 = 2520.
    // Form_Resize sizes the main list by the same rule.
    q->lstTools->setHeight(items.size() * 360 + 720);
    q->lstTools->DrawMenu();
}

void frmMain::Private::showSubList(int mainIndex) {
    fillSubList(mainIndex);
    q->lstTools->show();
    q->lstTools->raise();
    q->mainMenuIndex = mainIndex;
}

// Runs item j of a main item's sub list. Items that need session flags or a fallback are handled
// in the switch, and the rest drop through to the table.run(key) at the end. An index outside the
// sub list does nothing, and a case that returns has already done its own work.
void frmMain::Private::runSubItem(int mainIndex, int j) {
    const QStringList subs = mainMenu::subItems(mainIndex);
    if (j < 0 || j >= subs.size()) return;
    SessionState& s = gMain::state();
    MainDispatch& table = MainDispatch::instance();
    const QString key = MainDispatch::itemKey(mainMenu::mainItems().value(mainIndex), subs[j]);
    switch (mainIndex) {
    case mainMenu::Daily:
        if (j == 0) {
            q->dayAddRecord(0);
            return;
        }
        break;
    case mainMenu::Print:
        // Kind 6 set below means Reconciliation, so the chart flag must be off or a change of year
        // would open the chart.
        chartCurrent = false;
        if (j <= 4) {
            // The five reports: a new history, the kind, then the options window.
            if (q->viewHistoryClear) q->viewHistoryClear();
            // The kind is the position plus one: the first report, j = 0, is kind 1, and the
            // ledger, j = 3, is kind 4. printLedger sets 4 as well, since it can also be called
            // from elsewhere.
            s.reportKind = static_cast<qint16>(j + 1);
            if (j == 3) {
                q->printLedger();
                return;
            }
        } else if (j == 5) {
            s.reportKind = 6; // Reconciliation: the kind only
        } else if (j == 6) {
            s.reportKind = 7; // List of Accounts: the kind only
        }
        break;
    case mainMenu::Tools:
        switch (j) {
        case 0: // Open Cash Book
            // run returns false when no action took the key, and the open window is then shown
            // directly. The import items below rely on the same answer.
            if (!table.run(key)) frmOpen::showModeless(q);
            return;
        case 2: // Previous year Posting
            // Set before the posting starts, so that the posting finds the year now in use as its
            // target.
            s.postTargetConn = s.connStr;
            q->toolsPostPreviousYear(0);
            return;
        case 3: // Import Data
            s.oldImportMode = true;
            s.importOnlyOpen = true;
            if (!table.run(key)) {
                // Emptied before the window opens, so that a path found afterwards was chosen in
                // it. If the user cancels, the path stays empty and nothing is imported.
                s.oldFilePath.clear();
                frmOpen::showModal(q);
                if (!gMain::state().oldFilePath.isEmpty()) q->importNewData();
            }
            return;
        case 4: // Import DOS Data
            // The two import items differ in this flag: true for Import Data, false for Import DOS
            // Data. It is set before the action runs, so the action can read it.
            s.oldImportMode = false;
            if (!table.run(key)) {
                if (ImportHooks* imports = importHooks::get())
                    imports->showDBFImport(q);
                else
                    gMain::beepMsg(QString::fromLatin1(importHooks::notAvailableText()),
                                   msgCode::Information, msgCode::OkOnly,
                                   QStringLiteral("Import DOS Data"));
            }
            return;
        case 7: // Modify Title
            // Set before the common run below, so that the window opened by the action finds the
            // mode already on.
            s.modifyTitleMode = true;
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    table.run(key);
}

// The column goes along as the integer argument of the action. The Add button and the first Daily
// Transactions item both pass 0.
void frmMain::dayAddRecord(int sCol) {
    MainDispatch::instance().run(
        MainDispatch::itemKey(QStringLiteral("Daily Transactions"), QStringLiteral("Add Record")),
        sCol);
}

void frmMain::printLedger() {
    gMain::state().reportKind = 4;
    MainDispatch::instance().run(
        MainDispatch::itemKey(QStringLiteral("Print/View/Export"), QStringLiteral("Ledger")));
}

// Tries a registered action first, then the import hooks, and tells the user when there is
// neither.
void frmMain::importNewData() {
    if (MainDispatch::instance().run(QString::fromLatin1(mainHook::importNewData))) return;
    if (ImportHooks* imports = importHooks::get()) {
        imports->importNewData();
        return;
    }
    gMain::beepMsg(QString::fromLatin1(importHooks::notAvailableText()), msgCode::Information,
                   msgCode::OkOnly, QStringLiteral("Import Data"));
}

// Like the forwarders after it, this passes its number on to a registered action and does not look
// at the result. If no action has been registered, the call has no effect here.
void frmMain::toolsPostPreviousYear(int addCode) {
    MainDispatch::instance().run(QString::fromLatin1(mainHook::postPreviousYear), addCode);
}

void frmMain::reportsPrint(int pPrint) {
    MainDispatch::instance().run(QString::fromLatin1(mainHook::reportsPrint), pPrint);
}

void frmMain::reportsPrintCB(int pPrint) {
    MainDispatch::instance().run(QString::fromLatin1(mainHook::reportsPrintCB), pPrint);
}

void frmMain::reArrangeReportGrid() {
    MainDispatch::instance().run(QString::fromLatin1(mainHook::reArrangeReportGrid));
}

// Without cash-book hooks the grid keeps its arrangement.
void frmMain::reArrangeGrid() {
    if (CashBookHooks* hooks = cashBook::hooks()) hooks->reArrangeGrid();
}

// Posts the amount held in the hidden cell editor. keyCode is handed on by reference, so the hooks
// can change it for the caller. Without hooks nothing is saved, and the text shown to the user
// also comes back as a failed Status, so the caller does not take the entry for posted.
Status frmMain::tbCell_KeyDown(int& keyCode, int shift) {
    CashBookHooks* hooks = cashBook::hooks();
    if (!hooks) {
        const QString text =
            QStringLiteral("The cash book is not available: the entry was not saved.");
        gMain::beepMsg(text, msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
        return Status::fail(text);
    }
    SessionState& s = gMain::state();
    // The row moves on after a posting; the panel keeps the posted balances.
    const bool wasBusy = s.gridBusy;
    s.gridBusy = true;
    // A failure has shown its own message; it goes back to the caller.
    const Status posted =
        hooks->tbCell_KeyDown(keyCode, shift, tbCell ? tbCell->text() : QString());
    s.gridBusy = wasBusy;
    return posted;
}

// Shows the day grid with its figures and buttons and gives the grid the keyboard. Before the
// login it does nothing, as loadDataFile also hides the figures until then.
void frmMain::showDayGrid() {
    if (!gMain::state().loggedIn) return;
    reArrangeGrid();
    d->showSessionBalances();
    for (QLabel* l : {lblCredit, lblDebit, lblBal, lblCashBal, lblCode[0], lblCode[1], lblHead[0],
                      lblHead[1], lblDesc[0], lblDesc[1]})
        l->show();
    cbAdd->show();
    cbEdit->show();
    pic_Viewport->show();
    fgData->show();
    fgData->setFocus();
}

void frmMain::mvPick_KeyDown(int& keyCode, int shift) {
    Q_UNUSED(keyCode);
    Q_UNUSED(shift);
}

// Only an officer login opens the ledger check. Answering Yes runs the login and nothing more, so
// the user has to choose the check again afterwards.
void frmMain::showVerifyLedger() {
    MainDispatch& table = MainDispatch::instance();
    if (gMain::state().officerLogin) {
        table.run(QString::fromLatin1(mainHook::verifyLedger));
        return;
    }
    const int answer =
        gMain::beepMsg(QStringLiteral("Permission Denied. Accounts Officer Login is Required.\r\n"
                                      "Login as A/c Officer Now?"),
                       msgCode::Information, msgCode::YesNo, QStringLiteral("Permit"));
    if (answer == msgCode::Yes) table.run(QString::fromLatin1(mainHook::login));
}

// ---------------------------------------------------------------- views

void frmMain::resetViews() {
    SessionState& s = gMain::state();
    pbPick->hide();
    if (pic_Report->isVisible()) {
        // The history must hold at least two views, the present one and one before it, for a step
        // back. With fewer, or with no history function set, the cash book is shown.
        const int entries = viewHistoryCount ? viewHistoryCount() : 0;
        if (entries < 2) {
            d->showCashBookView();
        } else {
            // The earlier view is brought back by running its action again: kind 6 opens the
            // chart, kind 7 the ledger check, and other kinds go through the print options. Kind
            // and chart flag are set first because the actions may read the session.
            const int kind = viewHistoryPrevKind ? viewHistoryPrevKind() : 0;
            if (viewRestoreSet) viewRestoreSet();
            s.reportKind = static_cast<qint16>(kind);
            d->chartCurrent = kind == 6;
            MainDispatch& table = MainDispatch::instance();
            if (kind == 6)
                table.run(MainDispatch::itemKey(QStringLiteral("Chart of Accounts")));
            else if (kind == 7)
                table.run(QString::fromLatin1(mainHook::verifyLedgerOk));
            else
                table.run(QString::fromLatin1(mainHook::printOptionsOk));
        }
    }
    if (fgData->isVisible()) fgData->setFocus();
}

void frmMain::Private::showCashBookView() {
    q->pic_Report->hide();
    q->pbClose->hide();
    q->pic_Viewport->show();
    q->fgData->show();
}

// Picks by report level and falls back to the first grid when the level is out of range; the
// result is null when there are no grids. The grid need not be visible, so callers that care must
// ask isVisible themselves, as handleKey does.
FlexGrid* frmMain::Private::reportGridOnShow() const {
    const int level = gMain::state().reportLevel;
    if (level >= 0 && level < q->fgReport.size()) return q->fgReport[level];
    return q->fgReport.isEmpty() ? nullptr : q->fgReport.first();
}

// isVisible is also false while a parent is hidden, so with the cash book on show the list is
// empty and applyZoom leaves the report grids alone.
QList<FlexGrid*> frmMain::Private::visibleReportGrids() const {
    QList<FlexGrid*> grids;
    for (FlexGrid* g : q->fgReport)
        if (g && g->isVisible()) grids << g;
    return grids;
}

// Writes the balance texts of the session to the strip without reckoning anything, so the session
// must be up to date first. The labels are resized because a longer figure would otherwise be cut
// off.
void frmMain::Private::showSessionBalances() {
    const SessionState& s = gMain::state();
    q->lblCashBal->setText(QStringLiteral("Cash: ") + s.cashBalanceText);
    q->lblCredit->setText(QStringLiteral("Cr.  ") + s.receiptsText);
    q->lblDebit->setText(QStringLiteral("Dr.  ") + s.paymentsText);
    q->lblBal->setText(QStringLiteral("Bal.  ") + s.headBalanceText);
    for (QLabel* l : {q->lblCredit, q->lblDebit, q->lblBal})
        l->adjustSize();
    placeCashLabel();
}

// Keeps the cash label's right edge 160 twips from the end of the strip, whatever its text. On a
// strip of 9000 twips, a label 1500 wide starts at 9000 - (1500 + 160) = 7340. The height at which
// it stands is left alone.
void frmMain::Private::placeCashLabel() {
    q->lblCashBal->adjustSize();
    const int width = tw(q->pbStat->width());
    q->lblCashBal->move(px(width - (tw(q->lblCashBal->width()) + 160)), q->lblCashBal->y());
}

// The point arrives in twips within the list, while QCursor::setPos wants screen pixels, so both
// are converted. The pointer ends up 480 twips below the point given.
void frmMain::Private::moveCursorAfterList(ctrl_ListObject* list, double x, double y) {
    const QPoint target = list->mapToGlobal(QPoint(px(int(x)), px(int(y) + 480)));
    QCursor::setPos(target);
}

// Shows a message at the lower right. The caption is set before the move, because the left
// position is worked out from the label's width; the right edge stays 360 twips from the window's
// edge.
void frmMain::showStatus(const QString& text) {
    lblTmr->setCaption(text);
    lblTmr->Refresh();
    lblTmr->move(width() - lblTmr->width() - d->px(360), lblTmr->y());
    lblTmr->raise();
    lblTmr->setEnabled(true);
}

// ---------------------------------------------------------------- days

void frmMain::Private::stepDay(int days) {
    // Ctrl+PageUp and Ctrl+PageDown come here from any view, so nothing happens while the cash
    // book is off the screen.
    if (!q->fgData->isVisible() && !q->pic_Viewport->isVisible()) return;
    SessionState& s = gMain::state();
    // Starts from the session's date, or from the label when the session has none. A text that is
    // no date ends the step.
    const auto shown =
        gMain::parseDisplayDate(s.curDate.isEmpty() ? q->lblDate[1]->text() : s.curDate);
    if (!shown) return;
    const QDate day = shown->addDays(days);
    // The month view holds only the days of the financial year.
    if (day < q->mvPick->minimumDate() || day > q->mvPick->maximumDate()) return;
    // Both flags are set before loadCashBookDay, so that it can see that the day was stepped to,
    // and in which direction.
    s.dayStepBack = days < 0;
    s.dateChosen = false;
    q->mvPick->setSelectedDate(day);
    QString text = gMain::displayDate(day);
    q->lblDate[1]->setText(text);
    if (CashBookHooks* hooks = cashBook::hooks()) {
        // A failed read has shown its message; the grid shows the day as far as read.
        hooks->loadCashBookDay(text);
        hooks->reArrangeGrid();
    } else {
        s.curDate = text;
    }
    // curDate as it stands after the load, and not the day worked out above, decides what the
    // label and the calendar show.
    if (!s.curDate.isEmpty()) q->lblDate[1]->setText(s.curDate);
    if (auto d2 = gMain::parseDisplayDate(s.curDate)) q->mvPick->setSelectedDate(*d2);
    q->fgData->show();
    q->fgData->setFocus();
}

// ---------------------------------------------------------------- keys

bool frmMain::Private::eventFilter(QObject* watched, QEvent* event) {
    // The date label and the close mark have this filter twice, once directly and once through the
    // application. The application's turn comes first, and returning true stops the event there,
    // so one click toggles the picker once. Releases over other widgets go on to them.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == q->pbClose) {
            // A registered close action decides what comes next. If none takes it, the cash book
            // is shown, and the Escape key does the same.
            if (!MainDispatch::instance().run(QString::fromLatin1(mainHook::reportClose)))
                showCashBookView();
            return true;
        }
        if (watched == q->lblDate[1]) {
            q->pbPick->setVisible(!q->pbPick->isVisible());
            if (q->pbPick->isVisible()) {
                // The year's days, opened on the day on show.
                const SessionState& s = gMain::state();
                const auto first = gMain::parseIsoDate(s.yearStart);
                const auto last = gMain::parseIsoDate(s.yearEnd);
                // The range is set before the day, since the calendar keeps its selection within
                // the range. If either end of the year can't be read, the former range stays.
                if (first && last) q->mvPick->setDateRange(*first, *last);
                if (const auto shown = gMain::parseDisplayDate(q->lblDate[1]->text())) {
                    q->mvPick->setSelectedDate(*shown);
                    q->mvPick->setCurrentPage(shown->year(), shown->month());
                }
                q->pbPick->raise();
                q->coYear->setFocus();
            }
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    // The filter sees key presses for the whole program. Those for objects that are not widgets,
    // or for widgets in another window such as a dialog, are left alone.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != q) return false;
    if (unloading) return false;
    return handleKey(static_cast<QKeyEvent*>(event));
}

// Carries out the window's shortcut keys. True means that the key is used up and the control with
// the focus does not get it; false lets it through.
bool frmMain::Private::handleKey(QKeyEvent* key) {
    // Modifiers other than Shift, Ctrl and Alt are dropped, so that the keypad flag, for one, does
    // not spoil the test for no modifier at F2 and F3.
    const Qt::KeyboardModifiers mods =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool alt = mods & Qt::AltModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    bool consumed = false;
    switch (key->key()) {
    case Qt::Key_D:
    case Qt::Key_P:
    case Qt::Key_C:
    case Qt::Key_T:
    case Qt::Key_F:
        if (alt) {
            // Alt with a letter does the same as a click in the main list. Alt is tested before
            // Ctrl, so Ctrl+Alt+P opens the Print menu item.
            static const QHash<int, int> items{{Qt::Key_D, mainMenu::Daily},
                                               {Qt::Key_P, mainMenu::Print},
                                               {Qt::Key_C, mainMenu::Chart},
                                               {Qt::Key_T, mainMenu::Tools},
                                               {Qt::Key_F, mainMenu::FixedDeposits}};
            q->lstMain_Click(items.value(key->key()));
            consumed = true;
        } else if (ctrl && key->key() == Qt::Key_P) {
            // With a report grid in view Ctrl+P works like the Print button; otherwise it opens
            // the sub list of reports.
            FlexGrid* top = reportGridOnShow();
            if (top && top->isVisible()) {
                MainDispatch::instance().run(QString::fromLatin1(mainHook::reportPrintButton));
            } else {
                showSubList(mainMenu::Print);
            }
            consumed = true;
        }
        break;
    case Qt::Key_Escape:
        // Escape closes the report view and the sub list but is not used up, so the control with
        // the focus still receives it.
        if (q->pic_Report->isVisible() &&
            !MainDispatch::instance().run(QString::fromLatin1(mainHook::reportClose)))
            showCashBookView();
        q->lstTools->hide();
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (ctrl) {
            stepDay(key->key() == Qt::Key_PageUp ? -1 : 1);
            consumed = true;
        }
        break;
    case Qt::Key_F2:
    case Qt::Key_F3:
        if (mods == Qt::NoModifier) {
            // F3 moves the slider two steps up and F2 two steps down. The slider holds the value
            // within its range, and its handler does the zooming.
            const int step = key->key() == Qt::Key_F3 ? 2 : -2;
            q->slideZoom->setValue(q->slideZoom->value() + step);
            consumed = true;
        }
        break;
    default:
        break;
    }
    // After any key the pointer is the default arrow again.
    q->unsetCursor();
    return consumed;
}

// ---------------------------------------------------------------- zoom

int frmMain::zoomValue() const {
    return slideZoom->value();
}

// Goes through the slider, so a new step is applied to the grids, saved and put into the session
// by the valueChanged handler.
void frmMain::setZoomValue(int step) {
    slideZoom->setValue(step);
}

namespace {
// A grid's own row height and font size before any zoom, kept on the grid.
const char* const unzoomedRowProp = "unzoomedRowHeight";
const char* const unzoomedFontProp = "unzoomedFontPoints";
// The font size the zoom asked for and the one it could show (the minimum
// holds it up), so a step back returns to the size before.
const char* const wantedFontProp = "zoomWantedFontPoints";
const char* const shownFontProp = "zoomShownFontPoints";
} // namespace

// Sets the font to the wanted size, but not below the minimum, and notes both sizes on the grid.
// Say the minimum is 6 and 5 is wanted: 6 is shown and 5 is remembered, so two steps up give 7 and
// not 8. The shown size is read back from the font, because applyZoom compares it exactly.
void frmMain::Private::zoomFont(FlexGrid* g, double wanted) {
    const double shown = qMax(mainLayout::minFontPoints, wanted);
    QFont f = g->font();
    f.setPointSizeF(shown);
    g->setFont(f);
    g->setProperty(wantedFontProp, wanted);
    g->setProperty(shownFontProp, f.pointSizeF());
}

// Rescales the grids in view from one zoom step to another, working from their present sizes. The
// caller must therefore pass the step they are really at. Report grids that are hidden are left
// out, and updateFGZoom brings a grid to the present step.
void frmMain::Private::applyZoom(int from, int to) {
    if (from == to) return;
    QList<FlexGrid*> grids{q->fgData};
    grids << visibleReportGrids();
    for (FlexGrid* g : grids) {
        for (int c = 0; c < g->cols(); ++c)
            g->setColWidth(c, mainLayout::zoomColumnWidth(g->colWidth(c), from, to));
        if (g->rows() > 0) {
            // The first row's height is the measure for all, so rows that are not hidden end up
            // equally high.
            const int height = mainLayout::zoomRowHeight(g->rowHeight(0), from, to);
            g->setDefaultRowHeight(height);
            // Rows hidden by a filter stay hidden.
            for (int r = 0; r < g->rows(); ++r)
                if (!g->rowIsHidden(r)) g->setRowHeight(r, height);
        }
        // A font held at the minimum counts from the size asked for.
        const double current = g->font().pointSizeF();
        const QVariant shown = g->property(shownFontProp);
        // The remembered size counts only while the font is still the one zoomFont set. If other
        // code has changed the font since, its present size is the start. One zoom step is one
        // point: from 9 points, step 0 to 2 gives 11.
        const double base = shown.isValid() && shown.toDouble() == current
                                ? g->property(wantedFontProp).toDouble()
                                : current;
        zoomFont(g, base + (to - from));
        // The day grid comes first in the list and the report grids after it, so the last visible
        // one ends up with the focus.
        if (g->isVisible()) g->setFocus();
    }
}

// Takes the last grid of the list, and does nothing when the list is empty.
void frmMain::updateFGZoom() {
    updateFGZoom(fgReport.isEmpty() ? nullptr : fgReport.last());
}

// Brings a newly filled grid to the present zoom step; step 0 leaves it untouched. Row height and
// font are worked out from the unzoomed values stored at the first call, so a second call does not
// add to them. Column widths are scaled from what they are now, so the grid must arrive with its
// plain widths.
void frmMain::updateFGZoom(FlexGrid* fg) {
    if (!fg) return;
    const int s = gMain::state().zoomStep;
    if (s == 0) return;
    if (!fg->property(unzoomedRowProp).isValid()) {
        fg->setProperty(unzoomedRowProp, fg->defaultRowHeight());
        fg->setProperty(unzoomedFontProp, fg->font().pointSizeF());
    }
    const int rowHeight = mainLayout::newGridRowHeight(fg->property(unzoomedRowProp).toInt(), s);
    for (int c = 0; c < fg->cols(); ++c)
        fg->setColWidth(c, mainLayout::newGridColumnWidth(fg->colWidth(c), s));
    fg->setDefaultRowHeight(rowHeight);
    for (int r = 0; r < fg->rows(); ++r)
        if (!fg->rowIsHidden(r)) fg->setRowHeight(r, rowHeight);
    d->zoomFont(fg, fg->property(unzoomedFontProp).toDouble() + s);
}

// ---------------------------------------------------------------- layout

void frmMain::Private::place(QWidget* w, const mainLayout::Rect& r, bool keepHeight,
                             bool keepWidth) const {
    if (!w) return;
    const int width = keepWidth ? w->width() : qMax(0, px(r.width));
    const int height = keepHeight ? w->height() : qMax(0, px(r.height));
    w->setGeometry(px(r.left), px(r.top), width, height);
}

void frmMain::Form_Resize() {
    // A minimized window has no useful size to lay out. event() calls this method again once the
    // window is restored.
    if (isMinimized()) return;
    const SessionState& s = gMain::state();
    mainLayout::LayoutInput in;
    in.innerWidth = d->tw(width());
    in.innerHeight = d->tw(height());
    in.windowWidth = in.innerWidth;
    // The labels are fitted to their texts before they are measured, since the layout works with
    // their widths.
    lblSTitle->adjustSize();
    lblRSTitle->adjustSize();
    lblDateC->adjustSize();
    lblCashBal->adjustSize();
    lblTotals->adjustSize();
    in.lblSTitleWidth = d->tw(lblSTitle->width());
    in.lblRSTitleWidth = d->tw(lblRSTitle->width());
    in.lblDateCWidth = d->tw(lblDateC->width());
    in.lblCashBalWidth = d->tw(lblCashBal->width());
    in.lblTmrWidth = lblTmr->Width();
    in.lblTotalsWidth = d->tw(lblTotals->width());
    // The status strip holds a line for the selected row's code, head and
    // narration above the line of figures.
    in.pbStatHeight += d->tw(lblCode[1]->sizeHint().height()) + 60;
    in.reportKind = s.reportKind;
    // isHidden asks whether the strip itself was hidden. isVisible would also be false whenever
    // the whole report view is off the screen, and the layout would then leave the strip out.
    in.accountStripVisible = !pbRSTitle->isHidden();
    in.descriptionVisible = !lblRDesc->isHidden();
    in.totalsShown = totalsShown;
    FlexGrid* report = d->reportGridOnShow();
    // The column widths let the layout put the total amounts under their columns. Without a grid
    // the list stays empty.
    if (report)
        for (int c = 0; c < report->cols(); ++c)
            in.reportColWidths << report->colWidth(c);
    const mainLayout::LayoutResult r = mainLayout::layout(in);

    d->place(cpPic, r.cpPic);
    d->place(pbPic, r.pbPic);
    lstMain->setLeft(r.lstMain.left);
    lstMain->setTop(r.lstMain.top);
    lstMain->setWidth(2295);
    lstMain->setHeight(mainMenu::mainItems().size() * 360 + 720);
    lstTools->setLeft(r.lstTools.left);
    lstTools->setTop(r.lstTools.top);
    lstTools->setWidth(2500);
    d->place(cpContent, r.content);
    d->place(pic_Viewport, r.viewport);
    d->place(pic_Report, r.report);
    d->place(lnWt, r.lnWt);
    lbl_Statusbar->adjustSize();
    lbl_Statusbar->move(d->px(r.lblStatusbar.left), d->px(r.lblStatusbar.top));

    // cash-book view
    d->place(pbTitle, r.pbTitle);
    lblTitle->setGeometry(d->px(r.lblTitle.left), d->px(60), d->px(r.lblTitle.width), d->px(300));
    lblSTitle->move(d->px(r.lblSTitle.left), d->px(380));
    pbDate->setGeometry(d->px(r.pbDate.left), d->px(330), d->px(r.pbDate.width),
                        d->px(r.pbTitle.height - 330));
    d->place(pbStat, r.pbStat);
    lblCredit->adjustSize();
    lblDebit->adjustSize();
    lblBal->adjustSize();
    const int figuresTop = pbStat->height() - d->px(mainLayout::LayoutInput().pbStatHeight);
    const int statY = figuresTop + (pbStat->height() - figuresTop - lblCredit->height()) / 2;
    lblCredit->move(d->px(120), statY);
    lblDebit->move(d->px(r.lblDebitLeft), statY);
    lblBal->move(d->px(r.lblBalLeft), statY);
    lblCashBal->move(d->px(r.lblCashBalLeft), statY);
    {
        // Each caption heads the column of its figure below; a value longer
        // than its room is cut at the next caption (its tooltip has it whole).
        const int rowY = qMax(0, (figuresTop - lblCode[1]->sizeHint().height()) / 2);
        const std::array<int, 3> lefts{d->px(120), d->px(r.lblDebitLeft), d->px(r.lblBalLeft)};
        const std::array<QLabel*, 3> captions{lblCode[0], lblHead[0], lblDesc[0]};
        const std::array<QLabel*, 3> values{lblCode[1], lblHead[1], lblDesc[1]};
        for (int i = 0; i < 3; ++i) {
            captions[i]->adjustSize();
            captions[i]->move(lefts[i], rowY);
            // With columns at 8 and 200 pixels, a caption 40 wide and 15 twips to the pixel, the
            // value starts at 8 + 40 + 4 = 52 and ends at 200 - 8 = 192, so it gets 140 pixels.
            const int x = lefts[i] + captions[i]->width() + d->px(60);
            const int end = i < 2 ? lefts[i + 1] - d->px(120) : pbStat->width() - d->px(120);
            values[i]->setGeometry(x, rowY, qMax(0, end - x), values[i]->sizeHint().height());
        }
    }
    const int buttonY = figuresTop + qMax(0, (pbStat->height() - figuresTop - cbAdd->height()) / 2);
    // Between the balance and the cash labels, where no figure runs under them.
    const int buttonsWidth = cbAdd->width() + d->px(60) + cbEdit->width();
    // Centres the pair between the two labels' left edges. With these at 400 and 700 and the
    // buttons 124 wide together, Add starts at (400 + 700 - 124) / 2 = 488, which leaves 88 on
    // either side.
    cbAdd->move((d->px(r.lblBalLeft) + d->px(r.lblCashBalLeft) - buttonsWidth) / 2, buttonY);
    cbEdit->move(cbAdd->x() + cbAdd->width() + d->px(60), buttonY);
    d->place(fgData, r.fgData);

    // report view
    d->place(pbRTitle, r.pbRTitle);
    lblRTitle->setGeometry(d->px(r.lblRTitle.left), d->px(40), d->px(r.lblRTitle.width),
                           d->px(300));
    lblRSTitle->move(d->px(r.lblRSTitle.left), d->px(300));
    lblDateC->move(d->px(r.lblDateC.left), d->px(300) + lblRSTitle->height());
    // This can hide the strip but not bring it back, because a strip already hidden fails the
    // second test. The code that wants it has to show it before the layout runs.
    pbRSTitle->setVisible(r.pbRSTitleVisible && !pbRSTitle->isHidden());
    pbFTitle->setVisible(r.pbFTitleVisible);
    d->place(pbRSTitle, r.pbRSTitle);
    d->place(pbFTitle, r.pbFTitle);
    d->place(cbPrint, r.cbPrint);
    d->place(cbPreview, r.cbPreview);
    d->place(cbTotal, r.cbTotal);
    d->place(cbExport, r.cbExport);
    d->place(cbRecon, r.cbRecon);
    lblFiltered->move(d->px(r.cbRecon.right() + 120), d->px(r.lblFilteredTop));
    for (FlexGrid* g : fgReport)
        d->place(g, r.fgReport);
    // The totals start out hidden on each layout and come back only if the layout has placed them,
    // so none are left over from the report before.
    pbTotals->hide();
    lblTotalAmt[0]->hide();
    for (QLabel* l : lblTotalAmt)
        l->resize(0, l->height());
    if (r.totalsPlaced) {
        d->place(pbTotals, r.pbTotals);
        pbTotals->setVisible(r.totalsVisible);
        const QString lastRow = QString();
        // A column number below zero means that the present report has no such column, and its
        // amount is hidden in the loop.
        const std::array<int, 4> cols{r.totalsCols.opening, r.totalsCols.receipts,
                                      r.totalsCols.payments, r.totalsCols.balance};
        for (int i = 0; i < 4; ++i) {
            QLabel* l = lblTotalAmt[i];
            if (cols[i] < 0 || !report) {
                l->hide();
                continue;
            }
            // The amounts are copied as text from the last row of the grid and not added up here,
            // so that row has to hold the totals.
            const QString text =
                report->rows() > 0 ? report->textMatrix(report->rows() - 1, cols[i]) : lastRow;
            l->setText(text);
            l->setToolTip(text);
            l->setGeometry(d->px(r.amounts[i].left), 0, d->px(r.amounts[i].width),
                           pbTotals->height());
            // The opening amount, index 0, needs the layout's consent as well as a width above
            // zero; for the other three the width is enough.
            l->setVisible(r.amounts[i].width > 0 && (i != 0 || r.openingVisible));
        }
        lblTotals->move(d->px(r.lblTotalsLeft), (pbTotals->height() - lblTotals->height()) / 2);
        lblTotals->setVisible(r.totalsCols.any());
    }
    d->place(fgBS[0], r.fgBS[0]);
    d->place(fgBS[1], r.fgBS[1]);
    d->place(pbIE, r.pbIE);

    // Only the position changes. The size was fitted to the keys when the calculator was built.
    cpCalc->setGeometry(d->px(r.cpCalc.left), d->px(r.cpCalc.top), cpCalc->width(),
                        cpCalc->height());
    lblTmr->setLeft(r.lblTmr.left);
    lblTmr->setTop(r.lblTmr.top);
    pbClose->setGeometry(d->px(r.pbClose.left), d->px(r.pbClose.top), d->px(r.pbClose.width),
                         d->px(r.pbClose.height));
    pbSlide->setGeometry(d->px(r.pbSlide.left), d->px(r.pbSlide.top), d->px(r.pbSlide.width),
                         d->px(300));
    // The date picker hangs under the date strip.
    pbPick->adjustSize();
    // The date strip lies inside the title strip and the viewport, while the picker belongs to the
    // window, so the position has to be carried over. The right edges are lined up: a strip at
    // 600, 200 wide, puts a picker 260 wide at 540. The picker does not go left of 0.
    const QPoint dateAt = pbDate->mapTo(this, QPoint(0, pbDate->height()));
    pbPick->move(qMax(0, dateAt.x() + pbDate->width() - pbPick->width()), dateAt.y());
    skinForm->lower();
}

void frmMain::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
}

// Form_Resize does nothing while the window is minimized, so the layout is caught up here when the
// window state changes back.
bool frmMain::event(QEvent* e) {
    if (e->type() == QEvent::WindowStateChange && !isMinimized()) Form_Resize();
    return QWidget::event(e);
}

// ---------------------------------------------------------------- end

void frmMain::Form_Unload() {
    // The Exit item, the window's close button, a start without a file and a file of the earlier
    // format all lead here. The flag lets the closing run only once, even if a close event follows
    // while it is under way.
    if (d->unloading) return;
    d->unloading = true;
    SessionState& s = gMain::state();
    if (s.isCompiled) {
        gMouseScroll::unhookWheel(fgData);
        for (FlexGrid* g : fgReport)
            gMouseScroll::unhookWheel(g);
    }
    // The file is closed before the program ends.
    for (auto* c : {&s.conn, &s.conn2, &s.conn3}) {
        // A connection that was not opened is null and is not asked to close.
        if (*c) (*c)->close();
        c->reset();
    }
    hide();
    // The connections are closed and the window is hidden by now, so nothing of the file is left
    // in use here when the program is asked to quit.
    appControl::quit(0);
}

// Closing by the window's own button is not questioned; the question belongs to the Exit menu
// item.
void frmMain::closeEvent(QCloseEvent* e) {
    e->accept();
    Form_Unload();
}
