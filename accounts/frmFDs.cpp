/*
 * Runs the fixed deposit register: it loads deposits and ledgers from the open data file into a
 * grid, lets the user edit cells through one floating line edit, and writes every row back on
 * Save. Key presses reach the handlers through eventFilter or the grid's keyDown signal, and a
 * handler that sets the key code to zero has consumed the key. New rows start from the ledger pick
 * list, then Enter or Tab commits each cell and moves the editor on. curRow and curCol name the
 * cell being worked on, and each row's row data holds its record id, 0 for none. The window is
 * hidden rather than destroyed on closing, and Form_Load reads everything again when it is next
 * opened.
 */
#include "accounts/frmFDs.h"

#include "accounts/DepositRegister.h"
#include "core/MainDispatch.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "core/shell/frmMain.h"
#include "core/widgets/AccessKeys.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/GridCellEditor.h"
#include "core/widgets/WidgetHelpers.h"
#include "core/widgets/gMouseScroll.h"

#include "controls/ctrl_Button.h"
#include "controls/ctrl_Twips.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

using namespace deposits;

namespace {

// Filled by the ListWindow constructor and emptied by its destructor. Only frmFDs hands this slot
// over, which is what makes the static_cast in instance() valid.
ListWindow* registerSlot = nullptr;

using gMain::GridBusy;

// Converts with w's own scale and turns a negative size into zero, as happens when a small grid
// leaves no height for the pick list.
void setTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(twips::toPx(left, w), twips::toPx(top, w), twips::toPx(qMax(0, width), w),
                   twips::toPx(qMax(0, height), w));
}

const QColor kTotalColor(0, 0, 255);
constexpr int kPopWidth = 4965;

// Packs the modifiers into bits that add up: Shift is 1, Ctrl 2 and Alt 4, so Ctrl+Shift gives 3.
// The key handlers test single bits of it.
int shiftOf(const QKeyEvent* e) {
    int s = 0;
    if (e->modifiers() & Qt::ShiftModifier) s |= 1;
    if (e->modifiers() & Qt::ControlModifier) s |= 2;
    if (e->modifiers() & Qt::AltModifier) s |= 4;
    return s;
}

// sendEvent delivers at once, so the events may live on the stack. They carry no text, so the
// digit and letter searches in lvData_KeyDown do not react to them.
void sendKey(QWidget* to, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(to, &release);
}

// Gives the plain form of a displayed amount: "1,25,000.00" becomes "125000.00", which is what the
// sort key and the width check use.
QString withoutCommas(QString t) {
    t.remove(QLatin1Char(','));
    return t.trimmed();
}

} // namespace

frmFDs::frmFDs(frmMain& frame)
    : ListWindow(frame, registerSlot,
                 {QStringLiteral("frmFDs"), QStringLiteral("Fixed Deposit Accounts"), columnCount,
                  1100, 0, false}) {
    addButtons({
        {&cbNew, "cbNew", "New", 1500, 1095},
        {&cbDelete, "cbDelete", "Delete", 2640, 1095},
    });
    // A register of another file is closed unsaved when a year is opened; the same
    // file opened again reads its rows afresh.
    connect(&YearBook::instance(), &YearBook::yearOpened, this, [this] {
        // An enabled Save button stands for unsaved work: with the same file reopened and Save
        // enabled, neither branch runs and the typed rows stay as they are.
        if (!isOpen()) return;
        if (m_file != YearBook::instance().dataFile())
            closeRegister();
        else if (!cbSave->isEnabled())
            isVisible() ? Form_Load() : closeRegister(); // a hidden one reads it when shown
    });

    // The editor lies on the grid's viewport, over the cell it edits.
    addEditor(
        {{QStringLiteral(" Code"), QStringLiteral(" Heads")}, gMain::vbColor(0xE0E0E0), false});

    connect(cbNew, &ctrl_Button::Click, this, &frmFDs::cbNew_Click);
    connect(cbDelete, &ctrl_Button::Click, this, &frmFDs::cbDelete_Click);
    connect(cbEdit, &ctrl_Button::Click, this, &frmFDs::cbEdit_Click);
    connect(cbSave, &ctrl_Button::Click, this, &frmFDs::cbSave_Click);
    connect(cbCancel, &ctrl_Button::Click, this, &frmFDs::cbCancel_Click);
    connect(cbPrint, &ctrl_Button::Click, this,
            [] { MainDispatch::instance().run(mainHook::depositsPrint, 0); });
    connect(cbPreview, &ctrl_Button::Click, this,
            [] { MainDispatch::instance().run(mainHook::depositsPreview, 0); });
    connect(cbExport, &ctrl_Button::Click, this,
            [] { MainDispatch::instance().run(mainHook::depositsExport, 0); });
    gMain::bindAccessKeys(this, {cbEdit, cbSave, cbCancel});

    connect(fgData, &FlexGrid::gridClick, this, &frmFDs::fgData_Click);
    connect(fgData, &FlexGrid::enterCell, this, &frmFDs::fgData_EnterCell);
    // The editor is placed by pixel position over a cell, so after a scroll it would lie over a
    // different one.
    connect(fgData, &FlexGrid::scrolled, this, [this] { hideEditor(); });
    // k.key is passed by reference, so a zero set by the handler lands in the FlexKey the grid
    // sent.
    connect(fgData, &FlexGrid::keyDown, this,
            [this](FlexKey& k) { fgData_KeyDown(k.key, k.shift, k.text); });
    connect(lvData, &QTreeWidget::itemDoubleClicked, this, [this] {
        tbCode->hide();
        pickChosen();
    });
    // textChanged also fires when code changes the text, which is why each clear() of tbCode is
    // wrapped in blockSignals: otherwise it would start a search.
    connect(tbCode, &QLineEdit::textChanged, this, [this] { tbCode_Change(); });
    // textEdited fires for the user's changes but not for setText, so filling the editor, or
    // restoring its text inside keepWithinColumn, does not call the check again.
    connect(tbCell, &QLineEdit::textEdited, this, [this] { keepWithinColumn(); });

    // Comes last, when the grid, the editor and the connections exist; layoutGrid needs the grid.
    startHidden();
}

frmFDs::~frmFDs() = default;

frmFDs* frmFDs::instance() {
    return static_cast<frmFDs*>(registerSlot);
}

void frmFDs::showRegister() {
    // An open register is only brought to the front, also from under a report.
    frmFDs* w = instance();
    // Nothing is created here: the pane must have been built before. An open register keeps its
    // unsaved rows, because only a closed one goes through Form_Load.
    if (!w) return;
    if (!w->isOpen()) {
        w->Form_Load();
        return;
    }
    w->show();
    w->raise();
}

// ---------------------------------------------------------------- load and layout

void frmFDs::Form_Load() {
    // Resets the window's state, lays the grid out empty, then opens the file and fills it.
    // GridBusy covers the whole method, so the selection changes on the way do not reach curRow
    // and curCol; these are set by hand at the end.
    SessionState& s = S();
    YearBook& book = YearBook::instance();
    GridBusy busy;
    hideEditor();
    hidePickList();
    tbCode->blockSignals(true);
    tbCode->clear();
    tbCode->blockSignals(false);
    curRow = curCol = editRow = 0;
    typeAhead.clear();
    sortState.fill(0, columnCount);
    cbDelete->setEnabled(false);
    cbEdit->setEnabled(false);
    cbSave->setEnabled(false);
    cbNew->setEnabled(true);
    // The window is shown and sized before layoutGrid, which reads the grid's width to share it
    // among the columns.
    show();
    raise();
    Form_Resize();
    layoutGrid();

    // The window keeps to the file open now, on a connection of its own.
    m_file = book.dataFile();
    m_conn = std::make_unique<db::Connection>();
    // A failed open passes its error on through reg, so the one message below covers both an open
    // that failed and a load that failed.
    Status st = m_file.isEmpty() ? Status::fail(QStringLiteral("No data file is open."))
                                 : gMain::yearKeyOf(m_file).open(*m_conn);
    Result<Register> reg = Result<Register>::fail(st.error());
    if (st) {
        reg = load(*m_conn);
        auto widths = textWidths(*m_conn);
        // Without the widths the map is empty, each lookup gives 0, and 0 means no limit. The
        // register still opens.
        m_widths = widths ? *widths : QHash<QString, int>();
    }
    if (!reg) {
        // The window stays open with an empty register. With no connection, Save and the deletion
        // of a stored row report that no data file is open.
        m_conn.reset();
        gMain::beepMsg(QStringLiteral("The deposit register could not be read.\n") + reg.error(),
                       msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
    }
    const Register empty;
    const Register& r = reg ? *reg : empty;
    placePickList();
    lvData->clear();
    m_ledgerNames.clear();
    // The pick list shows every ledger, but for a code that occurs twice the first name is the one
    // kept for the rows. Keys are trimmed, so lookups must use trimmed codes.
    for (const Ledger& l : r.ledgers) {
        auto* item = new QTreeWidgetItem(lvData, {l.code, l.name});
        item->setData(0, Qt::UserRole, l.code);
        if (!m_ledgerNames.contains(l.code.trimmed()))
            m_ledgerNames.insert(l.code.trimmed(), l.name);
    }
    if (s.isCompiled) gMouseScroll::hookWheel(fgData);

    lblRTitle->setText(book.institution().title);
    lblRSTitle->setText(
        subTitle(book.institution().year ? book.institution().year : book.finYear()));
    // Laid out a second time because the subtitle has just changed and is centred by its width.
    Form_Resize();
    fgData->setRedraw(false);
    // layoutGrid leaves one blank row, and each deposit fills the last row and appends another
    // blank. Three deposits fill rows 1 to 3 and leave row 4 for the total, or blank if there is
    // none.
    for (const Deposit& d : r.deposits) {
        const int row = fgData->rows() - 1;
        writeRow(row, cellsOf(d, m_ledgerNames.value(d.code.trimmed())));
        fgData->setRowData(row, d.rowId);
        fgData->addItem(QString());
    }
    // With a highest Rec of 12, the first new row gets 13. The counter only goes up until the next
    // load, so removing a new row does not free its number.
    m_nextOrder = r.highRec + 1;
    const int last = fgData->rows() - 1;
    // last is above 1 only when at least one deposit was written, so an empty register shows a
    // blank row and no total.
    if (last > 1 && r.hasTotal()) {
        writeRow(last, totalCells(r));
        for (int c : {int(colMatDate), int(colAmount), int(colMaturity), int(colReceived),
                      int(colDifference)})
            fgData->setCellForeColor(last, c, kTotalColor);
    }
    fgData->setRedraw(true);
    fgData->show();
    // Focus first: a grid taking the focus without a current cell makes its first cell current.
    fgData->setFocus();
    // curRow and curCol are set to match the selection, since fgData_EnterCell ignores the change
    // while GridBusy holds.
    curRow = last;
    curCol = 0;
    fgData->setCurrentCell(curRow, curCol);
}

void frmFDs::placePickList() {
    // The list panel hangs from the grid's right edge, below its header.
    const int gridLeft = twips::fromPx(fgData->x(), this);
    const int gridTop = twips::fromPx(fgData->y(), this);
    const int gridWidth = twips::fromPx(fgData->width(), this);
    const int gridHeight = twips::fromPx(fgData->height(), this);
    // With the grid at 120 and 11520 wide, the panel starts at 6675 and ends at the grid's right
    // edge, 11640. It begins 500 below the grid's top and ends 100 above its bottom.
    setTwips(pbPop, gridLeft + gridWidth - kPopWidth, gridTop + 500, kPopWidth, gridHeight - 600);
    setTwips(lblPop[0], 0, 0, 1050, 285);
    setTwips(lblPop[1], 1020, 0, 3915, 285);
    const int popHeight = twips::fromPx(pbPop->height(), this);
    setTwips(lvData, 0, 285, kPopWidth, popHeight - 285);
    lvData->setColumnWidth(0, px(1020, this));
}

namespace {

// Amounts are as wide as the longest in the register (and its total), not as the
// largest there could be: the grid has room for every column only so.
QString minTextOf(int col) {
    return isDateColumn(col) ? QStringLiteral("00-00-0000") : QString();
}

} // namespace

void frmFDs::layoutGrid() {
    GridBusy busy;
    // Redraw is off from this call until the end of the method, so the column changes between are
    // not painted one by one.
    startGridLayout(columnCaptions(), columnWidths(), columnAlignments());
    fgData->setRowFontBold(0, true);
    int sum = 0;
    for (int c = 0; c < columnCount; ++c) {
        fgData->setCellAlignment(0, c, flexAlign::LeftCenter);
        sum += fgData->colWidth(c);
    }
    // Captions and dates whole at any zoom. After the captions are final:
    // each caption change measures again every column kept whole.
    for (int c = 0; c < columnCount; ++c)
        if (fgData->colWidth(c) > 0) fgData->setColMinText(c, minTextOf(c));
    // No width here is the user's: the columns share the grid, each its longest text
    // whole, and Bank takes what is left.
    for (int c = 0; c < columnCount; ++c)
        fgData->setColFitContent(c, fgData->colWidth(c) > 0);
    fgData->setFillCol(colBank);
    fgData->setFitToWidth(true);
    // A header and one empty row is the smallest grid the other methods expect. Its row data of 0
    // marks it as having no record.
    fgData->setRows(2);
    fgData->setRowData(1, 0);
    // Bank takes what the grid's width leaves of the other columns.
    const int w = twips::fromPx(fgData->width(), fgData) - 300;
    // With a sum of 14000 and a width of 15000, Bank gets 2000. With a sum of 16500 the columns
    // are 1500 too wide and Bank gets 2500 (4000 - 1500). If they are too wide by 2500 or more,
    // this step leaves Bank's width alone.
    if (w >= sum)
        fgData->setColWidth(colBank, w - sum + 1000);
    else if (sum - w < 2500)
        fgData->setColWidth(colBank, 4000 - (sum - w));
    fgData->setRedraw(true);
}

void frmFDs::Form_Resize() {
    // A minimized window has no useful size to lay out for. The pick list is placed after the
    // frame because it takes its position from the grid.
    if (isMinimized()) return;
    placeFrame({3000, 3000, 1000});
    placePickList();
}

void frmFDs::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
    // The cell may have moved or changed width, so an open editor is put back over it. Its text is
    // left alone.
    if (tbCell->isVisible()) placeEditor(curRow, curCol);
}

void frmFDs::writeRow(int row, const QStringList& cells) {
    // Stops at the shorter of the grid and the list; columns beyond the list keep their old text.
    for (int c = 0; c < columnCount && c < cells.size(); ++c)
        fgData->setTextMatrix(row, c, cells[c]);
}

QStringList frmFDs::rowCells(int row) const {
    QStringList cells;
    for (int c = 0; c < columnCount; ++c)
        cells << fgData->textMatrix(row, c);
    return cells;
}

bool frmFDs::isTotalRow(int row) const {
    // The total row is known by its text in the maturity date column, not by a flag, so that text
    // must match what totalCells writes there.
    return row >= 1 && row < fgData->rows() &&
           fgData->textMatrix(row, colMatDate).trimmed() == QLatin1String("Total:");
}

void frmFDs::closeRegister() {
    // Hides without saving or asking. Dropping the connection releases the file, and the grid
    // keeps its old rows until Form_Load replaces them. forgetCovered is needed for a register
    // closed while under another view, which would otherwise still count as open.
    hideEditor();
    hidePickList();
    tmrKeys->stop();
    if (S().isCompiled) gMouseScroll::unhookWheel(fgData);
    m_conn.reset();
    hide();
    forgetCovered();
}

// ---------------------------------------------------------------- buttons

void frmFDs::cbNew_Click() {
    showPickList();
}

void frmFDs::cbEdit_Click() {
    Edit();
}

void frmFDs::cbDelete_Click() {
    fgDelete();
}

void frmFDs::cbCancel_Click() {
    closeRegister();
}

void frmFDs::cbSave_Click() {
    gMain::BusyScope busy;
    // Edit is off during the save and comes back only on failure, where the window stays open with
    // its rows so the user can correct them and try again.
    cbEdit->setEnabled(false);
    QList<Deposit> rows;
    for (int r = 1; r < fgData->rows(); ++r) {
        // Every row goes, so a message's row number is the grid's; the total row and empty
        // rows have no code and are not written.
        rows << depositOf(rowCells(r), fgData->rowData(r));
    }
    const Status st =
        m_conn ? save(*m_conn, rows) : Status::fail(QStringLiteral("No data file is open."));
    if (!st) {
        gMain::beepMsg(QStringLiteral("The register could not be saved.\n") + st.error(),
                       msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
        cbEdit->setEnabled(true);
        return;
    }
    // Closing first means the connection is gone and isOpen() is false by the time listeners hear
    // of the change.
    closeRegister();
    YearBook::instance().notifyDepositsChanged();
}

// ---------------------------------------------------------------- pick list

void frmFDs::showPickList() {
    // Placed again at each opening, since the grid's size may have changed since the last time.
    placePickList();
    m_editor->showList();
}

void frmFDs::hidePickList() {
    m_editor->hideList(false);
}

bool frmFDs::eventFilter(QObject* watched, QEvent* event) {
    // Each handler gets the key by reference. Zero on return stops the event here; any other value
    // lets the watched widget handle the key itself.
    if (event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        int key = e->key();
        if (watched == tbCell) {
            tbCell_KeyDown(key, shiftOf(e), e->text());
        } else if (watched == lvData) {
            lvData_KeyDown(key, e->text());
        } else if (watched == tbCode) {
            tbCode_KeyDown(key);
        } else {
            return QWidget::eventFilter(watched, event);
        }
        if (key == 0) {
            e->accept();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == tbCell) {
        // The cell's text replaces what was typed; with the list open it searches.
        Edit();
        if (m_editor->listShown()) m_editor->searchCellText();
        return true;
    } else if (event->type() == QEvent::FocusIn && watched == tbCell) {
        // Deferred to the next turn of the event loop: when a mouse click gives the focus, the
        // click itself would otherwise place the cursor and undo the selection.
        QTimer::singleShot(0, tbCell, [this] { tbCell->selectAll(); });
    }
    return QWidget::eventFilter(watched, event);
}

void frmFDs::lvData_KeyDown(int& keyCode, const QString& text) {
    if (keyCode == Qt::Key_Escape) {
        keyCode = 0;
        hidePickList();
        hideEditor();
        tbCode->blockSignals(true);
        tbCode->clear();
        tbCode->blockSignals(false);
        {
            GridBusy busy;
            // The bound keeps the row inside the grid if rows have gone since curRow was set.
            fgData->setCurrentCell(qBound(0, curRow, fgData->rows() - 1), curCol);
        }
        fgData->setFocus();
        return;
    }
    if (keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter) {
        keyCode = 0;
        pickChosen();
        return;
    }
    // A digit searches by code and a letter by name. Other keys keep their code, so the arrows
    // still move through the list.
    if (text.size() == 1 && text[0].isDigit()) {
        keyCode = 0;
        openSearch(true, text);
    } else if (text.size() == 1 && text[0].isLetter()) {
        keyCode = 0;
        openSearch(false, text);
    }
}

void frmFDs::pickChosen() {
    // Shared by a double click, Enter in the list and Enter in the search box. With no current
    // item it only closes the list and the editor, and Save is not enabled.
    hidePickList();
    hideEditor();
    QTreeWidgetItem* item = lvData->currentItem();
    tbCode->blockSignals(true);
    tbCode->clear();
    tbCode->blockSignals(false);
    if (!item) return;
    cbSave->setEnabled(true);
    insertFDRow(item->text(0).trimmed());
}

void frmFDs::openSearch(bool byCode, const QString& text) {
    m_editor->openSearch(byCode, text);
}

void frmFDs::tbCode_Change() {
    m_editor->findInList();
}

void frmFDs::tbCode_KeyDown(int& keyCode) {
    switch (keyCode) {
    case Qt::Key_Escape:
        // The next search starts afresh.
        keyCode = 0;
        hidePickList();
        tbCode->blockSignals(true);
        tbCode->clear();
        tbCode->blockSignals(false);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        keyCode = 0;
        tbCode->hide();
        pickChosen();
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        lvData->setFocus();
        // The key must be sent before keyCode is cleared, because the list needs it to know which
        // way to page.
        sendKey(lvData, keyCode);
        keyCode = 0;
        break;
    default:
        break;
    }
}

void frmFDs::insertFDRow(const QString& code) {
    GridBusy busy;
    int last = fgData->rows() - 1;
    int row = last;
    // Three cases: before a total row a row is inserted, after a row with a code one is appended,
    // and a last row without a code is reused. With the total in row 4, the new row becomes 4 and
    // the total moves to 5.
    if (isTotalRow(last)) {
        fgData->addItem(QString(), last);
    } else if (!fgData->textMatrix(last, colCode).trimmed().isEmpty()) {
        fgData->addItem(QString());
        row = fgData->rows() - 1;
    }
    // A new row has no record yet: Save adds one and numbers it.
    fgData->setRowData(row, 0);
    // The code arrives trimmed, like the keys of m_ledgerNames. An unknown code gives an empty
    // name.
    const QString name = m_ledgerNames.value(code);
    fgData->setTextMatrix(row, colCode, code);
    fgData->setTextMatrix(row, colBank, bankOf(name));
    fgData->setTextMatrix(row, colBranch, branchOf(name));
    // Only the load order: the record's Rec is given at Save.
    fgData->setTextMatrix(row, colRec, QString::number(m_nextOrder++));
    curRow = row;
    curCol = colFDCode;
    // GridBusy still holds, so the lines above set curRow and curCol directly. Edit relies on them
    // to open the editor on FD Code.
    fgData->setCurrentCell(curRow, curCol);
    fgData->setFocus();
    Edit();
}

// ---------------------------------------------------------------- the editor

void frmFDs::Edit() {
    // Row 0 is the header and is never edited. A position outside the grid is ignored, so callers
    // need not check theirs first.
    if (curRow < 1 || curRow >= fgData->rows() || curCol < 0 || curCol >= columnCount) return;
    editRow = curRow;
    // Bring the cell into view first: scrolling hides the editor.
    fgData->scrollTo(fgData->gridModel()->index(curRow, curCol));
    placeEditor(curRow, curCol);
    tbCell->setText(fgData->textMatrix(curRow, curCol));
    // Remembers the text as it was before any typing; keepWithinColumn compares with it and goes
    // back to it when too much is entered.
    m_editorText = tbCell->text();
    // The branch comes from the ledger's name and is not stored: it is shown, not typed.
    tbCell->setReadOnly(curCol == colBranch);
    // Enter needs a date; a deposit not withdrawn leaves its date empty with Tab.
    if (curCol == colWithdraw)
        gMain::showStatus(QStringLiteral("Withdraw Dt.: Tab leaves it empty"));
    tbCell->show();
    tbCell->raise();
    tbCell->setFocus();
    tbCell->selectAll();
}

int frmFDs::textLimit(int col) const {
    // 0 means no limit while typing: numbers and dates are checked as a whole in commitCell. The
    // lookup uses the table column's name in lower case, and a column missing from the map also
    // gives 0.
    if (isNumberColumn(col) || isDateColumn(col)) return 0;
    return m_widths.value(tableColumn(col).toLower());
}

void frmFDs::keepWithinColumn() {
    const int limit = textLimit(curCol);
    const QString now = tbCell->text();
    const qsizetype added = now.size() - m_editorText.size();
    // Only growth past the limit is refused. A stored text that is already too long can still be
    // shortened, because then added is negative.
    if (limit <= 0 || now.size() <= limit || added <= 0) {
        m_editorText = now;
        return;
    }
    // The editor holds no more than the column: a key past it is dropped, and a longer
    // paste or drop is refused whole rather than cut.
    const int at = qMax(0, tbCell->cursorPosition() - int(added));
    // With a limit of 10 and ten characters present, an eleventh typed after the third leaves the
    // cursor at 4. The old text comes back and the cursor returns to 3.
    tbCell->setText(m_editorText);
    tbCell->setCursorPosition(qMin(at, int(m_editorText.size())));
    const QString caption = fgData->textMatrix(0, curCol).trimmed();
    if (added == 1) {
        gMain::showStatus(gMain::textLimitText(limit, caption));
        return;
    }
    gMain::beepMsg(tooLongText(curRow, caption, limit, now) + QStringLiteral("\nNothing was pasted."),
                   msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
    tbCell->setFocus();
}

void frmFDs::placeEditor(int row, int col) {
    QRect r = fgData->cellRect(row, col);
    // The Bank editor is twice as wide as its cell, so it also covers what lies to the right of
    // it.
    if (col == colBank) r.setWidth(r.width() * 2);
    tbCell->setFont(fgData->font());
    tbCell->setGeometry(r);
}

void frmFDs::hideEditor() {
    tbCell->hide();
}

void frmFDs::tbCell_KeyDown(int& keyCode, int shift, const QString& text) {
    switch (keyCode) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        keyCode = 0;
        enterOnCell();
        return;
    case Qt::Key_Tab:
        keyCode = 0;
        if (shift & 1) {
            // FD Code is the leftmost stop for the editor: going back from there does nothing, and
            // its text is not committed.
            if (curCol != colFDCode) tabMove(-1);
        } else if (curCol < columnCount - 1) {
            tabMove(1);
        }
        return;
    // Qt usually reports Shift+Tab as this key of its own, so it needs the same handling as Tab
    // with Shift.
    case Qt::Key_Backtab:
        keyCode = 0;
        if (curCol != colFDCode) tabMove(-1);
        return;
    case Qt::Key_Escape:
        keyCode = 0;
        escapeEditor();
        return;
    default:
        break;
    }
    if (curCol == colCode || curCol == colBank) {
        // Code and Bank come from the ledger: keys go to its pick list.
        const bool nav = keyCode == Qt::Key_Up || keyCode == Qt::Key_Down ||
                         keyCode == Qt::Key_PageUp || keyCode == Qt::Key_PageDown;
        // The first key only opens the list. Once it is open, arrows and page keys move through
        // it, and a character shows the search box over the Code heading for a digit or over the
        // Heads heading for anything else.
        if (pbPop->isVisible()) {
            lvData->setFocus();
            if (nav) {
                sendKey(lvData, keyCode);
            } else if (text.size() == 1 && text[0].unicode() >= 48) {
                QLabel* over = lblPop[text[0].isDigit() ? 0 : 1];
                tbCode->setGeometry(over->x(), over->y(), over->width(), over->height());
                tbCode->show();
                tbCode->raise();
            }
        } else {
            showPickList();
        }
        // The key is consumed in every case, so typing never changes the text in a Code or Bank
        // cell.
        keyCode = 0;
        m_editor->searchCellText();
        return;
    }
    if (curCol == colAmount) {
        const bool digit = text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
        const bool point = text == QLatin1String(".");
        const bool editing = keyCode == Qt::Key_Delete || keyCode == Qt::Key_Backspace ||
                             keyCode == Qt::Key_Left || keyCode == Qt::Key_Right ||
                             keyCode == Qt::Key_Home || keyCode == Qt::Key_End;
        // Keys that could not form a plain amount are dropped as they are pressed, a minus sign or
        // a comma among them. The other number columns are checked on commit alone.
        if (!digit && !point && !editing) keyCode = 0;
    }
}

bool frmFDs::commitCell(bool emptyDatePasses) {
    // Checks the editor's text and stores it in the grid. False means that the editor was not open
    // or the text was refused; the callers then stay on the cell, and after a refusal the typed
    // text is still in the editor.
    if (!tbCell->isVisible() || curRow < 1 || curRow >= fgData->rows()) return false;
    cbSave->setEnabled(true);
    const int col = curCol;
    QString t = tbCell->text().trimmed();
    const QString caption = fgData->textMatrix(0, col).trimmed();
    const int width = m_widths.value(tableColumn(col).toLower());
    if (isNumberColumn(col)) {
        // An empty Amount or ROI is stored as zero. Other number columns may stay empty and skip
        // the check.
        if (t.isEmpty() && (col == colAmount || col == colROI)) t = QStringLiteral("0");
        if (!t.isEmpty()) {
            const auto paise = gMain::parseAmount(t, col == colDifference);
            if (!paise) {
                gMain::beepMsg(QStringLiteral("Invalid Amount"), msgCode::Exclamation,
                               msgCode::OkOnly, QStringLiteral("Error"));
                tbCell->setFocus();
                return false;
            }
            // TDS keeps the digits as typed, without commas; the other number columns are put into
            // the common amount format.
            t = col == colTDS ? withoutCommas(t) : gMain::formatAmount(gMain::fromPaise(*paise));
            // A number the file keeps as text must fit its column whole.
            if (width > 0 && withoutCommas(t).size() > width) {
                gMain::beepMsg(tooLongText(curRow, caption, width, withoutCommas(t)),
                               msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
                tbCell->setFocus();
                return false;
            }
        }
    } else if (isDateColumn(col)) {
        // Tab passes true, so it can leave an empty date behind, while Enter passes false and an
        // empty text goes on to typedDate like any other.
        if (!(t.isEmpty() && emptyDatePasses)) {
            const auto date = typedDate(t);
            if (!date) {
                gMain::beepMsg(QStringLiteral("Invalid Date"), 0, msgCode::OkOnly);
                tbCell->setFocus();
                return false;
            }
            t = *date;
        }
    } else if (width > 0 && t.size() > width) {
        gMain::beepMsg(tooLongText(curRow, caption, width, t), msgCode::Exclamation,
                       msgCode::OkOnly, QStringLiteral("Error"));
        tbCell->setFocus();
        return false;
    }
    GridBusy busy;
    fgData->setTextMatrix(curRow, col, t);
    // Dates and amounts have a second column holding their sort form, which must follow each edit.
    // An empty date empties its key as well.
    if (col == colDepDate || col == colMatDate) {
        const auto d = gMain::parseDisplayDate(t);
        fgData->setTextMatrix(curRow, col == colDepDate ? colDepDateKey : colMatDateKey,
                              d ? gMain::sortDate(*d) : QString());
    } else if (col == colAmount) {
        fgData->setTextMatrix(curRow, colAmountKey, withoutCommas(t));
    }
    // Must come after the amount key is stored, because the total for Amount is summed from that
    // column.
    runningTotal(col);
    return true;
}

void frmFDs::runningTotal(int col) {
    const int last = fgData->rows() - 1;
    // Does nothing unless the last row is the total and the column is one that is totalled. The
    // loop stops before the last row, so the old total is not added to the new one.
    if (!isTotalRow(last) || !isTotalledColumn(col)) return;
    const int source = col == colAmount ? int(colAmountKey) : col;
    // Summed in whole paise to avoid rounding: 125000.00 and 50000.50 are 12500000 and 5000050,
    // together 17500050, shown as 175000.50.
    qint64 sum = 0;
    for (int r = 1; r < last; ++r)
        sum += gMain::readPaise(fgData->textMatrix(r, source));
    fgData->setTextMatrix(last, col, gMain::formatAmount(gMain::fromPaise(sum)));
}

void frmFDs::enterOnCell() {
    if (!tbCell->isVisible()) return;
    // A refused value keeps the editor where it is. On success Enter moves one column to the right
    // until Remarks is done.
    if (!commitCell(false)) return;
    const int next = curCol + 1;
    if (next <= colRemarks) {
        curCol = next;
        {
            GridBusy busy;
            fgData->setCurrentCell(curRow, curCol);
        }
        Edit();
        return;
    }
    // The row is done: the list is ready for the next deposit.
    curCol = 0;
    {
        GridBusy busy;
        fgData->setCurrentCell(fgData->rows() - 1, 0);
    }
    curRow = fgData->rows() - 1;
    hideEditor();
    fgData->scrollTo(fgData->gridModel()->index(curRow, 0));
    cbNew_Click();
}

void frmFDs::tabMove(int step) {
    // Commits first, so a refused value stops the move. Columns of zero width are then skipped in
    // the direction of the step.
    if (!commitCell(true)) return;
    int c = curCol + step;
    while (c >= colFDCode && c <= colRemarks && fgData->colWidth(c) == 0)
        c += step;
    // Nothing visible lies beyond Remarks, nor before FD Code.
    c = qBound(int(colFDCode), c, int(colRemarks));
    curCol = c;
    {
        GridBusy busy;
        fgData->setCurrentCell(curRow, curCol);
    }
    // Tab on Remarks is bounded back to Remarks, so the cell is committed and opened again.
    Edit();
}

void frmFDs::escapeEditor() {
    // The text in the editor is dropped uncommitted. A row that lacks its code or its bank goes
    // with it, so an abandoned entry leaves no stub behind.
    hideEditor();
    hidePickList();
    removeRowIfIncomplete(curRow, 3);
    {
        GridBusy busy;
        fgData->setCurrentCell(qBound(0, curRow, fgData->rows() - 1), curCol);
    }
    fgData->setFocus();
}

void frmFDs::removeRowIfIncomplete(int row, int minRows) {
    // A minRows of 3 means the header and two more rows, so the last row under the header is never
    // removed here.
    if (row < 1 || row >= fgData->rows() || fgData->rows() < minRows) return;
    if (!fgData->textMatrix(row, colCode).trimmed().isEmpty() &&
        !fgData->textMatrix(row, colBank).trimmed().isEmpty())
        return;
    GridBusy busy;
    fgData->removeItem(row);
    curRow = qMin(row, fgData->rows() - 1);
    fgData->setCurrentCell(curRow, qBound(0, curCol, columnCount - 1));
}

// ---------------------------------------------------------------- the grid

void frmFDs::fgData_EnterCell() {
    // Selections made by code under GridBusy are ignored here, which is why that code sets curRow
    // and curCol itself. Moves by the user come through.
    if (S().gridBusy) return;
    curRow = fgData->row();
    curCol = fgData->col();
}

void frmFDs::fgData_Click() {
    cbEdit->setEnabled(true);
    // A click on the header sorts and leaves before the row is read, as row 0 is no deposit.
    if (fgData->mouseRow() == 0) {
        headerSort(fgData->mouseCol());
        cbNew->setEnabled(true);
        cbSave->setEnabled(true);
        return;
    }
    curRow = fgData->row();
    curCol = fgData->col();
    if (curCol != colCode) {
        // A filled Bank cell comes from the ledger, so a click on it closes the editor and leaves
        // the buttons as they are, apart from Edit.
        if (curCol == colBank && !fgData->textMatrix(curRow, curCol).trimmed().isEmpty()) {
            hideEditor();
            return;
        }
        if (tbCell->isVisible()) {
            // An open editor follows a click within the row being edited, but closes when the
            // click lands in another row. Delete is off in both cases and enabled only when no
            // editor was open.
            if (curRow == editRow) {
                placeEditor(curRow, curCol);
                tbCell->setText(fgData->textMatrix(curRow, curCol));
                m_editorText = tbCell->text();
                tbCell->setReadOnly(curCol == colBranch);
                tbCell->setFocus();
                tbCell->selectAll();
            } else {
                hideEditor();
            }
            cbDelete->setEnabled(false);
        } else {
            cbDelete->setEnabled(true);
        }
    }
    cbNew->setEnabled(true);
    cbSave->setEnabled(true);
}

void frmFDs::headerSort(int col) {
    if (col < 0 || col >= columnCount) return;
    // Headers with a separate sort column keep their state under that column. The key only picks
    // the state; sortOrder gets the clicked column itself.
    int key = col;
    if (col == colAmount)
        key = colAmountKey;
    else if (col == colDepDate)
        key = colDepDateKey;
    else if (col == colMatDate)
        key = colMatDateKey;
    else if (col == colCode)
        key = colRec;
    int& state = sortState[key];
    // Repeated clicks go 0, 3, 4 and back to 0. Each column keeps its own state, so sorting by one
    // does not reset another.
    state = state == 0 ? 3 : state == 3 ? 4 : 0;

    QList<QStringList> rows;
    QList<qint64> data;
    // All rows are copied before any is written, since the loop below overwrites rows that are
    // still needed elsewhere.
    for (int r = 1; r < fgData->rows(); ++r) {
        rows << rowCells(r);
        data << fgData->rowData(r);
    }
    const QList<int> order = sortOrder(rows, col, state);
    GridBusy busy;
    hideEditor();
    fgData->setRedraw(false);
    for (int i = 0; i < order.size(); ++i) {
        // order lists old positions, counted from 0: order[0] == 2 puts what was grid row 3 into
        // row 1. The record id moves with the cells, so that Save and Delete still find the right
        // record.
        if (order[i] == i) continue;
        writeRow(i + 1, rows[order[i]]);
        fgData->setRowData(i + 1, data[order[i]]);
    }
    fgData->setRedraw(true);
    curRow = qMin(1, fgData->rows() - 1);
    fgData->setCurrentCell(curRow, fgData->col());
}

void frmFDs::fgData_KeyDown(int& keyCode, int shift, const QString& text) {
    if (keyCode == Qt::Key_Escape) {
        keyCode = 0;
        hidePickList();
        hideEditor();
        removeRowIfIncomplete(curRow, 3);
        return;
    }
    if (keyCode == Qt::Key_Delete && shift == 0) {
        keyCode = 0;
        fgDelete();
        return;
    }
    // Ctrl+F2 on Bank from the second deposit row on takes the editor's route, which opens the
    // pick list or searches it.
    if (keyCode == Qt::Key_F2 && (shift & 2) && curCol == colBank && curRow >= 2) {
        tbCell_KeyDown(keyCode, shift, text);
        keyCode = 0;
        return;
    }
    // From Branch rightwards only a digit without modifiers keeps its key code.
    if (curCol >= colBranch) {
        const bool digit = shift == 0 && text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
        if (!digit) keyCode = 0;
        return;
    }
    if (curCol == colCode || curCol == colBank) {
        // Character codes: 48 is "0" and 65 is "A", so a digit extends a search in Code but ends
        // one in Bank.
        const int below = curCol == colCode ? 48 : 65;
        if (text.size() != 1 || text[0].unicode() < below) {
            typeAhead.clear();
            return;
        }
        typeAheadFind(curCol, text);
        keyCode = 0;
    }
}

void frmFDs::typeAheadFind(int col, const QString& ch) {
    // Typing S then B looks for rows that start with "SB", in either case. Without a match the
    // selection stays, but the longer text is kept, so the next key is added to it.
    const QString probe = typeAhead + ch;
    for (int r = 1; r < fgData->rows(); ++r) {
        if (fgData->textMatrix(r, col).startsWith(probe, Qt::CaseInsensitive)) {
            curRow = r;
            fgData->setCurrentCell(r, col);
            fgData->setTopRow(r);
            break;
        }
    }
    typeAhead = probe;
    // The timer runs from the first key; later keys do not restart it.
    if (!tmrKeys->isActive()) tmrKeys->start();
}

void frmFDs::fgDelete() {
    const int answer = gMain::beepMsg(QStringLiteral("Are you sure to delete the selected record."),
                                      msgCode::Question, msgCode::YesNo);
    if (answer != msgCode::Yes) return;
    // The row is read after the question has been answered and checked again, so an answer of Yes
    // on the header does nothing.
    const int row = fgData->row();
    if (row < 1 || row >= fgData->rows()) return;
    // A row not saved yet, or the total row, has no record: it leaves the grid only.
    const qint64 rowId = fgData->rowData(row);
    // A stored deposit is deleted from the file at once, without waiting for Save. If that fails,
    // the grid row stays, so the two still agree.
    if (rowId > 0) {
        const Status st =
            m_conn ? remove(*m_conn, rowId) : Status::fail(QStringLiteral("No data file is open."));
        if (!st) {
            gMain::beepMsg(QStringLiteral("The deposit could not be deleted.\n") + st.error(),
                           msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
            return;
        }
    }
    GridBusy busy;
    hideEditor();
    fgData->removeItem(row);
    // Keeps at least one row under the header, blank and without a record, for the next new
    // deposit to fill.
    if (fgData->rows() < 2) {
        fgData->addItem(QString());
        fgData->setRowData(1, 0);
    }
    // After row 4 of a grid with 5 rows is removed, 4 are left and the selection moves to row 3.
    // Otherwise it stays on the row that moved up.
    curRow = qMin(row, fgData->rows() - 1);
    fgData->setCurrentCell(curRow, qBound(0, curCol, columnCount - 1));
}
