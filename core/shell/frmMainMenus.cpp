// The main window's menu lists and keys. A chosen item runs its registered
// action and nothing else: the subsystem behind it does its own work.

#include "core/shell/frmMain.h"

#include "core/MainDispatch.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/shell/CashBookHooks.h"
#include "core/shell/frmMainPrivate.h"
#include "core/widgets/FlexGrid.h"

#include "controls/ctrl_ListObject.h"

#include <QCalendarWidget>
#include <QCursor>
#include <QHash>
#include <QKeyEvent>
#include <QSlider>

// ---------------------------------------------------------------- menus

void frmMain::lstMain_Click(int index) {
    const QStringList mains = mainMenu::mainItems();
    if (index < 0 || index >= mains.size()) return;
    // Only a valid index gets this far, so a stray click leaves the views as they are. Daily falls
    // through to the sub list code below, while the two direct windows return early and leave
    // mainMenuIndex at its previous value.
    resetViews();
    MainDispatch& table = MainDispatch::instance();
    if (index == mainMenu::Daily) {
        showCashBookView();
    } else if (index == mainMenu::Chart || index == mainMenu::FixedDeposits) {
        // Their windows open at once, without a sub list.
        d->chartCurrent = index == mainMenu::Chart;
        lstTools->hide();
        table.run(MainDispatch::itemKey(mains[index]));
        return;
    }
    // For Exit the list is emptied and hidden while the question is up; mainMenuIndex changes only
    // if the answer brings back the Daily list.
    lstTools->Clear();
    if (index != mainMenu::Exit) {
        d->showSubList(index);
        return;
    }
    lstTools->hide();
    const int answer = gMain::beepMsg(QStringLiteral("Are you sure to exit the application."),
                                      msgCode::Exclamation, msgCode::YesNo, QStringLiteral("Exit"));
    if (answer == msgCode::Yes) {
        Form_Unload();
        return;
    }
    // No: the Daily Transactions list, and its items act as Daily Transactions.
    d->showSubList(mainMenu::Daily);
}

// The index is only a row of the list on show, so its meaning depends on mainMenuIndex, which
// showSubList sets along with the rows. The list is hidden and the cash book hooks, if there are
// any, are told before the item runs.
void frmMain::lstTools_Click(int index) {
    lstTools->hide();
    if (CashBookHooks* hooks = cashBook::hooks()) hooks->subItemChosen();
    d->runSubItem(mainMenuIndex, index);
}

void frmMain::runSubItem(int mainIndex, int subIndex) {
    d->runSubItem(mainIndex, subIndex);
}

void frmMain::Private::fillSubList(int mainIndex) {
    q->lstTools->Clear();
    const QStringList items = mainMenu::subItems(mainIndex);
    for (const QString& item : items)
        q->lstTools->AddItem(item);
    // The height follows the item count: 5 items give 5 * 360 + 720 = 2520. It is set before
    // DrawMenu, once all the rows are in.
    q->lstTools->setHeight(items.size() * 360 + 720);
    q->lstTools->DrawMenu();
}

// Menu clicks and Ctrl+P both come through here, which keeps mainMenuIndex in step with the rows
// that lstTools_Click will look up.
void frmMain::Private::showSubList(int mainIndex) {
    fillSubList(mainIndex);
    q->lstTools->show();
    q->lstTools->raise();
    q->mainMenuIndex = mainIndex;
}

// A position outside the sub list does nothing. The action is looked up by the texts of the main
// and sub items, not by their positions, so rewording an item in mainMenu also changes the key it
// is run under.
void frmMain::Private::runSubItem(int mainIndex, int j) {
    const QStringList subs = mainMenu::subItems(mainIndex);
    if (j < 0 || j >= subs.size()) return;
    // A report item leaves the chart behind: a year switch no longer reopens it.
    if (mainIndex == mainMenu::Print) chartCurrent = false;
    MainDispatch::instance().run(
        MainDispatch::itemKey(mainMenu::mainItems().value(mainIndex), subs[j]));
}

void frmMain::dayAddRecord(int sCol) {
    MainDispatch::instance().run(menuKey::addRecord, sCol);
}

void frmMain::reportsPrint(int pPrint) {
    MainDispatch::instance().run(mainHook::reportsPrint, pPrint);
}

void frmMain::reportsPrintCB(int pPrint) {
    MainDispatch::instance().run(mainHook::reportsPrintCB, pPrint);
}

void frmMain::reArrangeReportGrid() {
    MainDispatch::instance().run(mainHook::reArrangeReportGrid);
}

// Without an officer login, Yes runs only the login hook; this routine does not go on to the
// ledger check afterwards.
void frmMain::showVerifyLedger() {
    MainDispatch& table = MainDispatch::instance();
    if (gMain::state().officerLogin) {
        table.run(mainHook::verifyLedger);
        return;
    }
    const int answer =
        gMain::beepMsg(QStringLiteral("Permission Denied. Accounts Officer Login is Required.\r\n"
                                      "Login as A/c Officer Now?"),
                       msgCode::Information, msgCode::YesNo, QStringLiteral("Permit"));
    if (answer == msgCode::Yes) table.run(mainHook::login);
}

// ---------------------------------------------------------------- keys

bool frmMain::Private::eventFilter(QObject* watched, QEvent* event) {
    // Returning false lets the key travel on to its widget, true stops it here. The tests below
    // run in order of precedence: month view, covered pane, pane with its own keys, then the menu
    // keys.
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Dialogs and other top-level windows keep their keys, as their window() is not this frame.
    if (!widget || widget->window() != q) return false;
    if (unloading) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // The month view's own keys: Enter picks the day, Esc closes the picker.
    if (pick && (widget == pick || pick->isAncestorOf(widget)) &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
         key->key() == Qt::Key_Escape)) {
        // The modifiers become a bit mask: Shift 1, Ctrl 2, Alt 4, so Ctrl+Shift gives 3.
        const Qt::KeyboardModifiers m = key->modifiers();
        const int shift = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
                          (m & Qt::AltModifier ? 4 : 0);
        // Both Enter keys are passed as 13 and Esc as 27. The handler takes the code by reference,
        // hence the local variable; whatever it writes back is ignored, and the key stops here.
        int code = key->key() == Qt::Key_Escape ? 27 : 13;
        q->mvPick_KeyDown(code, shift);
        return true;
    }
    // A key never reaches a view that another pane covers: it goes to the pane on top.
    if (QWidget* top = coveringPane(widget)) {
        // This press is spent on moving the focus and does nothing else.
        top->setFocus();
        return true;
    }
    // A pane with keys of its own (the Day Book) gets them first; the menu keys stay.
    if (!(key->modifiers() & Qt::AltModifier))
        for (QWidget* w = widget; w && w != q; w = w->parentWidget())
            if (w->property("ownKeys").toBool()) return false;
    // Alt combinations arrive here even from a pane with ownKeys set; its other keys, such as F2,
    // have already gone to the pane and do not zoom.
    return handleKey(key);
}

QWidget* frmMain::Private::coveringPane(QWidget* target) const {
    QWidget* own = nullptr;
    for (MainPane* pane : panes()) {
        QWidget* w = pane->widget();
        if (w && (w == target || w->isAncestorOf(target))) own = w;
    }
    // A target outside the panes, such as a menu list, can't be covered, so its keys take the
    // normal way.
    if (!own || !own->parentWidget()) return nullptr;
    // Siblings later in the parent's children lie on top (raise moves a widget there).
    const QObjectList& order = own->parentWidget()->children();
    const qsizetype ownAt = order.indexOf(own);
    // Only the target's centre is tested, in the coordinates of the panes' parent: a pane that
    // overlaps just an edge does not count as covering.
    const QPoint centre = target->mapTo(own->parentWidget(), target->rect().center());
    QWidget* top = nullptr;
    for (MainPane* pane : panes()) {
        QWidget* w = pane->widget();
        if (!w || w == own || !w->isVisible() || w->parentWidget() != own->parentWidget()) continue;
        const qsizetype at = order.indexOf(w);
        // With the target's pane at child 2 and two others over the centre at 4 and 5, the one at
        // 5 is returned.
        if (at > ownAt && w->geometry().contains(centre) && (!top || at > order.indexOf(top)))
            top = w;
    }
    return top;
}

bool frmMain::Private::handleKey(QKeyEvent* key) {
    // Other flags, such as the keypad's, are masked off so that they can't defeat the NoModifier
    // test for F2 and F3.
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
        // Alt is tested first, so Ctrl+Alt+P opens the Print menu instead of printing.
        if (alt) {
            static const QHash<int, int> items{{Qt::Key_D, mainMenu::Daily},
                                               {Qt::Key_P, mainMenu::Print},
                                               {Qt::Key_C, mainMenu::Chart},
                                               {Qt::Key_T, mainMenu::Tools},
                                               {Qt::Key_F, mainMenu::FixedDeposits}};
            // The highlight goes to the item, as a click puts it there.
            q->lstMain->highlight(items.value(key->key()));
            q->lstMain_Click(items.value(key->key()));
            consumed = true;
        } else if (ctrl && key->key() == Qt::Key_P) {
            // Ctrl+P prints the visible report grid; with none it opens the Print sub list,
            // without the resetViews of a menu click.
            FlexGrid* top = reportGridOnShow();
            if (top && top->isVisible()) {
                MainDispatch::instance().run(mainHook::reportPrintButton);
            } else {
                showSubList(mainMenu::Print);
            }
            consumed = true;
        }
        break;
    case Qt::Key_Escape:
        // The report's close hook gets the first chance; the frame goes back to the cash book
        // itself only when run returns false. Esc is not consumed, so the focused widget receives
        // it too.
        if (report && report->isShown() && !MainDispatch::instance().run(mainHook::reportClose))
            q->showCashBookView();
        q->lstTools->hide();
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (ctrl) {
            // Page Up steps one day back, Page Down one forward. The key is consumed even without
            // a day view.
            if (day) day->stepDay(key->key() == Qt::Key_PageUp ? -1 : 1);
            consumed = true;
        }
        break;
    case Qt::Key_F2:
    case Qt::Key_F3:
        if (mods == Qt::NoModifier) {
            // F3 takes the slider from 4 to 6, F2 from 4 to 2; QSlider holds the value within its
            // range.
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
