#pragma once
// The working day's rules, apart from the windows that apply them: the warning on
// entering a new month, who may start an entry on which day, the Day Book's caption,
// and when a New Day may be opened and on which days.

#include "core/MsgService.h"
#include "core/Result.h"

#include <QDate>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace workingDay {

// JANUARY .. DECEMBER; empty for any other number.
QString monthName(int month);

// The picked day lies in a later month than the last entry's. Only months and years are
// compared, never the day of the month.
bool isNewMonth(const QDate& lastDate, const QDate& picked);
// "You are entering to a New Month : JUNE." when the picked day starts a new month.
std::optional<MsgRequest> newMonthWarning(const QDate& lastDate, const QDate& picked);

// What decides whether a new entry may start on the day shown.
struct AddContext {
    bool officerLogin = false;
    QDate lastDate;     // the latest date in the cash book
    QDate addDate;      // the day shown
    qint64 slAbove = 0; // "Sl" of the grid row above the entry row (0 for the caption row)
    qint64 lastRec = 0;
};
// The refusal an operator gets; none for the Accounts Officer, who may add on any day.
std::optional<MsgRequest> addRefusal(const AddContext& c);

// The grid column the entry starts in: 2 ("Code") for 0 or less.
int entryColumn(int sCol);
// The grid's top row once the entry row is marked; -1 when the grid need not scroll.
int entryTopRow(int entryRow);
// "Day Book  (dd-mm-yyyy)".
QString dayBookCaption(const QString& addDate);

// New Day: nothing while a new day's entries wait for Accept; refused while the Day Book
// holds groups; otherwise the day is picked.
enum class NewDayAction { Nothing, Refuse, PickDay };
struct NewDayDecision {
    NewDayAction action = NewDayAction::Nothing;
    MsgRequest message; // for Refuse
};
NewDayDecision newDayDecision(bool newDayPending, bool dayBookHasRows);
// The first day a New Day may open: the day after the last entry's.
QDate newDayFirst(const QDate& lastDate);
// "No Calender Days Found in this Financial Year." for a day outside the year.
std::optional<MsgRequest> newDayRefusal(const QDate& day, const QDate& yearStart,
                                        const QDate& yearEnd);

// Table Daybook holds at least one record.
Result<bool> dayBookHasRows(db::Connection& conn);

} // namespace workingDay
