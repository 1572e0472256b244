/*
 * Runs two head lists beside the grid, list 0 by code and list 1 by name, with one search box over
 * both. loadPickLists fills the lists and keeps the same rows in m_codeRows and m_nameRows, so
 * list row r stands for entry r - 1. A letter or digit pressed in a list opens the box, and
 * tbCode_Change then finds the row and shows the list it lies in. Enter or a double click ends in
 * chooseListRow, which hands the head to the narration or to the header, as narrationPick says.
 */
#include "cashbook/DayBookHeadLists.h"

#include "cashbook/DayBookCellKeys.h"
#include "cashbook/DayBookModel.h"
#include "cashbook/DayBookRowTypes.h"
#include "cashbook/HeadItems.h"
#include "controls/ctrl_Twips.h"
#include "core/MsgService.h"
#include "core/YearBook.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/GridCellEditor.h"
#include "core/widgets/gSendKeysNN.h"

#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

using namespace dayBookRowTypes;

// m_parts is kept as a reference, so the DayBookParts must outlive this object. The widget
// pointers are read through m_editor, which is declared before them and so is already bound.
DayBookHeadLists::DayBookHeadLists(const DayBookParts& parts)
    : QObject(parts.window), m_parts(parts), m_editor(*parts.editor), fgData(parts.grid),
      tbCell(m_editor.cell), tbCode(m_editor.search), pbPop(m_editor.pop), fgHeads(m_editor.grids) {
    for (int i = 0; i < 2; ++i) {
        FlexGrid* list = fgHeads[size_t(i)];
        connect(list, &FlexGrid::keyDown, this, [this, i](FlexKey& k) { fgHeads_KeyDown(i, k); });
        connect(list, &FlexGrid::gridClick, this, [this, i] { fgHeads_Click(i); });
        connect(list, &FlexGrid::gridDblClick, this, [this, i] { fgHeads_DblClick(i); });
    }
    // textChanged also fires when code sets or clears the text, which is why the silent changes
    // below use a QSignalBlocker.
    connect(tbCode, &QLineEdit::textChanged, this, &DayBookHeadLists::tbCode_Change);
    // Heads the chart saved reach a Day Book that is showing, once the book has them.
    connect(
        &YearBook::instance(), &YearBook::headsChanged, this,
        [this] {
            // Visibility is asked when the queued call runs, not when the signal is sent, so a
            // window closed in between skips the reload.
            if (m_parts.window->isVisible()) loadPickLists();
        },
        Qt::QueuedConnection);
}

void DayBookHeadLists::fgHeads_Click(int index) {
    FlexGrid* list = fgHeads[size_t(index)];
    // Row 0 holds the captions; a click there leaves the current row as it was.
    if (list->mouseRow() >= 1) list->setCurrentCell(list->mouseRow(), 0);
    tbCode->hide();
}

void DayBookHeadLists::fgHeads_DblClick(int index) {
    // The click step comes first because chooseListRow takes the list's current row, not the mouse
    // position.
    fgHeads_Click(index);
    chooseListRow(index);
}

void DayBookHeadLists::place() {
    const QRect grid(fgData->mapTo(m_parts.window, QPoint(0, 0)), fgData->size());
    const int width = twips::toPx(9435, m_parts.window) + 4;
    // The strip is 1000 twips shorter than the grid, but at least 1500 twips high.
    const int height =
        qMax(twips::toPx(1500, m_parts.window), grid.height() - twips::toPx(1000, m_parts.window));
    // QRect::right() is the last pixel inside, hence the + 1: a grid at x 10 and 800 wide has
    // right() 809, and a strip 600 wide starts at 210 and also ends at 809. The qMax keeps the
    // strip from starting left of the window.
    m_editor.placeStrip(QRect(qMax(0, grid.right() + 1 - width),
                              grid.top() + twips::toPx(700, m_parts.window), width, height));
}

void DayBookHeadLists::hide() {
    m_editor.hideList(true);
}

void DayBookHeadLists::searchTyped(const QString& text) {
    {
        // Blocked so that emptying the box doesn't run tbCode_Change.
        const QSignalBlocker block(tbCode);
        tbCode->clear();
    }
    QCoreApplication::processEvents();
    // The text must not be empty, as at(0) reads its first character unchecked.
    const QChar c = text.at(0);
    // The key is built as if pressed in the list itself. Qt's letter key codes are those of the
    // capitals, so "a" becomes 65, Qt::Key_A.
    FlexKey k{c.isLetter() ? int(c.toUpper().unicode()) : int(c.unicode()), 0, text};
    fgHeads_KeyDown(visibleList() == fgHeads[0] ? 0 : 1, k);
    tbCode->end(false);
}

void DayBookHeadLists::moveInList(int key) {
    {
        const QSignalBlocker block(tbCode);
        tbCode->clear();
    }
    QCoreApplication::processEvents();
    // A key other than these four would give an empty string below.
    static const QHash<int, QString> names{{Qt::Key_Up, QStringLiteral("{UP}")},
                                           {Qt::Key_Down, QStringLiteral("{DOWN}")},
                                           {Qt::Key_PageUp, QStringLiteral("{PGUP}")},
                                           {Qt::Key_PageDown, QStringLiteral("{PGDN}")}};
    gSendKeysNN::sendKeys(names.value(key));
}

void DayBookHeadLists::loadPickLists() {
    // Both members are refilled together with the grids, since the search and chooseListRow turn
    // grid rows into positions in them.
    m_codeRows = dayBookPick::codeRows(headItems::openYearByCode());
    m_nameRows = dayBookPick::nameRows(headItems::openYearByName());
    const QList<dayBookPick::Row>* sources[2] = {&m_codeRows, &m_nameRows};
    for (int i = 0; i < 2; ++i) {
        FlexGrid* list = fgHeads[size_t(i)];
        GridBusy busy;
        list->setRedraw(false);
        list->setRows(2);
        list->setCols(5);
        list->setFixedRows(1);
        list->setFixedCols(0);
        list->setLayout(QStringLiteral("Code,Head of Account,,,"),
                        QStringLiteral("900,4000,2000,2200,1800"), QStringLiteral("4,1,1,1,1"));
        list->setRowHeight(0, 380);
        list->setRowFontBold(0, true);
        const QList<dayBookPick::Row>& rows = *sources[i];
        // One blank data row stays even without heads, so that row 1 exists for setCurrentCell
        // below; 25 heads give 26 rows.
        list->setRows(1 + int(qMax<qsizetype>(1, rows.size())));
        for (int r = 0; r < rows.size(); ++r) {
            list->setTextMatrix(r + 1, 0, rows[r].code);
            for (int c = 0; c < 4; ++c)
                list->setTextMatrix(r + 1, c + 1, rows[r].parts.value(c));
        }
        list->setCurrentCell(1, 0);
        list->setRedraw(true);
        list->show();
    }
    fgHeads[0]->setCellFontSize(0, 0, 0);
    place();
}

FlexGrid* DayBookHeadLists::visibleList() const {
    return m_editor.shownGrid();
}

void DayBookHeadLists::showPickList() {
    // A strip that is already up keeps its place.
    if (pbPop->isHidden()) place();
    m_editor.showStrip();
}

void DayBookHeadLists::offerList() {
    showPickList();
    focusVisibleList();
}

void DayBookHeadLists::focusVisibleList() {
    QCoreApplication::processEvents();
    visibleList()->setFocus();
}

// A key used here is set to 0 in k, which the caller shares; a key not taken is left as it was.
void DayBookHeadLists::fgHeads_KeyDown(int index, FlexKey& k) {
    SessionState& s = S();
    const QChar c = k.text.isEmpty() ? QChar() : k.text.at(0);
    if (k.key == Qt::Key_Escape) {
        k.key = 0;
        m_parts.ops->hidePanels();
        keys().hideEditor();
        fgData->setCurrentCell(m_parts.model->curRow(), m_parts.model->curCol());
        fgData->setFocus();
        return;
    }
    if (k.key == Qt::Key_V && (k.shift & 2)) {
        // Without officerLogin nothing is pasted and k keeps its key, but the return below still
        // ends the handling.
        if (s.officerLogin) {
            k.key = 0;
            m_parts.ops->pasteDayBook(QString());
        }
        return;
    }
    // While a head is awaited for the narration, Space turns its prefix: "To" to "By", "By" to
    // empty, empty to "To". Emptying it ends the pick, hides the strip and returns to the editor.
    if (k.key == Qt::Key_Space && keys().narrationPick()) {
        k.key = 0;
        // Up to position 2 the cursor is still within or right after the two-letter prefix;
        // further on the words are left alone.
        if (tbCell->cursorPosition() <= 2) {
            const QString t = tbCell->text().trimmed();
            if (t == QLatin1String("To")) {
                tbCell->setText(QStringLiteral("By"));
                keys().setNarrationPick(true);
            } else if (t == QLatin1String("By")) {
                tbCell->clear();
                keys().setNarrationPick(false);
                pbPop->hide();
                tbCell->setFocus();
            } else if (t.isEmpty()) {
                tbCell->setText(QStringLiteral("To"));
                tbCell->setCursorPosition(0);
                keys().setNarrationPick(true);
            }
        }
        const QString t = tbCell->text();
        int lead = 0;
        while (lead < t.size() && t.at(lead) == QLatin1Char(' '))
            ++lead;
        // Leading blanks go. The text is set only if there were some, because setText moves the
        // cursor to the end.
        if (lead) tbCell->setText(t.mid(lead));
        return;
    }
    if (k.key == Qt::Key_Return || k.key == Qt::Key_Enter) {
        k.key = 0;
        chooseListRow(index);
        return;
    }
    if (k.key == Qt::Key_F2 && k.shift == 0) {
        k.key = 0;
        m_bigListFont = !m_bigListFont;
        QFont f = fgHeads[0]->font();
        f.setPointSize(m_bigListFont ? 11 : 10);
        fgHeads[0]->setFont(f);
        return;
    }
    // c is null for a key without text, such as an arrow, so that key passes through.
    if (!c.isNull() && (c.isDigit() || c.isLetter()) && !(k.shift & 6)) {
        k.key = 0;
        // A digit searches the codes, a letter the names; the box's change searches.
        m_editor.openSearch(c.isDigit(), c.isLetter() ? QString(c.toUpper()) : QString(c));
        return;
    }
}

// The box and the strip are hidden before the row is tested, so they close even when nothing can
// be chosen.
void DayBookHeadLists::chooseListRow(int index) {
    FlexGrid* list = fgHeads[size_t(index)];
    const int row = list->row();
    tbCode->hide();
    pbPop->hide();
    // Turns away the caption row and the blank row of a list without heads: there row 1 gives 0 >=
    // 0.
    if (row < 1 || row - 1 >= (index == 0 ? m_codeRows : m_nameRows).size()) return;
    const dayBookPick::Row& picked = (index == 0 ? m_codeRows : m_nameRows).at(row - 1);
    const QString code = picked.code.trimmed();
    const QString head = dayBookPick::headOf(picked);
    if (keys().narrationPick()) {
        // "To" with code 101 and head Rent becomes "To 101 Rent".
        tbCell->setText(tbCell->text().trimmed() + QLatin1Char(' ') + code + QLatin1Char(' ') +
                        head);
        QCoreApplication::processEvents();
        // Ended once the head is in, or the next head chosen would be added to the narration too.
        keys().setNarrationPick(false);
        tbCell->show();
        tbCell->setFocus();
        tbCell->end(false);
        keys().withinLimit(keys().narrationLimit(), QStringLiteral("Narration"));
        return;
    }
    keys().chooseHead(code, head);
}

void DayBookHeadLists::tbCode_Change() {
    const QString t = tbCode->text();
    const auto match = dayBookPick::search(m_codeRows, m_nameRows, t);
    // An emptied box is not a failed search, so it ends here without a beep.
    if (t.isEmpty()) return;
    if (!match) {
        gMain::beepMsg(QString(), 0, 0);
        // The last character typed goes back.
        if (tbCode->hasFocus()) {
            gSendKeysNN::sendKeys(QStringLiteral("{BS}"));
        } else {
            // Without the focus the text is cut directly, "12x" to "12", and blocked so that the
            // cut doesn't start another search.
            const QSignalBlocker block(tbCode);
            tbCode->setText(t.left(t.size() - 1));
        }
        return;
    }
    // The match decides the list, so its number must follow the order of fgHeads: 0 for codes, 1
    // for names.
    const int index = int(match->list);
    FlexGrid* list = fgHeads[size_t(index)];
    {
        GridBusy busy;
        // Matches count from 0 and the captions take grid row 0, hence the + 1.
        list->setCurrentCell(match->row + 1, 0);
        list->setTopRow(match->row + 1);
    }
    m_editor.showGrid(index);
    m_editor.placeCodeBox(match->column);
}

bool DayBookHeadLists::tbCode_KeyDown(QKeyEvent* e) {
    const int key = e->key();
    if (key == Qt::Key_Escape) {
        m_editor.hideList(true);
        if (tbCell->isVisible()) tbCell->setFocus();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        tbCode->hide();
        // The shown list is worked out before the call, while the strip is still up; chooseListRow
        // then hides it.
        chooseListRow(visibleList() == fgHeads[0] ? 0 : 1);
        return true;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
        key == Qt::Key_PageDown) {
        tbCode->hide();
        // The list gets the focus before the key is sent on, so that the key moves its row and not
        // the box's cursor.
        visibleList()->setFocus();
        moveInList(key);
        return true;
    }
    if (key == Qt::Key_V && (e->modifiers() & Qt::ControlModifier) && S().officerLogin) {
        m_parts.ops->pasteDayBook(QString());
        return true;
    }
    return false;
}
