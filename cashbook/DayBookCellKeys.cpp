/*
 * Turns the keys of the Day Book's grid and its one cell editor into entries. cellKind sorts the
 * current cell by row type and column, and Enter, Space, F2 and the arrows act by that kind. A
 * group is a header with narration, instrument, cheque date and balance line below it, so the next
 * header lies five rows down; Enter leads through the texts, back up to the amounts and on to that
 * header. The model's current row and column are shared state: openEditor sets them, and the
 * commit methods read them.
 */
#include "cashbook/DayBookCellKeys.h"

#include "cashbook/DayBookCalendar.h"
#include "cashbook/DayBookHeadLists.h"
#include "cashbook/DayBookModel.h"
#include "cashbook/DayBookRowTypes.h"
#include "cashbook/HeadBalance.h"
#include "cashbook/Paise.h"
#include "core/MsgService.h"
#include "core/YearBook.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/GridCellEditor.h"
#include "core/widgets/WidgetHelpers.h"
#include "core/widgets/cls_AutoComplete.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

using dayBook::Column;
using dayBookKeys::Cell;
using namespace dayBookRowTypes;

namespace {

// Packs the modifiers into bits, Shift 1, Ctrl 2 and Alt 4, so Ctrl with Shift gives 3. The key
// handlers test single bits, so Ctrl is still seen when another modifier is held.
int shiftBits(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

// A key that types a character other than the blank: the keys that start a search.
bool isCharacterKey(int key, const QString& text) {
    // A key without text, such as an arrow, and a control character, as Ctrl with a letter gives,
    // are both refused here, so neither starts a search.
    return !text.isEmpty() && text.at(0).isPrint() && key != Qt::Key_Space;
}

} // namespace

DayBookCellKeys::DayBookCellKeys(const DayBookParts& parts)
    : QObject(parts.window), m_parts(parts), m_model(*parts.model), fgData(parts.grid),
      tbCell(parts.editor->cell) {
    // textChanged also comes when code sets the text, textEdited only when the user edits it. So
    // the prefix cycle is noticed in tbCell_Change, narrations are completed in tbCell_Edited, and
    // code that must not set off the first blocks the editor's signals.
    connect(tbCell, &QLineEdit::textChanged, this, &DayBookCellKeys::tbCell_Change);
    connect(tbCell, &QLineEdit::textEdited, this, &DayBookCellKeys::tbCell_Edited);
}

bool DayBookCellKeys::editorEvent(QObject* watched, QEvent* event) {
    if (watched != tbCell) return false;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        int code = key->key();
        int shift = shiftBits(key->modifiers());
        // Qt reports Shift+Tab as a key of its own; it becomes Tab with the Shift bit, so that
        // tbCell_KeyDown needs one case for both directions.
        if (code == Qt::Key_Backtab) {
            code = Qt::Key_Tab;
            shift |= 1;
        }
        tbCell_KeyDown(code, shift, key->text());
        // The handler sets the code to 0 for a key it has used up. Any other key goes on to the
        // line edit, which types it or moves the caret.
        return code == 0;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        tbCell_DblClick();
        return true;
    }
    return false;
}

void DayBookCellKeys::tbCell_DblClick() {
    // The editor again over its cell; with the list up its text searches.
    openEditor(m_model.curRow(), m_model.curCol(), false, false);
    if (editor().listShown()) editor().searchCellText();
}

void DayBookCellKeys::tbCell_Edited() {
    // Completion of earlier narrations, on what the operator types only.
    if (cellKind(m_model.curRow(), m_model.curCol()) != Cell::Narration || calendar().committing())
        return;
    const QString t = tbCell->text();
    if (t.startsWith(QLatin1String("To")) || t.startsWith(QLatin1String("By"))) return;
    // After Backspace or Delete nothing is completed, or the tail just deleted would come straight
    // back. The narrations are null until loadNarrations has run.
    if (m_deletingKey || !m_narrations || t.isEmpty()) return;
    const auto found = cls_AutoComplete::findCompletion(m_narrations->values(), t);
    if (!found || found->size() <= t.size()) return;
    const QSignalBlocker block(tbCell);
    // The typed part stays as typed and only the tail is added, selected. With "Ren" typed and
    // "Rent paid" found, the 6 characters from position 3, "t paid", are selected, so the next
    // character typed replaces them.
    tbCell->setText(t + found->mid(t.size()));
    tbCell->setSelection(int(t.size()), int(found->size() - t.size()));
}

// Called when the date box and the editor are both empty. The flag makes the OpenCalendar step of
// enterOnCell go on to the amounts; without it that step would open the calendar again.
void DayBookCellKeys::declineDate() {
    m_dateDeclined = true;
    enterOnCell();
}

// Walks up from the row to the header with the same group number and stops at the first row of
// another group. A row outside any group is its own header or has none. The result is 0 when there
// is no header, and callers must test for that before using it as a row.
int DayBookCellKeys::headerOf(int row) const {
    const int number = m_model.groupOf(row);
    for (int r = row; r >= 1; --r) {
        if (m_model.rowType(r) == kHeader && (number == 0 || m_model.groupOf(r) == number))
            return r;
        if (number != 0 && m_model.groupOf(r) != number) break;
        if (number == 0) break;
    }
    return m_model.rowType(row) == kHeader ? row : 0;
}

void DayBookCellKeys::placeEditor() {
    // The editor and the calendar follow their cell when the grid scrolls.
    if (tbCell->isVisible() && m_model.curRow() >= 1 && m_model.curRow() < m_model.rows()) {
        tbCell->setGeometry(fgData->cellRect(m_model.curRow(), m_model.curCol()));
        tbCell->raise();
    }
    calendar().place();
}

// Drops whatever is in the editor, so a text to be kept must be committed first. The clearing is
// done with signals blocked, so that it doesn't count as a change of the cell.
void DayBookCellKeys::hideEditor() {
    tbCell->hide();
    const QSignalBlocker block(tbCell);
    tbCell->clear();
    m_editorTag.clear();
}

// Writes the editor's text to the cell and closes the editor and the calendar, so callers open the
// next cell themselves. Texts and a blank amount are stored as they are; any other amount is
// parsed and stored in its standard form. An amount that doesn't parse leaves the cell and the
// editor as they were.
void DayBookCellKeys::commitCell(int row, int col) {
    const QString text = tbCell->text();
    if ((col != Column::colReceipts && col != Column::colPayments) || text.trimmed().isEmpty()) {
        GridBusy busy;
        m_model.setText(row, col, text);
    } else {
        const auto amount = dayBookKeys::amountAboveZero(text);
        if (!amount) return; // callers check first; a stray text is never written
        // Typing 200 in Payments on a header that holds 500 in Receipts sets Receipts to "0", then
        // writes the 200. The other side is touched only when its amount isn't zero already.
        const int other = col == Column::colReceipts ? Column::colPayments : Column::colReceipts;
        GridBusy busy;
        // One side of a group carries its amount.
        if (gMain::readPaise(m_model.text(row, other)) != 0)
            m_model.setText(row, other, QStringLiteral("0"));
        m_model.setText(row, col, dayBook::amountText(*amount));
        fgData->setCurrentCell(row, col);
        m_model.setText(row, Column::colBookId, YearBook::instance().batchStamp());
    }
    hideEditor();
    calendar().hide();
}

// A limit of 0 or less means no limit, and a text exactly as long as the limit passes. When it is
// too long the text stays in the editor with the focus, and the caller must stop before
// committing.
bool DayBookCellKeys::withinLimit(int limit, const QString& field) {
    if (limit <= 0 || tbCell->text().size() <= limit) return true;
    gMain::textLimitWarn(tbCell, limit, field);
    tbCell->setFocus();
    return false;
}

// Adds up one side, in paise, over the rows with this code, compared exactly after trimming. A
// group that is to count must not be the last row, which is why commitAmount adds rows before it
// asks for sums.
qint64 DayBookCellKeys::dayBookSum(const QString& code, int col) const {
    // The rows up to the second-last: the last is the entry row.
    qint64 sum = 0;
    for (int r = 1; r < m_model.rows() - 1; ++r)
        if (m_model.text(r, Column::colCode).trimmed() == code)
            sum += gMain::readPaise(m_model.text(r, col));
    return sum;
}

// Lists the posted rows now loaded for editing or deleting: marked "E" or "D", with a Rec above 0.
// Accept updates posted rows by the same rule, so the balance line and Accept agree on which rows
// are replaced.
QList<qint64> DayBookCellKeys::editedRecs() const {
    QList<qint64> recs;
    for (int r = 1; r < m_model.rows(); ++r) {
        if (m_model.rowType(r) != QLatin1String("0")) continue;
        const QString status = m_model.text(r, Column::colStatus).trimmed().toUpper();
        const qint64 rec = paise::leadingNumber(m_model.text(r, Column::colRec));
        if ((status == QLatin1String("E") || status == QLatin1String("D")) && rec > 0) recs << rec;
    }
    return recs;
}

// Checks the cash account only, from its posted balance and the Day Book's own cash sums. An empty
// result means that the check passed or was not made: another code, no connection, or a balance
// that couldn't be computed. The amount must be in the grid already, as the sums are read from
// there.
std::optional<QString> DayBookCellKeys::cashCheckFails(int header) {
    if (m_model.text(header, Column::colCode).trimmed() != QLatin1String("C")) return std::nullopt;
    db::Connection* conn = ops().connection();
    if (!conn) return std::nullopt;
    const auto cash = headBalances::compute(*conn, QStringLiteral("C"));
    if (!cash.ok()) return std::nullopt;
    return dayBookKeys::cashCheck(gMain::readPaise(m_model.text(header, Column::colReceipts)),
                                  gMain::readPaise(m_model.text(header, Column::colPayments)),
                                  cash->balance,
                                  dayBookSum(QStringLiteral("C"), Column::colReceipts),
                                  dayBookSum(QStringLiteral("C"), Column::colPayments));
}

// Commits the amount first and checks it afterwards, because the cash check reads the grid. When
// it is refused, the receipt is blanked again, the editor reopens on Receipts and false keeps the
// caller from moving on. When it is accepted, the totals and the group's balance line are brought
// up to date.
bool DayBookCellKeys::commitAmount() {
    const int header = m_model.curRow();
    const int col = m_model.curCol();
    commitCell(header, col);
    // Makes room for the next header, five rows down, and keeps this header off the last row,
    // which dayBookSum leaves out. With the header in row 1 there must be 7 rows, 0 to 6, and the
    // next header is row 6.
    if (m_model.rows() <= header + 5) m_model.setRows(header + 6);
    if (const auto refused = cashCheckFails(header)) {
        gMain::beepMsg(*refused, msgCode::OkOnly, msgCode::OkOnly, QString());
        {
            GridBusy busy;
            m_model.setText(header, Column::colReceipts, QString());
        }
        openEditor(header, Column::colReceipts);
        ops().updateTotal(false);
        return false;
    }
    ops().updateTotal(true);
    writeBalanceLine(header, true);
    return true;
}

// Writes the head's receipts, payments and balance in the fourth row under the header. withDayBook
// decides only whether the two totals shown include the Day Book's rows; the balance includes them
// either way. Without a connection, or when a query fails, the line shows zeros. A header without
// a group, or one too near the end of the grid, gets no line.
void DayBookCellKeys::writeBalanceLine(int header, bool withDayBook) {
    const int lineRow = header + 4;
    if (lineRow >= m_model.rows() || m_model.groupOf(header) == 0) return;
    const QString code = m_model.text(header, Column::colCode).trimmed();
    const qint64 dayReceipts = dayBookSum(code, Column::colReceipts);
    const qint64 dayPayments = dayBookSum(code, Column::colPayments);
    qint64 cr = 0;
    qint64 dr = 0;
    qint64 bal = 0;
    if (db::Connection* conn = ops().connection()) {
        const auto head = headBalances::compute(*conn, code);
        // Posted rows under edit are in the head's totals and in the day book: Accept puts
        // the typed amounts in place of the posted ones, so those go out first.
        const auto edited = headBalances::postedOf(*conn, code, editedRecs());
        if (head.ok() && edited.ok()) {
            // With 1000 posted in all, 300 of it from a row under edit that now reads 450, this
            // gives 1000 - 300 + 450 = 1150. Leaving the 300 in would count that entry twice.
            const qint64 receipts = head->receipts - edited->receipts + dayReceipts;
            const qint64 payments = head->payments - edited->payments + dayPayments;
            cr = withDayBook ? receipts : head->receipts;
            dr = withDayBook ? payments : head->payments;
            // The head's balance by its own rule, as it will be after Accept.
            bal = headBalances::balanceOf(code, head->nature, head->opening, receipts, payments)
                      .value_or(head->balance);
        }
    }
    GridBusy busy;
    m_model.setText(lineRow, Column::colHead, dayBookKeys::balanceLineText(cr, dr, bal));
}

// Makes the row five below the header the entry row of the next group and opens its code cell. The
// row has to exist before the grid can make it current, so the row count is raised first. The pick
// list is not offered yet; the first character or arrow key brings it up.
void DayBookCellKeys::nextHeader(int header) {
    m_model.setCurRow(header + 5);
    if (m_model.rows() <= m_model.curRow()) m_model.setRows(m_model.curRow() + 1);
    {
        GridBusy busy;
        fgData->setCurrentCell(m_model.curRow(), Column::colCode);
    }
    m_model.rowGroupHeader(m_model.curRow(), true, YearBook::instance().batchStamp());
    m_model.setCurCol(Column::colCode);
    hideEditor();
    openEditor(m_model.curRow(), Column::colCode, true, false);
}

int DayBookCellKeys::nextGroupNumber() const {
    // Above every number in use: a cancelled group's number may be below another's.
    int highest = m_model.groupCount();
    // With groups 1, 2 and 3 and the second cancelled, the count is 2 but the highest number is 3,
    // so the next is 4. Counting alone would give 3 again, and two groups would share their rows
    // in headerOf and cancelGroup.
    for (int r = 1; r < m_model.rows(); ++r)
        highest = qMax(highest, m_model.groupOf(r));
    return highest + 1;
}

// onEnter decides the step from the kind of cell and its text alone; the grid, the editor and the
// messages are handled here. Steps that refuse something leave the text in the editor with the
// focus, so that it can be mended.
void DayBookCellKeys::enterOnCell() {
    const Cell cell = cellKind(m_model.curRow(), m_model.curCol());
    const dayBookKeys::EnterResult r = dayBookKeys::onEnter(cell, tbCell->text());
    switch (r.step) {
    case dayBookKeys::Enter::OtherSide: {
        {
            GridBusy busy;
            m_model.setText(m_model.curRow(), m_model.curCol(), QString());
        }
        // The cell and the editor are both emptied, so that nothing of this side is carried over
        // to the other one.
        const QSignalBlocker block(tbCell);
        tbCell->clear();
        openEditor(m_model.curRow(), m_model.curCol() == Column::colReceipts ? Column::colPayments
                                                                             : Column::colReceipts);
        return;
    }
    case dayBookKeys::Enter::CommitAmount: {
        const int header = m_model.curRow();
        // Only an accepted amount leads to the next group. After a refusal commitAmount has
        // already put the editor back on Receipts.
        if (commitAmount()) nextHeader(header);
        return;
    }
    case dayBookKeys::Enter::CommitHead:
        // A head typed by hand names a group's head; without a group it is no entry.
        if (m_model.groupOf(m_model.curRow()) == 0) {
            gMain::beepMsg(QString(), 0, 0);
            lists().offerList();
            return;
        }
        commitCell(m_model.curRow(), m_model.curCol());
        openEditor(m_model.curRow() + 1, Column::colHead);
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
        const int row = m_model.curRow();
        commitCell(row, Column::colHead);
        if (narration) {
            openEditor(row + 1, Column::colHead);
            return;
        }
        // On to the cheque date, with the calendar offered.
        m_dateDeclined = false;
        openEditor(row + 1, Column::colHead);
        {
            const QSignalBlocker block(tbCell);
            tbCell->clear();
        }
        calendar().tbDt->clear();
        // Opening a cheque date cell opens the calendar, which takes the focus into its date box.
        // The focus comes back to the editor here, while the calendar stays up beside it.
        tbCell->setFocus();
        m_editorTag = QStringLiteral("date");
        return;
    }
    case dayBookKeys::Enter::OpenCalendar:
        if (m_dateDeclined) {
            // The date box was left empty: the group has no cheque date.
            m_dateDeclined = false;
            commitCell(m_model.curRow(), Column::colHead);
            // The cheque date is the third row under its header, so from row 9 the amounts are in
            // row 6. The CommitDate step goes back the same way.
            openEditor(m_model.curRow() - 3, Column::colReceipts);
            return;
        }
        calendar().openCalendar();
        return;
    case dayBookKeys::Enter::CommitDate: {
        const int row = m_model.curRow();
        {
            const QSignalBlocker block(tbCell);
            tbCell->setText(r.text);
        }
        commitCell(row, Column::colHead);
        m_editorTag.clear();
        openEditor(row - 3, Column::colReceipts);
        return;
    }
    case dayBookKeys::Enter::RefuseDate:
        gMain::beepMsg(QStringLiteral("The cheque date must be a date (dd-mm-yyyy)."),
                       msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Invalid Date"));
        tbCell->setFocus();
        tbCell->selectAll();
        return;
    case dayBookKeys::Enter::RefuseAmount:
        // For this step the result's text is the message to show, not a text for the cell.
        gMain::beepMsg(r.text, msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
        tbCell->setFocus();
        tbCell->selectAll();
        return;
    case dayBookKeys::Enter::Reopen:
        openEditor(m_model.curRow(), m_model.curCol());
        return;
    }
}

// Commits the cell when the cursor leaves it sideways; false means that it has to stay. Apart from
// an accepted amount, which commitAmount writes through commitCell, the editor is left open for
// the caller to close. A typed code, and a typed head on a row without a group, are let go without
// being written.
bool DayBookCellKeys::commitByRules() {
    const Cell cell = cellKind(m_model.curRow(), m_model.curCol());
    const QString text = tbCell->text();
    switch (cell) {
    case Cell::Amount:
        if (text.trimmed().isEmpty()) {
            GridBusy busy;
            m_model.setText(m_model.curRow(), m_model.curCol(), QString());
            ops().updateTotal(true);
            return true;
        }
        // A blank amount was dealt with above, so what fails here is zero, too large or no number.
        // An amount that is too large has a message of its own; the others only beep.
        if (!dayBookKeys::amountAboveZero(text)) {
            if (const auto refused = dayBookKeys::amountTooLarge(text))
                gMain::beepMsg(*refused, msgCode::Exclamation, msgCode::OkOnly,
                               QStringLiteral("Error"));
            else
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
        m_model.setText(m_model.curRow(), m_model.curCol(), *date);
        return true;
    }
    case Cell::Code:
        // A code comes only from the pick list, where the group's rows are made.
        return true;
    case Cell::HeadByHand:
        if (m_model.groupOf(m_model.curRow()) == 0) return true;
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
    // Head, narration and instrument are stored trimmed here, while commitCell, which Enter uses,
    // stores them as typed.
    GridBusy busy;
    m_model.setText(m_model.curRow(), m_model.curCol(), text.trimmed());
    return true;
}

void DayBookCellKeys::moveColumn(int step) {
    const int row = m_model.curRow();
    const int from = m_model.curCol();
    if (!commitByRules()) return;
    int col = from;
    // Columns of width 0 are hidden and passed over: from column 3 going right, a hidden 4 leads
    // to 5. The search ends at column 1 or the last column, and if that one is hidden too, the
    // cursor stays in the column it came from.
    do
        col += step;
    while (col > 1 && col < fgData->cols() - 1 && fgData->colWidth(col) == 0);
    col = qBound(1, col, fgData->cols() - 1);
    if (fgData->colWidth(col) == 0) col = from;
    hideEditor();
    ops().hidePanels();
    m_model.setCurRow(row);
    // Only the columns from the code to the payments are edited. On the others the grid itself
    // takes the focus, so the next key goes to fgData_KeyDown.
    if (col >= Column::colCode && col <= Column::colPayments) {
        openEditor(row, col);
    } else {
        m_model.setCurCol(col);
        GridBusy busy;
        fgData->setCurrentCell(row, col);
        fgData->setFocus();
    }
}

// Serves Down on the narration and Up on the instrument, which are neighbouring rows. A row
// outside the grid leaves the editor where it is, with its text.
void DayBookCellKeys::moveEditorRow(int toRow) {
    // The text typed so far on the row left is dropped.
    if (toRow < 1 || toRow >= m_model.rows()) return;
    m_model.setCurRow(toRow);
    {
        GridBusy busy;
        fgData->setCurrentCell(m_model.curRow(), m_model.curCol());
    }
    placeEditor();
    {
        const QSignalBlocker block(tbCell);
        tbCell->setText(m_model.text(m_model.curRow(), m_model.curCol()));
    }
    tbCell->setToolTip(tbCell->text());
    tbCell->setFocus();
    tbCell->end(false);
}

// Puts in the next word of the cell's cycle and takes the key. When the cycle has no next word for
// the text, or the caret is further in, the key is left alone and a blank is typed as usual.
void DayBookCellKeys::spaceKey(int& keyCode) {
    const Cell cell = cellKind(m_model.curRow(), m_model.curCol());
    const int caret = tbCell->cursorPosition();
    const QString text = tbCell->text();
    if (cell == Cell::Narration && caret <= 1) {
        if (const auto next = dayBookKeys::nextNarrationPrefix(text)) {
            keyCode = 0;
            // Tells tbCell_Change that the word comes from the cycle and not from typing, so that
            // it shows the pick list. The flag must be set before the text is.
            m_prefixCycling = true;
            tbCell->setText(*next);
            // From an empty narration the caret stays at 0, so the next Space still finds it at 1
            // or less and takes the next word. After that it goes behind the word, where Space
            // types a blank.
            tbCell->setCursorPosition(text.trimmed().isEmpty() ? 0 : int(next->size()));
            QCoreApplication::processEvents();
            m_prefixCycling = false;
        }
    } else if (cell == Cell::Instrument) {
        // At the start, or right after a word of the cycle: the next word.
        const auto next = dayBookKeys::nextInstrument(text);
        if (next && (caret <= 2 || caret == text.size())) {
            keyCode = 0;
            tbCell->setText(*next);
            tbCell->setCursorPosition(int(next->size()));
        }
    }
}

// Takes a group out of the Day Book but keeps its header as an empty entry row with the code cell
// open and the pick list shown. The other groups keep their numbers, so the group count may be
// lower than the highest number in use.
void DayBookCellKeys::cancelGroup() {
    const int header = headerOf(m_model.curRow());
    if (header <= 0) return;
    hideEditor();
    {
        GridBusy busy;
        fgData->setCurrentCell(header, Column::colCode);
        for (int c : {int(Column::colCode), int(Column::colHead), int(Column::colReceipts),
                      int(Column::colPayments), int(Column::colRec), int(Column::colStatus)})
            m_model.setText(header, c, QString());
        const int number = m_model.groupOf(header);
        // Goes from the bottom up, because removing a row moves those below it: for a header in
        // row 6 it tries 10, 9, 8 and 7. The group number is compared each time, so a group with
        // fewer rows doesn't take rows of the next one with it. The header's own number is cleared
        // only afterwards.
        for (int r = header + 4; r > header; --r)
            if (r < m_model.rows() && m_model.groupOf(r) == number && m_model.rowType(r) != kHeader)
                m_model.removeRow(r);
        m_model.setGroupOf(header, 0);
        m_model.setText(header, Column::colMark, QStringLiteral("[-]"));
    }
    if (m_model.groupCount() > 0) m_model.setGroupCount(m_model.groupCount() - 1);
    m_model.setCurRow(header);
    m_model.setCurCol(Column::colCode);
    ops().updateTotal(true);
    openEditor(header, Column::colCode, true, false);
    lists().showPickList();
    editor().showGrid(0);
    editor().grids[0]->setFocus();
}

// Fills this group's texts from the last ones remembered and its amounts from the group above, as
// contraAmounts gives them, then goes on to the next header. The cash check applies as in
// commitAmount. The group must have its head already; otherwise nothing happens.
void DayBookCellKeys::contraCopy() {
    const int header = headerOf(m_model.curRow());
    if (header <= 0 || m_model.groupOf(header) == 0) return;
    hideEditor();
    calendar().hide();
    // Five rows up is the header of the group above: 6 for a header in row 11. For the first
    // group, in row 1, this is -4, so only the texts are filled in.
    const int previous = header - 5;
    {
        GridBusy busy;
        m_model.setText(header + 1, Column::colHead, m_model.recall().narration);
        m_model.setText(header + 2, Column::colHead, m_model.recall().cheque);
        m_model.setText(header + 3, Column::colHead, m_model.recall().chequeDate);
        if (previous >= 1) {
            if (const auto amounts =
                    dayBookKeys::contraAmounts(m_model.text(previous, Column::colReceipts),
                                               m_model.text(previous, Column::colPayments))) {
                m_model.setText(header, Column::colReceipts, amounts->receipt);
                m_model.setText(header, Column::colPayments, amounts->payment);
                m_model.setText(header, Column::colBookId, YearBook::instance().batchStamp());
            }
        }
        // dayBookSum picks its rows by the code alone, so the text rows are kept without one.
        for (int r = header + 1; r <= header + 3; ++r)
            m_model.setText(r, Column::colCode, QString());
    }
    if (m_model.rows() <= header + 5) m_model.setRows(header + 6);
    m_model.setCurRow(header);
    if (const auto refused = cashCheckFails(header)) {
        gMain::beepMsg(*refused, msgCode::OkOnly, msgCode::OkOnly, QString());
        GridBusy busy;
        m_model.setText(header, Column::colReceipts, QString());
        ops().updateTotal(false);
        openEditor(header, Column::colReceipts);
        return;
    }
    ops().updateTotal(true);
    writeBalanceLine(header, true);
    // Unlike nextHeader, this leaves the editor closed and the focus in the grid, so the next key
    // comes through fgData_KeyDown.
    m_model.setCurRow(header + 5);
    {
        GridBusy busy;
        fgData->setCurrentCell(m_model.curRow(), Column::colCode);
    }
    m_model.rowGroupHeader(m_model.curRow(), true, YearBook::instance().batchStamp());
    m_model.setCurCol(Column::colCode);
    fgData->setFocus();
}

// Handles a key in two stages: first the keys that mean the same in several kinds of cell, then
// what is left by kind, the pick list for code and head and the filter for amounts. keyCode is set
// to 0 when the key is used up; otherwise the line edit still gets it.
void DayBookCellKeys::tbCell_KeyDown(int& keyCode, int shift, const QString& text) {
    SessionState& s = S();
    // Set on every key before the line edit sees it, so that tbCell_Edited knows whether the
    // change that follows is a deletion.
    m_deletingKey = keyCode == Qt::Key_Backspace || keyCode == Qt::Key_Delete;
    const Cell cell = cellKind(m_model.curRow(), m_model.curCol());
    const bool ctrl = shift & 2;
    if (keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter) {
        keyCode = 0;
        enterOnCell();
        return;
    }
    switch (keyCode) {
    case Qt::Key_Escape:
        keyCode = 0;
        {
            // Read before hideEditor, which clears the text. Escape on an empty narration cancels
            // the whole group; elsewhere it only drops the typed text and returns to the grid.
            const bool emptyNarration =
                cell == Cell::Narration && tbCell->text().trimmed().isEmpty();
            hideEditor();
            ops().hidePanels();
            fgData->setCurrentCell(m_model.curRow(), m_model.curCol());
            fgData->setFocus();
            if (emptyNarration) cancelGroup();
        }
        return;
    case Qt::Key_F2:
        keyCode = 0;
        if (ctrl) {
            if (m_model.curRow() > 1 &&
                (cell == Cell::Narration || cell == Cell::Instrument || cell == Cell::ChequeDate))
                contraCopy();
            return;
        }
        // F2 alone brings back the remembered text for this kind of cell. Amounts come back
        // crossed over, the last payment into Receipts and the last receipt into Payments, as a
        // contra entry needs them.
        if (cell == Cell::Narration)
            tbCell->setText(m_model.recall().narration);
        else if (cell == Cell::Instrument)
            tbCell->setText(m_model.recall().cheque);
        else if (cell == Cell::ChequeDate)
            tbCell->setText(m_model.recall().chequeDate);
        else if (cell == Cell::Amount && m_model.curCol() == Column::colReceipts)
            tbCell->setText(m_model.recall().payment);
        else if (cell == Cell::Amount && m_model.curCol() == Column::colPayments)
            tbCell->setText(m_model.recall().receipt);
        tbCell->end(false);
        return;
    case Qt::Key_V:
        // Without the officer login the key goes on, and the editor pastes into the cell as usual.
        if (ctrl && s.officerLogin) {
            keyCode = 0;
            ops().pasteDayBook(QString());
            return;
        }
        break;
    case Qt::Key_Space:
        if (cell == Cell::Narration || cell == Cell::Instrument) spaceKey(keyCode);
        if (keyCode == 0) return;
        break;
    case Qt::Key_Up:
        if (cell == Cell::Instrument) {
            keyCode = 0;
            moveEditorRow(m_model.curRow() - 1);
            return;
        }
        break;
    case Qt::Key_Down:
        if (cell == Cell::Narration) {
            keyCode = 0;
            moveEditorRow(m_model.curRow() + 1);
            return;
        }
        break;
    case Qt::Key_Left:
        // Left leaves the cell only from the very start of the text. With Shift held the key
        // extends the selection instead.
        if (tbCell->cursorPosition() == 0 && m_model.curCol() != 1 && !(shift & 1)) {
            keyCode = 0;
            moveColumn(-1);
            return;
        }
        break;
    case Qt::Key_Right:
        // openEditor selects the whole text, which puts the caret at its end, so Right leaves a
        // freshly opened cell at once.
        if (tbCell->cursorPosition() == tbCell->text().size() &&
            m_model.curCol() < fgData->cols() - 1 && !(shift & 1)) {
            keyCode = 0;
            moveColumn(1);
            return;
        }
        break;
    case Qt::Key_Tab:
        // Tab is taken even at the first and last column, where it does nothing, so that the focus
        // doesn't leave the editor.
        keyCode = 0;
        if (shift & 1) {
            if (m_model.curCol() != 1) moveColumn(-1);
        } else if (m_model.curCol() < fgData->cols() - 1) {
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
            lists().offerList();
            if (moving)
                lists().moveInList(keyCode);
            else
                lists().searchTyped(text);
            // The character has gone into the list's search, so it must not be typed into the cell
            // as well.
            keyCode = 0;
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
        // Combinations with Ctrl pass, so copy and paste still work. A pasted text is not checked
        // here but when the amount is committed.
        if (!editing && !digit && !ctrl) keyCode = 0;
        return;
    }
}

// Handles keys while the grid itself has the focus. The model's current cell is taken from the
// grid first, because the methods called from here read it there.
void DayBookCellKeys::fgData_KeyDown(FlexKey& k) {
    SessionState& s = S();
    m_model.setCurRow(fgData->row());
    m_model.setCurCol(fgData->col());
    if (k.key == Qt::Key_Escape) {
        k.key = 0;
        editor().pop->hide();
        return;
    }
    if (k.key == Qt::Key_Delete && k.shift == 0) {
        k.key = 0;
        ops().deleteSelectedGroup();
        return;
    }
    if (k.key == Qt::Key_F2 && (k.shift & 2)) {
        k.key = 0;
        if (m_model.curCol() == Column::colHead && m_model.curRow() > 1) contraCopy();
        return;
    }
    if (k.key == Qt::Key_V && (k.shift & 2) && m_model.curCol() <= 1) {
        if (s.officerLogin) {
            k.key = 0;
            ops().pasteDayBook(QString());
        }
        return;
    }
    if (m_model.curCol() == Column::colCode || m_model.curCol() == Column::colHead) {
        // True as well for a row whose mark cell is empty, whatever its type, so typing can start
        // on detail rows too. cellKind below then separates the header's cells from the texts.
        const bool header = m_model.rowType(m_model.curRow()) == kHeader || m_model.curRow() == 1 ||
                            m_model.text(m_model.curRow(), Column::colMark).isEmpty();
        if (!header || !isCharacterKey(k.key, k.text)) return;
        const Cell cell = cellKind(m_model.curRow(), m_model.curCol());
        k.key = 0;
        if (cell == Cell::Code || cell == Cell::HeadByHand) {
            openEditor(m_model.curRow(), m_model.curCol());
            QCoreApplication::processEvents();
            // The character searches, as typed into the list.
            lists().searchTyped(k.text);
        } else {
            // A detail row's text: the key starts the typing.
            openEditor(m_model.curRow(), m_model.curCol());
            // openEditor keeps the editor hidden on a read-only group and on a balance line; the
            // character is then dropped.
            if (tbCell->isVisible()) tbCell->setText(k.text);
        }
        return;
    }
    if (m_model.curCol() >= Column::colReceipts) {
        const bool digit = k.shift == 0 && k.text.size() == 1 && k.text.at(0).isDigit();
        const bool moving = k.key == Qt::Key_Up || k.key == Qt::Key_Down || k.key == Qt::Key_Left ||
                            k.key == Qt::Key_Right || k.key == Qt::Key_PageUp ||
                            k.key == Qt::Key_PageDown || k.key == Qt::Key_Home ||
                            k.key == Qt::Key_End || k.key == Qt::Key_Tab ||
                            k.key == Qt::Key_Backtab;
        // On the amount columns only plain digits and the moving keys go on to the grid;
        // everything else ends here.
        if (!digit && !moving) k.key = 0;
    }
}

// Takes a chosen head into the current header row. A header that already has a group keeps its
// rows and only gets a new code and head; an empty one gets a new group with its rows below. False
// means that the choice was a group letter and that the list is offered again.
bool DayBookCellKeys::chooseHead(const QString& code, const QString& head) {
    hideEditor();
    calendar().collapseCalendar();
    {
        const QSignalBlocker block(editor().search);
        editor().search->clear();
    }
    // A group letter is no head to post to; the cash account is.
    if (dayBookKeys::isGroupLetter(code)) {
        lists().offerList();
        return false;
    }
    const int header = m_model.curRow();
    // Read before anything is written, because it decides both the date and the path taken below.
    const bool existing = m_model.groupOf(header) != 0;
    {
        GridBusy busy;
        m_model.setText(header, Column::colCode, code);
        m_model.setText(header, Column::colHead, head);
        // The group is dated the day the Day Book was opened for; a new head keeps the date.
        if (!existing) m_model.setText(header, Column::colDate, ops().openedDay());
    }
    const QString linked = ops().getLink(code);

    if (existing) {
        writeBalanceLine(header, false);
        m_model.setCurRow(header + 5);
        if (m_model.rows() <= m_model.curRow()) m_model.setRows(m_model.curRow() + 1);
        // The row five down may already be the header of a following group; only a row without a
        // type is made into one.
        if (m_model.rowType(m_model.curRow()).isEmpty())
            m_model.rowGroupHeader(m_model.curRow(), true, YearBook::instance().batchStamp());
        openEditor(m_model.curRow(), Column::colHead);
        if (editor().listShown()) editor().searchCellText();
        return true;
    }

    dayBook::Group g;
    g.date = ops().openedDay();
    g.code = code;
    g.head = head;
    g.bookId = YearBook::instance().batchStamp();
    if (!linked.isEmpty()) g.narration = QStringLiteral("To ") + linked;
    // The number is taken before the count goes up. With two groups numbered 1 and 2 this gives 3;
    // raising the count first would give 4 and leave a gap.
    const int number = nextGroupNumber();
    m_model.setGroupCount(m_model.groupCount() + 1);
    const QList<dayBook::GridRow> rows = dayBook::groupRows(g, number, dayBook::Origin::Typed);
    {
        GridBusy busy;
        m_model.setGroupOf(header, number);
        m_model.setText(header, Column::colMark, QStringLiteral("[-]"));
        m_model.rowGroupHeader(header, true, YearBook::instance().batchStamp());
        m_model.setHeight(header, rows.first().height);
        // The first of the rows is the header, which is in the grid already, so inserting starts
        // with the second. Rows further down move down with each one.
        for (int i = 1; i < rows.size(); ++i) {
            const int r = header + i;
            m_model.insertRow(r);
            const dayBook::GridRow& row = rows[i];
            for (int c = 0; c < dayBook::columnCount; ++c)
                m_model.setText(r, c, row.cells.value(c));
            m_model.setGroupOf(r, number);
            m_model.setHeight(r, row.height > 0 ? row.height : -1);
        }
        m_model.rowLocked(header + 4, true);
    }
    // The group has no amount yet, so the line shows the head's posted totals without the Day
    // Book's.
    writeBalanceLine(header, false);
    openEditor(header + 1, Column::colHead);
    return true;
}

void DayBookCellKeys::tbCell_Change() {
    if (dayBookKeys::Cell kind = cellKind(m_model.curRow(), m_model.curCol());
        kind != dayBookKeys::Cell::Narration) {
        m_narrationPick = false;
        return;
    }
    const QString t = tbCell->text().trimmed();
    // Runs on every change of the text, but the pick list opens only while spaceKey is cycling;
    // "To" or "By" typed by hand doesn't bring it up.
    if ((t == QLatin1String("To") || t == QLatin1String("By")) && m_prefixCycling) {
        m_narrationPick = true;
        lists().showPickList();
        QCoreApplication::processEvents();
        lists().focusVisibleList();
    }
}

void DayBookCellKeys::loadNarrations() {
    // The texts are held to the columns they are posted to.
    m_narrationLimit = 100;
    m_chequeLimit = 60;
    if (db::Connection* conn = ops().connection()) {
        const auto columns = conn->columns(QStringLiteral("Transactions"));
        if (columns.ok())
            for (const db::ColumnInfo& c : *columns) {
                if (c.size <= 0) continue;
                if (c.name.compare(QLatin1String("Narration"), Qt::CaseInsensitive) == 0)
                    m_narrationLimit = c.size;
                else if (c.name.compare(QLatin1String("Cheque"), Qt::CaseInsensitive) == 0)
                    m_chequeLimit = c.size;
            }
    }
    // Made once and then kept; a later call only points it at the data file now in use. Init comes
    // last, after the file, table and field are set.
    if (!m_narrations) m_narrations = new cls_AutoComplete(this);
    m_narrations->setDatabasePathName(YearBook::instance().dataFile());
    m_narrations->setTableName(QStringLiteral("Transactions"));
    m_narrations->setFieldName(QStringLiteral("Narration"));
    m_narrations->setConditionWhere(QString());
    m_narrations->Init();
}

// Names what a cell holds from its row's type and its column; the key handlers and commits depend
// on this answer. A row without a type counts as a header, since a fresh entry row has none yet.
// Amounts exist only on headers, and on detail rows only the head column holds anything to edit.
Cell DayBookCellKeys::cellKind(int row, int col) const {
    if (row < 1 || row >= m_model.rows()) return Cell::Other;
    const QString type = m_model.rowType(row);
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
        return header > 0 && row - header == 4 ? Cell::BalanceLine : Cell::ChequeDate;
    }
    return Cell::Other;
}

// Makes the cell current and lays the editor over it. takeText loads the cell's text, and without
// it the editor keeps what it has; withPick offers the list on a code or head cell. On a read-only
// group or a balance line the editor is hidden instead and the current cell stays as it was, so
// callers can't count on an open editor afterwards.
void DayBookCellKeys::openEditor(int row, int col, bool takeText, bool withPick) {
    if (row < 1 || row >= m_model.rows()) return;
    if (m_model.isReadOnlyGroup(m_model.groupOf(row))) {
        hideEditor();
        return;
    }
    const Cell cell = cellKind(row, col);
    if (cell == Cell::BalanceLine) {
        // The balance line is written, never typed.
        hideEditor();
        ops().hidePanels();
        return;
    }
    m_model.setCurRow(row);
    m_model.setCurCol(col);
    {
        GridBusy busy;
        fgData->setCurrentCell(row, col);
    }
    // Scrolls first, because the editor's place is taken from where the cell is then shown.
    fgData->scrollTo(fgData->model()->index(row, col));
    tbCell->setGeometry(fgData->cellRect(row, col));
    // A text in the editor that contains "Date" is kept even when the cell's text was asked for.
    if (takeText && !tbCell->text().contains(QLatin1String("Date"))) {
        const QSignalBlocker block(tbCell);
        tbCell->setText(m_model.text(row, col));
        m_narrationPick = false;
    }
    tbCell->setFont(fgData->font());
    tbCell->setToolTip(tbCell->text());
    tbCell->show();
    tbCell->raise();
    tbCell->setFocus();
    tbCell->selectAll();
    // The words Space cycles at the start of the cell, where the user can see them.
    if (cell == Cell::Instrument)
        gMain::showStatus(QStringLiteral("Space at the start: Ch, MT, Cash, INT, FD, DD"));
    else if (cell == Cell::Narration)
        gMain::showStatus(QStringLiteral("Space at the start: To, By"));
    QCoreApplication::processEvents();
    if (cell == Cell::Code || cell == Cell::HeadByHand) {
        if (withPick) {
            lists().offerList();
        }
    } else if (cell == Cell::ChequeDate && tbCell->isVisible()) {
        // This moves the focus on to the date box; a caller that wants it in the editor sets it
        // again afterwards. It is skipped when the events just handled have hidden the editor.
        calendar().openCalendar();
    }
}
