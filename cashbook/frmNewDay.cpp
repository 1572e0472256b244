/*
 * Lets the user pick the next working day in a small dialog and starts an entry on it. dayNewDay
 * is the way in: it stops while a new day is pending or table Daybook has rows, and otherwise
 * creates or reuses the single dialog, sets its dates and shows it. Ok checks the day against the
 * financial year, selects it in the main window's month view, marks the new day as pending and
 * runs the add-record command. Cancel and Esc close the dialog without setting the mark.
 */
#include "cashbook/frmNewDay.h"

#include "cashbook/CashBookView.h"
#include "cashbook/DayBookState.h"
#include "cashbook/WorkingDay.h"
#include "core/widgets/TypedDateEdit.h"
#include "core/widgets/WidgetHelpers.h"

#include "controls/ctrl_SkinableButton.h"
#include "controls/ctrl_SkinableForm.h"
#include "core/MainDispatch.h"
#include "core/MenuKeys.h"
#include "core/MsgService.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "core/shell/frmMain.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace {

// The QPointer turns null by itself when the dialog is deleted, so instance() cannot return a
// dangling pointer.
QPointer<frmNewDay>& slot() {
    static QPointer<frmNewDay> w;
    return w;
}

void tell(const MsgRequest& m) {
    gMain::beepMsg(m.prompt, m.icon, m.buttons, m.title);
}

} // namespace

frmNewDay::frmNewDay(frmMain& frame) : QDialog(&frame), m_frame(frame) {
    setObjectName(QStringLiteral("frmNewDay"));
    setWindowFlag(Qt::Tool); // not in the taskbar
    const QMargins m = ctrl_SkinableForm::contentMargins();
    // The skin's margins are added around a fixed inner height of 112, which the offsets below
    // must stay within: the buttons end at 76 + 28 = 104.
    resize(302, m.top() + 112 + m.bottom());
    skinForm = ctrl_SkinableForm::applyDialogSkin(this, QStringLiteral("Select New Day"));
    // The caption whole: wider until the skin's caption piece holds it.
    if (auto* caption = skinForm->findChild<QLabel*>(QStringLiteral("lbl_Caption"))) {
        // The caption gets 12 pixels to spare. A hint of 150 in a piece 140 wide gives 22 missing,
        // so the dialog grows from 302 to 324.
        const int missing = caption->sizeHint().width() + 12 - caption->parentWidget()->width();
        if (missing > 0) {
            resize(width() + missing, height());
            skinForm->LoadSkin(this);
        }
    }
    skinForm->lower();
    setWindowTitle(QStringLiteral("Select New Day"));
    // Read only after the possible widening, since the controls below are placed from the final
    // width.
    const int W = width();

    lblLock = new QLabel(QStringLiteral("Select &New Day"), this);
    lblLock->setObjectName(QStringLiteral("lblLock"));
    lblLock->setStyleSheet(
        QStringLiteral("color: white; font-weight: bold; background-color: #4A6A94;"));
    lblLock->setGeometry(m.left() + 14, m.top() + 10, W - m.left() - m.right() - 28, 22);
    dtpNewDay = new TypedDateEdit(this);
    dtpNewDay->setObjectName(QStringLiteral("dtpNewDay"));
    dtpNewDay->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    dtpNewDay->setCalendarPopup(true);
    dtpNewDay->setGeometry(m.left() + 14, m.top() + 40, W - m.left() - m.right() - 28, 24);
    // As the label's buddy, the date box takes the focus on Alt+N, the letter marked in the
    // label's text.
    lblLock->setBuddy(dtpNewDay);

    cbOk = gMain::makeSkinnedButton(this, QStringLiteral("cbOk"), QStringLiteral("Ok"));
    cbCancel = gMain::makeSkinnedButton(this, QStringLiteral("cbCancel"), QStringLiteral("Cancel"));
    cbOk->setGeometry(W - 198, m.top() + 76, 88, 28);
    cbCancel->setGeometry(W - 102, m.top() + 76, 88, 28);
    connect(cbOk, &ctrl_SkinableButton::Click, this, &frmNewDay::cbOk_Click);
    connect(cbCancel, &ctrl_SkinableButton::Click, this, &frmNewDay::cbCancel_Click);
    slot() = this;
}

frmNewDay::~frmNewDay() = default;

frmNewDay* frmNewDay::instance() {
    return slot();
}

// Runs at each opening, as a reused dialog would otherwise keep the limits and the date of the
// time before.
void frmNewDay::Form_Load() {
    YearBook& book = YearBook::instance();
    const auto last = gMain::parseIsoDate(book.lastDateIso());
    const QDate first = workingDay::newDayFirst(last.value_or(QDate()));
    if (first.isValid()) {
        // The minimum goes first: a date below the old minimum of a reused dialog would not be
        // taken over as it is.
        dtpNewDay->setMinimumDate(first);
        dtpNewDay->setDate(first);
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmNewDay* frmNewDay::dayNewDay(frmMain& frame) {
    const cashBook::DayBookState& marks = cashBook::dayBookState();
    // Tested before the connection is opened, so a pending new day costs no query.
    if (marks.newDayPending()) return nullptr;
    // The file open now, whatever an earlier connection was left on.
    Result<bool> rows = Result<bool>::fail(QString());
    {
        db::Connection conn;
        const Status opened = gMain::openYear(conn);
        rows = opened.ok() ? workingDay::dayBookHasRows(conn) : Result<bool>::fail(opened.error());
    }
    if (!rows.ok()) {
        gMain::beepMsg(rows.error(), msgCode::Exclamation, msgCode::OkOnly,
                       QStringLiteral("Error"));
        return nullptr;
    }
    // The pending flag is false by now, so the decision rests on the rows of the table.
    const workingDay::NewDayDecision d = workingDay::newDayDecision(marks.newDayPending(), *rows);
    if (d.action == workingDay::NewDayAction::Refuse) tell(d.message);
    if (d.action != workingDay::NewDayAction::PickDay) return nullptr;

    // A second request brings the dialog already there to the front instead of creating another.
    // One closed earlier was deleted through WA_DeleteOnClose, so a new one is made.
    frmNewDay* w = instance();
    if (!w) {
        w = new frmNewDay(frame);
        w->setAttribute(Qt::WA_DeleteOnClose);
    }
    w->Form_Load();
    w->show();
    w->raise();
    // Esc and Enter are the dialog's, not the main window's.
    w->activateWindow();
    w->dtpNewDay->setFocus();
    return w;
}

void frmNewDay::cbOk_Click() {
    // Typed text is taken over before the date is read; if that fails, the dialog stays open for a
    // correction.
    if (auto* typed = qobject_cast<TypedDateEdit*>(dtpNewDay); typed && !typed->commitTyped())
        return;
    // Hiding does not set off WA_DeleteOnClose, so the object lives on and the next dayNewDay
    // finds it through instance().
    hide();
    const QDate day = dtpNewDay->date();
    QCalendarWidget* month = m_frame.mvPick();
    if (!month) return;
    // The month view spans the financial year.
    YearBook& book = YearBook::instance();
    const auto first = gMain::parseIsoDate(book.yearStart());
    const auto last = gMain::parseIsoDate(book.yearEnd());
    // The range must be set before the test below, which reads the limits back from the month
    // view. If a year date cannot be parsed, the range already there is used.
    if (first && last) month->setDateRange(*first, *last);
    if (const auto refusal =
            workingDay::newDayRefusal(day, month->minimumDate(), month->maximumDate())) {
        // The dialog is hidden by now and no mark has been set, so after the message the user has
        // to choose New Day again.
        tell(*refusal);
        return;
    }
    // The selected day, the pending mark and the view's flag are set before the key handler and
    // the add-record command run, so both find the new day in place. The mark comes after the
    // refusal test, as it would otherwise block each later New Day.
    month->setSelectedDate(day);
    cashBook::dayBookState().setNewDayPending(true);
    if (CashBookView* view = CashBookView::installed()) view->setNewDayStart(true);
    int key = 13;
    m_frame.mvPick_KeyDown(key, 0);
    MainDispatch::instance().run(menuKey::addRecord);
}

void frmNewDay::cbCancel_Click() {
    // QDialog answers the closing of a visible dialog by calling reject, so Cancel and Esc share
    // one path.
    close();
}

void frmNewDay::keyPressEvent(QKeyEvent* e) {
    // Covers the main Enter key and the one on the keypad. With Ctrl or Alt held, the key goes on
    // to QDialog.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        e->accept();
        cbOk_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmNewDay::reject() {
    // Esc unloads as Cancel does; closing the window comes back here, so hide it.
    if (!isVisible()) return;
    // Once the dialog is hidden, a nested call returns at the test above, so close and reject
    // cannot call each other endlessly.
    hide();
    close();
}
