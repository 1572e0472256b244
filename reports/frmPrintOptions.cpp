/*
 * Collects what a report should cover and starts it. load builds the window and fills it for the
 * open year, the change handlers keep pages 0 to 3 in step, options gathers the choices and
 * cbOk_Click hands them to dispatchReport. Drill-down and the day view use the same path: they set
 * the controls by code and then run cbOk_Click. The report kind lives in the shared SessionState
 * and must be set before options reads it. okBlocked, m_okRunning, m_tabSwitching and the shared
 * gridBusy flag keep handlers from acting at the wrong time.
 */
#include "reports/frmPrintOptions.h"

#include "controls/ctrl_SkinableButton.h"
#include "controls/ctrl_SkinableForm.h"
#include "controls/ctrl_TimerLabel.h"
#include "core/MainDispatch.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "core/shell/MainPane.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/TypedDateEdit.h"
#include "core/widgets/WidgetHelpers.h"
#include "core/widgets/cls_AutoComplete.h"
#include "reports/DrillTargets.h"
#include "reports/MainHeads.h"
#include "reports/ReportDispatch.h"
#include "reports/ReportView.h"
#include "reports/ReportViewChrome.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

using reports::Period;

namespace {

// The constructor fills this and unload empties it; QPointer also clears it if the main window
// deletes the dialog as its child.
QPointer<frmPrintOptions>& slot() {
    static QPointer<frmPrintOptions> w;
    return w;
}

// An item's row is not its month (row 1 holds "10"), so months are set and read as text, not by
// index.
const QStringList& monthItems() {
    // As the sorted combo lists them.
    static const QStringList items{"1", "10", "11", "12", "2", "3", "4", "5", "6", "7", "8", "9"};
    return items;
}

QLabel* captionLabel(QWidget* parent, const QString& text, const QRect& r) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background-color: #4A6A94;"));
    l->setGeometry(r);
    return l;
}

QComboBox* combo(QWidget* parent, const QString& name, const QRect& r, bool editable) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    c->setGeometry(r);
    return c;
}

bool lessNoCase(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

// The name of a bank from a bank account's head: up to and including the first
// "bank", else the text before the first ",".
QString bankName(const QString& head) {
    // The 4 is the length of "bank": "City Bank, Main Road" gives "City Bank", while "Town
    // Society, North" has no "bank" and is cut at the comma to "Town Society".
    const int bank = head.indexOf(QStringLiteral("bank"), 0, Qt::CaseInsensitive);
    if (bank >= 0) return head.left(bank + 4);
    const int comma = head.indexOf(QLatin1Char(','));
    return comma >= 0 ? head.left(comma) : head;
}

// Kinds 1 to 4 sit on pages 0 to 3. Kind 0 gives -1, so a result is range-checked before it
// indexes the period arrays in options and drillDown.
int pageOfKind(int kind) {
    return kind == reports::kindCollection ? 4 : kind - 1;
}

} // namespace

// Only builds and connects the controls; Form_Load puts in the dates, lists and database path. The
// pages come first because the captions of the timer labels and the completers further down use
// controls made by the page builders.
frmPrintOptions::frmPrintOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPrintOptions"));
    setWindowFlag(Qt::Tool); // not in the taskbar
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    // The pickers, year lists and report file belong to the year they were
    // loaded for: another year's open drops them, the next report loads afresh.
    connect(&YearBook::instance(), &YearBook::yearOpened, this, [] { unload(); });
    const QMargins m = ctrl_SkinableForm::contentMargins();

    tabPrint = new QTabWidget(this);
    tabPrint->setObjectName(QStringLiteral("tabPrint"));
    // Pages by tab: the control arrays are indexed by page.
    const std::array<int, 7> pageOfTab{0, 1, 2, 3, 5, 6, 4};
    const QStringList captions{
        "&Cash Book", "&Receipts and Payments", "&Schedules", "&Ledger", "SB",
        "FD",         "Collection of &Account"};
    for (int t = 0; t < 7; ++t) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("pbPrint%1").arg(pageOfTab[t]));
        pbPrint[pageOfTab[t]] = page;
        tabPrint->addTab(page, captions[t]);
    }
    // Every tab shown whole (no scroll arrows) and every page's rows with room below.
    const int w = qMax(597, tabPrint->tabBar()->sizeHint().width() + 24), h = 290;
    resize(m.left() + w + m.right(), m.top() + h + m.bottom());
    skinForm = ctrl_SkinableForm::applyDialogSkin(this, QStringLiteral("Print/View Options"));
    // The skin is created after the tab widget and would cover it, so it goes to the bottom of the
    // stack.
    skinForm->lower();
    setWindowTitle(QStringLiteral("Print/View Options"));
    tabPrint->setGeometry(m.left() + 6, m.top() + 6, w - 12, h - 52);
    buildPeriodPage(0, true, false);
    buildPeriodPage(1, true, false);
    ckWithBal = new QCheckBox(QStringLiteral("&With Balance"), pbPrint[1]);
    ckWithBal->setObjectName(QStringLiteral("ckWithBal1"));
    ckWithBal->setChecked(true);
    // Beside the daily row's "to" date, not over it.
    ckWithBal->setGeometry(440, 12, qMax(120, ckWithBal->sizeHint().width()), 22);
    buildSchedulesPage();
    buildPeriodPage(2, false, false);
    buildPeriodPage(3, true, true);
    // Has to follow buildPeriodPage(3), because it moves the period controls already on that page
    // down to make room for the account boxes.
    buildLedgerBoxes();
    buildCollectionPage();
    // These two pages hold just a loading line: choosing their tab switches to the Ledger tab and
    // builds the report at once.
    for (int p : {5, 6}) {
        auto* l =
            new QLabel(p == 5 ? QStringLiteral(" Loading Bank Wise Annual Ledger...")
                              : QStringLiteral(" Loading Bank Wise Annual Fixed Deposites ..."),
                       pbPrint[p]);
        l->setGeometry(20, 40, 500, 22);
    }
    lblTmr[0]->setCaption(QStringLiteral("Invalid Entry"));
    for (int i = 1; i < 4; ++i)
        lblTmr[i]->setCaption(QStringLiteral("Invalid Month"));

    cbOk = gMain::makeSkinnedButton(this, QStringLiteral("cbOk"), QStringLiteral("Ok"));
    cbCancel = gMain::makeSkinnedButton(this, QStringLiteral("cbCancel"), QStringLiteral("Cancel"));
    cbOk->setGeometry(m.left() + w - 200, m.top() + h - 38, 88, 28);
    cbCancel->setGeometry(m.left() + w - 104, m.top() + h - 38, 88, 28);
    connect(cbOk, &ctrl_SkinableButton::Click, this, &frmPrintOptions::cbOk_Click);
    connect(cbCancel, &ctrl_SkinableButton::Click, this, &frmPrintOptions::cbCancel_Click);
    // A tab change made by code sets m_tabSwitching first; without the test, switching back to
    // Ledger would run tabPrint_Click again and change the report kind.
    connect(tabPrint, &QTabWidget::currentChanged, this, [this](int t) {
        if (!m_tabSwitching) tabPrint_Click(t);
    });

    // The completers look up accounts in Heads that have a code. They get their database path
    // later, in Form_Load, when a data file is open.
    auto autoComplete = [this](QLineEdit* box, const char* field) {
        auto* ac = new cls_AutoComplete(this);
        ac->setTableName(QStringLiteral("Heads"));
        ac->setFieldName(QString::fromLatin1(field));
        ac->setConditionWhere(QStringLiteral("Code <> ''"));
        ac->setTheTextbox(box);
        return ac;
    };
    acCode = autoComplete(tbCode, "Code");
    acCodeTo = autoComplete(tbCodeTo, "Code");
    acHead = autoComplete(tbHead, "Head_AC");
    acHeadTo = autoComplete(tbHeadTo, "Head_AC");
    slot() = this;
}

// unload clears the slot before the delayed delete, and a new window may fill it in between, so
// the old one clears it only if it is still its own.
frmPrintOptions::~frmPrintOptions() {
    if (slot() == this) slot() = nullptr;
}

// Creates the full set of period controls even where a row is not wanted, and hides the daily row
// instead of leaving it out. The loops over pages 0 to 3 can so use the arrays without null tests.
// The annual option exists on the Ledger page alone.
QWidget* frmPrintOptions::buildPeriodPage(int page, bool daily, bool annual) {
    QWidget* p = pbPrint[page];
    auto* group = new QButtonGroup(p);
    // Schedules has no daily row: its month and year rows follow its boxes.
    const int top = page == 2 ? 70 : 12;
    // Options made here join the page's one button group, so checking one clears the others;
    // Annual View is made the same way and excludes them too.
    auto option = [&](const QString& text, const QString& name, int y) {
        auto* ob = new QRadioButton(text, p);
        ob->setObjectName(name + QString::number(page));
        ob->setGeometry(12, y, 110, 22);
        group->addButton(ob);
        return ob;
    };
    obDaily[page] = option(QStringLiteral("&Daily"), QStringLiteral("obDaily"), top);
    obMonth[page] = option(QStringLiteral("&Monthly"), QStringLiteral("obMonth"), top + 30);
    obYear[page] = option(QStringLiteral("&Yearly"), QStringLiteral("obYear"), top + 60);
    // A whole date is typed, and its range checked when it is whole.
    dtpFrom[page] = new TypedDateEdit(p);
    dtpTo[page] = new TypedDateEdit(p);
    for (QDateEdit* d : {dtpFrom[page], dtpTo[page]}) {
        d->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
        d->setCalendarPopup(true);
    }
    dtpFrom[page]->setObjectName(QStringLiteral("dtpFrom%1").arg(page));
    dtpTo[page]->setObjectName(QStringLiteral("dtpTo%1").arg(page));
    auto* dailyFrom = new QLabel(QStringLiteral("From"), p);
    dailyFrom->setGeometry(130, top, 40, 22);
    dtpFrom[page]->setGeometry(170, top, 110, 22);
    auto* dailyTo = new QLabel(QStringLiteral("to"), p);
    dailyTo->setGeometry(290, top, 20, 22);
    dtpTo[page]->setGeometry(310, top, 110, 22);
    coFrom[page] =
        combo(p, QStringLiteral("coFrom%1").arg(page), QRect(170, top + 30, 60, 22), true);
    coTo[page] = combo(p, QStringLiteral("coTo%1").arg(page), QRect(310, top + 30, 60, 22), true);
    (new QLabel(QStringLiteral("From"), p))->setGeometry(130, top + 30, 40, 22);
    (new QLabel(page == 2 ? QStringLiteral("To") : QStringLiteral("to"), p))
        ->setGeometry(290, top + 30, 20, 22);
    for (QComboBox* c : {coFrom[page], coTo[page]}) {
        c->addItems(monthItems());
        // Set before the change signals are connected further down, so the starting month does not
        // run coFrom_Change while the page is half built.
        c->setEditText(QStringLiteral("4"));
        watch(c);
        // The inner line edit is a widget of its own, so it needs the event filter as well as its
        // combo box.
        watch(c->lineEdit());
    }
    coYear[page] =
        combo(p, QStringLiteral("coYear%1").arg(page), QRect(170, top + 60, 80, 22), false);
    // Hidden but still in use: loadDBGroups and drillDown read the year from its text, and
    // setReportYear keeps it on the report's year.
    coYear[page]->hide();
    coAYear[page] =
        combo(p, QStringLiteral("coAYear%1").arg(page), QRect(170, top + 90, 80, 22), true);
    coAYear[page]->hide();
    lblTmr[page] = new ctrl_TimerLabel(p);
    lblTmr[page]->setObjectName(QStringLiteral("lblTmr%1").arg(page));
    lblTmr[page]->setGeometry(440, top + 30, 120, 22);
    if (!daily) {
        obDaily[page]->hide();
        dtpFrom[page]->hide();
        dtpTo[page]->hide();
        dailyFrom->hide();
        dailyTo->hide();
    }
    if (annual) {
        obAnnualy = option(QStringLiteral("A&nnual View"), QStringLiteral("obAnnualy"), top + 90);
        connect(obAnnualy, &QRadioButton::clicked, this,
                [this] { periodClicked(3, Period::Annual); });
    }
    // clicked comes from the user's choice and not from setChecked, so selectPeriod can check
    // these buttons by code without coming back into periodClicked or moving the focus.
    connect(obDaily[page], &QRadioButton::clicked, this,
            [this, page] { periodClicked(page, Period::Daily); });
    connect(obMonth[page], &QRadioButton::clicked, this,
            [this, page] { periodClicked(page, Period::Monthly); });
    connect(obYear[page], &QRadioButton::clicked, this,
            [this, page] { periodClicked(page, Period::Yearly); });
    connect(coFrom[page], &QComboBox::editTextChanged, this, [this, page] { coFrom_Change(page); });
    connect(coTo[page], &QComboBox::editTextChanged, this, [this, page] { coTo_Change(page); });
    connect(coYear[page], &QComboBox::currentTextChanged, this,
            [this, page] { coYear_Change(page); });
    connect(coAYear[page], &QComboBox::editTextChanged, this,
            [this, page] { coAYear_Change(page); });
    // The false says the date was changed and not merely that the calendar closed, so outside a
    // busy load the page goes to Daily.
    connect(dtpFrom[page], &QDateEdit::dateChanged, this,
            [this, page] { dtpFrom_Change(page, false); });
    connect(dtpTo[page], &QDateEdit::dateChanged, this, [this, page] {
        // While gridBusy is set the dates are being filled by code, which must not turn the period
        // to Daily.
        if (!gMain::state().gridBusy) selectPeriod(page, Period::Daily);
    });
    for (QWidget* w : {static_cast<QWidget*>(dtpFrom[page]), static_cast<QWidget*>(dtpTo[page])})
        watch(w);
    return p;
}

// Group and Type start disabled and are released by coGenAc_Change for the general accounts that
// use them.
void frmPrintOptions::buildSchedulesPage() {
    QWidget* p = pbPrint[2];
    captionLabel(p, QStringLiteral(" General A/c"), QRect(12, 12, 100, 22));
    coGenAc = combo(p, QStringLiteral("coGenAc2"), QRect(116, 12, 300, 22), false);
    lblGroup = captionLabel(p, QStringLiteral(" Group"), QRect(12, 40, 100, 22));
    coGroup[2] = combo(p, QStringLiteral("coGroup2"), QRect(116, 40, 300, 22), false);
    coGroup[2]->setToolTip(QStringLiteral("Bank Names"));
    coGroup[2]->setEnabled(false);
    lblGroup->setEnabled(false);
    lblType = captionLabel(p, QStringLiteral(" Type"), QRect(12, 68, 100, 22));
    coType = combo(p, QStringLiteral("coType2"), QRect(116, 68, 160, 22), false);
    // options sends the part before " - ", so the text in front of the dash is what the report
    // receives; keep that form when adding a type.
    coType->addItems({"All", "CH - Cheque", "MT - Money Transfer", "PA - Payable at Par"});
    coType->setToolTip(QStringLiteral("Type of Transaction"));
    coType->setEnabled(false);
    lblType->setEnabled(false);
    captionLabel(p, QStringLiteral(" Amount"), QRect(290, 68, 70, 22));
    coAmount[2] = combo(p, QStringLiteral("coAmount2"), QRect(362, 68, 90, 22), false);
    // The report gets the row number, not the text: "> 0" is sent as 2. Keep the order here the
    // same as on the Collection page.
    coAmount[2]->addItems({"All", ">= 1000", "> 0", "< 0", "= 0"});
    coAmount[2]->setToolTip(QStringLiteral("Balance Amount"));
    connect(coGenAc, &QComboBox::currentTextChanged, this, [this] { coGenAc_Change(); });
    for (QWidget* w : {coGenAc, coGroup[2], coType, coAmount[2]})
        watch(w);
}

// Moves the page's existing children down by 64 and then adds the account range above them, so the
// month row goes from 42 to 106. Only direct children are moved: the parts inside a combo box or
// date box are placed relative to it and would otherwise shift twice.
void frmPrintOptions::buildLedgerBoxes() {
    QWidget* p = pbPrint[3];
    // The period controls sit below the account range on this page.
    for (QWidget* w : p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->move(w->x(), w->y() + 64);
    captionLabel(p, QStringLiteral(" Code"), QRect(60, 6, 90, 20));
    captionLabel(p, QStringLiteral(" Head of A/c"), QRect(156, 6, 300, 20));
    (new QLabel(QStringLiteral("From"), p))->setGeometry(12, 28, 40, 22);
    (new QLabel(QStringLiteral("To"), p))->setGeometry(12, 54, 40, 22);
    auto box = [p, this](const QString& name, const QRect& r) {
        auto* b = new QLineEdit(p);
        b->setObjectName(name);
        b->setGeometry(r);
        watch(b);
        return b;
    };
    tbCode = box(QStringLiteral("tbCode3"), QRect(60, 28, 90, 22));
    tbHead = box(QStringLiteral("tbHead3"), QRect(156, 28, 300, 22));
    tbCodeTo = box(QStringLiteral("tbCodeTo3"), QRect(60, 54, 90, 22));
    tbHeadTo = box(QStringLiteral("tbHeadTo3"), QRect(156, 54, 300, 22));
    ckBankWise = new QCheckBox(QStringLiteral("Select Bank Wise"), p);
    ckBankWise->setObjectName(QStringLiteral("ckBankWise"));
    ckBankWise->setGeometry(440, 160, 140, 22);
    // Stays hidden until updateBankWise finds an Annual View of B alone or D alone.
    ckBankWise->hide();
    // textChanged also fires for setText, so codes put in by setLedgerCodes look up their heads
    // like typed ones. The last argument marks the From box.
    connect(tbCode, &QLineEdit::textChanged, this, [this] { tbCode_Change(tbCode, tbHead, true); });
    connect(tbCodeTo, &QLineEdit::textChanged, this,
            [this] { tbCode_Change(tbCodeTo, tbHeadTo, false); });
    connect(tbHead, &QLineEdit::textChanged, this, [this] { tbHead_Change(tbHead, tbCode); });
    connect(tbHeadTo, &QLineEdit::textChanged, this, [this] { tbHead_Change(tbHeadTo, tbCodeTo); });
}

// Holds a bank and an amount choice but no period controls, which is why the period code stops at
// page 3.
void frmPrintOptions::buildCollectionPage() {
    QWidget* p = pbPrint[4];
    captionLabel(p, QStringLiteral(" Banks"), QRect(12, 12, 100, 22));
    coGroup[4] = combo(p, QStringLiteral("coGroup4"), QRect(116, 12, 300, 22), false);
    coGroup[4]->setToolTip(QStringLiteral("Bank Names"));
    captionLabel(p, QStringLiteral(" Amount"), QRect(12, 40, 100, 22));
    coAmount[4] = combo(p, QStringLiteral("coAmount4"), QRect(116, 40, 90, 22), false);
    coAmount[4]->addItems({"All", ">= 1000", "> 0", "< 0", "= 0"});
    coAmount[4]->setToolTip(QStringLiteral("Balance Amount"));
    for (QWidget* w : {coGroup[4], coAmount[4]})
        watch(w);
}

void frmPrintOptions::watch(QWidget* w) {
    if (w) w->installEventFilter(this);
}

// ---------------------------------------------------------------- loading

frmPrintOptions* frmPrintOptions::instance() {
    return slot();
}

// Builds the window on first use or after unload and otherwise returns the one in place with its
// choices kept. Form_Load runs once per window; showing it again does not reset it.
frmPrintOptions* frmPrintOptions::load() {
    if (!slot()) {
        auto* w = new frmPrintOptions(frmMain::instance());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->Form_Load();
    }
    return slot();
}

// Empties the slot at once, so instance gives null and load can make a fresh window before the old
// one is gone. The delete is put off with deleteLater because the call may come from one of the
// window's own handlers, such as Cancel.
void frmPrintOptions::unload() {
    if (frmPrintOptions* w = slot()) {
        gMain::setTopMost(w, false);
        w->hide();
        slot() = nullptr;
        w->deleteLater();
    }
}

// Fills the new window for the open year: year lists and dates first, then months, completers and
// report year, and last the account lists, which are read from the report year's file.
void frmPrintOptions::Form_Load() {
    SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    const bool wasBusy = s.gridBusy;
    // Keeps the date handlers from choosing Daily while the pickers are filled; the former value
    // is put back below.
    s.gridBusy = true;
    if (frmMain* w = frmMain::instance())
        if (DayViewPane* day = w->dayPane()) s.curDate = day->shownDate();
    pageIndex = tabPrint->currentIndex();
    // The accounting year runs from 1 April to 31 March: finYear 2023 covers 01-04-2023 to
    // 31-03-2024.
    const QDate first(book.finYear(), 4, 1);
    const QDate last(book.finYear() + 1, 3, 31);
    for (int p = 0; p < 4; ++p) {
        // Filling the year lists is no choice of a year.
        const QSignalBlocker b1(coYear[p]), b2(coAYear[p]);
        coYear[p]->clear();
        coAYear[p]->clear();
        coYear[p]->addItems(book.yearList());
        coAYear[p]->addItems(book.yearList());
        dtpFrom[p]->setDateRange(first, last);
        dtpFrom[p]->setDate(first);
        dtpTo[p]->setDateRange(first, last);
        // To opens on the day of the last entry; updateDTP then replaces it with today if today
        // lies in the year. A past year thus keeps its last entry's day.
        if (const auto lastEntry = gMain::parseIsoDate(book.lastDateIso()))
            dtpTo[p]->setDate(*lastEntry);
    }
    updateDTP();
    // A current month outside 1 to 12 falls back to 4, the first month of the accounting year.
    const QString month =
        s.curMonth >= 1 && s.curMonth <= 12 ? QString::number(s.curMonth) : QStringLiteral("4");
    for (int p = 0; p < 4; ++p) {
        obYear[p]->setChecked(true);
        const QSignalBlocker b1(coFrom[p]), b2(coTo[p]);
        coFrom[p]->setEditText(month);
        coTo[p]->setEditText(month);
    }
    if (!book.dataFile().isEmpty()) {
        // Without a data file the completers are left without a path and are not initialised.
        for (cls_AutoComplete* ac : {acCode, acCodeTo, acHead, acHeadTo}) {
            ac->setDatabasePathName(book.dataFile());
            ac->Init();
        }
    }
    coAmount[2]->setCurrentIndex(0);
    coType->setCurrentIndex(0);
    coAmount[4]->setCurrentIndex(0);
    // Goes before loadDBGroups, which opens the connection string that is set here.
    setReportYear(book.finYear());
    loadDBGroups();
    s.gridBusy = wasBusy;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Puts From on the first day of the open year and To on today when today is in that year;
// otherwise To keeps its date. Signals are blocked so that no period option changes.
void frmPrintOptions::updateDTP() {
    YearBook& book = YearBook::instance();
    const QDate first(book.finYear(), 4, 1);
    const QDate last(book.finYear() + 1, 3, 31);
    const QDate today = QDate::currentDate();
    for (int p = 0; p < 4; ++p) {
        const QSignalBlocker b1(dtpFrom[p]), b2(dtpTo[p]);
        dtpFrom[p]->setDateRange(first, last);
        dtpFrom[p]->setDate(first);
        dtpTo[p]->setDateRange(first, last);
        if (today >= first && today <= last) dtpTo[p]->setDate(today);
    }
}

void frmPrintOptions::setReportYear(int year) {
    YearBook& book = YearBook::instance();
    // Text that gives no usable year, such as one read as 0, leaves the present report year and
    // file as they are.
    if (year < 1900) return;
    m_reportYear = QString::number(year);
    // The file name is the prefix followed by the starting year: for 2023 it ends in 2023.MDB, in
    // the data folder of the open book.
    m_reportYearFile = book.dataFolder() + QLatin1Char('/') + book.filePrefix() + m_reportYear +
                       QStringLiteral(".MDB");
    m_reportConnStr = gMain::connectionString(m_reportYearFile);
    const QDate first(year, 4, 1);
    const QDate last(year + 1, 3, 31);
    for (int p = 0; p < 4; ++p) {
        // Without the blockers, choosing the year in coYear would run coYear_Change, which calls
        // this method again, and the dates would switch the pages to Daily.
        const QSignalBlocker b1(coYear[p]), b2(coAYear[p]), b3(dtpFrom[p]), b4(dtpTo[p]);
        const int i = coYear[p]->findText(m_reportYear);
        // A year not in the list gives -1, and the box then keeps what it shows while the report
        // year still changes.
        if (i >= 0) coYear[p]->setCurrentIndex(i);
        const int a = coAYear[p]->findText(m_reportYear);
        if (a >= 0) coAYear[p]->setCurrentIndex(a);
        // Every page's pickers move into the year; a To day already inside it stays.
        const QDate to = dtpTo[p]->date();
        dtpFrom[p]->setDateRange(first, last);
        dtpFrom[p]->setDate(first);
        dtpTo[p]->setDateRange(first, last);
        // The To day was read before the range was set, since the range would clamp it. 10-05-2023
        // taken into year 2024 becomes 31-03-2025, not the clamped 01-04-2024.
        dtpTo[p]->setDate(to >= first && to <= last ? to : last);
    }
}

// Refills the general accounts and bank names from the report year's file. The year shown on the
// current kind's page decides which file that is, so setReportYear runs first if the two differ.
void frmPrintOptions::loadDBGroups() {
    SessionState& s = gMain::state();
    if (s.reportKind == 0) s.reportKind = reports::kindSchedules;
    pageIndex = pageOfKind(s.reportKind);
    if (pageIndex >= 0 && pageIndex < 4) {
        const int year = int(gMain::val(coYear[pageIndex]->currentText()));
        if (year >= 1900 && QString::number(year) != m_reportYear) setReportYear(year);
    }
    {
        // Clearing would otherwise run coGenAc_Change on an empty text.
        const QSignalBlocker b(coGenAc);
        coGenAc->clear();
    }
    lstGroup.clear();
    QStringList groups;
    // A connection of its own: the shared one stays on the open file.
    db::Connection conn;
    // Without a connection string, or when the file can't be opened, the general accounts stay
    // empty and the method ends before the bank boxes are refilled.
    if (m_reportConnStr.isEmpty() || !conn.openConnectionString(m_reportConnStr).ok()) return;
    auto heads =
        conn.query(QStringLiteral("SELECT Code, Head_AC FROM Heads WHERE Level=? AND G_D=?"),
                   {1, QStringLiteral("G")});
    if (heads.ok())
        for (const db::Row& r : *heads) {
            const QString code = r.text(QStringLiteral("Code"));
            const QString head = r.text(QStringLiteral("Head_AC"));
            // The "code - head" form matters to others: coGenAc_Change tests its first letters,
            // and tbCode_Change and selectGeneralAc look items up by it.
            if (!code.isEmpty() && !head.isEmpty()) groups << code + QStringLiteral(" - ") + head;
        }
    std::sort(groups.begin(), groups.end(), lessNoCase);
    // Heads of level 2 in group B are bank accounts; bankName cuts each to the bank, so several
    // accounts can give the same name.
    auto banks = conn.query(QStringLiteral("SELECT Head_AC FROM Heads WHERE Level=? AND Groups=?"),
                            {2, QStringLiteral("B")});
    if (banks.ok())
        for (const db::Row& r : *banks) {
            const QString head = r.text(QStringLiteral("Head_AC"));
            if (!head.isEmpty()) lstGroup << bankName(head);
        }
    conn.close();
    std::sort(lstGroup.begin(), lstGroup.end(), lessNoCase);
    coGenAc->addItems(groups);
    if (coGenAc->count() > 0) coGenAc->setCurrentIndex(0);
    // Called directly because filling the empty box may already have made row 0 current, and then
    // setCurrentIndex(0) reports no change. It also disables Group and Type when the list is
    // empty.
    coGenAc_Change();
    QStringList names{QStringLiteral("All")};
    // The list is sorted, so comparing with the entry before is enough to skip a name that repeats
    // it; lstGroup itself keeps the repeats.
    for (int i = 0; i < lstGroup.size(); ++i)
        if (i == 0 || lstGroup[i] != lstGroup[i - 1]) names << lstGroup[i];
    std::sort(names.begin(), names.end(), lessNoCase);
    for (int p : {2, 4}) {
        coGroup[p]->clear();
        coGroup[p]->addItems(names);
        coGroup[p]->setCurrentIndex(0);
    }
}

// ---------------------------------------------------------------- period

void frmPrintOptions::selectPeriod(int page, Period period) {
    if (page < 0 || page > 3) return;
    if (period == Period::Annual) {
        // Pages without an annual option keep the period they have.
        if (page == 3) obAnnualy->setChecked(true);
        return;
    }
    QRadioButton* ob = period == Period::Daily     ? obDaily[page]
                       : period == Period::Monthly ? obMonth[page]
                                                   : obYear[page];
    ob->setChecked(true);
}

// Annual is tested first, as it exists on page 3 alone. A page without period controls counts as
// Yearly.
Period frmPrintOptions::periodOf(int page) const {
    if (page == 3 && obAnnualy->isChecked()) return Period::Annual;
    if (page < 0 || page > 3) return Period::Yearly;
    if (obDaily[page]->isChecked()) return Period::Daily;
    if (obMonth[page]->isChecked()) return Period::Monthly;
    return Period::Yearly;
}

void frmPrintOptions::periodClicked(int page, Period period) {
    // The period option is kept in step on pages 0 to 3.
    if (period != Period::Annual)
        for (int p = 0; p < 4; ++p)
            selectPeriod(p, period);
    // Puts the focus in the first box of the chosen row. Annual View has to look at the bank-wise
    // box again, since that shows only in this period.
    switch (period) {
    case Period::Monthly:
        coFrom[page]->setFocus();
        break;
    case Period::Daily:
        dtpFrom[page]->setFocus();
        break;
    case Period::Annual:
        updateBankWise(3);
        break;
    case Period::Yearly:
        break;
    }
}

// Shows the page's warning label and blocks Ok. The block stays until a later month or year change
// clears okBlocked.
void frmPrintOptions::flashMonth(int page) {
    lblTmr[page]->setEnabled(true);
    okBlocked = true;
}

// Silent on purpose: the pages copy months to one another, and with signals on each copy would
// start the same round again.
void frmPrintOptions::setMonthText(QComboBox* box, const QString& text) {
    const QSignalBlocker b(box);
    box->setEditText(text);
}

// A new From month also becomes the To month, so typing 6 asks for June alone and a range needs To
// changed afterwards. An invalid From leaves To as it was, flashes and takes the focus back.
void frmPrintOptions::coFrom_Change(int page) {
    selectPeriod(page, Period::Monthly);
    const QString from = coFrom[page]->currentText();
    if (!reports::fromMonthValid(from)) {
        flashMonth(page);
        coFrom[page]->setFocus();
    } else {
        setMonthText(coTo[page], from);
        // setMonthText is silent, so the check is called by hand; it also clears an earlier block
        // on Ok and carries To over to the other pages.
        coTo_Change(page);
    }
    for (int p = 0; p < 4; ++p)
        if (p != page) {
            setMonthText(coFrom[p], from);
            selectPeriod(p, Period::Monthly);
        }
}

// Lifts the block on Ok first and sets it again only if the pair fails the check, so correcting
// the month is enough to go on. The To text is copied to the other pages in either case.
void frmPrintOptions::coTo_Change(int page) {
    okBlocked = false;
    selectPeriod(page, Period::Monthly);
    switch (reports::checkMonthRange(coFrom[page]->currentText(), coTo[page]->currentText())) {
    case reports::MonthCheck::BadFrom:
        flashMonth(page);
        coFrom[page]->setFocus();
        break;
    case reports::MonthCheck::BadTo:
        flashMonth(page);
        coTo[page]->setFocus();
        break;
    // The focus is not moved here: both months are valid by themselves and either may be the one
    // to correct.
    case reports::MonthCheck::ToBeforeFrom:
        flashMonth(page);
        break;
    case reports::MonthCheck::Ok:
        break;
    }
    for (int p = 0; p < 4; ++p)
        if (p != page) setMonthText(coTo[p], coTo[page]->currentText());
}

void frmPrintOptions::coAYear_Change(int page) {
    okBlocked = false;
    selectPeriod(page, Period::Annual);
    const double v = gMain::val(coAYear[page]->currentText());
    if (v < 1 || v > 12) {
        const QSignalBlocker b(coAYear[page]);
        coAYear[page]->setEditText(QString());
        if (coAYear[page]->isVisible()) coAYear[page]->setFocus();
        okBlocked = true;
    }
}

void frmPrintOptions::coYear_Change(int page) {
    const int year = int(gMain::val(coYear[page]->currentText()));
    selectPeriod(page, Period::Yearly);
    // Form_Load and ledgerOfDayRow set gridBusy and call setReportYear themselves, so a change
    // made meanwhile must not set the year from here.
    if (year < 1900 || gMain::state().gridBusy) return;
    setReportYear(year);
}

void frmPrintOptions::dtpFrom_Change(int page, bool closeUp) {
    // Raising the minimum also pushes an earlier To up: with From on 10-06 a To of 05-06 becomes
    // 10-06. The range therefore can't run backwards.
    dtpTo[page]->setMinimumDate(dtpFrom[page]->date());
    if (page == 2) dtpTo[page]->setDate(dtpFrom[page]->date());
    if (!closeUp && !gMain::state().gridBusy) selectPeriod(page, Period::Daily);
}

// ---------------------------------------------------------------- codes

void frmPrintOptions::tbCode_Change(QLineEdit* code, QLineEdit* head, bool from) {
    // tbHead_Change is writing the code box; looking the head up again would overwrite what the
    // user is typing there.
    if (headTyping) return;
    codeTyping = true;
    codeValid = false;
    head->clear();
    // The bar makes the whole code match: A1 finds an item ending in |A1 but not one ending in
    // |BA1 or |A10.
    const QString wanted = QLatin1Char('|') + code->text().trimmed().toUpper();
    for (const QString& item : reports::mainHeadItems()) {
        if (!item.endsWith(wanted)) continue;
        const QString name = item.left(item.size() - wanted.size()).trimmed();
        head->setText(name);
        codeValid = true;
        const QString c = code->text().trimmed().toUpper();
        // A one-letter From code is a general account, so the Schedules page follows: B with the
        // head "Banks" selects "B - Banks" if that is listed.
        if (from && c.size() == 1) {
            const int i = coGenAc->findText(c + QStringLiteral(" - ") + name);
            if (i >= 0) coGenAc->setCurrentIndex(i);
        }
        break;
    }
    codeTyping = false;
    // Run after each edit, because the bank-wise box depends on both codes.
    updateBankWise(3);
}

void frmPrintOptions::tbHead_Change(QLineEdit* head, QLineEdit* code) {
    // tbCode_Change is writing this box; without the test the two lookups would keep setting each
    // other off.
    if (codeTyping) return;
    headTyping = true;
    codeValid = false;
    code->clear();
    const QString wanted = head->text().trimmed().toLower();
    for (const QString& item : reports::mainHeadItems()) {
        // The first item that starts with the typed text wins, whatever the case, so a short
        // beginning can pick another account than the one meant until more is typed.
        if (!item.toLower().startsWith(wanted)) continue;
        // The code stands behind the last bar, so a bar inside the head does no harm.
        const int bar = item.lastIndexOf(QLatin1Char('|'));
        code->setText(item.mid(bar + 1).trimmed());
        codeValid = true;
        break;
    }
    headTyping = false;
}

// Hides the box first and shows it again just for an Annual View with the same group, B or D, in
// both code boxes. B to D, or B to an empty box, leaves it hidden.
void frmPrintOptions::updateBankWise(int page) {
    ckBankWise->hide();
    const QString from = tbCode->text().trimmed().toUpper();
    const QString to = tbCodeTo->text().trimmed().toUpper();
    if (page == 3 && obAnnualy->isChecked() && from == to &&
        (from == QStringLiteral("B") || from == QStringLiteral("D")))
        ckBankWise->show();
}

// Group and Type apply to the general accounts B, D and P. The state of the Type box counts later:
// options leaves the type out while it is disabled.
void frmPrintOptions::coGenAc_Change() {
    const QString text = coGenAc->currentText();
    const bool on = text.startsWith(QStringLiteral("B -")) ||
                    text.startsWith(QStringLiteral("D -")) ||
                    text.startsWith(QStringLiteral("P -"));
    for (QWidget* w : {static_cast<QWidget*>(coGroup[2]), static_cast<QWidget*>(coType),
                       static_cast<QWidget*>(lblGroup), static_cast<QWidget*>(lblType)})
        w->setEnabled(on);
}

// ---------------------------------------------------------------- keys and focus

bool frmPrintOptions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            k->modifiers() == Qt::NoModifier) {
            // Consumed after running Ok, so the key does not travel on to keyPressEvent and ask
            // for Ok a second time.
            cbOk_Click();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (watched == tbCodeTo) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // True when To lost the focus with the whole window or to a pop-up and now gets it
            // back the same way.
            const bool back = m_toLeftWithWindow && (reason == Qt::ActiveWindowFocusReason ||
                                                     reason == Qt::PopupFocusReason);
            // The window coming back, or the focus put back while the window is going, is
            // no move into the box: it keeps what it shows.
            if (isActiveWindow()) {
                m_toLeftWithWindow = false;
                // Moving into the To box proposes the From code, so one account needs typing just
                // once; the change also looks up its head.
                if (!back) tbCodeTo->setText(tbCode->text());
            }
        }
        // Selected after the click that brought the focus has placed its caret.
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == tbCodeTo) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            m_toLeftWithWindow =
                reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        }
        if (watched == tbCode || watched == tbCodeTo) {
            auto* box = static_cast<QLineEdit*>(watched);
            // Codes are kept in capitals. The comparison spares a setText, and with it a new
            // lookup, when nothing would change.
            if (box->text() != box->text().toUpper()) box->setText(box->text().toUpper());
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Takes Enter and Esc from the controls that have no event filter, such as the option buttons,
// when they leave the key unused.
void frmPrintOptions::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        cbOk_Click();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cbCancel_Click(); // Esc is Cancel
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPrintOptions::closeEvent(QCloseEvent* event) {
    // The close is refused and Cancel's unload hides and deletes the window instead, so there is
    // one way out that also empties the slot.
    event->ignore();
    cbCancel_Click();
}

// ---------------------------------------------------------------- tabs, menus

void frmPrintOptions::tabPrint_Click(int tab) {
    SessionState& s = gMain::state();
    pageIndex = tab;
    // Up to the Ledger tab the kind is the tab number plus one; the tabs behind it have no such
    // rule.
    if (tab <= tabLedger) {
        s.reportKind = static_cast<qint16>(tab + 1);
    } else if (tab == tabCollection) {
        s.reportKind = reports::kindCollection;
        pageIndex = 4;
    } else {
        // SB / FD: the bank-wise Annual View of group B or D, built at once.
        s.reportKind = reports::kindLedger;
        // Both boxes get the same group letter, which together with Annual View is what
        // updateBankWise asks for.
        const QString group = tab == tabSB ? QStringLiteral("B") : QStringLiteral("D");
        setLedgerCodes(group, group);
        pageIndex = 3;
        obAnnualy->setChecked(true);
        ckBankWise->setChecked(true);
        updateBankWise(3);
        {
            m_tabSwitching = true;
            // Leaves the loading page for Ledger, whose boxes were just filled. The guard stops
            // the switch from being taken for a user's choice of tab.
            tabPrint->setCurrentIndex(tabLedger);
            m_tabSwitching = false;
        }
        tbCode->setFocus();
        // Lets the switched tab be painted before the long build; user input is held back so that
        // no second click gets in between.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        cbOk_Click();
    }
}

// Brings the window up on a tab without acting on it: the switch is guarded and the report kind is
// put back, so SB and FD would not start a build here. A reconciliation asked for earlier is
// dropped.
void frmPrintOptions::showOnTab(int tab) {
    m_reconAsked = false;
    const int kind = gMain::state().reportKind;
    m_tabSwitching = true;
    tabPrint->setCurrentIndex(tab);
    m_tabSwitching = false;
    pageIndex = tab == tabCollection ? 4 : tab;
    gMain::state().reportKind = static_cast<qint16>(kind);
    show();
    raise();
    activateWindow();
    gMain::setTopMost(this, true);
    if (tab == tabLedger) tbCode->setFocus();
    if (tab == tabCollection) coGroup[4]->setFocus();
}

void frmPrintOptions::showForReconciliation() {
    gMain::state().reportKind = reports::kindLedger;
    showOnTab(tabLedger);
    // Set after showOnTab, which clears it.
    m_reconAsked = true;
}

// Fills both code boxes, and through their handlers both heads. Each search writes codeValid, so
// the From result is saved before To is set.
void frmPrintOptions::setLedgerCodes(const QString& from, const QString& to) {
    tbCode->setText(from);
    const bool valid = codeValid;
    tbCodeTo->setText(to);
    // The From code decides; the To box's own search leaves it alone.
    codeValid = valid;
    updateBankWise(3);
}

// ---------------------------------------------------------------- Ok, Cancel

reports::ReportOptions frmPrintOptions::options() const {
    // Only reads the controls and the shared state, so it may be called at any time. The page
    // follows from the report kind and not from the tab on show; fields that don't belong to that
    // page keep their defaults.
    const SessionState& s = gMain::state();
    reports::ReportOptions o;
    o.kind = s.reportKind;
    o.pageIndex = pageOfKind(o.kind);
    const int page = o.pageIndex;
    if (page >= 0 && page < 4) {
        o.period = periodOf(page);
        o.fromMonth = int(gMain::val(coFrom[page]->currentText()));
        o.toMonth = int(gMain::val(coTo[page]->currentText()));
        o.fromDate = dtpFrom[page]->date();
        o.toDate = dtpTo[page]->date();
    }
    o.year = int(gMain::val(m_reportYear));
    o.yearFile = m_reportYearFile;
    o.connStr = m_reportConnStr;
    o.codeFrom = tbCode->text().trimmed().toUpper();
    o.codeTo = tbCodeTo->text().trimmed().toUpper();
    // An empty To code asks for the From account alone.
    if (o.codeTo.isEmpty()) o.codeTo = o.codeFrom;
    o.headFrom = tbHead->text().trimmed();
    o.headTo = tbHeadTo->text().trimmed();
    o.bankWise = ckBankWise->isChecked();
    const reports::ReportView* view = reports::ReportView::instance();
    // The request may still be waiting here or already have been passed to the view, so both
    // places count.
    o.reconMode = (view && view->reconMode()) || m_reconAsked;
    o.withBalance = ckWithBal->isChecked();
    o.generalAc = coGenAc->currentText();
    if (page == 2 || page == 4) {
        o.bank = coGroup[page]->currentText().isEmpty() ? QStringLiteral("All")
                                                        : coGroup[page]->currentText();
        // No selection gives -1, which is sent as 0, the "All" row.
        o.amountFilter = coAmount[page]->currentIndex() < 0 ? 0 : coAmount[page]->currentIndex();
    }
    if (page == 2 && coType->isEnabled()) {
        const QString type = coType->currentText();
        const int dash = type.indexOf(QStringLiteral(" - "));
        // "CH - Cheque" is sent as CH; "All" has no dash and is sent whole.
        o.acType = dash < 0 ? type : type.left(dash);
    }
    return o;
}

// Runs the report: checks typed dates, opens a new view level if asked, applies a waiting history
// entry or reconciliation request, reads the options, hides the window and dispatches. Drill-down,
// the SB and FD tabs and the day view come through here too, so the steps must also work when the
// window was not on show.
void frmPrintOptions::cbOk_Click() {
    // okBlocked means a month or year entry is invalid. m_okRunning keeps out a second Ok while
    // events are processed during the first.
    if (okBlocked || m_okRunning) return;
    // A date still being typed is read as shown, or refused with the reason.
    for (int p = 0; p < 4; ++p)
        for (QDateEdit* d : {dtpFrom[p], dtpTo[p]})
            if (auto* typed = qobject_cast<TypedDateEdit*>(d); typed && !typed->commitTyped()) {
                typed->setFocus();
                return;
            }
    reports::ReportView* view = reports::ReportView::instance();
    if (!view) return;
    SessionState& s = gMain::state();
    m_okRunning = true;
    // Cleared before the run, so runOkFromDrill can't take an earlier success for this one.
    m_lastBuilt = false;
    if (view->newLevelAsked()) {
        // openNextLevel belongs to the chrome class, while instance gives the plain view, hence
        // the cast.
        if (auto* chrome = dynamic_cast<reports::ReportViewChrome*>(view)) chrome->openNextLevel();
        const int tab = tabPrint->currentIndex();
        // The kind is taken from the tab again once the level is open, and the level is then told
        // of it; SB and FD count as Ledger.
        s.reportKind = static_cast<qint16>(tab <= tabLedger       ? tab + 1
                                           : tab == tabCollection ? reports::kindCollection
                                                                  : reports::kindLedger);
        view->setLevelKind(s.reportLevel, s.reportKind);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        view->setNewLevelAsked(false);
    }
    reports::ViewHistory& history = view->history();
    // A restore needs two entries: the view on show and the one before it to go back to.
    if (history.viewRestore && history.viewDepth() >= 2) {
        // A Schedules rebuild takes its group from the entry.
        const reports::ViewEntry entry = history.restoreEntry();
        if (entry.kind == reports::kindSchedules && !entry.codeFrom.isEmpty())
            selectGeneralAc(entry.codeFrom + QStringLiteral(" - "));
    }
    if (m_reconAsked) {
        // The request moves to the view, which from then on reports the mode to options, and is
        // cleared here so that it counts once.
        view->setReconMode(true);
        m_reconAsked = false;
    }
    // Read before the window goes: taking it out of the top band re-creates it, and the
    // focus coming back would change the boxes.
    reports::ReportOptions o = options();
    gMain::setTopMost(this, false);
    hide();
    reports::DispatchResult r;
    {
        // A year of rows takes a while: the busy pointer and the blinking label, painted
        // (with the window, the options gone) before the work starts.
        gMain::BusyScope busy;
        gMain::showStatus(QStringLiteral("Working.. Please Wait..."));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        r = reports::dispatchReport(o, codeValid, *view);
        gMain::showStatus(QString()); // done: the label goes
    }
    // options sets no report name, so it can be taken from o only after the dispatch.
    reportName = o.reportName;
    pageIndex = o.pageIndex;
    m_lastBuilt = r.outcome == reports::DispatchOutcome::Built;
    // Released before the message below, so Ok works again when the window comes back for another
    // code.
    m_okRunning = false;
    // The window returns on the Ledger tab with the focus in the From code. The choices are still
    // there, since it was hidden and not unloaded.
    if (r.outcome == reports::DispatchOutcome::CodeRejected) {
        gMain::beepMsg(r.message, msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
        m_tabSwitching = true;
        tabPrint->setCurrentIndex(tabLedger);
        m_tabSwitching = false;
        show();
        raise();
        gMain::setTopMost(this, true);
        tbCode->setFocus();
    }
}

// Drops the window with its choices; the next load starts again from the year's defaults.
void frmPrintOptions::cbCancel_Click() {
    unload();
}

// ---------------------------------------------------------------- drill-down

void frmPrintOptions::selectGeneralAc(const QString& prefix) {
    // Takes the first item that starts with the prefix, for example "B - "; if there is none, the
    // present choice stays.
    for (int i = 0; i < coGenAc->count(); ++i)
        if (coGenAc->itemText(i).startsWith(prefix)) {
            coGenAc->setCurrentIndex(i);
            return;
        }
}

// Copies months, dates and period from one page to another before a drill-down. Silent setters and
// blockers keep the change handlers from resetting To or spreading the months to the other pages.
void frmPrintOptions::takePeriod(int toPage, int fromPage) {
    if (toPage == fromPage || fromPage < 0 || fromPage > 3) return;
    setMonthText(coFrom[toPage], coFrom[fromPage]->currentText());
    setMonthText(coTo[toPage], coTo[fromPage]->currentText());
    const QSignalBlocker b1(dtpFrom[toPage]), b2(dtpTo[toPage]);
    dtpFrom[toPage]->setDate(dtpFrom[fromPage]->date());
    dtpTo[toPage]->setDate(dtpTo[fromPage]->date());
    const Period p = periodOf(fromPage);
    // Annual exists on the Ledger page alone, so going from its Annual View to another page gives
    // Yearly there.
    if (toPage != 3 || p != Period::Annual)
        selectPeriod(toPage, p == Period::Annual ? Period::Yearly : p);
}

// Collects the state of the level drilled from, lets drillTarget decide, and then carries out the
// decision through the same controls a user would set. The settings are applied from general to
// special, period first, then whole year, month and day, so a later one overrides an earlier one.
void frmPrintOptions::drillDown(FlexGrid& grid, int row, int fromLevel) {
    SessionState& s = gMain::state();
    reports::ReportView* view = reports::ReportView::instance();
    reports::DrillInputs in;
    in.kind = s.reportKind;
    in.loadedKindBelow = view ? view->levelLoadedKind(fromLevel) : 0;
    in.annual = obAnnualy->isChecked();
    in.codeChanged = YearBook::instance().codeChanged();
    const int page = pageOfKind(in.kind);
    // The Collection page has no year box, so the report year stands in for it.
    in.yearText = page >= 0 && page < 4 ? coYear[page]->currentText() : m_reportYear;
    in.headShown = tbHead->text();
    if (view) {
        in.codeFrom = view->shownAt(fromLevel).verifyFrom;
        in.codeTo = view->shownAt(fromLevel).verifyTo;
    }
    in.finYear = int(gMain::val(m_reportYear));
    const reports::DrillTarget t = reports::drillTarget(
        in, reports::readDrillRow(grid, row,
                                  view ? view->levelRoles(fromLevel) : reports::ColumnRoles()));
    reports::DrillContext& c = reports::drill();
    // The context is replaced as a whole, but whether a drill is active is not the target's to
    // decide, so that flag is carried over.
    const bool active = c.drillActive;
    c = t.context;
    c.drillActive = active;
    if (t.action == reports::DrillTarget::ShowChart) {
        MainDispatch::instance().run(menuKey::chartOfAccounts);
        return;
    }
    // Done before the test for Build, so a level can be closed even when no new report follows.
    if (t.closeLevel) MainDispatch::instance().run(mainHook::reportClose);
    if (t.action != reports::DrillTarget::Build) return;
    if (t.codeChangedNote)
        gMain::beepMsg(QStringLiteral("Account Code was modified. Re run Ledvora to view ledger."),
                       msgCode::Information, msgCode::OkOnly);
    // Must precede runOkFromDrill, because options reads the kind and its page from the shared
    // state.
    s.reportKind = static_cast<qint16>(t.kind);
    const int target = pageOfKind(t.kind);
    if (t.kind == reports::kindLedger) setLedgerCodes(t.codeFrom, t.codeTo);
    if (t.periodFromPage >= 0) takePeriod(target, t.periodFromPage);
    if (!t.generalAcPrefix.isEmpty()) selectGeneralAc(t.generalAcPrefix);
    if (t.wholeYear) selectPeriod(target, Period::Yearly);
    if (t.month > 0) {
        // The same month in both boxes asks for that month alone.
        setMonthText(coFrom[target], QString::number(t.month));
        setMonthText(coTo[target], QString::number(t.month));
        // The months were set silently, so the period option is switched here, on the four pages
        // together.
        for (int p = 0; p < 4; ++p)
            selectPeriod(p, Period::Monthly);
    }
    if (!t.day.isEmpty()) {
        if (const auto day = gMain::parseDisplayDate(t.day)) {
            const QSignalBlocker b1(dtpFrom[0]), b2(dtpTo[0]);
            dtpFrom[0]->setDate(*day);
            // With signals blocked dtpFrom_Change does not run, so the lower limit of To is set by
            // hand before the day is.
            dtpTo[0]->setMinimumDate(*day);
            dtpTo[0]->setDate(*day);
            selectPeriod(0, Period::Daily);
        }
    }
    runOkFromDrill(row);
}

void frmPrintOptions::runOkFromDrill(int row) {
    // Runs Ok and, if a report was built, stores the row drilled from in the newest history entry.
    reports::ReportView* view = reports::ReportView::instance();
    cbOk_Click();
    // The entry just recorded reselects the row drilled from when it is built again.
    if (view && m_lastBuilt && !view->history().empty()) {
        reports::ViewHistory& history = view->history();
        // Works on a copy: the entry is taken off, given its row and pushed back, which leaves the
        // depth as it was.
        reports::ViewEntry top = history.at(history.viewDepth());
        history.pop();
        top.selRow = static_cast<qint16>(row);
        history.push(top);
    }
}

// Opens the ledger of one account from a row of the day view, for the whole open year. It starts a
// new chain of views, so the history is emptied before the report adds its own entry.
void frmPrintOptions::ledgerOfDayRow(const QString& code, const QString& receipts,
                                     const QString& payments, const QString& date) {
    SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    if (reports::ReportView* view = reports::ReportView::instance()) view->history().clear();
    reports::DrillContext& c = reports::drill();
    c.drillPeriod = QString::number(book.finYear());
    c.drillCode = code;
    c.drillReceipts = receipts;
    c.drillPayments = payments;
    c.drillDate = date;
    // A row without an account still leaves its amounts and date in the drill context, but no
    // report is built.
    if (code.trimmed().isEmpty()) return;
    const bool wasBusy = s.gridBusy;
    // Stays set until the report is done, so that date and year handlers don't change the period
    // or the report year on the way.
    s.gridBusy = true;
    s.reportKind = reports::kindLedger;
    setLedgerCodes(code.trimmed(), code.trimmed());
    // The window may still be on another report year, so it is put back on the open book's year,
    // the one the row comes from.
    setReportYear(book.finYear());
    for (int p = 0; p < 4; ++p)
        selectPeriod(p, Period::Yearly);
    cbOk_Click();
    s.gridBusy = wasBusy;
}
