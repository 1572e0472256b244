#pragma once
// Edit Record and Delete Record: a posted batch loaded back as Day Book groups marked
// "E" or "D". A batch is every row posted with the selected row's batch stamp, or, for
// a row without one, every row of its date. Rows of the batch at or below the lock point
// come back read-only, and an imported row's cash side comes back as a group that is
// counted in the totals but is no posted row.

#include "cashbook/DayBookGroups.h"
#include "cashbook/HeadBalance.h"
#include "core/MsgService.h"
#include "core/Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace dayBookEdit {

enum class Mode { Edit, Delete };

// "E" or "D".
QString statusMark(Mode mode);

// What a loaded group stands for; the Day Book shows Locked and CashSide groups
// read-only, and only Editable ones are Accept's to update or delete.
enum class GroupRole {
    Editable, // a posted row above the lock point (or a group typed in the window)
    Locked,   // a posted row at or below the lock point
    CashSide, // the cash side of an imported row: no posted row of its own
};
// The role of a group as the grid or the store holds it, so a batch read back from the
// store after a restart is told apart the same way: marked "E"/"D" with a Rec is a posted
// row, locked when the Rec is at or below lockRec; marked without a Rec is a cash side.
GroupRole roleOf(const dayBook::Group& group, qint64 lockRec);

// The balance line of a group: "Cr. " receipts, "    Dr. " payments, "    Bal. " balance,
// each part only when its figure is not 0, the first without the leading blanks.
QString balanceLine(const headBalances::HeadTexts& texts);

// The refusals: "Can't edit the record now." / "Can't delete the record now." with
// "Daybook must be Accepted/Cleared before editing."; and the locked records.
MsgRequest pendingMessage(Mode mode);
MsgRequest lockedMessage();

struct EditRequest {
    Mode mode = Mode::Edit;
    qint64 rec = 0;             // "Sl" of the selected cash-book row; 0 for a spare row
    qint64 lockRec = 0;         // the session's lock point
    bool groupsPending = false; // the Day Book already holds groups
    bool withBalances = true;   // fill each group's balance line (see fillBalanceLines)
};

struct EditLoad {
    enum class Outcome {
        Loaded,
        Pending, // the Day Book holds groups: nothing loaded
        Locked,  // the selected row is locked, or a spare row: the Day Book is to close
        Missing, // no posted row with that Rec: nothing loaded, nothing said
    };
    Outcome outcome = Outcome::Missing;
    std::optional<MsgRequest> message; // for Pending and Locked

    // In Rec order, a cash side next to its row. roles runs parallel to groups.
    QList<dayBook::Group> groups;
    QList<GroupRole> roles;
    dayBook::Totals totals; // every group's amounts, read-only ones included
    qint64 lockRec = 0;     // the lock point the roles were given by
    int curMonth = 0;       // month of the last row loaded
    bool byDate = false;    // the selected row had no batch stamp
    QString bookId;         // the batch stamp; "0" by date
    QDate date;             // the selected row's date
};

// Loads the batch of the posted row req.rec. The lock point is the higher of the
// session's and the one the file holds, so that no row Accept would refuse is offered
// for editing. Fails only when the file can't be read.
Result<EditLoad> dayEditLoad(db::Connection& conn, const EditRequest& req);

// Fills the balance line of every group from its head's balance, each code looked up
// once: for a load made without them (withBalances false), to be filled after showing.
Status fillBalanceLines(db::Connection& conn, QList<dayBook::Group>& groups);

} // namespace dayBookEdit
