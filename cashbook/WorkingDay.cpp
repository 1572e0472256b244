/*
 * Decides on which days entries may be made and when a new day may be opened. The functions take
 * their facts as arguments and hand back a message, an action or a date, leaving it to the caller
 * to show or apply it; an empty optional means no objection. Only dayBookHasRows reads the
 * database, and its answer is what newDayDecision takes as its second argument.
 */
#include "cashbook/WorkingDay.h"

#include "core/data/Db.h"

namespace workingDay {

namespace {

MsgRequest message(const QString& prompt, int icon, const QString& title) {
    MsgRequest m;
    m.prompt = prompt;
    m.icon = icon;
    m.buttons = msgCode::OkOnly;
    m.title = title;
    return m;
}

} // namespace

QString monthName(int month) {
    static const char* const names[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                        "MAY",       "JUNE",     "JULY",     "AUGUST",
                                        "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
    if (month < 1 || month > 12) return QString();
    return QString::fromLatin1(names[month - 1]);
}

// The two cases are a later month in the same year, such as April to May, and a step over New
// Year, such as December 2023 to January 2024. An invalid date on either side gives false, so no
// warning comes before there is a last entry.
bool isNewMonth(const QDate& lastDate, const QDate& picked) {
    if (!lastDate.isValid() || !picked.isValid()) return false;
    const int m0 = lastDate.month(), y0 = lastDate.year();
    const int m = picked.month(), y = picked.year();
    return (m0 < m && y0 == y) || (m < m0 && y0 < y);
}

std::optional<MsgRequest> newMonthWarning(const QDate& lastDate, const QDate& picked) {
    if (!isNewMonth(lastDate, picked)) return std::nullopt;
    return message(QStringLiteral("You are entering to a New Month : ") +
                       monthName(picked.month()) + QStringLiteral("."),
                   msgCode::Exclamation, QStringLiteral("Error"));
}

// The date is tested before the row numbers. With lastRec 45, a slAbove of 40 is refused and one
// of 45 passes; a slAbove of 0 skips that test.
std::optional<MsgRequest> addRefusal(const AddContext& c) {
    if (c.officerLogin) return std::nullopt;
    // A missing date skips this test and does not refuse the entry.
    if (c.lastDate.isValid() && c.addDate.isValid() && c.lastDate > c.addDate)
        return message(QStringLiteral("Permission Denied for the Previous Dates."),
                       msgCode::Information, QStringLiteral("Add Failed"));
    // A later entry exists below the shown day's last row.
    if (c.slAbove > 0 && c.slAbove < c.lastRec)
        return message(QStringLiteral("No New Records are Allowed for the Previous Dates."),
                       msgCode::Information, QStringLiteral("Add Failed"));
    return std::nullopt;
}

int entryColumn(int sCol) {
    return sCol <= 0 ? 2 : sCol;
}

int entryTopRow(int entryRow) {
    // Keeps five rows in view above the entry row: row 6 gives top row 1, row 5 gives -1.
    return entryRow > 5 ? entryRow - 5 : -1;
}

QString dayBookCaption(const QString& addDate) {
    return QStringLiteral("Day Book  (") + addDate + QStringLiteral(")");
}

// A pending new day is tested first and leaves the default action Nothing, even if the Day Book
// has rows.
NewDayDecision newDayDecision(bool newDayPending, bool dayBookHasRows) {
    NewDayDecision d;
    if (newDayPending) return d;
    if (dayBookHasRows) {
        d.action = NewDayAction::Refuse;
        d.message = message(QStringLiteral("Previous records kept incomplete. Accept or clear the "
                                           "records and continue."),
                            msgCode::Information, QStringLiteral("Error"));
        return d;
    }
    d.action = NewDayAction::PickDay;
    return d;
}

QDate newDayFirst(const QDate& lastDate) {
    // Without a last date the result is an invalid QDate, which callers must test for.
    return lastDate.isValid() ? lastDate.addDays(1) : QDate();
}

std::optional<MsgRequest> newDayRefusal(const QDate& day, const QDate& yearStart,
                                        const QDate& yearEnd) {
    // Both ends of the year are allowed. For a year ending on 31-03-2024, a last entry on that day
    // makes newDayFirst give 01-04-2024, which is refused here.
    if (day.isValid() && day >= yearStart && day <= yearEnd) return std::nullopt;
    return message(QStringLiteral("No Calender Days Found in this Financial Year."),
                   msgCode::Exclamation, QStringLiteral("Error"));
}

Result<bool> dayBookHasRows(db::Connection& conn) {
    // The selected constant is never null, so a null scalar means that no row came back.
    auto v = conn.scalar(QStringLiteral("SELECT 1 FROM Daybook LIMIT 1"));
    if (!v.ok()) return Result<bool>::fail(v.error());
    return !v->isNull();
}

} // namespace workingDay
