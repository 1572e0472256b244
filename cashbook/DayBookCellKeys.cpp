#include "cashbook/DayBookCellKeys.h"

#include "cashbook/DayBookCalendar.h"
#include "cashbook/DayBookHeadLists.h"
#include "cashbook/DayBookRowTypes.h"
#include "cashbook/HeadBalance.h"
#include "cashbook/Paise.h"
#include "cashbook/frmRP.h"
#include "core/MsgService.h"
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

int shiftBits(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

// A key that types a character other than the blank: the keys that start a search.
bool isCharacterKey(int key, const QString& text) {
    return !text.isEmpty() && text.at(0).isPrint() && key != Qt::Key_Space;
}

} // namespace

DayBookCellKeys::DayBookCellKeys(frmRP& rp)
    : QObject(&rp), m_rp(rp), fgData(rp.fgData), tbCell(rp.tbCell) {
    connect(tbCell, &QLineEdit::textChanged, this, &DayBookCellKeys::tbCell_Change);
    connect(tbCell, &QLineEdit::textEdited, this, &DayBookCellKeys::tbCell_Edited);
}

bool DayBookCellKeys::editorEvent(QObject* watched, QEvent* event) {
    if (watched != tbCell) return false;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        int code = key->key();
        int shift = shiftBits(key->modifiers());
        if (code == Qt::Key_Backtab) {
            code = Qt::Key_Tab;
            shift |= 1;
        }
        tbCell_KeyDown(code, shift, key->text());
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
    openEditor(m_rp.curRow, m_rp.curCol, false, false);
    if (m_rp.m_editor->listShown()) m_rp.m_editor->searchCellText();
}

void DayBookCellKeys::tbCell_Edited() {
    // Completion of earlier narrations, on what the operator types only.
    if (cellKind(m_rp.curRow, m_rp.curCol) != Cell::Narration || m_rp.calendarCommit) return;
    const QString t = tbCell->text();
    if (t.startsWith(QLatin1String("To")) || t.startsWith(QLatin1String("By"))) return;
    if (m_deletingKey || !m_narrations || t.isEmpty()) return;
    const auto found = cls_AutoComplete::findCompletion(m_narrations->values(), t);
    if (!found || found->size() <= t.size()) return;
    const QSignalBlocker block(tbCell);
    tbCell->setText(t + found->mid(t.size()));
    tbCell->setSelection(int(t.size()), int(found->size() - t.size()));
}

void DayBookCellKeys::declineDate() {
    m_dateDeclined = true;
    enterOnCell();
}

int DayBookCellKeys::headerOf(int row) const {
    const int number = m_rp.groupOf(row);
    for (int r = row; r >= 1; --r) {
        if (m_rp.rowType(r) == kHeader && (number == 0 || m_rp.groupOf(r) == number)) return r;
        if (number != 0 && m_rp.groupOf(r) != number) break;
        if (number == 0) break;
    }
    return m_rp.rowType(row) == kHeader ? row : 0;
}

void DayBookCellKeys::placeEditor() {
    // The editor and the calendar follow their cell when the grid scrolls.
    if (tbCell->isVisible() && m_rp.curRow >= 1 && m_rp.curRow < fgData->rows()) {
        tbCell->setGeometry(fgData->cellRect(m_rp.curRow, m_rp.curCol));
        tbCell->raise();
    }
    m_rp.m_calendar->place();
}

void DayBookCellKeys::hideEditor() {
    tbCell->hide();
    const QSignalBlocker block(tbCell);
    tbCell->clear();
    m_editorTag.clear();
}

void DayBookCellKeys::commitCell(int row, int col) {
    const QString text = tbCell->text();
    if ((col != Column::colReceipts && col != Column::colPayments) || text.trimmed().isEmpty()) {
        GridBusy busy;
        fgData->setTextMatrix(row, col, text);
    } else {
        const auto amount = dayBookKeys::amountAboveZero(text);
        if (!amount) return; // callers check first; a stray text is never written
        const int other = col == Column::colReceipts ? Column::colPayments : Column::colReceipts;
        GridBusy busy;
        // One side of a group carries its amount.
        if (gMain::readPaise(fgData->textMatrix(row, other)) != 0)
            fgData->setTextMatrix(row, other, QStringLiteral("0"));
        gMain::setCellText(fgData, row, col, dayBook::amountText(*amount));
        fgData->setTextMatrix(row, Column::colBookId, S().dayBookId);
    }
    hideEditor();
    m_rp.m_calendar->hide();
}

bool DayBookCellKeys::withinLimit(int limit, const QString& field) {
    if (limit <= 0 || tbCell->text().size() <= limit) return true;
    gMain::textLimitWarn(tbCell, limit, field);
    tbCell->setFocus();
    return false;
}

qint64 DayBookCellKeys::dayBookSum(const QString& code, int col) const {
    // The rows up to the second-last: the last is the entry row.
    qint64 sum = 0;
    for (int r = 1; r < fgData->rows() - 1; ++r)
        if (fgData->textMatrix(r, Column::colCode).trimmed() == code)
            sum += gMain::readPaise(fgData->textMatrix(r, col));
    return sum;
}

QList<qint64> DayBookCellKeys::editedRecs() const {
    QList<qint64> recs;
    for (int r = 1; r < fgData->rows(); ++r) {
        if (m_rp.rowType(r) != QLatin1String("0")) continue;
        const QString status = fgData->textMatrix(r, Column::colStatus).trimmed().toUpper();
        const qint64 rec = paise::leadingNumber(fgData->textMatrix(r, Column::colRec));
        if ((status == QLatin1String("E") || status == QLatin1String("D")) && rec > 0)
            recs << rec;
    }
    return recs;
}

std::optional<QString> DayBookCellKeys::cashCheckFails(int header) {
    if (fgData->textMatrix(header, Column::colCode).trimmed() != QLatin1String("C"))
        return std::nullopt;
    db::Connection* conn = m_rp.connection();
    if (!conn) return std::nullopt;
    const auto cash = headBalances::compute(*conn, QStringLiteral("C"));
    if (!cash.ok()) return std::nullopt;
    return dayBookKeys::cashCheck(gMain::readPaise(fgData->textMatrix(header, Column::colReceipts)),
                                  gMain::readPaise(fgData->textMatrix(header, Column::colPayments)),
                                  cash->balance,
                                  dayBookSum(QStringLiteral("C"), Column::colReceipts),
                                  dayBookSum(QStringLiteral("C"), Column::colPayments));
}

bool DayBookCellKeys::commitAmount() {
    const int header = m_rp.curRow;
    const int col = m_rp.curCol;
    commitCell(header, col);
    if (fgData->rows() <= header + 5) fgData->setRows(header + 6);
    if (const auto refused = cashCheckFails(header)) {
        gMain::beepMsg(*refused, msgCode::OkOnly, msgCode::OkOnly, QString());
        {
            GridBusy busy;
            fgData->setTextMatrix(header, Column::colReceipts, QString());
        }
        openEditor(header, Column::colReceipts);
        m_rp.updateTotal(false);
        return false;
    }
    m_rp.updateTotal(true);
    writeBalanceLine(header, true);
    return true;
}

void DayBookCellKeys::writeBalanceLine(int header, bool withDayBook) {
    const int lineRow = header + 4;
    if (lineRow >= fgData->rows() || m_rp.groupOf(header) == 0) return;
    const QString code = fgData->textMatrix(header, Column::colCode).trimmed();
    const qint64 dayReceipts = dayBookSum(code, Column::colReceipts);
    const qint64 dayPayments = dayBookSum(code, Column::colPayments);
    qint64 cr = 0;
    qint64 dr = 0;
    qint64 bal = 0;
    if (db::Connection* conn = m_rp.connection()) {
        const auto head = headBalances::compute(*conn, code);
        // Posted rows under edit are in the head's totals and in the day book: Accept puts
        // the typed amounts in place of the posted ones, so those go out first.
        const auto edited = headBalances::postedOf(*conn, code, editedRecs());
        if (head.ok() && edited.ok()) {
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
    fgData->setTextMatrix(lineRow, Column::colHead, dayBookKeys::balanceLineText(cr, dr, bal));
}

void DayBookCellKeys::nextHeader(int header) {
    m_rp.curRow = header + 5;
    if (fgData->rows() <= m_rp.curRow) fgData->setRows(m_rp.curRow + 1);
    {
        GridBusy busy;
        fgData->setCurrentCell(m_rp.curRow, Column::colCode);
    }
    m_rp.rowGroupHeader(m_rp.curRow, true);
    m_rp.curCol = Column::colCode;
    hideEditor();
    openEditor(m_rp.curRow, Column::colCode, true, false);
}

int DayBookCellKeys::nextGroupNumber() const {
    // Above every number in use: a cancelled group's number may be below another's.
    int highest = m_rp.groupCount;
    for (int r = 1; r < fgData->rows(); ++r)
        highest = qMax(highest, m_rp.groupOf(r));
    return highest + 1;
}

void DayBookCellKeys::enterOnCell() {
    const Cell cell = cellKind(m_rp.curRow, m_rp.curCol);
    const dayBookKeys::EnterResult r = dayBookKeys::onEnter(cell, tbCell->text());
    switch (r.step) {
    case dayBookKeys::Enter::OtherSide: {
        {
            GridBusy busy;
            fgData->setTextMatrix(m_rp.curRow, m_rp.curCol, QString());
        }
        const QSignalBlocker block(tbCell);
        tbCell->clear();
        openEditor(m_rp.curRow,
                   m_rp.curCol == Column::colReceipts ? Column::colPayments : Column::colReceipts);
        return;
    }
    case dayBookKeys::Enter::CommitAmount: {
        const int header = m_rp.curRow;
        if (commitAmount()) nextHeader(header);
        return;
    }
    case dayBookKeys::Enter::CommitHead:
        // A head typed by hand names a group's head; without a group it is no entry.
        if (m_rp.groupOf(m_rp.curRow) == 0) {
            gMain::beepMsg(QString(), 0, 0);
            m_rp.m_lists->offerList();
            return;
        }
        commitCell(m_rp.curRow, m_rp.curCol);
        openEditor(m_rp.curRow + 1, Column::colHead);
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
        const int row = m_rp.curRow;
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
        m_rp.tbDt->clear();
        tbCell->setFocus();
        m_editorTag = QStringLiteral("date");
        return;
    }
    case dayBookKeys::Enter::OpenCalendar:
        if (m_dateDeclined) {
            // The date box was left empty: the group has no cheque date.
            m_dateDeclined = false;
            commitCell(m_rp.curRow, Column::colHead);
            openEditor(m_rp.curRow - 3, Column::colReceipts);
            return;
        }
        m_rp.m_calendar->openCalendar();
        return;
    case dayBookKeys::Enter::CommitDate: {
        const int row = m_rp.curRow;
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
        gMain::beepMsg(r.text, msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
        tbCell->setFocus();
        tbCell->selectAll();
        return;
    case dayBookKeys::Enter::Reopen:
        openEditor(m_rp.curRow, m_rp.curCol);
        return;
    }
}

bool DayBookCellKeys::commitByRules() {
    const Cell cell = cellKind(m_rp.curRow, m_rp.curCol);
    const QString text = tbCell->text();
    switch (cell) {
    case Cell::Amount:
        if (text.trimmed().isEmpty()) {
            GridBusy busy;
            fgData->setTextMatrix(m_rp.curRow, m_rp.curCol, QString());
            m_rp.updateTotal(true);
            return true;
        }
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
        fgData->setTextMatrix(m_rp.curRow, m_rp.curCol, *date);
        return true;
    }
    case Cell::Code:
        // A code comes only from the pick list, where the group's rows are made.
        return true;
    case Cell::HeadByHand:
        if (m_rp.groupOf(m_rp.curRow) == 0) return true;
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
    GridBusy busy;
    fgData->setTextMatrix(m_rp.curRow, m_rp.curCol, text.trimmed());
    return true;
}

void DayBookCellKeys::moveColumn(int step) {
    const int row = m_rp.curRow;
    const int from = m_rp.curCol;
    if (!commitByRules()) return;
    int col = from;
    do
        col += step;
    while (col > 1 && col < fgData->cols() - 1 && fgData->colWidth(col) == 0);
    col = qBound(1, col, fgData->cols() - 1);
    if (fgData->colWidth(col) == 0) col = from;
    hideEditor();
    m_rp.hidePanels();
    m_rp.curRow = row;
    if (col >= Column::colCode && col <= Column::colPayments) {
        openEditor(row, col);
    } else {
        m_rp.curCol = col;
        GridBusy busy;
        fgData->setCurrentCell(row, col);
        fgData->setFocus();
    }
}

void DayBookCellKeys::moveEditorRow(int toRow) {
    // The text typed so far on the row left is dropped.
    if (toRow < 1 || toRow >= fgData->rows()) return;
    m_rp.curRow = toRow;
    {
        GridBusy busy;
        fgData->setCurrentCell(m_rp.curRow, m_rp.curCol);
    }
    placeEditor();
    {
        const QSignalBlocker block(tbCell);
        tbCell->setText(fgData->textMatrix(m_rp.curRow, m_rp.curCol));
    }
    tbCell->setToolTip(tbCell->text());
    tbCell->setFocus();
    tbCell->end(false);
}

void DayBookCellKeys::spaceKey(int& keyCode) {
    const Cell cell = cellKind(m_rp.curRow, m_rp.curCol);
    const int caret = tbCell->cursorPosition();
    const QString text = tbCell->text();
    if (cell == Cell::Narration && caret <= 1) {
        if (const auto next = dayBookKeys::nextNarrationPrefix(text)) {
            keyCode = 0;
            m_rp.prefixCycling = true;
            tbCell->setText(*next);
            tbCell->setCursorPosition(text.trimmed().isEmpty() ? 0 : int(next->size()));
            QCoreApplication::processEvents();
            m_rp.prefixCycling = false;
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

void DayBookCellKeys::cancelGroup() {
    const int header = headerOf(m_rp.curRow);
    if (header <= 0) return;
    hideEditor();
    {
        GridBusy busy;
        fgData->setCurrentCell(header, Column::colCode);
        for (int c : {int(Column::colCode), int(Column::colHead), int(Column::colReceipts),
                      int(Column::colPayments), int(Column::colRec), int(Column::colStatus)})
            fgData->setTextMatrix(header, c, QString());
        const int number = m_rp.groupOf(header);
        for (int r = header + 4; r > header; --r)
            if (r < fgData->rows() && m_rp.groupOf(r) == number && m_rp.rowType(r) != kHeader)
                fgData->removeItem(r);
        fgData->setRowData(header, 0);
        fgData->setTextMatrix(header, Column::colMark, QStringLiteral("[-]"));
    }
    if (m_rp.groupCount > 0) --m_rp.groupCount;
    m_rp.curRow = header;
    m_rp.curCol = Column::colCode;
    m_rp.updateTotal(true);
    openEditor(header, Column::colCode, true, false);
    m_rp.m_lists->showPickList();
    m_rp.m_editor->showGrid(0);
    m_rp.fgHeads[0]->setFocus();
}

void DayBookCellKeys::contraCopy() {
    const int header = headerOf(m_rp.curRow);
    if (header <= 0 || m_rp.groupOf(header) == 0) return;
    hideEditor();
    m_rp.m_calendar->hide();
    const int previous = header - 5;
    {
        GridBusy busy;
        fgData->setTextMatrix(header + 1, Column::colHead, m_rp.lastNarration);
        fgData->setTextMatrix(header + 2, Column::colHead, m_rp.lastCheque);
        fgData->setTextMatrix(header + 3, Column::colHead, m_rp.lastChequeDate);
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
    if (fgData->rows() <= header + 5) fgData->setRows(header + 6);
    m_rp.curRow = header;
    if (const auto refused = cashCheckFails(header)) {
        gMain::beepMsg(*refused, msgCode::OkOnly, msgCode::OkOnly, QString());
        GridBusy busy;
        fgData->setTextMatrix(header, Column::colReceipts, QString());
        m_rp.updateTotal(false);
        openEditor(header, Column::colReceipts);
        return;
    }
    m_rp.updateTotal(true);
    writeBalanceLine(header, true);
    m_rp.curRow = header + 5;
    {
        GridBusy busy;
        fgData->setCurrentCell(m_rp.curRow, Column::colCode);
    }
    m_rp.rowGroupHeader(m_rp.curRow, true);
    m_rp.curCol = Column::colCode;
    fgData->setFocus();
}

void DayBookCellKeys::tbCell_KeyDown(int& keyCode, int shift, const QString& text) {
    SessionState& s = S();
    m_deletingKey = keyCode == Qt::Key_Backspace || keyCode == Qt::Key_Delete;
    const Cell cell = cellKind(m_rp.curRow, m_rp.curCol);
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
            const bool emptyNarration =
                cell == Cell::Narration && tbCell->text().trimmed().isEmpty();
            hideEditor();
            m_rp.hidePanels();
            fgData->setCurrentCell(m_rp.curRow, m_rp.curCol);
            fgData->setFocus();
            if (emptyNarration) cancelGroup();
        }
        return;
    case Qt::Key_F2:
        keyCode = 0;
        if (ctrl) {
            if (m_rp.curRow > 1 &&
                (cell == Cell::Narration || cell == Cell::Instrument || cell == Cell::ChequeDate))
                contraCopy();
            return;
        }
        if (cell == Cell::Narration)
            tbCell->setText(m_rp.lastNarration);
        else if (cell == Cell::Instrument)
            tbCell->setText(m_rp.lastCheque);
        else if (cell == Cell::ChequeDate)
            tbCell->setText(m_rp.lastChequeDate);
        else if (cell == Cell::Amount && m_rp.curCol == Column::colReceipts)
            tbCell->setText(m_rp.lastPayment);
        else if (cell == Cell::Amount && m_rp.curCol == Column::colPayments)
            tbCell->setText(m_rp.lastReceipt);
        tbCell->end(false);
        return;
    case Qt::Key_V:
        if (ctrl && s.officerLogin) {
            keyCode = 0;
            m_rp.pasteDayBook(QString());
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
            moveEditorRow(m_rp.curRow - 1);
            return;
        }
        break;
    case Qt::Key_Down:
        if (cell == Cell::Narration) {
            keyCode = 0;
            moveEditorRow(m_rp.curRow + 1);
            return;
        }
        break;
    case Qt::Key_Left:
        if (tbCell->cursorPosition() == 0 && m_rp.curCol != 1 && !(shift & 1)) {
            keyCode = 0;
            moveColumn(-1);
            return;
        }
        break;
    case Qt::Key_Right:
        if (tbCell->cursorPosition() == tbCell->text().size() && m_rp.curCol < fgData->cols() - 1 &&
            !(shift & 1)) {
            keyCode = 0;
            moveColumn(1);
            return;
        }
        break;
    case Qt::Key_Tab:
        keyCode = 0;
        if (shift & 1) {
            if (m_rp.curCol != 1) moveColumn(-1);
        } else if (m_rp.curCol < fgData->cols() - 1) {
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
            m_rp.m_lists->offerList();
            if (moving)
                m_rp.m_lists->moveInList(keyCode);
            else
                m_rp.m_lists->searchTyped(text);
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
        if (!editing && !digit && !ctrl) keyCode = 0;
        return;
    }
}

void DayBookCellKeys::fgData_KeyDown(FlexKey& k) {
    SessionState& s = S();
    m_rp.curRow = fgData->row();
    m_rp.curCol = fgData->col();
    if (k.key == Qt::Key_Escape) {
        k.key = 0;
        m_rp.pbPop->hide();
        return;
    }
    if (k.key == Qt::Key_Delete && k.shift == 0) {
        k.key = 0;
        m_rp.deleteSelectedGroup();
        return;
    }
    if (k.key == Qt::Key_F2 && (k.shift & 2)) {
        k.key = 0;
        if (m_rp.curCol == Column::colHead && m_rp.curRow > 1) contraCopy();
        return;
    }
    if (k.key == Qt::Key_V && (k.shift & 2) && m_rp.curCol <= 1) {
        if (s.officerLogin) {
            k.key = 0;
            m_rp.pasteDayBook(QString());
        }
        return;
    }
    if (m_rp.curCol == Column::colCode || m_rp.curCol == Column::colHead) {
        const bool header = m_rp.rowType(m_rp.curRow) == kHeader || m_rp.curRow == 1 ||
                            fgData->textMatrix(m_rp.curRow, Column::colMark).isEmpty();
        if (!header || !isCharacterKey(k.key, k.text)) return;
        const Cell cell = cellKind(m_rp.curRow, m_rp.curCol);
        k.key = 0;
        if (cell == Cell::Code || cell == Cell::HeadByHand) {
            openEditor(m_rp.curRow, m_rp.curCol);
            QCoreApplication::processEvents();
            // The character searches, as typed into the list.
            m_rp.m_lists->searchTyped(k.text);
        } else {
            // A detail row's text: the key starts the typing.
            openEditor(m_rp.curRow, m_rp.curCol);
            if (tbCell->isVisible()) tbCell->setText(k.text);
        }
        return;
    }
    if (m_rp.curCol >= Column::colReceipts) {
        const bool digit = k.shift == 0 && k.text.size() == 1 && k.text.at(0).isDigit();
        const bool moving = k.key == Qt::Key_Up || k.key == Qt::Key_Down || k.key == Qt::Key_Left ||
                            k.key == Qt::Key_Right || k.key == Qt::Key_PageUp ||
                            k.key == Qt::Key_PageDown || k.key == Qt::Key_Home ||
                            k.key == Qt::Key_End || k.key == Qt::Key_Tab ||
                            k.key == Qt::Key_Backtab;
        if (!digit && !moving) k.key = 0;
    }
}

bool DayBookCellKeys::chooseHead(const QString& code, const QString& head) {
    hideEditor();
    m_rp.m_calendar->collapseCalendar();
    {
        const QSignalBlocker block(m_rp.tbCode);
        m_rp.tbCode->clear();
    }
    // A group letter is no head to post to; the cash account is.
    if (dayBookKeys::isGroupLetter(code)) {
        m_rp.m_lists->offerList();
        return false;
    }
    const int header = m_rp.curRow;
    const bool existing = m_rp.groupOf(header) != 0;
    {
        GridBusy busy;
        fgData->setTextMatrix(header, Column::colCode, code);
        fgData->setTextMatrix(header, Column::colHead, head);
        fgData->setCellFontBold(header, Column::colCode, true);
        fgData->setCellFontBold(header, Column::colHead, true);
        // The group is dated the day the Day Book was opened for; a new head keeps the date.
        if (!existing) fgData->setTextMatrix(header, Column::colDate, m_rp.m_day);
    }
    const QString linked = m_rp.getLink(code);

    if (existing) {
        writeBalanceLine(header, false);
        m_rp.curRow = header + 5;
        if (fgData->rows() <= m_rp.curRow) fgData->setRows(m_rp.curRow + 1);
        if (m_rp.rowType(m_rp.curRow).isEmpty()) m_rp.rowGroupHeader(m_rp.curRow, true);
        openEditor(m_rp.curRow, Column::colHead);
        if (m_rp.m_editor->listShown()) m_rp.m_editor->searchCellText();
        return true;
    }

    dayBook::Group g;
    g.date = m_rp.m_day;
    g.code = code;
    g.head = head;
    g.bookId = S().dayBookId;
    if (!linked.isEmpty()) g.narration = QStringLiteral("To ") + linked;
    const int number = nextGroupNumber();
    ++m_rp.groupCount;
    const QList<dayBook::GridRow> rows = dayBook::groupRows(g, number, dayBook::Origin::Typed);
    {
        GridBusy busy;
        fgData->setRowData(header, number);
        fgData->setTextMatrix(header, Column::colMark, QStringLiteral("[-]"));
        m_rp.rowGroupHeader(header, true);
        fgData->setRowHeight(header, rows.first().height);
        for (int i = 1; i < rows.size(); ++i) {
            const int r = header + i;
            fgData->addItem(QString(), r);
            const dayBook::GridRow& row = rows[i];
            for (int c = 0; c < dayBook::columnCount; ++c)
                fgData->setTextMatrix(r, c, row.cells.value(c));
            fgData->setRowData(r, number);
            fgData->setRowHeight(r, row.height > 0 ? row.height : fgData->defaultRowHeight());
            if (!row.cells.value(Column::colCode).isEmpty()) {
                fgData->setCellAlignment(r, Column::colCode, flexAlign::RightCenter);
                fgData->setCellFontItalic(r, Column::colCode, true);
                fgData->setCellFontSize(r, Column::colCode, 8);
            }
        }
        m_rp.rowLocked(header + 4, true);
    }
    writeBalanceLine(header, false);
    openEditor(header + 1, Column::colHead);
    return true;
}

void DayBookCellKeys::tbCell_Change() {
    if (dayBookKeys::Cell kind = cellKind(m_rp.curRow, m_rp.curCol);
        kind != dayBookKeys::Cell::Narration) {
        m_rp.narrationPick = false;
        return;
    }
    const QString t = tbCell->text().trimmed();
    if ((t == QLatin1String("To") || t == QLatin1String("By")) && m_rp.prefixCycling) {
        m_rp.narrationPick = true;
        m_rp.m_lists->showPickList();
        QCoreApplication::processEvents();
        m_rp.m_lists->focusVisibleList();
    }
}

void DayBookCellKeys::loadNarrations() {
    // The texts are held to the columns they are posted to.
    m_narrationLimit = 100;
    m_chequeLimit = 60;
    if (db::Connection* conn = m_rp.connection()) {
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
    if (!m_narrations) m_narrations = new cls_AutoComplete(this);
    m_narrations->setDatabasePathName(S().dataFile);
    m_narrations->setTableName(QStringLiteral("Transactions"));
    m_narrations->setFieldName(QStringLiteral("Narration"));
    m_narrations->setConditionWhere(QString());
    m_narrations->Init();
}

Cell DayBookCellKeys::cellKind(int row, int col) const {
    if (row < 1 || row >= fgData->rows()) return Cell::Other;
    const QString type = m_rp.rowType(row);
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

void DayBookCellKeys::openEditor(int row, int col, bool takeText, bool withPick) {
    if (row < 1 || row >= fgData->rows()) return;
    if (m_rp.isReadOnlyGroup(m_rp.groupOf(row))) {
        hideEditor();
        return;
    }
    const Cell cell = cellKind(row, col);
    if (cell == Cell::BalanceLine) {
        // The balance line is written, never typed.
        hideEditor();
        m_rp.hidePanels();
        return;
    }
    m_rp.curRow = row;
    m_rp.curCol = col;
    {
        GridBusy busy;
        fgData->setCurrentCell(row, col);
    }
    fgData->scrollTo(fgData->model()->index(row, col));
    tbCell->setGeometry(fgData->cellRect(row, col));
    if (takeText && !tbCell->text().contains(QLatin1String("Date"))) {
        const QSignalBlocker block(tbCell);
        tbCell->setText(fgData->textMatrix(row, col));
        m_rp.narrationPick = false;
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
            m_rp.m_lists->offerList();
        }
    } else if (cell == Cell::ChequeDate && tbCell->isVisible()) {
        m_rp.m_calendar->openCalendar();
    }
}
