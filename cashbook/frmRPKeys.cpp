// The Day Book's cell editor and the keys of its grid: the editor lies over one
// cell at a time and Enter walks a group head → narration → instrument →
// cheque date → amount; the rules themselves are dayBookKeys'.

#include "cashbook/HeadBalance.h"
#include "cashbook/Paise.h"
#include "cashbook/frmRP.h"
#include "cashbook/frmRPPrivate.h"
#include "core/MsgService.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/WidgetHelpers.h"
#include "core/widgets/gSendKeysNN.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

using dayBook::Column;
using dayBookKeys::Cell;
using namespace frmRPInternal;

namespace {

// Packs the modifiers into one number: Shift is 1, Ctrl 2 and Alt 4, so Ctrl+Shift gives 3. The
// key handlers test single bits (shift & 1, shift & 2).
int shiftBits(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

// A key that types a character other than the blank: the keys that start a search.
bool isCharacterKey(int key, const QString& text) {
    // Arrows and function keys carry no text, and Backspace or Ctrl+V carry a control character
    // that isPrint rejects, so none of them starts a search. Digits and punctuation do.
    return !text.isEmpty() && text.at(0).isPrint() && key != Qt::Key_Space;
}

} // namespace

// ---------------------------------------------------------------- the editor over a cell

Cell frmRP::cellKind(int row, int col) const {
    // Row 0 and rows past the end have no kind, so callers may pass a row that has just gone.
    if (row < 1 || row >= fgData->rows()) return Cell::Other;
    const QString type = rowType(row);
    // A row without a type counts as a header: it is the entry row where the next group will
    // start, and its code cell must already accept a head.
    const bool header = type == kHeader || type.isEmpty();
    if (col == Column::colReceipts || col == Column::colPayments)
        return header ? Cell::Amount : Cell::Other;
    if (header) {
        if (col == Column::colCode) return Cell::Code;
        if (col == Column::colHead) return Cell::HeadByHand;
        return Cell::Other;
    }
    if (col != Column::colHead) return Cell::Other;
    if (type == kNarration) return Cell::Narration;
    if (type == kInstrument) return Cell::Instrument;
    if (type == kBalance) return Cell::BalanceLine;
    if (type == kLocked) {
        // The fourth row under a header is its balance line, the third its cheque date.
        const int header = headerOf(row);
        // With the header on row 6, row 10 is the balance line (10 - 6 = 4). A locked row for
        // which headerOf finds no header falls to ChequeDate.
        return header > 0 && row - header == 4 ? Cell::BalanceLine : Cell::ChequeDate;
    }
    return Cell::Other;
}

// Walks up from the row to the header with the same group number and stops at the first row of
// another group. With group 2 on rows 6 to 10, row 8 gives 6. A row with number 0 is looked at
// alone: it is its own header or has none, and 0 then means no header, which callers must check.
int frmRP::headerOf(int row) const {
    const int number = groupOf(row);
    for (int r = row; r >= 1; --r) {
        if (rowType(r) == kHeader && (number == 0 || groupOf(r) == number)) return r;
        if (number != 0 && groupOf(r) != number) break;
        if (number == 0) break;
    }
    return rowType(row) == kHeader ? row : 0;
}

// Puts the editor over a cell and makes that cell the current one. With takeText the cell's text
// is loaded, otherwise the editor keeps what it holds; withPick also brings up the head list on a
// code or head cell. On a row out of range, a read-only group or a balance line it returns early
// with curRow and curCol unchanged, so callers can't take it that the editor is up.
void frmRP::openEditor(int row, int col, bool takeText, bool withPick) {
    if (row < 1 || row >= fgData->rows()) return;
    if (isReadOnlyGroup(groupOf(row))) {
        hideEditor();
        return;
    }
    const Cell cell = cellKind(row, col);
    if (cell == Cell::BalanceLine) {
        // The balance line is written, never typed.
        hideEditor();
        hidePanels();
        return;
    }
    curRow = row;
    curCol = col;
    {
        GridBusy busy;
        fgData->setCurrentCell(row, col);
    }
    // Scroll first, then ask for the rectangle: cellRect depends on the scroll position, and the
    // editor would otherwise lie where the cell was before.
    fgData->scrollTo(fgData->model()->index(row, col));
    tbCell->setGeometry(fgData->cellRect(row, col));
    // An editor text that contains "Date" is not replaced by the cell's text. Signals are blocked
    // because loading a cell is not typing.
    if (takeText && !tbCell->text().contains(QLatin1String("Date"))) {
        const QSignalBlocker block(tbCell);
        tbCell->setText(fgData->textMatrix(row, col));
        narrationPick = false;
    }
    tbCell->setFont(fgData->font());
    tbCell->setToolTip(tbCell->text());
    tbCell->show();
    tbCell->raise();
    tbCell->setFocus();
    // With the whole text selected the first character typed replaces it. The caret ends up behind
    // the text, which is why Right leaves a freshly opened cell at once.
    tbCell->selectAll();
    // The words Space cycles at the start of the cell, where the user can see them.
    if (cell == Cell::Instrument)
        gMain::showStatus(QStringLiteral("Space at the start: Ch, MT, Cash, INT, FD, DD"));
    else if (cell == Cell::Narration)
        gMain::showStatus(QStringLiteral("Space at the start: To, By"));
    // Pending events run here and may hide the editor again, so the cheque date branch below
    // checks that it is still visible before it opens the calendar.
    QCoreApplication::processEvents();
    if (cell == Cell::Code || cell == Cell::HeadByHand) {
        if (withPick) {
            showPickList();
            focusVisibleList();
        }
    } else if (cell == Cell::ChequeDate && tbCell->isVisible()) {
        openCalendar();
    }
}

void frmRP::placeEditor() {
    // The editor and the calendar follow their cell when the grid scrolls.
    if (tbCell->isVisible() && curRow >= 1 && curRow < fgData->rows()) {
        // curRow is checked against the grid first because rows can be removed while the editor is
        // up.
        tbCell->setGeometry(fgData->cellRect(curRow, curCol));
        tbCell->raise();
    }
    if (pbPick && pbPick->isVisible()) placePanels();
}

// Also throws away the text and the tag. Whoever needs the typed text must read or store it before
// this call.
void frmRP::hideEditor() {
    tbCell->hide();
    const QSignalBlocker block(tbCell);
    tbCell->clear();
    m_editorTag.clear();
}

// Stores the editor's text in the cell, then closes the editor and the calendar. Text columns, and
// an amount cell left blank, take the text as it stands; an amount is stored in its standard form.
// The text is copied first because hideEditor clears it.
void frmRP::commitCell(int row, int col) {
    const QString text = tbCell->text();
    if ((col != Column::colReceipts && col != Column::colPayments) || text.trimmed().isEmpty()) {
        GridBusy busy;
        fgData->setTextMatrix(row, col, text);
    } else {
        const auto amount = dayBookKeys::amountAboveZero(text);
        if (!amount) return; // callers check first; a stray text is never written
        // If receipts hold 500.00 and 200 is typed under payments, receipts become "0" and
        // payments 200.00.
        const int other = col == Column::colReceipts ? Column::colPayments : Column::colReceipts;
        GridBusy busy;
        // One side of a group carries its amount.
        if (gMain::readPaise(fgData->textMatrix(row, other)) != 0)
            fgData->setTextMatrix(row, other, QStringLiteral("0"));
        gMain::setCellText(fgData, row, col, dayBook::amountText(*amount));
        fgData->setTextMatrix(row, Column::colBookId, S().dayBookId);
    }
    hideEditor();
    if (pbPick) pbPick->hide();
}

// A limit of 0 or less means no limit. Exactly the limit still passes: with 50, a text of 50
// characters is accepted and one of 51 warns. False tells the caller to stop before it stores the
// text.
bool frmRP::withinLimit(int limit, const QString& field) {
    if (limit <= 0 || tbCell->text().size() <= limit) return true;
    gMain::textLimitWarn(tbCell, limit, field);
    tbCell->setFocus();
    return false;
}

// ---------------------------------------------------------------- amounts and lines

qint64 frmRP::dayBookSum(const QString& code, int col) const {
    // The rows up to the second-last: the last is the entry row.
    qint64 sum = 0;
    // With 12 rows this adds rows 1 to 10: row 0 is skipped, and so is row 11. A group's header
    // must therefore not be the last row when its amount is to count.
    for (int r = 1; r < fgData->rows() - 1; ++r)
        if (fgData->textMatrix(r, Column::colCode).trimmed() == code)
            sum += gMain::readPaise(fgData->textMatrix(r, col));
    return sum;
}

// No value means no objection; otherwise the value is the message to show. Heads other than "C"
// are not checked, and without a connection or a computed balance the entry passes as well. The
// header's amounts must already be in the grid, since the day book sums passed on are read from
// there.
std::optional<QString> frmRP::cashCheckFails(int header) {
    if (fgData->textMatrix(header, Column::colCode).trimmed() != QLatin1String("C"))
        return std::nullopt;
    db::Connection* conn = connection();
    if (!conn) return std::nullopt;
    const auto cash = headBalances::compute(*conn, QStringLiteral("C"));
    if (!cash.ok()) return std::nullopt;
    return dayBookKeys::cashCheck(gMain::readPaise(fgData->textMatrix(header, Column::colReceipts)),
                                  gMain::readPaise(fgData->textMatrix(header, Column::colPayments)),
                                  cash->balance,
                                  dayBookSum(QStringLiteral("C"), Column::colReceipts),
                                  dayBookSum(QStringLiteral("C"), Column::colPayments));
}

// Stores the amount first, then checks cash against the grid and takes the receipt back if it is
// refused. It expects curRow to be a header, the one kind of row with amount cells. False means
// the editor is open again on the receipts cell and the caller must not move on.
bool frmRP::commitAmount() {
    const int header = curRow;
    const int col = curCol;
    commitCell(header, col);
    // Has to come before the cash check: dayBookSum leaves out the last row, which would be this
    // header if no rows followed. With the header on row 6 the grid gets at least 12 rows, and row
    // 11 is the next entry row.
    if (fgData->rows() <= header + 5) fgData->setRows(header + 6);
    if (const auto refused = cashCheckFails(header)) {
        gMain::beepMsg(*refused, msgCode::OkOnly, msgCode::OkOnly, QString());
        {
            GridBusy busy;
            fgData->setTextMatrix(header, Column::colReceipts, QString());
        }
        openEditor(header, Column::colReceipts);
        // Refreshes the totals without saving the day book, unlike the accepted case below.
        updateTotal(false);
        return false;
    }
    updateTotal(true);
    writeBalanceLine(header, true);
    return true;
}

// Rewrites the fourth row below the header from the posted figures and the day book. withDayBook
// decides only whether the two totals include the day book; the balance includes it either way.
// With 1000 posted and 200 in the day book, receipts show 1200 with the flag and 1000 without. If
// the head can't be computed the line shows zeros.
void frmRP::writeBalanceLine(int header, bool withDayBook) {
    const int lineRow = header + 4;
    if (lineRow >= fgData->rows() || groupOf(header) == 0) return;
    const QString code = fgData->textMatrix(header, Column::colCode).trimmed();
    const qint64 dayReceipts = dayBookSum(code, Column::colReceipts);
    const qint64 dayPayments = dayBookSum(code, Column::colPayments);
    qint64 cr = 0;
    qint64 dr = 0;
    qint64 bal = 0;
    if (db::Connection* conn = connection()) {
        const auto head = headBalances::compute(*conn, code);
        if (head.ok()) {
            cr = head->receipts + (withDayBook ? dayReceipts : 0);
            dr = head->payments + (withDayBook ? dayPayments : 0);
            // The head's balance by its own rule, with the day book's amounts in it.
            bal =
                headBalances::balanceOf(code, head->nature, head->opening,
                                        head->receipts + dayReceipts, head->payments + dayPayments)
                    .value_or(head->balance);
        }
    }
    GridBusy busy;
    fgData->setTextMatrix(lineRow, Column::colHead, dayBookKeys::balanceLineText(cr, dr, bal));
}

// A group takes five rows, so after the header on row 1 the next one is on row 6 and the grid
// needs at least 7 rows. The editor opens there without the pick list, which comes up once a key
// is typed.
void frmRP::nextHeader(int header) {
    curRow = header + 5;
    if (fgData->rows() <= curRow) fgData->setRows(curRow + 1);
    {
        GridBusy busy;
        fgData->setCurrentCell(curRow, Column::colCode);
    }
    rowGroupHeader(curRow, true);
    curCol = Column::colCode;
    hideEditor();
    openEditor(curRow, Column::colCode, true, false);
}

// Example: with groups 1, 2 and 3, cancelling group 1 lowers groupCount to 2 while number 3 is
// still in the grid. Counting on would give 3 a second time; the scan gives 4.
int frmRP::nextGroupNumber() const {
    // Above every number in use: a cancelled group's number may be below another's.
    int highest = groupCount;
    for (int r = 1; r < fgData->rows(); ++r)
        highest = qMax(highest, groupOf(r));
    return highest + 1;
}

// ---------------------------------------------------------------- Enter

void frmRP::enterOnCell() {
    // dayBookKeys::onEnter decides the step from the kind of cell and its text, without touching
    // the grid; the cases here carry it out. Within a group at header row 6 the path is narration
    // on 7, instrument on 8, cheque date on 9 and back to the receipts of row 6.
    const Cell cell = cellKind(curRow, curCol);
    const dayBookKeys::EnterResult r = dayBookKeys::onEnter(cell, tbCell->text());
    switch (r.step) {
    case dayBookKeys::Enter::OtherSide: {
        {
            // The side being left is stored as blank before the editor goes to the other amount
            // column of the same header.
            GridBusy busy;
            fgData->setTextMatrix(curRow, curCol, QString());
        }
        const QSignalBlocker block(tbCell);
        tbCell->clear();
        openEditor(curRow,
                   curCol == Column::colReceipts ? Column::colPayments : Column::colReceipts);
        return;
    }
    case dayBookKeys::Enter::CommitAmount: {
        const int header = curRow;
        // Moves on only when the amount was accepted; after a refusal commitAmount has already put
        // the editor back.
        if (commitAmount()) nextHeader(header);
        return;
    }
    case dayBookKeys::Enter::CommitHead:
        // A head typed by hand names a group's head; without a group it is no entry.
        if (groupOf(curRow) == 0) {
            gMain::beepMsg(QString(), 0, 0);
            showPickList();
            focusVisibleList();
            return;
        }
        commitCell(curRow, curCol);
        openEditor(curRow + 1, Column::colHead);
        return;
    case dayBookKeys::Enter::AppendBlank:
        tbCell->setText(r.text);
        tbCell->end(false);
        return;
    case dayBookKeys::Enter::Stay:
        tbCell->setFocus();
        return;
    case dayBookKeys::Enter::CommitText: {
        const bool narration = cell == Cell::Narration;
        if (!withinLimit(narration ? m_narrationLimit : m_chequeLimit,
                         narration ? QStringLiteral("Narration") : QStringLiteral("Ch/Cash")))
            return;
        // The row is kept in a local because the following cells are counted from it after the
        // commit.
        const int row = curRow;
        commitCell(row, Column::colHead);
        if (narration) {
            openEditor(row + 1, Column::colHead);
            return;
        }
        // On to the cheque date, with the calendar offered.
        m_dateDeclined = false;
        // Opening the cell loads its stored date and brings up the calendar. The editor and the
        // date box are then emptied, so the date is entered afresh.
        openEditor(row + 1, Column::colHead);
        {
            const QSignalBlocker block(tbCell);
            tbCell->clear();
        }
        if (tbDt) tbDt->clear();
        tbCell->setFocus();
        // Set last on purpose: commitCell above ends in hideEditor, which clears the tag.
        m_editorTag = QStringLiteral("date");
        return;
    }
    case dayBookKeys::Enter::OpenCalendar:
        // The flag is used up here, so that the next Enter on an empty cheque date offers the
        // calendar again.
        if (m_dateDeclined) {
            // The date box was left empty: the group has no cheque date.
            m_dateDeclined = false;
            commitCell(curRow, Column::colHead);
            openEditor(curRow - 3, Column::colReceipts);
            return;
        }
        openCalendar();
        if (tbDt) tbDt->setFocus();
        return;
    case dayBookKeys::Enter::CommitDate: {
        const int row = curRow;
        {
            const QSignalBlocker block(tbCell);
            // commitCell stores what the editor holds, so the date as onEnter returned it has to
            // replace the typed text first.
            tbCell->setText(r.text);
        }
        commitCell(row, Column::colHead);
        m_editorTag.clear();
        // The cheque date is the third row below the header, so row 9 leads back to the receipts
        // on row 6.
        openEditor(row - 3, Column::colReceipts);
        return;
    }
    case dayBookKeys::Enter::RefuseDate:
        gMain::beepMsg(QStringLiteral("The cheque date must be a date (dd-mm-yyyy)."),
                       msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Invalid Date"));
        tbCell->setFocus();
        tbCell->selectAll();
        return;
    case dayBookKeys::Enter::Reopen:
        openEditor(curRow, curCol);
        return;
    }
}

// ---------------------------------------------------------------- the other keys

bool frmRP::commitByRules() {
    // The commit for leaving a cell sideways, by arrow or Tab, where enterOnCell serves Enter.
    // True means the cell may be left, even if nothing was stored; false means the text was
    // refused and the editor still has the focus.
    const Cell cell = cellKind(curRow, curCol);
    const QString text = tbCell->text();
    switch (cell) {
    case Cell::Amount:
        // Emptying an amount is a valid change: the cell is blanked and the totals are refreshed
        // and saved.
        if (text.trimmed().isEmpty()) {
            GridBusy busy;
            fgData->setTextMatrix(curRow, curCol, QString());
            updateTotal(true);
            return true;
        }
        if (!dayBookKeys::amountAboveZero(text)) {
            gMain::beepMsg(QString(), 0, 0);
            tbCell->setFocus();
            tbCell->selectAll();
            return false;
        }
        return commitAmount();
    case Cell::ChequeDate: {
        const auto date = dayBookKeys::committedChequeDate(text);
        if (!date) {
            gMain::beepMsg(QStringLiteral("The cheque date must be a date (dd-mm-yyyy)."),
                           msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Invalid Date"));
            tbCell->setFocus();
            return false;
        }
        GridBusy busy;
        fgData->setTextMatrix(curRow, curCol, *date);
        return true;
    }
    case Cell::Code:
        // A code comes only from the pick list, where the group's rows are made.
        return true;
    case Cell::HeadByHand:
        // Without a group the typed head belongs to no entry, so the cell is left and the text is
        // not stored.
        if (groupOf(curRow) == 0) return true;
        break;
    case Cell::Narration:
        if (!withinLimit(m_narrationLimit, QStringLiteral("Narration"))) return false;
        break;
    case Cell::Instrument:
        if (!withinLimit(m_chequeLimit, QStringLiteral("Ch/Cash"))) return false;
        break;
    case Cell::BalanceLine:
    case Cell::Other:
        return true;
    }
    // Reached by a head within a group, a narration or an instrument that passed its check.
    // Surrounding blanks are trimmed here, which commitCell does not do.
    GridBusy busy;
    fgData->setTextMatrix(curRow, curCol, text.trimmed());
    return true;
}

void frmRP::moveColumn(int step) {
    // Row and column are noted before the commit, which may move the editor; the target is worked
    // out from these.
    const int row = curRow;
    const int from = curCol;
    if (!commitByRules()) return;
    int col = from;
    // Columns of width 0 are hidden and stepped over: from column 3 with column 4 hidden, one step
    // right lands on 5. The search ends at column 1 or the last column, and if that one is hidden
    // too the cell stays where it was.
    do
        col += step;
    while (col > 1 && col < fgData->cols() - 1 && fgData->colWidth(col) == 0);
    col = qBound(1, col, fgData->cols() - 1);
    if (fgData->colWidth(col) == 0) col = from;
    // Must follow the commit, since hiding the editor clears its text.
    hideEditor();
    hidePanels();
    curRow = row;
    // The editor serves the columns from code to payments; beyond them the grid itself takes the
    // focus and the keys.
    if (col >= Column::colCode && col <= Column::colPayments) {
        openEditor(row, col);
    } else {
        curCol = col;
        GridBusy busy;
        fgData->setCurrentCell(row, col);
        fgData->setFocus();
    }
}

void frmRP::moveEditorRow(int toRow) {
    // The text typed so far on the row left is dropped.
    if (toRow < 1 || toRow >= fgData->rows()) return;
    curRow = toRow;
    {
        GridBusy busy;
        fgData->setCurrentCell(curRow, curCol);
    }
    // Moves the open editor instead of calling openEditor, so no list or calendar comes up. The
    // caret goes to the end with nothing selected, and typing adds to the text.
    placeEditor();
    {
        const QSignalBlocker block(tbCell);
        tbCell->setText(fgData->textMatrix(curRow, curCol));
    }
    tbCell->setToolTip(tbCell->text());
    tbCell->setFocus();
    tbCell->end(false);
}

// Sets keyCode to 0 when the blank was used to change the word; otherwise it is left alone and the
// editor types an ordinary blank.
void frmRP::spaceKey(int& keyCode) {
    const Cell cell = cellKind(curRow, curCol);
    const int caret = tbCell->cursorPosition();
    const QString text = tbCell->text();
    if (cell == Cell::Narration && caret <= 1) {
        if (const auto next = dayBookKeys::nextNarrationPrefix(text)) {
            keyCode = 0;
            // The flag stays up while the text changes and pending events run, which marks the
            // change as the cycle's own rather than typing.
            prefixCycling = true;
            tbCell->setText(*next);
            // In a blank cell the caret stays at 0, so a second Space still cycles. After that the
            // caret is behind the word, past position 1, and Space types a blank.
            tbCell->setCursorPosition(text.trimmed().isEmpty() ? 0 : int(next->size()));
            QCoreApplication::processEvents();
            prefixCycling = false;
        }
    } else if (cell == Cell::Instrument) {
        // At the start, or right after a word of the cycle: the next word.
        const auto next = dayBookKeys::nextInstrument(text);
        // The caret is left at the end of the new word, so repeated Space goes on through the
        // cycle for as long as nextInstrument knows the text.
        if (next && (caret <= 2 || caret == text.size())) {
            keyCode = 0;
            tbCell->setText(*next);
            tbCell->setCursorPosition(int(next->size()));
        }
    }
}

void frmRP::cancelGroup() {
    // Gives up the group under the cursor but keeps its header row, emptied, as the place for a
    // new entry. Escape on an empty narration leads here.
    const int header = headerOf(curRow);
    if (header <= 0) return;
    hideEditor();
    {
        GridBusy busy;
        fgData->setCurrentCell(header, Column::colCode);
        for (int c : {int(Column::colCode), int(Column::colHead), int(Column::colReceipts),
                      int(Column::colPayments), int(Column::colRec), int(Column::colStatus)})
            fgData->setTextMatrix(header, c, QString());
        const int number = groupOf(header);
        // Removed from the bottom up, so that the row numbers still to be visited don't shift:
        // header 6 removes 10, 9, 8, 7. The group number is compared because a shorter group would
        // otherwise lose rows of the one below it.
        for (int r = header + 4; r > header; --r)
            if (r < fgData->rows() && groupOf(r) == number && rowType(r) != kHeader)
                fgData->removeItem(r);
        fgData->setRowData(header, 0);
        fgData->setTextMatrix(header, Column::colMark, QStringLiteral("[-]"));
    }
    // The remaining groups keep their numbers, so the count may now be below the highest one;
    // nextGroupNumber allows for that.
    if (groupCount > 0) --groupCount;
    curRow = header;
    curCol = Column::colCode;
    updateTotal(true);
    openEditor(header, Column::colCode, true, false);
    showPickList();
    showList(0);
    fgHeads[0]->setFocus();
}

void frmRP::contraCopy() {
    // Fills the group from the recalled narration, cheque and cheque date, and takes amounts
    // derived from the group above. Then it runs the same cash check as a typed amount.
    const int header = headerOf(curRow);
    if (header <= 0 || groupOf(header) == 0) return;
    hideEditor();
    if (pbPick) pbPick->hide();
    // Relies on groups of five rows: header 6 looks at row 1, while header 1 gives -4 and so
    // copies no amounts.
    const int previous = header - 5;
    {
        GridBusy busy;
        fgData->setTextMatrix(header + 1, Column::colHead, lastNarration);
        fgData->setTextMatrix(header + 2, Column::colHead, lastCheque);
        fgData->setTextMatrix(header + 3, Column::colHead, lastChequeDate);
        if (previous >= 1) {
            if (const auto amounts =
                    dayBookKeys::contraAmounts(fgData->textMatrix(previous, Column::colReceipts),
                                               fgData->textMatrix(previous, Column::colPayments))) {
                fgData->setTextMatrix(header, Column::colReceipts, amounts->receipt);
                fgData->setTextMatrix(header, Column::colPayments, amounts->payment);
                fgData->setTextMatrix(header, Column::colBookId, S().dayBookId);
            }
        }
        for (int r = header + 1; r <= header + 3; ++r)
            fgData->setTextMatrix(r, Column::colCode, QString());
    }
    // Before the cash check for the same reason as in commitAmount, and because row header + 5
    // becomes the current one below.
    if (fgData->rows() <= header + 5) fgData->setRows(header + 6);
    curRow = header;
    if (const auto refused = cashCheckFails(header)) {
        gMain::beepMsg(*refused, msgCode::OkOnly, msgCode::OkOnly, QString());
        GridBusy busy;
        fgData->setTextMatrix(header, Column::colReceipts, QString());
        updateTotal(false);
        openEditor(header, Column::colReceipts);
        return;
    }
    updateTotal(true);
    writeBalanceLine(header, true);
    curRow = header + 5;
    {
        GridBusy busy;
        fgData->setCurrentCell(curRow, Column::colCode);
    }
    rowGroupHeader(curRow, true);
    curCol = Column::colCode;
    // Unlike nextHeader this leaves the focus in the grid, with no editor open on the new row.
    fgData->setFocus();
}

bool frmRP::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == tbCell) {
            int code = key->key();
            int shift = shiftBits(key->modifiers());
            // Qt reports Shift+Tab as a key of its own. Turning it into Tab with the Shift bit
            // lets one case handle both directions.
            if (code == Qt::Key_Backtab) {
                code = Qt::Key_Tab;
                shift |= 1;
            }
            tbCell_KeyDown(code, shift, key->text());
            // The handler sets the code to 0 for a key it has used up; returning true then keeps
            // the key from the line edit.
            return code == 0;
        }
        if (watched == tbCode) return tbCode_KeyDown(key);
        if (watched == tbDt) return tbDt_KeyDown(key);
        // The calendar may not be built yet. Its inner widgets can have the focus instead of the
        // calendar itself, so its children are checked as well.
        if (mvPick && (watched == static_cast<QObject*>(mvPick) ||
                       mvPick->isAncestorOf(qobject_cast<QWidget*>(watched)))) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                mvPick_Enter();
                return true;
            }
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == tbCell) {
        // The editor again over its cell; with the list up its text searches.
        openEditor(curRow, curCol, false, false);
        if (pbPop->isVisible()) {
            tbCode->setText(tbCell->text());
            tbCode->end(false);
        }
        return true;
    } else if (event->type() == QEvent::MouseButtonPress && watched == tbDt) {
        // A panel lower than 350 twips (about 23 pixels at 96 dpi) is folded to its date box; the
        // click opens it to the full calendar. The event goes on afterwards, so the click still
        // places the caret.
        if (pbPick->height() < twips::toPx(350, pbPick)) {
            pbPick->resize(mvPick->width(), mvPick->geometry().bottom() + 1);
            tbDt->clear();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// keyCode goes both ways: 0 on return means the key was used here, anything else lets the line
// edit act on it. Keys with a fixed meaning come first, then the search on code and head cells,
// then the filter for amounts.
void frmRP::tbCell_KeyDown(int& keyCode, int shift, const QString& text) {
    SessionState& s = S();
    // Noted before the line edit acts on the key, so it is up to date when the text changes.
    m_deletingKey = keyCode == Qt::Key_Backspace || keyCode == Qt::Key_Delete;
    const Cell cell = cellKind(curRow, curCol);
    const bool ctrl = shift & 2;
    switch (keyCode) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        keyCode = 0;
        enterOnCell();
        return;
    case Qt::Key_Escape:
        keyCode = 0;
        {
            // Read before hideEditor empties the editor; afterwards each narration would look
            // empty and Escape would cancel its group.
            const bool emptyNarration =
                cell == Cell::Narration && tbCell->text().trimmed().isEmpty();
            hideEditor();
            hidePanels();
            fgData->setCurrentCell(curRow, curCol);
            fgData->setFocus();
            if (emptyNarration) cancelGroup();
        }
        return;
    case Qt::Key_F2:
        keyCode = 0;
        // Ctrl+F2 copies a whole group and works from its narration, instrument or cheque date.
        // Elsewhere the key is used up without effect.
        if (ctrl) {
            if (curRow > 1 &&
                (cell == Cell::Narration || cell == Cell::Instrument || cell == Cell::ChequeDate))
                contraCopy();
            return;
        }
        // F2 recalls the last text for this kind of cell. Amounts cross over: a last payment of
        // 500 is offered under receipts, and a last receipt under payments. Nothing is stored
        // until the cell is committed.
        if (cell == Cell::Narration)
            tbCell->setText(lastNarration);
        else if (cell == Cell::Instrument)
            tbCell->setText(lastCheque);
        else if (cell == Cell::ChequeDate)
            tbCell->setText(lastChequeDate);
        else if (cell == Cell::Amount && curCol == Column::colReceipts)
            tbCell->setText(lastPayment);
        else if (cell == Cell::Amount && curCol == Column::colPayments)
            tbCell->setText(lastReceipt);
        tbCell->end(false);
        return;
    case Qt::Key_V:
        // With an officer login Ctrl+V pastes a whole day book; otherwise it remains the line
        // edit's ordinary paste.
        if (ctrl && s.officerLogin) {
            keyCode = 0;
            pasteDayBook(QString());
            return;
        }
        break;
    case Qt::Key_Space:
        if (cell == Cell::Narration || cell == Cell::Instrument) spaceKey(keyCode);
        if (keyCode == 0) return;
        break;
    case Qt::Key_Up:
        // Up and Down link just the narration and the instrument. On a code or head cell they go
        // on to the pick list below, and on an amount the filter at the end drops them.
        if (cell == Cell::Instrument) {
            keyCode = 0;
            moveEditorRow(curRow - 1);
            return;
        }
        break;
    case Qt::Key_Down:
        if (cell == Cell::Narration) {
            keyCode = 0;
            moveEditorRow(curRow + 1);
            return;
        }
        break;
    case Qt::Key_Left:
        // Left leaves the cell only from the very start of the text; with Shift it extends the
        // selection instead.
        if (tbCell->cursorPosition() == 0 && curCol != 1 && !(shift & 1)) {
            keyCode = 0;
            moveColumn(-1);
            return;
        }
        break;
    case Qt::Key_Right:
        if (tbCell->cursorPosition() == tbCell->text().size() && curCol < fgData->cols() - 1 &&
            !(shift & 1)) {
            keyCode = 0;
            moveColumn(1);
            return;
        }
        break;
    case Qt::Key_Tab:
        // Tab is used up even where no column follows, or Qt would move the focus out of the grid.
        keyCode = 0;
        if (shift & 1) {
            if (curCol != 1) moveColumn(-1);
        } else if (curCol < fgData->cols() - 1) {
            moveColumn(1);
        }
        return;
    default:
        break;
    }

    // On a header's code or head: the keys go to the pick list and its search.
    if (cell == Cell::Code || cell == Cell::HeadByHand) {
        const bool moving = keyCode == Qt::Key_Up || keyCode == Qt::Key_Down ||
                            keyCode == Qt::Key_PageUp || keyCode == Qt::Key_PageDown;
        if (moving || isCharacterKey(keyCode, text)) {
            showPickList();
            focusVisibleList();
            {
                const QSignalBlocker block(tbCode);
                tbCode->clear();
            }
            // Lets the list appear and take the focus before the key is sent on, since sendKeys
            // addresses whatever has the focus.
            QCoreApplication::processEvents();
            if (moving) {
                static const QHash<int, QString> names{
                    {Qt::Key_Up, QStringLiteral("{UP}")},
                    {Qt::Key_Down, QStringLiteral("{DOWN}")},
                    {Qt::Key_PageUp, QStringLiteral("{PGUP}")},
                    {Qt::Key_PageDown, QStringLiteral("{PGDN}")}};
                gSendKeysNN::sendKeys(names.value(keyCode));
            } else {
                FlexKey k{0, 0, text};
                // Qt's key codes for letters are those of the capitals, so a typed "a" is passed
                // as 65 with its text unchanged.
                k.key = text.at(0).isLetter() ? int(text.at(0).toUpper().unicode())
                                              : int(text.at(0).unicode());
                fgHeads_KeyDown(visibleList() == fgHeads[0] ? 0 : 1, k);
            }
            keyCode = 0;
            tbCode->end(false);
            return;
        }
    }
    if (cell == Cell::Amount) {
        // An amount takes digits, the decimal point and the keys that delete.
        const bool editing = keyCode == Qt::Key_Backspace || keyCode == Qt::Key_Delete ||
                             keyCode == Qt::Key_Left || keyCode == Qt::Key_Right ||
                             keyCode == Qt::Key_Home || keyCode == Qt::Key_End;
        const bool digit =
            text.size() == 1 && (text.at(0).isDigit() || text.at(0) == QLatin1Char('.'));
        // Ctrl combinations pass, so copy and paste work in an amount; what was pasted is checked
        // when the cell is committed.
        if (!editing && !digit && !ctrl) keyCode = 0;
        return;
    }
}

// ---------------------------------------------------------------- the grid's keys

void frmRP::fgData_KeyDown(FlexKey& k) {
    SessionState& s = S();
    // The handlers below work on curRow and curCol, which may still point at the cell last edited,
    // so they are set to the grid's own cell first.
    curRow = fgData->row();
    curCol = fgData->col();
    if (k.key == Qt::Key_Escape) {
        k.key = 0;
        pbPop->hide();
        return;
    }
    if (k.key == Qt::Key_Delete && k.shift == 0) {
        k.key = 0;
        deleteSelectedGroup();
        return;
    }
    if (k.key == Qt::Key_F2 && (k.shift & 2)) {
        k.key = 0;
        if (curCol == Column::colHead && curRow > 1) contraCopy();
        return;
    }
    if (k.key == Qt::Key_V && (k.shift & 2) && curCol <= 1) {
        if (s.officerLogin) {
            k.key = 0;
            pasteDayBook(QString());
        }
        return;
    }
    if (curCol == Column::colCode || curCol == Column::colHead) {
        // Typing starts on a header, on row 1 and on rows without a fold mark; elsewhere in these
        // two columns the key is left to the grid.
        const bool header = rowType(curRow) == kHeader || curRow == 1 ||
                            fgData->textMatrix(curRow, Column::colMark).isEmpty();
        if (!header || !isCharacterKey(k.key, k.text)) return;
        const Cell cell = cellKind(curRow, curCol);
        k.key = 0;
        if (cell == Cell::Code || cell == Cell::HeadByHand) {
            openEditor(curRow, curCol);
            QCoreApplication::processEvents();
            // The character searches, as typed into the list.
            {
                const QSignalBlocker block(tbCode);
                tbCode->clear();
            }
            FlexKey typed{k.text.at(0).isLetter() ? int(k.text.at(0).toUpper().unicode())
                                                  : int(k.text.at(0).unicode()),
                          0, k.text};
            fgHeads_KeyDown(visibleList() == fgHeads[0] ? 0 : 1, typed);
        } else {
            // A detail row's text: the key starts the typing.
            openEditor(curRow, curCol);
            // openEditor declines read-only groups and balance lines, so the key is written only
            // if the editor came up. It replaces the text just loaded from the cell.
            if (tbCell->isVisible()) tbCell->setText(k.text);
        }
        return;
    }
    if (curCol >= Column::colReceipts) {
        const bool digit = k.shift == 0 && k.text.size() == 1 && k.text.at(0).isDigit();
        const bool moving = k.key == Qt::Key_Up || k.key == Qt::Key_Down || k.key == Qt::Key_Left ||
                            k.key == Qt::Key_Right || k.key == Qt::Key_PageUp ||
                            k.key == Qt::Key_PageDown || k.key == Qt::Key_Home ||
                            k.key == Qt::Key_End || k.key == Qt::Key_Tab ||
                            k.key == Qt::Key_Backtab;
        // From the receipts column rightwards, digits and the moving keys stay with the grid and
        // other keys are dropped.
        if (!digit && !moving) k.key = 0;
    }
}
