// The Day Book's head pick lists, their search box and the cheque date's
// calendar panel; choosing a head for a header makes the group's rows.

#include "cashbook/frmRP.h"
#include "cashbook/frmRPPrivate.h"
#include "controls/ctrl_Twips.h"
#include "core/MsgService.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/WidgetHelpers.h"
#include "core/widgets/cls_AutoComplete.h"
#include "core/widgets/gSendKeysNN.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

using dayBook::Column;
using namespace frmRPInternal;

namespace {

int px(int twipsValue, const QWidget* w) {
    return twips::toPx(twipsValue, w);
}

// A missing combo gives an empty list, which loadPickLists turns into a grid with one blank row.
QStringList items(const QComboBox* box) {
    QStringList out;
    if (!box) return out;
    out.reserve(box->count());
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// These are twips and go through px() before use. The collapsed height is that of the date box
// alone, which leaves the month 2745 - 260 = 2485 twips beneath it.
constexpr int kCalendarWidth = 3015;
constexpr int kCalendarHeight = 2745;
constexpr int kCalendarCollapsed = 260;

} // namespace

// ---------------------------------------------------------------- building

void frmRP::buildPanels() {
    pbPop = new QWidget(this);
    pbPop->setObjectName(QStringLiteral("pbPop"));
    for (int i = 0; i < 2; ++i) {
        FlexGrid* list = new FlexGrid(pbPop);
        list->setObjectName(QStringLiteral("fgHeads%1").arg(i));
        fgHeads[size_t(i)] = list;
        // The index is captured by value, so each list goes on reporting its own number after the
        // loop has ended.
        connect(list, &FlexGrid::keyDown, this, [this, i](FlexKey& k) { fgHeads_KeyDown(i, k); });
        connect(list, &FlexGrid::gridClick, this, [this, list] {
            // Row 0 is the heading, so a click there leaves the current row alone.
            if (list->mouseRow() >= 1) list->setCurrentCell(list->mouseRow(), 0);
            tbCode->hide();
        });
        connect(list, &FlexGrid::gridDblClick, this, [this, i, list] {
            if (list->mouseRow() >= 1) list->setCurrentCell(list->mouseRow(), 0);
            chooseListRow(i);
            tbCode->hide();
        });
    }
    tbCode = new QLineEdit(pbPop);
    tbCode->setObjectName(QStringLiteral("tbCode"));
    tbCode->setFrame(false);
    tbCode->setStyleSheet(QStringLiteral("background-color: #FFFFD0"));
    tbCode->hide();
    tbCode->installEventFilter(this);
    // Setting the box's text from code runs the search too. Places that only want to empty the box
    // block its signals first.
    connect(tbCode, &QLineEdit::textChanged, this, &frmRP::tbCode_Change);
    pbPop->hide();

    pbPick = new QWidget(this);
    pbPick->setObjectName(QStringLiteral("pbPick"));
    pbPick->setAutoFillBackground(true);
    tbDt = new QLineEdit(pbPick);
    tbDt->setObjectName(QStringLiteral("tbDt"));
    tbDt->installEventFilter(this);
    mvPick = new QCalendarWidget(pbPick);
    mvPick->setObjectName(QStringLiteral("mvPick"));
    mvPick->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    mvPick->installEventFilter(this);
    // The month's days are shown by a table view inside the calendar, so keys pressed there reach
    // the filter only if it is installed on that view as well.
    if (auto* view = mvPick->findChild<QTableView*>()) view->installEventFilter(this);
    // A single click only copies the day into the date box. It is the activated signal, from Enter
    // or a double click, that puts the day into the cell and closes the panel.
    connect(mvPick, &QCalendarWidget::clicked, this,
            [this](const QDate& d) { tbDt->setText(gMain::displayDate(d)); });
    connect(mvPick, &QCalendarWidget::activated, this, [this] { mvPick_Enter(); });
    // Never narrower or lower than the month needs: the day names stay whole.
    const QSize month = mvPick->sizeHint();
    const int calendarWidth = qMax(px(kCalendarWidth, this), month.width());
    const int monthHeight = qMax(px(kCalendarHeight - kCalendarCollapsed, this), month.height());
    tbDt->setGeometry(0, 0, calendarWidth, px(kCalendarCollapsed, this));
    mvPick->setGeometry(0, px(kCalendarCollapsed, this), calendarWidth, monthHeight);
    // The panel starts as high as the date box, so the month, placed below that edge, is clipped
    // until openCalendar or the Down key makes the panel taller.
    pbPick->resize(calendarWidth, px(kCalendarCollapsed, this));
    pbPick->hide();
}

void frmRP::loadPickLists() {
    m_codeRows = dayBookPick::codeRows(items(m_frame.coDataA));
    m_nameRows = dayBookPick::nameRows(items(m_frame.coDataB));
    // Grid row r + 1 shows entry r of m_codeRows or m_nameRows. chooseListRow and tbCode_Change
    // count on that offset, so the grids must not be sorted or filtered apart from their lists.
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
        // With no heads the grid still gets 1 + 1 = 2 rows, so the current cell set below exists.
        // chooseListRow turns that blank row down because the list behind it is empty.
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
    placePanels();
}

void frmRP::loadNarrations() {
    // The texts are held to the columns they are posted to.
    m_narrationLimit = 100;
    // 100 and 60 stand when there is no connection, when the columns can't be read, or when a
    // column reports no size above zero.
    m_chequeLimit = 60;
    if (db::Connection* conn = connection()) {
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
    // The completer is made once, as a child of the form, and set up again on each call, so a
    // changed data file is taken up here.
    if (!m_narrations) m_narrations = new cls_AutoComplete(this);
    m_narrations->setDatabasePathName(S().dataFile);
    m_narrations->setTableName(QStringLiteral("Transactions"));
    m_narrations->setFieldName(QStringLiteral("Narration"));
    m_narrations->setConditionWhere(QString());
    m_narrations->Init();
}

void frmRP::placePanels() {
    if (!pbPop || !fgData) return;
    // The panel's right edge meets the grid's. At 15 twips to the pixel the width is 629 + 4 =
    // 633; a grid at x 10 and 800 wide has right() at 809, so the panel starts at 810 - 633 = 177.
    // A grid too narrow for that puts the panel at 0.
    const QRect grid(fgData->mapTo(this, QPoint(0, 0)), fgData->size());
    const int width = px(9435, this) + 4;
    const int height = qMax(px(1500, this), grid.height() - px(1000, this));
    pbPop->setGeometry(qMax(0, grid.right() + 1 - width), grid.top() + px(700, this), width,
                       height);
    for (FlexGrid* list : fgHeads)
        list->setGeometry(0, 0, width, height);
    // The calendar is placed only while it and the cell editor are both showing, so it has to be
    // shown before this is called.
    if (pbPick->isVisible() && tbCell->isVisible()) {
        const QPoint at = tbCell->mapTo(this, QPoint(0, 0));
        int top = at.y();
        // A calendar that would pass the form's bottom goes up by its own height. With the cell at
        // y 500, a panel 180 high and a form 600 high, 680 is too far, so the top becomes 320.
        if (top + pbPick->height() > this->height()) top -= pbPick->height();
        pbPick->move(at.x() + px(2000, this), qMax(0, top));
        pbPick->raise();
    }
}

void frmRP::hidePanels() {
    if (!pbPop) return;
    pbPop->hide();
    tbCode->hide();
    {
        const QSignalBlocker block(tbCode);
        tbCode->clear();
    }
    collapseCalendar();
}

// ---------------------------------------------------------------- the lists

FlexGrid* frmRP::visibleList() const {
    // The test reads as (first showing or second not showing). List 1 is returned only when it
    // alone is visible; with pbPop hidden neither counts as visible and the answer is list 0. Ask
    // before hiding the panel.
    return fgHeads[0]->isVisible() || !fgHeads[1]->isVisible() ? fgHeads[0] : fgHeads[1];
}

void frmRP::showPickList() {
    if (pbPop->isHidden()) {
        placePanels();
        pbPop->show();
    }
    pbPop->raise();
}

void frmRP::focusVisibleList() {
    // Events already queued are handled before the focus moves. Handlers may run in here, so a
    // caller can't count on the form's state being the same afterwards.
    QCoreApplication::processEvents();
    visibleList()->setFocus();
}

// Showing one list hides the other. The lists share one rectangle, so the code box is raised again
// to stay on top.
void frmRP::showList(int index) {
    fgHeads[size_t(index)]->show();
    fgHeads[size_t(1 - index)]->hide();
    tbCode->raise();
}

void frmRP::placeCodeBox(int col) {
    FlexGrid* list = visibleList();
    // The offset adds up column widths in twips and is turned into pixels once, so rounding
    // doesn't build up. With the widths from loadPickLists, column 2 starts at 30 + 900 + 4000 =
    // 4930 twips.
    int left = 30;
    for (int c = 0; c < col; ++c)
        left += list->colWidth(c);
    const int height = list->rowHeight(0);
    // In the name list a match in a later column only moves the box, which keeps the size it had;
    // elsewhere it takes the width of its column.
    if (list == fgHeads[1] && col != 0) {
        tbCode->move(px(left, this), 0);
    } else {
        tbCode->setGeometry(px(left, this), 0, px(list->colWidth(col), this), px(height, this));
    }
    tbCode->raise();
}

void frmRP::fgHeads_KeyDown(int index, FlexKey& k) {
    SessionState& s = S();
    // A branch that uses the key sets k.key to 0. The order counts: Ctrl+V and Space are dealt
    // with before the branch that starts a search from a typed character.
    const QChar c = k.text.isEmpty() ? QChar() : k.text.at(0);
    if (k.key == Qt::Key_Escape) {
        k.key = 0;
        hidePanels();
        hideEditor();
        fgData->setCurrentCell(curRow, curCol);
        fgData->setFocus();
        return;
    }
    if (k.key == Qt::Key_V && (k.shift & 2)) {
        if (s.officerLogin) {
            k.key = 0;
            pasteDayBook(QString());
        }
        return;
    }
    // While a narration is being picked, Space steps the editor's prefix from empty to "To", then
    // "By", then empty again, which ends the picking and closes the panel. The flag is set after
    // the text because tbCell_Change can alter it.
    if (k.key == Qt::Key_Space && narrationPick) {
        k.key = 0;
        // The prefixes are two letters long, so the step is taken only while the caret is still at
        // or before their end.
        if (tbCell->cursorPosition() <= 2) {
            const QString t = tbCell->text().trimmed();
            if (t == QLatin1String("To")) {
                tbCell->setText(QStringLiteral("By"));
                narrationPick = true;
            } else if (t == QLatin1String("By")) {
                tbCell->clear();
                narrationPick = false;
                pbPop->hide();
                tbCell->setFocus();
            } else if (t.isEmpty()) {
                tbCell->setText(QStringLiteral("To"));
                tbCell->setCursorPosition(0);
                narrationPick = true;
            }
        }
        const QString t = tbCell->text();
        int lead = 0;
        while (lead < t.size() && t.at(lead) == QLatin1Char(' '))
            ++lead;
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
        bigListFont = !bigListFont;
        QFont f = fgHeads[0]->font();
        f.setPointSize(bigListFont ? 11 : 10);
        fgHeads[0]->setFont(f);
        return;
    }
    if (!c.isNull() && (c.isDigit() || c.isLetter()) && !(k.shift & 6)) {
        k.key = 0;
        // A digit searches the codes, a letter the names; the box's change searches.
        showList(c.isDigit() ? 0 : 1);
        // The box is placed, shown and focused before its text is set, because setText runs
        // tbCode_Change at once, and on a miss that method looks at hasFocus to choose how the
        // character is taken back. The new character is added to what the box still holds.
        placeCodeBox(0);
        tbCode->show();
        tbCode->setFocus();
        tbCode->setText(tbCode->text() + (c.isLetter() ? QString(c.toUpper()) : QString(c)));
        tbCode->end(false);
        return;
    }
}

void frmRP::chooseListRow(int index) {
    FlexGrid* list = fgHeads[size_t(index)];
    // The panel closes whatever the row is; the heading, or a row with no entry behind it, then
    // chooses nothing.
    const int row = list->row();
    tbCode->hide();
    pbPop->hide();
    if (row < 1 || row - 1 >= (index == 0 ? m_codeRows : m_nameRows).size()) return;
    const dayBookPick::Row& picked = (index == 0 ? m_codeRows : m_nameRows).at(row - 1);
    // Both texts are held as values of their own, so nothing below reads the picked entry after
    // processEvents, which could run a handler that reloads the lists.
    const QString code = picked.code.trimmed();
    const QString head = dayBookPick::headOf(picked);
    // For a narration the head is added to the prefix already in the editor: "To", code 12 and
    // head Rent give "To 12 Rent". As that is no longer a bare prefix, tbCell_Change does not open
    // the list again. The length limit is applied last, to the whole text.
    if (narrationPick) {
        tbCell->setText(tbCell->text().trimmed() + QLatin1Char(' ') + code + QLatin1Char(' ') +
                        head);
        QCoreApplication::processEvents();
        narrationPick = false;
        tbCell->show();
        tbCell->setFocus();
        tbCell->end(false);
        withinLimit(m_narrationLimit, QStringLiteral("Narration"));
        return;
    }
    chooseHead(code, head);
}

void frmRP::tbCode_Change() {
    const QString t = tbCode->text();
    // Both lists are searched on each change, so typing on can switch from one to the other. Empty
    // text leaves the lists where they are.
    const auto match = dayBookPick::search(m_codeRows, m_nameRows, t);
    if (t.isEmpty()) return;
    if (!match) {
        gMain::beepMsg(QString(), 0, 0);
        // The last character typed goes back.
        if (tbCode->hasFocus()) {
            gSendKeysNN::sendKeys(QStringLiteral("{BS}"));
        } else {
            const QSignalBlocker block(tbCode);
            tbCode->setText(t.left(t.size() - 1));
        }
        return;
    }
    // The match's list value is used directly as the index into fgHeads, so its numbering must
    // stay 0 for codes and 1 for names.
    const int index = int(match->list);
    FlexGrid* list = fgHeads[size_t(index)];
    {
        GridBusy busy;
        list->setCurrentCell(match->row + 1, 0);
        list->setTopRow(match->row + 1);
    }
    showList(index);
    placeCodeBox(match->column);
}

bool frmRP::tbCode_KeyDown(QKeyEvent* e) {
    // True means the key has been used here; false leaves it to the line edit.
    const int key = e->key();
    if (key == Qt::Key_Escape) {
        {
            const QSignalBlocker block(tbCode);
            tbCode->clear();
        }
        tbCode->hide();
        pbPop->hide();
        if (tbCell->isVisible()) tbCell->setFocus();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        tbCode->hide();
        // The visible list is looked up before chooseListRow hides the panel, since afterwards the
        // answer would be list 0 whatever had been showing.
        chooseListRow(visibleList() == fgHeads[0] ? 0 : 1);
        return true;
    }
    // A movement key ends the search but keeps its result: the box is emptied with signals
    // blocked, the list takes the focus, and the same key is sent again so that the list moves
    // from the row found.
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
        key == Qt::Key_PageDown) {
        {
            const QSignalBlocker block(tbCode);
            tbCode->clear();
        }
        tbCode->hide();
        visibleList()->setFocus();
        QCoreApplication::processEvents();
        static const QHash<int, QString> names{{Qt::Key_Up, QStringLiteral("{UP}")},
                                               {Qt::Key_Down, QStringLiteral("{DOWN}")},
                                               {Qt::Key_PageUp, QStringLiteral("{PGUP}")},
                                               {Qt::Key_PageDown, QStringLiteral("{PGDN}")}};
        gSendKeysNN::sendKeys(names.value(key));
        return true;
    }
    if (key == Qt::Key_V && (e->modifiers() & Qt::ControlModifier) && S().officerLogin) {
        pasteDayBook(QString());
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- choosing a head

bool frmRP::chooseHead(const QString& code, const QString& head) {
    // The current row must be the group's header row. The result is false when the code is refused
    // and the list opened again, true once the head is in the grid.
    hideEditor();
    if (pbPick) collapseCalendar();
    {
        const QSignalBlocker block(tbCode);
        tbCode->clear();
    }
    // A group letter is no head to post to; the cash account is.
    if (dayBookKeys::isGroupLetter(code)) {
        showPickList();
        focusVisibleList();
        return false;
    }
    // Both values are taken before anything changes: curRow moves further down, and a new group's
    // number is written to this row later, after which groupOf could no longer tell new from
    // existing.
    const int header = curRow;
    const bool existing = groupOf(header) != 0;
    {
        GridBusy busy;
        fgData->setTextMatrix(header, Column::colCode, code);
        fgData->setTextMatrix(header, Column::colHead, head);
        fgData->setCellFontBold(header, Column::colCode, true);
        fgData->setCellFontBold(header, Column::colHead, true);
        // The group is dated the day the Day Book was opened for; a new head keeps the date.
        if (!existing) fgData->setTextMatrix(header, Column::colDate, m_day);
    }
    const QString linked = getLink(code);

    if (existing) {
        writeBalanceLine(header, false);
        // A group takes five rows, so with its header at row 6 the next header belongs at row 11.
        // The grid grows just enough to hold that row, and a row with no type yet is made a
        // header.
        curRow = header + 5;
        if (fgData->rows() <= curRow) fgData->setRows(curRow + 1);
        if (rowType(curRow).isEmpty()) rowGroupHeader(curRow, true);
        openEditor(curRow, Column::colHead);
        if (pbPop->isVisible()) {
            // Signals are left on here, so the search moves the list to whatever head the editor
            // holds.
            tbCode->setText(tbCell->text());
            tbCode->end(false);
        }
        return true;
    }

    dayBook::Group g;
    g.date = m_day;
    g.code = code;
    g.head = head;
    g.bookId = S().dayBookId;
    if (!linked.isEmpty()) g.narration = QStringLiteral("To ") + linked;
    // One number serves the whole group: it is written as row data on the header and on every row
    // added below.
    const int number = nextGroupNumber();
    ++groupCount;
    const QList<dayBook::GridRow> rows = dayBook::groupRows(g, number, dayBook::Origin::Typed);
    {
        GridBusy busy;
        fgData->setRowData(header, number);
        fgData->setTextMatrix(header, Column::colMark, QStringLiteral("[-]"));
        rowGroupHeader(header, true);
        fgData->setRowHeight(header, rows.first().height);
        // Entry 0 is the header, which is already in the grid. The others go in one by one from
        // the top, each pushing later groups down: for a header at row 6 they land at 7, 8, 9 and
        // so on.
        for (int i = 1; i < rows.size(); ++i) {
            const int r = header + i;
            fgData->addItem(QString(), r);
            const dayBook::GridRow& row = rows[i];
            for (int c = 0; c < dayBook::columnCount; ++c)
                fgData->setTextMatrix(r, c, row.cells.value(c));
            fgData->setRowData(r, number);
            // A height of 0 or less stands for the grid's default.
            fgData->setRowHeight(r, row.height > 0 ? row.height : fgData->defaultRowHeight());
            if (!row.cells.value(Column::colCode).isEmpty()) {
                fgData->setCellAlignment(r, Column::colCode, flexAlign::RightCenter);
                fgData->setCellFontItalic(r, Column::colCode, true);
                fgData->setCellFontSize(r, Column::colCode, 8);
            }
        }
        // The fifth row of the group is locked, so groupRows has to supply at least five rows;
        // otherwise this would touch a row of the next group.
        rowLocked(header + 4, true);
    }
    writeBalanceLine(header, false);
    openEditor(header + 1, Column::colHead);
    return true;
}

// ---------------------------------------------------------------- the calendar

void frmRP::openCalendar() {
    // QRect's bottom() is the last pixel row inside, hence the 1: a month at y 17 and 166 high
    // ends at 182 and needs a panel of 183.
    pbPick->resize(mvPick->width(), mvPick->geometry().bottom() + 1);
    tbDt->clear();
    // Setting the date from code does not raise clicked, so the date box stays empty and Enter
    // there can still mean no date.
    mvPick->setSelectedDate(QDate::currentDate());
    // placePanels skips a hidden calendar, so the panel is shown first.
    pbPick->show();
    placePanels();
    pbPick->raise();
    tbDt->setFocus();
}

void frmRP::collapseCalendar() {
    if (!pbPick) return;
    pbPick->hide();
    pbPick->resize(mvPick->width(), px(kCalendarCollapsed, this));
}

bool frmRP::tbDt_KeyDown(QKeyEvent* e) {
    if (e->key() == Qt::Key_Down) {
        // 350 twips lies just above the collapsed height of 260, so a panel lower than this has
        // only its date box showing and is opened to the full month.
        if (pbPick->height() < px(350, this))
            pbPick->resize(mvPick->width(), mvPick->geometry().bottom() + 1);
        mvPick->setFocus();
        return true;
    }
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
    const QString typed = tbDt->text().trimmed();
    if (!typed.isEmpty()) {
        const QString date = dayBookKeys::completeDate(typed);
        if (date.isEmpty()) {
            // No date: the box keeps the text to be mended.
            gMain::beepMsg(QString(), 0, 0);
            tbDt->selectAll();
            return true;
        }
        // The completed date goes into the cell, not the text as typed.
        tbCell->setText(date);
    }
    collapseCalendar();
    tbCell->show();
    tbCell->raise();
    tbCell->setFocus();
    // Only when the cell is empty too is the date declined; a date already there stays. The flag
    // is set before enterOnCell so that it is in place while that call runs.
    if (typed.isEmpty() && tbCell->text().trimmed().isEmpty()) {
        // An empty date box: the group has no cheque date.
        m_dateDeclined = true;
        enterOnCell();
    }
    return true;
}

void frmRP::mvPick_Enter() {
    // The flag is up while the cell is filled and queued events run, so handlers called in between
    // can tell a calendar choice from typing. A return added in here would leave it set.
    calendarCommit = true;
    tbCell->setText(gMain::displayDate(mvPick->selectedDate()));
    tbCell->show();
    tbCell->raise();
    QCoreApplication::processEvents();
    collapseCalendar();
    tbCell->setFocus();
    tbCell->end(false);
    calendarCommit = false;
}

void frmRP::tbCell_Change() {
    if (dayBookKeys::Cell kind = cellKind(curRow, curCol); kind != dayBookKeys::Cell::Narration) {
        narrationPick = false;
        return;
    }
    const QString t = tbCell->text().trimmed();
    // Only a bare prefix opens the list. With narrationPick set, Space in the list steps the
    // prefix and a chosen row is added to the narration instead of becoming the group's head.
    if ((t == QLatin1String("To") || t == QLatin1String("By")) && prefixCycling) {
        narrationPick = true;
        showPickList();
        QCoreApplication::processEvents();
        focusVisibleList();
    }
}
