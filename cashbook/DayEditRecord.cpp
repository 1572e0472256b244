/*
 * Takes the batch behind the selected row of the day grid into the Day Book, for editing or for
 * deletion. The row's number, the lock point and the state of the Day Book go into a request,
 * dayEditLoad answers it on a newly opened connection, and the outcome leads to a message, a
 * silent stop or a hand-over of the groups to frmRP. The Day Book is brought up before the request
 * is built, because the request counts the rows of its model.
 */
#include "cashbook/DayEditRecord.h"

#include "cashbook/CashBookView.h"
#include "cashbook/DayBookModel.h"
#include "cashbook/DayBookState.h"
#include "cashbook/frmRP.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "core/shell/MainPane.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"

namespace cashBook {

namespace {

void show(const MsgRequest& m) {
    gMain::beepMsg(m.prompt, m.icon, m.buttons, m.title);
}

} // namespace

bool dayEditRecord(frmMain& frame, dayBookEdit::Mode mode) {
    using Outcome = dayBookEdit::EditLoad::Outcome;
    SessionState& s = gMain::state();
    FlexGrid* grid = frame.fgData;
    DayViewPane* day = frame.dayPane();
    frmRP* dayBook = frmRP::instance();
    if (!grid || !day || !dayBook) return false;

    const int row = grid->row();
    // Row 0 holds the captions, so a record can only sit on rows 1 to rows() - 1.
    if (row < 1 || row >= grid->rows()) return false;
    const QString shown = day->shownDate();
    // Opening the Day Book reads the groups it keeps; those must go first.
    frmRP::showForDay(shown);

    dayBookEdit::EditRequest req;
    req.mode = mode;
    req.rec = qint64(gMain::val(grid->textMatrix(row, CashBookView::colSl)));
    req.lockRec = YearBook::instance().institution().lockRec;
    // Fewer than three model rows count as an empty Day Book: 2 gives false, 3 gives true.
    req.groupsPending = dayBook->model().rows() >= 3;

    // Starts as a failure and is filled inside the block, whose end releases the busy state and
    // the connection before a message box waits for the user.
    Result<dayBookEdit::EditLoad> loaded = Result<dayBookEdit::EditLoad>::fail(QString());
    {
        gMain::BusyScope busy;
        db::Connection conn;
        const Status opened = gMain::openYear(conn);
        loaded = opened.ok() ? dayBookEdit::dayEditLoad(conn, req)
                             : Result<dayBookEdit::EditLoad>::fail(opened.error());
    }
    if (!loaded.ok()) {
        gMain::beepMsg(loaded.error(), msgCode::Exclamation, msgCode::OkOnly,
                       QStringLiteral("Error"));
        return false;
    }
    switch (loaded->outcome) {
    case Outcome::Pending:
        show(*loaded->message);
        return false;
    case Outcome::Locked:
        // The Day Book was opened before the lock was known, so it is unloaded again here; for
        // Pending it stays up with its groups.
        dayBook->Form_Unload();
        show(*loaded->message);
        return false;
    case Outcome::Missing:
        return false;
    case Outcome::Loaded:
        break;
    }
    dayBookState().setEditLoading(true);
    // A month of 0 or less leaves the session's month as it was.
    if (loaded->curMonth > 0) s.curMonth = qint16(loaded->curMonth);
    return frmRP::showGroups(shown, loaded->groups, loaded->roles);
}

bool dayDeleteRecord(frmMain& frame) {
    // The count restarts even when the load below is then refused.
    dayBookState().setDeletedCount(0);
    return dayEditRecord(frame, dayBookEdit::Mode::Delete);
}

} // namespace cashBook
