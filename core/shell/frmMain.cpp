/*
 * Builds the main window and drives it from the load through the opening of year files to the
 * close. The constructor creates the frame's controls and the first panes; Form_Load shows the
 * window, gets a year open, runs the login and builds the remaining panes. Year files go through
 * loadYear, which reads the whole file before the book and the panes move to it. The month view is
 * built on first use, its range and day being held as plain values until then. Form_Unload sets a
 * flag that the load and the year list test before they go on.
 */
#include "core/shell/frmMain.h"

#include "core/shell/frmMainPrivate.h"

#include "core/AppControl.h"
#include "core/AppSettings.h"
#include "core/ImportHooks.h"
#include "core/MainDispatch.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/data/SchemaUpgrade.h"
#include "core/data/YearLoader.h"
#include "core/gMain.h"
#include "core/shell/CashBookHooks.h"
#include "core/shell/GridZoom.h"
#include "core/shell/MainLayout.h"
#include "core/shell/MainPane.h"
#include "core/shell/Startup.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/WidgetHelpers.h"
#include "core/widgets/gMouseScroll.h"
#include "core/windows/JetYearOpen.h"
#include "core/windows/frmOpen.h"

#include "controls/ctrl_Button.h"
#include "controls/ctrl_ListObject.h"
#include "controls/ctrl_Panel.h"
#include "controls/ctrl_SkinableForm.h"
#include "controls/ctrl_TimerLabel.h"
#include "controls/ctrl_TransparetForm.h"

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
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <utility>

namespace {

const char* const noticeText = "Cash book, ledgers and reports for institutions";

// QPointer turns null by itself when the window is destroyed, so instance() can't hand out a
// dangling pointer.
QPointer<frmMain>& mainWindowSlot() {
    static QPointer<frmMain> window;
    return window;
}

QColor vb(qint32 bgr) {
    return gMain::vbColor(bgr);
}

using gMain::makeLabel;
using gMain::makeStrip;

} // namespace


frmMain::frmMain(QWidget* parent) : QWidget(parent), d(new Private(this)) {
    setObjectName(QStringLiteral("frmMain"));
    // Set before the panes are built, so that code run by a pane factory can already reach the
    // window through instance().
    mainWindowSlot() = this;
    YearBook& book = YearBook::instance();
    // The window is the context object of these connections, so they end with it although the book
    // lives on.
    connect(&book, &YearBook::headsChanged, this, [this] { refillPickLists(); });
    connect(&book, &YearBook::headerChanged, this, [this] {
        const InstitutionHeader& h = YearBook::instance().institution();
        if (d->day)
            d->day->setTitles(h.title, QStringLiteral("Cash Book ") + YearLoader::yearSpan(h.year));
    });
    // A year file made beside the open one joins the year list.
    connect(&book, &YearBook::yearFilesChanged, this, [this] {
        YearBook& book = YearBook::instance();
        if (book.dataFolder().isEmpty() || book.filePrefix().isEmpty()) return;
        gMain::loadYearList();
        // Clearing and filling the combo moves its current index. The blocker keeps those moves
        // silent, and selectShownYear then puts the selection back on the open year.
        const QSignalBlocker block(coYear);
        coYear->clear();
        for (const QString& y : book.yearList())
            coYear->addItem(YearLoader::yearSpan(static_cast<int>(gMain::val(y))));
        d->selectShownYear();
    });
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

    // ---- the hosted views ----
    MainDispatch& dispatch = MainDispatch::instance();
    const QStringList roles = dispatch.paneRoles();
    const qsizetype dayAt = roles.indexOf(QLatin1String(paneRole::day));
    for (qsizetype i = 0; i < roles.size(); ++i) {
        // Roles are built in list order up to and including the day pane; those behind it wait in
        // laterRoles. With A, day, B and C, the first two are built here and B and C later.
        // Without a day role dayAt is -1 and the whole list is built now.
        if (dayAt >= 0 && i > dayAt)
            d->laterRoles << roles[i];
        else
            d->buildPane(roles[i]);
    }
    // Later code often tests d->day alone and then uses fgData, so a day pane has to return a grid
    // here.
    if (d->day) {
        fgData = d->day->grid();
        tbCell = d->day->cellEditor();
    }

    // ---- hidden pick lists ----
    for (int i = 1; i <= 4; ++i) {
        // The array is used from index 1 to 4, matching the lists of the same name in YearData
        // that fillPickLists copies from.
        lstData[i] = new QListWidget(this);
        lstData[i]->setObjectName(QStringLiteral("lstData%1").arg(i));
        lstData[i]->hide();
    }

    // ---- date picker panel with the year list ----
    pbPick = makeStrip(this, QStringLiteral("pbPick"), vb(0xCECECE));
    pbPick->hide();
    coYear = new QComboBox(pbPick);
    coYear->setObjectName(QStringLiteral("coYear"));
    {
        // The column is kept in d because the month view doesn't exist yet; buildPick adds it
        // below the year row.
        d->pickColumn = new QVBoxLayout(pbPick);
        d->pickColumn->setContentsMargins(6, 6, 6, 6);
        auto* yearRow = new QHBoxLayout;
        yearRow->addWidget(new QLabel(QStringLiteral("Year : "), pbPick));
        yearRow->addWidget(coYear, 1);
        d->pickColumn->addLayout(yearRow);
    }
    // QComboBox emits activated for a user's choice and not for changes made by code, so refilling
    // the list can't open a year.
    connect(coYear, qOverload<int>(&QComboBox::activated), this, [this](int) { coYear_Click(); });

    // ---- menu lists and the calculator panel ----
    lstMain = new ctrl_ListObject(this);
    lstMain->setObjectName(QStringLiteral("lstMain"));
    lstTools = new ctrl_ListObject(this);
    lstTools->setObjectName(QStringLiteral("lstTools"));
    lstTools->hide();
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
    // The buttons just move the slider, and valueChanged does the rest. QSlider keeps its value
    // within the range, so a click at either end changes nothing.
    connect(imgSlide[0], &QToolButton::clicked, this,
            [this] { slideZoom->setValue(slideZoom->value() - slideZoom->singleStep()); });
    connect(imgSlide[1], &QToolButton::clicked, this,
            [this] { slideZoom->setValue(slideZoom->value() + slideZoom->singleStep()); });
    // Connected after the start value is set, so building the slider neither zooms a grid nor
    // overwrites the stored setting.
    connect(slideZoom, &QSlider::valueChanged, this, [this](int s) {
        // applyZoom needs the old step as well as the new one, so zoomSlider changes after it.
        // Moving from 0 to 3 makes it call step(g, 0, 3) on the panes' zoom grids.
        d->applyZoom(d->zoomSlider, s);
        appSettings::set(QStringLiteral("settings"), QStringLiteral("zoom"), QString::number(s));
        d->zoomSlider = s;
        slideZoom->setToolTip(mainLayout::zoomTooltip(s));
    });

    // The main window's grids scroll by the wheel from their mouse moves.
    auto wheelScroll = [](FlexGrid* grid) {
        QObject::connect(grid, &FlexGrid::gridMouseMove, grid, [grid](int, int, const QPoint&) {
            if (gMain::state().isCompiled) gMouseScroll::scrollGridByWheel(grid);
        });
    };
    // Kept so that buildPane can connect the grids of panes built later. It was still empty while
    // the first panes were built, so the loop below connects theirs.
    d->wheelScroll = wheelScroll;
    for (MainPane* pane : d->panes())
        for (FlexGrid* grid : pane->wheelGrids())
            wheelScroll(grid);

    // This hook and the link below capture the window, so the destructor has to clear both.
    gMain::setStatusHook([this](const QString& text) { showStatus(text); });

    frmOpen::MainWindowLink link;
    link.openYear = [this](const YearFile& file, const std::function<void()>& moved) {
        return openYear(file, moved);
    };
    link.login = [] { MainDispatch::instance().run(mainHook::login); };
    link.showDayGrid = [this] { showDayGrid(); };
    link.reopenChart = [this] { reopenChart(); };
    link.show = [this] {
        show();
        // A child hidden by its own hide() stays hidden when its parent is shown, so the zoom
        // strip needs a show of its own.
        if (pbSlide && pbSlide->isHidden()) pbSlide->show();
        if (d->day) d->day->showTitleLinks();
    };
    // Gives the day view's area in screen coordinates, or an empty rectangle while there is no
    // visible day view.
    link.viewportRect = [this] {
        QWidget* view = d->day ? d->day->widget() : nullptr;
        if (!view || !view->isVisible()) return QRect();
        return QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
    };
    frmOpen::setMainWindowLink(std::move(link));

    qApp->installEventFilter(d);
    // Comes last because a resize leads to Form_Resize, which uses the controls created above.
    resize(1024, 700);
}

frmMain::~frmMain() {
    // The filter and the hooks lead back into this object, so they go before d is deleted.
    // Deleting d here also ends the hosted panes while their widgets, children of the window,
    // still exist.
    qApp->removeEventFilter(d);
    gMain::setStatusHook({});
    frmOpen::setMainWindowLink({});
    if (mainWindowSlot() == this) mainWindowSlot() = nullptr;
    delete d;
}

frmMain* frmMain::instance() {
    return mainWindowSlot();
}

// ---------------------------------------------------------------- date picker

QCalendarWidget* frmMain::mvPick() {
    // The month view exists from the first call on. Until then setPickRange, setPickDay, pickHolds
    // and pickSelected work from pickFirst, pickLast and pickDay, so they don't force it to be
    // built.
    if (!d->pick) d->buildPick();
    return d->pick;
}

void frmMain::Private::buildPick() {
    pick = new QCalendarWidget(q->pbPick);
    pick->setObjectName(QStringLiteral("mvPick"));
    pick->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    pickColumn->addWidget(pick);
    // A double click on a day; Enter and Esc come through the key preview.
    connect(pick, &QCalendarWidget::activated, q, [this](QDate) {
        // mvPick_KeyDown takes the key by reference, so a literal can't be passed.
        int key = 13;
        q->mvPick_KeyDown(key, 0);
    });
    // What was set before the month view existed is applied now. An invalid date means that
    // nothing was set, and the calendar keeps its own default.
    if (pickFirst.isValid()) pick->setDateRange(pickFirst, pickLast);
    if (pickDay.isValid()) pick->setSelectedDate(pickDay);
    if (pickTitleColoured) colourPickTitle();
    placePicker();
}

void frmMain::setPickRange(const QDate& first, const QDate& last) {
    if (d->pick) {
        d->pick->setDateRange(first, last);
        return;
    }
    // Unbuilt, an invalid date leaves the stored range alone, and two dates in the wrong order are
    // swapped. A stored day is pulled into the new range: 5 March 2024 becomes 1 April 2024 when
    // the range is 1 April 2024 to 31 March 2025.
    if (!first.isValid() || !last.isValid()) return;
    d->pickFirst = qMin(first, last);
    d->pickLast = qMax(first, last);
    if (d->pickDay.isValid()) d->pickDay = qBound(d->pickFirst, d->pickDay, d->pickLast);
}

void frmMain::setPickDay(const QDate& day) {
    if (d->pick) {
        d->pick->setSelectedDate(day);
        return;
    }
    if (!day.isValid()) return;
    // Without a range the day is stored as given; a later setPickRange then bounds it.
    d->pickDay = d->pickFirst.isValid() ? qBound(d->pickFirst, day, d->pickLast) : day;
}

bool frmMain::pickHolds(const QDate& day) const {
    if (d->pick) return day >= d->pick->minimumDate() && day <= d->pick->maximumDate();
    // As long as no range is stored, any valid day counts as held.
    return day.isValid() &&
           (!d->pickFirst.isValid() || (day >= d->pickFirst && day <= d->pickLast));
}

QDate frmMain::Private::pickSelected() const {
    if (pick) return pick->selectedDate();
    // Unbuilt, the month view would stand on today, within its range.
    if (pickDay.isValid()) return pickDay;
    // Today is bounded by the range, so for a year that is already over the result is that year's
    // last day.
    const QDate today = QDate::currentDate();
    return pickFirst.isValid() ? qBound(pickFirst, today, pickLast) : today;
}

void frmMain::Private::colourPickTitle() {
    // Remembered even when there is no month view, so that buildPick can colour the title once
    // there is one.
    pickTitleColoured = true;
    if (!pick) return;
    // The colours go to the month title bar; the weekday row keeps its own.
    if (auto* bar = pick->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        // The bar is found by the object name Qt gives it inside QCalendarWidget; if no child has
        // that name, the colours stay as they are.
        QPalette pal = bar->palette();
        pal.setColor(bar->backgroundRole(), gMain::vbColor(0x968A7B));
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::ButtonText, QPalette::HighlightedText})
            pal.setColor(role, Qt::black);
        bar->setPalette(pal);
        for (QToolButton* b : bar->findChildren<QToolButton*>())
            b->setPalette(pal);
    }
}

void frmMain::Private::placePicker() {
    // The panel is sized first because the move below needs its final width.
    q->pbPick->adjustSize();
    if (QWidget* strip = day ? day->dateStrip() : nullptr) {
        const QPoint dateAt = strip->mapTo(q, QPoint(0, strip->height()));
        // The right edges of panel and strip line up: a strip at x 500 that is 120 wide and a
        // panel 250 wide give x 370. A panel wider than the room to its left starts at 0 instead
        // of outside the window.
        q->pbPick->move(qMax(0, dateAt.x() + strip->width() - q->pbPick->width()), dateAt.y());
    }
}

// ---------------------------------------------------------------- load

void frmMain::applyMainSkin() {
    skinForm->setSkinID(QStringLiteral("2"));
    skinForm->setBackColor(vb(0xCECECE));
    skinForm->setCaptionTop(300);
    skinForm->setCaptionColor(Qt::black);
    skinForm->setMaximizeBtn(true);
    skinForm->setMinimizeBtn(true);
    skinForm->LoadSkin(this);
    // The skin is a child of the window like the controls, so it is put at the bottom of the stack
    // to keep it from covering them.
    skinForm->lower();
    for (ctrl_ListObject* list : {lstMain, lstTools}) {
        list->setSkinID(QStringLiteral("2"));
        list->setForeColor(Qt::black);
        list->setMouseMoveColor(Qt::black);
        list->setMouseDownColor(vb(0xC0));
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
}

// Returns true when the window is ready for use and false when the program is to end: no file was
// chosen, the window was unloaded during the load or login, or a quit was requested. The steps
// build on each other, so their order matters.
bool frmMain::Form_Load() {
    SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    // 1.
    s.gridBusy = true;
    s.reportLevel = 0;
    // 2.
    lbl_Statusbar->setText(gMain::appProduct() + QStringLiteral(" version ") + gMain::appVersion() +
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
        // The 500 twips are about 33 pixels at 96 dpi. On a very low screen the height stays at
        // 400 pixels.
        setGeometry(g.left(), g.top(), g.width(), qMax(400, g.height() - d->px(500)));
    }
    applyMainSkin();
    skinForm->setCaptionSize(11);
    frmOpen::setImportMode(frmOpen::ImportMode::OldFormat);
    totalsShown = true;
    skinForm->setCaption(QString::fromLatin1(noticeText));
    show();
    // Called directly, so the layout doesn't depend on show() having delivered a resize event.
    Form_Resize();
    // 6.
    book.setBatchStamp(gMain::batchStamp(QDateTime::currentDateTime()));
    // 7.
    calcKeys = QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                           QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                           QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                           QStringLiteral("9"), QStringLiteral("."), QStringLiteral("+"),
                           QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/")};
    // 8.
    if (!book.dataFile().isEmpty()) {
        YearLoader::setOpenChecksPending(true);
        loadDataFile();
        s.gridBusy = false;
    } else {
        if (d->day) {
            d->day->grid()->hide();
            d->day->dateStrip()->hide();
        }
        const bool chosen = frmOpen::chooseAtStartup(this);
        // Both are needed to go on: a choice made and a book that really names a file. Otherwise
        // the window unloads itself and the start ends.
        if (!chosen || book.dataFile().isEmpty()) {
            Form_Unload();
            return false;
        }
    }
    // loadDataFile returns nothing, so this flag is how a load that ended the program is noticed.
    // The same test follows the login.
    if (d->unloading) return false;
    // 9.
    if (d->day) d->day->dateStrip()->show();
    // A day already set in the session is kept; the first day of the year fills in where there is
    // none.
    if (s.curDate.isEmpty()) s.curDate = gMain::isoToDisplay(book.yearStart());
    // 10.
    if (d->day) d->day->setShownDate(s.curDate);
    d->showBalances();
    // 11.
    if (!s.curDate.isEmpty()) {
        d->colourPickTitle();
        if (auto day = gMain::parseIsoDate(book.lastDateIso())) setPickDay(*day);
    }
    // 12. The login comes through its registered action; the other panes are built
    // while it shows.
    QTimer::singleShot(0, this, [this] { d->buildLaterPanes(); });
    // If the login runs an event loop, the timer above fires inside it and the panes are built
    // meanwhile. Without a login, or if the timer has not fired, the direct call further down
    // builds them.
    if (!s.loggedIn) MainDispatch::instance().run(mainHook::login);
    if (d->unloading || appControl::quitRequested()) return false;
    // Has to come before the wheel hooks below, so that the grids of the late panes are hooked
    // too.
    d->buildLaterPanes();
    // 13. Behind the login the grid was scrolled to its spare rows; now the
    // day's rows come into view, and the panel keeps the figures of the load.
    reArrangeGrid();
    d->showBalances();
    if (d->day) {
        d->day->showFigures(true);
        d->day->grid()->show();
    }
    // 14.
    if (s.isCompiled)
        for (MainPane* pane : d->panes())
            for (FlexGrid* g : pane->wheelGrids())
                gMouseScroll::hookWheel(g);
    // 16. The schema steps that follow the login.
    if (book.connection() || !gMain::openYearKey().blank()) {
        // The reopening works on a local copy of the shared pointer, and the book is given
        // whatever that holds afterwards, even on failure. The upgrade runs when the reopening
        // succeeded and left a connection, and that connection is closed again after it.
        std::shared_ptr<db::Connection> slot = book.connection();
        const bool reopened = gMain::reopenOnOpenYear(slot).ok();
        book.setConnection(slot);
        if (reopened && book.connection()) {
            SchemaUpgrade upgrade(
                *book.connection(),
                SchemaUpgrade::Context{book.prevYearFile(),
                                       gMain::yearKeyOf(book.prevYearFile()).password()});
            upgrade.runAfterLogin();
            book.connection()->close();
        }
    }
    // 17.
    if (d->report) d->report->resetListEditor();
    // 18.
    bool ok = false;
    const int step = appSettings::getText(QStringLiteral("settings"), QStringLiteral("zoom"),
                                          QStringLiteral("0"))
                         .toInt(&ok);
    // A stored text that is no whole number counts as step 0, and the slider cuts a number outside
    // its range to the nearest end. A changed value also zooms the grids, through valueChanged.
    setZoomValue(ok ? step : 0);
    d->loaded = true;
    Form_Resize();
    return true;
}

// ---------------------------------------------------------------- file

void frmMain::loadDataFile() {
    const YearFile file = YearBook::instance().file(); // a copy: the load moves the book
    // With keepOnFailure false, a failed read empties the pick lists instead of leaving an earlier
    // year in place.
    loadYear(file, false, {});
}

bool frmMain::openYear(const YearFile& file, const std::function<void()>& moved) {
    return loadYear(file, true, moved);
}

// Works in three stages: read the file, move the book, refill the views. A failed read returns
// before the book is touched. Once the book has moved, a file found to be of the earlier format
// ends the program through Form_Unload.
bool frmMain::loadYear(const YearFile& file, bool keepOnFailure,
                       const std::function<void()>& moved) {
    // Keeps fileLoading set for the whole call and clears it on whichever return is taken, so
    // isLoadingFile can't stay true after a failure.
    struct Loading {
        bool& flag;
        explicit Loading(bool& f) : flag(f) { flag = true; }
        ~Loading() { flag = false; }
    } loading(d->fileLoading);
    SessionState& s = gMain::state();
    // The day grid's rows of the file before are not read against the new one.
    std::optional<gMain::GridBusy> busy(std::in_place);
    d->fileLoaded = false;

    // The whole file is read before anything of the session or the views moves to it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const YearLoadRequest request = YearLoader::requestFor(file);
    const Result<YearData> loaded = YearLoader::load(request, YearLoader::dataFromBook());
    // Undone before the error box below, which would otherwise show under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!loaded) {
        // A file that can't be opened: say so instead of showing an empty cash book.
        gMain::beepMsg(loaded.error(), msgCode::Exclamation, msgCode::OkOnly,
                       QStringLiteral("Error"));
        // The guard sits in an optional so that it can be released before the function ends, here
        // before the grid may be shown again.
        busy.reset();
        // Another file that failed leaves the year that was open as it was.
        if (keepOnFailure) return false;
        for (int i = 1; i <= 4; ++i)
            lstData[i]->clear();
        if (s.loggedIn && fgData) fgData->show();
        return false;
    }
    // Hide the grids while they are rebuilt.
    if (fgData) fgData->hide();
    if (FlexGrid* g = d->reportGridOnShow()) g->hide();
    const YearData& y = *loaded;
    // The book takes the whole year at once; a file of the earlier format only names it.
    if (y.oldFormatFile)
        YearLoader::moveBookTo(file);
    else
        YearLoader::openInBook(file, y);
    // Runs when the book already names the new file but the panes still hold the old content. For
    // a file of the earlier format it runs too, before the program ends.
    if (moved) moved();
    if (y.oldFormatFile) {
        gMain::beepMsg(YearLoader::oldFormatText(), msgCode::Exclamation, msgCode::OkOnly,
                       QStringLiteral("Error"));
        Form_Unload();
        return false;
    }
    // The cash figure of the file before is no figure of this one.
    YearBook::instance().forgetCashBalance();

    // Month view range; the range is set latest first as the load does.
    if (y.monthMin.isValid() && y.monthMax.isValid()) setPickRange(y.monthMin, y.monthMax);
    if (d->day) d->day->setShownDate(y.shownDate);

    // The day of the last entry. A failed read has shown its message; the load
    // goes on with what was read, except for a file of the earlier format.
    if (d->day) {
        // The first call lays the grid out, so it comes before the day's entries are loaded.
        d->day->arrangeGrid();
        bool oldFormat = false;
        // Both conditions are needed to give up. When the read fails in a file of the current
        // format, the load goes on and this function still returns true.
        if (!d->day->loadOpenedYear(oldFormat) && oldFormat) {
            busy.reset();
            Form_Unload();
            return false;
        }
    }

    fillPickLists(y);
    {
        const QSignalBlocker block(coYear);
        coYear->clear();
        coYear->addItems(y.coYear);
        coYear->setCurrentIndex(y.coYearIndex);
    }
    if (d->day) {
        d->day->setTitles(YearBook::instance().institution().title, y.sTitle);
        // The session's day, where there is one, replaces the date put into the strip earlier in
        // the load.
        if (!s.curDate.isEmpty()) d->day->setShownDate(s.curDate);
    }
    reArrangeGrid();
    if (d->day) {
        if (s.loggedIn)
            fgData->show();
        else // nothing of the file's figures before its login
            d->day->showFigures(false);
    }
    // The panel shows the new file's figures, whoever opened it.
    d->showBalances();
    Form_Resize();
    // The guard is released and fileLoaded is set before the listeners hear of the new year, so
    // they find both settled. fileLoading is still set while they run, as it ends with this
    // function.
    busy.reset();
    d->fileLoaded = true;
    YearBook::instance().notifyYearOpened();
    return true;
}

void frmMain::fillPickLists(const YearData& y) {
    for (int i = 1; i <= 4; ++i) {
        lstData[i]->clear();
        lstData[i]->addItems(y.lstData[i]);
    }
}

void frmMain::refillPickLists() {
    YearBook& book = YearBook::instance();
    if (book.dataFile().isEmpty()) return;
    // The whole file is read again, but just its pick lists and heads are taken over; the day grid
    // and the shown date stay as they are.
    const Result<YearData> loaded =
        YearLoader::load(YearLoader::requestForOpenYear(), YearLoader::dataFromBook());
    // A failed read keeps the lists as they were; the next open shows the reason.
    if (!loaded) return;
    const YearData& y = *loaded;
    fillPickLists(y);
    book.setHeads(y.headList);
}

void frmMain::coYear_Click() {
    SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    // The first four characters of an entry give its year, so one starting with 2024 gives 2024.
    // The open year and values up to 1990, including the 0 of a text without a number, open
    // nothing.
    const int year = static_cast<int>(gMain::val(coYear->currentText().left(4)));
    if (year == book.finYear() || year <= 1990) {
        // The combo already shows the user's choice, so the ways out that open no year put it back
        // on the year in use.
        d->selectShownYear();
        return;
    }
    // Only a year whose file exists is opened; nothing is created.
    const QString path = gMain::yearFilePath(book.dataFolder(), book.filePrefix(), year);
    if (!QFileInfo::exists(path)) {
        gMain::beepMsg(QStringLiteral("The data file of the year ") + YearLoader::yearSpan(year) +
                           QStringLiteral(" was not found:\r\n") + path,
                       msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
        d->selectShownYear();
        return;
    }
    // A Windows-version file of that year opens only once converted.
    if (const auto jet = jetYearOpen::offer(path);
        jet == jetYearOpen::Outcome::Declined || jet == jetYearOpen::Outcome::Failed) {
        d->selectShownYear();
        return;
    }
    // Starts from a copy, so fields not set below carry over from the open year, and the book
    // itself stays put until loadYear has read the new file.
    YearFile other = book.file();
    // Set first, because the start, the end and the previous year's file are worked out from it.
    other.finYear = static_cast<qint16>(year);
    other.yearStart = gMain::yearStart(other.finYear);
    other.yearEnd = gMain::yearEnd(other.finYear);
    other.dataFile = path;
    other.prevYearFile = gMain::prevYearFile(path, other.finYear);
    other.connStr = gMain::connectionString(path);

    pbPick->hide();
    // Lets the hidden panel disappear from the screen before the long read. User input is held
    // back, as a click or key handled here could start something else in the middle of the change.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A year that will not open has shown its message; the year in use stays open.
    const bool opened = openYear(other);
    // A file of the earlier format unloads the window inside openYear, so nothing more may be done
    // with the views then.
    if (d->unloading) return;
    if (!opened) {
        d->selectShownYear();
        return;
    }
    if (s.curDate.isEmpty()) s.curDate = gMain::isoToDisplay(book.yearStart());
    if (d->day) d->day->setShownDate(s.curDate);
    reopenChart();
    if (d->day) d->day->showBalances();
}

void frmMain::Private::selectShownYear() {
    // The selection is set without signals. If no entry matches the open year it stays as it was,
    // and if several match, the last one is selected.
    const QSignalBlocker block(q->coYear);
    const int finYear = YearBook::instance().finYear();
    for (int i = 0; i < q->coYear->count(); ++i)
        if (static_cast<int>(gMain::val(q->coYear->itemText(i).left(4))) == finYear)
            q->coYear->setCurrentIndex(i);
}

void frmMain::reArrangeGrid() {
    if (d->day) d->day->arrangeGrid();
}

void frmMain::showDayGrid() {
    // The figures stay hidden until someone has logged in, so an earlier request does nothing.
    if (!gMain::state().loggedIn) return;
    reArrangeGrid();
    d->showBalances();
    if (!d->day) return;
    d->day->showFigures(true);
    d->day->widget()->show();
    fgData->show();
    fgData->setFocus();
}

void frmMain::mvPick_KeyDown(int& keyCode, int shift) {
    if (shift != 0) return;
    if (keyCode == 27) {
        pbPick->hide();
    } else if (keyCode == 13) {
        // The panel closes before the day is loaded, so it doesn't lie over the view or a warning
        // that showPickedDay puts up.
        pbPick->hide();
        if (d->day) d->day->showPickedDay(d->pickSelected(), true);
    }
}

// ---------------------------------------------------------------- views

void frmMain::resetViews() {
    pbPick->hide();
    // A report on show first goes back one view in its history; the cash book returns when that
    // finds nothing to go back to.
    if (d->report && d->report->isShown() && !d->report->showPreviousView()) showCashBookView();
    if (fgData && fgData->isVisible()) fgData->setFocus();
}

void frmMain::showCashBookView() {
    if (d->report) d->report->hideView();
    if (!d->day) return;
    d->day->widget()->show();
    fgData->show();
}

void frmMain::hidePanesUnder(const MainPane* shown) {
    // With a null argument no pane is spared and all of them are told to hide.
    for (MainPane* pane : d->panes())
        if (pane != shown) pane->hideUnder();
}

void frmMain::setChartCurrent(bool current) {
    d->chartCurrent = current;
}

void frmMain::reopenChart() {
    // Does nothing unless setChartCurrent(true) was the last word on the chart, so a change of
    // year doesn't bring up a chart nobody had open.
    if (d->chartCurrent) MainDispatch::instance().run(menuKey::chartOfAccounts);
}

DayViewPane* frmMain::dayPane() const {
    return d->day;
}

ReportViewPane* frmMain::reportPane() const {
    // Builds the waiting panes first, so a call made before the login doesn't get null merely
    // because it came early. The result is still null when no report pane is registered.
    d->buildLaterPanes();
    return d->report;
}

QList<FlexGrid*>& frmMain::fgReport() {
    d->buildLaterPanes();
    // Without a report pane the reference goes to a list held by d, so callers can test isEmpty()
    // and need no null check.
    return d->report ? d->report->grids() : d->noReports;
}

void frmMain::Private::buildPane(const QString& role) {
    MainDispatch& dispatch = MainDispatch::instance();
    // The factory is called straight away, so the role has to be one that MainDispatch has listed.
    // The factory itself may return no pane, and nothing is hosted then.
    std::unique_ptr<MainPane> pane = dispatch.pane(role.toLatin1().constData())(*q);
    if (!pane) return;
    if (role == QLatin1String(paneRole::day))
        day = dynamic_cast<DayViewPane*>(pane.get());
    else if (role == QLatin1String(paneRole::report))
        report = dynamic_cast<ReportViewPane*>(pane.get());
    // Empty while the constructor builds the first panes, which it connects itself afterwards;
    // this way no grid is connected twice.
    if (wheelScroll)
        for (FlexGrid* grid : pane->wheelGrids())
            wheelScroll(grid);
    // hosted owns the pane from here on; day and report merely point at it.
    hosted.push_back(std::move(pane));
}

void frmMain::Private::buildLaterPanes() {
    if (laterRoles.isEmpty()) return;
    // The list is emptied before a factory runs. A factory that calls reportPane or fgReport
    // therefore doesn't start the building again, but sees the panes built so far.
    const QStringList roles = std::exchange(laterRoles, {});
    // Marks where the new panes begin, since the older ones already stand at the slider's step.
    // With two panes hosted and three added, the zoom loop covers indexes 2 to 4 and takes their
    // grids from 0 to zoomSlider.
    const size_t before = hosted.size();
    for (const QString& role : roles)
        buildPane(role);
    // Placed and zoomed as the panes built with the frame were.
    if (zoomSlider != 0)
        for (size_t i = before; i < hosted.size(); ++i)
            for (FlexGrid* g : hosted[i]->zoomGrids())
                gridZoom::step(g, 0, zoomSlider);
    q->Form_Resize();
}

bool frmMain::isLoadingFile() const {
    return d->fileLoading;
}

void frmMain::togglePicker() {
    if (pbPick->isHidden()) mvPick(); // built before it shows, the panel sized to it
    pbPick->setVisible(!pbPick->isVisible());
    if (pbPick->isVisible()) {
        // The year's days, opened on the day on show.
        YearBook& book = YearBook::instance();
        const auto first = gMain::parseIsoDate(book.yearStart());
        const auto last = gMain::parseIsoDate(book.yearEnd());
        QCalendarWidget* month = mvPick();
        // The range goes before the selection, because the calendar accepts a selected date within
        // its current range.
        if (first && last) month->setDateRange(*first, *last);
        if (d->day)
            if (const auto shown = gMain::parseDisplayDate(d->day->shownDate())) {
                month->setSelectedDate(*shown);
                // Selecting a day that is already selected doesn't turn the page, so the month is
                // set as well, in case the user had leafed to another one.
                month->setCurrentPage(shown->year(), shown->month());
            }
        // Widgets of panes built after the panel are stacked above it, so it is brought to the
        // front.
        pbPick->raise();
        coYear->setFocus();
    }
}

QList<MainPane*> frmMain::Private::panes() const {
    // The list is built anew for each call, in hosting order, and its pointers are borrowed from
    // hosted.
    QList<MainPane*> list;
    for (const auto& pane : hosted)
        list << pane.get();
    return list;
}

FlexGrid* frmMain::Private::reportGridOnShow() const {
    return report ? report->gridOnShow() : nullptr;
}

void frmMain::Private::showBalances() {
    if (day) day->showBalances();
}

void frmMain::Private::moveCursorAfterList(ctrl_ListObject* list, double x, double y) {
    // The position arrives in twips within the list and is moved 480 twips down. At 96 dpi, x 1500
    // and y 300 become 100 and 52 pixels, which are then turned into screen coordinates.
    const QPoint target = list->mapToGlobal(QPoint(px(int(x)), px(int(y) + 480)));
    QCursor::setPos(target);
}

void frmMain::showStatus(const QString& text) {
    lblTmr->setCaption(text);
    lblTmr->Refresh();
    // The width is read after the new caption is in place, so the right edge stays 360 twips from
    // the window's edge. At 96 dpi a 200 pixel label in a 1024 pixel window starts at x 800.
    lblTmr->move(width() - lblTmr->width() - d->px(360), lblTmr->y());
    lblTmr->raise();
    lblTmr->setEnabled(true);
}

// ---------------------------------------------------------------- zoom

int frmMain::zoomValue() const {
    return slideZoom->value();
}

void frmMain::setZoomValue(int step) {
    // The slider's valueChanged does the zooming and stores the setting. Passing the present step
    // emits no signal and so changes nothing.
    slideZoom->setValue(step);
}

void frmMain::updateFGZoom() {
    // fgReport first builds any waiting panes. The last grid in the list is taken, and an empty
    // list passes null on.
    updateFGZoom(fgReport().isEmpty() ? nullptr : fgReport().last());
}

void frmMain::updateFGZoom(FlexGrid* fg) {
    gridZoom::bringToStep(fg, d->zoomSlider);
}

void frmMain::Private::applyZoom(int from, int to) {
    if (from == to) return;
    for (MainPane* pane : panes())
        for (FlexGrid* g : pane->zoomGrids()) {
            gridZoom::step(g, from, to);
            // Each visible grid takes the focus in turn, so with several the last one in pane
            // order ends up with it.
            if (g->isVisible()) g->setFocus();
        }
}

// ---------------------------------------------------------------- layout

void frmMain::Form_Resize() {
    // A minimised window is not laid out; event() calls this again when it comes back.
    if (isMinimized()) return;
    mainLayout::LayoutInput in;
    // The layout works in twips throughout: pixels go in through tw, and results come out through
    // px or placeWidget. The list controls and the timer label take twips directly.
    in.innerWidth = d->tw(width());
    in.innerHeight = d->tw(height());
    in.windowWidth = in.innerWidth;
    in.lblTmrWidth = lblTmr->Width();
    const mainLayout::LayoutResult r = mainLayout::layout(in);

    mainLayout::placeWidget(cpPic, r.cpPic);
    mainLayout::placeWidget(pbPic, r.pbPic);
    lstMain->setLeft(r.lstMain.left);
    lstMain->setTop(r.lstMain.top);
    lstMain->setWidth(2295);
    // Allows 360 twips for each entry and 720 besides, so ten entries make 4320 twips, which is
    // 288 pixels at 96 dpi.
    lstMain->setHeight(mainMenu::mainItems().size() * 360 + 720);
    lstTools->setLeft(r.lstTools.left);
    lstTools->setTop(r.lstTools.top);
    lstTools->setWidth(2500);
    mainLayout::placeWidget(cpContent, r.content);
    for (MainPane* pane : d->panes())
        pane->place(r);
    mainLayout::placeWidget(lnWt, r.lnWt);
    lbl_Statusbar->adjustSize();
    // Just the position comes from the layout; the size is the one adjustSize has found for the
    // text.
    lbl_Statusbar->move(d->px(r.lblStatusbar.left), d->px(r.lblStatusbar.top));

    cpCalc->setGeometry(d->px(r.cpCalc.left), d->px(r.cpCalc.top), cpCalc->width(),
                        cpCalc->height());
    lblTmr->setLeft(r.lblTmr.left);
    lblTmr->setTop(r.lblTmr.top);
    pbSlide->setGeometry(d->px(r.pbSlide.left), d->px(r.pbSlide.top), d->px(r.pbSlide.width),
                         d->px(300));
    // The date picker hangs under the date strip.
    d->placePicker();
    skinForm->lower();
}

void frmMain::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
}

bool frmMain::event(QEvent* e) {
    // Form_Resize skipped the window while it was minimised, so a change to another state lays it
    // out again.
    if (e->type() == QEvent::WindowStateChange && !isMinimized()) Form_Resize();
    return QWidget::event(e);
}

// ---------------------------------------------------------------- end

void frmMain::Form_Unload() {
    // The work is done once. loadYear may already have unloaded the window when closeEvent or
    // Form_Load calls this again.
    if (d->unloading) return;
    // Set before the rest, so that a close event arriving during the shutdown doesn't ask the user
    // again.
    d->unloading = true;
    SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    // Undoes the wheel hooks of Form_Load under the same flag.
    if (s.isCompiled)
        for (MainPane* pane : d->panes())
            for (FlexGrid* g : pane->wheelGrids())
                gMouseScroll::unhookWheel(g);
    // The file is closed before the program ends.
    for (const auto& c : {book.connection(), book.secondConnection()})
        if (c) c->close();
    // The connections were closed explicitly above, because dropping the book's shared pointers
    // would not close one that is still held elsewhere.
    book.setConnection(nullptr);
    book.setSecondConnection(nullptr);
    hide();
    appControl::quit(0);
}

// The question is skipped once unloading is set, so a close that belongs to the program's own end
// can't be refused.
void frmMain::closeEvent(QCloseEvent* e) {
    // The title bar's close asks as Exit does; No keeps the window as it was.
    if (!d->unloading && gMain::beepMsg(QStringLiteral("Are you sure to exit the application."),
                                        msgCode::Exclamation, msgCode::YesNo,
                                        QStringLiteral("Exit")) != msgCode::Yes) {
        e->ignore();
        return;
    }
    e->accept();
    Form_Unload();
}
