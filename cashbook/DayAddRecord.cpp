/*
 * Finds the first undated row of the day grid, puts the facts about it to the working-day rules,
 * and only when they raise no objection marks the row and opens the Day Book form for the day on
 * show. Every check comes before the first change to the grid, so a refusal leaves it as it was.
 * The mark and the entry-active flag belong together, and dropEntryMark clears both when the entry
 * is abandoned.
 */
#include "cashbook/DayAddRecord.h"

#include "cashbook/CashBookView.h"
#include "cashbook/DayBookState.h"
#include "cashbook/WorkingDay.h"
#include "cashbook/frmRP.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/gMain.h"
#include "core/shell/MainPane.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"

namespace cashBook {

bool dayAddRecord(frmMain& frame, int sCol) {
    FlexGrid* grid = frame.fgData;
    DayViewPane* day = frame.dayPane();
    if (!grid || !day) return false;
    SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    // The first row below the captions whose date is empty; the grid keeps spare rows.
    int entryRow = -1;
    for (int r = 1; r < grid->rows(); ++r)
        if (grid->textMatrix(r, 1).trimmed().isEmpty()) {
            entryRow = r;
            break;
        }
    if (entryRow < 0) return false;
    const QString shown = day->shownDate();
    const auto addDate = gMain::parseDisplayDate(shown);
    if (!addDate) return false;

    workingDay::AddContext context;
    context.officerLogin = s.officerLogin;
    if (const auto last = gMain::parseIsoDate(book.lastDateIso())) context.lastDate = *last;
    context.addDate = *addDate;
    // The row above supplies its "Sl" figure for comparison with the last Rec. In row 1 there is
    // only the caption above, so 0 is passed.
    context.slAbove = entryRow > 1 ? qint64(gMain::val(grid->textMatrix(entryRow - 1, 0))) : 0;
    context.lastRec = book.lastRec();
    if (const auto refusal = workingDay::addRefusal(context)) {
        gMain::beepMsg(refusal->prompt, refusal->icon, refusal->buttons, refusal->title);
        return false;
    }

    const int col = workingDay::entryColumn(sCol);
    // A negative result means the grid need not scroll.
    if (const int top = workingDay::entryTopRow(entryRow); top >= 0) grid->setTopRow(top);
    {
        // The inner block ends the guard before the Day Book is opened below.
        gMain::GridBusy busy;
        grid->setTextMatrix(entryRow, 0, CashBookView::entryMark());
        grid->setCurrentCell(entryRow, col);
    }
    DayBookState& marks = dayBookState();
    // While a new day is pending, the entry-active flag is left as it is.
    if (!marks.newDayPending()) marks.setEntryActive(true);
    return frmRP::showForDay(shown);
}

// The flag is cleared even when there is no grid. All rows are searched, because the marked row's
// position is not remembered.
void dropEntryMark(frmMain& frame) {
    dayBookState().setEntryActive(false);
    FlexGrid* grid = frame.fgData;
    if (!grid) return;
    gMain::GridBusy busy;
    for (int r = 1; r < grid->rows(); ++r)
        if (grid->textMatrix(r, 0) == CashBookView::entryMark()) grid->setTextMatrix(r, 0, QString());
}

} // namespace cashBook
