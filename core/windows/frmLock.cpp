/*
 * Moves the lock point of the open year forward from a small modeless dialog. Ok runs the typed
 * text through acceptedValue, writes the result to the year file, and after a good write updates
 * the YearBook and recolours the grid, in that order. A refused entry or a failed write therefore
 * leaves the book and the grid as they were, and the box goes back to the current lock point.
 */
#include "core/windows/frmLock.h"

#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/data/LockPoint.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/WidgetHelpers.h"

#include "controls/ctrl_SkinableButton.h"
#include "controls/ctrl_SkinableForm.h"
#include "core/gMain.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <cmath>

namespace recordLock {

std::optional<qint64> acceptedValue(const QString& typed, qint64 lockRec, qint64 lastRec) {
    // Both limits are tested on the double before the cast. 9.0e15 lies just under 2^53, up to
    // which a double still holds whole numbers exactly.
    const double v = gMain::val(typed);
    if (!std::isfinite(v) || v > 9.0e15) return std::nullopt;
    // Fractions are cut down before the comparison. With the lock at 10 and the last record 20,
    // 12.7 becomes 12 and is taken, while 10.9 becomes 10 and is refused.
    const qint64 whole = static_cast<qint64>(std::floor(v));
    if (whole <= lockRec || whole > lastRec) return std::nullopt;
    return whole;
}

Status storeLockPoint(db::Connection& conn, qint64 lockRec) {
    return lockPoint::store(conn, lockRec);
}

void paintLockedRows(FlexGrid* grid, qint64 lockRec) {
    if (!grid) return;
    SessionState& st = gMain::state();
    // The old flag is put back at the end rather than cleared, so a caller that is already in a
    // busy stretch stays in it.
    const bool wasBusy = st.gridBusy;
    st.gridBusy = true;
    for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
        const double rec = gMain::val(grid->textMatrix(r, 0));
        // Rows past the lock point are not reset to a normal colour. That is enough for this
        // dialog, as acceptedValue only lets the point grow.
        if (rec > 0 && rec <= double(lockRec)) grid->setCellForeColor(r, 0, lockedRowColor());
    }
    st.gridBusy = wasBusy;
}

} // namespace recordLock

// The dialog is modeless and can outlive the grid. The QPointer then turns null, and
// paintLockedRows returns without painting.
frmLock::frmLock(FlexGrid* grid, QWidget* parent) : QDialog(parent), m_grid(grid) {
    setObjectName(QStringLiteral("frmLock"));
    const QMargins m = ctrl_SkinableForm::contentMargins();
    // Room for the controls below the caption bar and above the bottom border.
    resize(330, m.top() + 116 + m.bottom());
    skinForm = ctrl_SkinableForm::applyDialogSkin(this, QStringLiteral("Lock Records"));
    skinForm->lower();

    YearBook& book = YearBook::instance();
    lblRec = new QLabel(QStringLiteral("&Lock up to Record No."), this);
    lblRec->setGeometry(m.left() + 14, m.top() + 14, 200, 22);
    tbRec = new QLineEdit(this);
    tbRec->setObjectName(QStringLiteral("tbRec"));
    tbRec->setGeometry(m.left() + 14, m.top() + 38, 290, 24);
    tbRec->setText(QString::number(book.institution().lockRec));
    lblRec->setBuddy(tbRec);
    const QString tip = QStringLiteral("Enter Higher then Record No. ") +
                        QString::number(book.institution().lockRec);
    tbRec->setToolTip(tip);
    lblRec->setToolTip(tip);
    tbRec->installEventFilter(this);

    skCBOk = gMain::makeSkinnedButton(this, QStringLiteral("skCBOk"), QStringLiteral("Ok"));
    skCBCancel =
        gMain::makeSkinnedButton(this, QStringLiteral("skCBCancel"), QStringLiteral("Cancel"));
    skCBOk->setGeometry(m.left() + 120, m.top() + 74, 88, 28);
    skCBCancel->setGeometry(m.left() + 216, m.top() + 74, 88, 28);
    connect(skCBOk, &ctrl_SkinableButton::Click, this, &frmLock::skCBOk_Click);
    connect(skCBCancel, &ctrl_SkinableButton::Click, this, &frmLock::skCBCancel_Click);
    connect(tbRec, &QLineEdit::returnPressed, this, &frmLock::skCBOk_Click);
}

frmLock::~frmLock() = default;

// The dialog deletes itself when it closes, so a caller must not use the returned pointer after
// that.
frmLock* frmLock::showLock(FlexGrid* grid, QWidget* parent) {
    auto* dlg = new frmLock(grid, parent);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->show();
    dlg->tbRec->setFocus();
    return dlg;
}

bool frmLock::eventFilter(QObject* watched, QEvent* event) {
    // The selection waits for the event loop, because the mouse click that gave the focus is
    // handled after this event and would undo it. The box is the timer's context, so nothing runs
    // once it is gone.
    if (watched == tbRec && event->type() == QEvent::FocusIn && !tbRec->text().isEmpty())
        QTimer::singleShot(0, tbRec, [box = tbRec] { box->selectAll(); });
    return QDialog::eventFilter(watched, event);
}

void frmLock::skCBOk_Click() {
    // The raw number is kept beside the accepted one so that a refusal can tell too high from too
    // low.
    const double typed = gMain::val(tbRec->text());
    const std::optional<qint64> v = recordLock::acceptedValue(
        tbRec->text(), YearBook::instance().institution().lockRec, YearBook::instance().lastRec());
    // With the lock at 10 and the last record 20, typing 25 shows the message, while 5 just puts
    // 10 back in the box.
    if (!v) {
        // A lock beyond the last record would lock rows not yet written.
        if (typed > double(YearBook::instance().lastRec()) &&
            typed > double(YearBook::instance().institution().lockRec))
            gMain::beepMsg(QStringLiteral("The last Record No. is ") +
                               QString::number(YearBook::instance().lastRec()) +
                               QStringLiteral("."),
                           msgCode::Exclamation, QStringLiteral("Error"));
        tbRec->setText(QString::number(YearBook::instance().institution().lockRec));
        tbRec->setFocus();
        tbRec->selectAll();
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    db::Connection conn;
    Status s = gMain::openYear(conn);
    if (s.ok()) s = recordLock::storeLockPoint(conn, *v);
    // Closed before any message box opens, so the connection is not held while the user reads it.
    conn.close();
    if (!s.ok()) {
        // Each override of the pointer needs its own restore; this path leaves before the one at
        // the end.
        QApplication::restoreOverrideCursor();
        gMain::beepMsg(QStringLiteral("Records not locked.\r\n") + s.error(), msgCode::Exclamation,
                       QStringLiteral("Error"));
        tbRec->setText(QString::number(YearBook::instance().institution().lockRec));
        return;
    }
    // The book tells the views that follow the lock point.
    YearBook::instance().setLockRec(*v);
    recordLock::paintLockedRows(m_grid, YearBook::instance().institution().lockRec);
    QApplication::restoreOverrideCursor();
    close();
}

void frmLock::skCBCancel_Click() {
    close();
}
