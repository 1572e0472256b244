/*
 * Resets the lock point of the open year to 0 after an officer has confirmed it. dayUnlockRecords
 * checks the login, asks, has clearLockPoint write to the file and only then updates YearBook, so
 * the session follows the file. If the open or the write fails, a message is shown and the session
 * keeps its lock point.
 */
#include "cashbook/UnlockRecords.h"

#include "core/MainDispatch.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "core/windows/frmLock.h"

namespace unlockRecords {

// True means that a write took place. A null LockData counts as 0 and is left as it is.
Result<bool> clearLockPoint(db::Connection& conn) {
    auto v = conn.scalar(QStringLiteral("SELECT LockData FROM Titles ORDER BY rowid LIMIT 1"));
    if (!v.ok()) return Result<bool>::fail(v.error());
    if (v->isNull() || v->toDouble() == 0) return false;
    const Status st = recordLock::storeLockPoint(conn, 0);
    if (!st.ok()) return Result<bool>::fail(st.error());
    return true;
}

void dayUnlockRecords() {
    SessionState& s = gMain::state();
    if (!s.officerLogin) {
        const int answer = gMain::beepMsg(
            QStringLiteral("Permission Denied. Accounts Officer Login is Required.\r\n"
                           "Login as A/c Officer Now?"),
            msgCode::Information, msgCode::YesNo, QStringLiteral("Permit"));
        // The call returns after the login as well, so the officer has to choose Unlock Records
        // again.
        if (answer == msgCode::Yes) MainDispatch::instance().run(mainHook::login);
        return;
    }
    if (gMain::beepMsg(QStringLiteral("Are you sure to unlock the database?"), msgCode::Question,
                       msgCode::YesNo, QStringLiteral("Unlock")) != msgCode::Yes)
        return;

    Result<bool> cleared = Result<bool>::fail(QString());
    {
        gMain::BusyScope busy;
        db::Connection conn;
        const Status opened = gMain::openYear(conn);
        cleared = opened.ok() ? clearLockPoint(conn) : Result<bool>::fail(opened.error());
    }
    if (!cleared.ok()) {
        // The rows stay locked as the file still says.
        gMain::beepMsg(QStringLiteral("Records not unlocked.\r\n") + cleared.error(),
                       msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
        return;
    }
    // The book tells the day pane, which shows its day again without the locked colour.
    YearBook& book = YearBook::instance();
    // The file and the session can differ. If the file held 12 and the session 0, the listeners
    // are told directly; if both held 12, setLockRec brings the session to 0. If the file was at 0
    // already, setLockRec still clears an old value in the session.
    if (*cleared && YearBook::instance().institution().lockRec == 0)
        book.notifyLockMoved(); // the session had it at 0 already; the file did not
    else
        book.setLockRec(0);
    if (!*cleared)
        gMain::beepMsg(QStringLiteral("Unlocked already."), msgCode::Information, msgCode::OkOnly,
                       QStringLiteral("Unlock"));
}

} // namespace unlockRecords
