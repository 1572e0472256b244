/*
 * Runs the Day Book window, where cash entries are shown as groups of grid rows, kept in a store
 * between sessions and finally posted. DayBookModel holds the rows and the cursor, and the grid
 * follows its signals, so code here changes the model and lets the signals repaint fgData. Opening
 * a day goes from showForDay through Form_Load to dayOpen, which fills the model from the store or
 * starts an empty group. Later, daySave writes the model's groups back, deleteSelectedGroup and
 * dayClear shrink or empty both sides, and cbAccept_Click hands the groups on for posting. Two
 * flags set while loading, m_noStore and m_storeUnreadable, decide whether saving is skipped or
 * refused.
 */
#include "cashbook/frmRP.h"

#include "cashbook/DayAddRecord.h"
#include "cashbook/DayBookRowTypes.h"

#include "cashbook/BookPosting.h"
#include "cashbook/DayBookAccept.h"
#include "cashbook/DayBookCalendar.h"
#include "cashbook/DayBookCellKeys.h"
#include "cashbook/DayBookHeadLists.h"
#include "cashbook/DayBookModel.h"
#include "cashbook/DayBookState.h"
#include "cashbook/DayBookStore.h"
#include "cashbook/HeadBalance.h"
#include "cashbook/Paise.h"
#include "core/ImportHooks.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/data/YearLoader.h"
#include "core/gMain.h"
#include "core/shell/CashBookHooks.h"
#include "core/shell/frmMain.h"
#include "core/widgets/AccessKeys.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/GridCellEditor.h"
#include "core/widgets/TextFit.h"
#include "core/widgets/WidgetHelpers.h"
#include "core/widgets/cls_AutoComplete.h"

#include "controls/ctrl_Button.h"
#include "controls/ctrl_Twips.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>

using dayBook::Column;
using namespace dayBookRowTypes;

namespace {

// Holds the pointer behind instance(). It owns nothing: the window is a child of the main frame,
// which deletes it.
frmRP*& dayBookSlot() {
    static frmRP* slot = nullptr;
    return slot;
}

int px(int twipsValue, const QWidget* w) {
    return twips::toPx(twipsValue, w);
}

} // namespace

// Builds the child widgets in dependency order: the grid and the model first, then the editor and
// its helpers that point at both, then the buttons, whose signals need their slots' targets in
// place. The window ends hidden and is filled by showForDay.
frmRP::frmRP(frmMain& frame) : QWidget(&frame), m_frame(frame) {
    setObjectName(QStringLiteral("frmRP"));
    // The Day Book's keys are its own: the main window's zoom and day keys stay out.
    setProperty("ownKeys", true);
    dayBookSlot() = this;
    gMain::fillBackground(this, gMain::vbColor(0xE0E0E0));

    lblCaption = gMain::makeLabel(this, QStringLiteral("lblCaption"), QStringLiteral("Day Book"));
    QFont captionFont = lblCaption->font();
    captionFont.setBold(true);
    lblCaption->setFont(captionFont);

    frCBook = new QWidget(this);
    frCBook->setObjectName(QStringLiteral("frCBook"));
    fgData = new FlexGrid(frCBook);
    fgData->setObjectName(QStringLiteral("fgData"));
    pbCBook = gMain::makeStrip(frCBook, QStringLiteral("pbCBook"), gMain::vbColor(0xE0E0E0));
    lblTotal = gMain::makeLabel(pbCBook, QStringLiteral("lblTotal"), QStringLiteral("Total :"));
    lblReceipts = gMain::makeLabel(pbCBook, QStringLiteral("lblReceipts"), QStringLiteral("0.00"));
    lblPayments = gMain::makeLabel(pbCBook, QStringLiteral("lblPayments"), QStringLiteral("0.00"));
    for (QLabel* l : {lblTotal, lblReceipts, lblPayments}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    lblReceipts->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblPayments->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The grid shows the model's rows and follows its changes.
    m_model = new DayBookModel(this);
    connect(m_model, &QAbstractItemModel::modelReset, this, &frmRP::showModelRows);
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                // fgData_EnterCell returns at once while S().gridBusy is set, so writing cells
                // under a GridBusy scope is not mistaken for the user moving about the grid.
                GridBusy busy;
                for (int r = from.row(); r <= to.row(); ++r) {
                    for (int c = from.column(); c <= to.column(); ++c)
                        fgData->setTextMatrix(r, c, m_model->text(r, c));
                    styleRow(r);
                }
            });
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                // Rows go in by ascending index, so each one lands at its final place. Inserting 3
                // to 5 adds at 3, then 4, then 5, and each row is filled as soon as it exists.
                for (int r = first; r <= last; ++r) {
                    {
                        GridBusy busy;
                        fgData->addItem(QString(), r);
                    }
                    showModelRow(r);
                }
            });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                GridBusy busy;
                // Removal runs from the last row to the first because each removal shifts the rows
                // below it up. For rows 3 to 5 it takes 5, 4, 3; going upwards would take the
                // wrong rows after the first.
                for (int r = last; r >= first; --r)
                    fgData->removeItem(r);
            });
    connect(m_model, &DayBookModel::rowShapeChanged, this, [this](int r) {
        GridBusy busy;
        fgData->setRowData(r, m_model->groupOf(r));
        // A negative height in the model means the grid's default row height; 0 is a real height,
        // used to fold a detail row away.
        const int h = m_model->height(r);
        fgData->setRowHeight(r, h < 0 ? fgData->defaultRowHeight() : h);
    });

    // The cell editor and the head lists are the shared ones; the keys, the lists'
    // handlers and the calendar are the window's parts.
    GridCellEditorLook look;
    look.headGrids = true;
    m_editor = new GridCellEditor(this, *fgData, this, look, {});
    m_editor->nameIn(*this);
    // The helpers share this bundle, and it is filled step by step: the lists are built once keys
    // is set, and the calendar once keys and lists are set. Keep this order when adding a part
    // that needs an earlier one.
    m_parts.window = this;
    m_parts.grid = fgData;
    m_parts.model = m_model;
    m_parts.editor = m_editor;
    m_parts.ops = this;
    m_keys = new DayBookCellKeys(m_parts);
    m_parts.keys = m_keys;
    m_lists = new DayBookHeadLists(m_parts);
    m_parts.lists = m_lists;
    m_calendar = new DayBookCalendar(m_parts);
    m_parts.calendar = m_calendar;
    // The calendar creates these two widgets; the window only keeps pointers to them, for example
    // for hidePopups.
    pbPick = m_calendar->pbPick;
    tbDt = m_calendar->tbDt;

    cbAccept = gMain::makeButton(this, QStringLiteral("cbAccept"), QStringLiteral("&Accept"), 1100);
    cbClear = gMain::makeButton(this, QStringLiteral("cbClear"), QStringLiteral("&Clear"), 1100);
    cbExpand =
        gMain::makeButton(this, QStringLiteral("cbExpand"), QStringLiteral("&Expand All"), 1300);
    cbCollapse = gMain::makeButton(this, QStringLiteral("cbCollapse"),
                                   QStringLiteral("Co&llapse All"), 1300);
    cbImport = gMain::makeButton(this, QStringLiteral("cbImport"), QStringLiteral("&Import"), 1100);
    cbClose = gMain::makeButton(this, QStringLiteral("cbClose"), QStringLiteral("Cl&ose"), 1100);
    for (ctrl_Button* b : {cbAccept, cbClear, cbExpand, cbCollapse, cbImport, cbClose})
        b->setHeight(375);
    // Nothing is loaded yet, so there is nothing to accept or clear; showTotals switches both
    // buttons on when the totals balance.
    cbAccept->setEnabled(false);
    cbClear->setEnabled(false);
    cbImport->hide();
    gMain::bindAccessKeys(this, {cbAccept, cbClear, cbExpand, cbCollapse, cbImport, cbClose});
    lblCB = gMain::makeLabel(this, QStringLiteral("lblCB"), QStringLiteral("C/B :"));
    lblCashBal = gMain::makeLabel(this, QStringLiteral("lblCashBal"), QStringLiteral("0.00"));
    connect(cbAccept, &ctrl_Button::Click, this, &frmRP::cbAccept_Click);
    connect(cbClear, &ctrl_Button::Click, this, &frmRP::cbClear_Click);
    connect(cbExpand, &ctrl_Button::Click, this, &frmRP::cbExpand_Click);
    connect(cbCollapse, &ctrl_Button::Click, this, &frmRP::cbCollapse_Click);
    connect(cbImport, &ctrl_Button::Click, this, &frmRP::cbImport_Click);
    connect(cbClose, &ctrl_Button::Click, this, &frmRP::cbClose_Click);

    connect(fgData, &FlexGrid::gridClick, this, &frmRP::fgData_Click);
    connect(fgData, &FlexGrid::enterCell, this, &frmRP::fgData_EnterCell);
    connect(fgData, &FlexGrid::gridDblClick, this, &frmRP::fgData_DblClick);
    connect(fgData, &FlexGrid::keyDown, m_keys, &DayBookCellKeys::fgData_KeyDown);
    // The cell editor lies over the grid and is not part of it, so it has to be placed again
    // whenever the grid scrolls.
    connect(fgData, &FlexGrid::scrolled, m_keys, &DayBookCellKeys::placeEditor);
    layoutGrid();
    hide();
}

frmRP::~frmRP() {
    // The slot is cleared only if it still points here, so destroying an older window does not
    // lose a newer one that has since registered itself.
    if (dayBookSlot() == this) dayBookSlot() = nullptr;
}

frmRP* frmRP::instance() {
    return dayBookSlot();
}

QCalendarWidget* frmRP::mvPick() {
    return m_calendar->mvPick();
}

FlexGrid* frmRP::visibleList() const {
    return m_lists->visibleList();
}

void frmRP::placePanels() {
    if (!m_calendar) return; // still being built
    m_lists->place();
    m_calendar->place();
}

void frmRP::hidePanels() {
    m_lists->hide();
    m_calendar->collapseCalendar();
}

// The editor's own keys come first; only an event they leave alone reaches the code list's
// handler, and then only for key presses in tbCode. Returning true stops the event from reaching
// the watched widget.
bool frmRP::eventFilter(QObject* watched, QEvent* event) {
    if (m_keys->editorEvent(watched, event)) return true;
    if (watched == tbCode && event->type() == QEvent::KeyPress)
        return m_lists->tbCode_KeyDown(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

// Works on the registered window and returns false if there is none. The day is stored and
// captioned before Form_Load, which then resets the window and reads the store again.
bool frmRP::showForDay(const QString& day) {
    frmRP* w = instance();
    if (!w) return false;
    w->m_day = day;
    w->lblCaption->setText(QStringLiteral("Day Book  (") + day + QLatin1Char(')'));
    w->setWindowTitle(w->lblCaption->text());
    w->Form_Load();
    return true;
}

// Shows the given groups in place of whatever the store held. showForDay runs first and loads the
// stored Day Book in the usual way; showRows then replaces those rows, and updateTotal(true)
// writes the new groups to the store.
bool frmRP::showGroups(const QString& day, const QList<dayBook::Group>& groups,
                       const QList<dayBookEdit::GroupRole>& roles) {
    frmRP* w = instance();
    if (!w || !showForDay(day)) return false;
    w->m_keys->hideEditor();
    w->showRows(dayBook::DayBookGrid::fromGroups(groups, dayBook::Origin::Edit));
    w->markReadOnly(roles);
    w->updateTotal(true);
    w->m_model->setCursor(1, Column::colCode);
    {
        GridBusy busy;
        w->fgData->setCurrentCell(1, Column::colCode);
    }
    w->fgData->setFocus();
    return true;
}

void frmRP::markReadOnly(const QList<dayBookEdit::GroupRole>& roles) {
    QList<int> numbers;
    // A group's number is taken as its place in the list plus one, so roles must run in the same
    // order as the groups shown. With three roles of which only the second is not Editable, group
    // 2 becomes read-only.
    for (int i = 0; i < roles.size(); ++i)
        if (roles[i] != dayBookEdit::GroupRole::Editable) numbers.append(i + 1);
    m_model->setReadOnlyGroups(numbers);
}

// ---------------------------------------------------------------- load and layout

void frmRP::place(const mainLayout::LayoutResult& r) {
    // Over the content panel, less 120 on each side.
    mainLayout::placeWidget(this, r.viewport);
}

// Resets the window and reloads it. The order matters: the window is shown and sized before
// layoutGrid, which works out the head column from the grid's width, and layoutGrid empties the
// model, so dayOpen must come after it.
void frmRP::Form_Load() {
    SessionState& s = S();
    GridBusy busy;
    m_keys->hideEditor();
    m_model->setCursor(0, 0);
    m_model->setGroupCount(0);
    m_model->setReadOnlyGroups({});
    // Both store flags start afresh at each load, so a failure at one opening does not block
    // saving after a later one that succeeds.
    m_noStore = false;
    m_storeUnreadable = false;
    lblReceipts->setText(QStringLiteral("0.00"));
    lblPayments->setText(QStringLiteral("0.00"));
    lblCashBal->setText(QStringLiteral("0.00"));
    cbAccept->setEnabled(false);
    cbClear->setEnabled(false);
    show();
    raise();
    Form_Resize();
    layoutGrid();
    m_lists->loadPickLists();
    m_keys->loadNarrations();
    dayOpen();
    cbImport->setVisible(s.officerLogin);
    QCoreApplication::processEvents();
    // A visible tbCell means startEmptyGroup has already opened the editor on a new group; moving
    // the cursor then would pull it away from that cell.
    if (!tbCell->isVisible()) {
        // Stored groups: the entry row after them is where typing goes on.
        // The focus first: a grid taking it with no current cell of the view's own goes
        // to its first cell.
        fgData->setFocus();
        m_model->setCursor(m_model->rows() - 1, Column::colCode);
        fgData->setCurrentCell(m_model->curRow(), m_model->curCol());
    }
}

// Rebuilds the columns and headings and leaves the grid with its heading row only. It also clears
// the model, so it must not be called while rows on show still matter.
void frmRP::layoutGrid() {
    GridBusy busy;
    fgData->setRedraw(false);
    fgData->setRows(1);
    fgData->setCols(dayBook::columnCount);
    fgData->setFixedRows(1);
    fgData->setFixedCols(1);
    fgData->setLayout(dayBook::columnCaptions(), dayBook::columnWidths(),
                      dayBook::columnAlignments());
    fgData->setRowFontBold(0, true);
    fgData->setRowHeight(0, 380);
    for (int c = 0; c < fgData->cols(); ++c)
        fgData->setCellAlignment(0, c, flexAlign::LeftCenter);
    m_model->clear();
    // Any accepted amount shows whole.
    for (int c : {int(Column::colReceipts), int(Column::colPayments)})
        fgData->setColMinText(c, gMain::widestEntryText());
    // The head column takes what the other columns leave of the grid, less room for the
    // scroll bar that more groups than fit bring, so the amounts are never pushed under it.
    const int gridWidth = twips::fromPx(fgData->width(), fgData);
    const int scrollBar = twips::fromPx(
        fgData->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, fgData), fgData);
    // The amount columns can be shown wider than their set width because of the minimum text
    // above. held sums that extra width, so the head column gives it up.
    int held = 0;
    for (int c : {int(Column::colReceipts), int(Column::colPayments)})
        held += fgData->shownColWidth(c) - fgData->colWidth(c);
    // Widths are in twips. With a grid of 12000, held 0 and a scroll bar of 255 the head column
    // gets 3100 + (12000 - 300 - 8050 - 255) = 6495. With a grid of 6000 the sum is only 495, so
    // the floor of 1500 applies.
    fgData->setColWidth(Column::colHead,
                        qMax(1500, 3100 + (gridWidth - 300 - 8050 - held - scrollBar)));
    fgData->setRedraw(true);
}

// Lays everything out from the window's present size, in twips converted to pixels. It reads the
// labels' current texts to place them, which is why it is also called after a figure changes and
// not only on a resize.
void frmRP::Form_Resize() {
    const int w = twips::fromPx(width(), this);
    const int h = twips::fromPx(height(), this);
    const int captionHeight = 360;
    lblCaption->setGeometry(px(160, this), px(60, this), px(qMax(0, w - 320), this),
                            px(captionHeight - 60, this));
    const int top = captionHeight;
    const int frameWidth = qMax(1000, w - 320);
    // The floor of 1500 keeps the grid's height positive: 1500 - (435 + 460) = 605. For a window
    // 8000 high the frame is 8000 - 360 - 600 = 7040 and the grid 6145.
    const int frameHeight = qMax(1500, h - top - 600);
    frCBook->setGeometry(px(160, this), px(top, this), px(frameWidth, this), px(frameHeight, this));
    const int barHeight = 435;
    const int barWidth = frameWidth - 240;
    const int gridHeight = frameHeight - (barHeight + 460);
    fgData->setGeometry(px(120, this), px(240, this), px(barWidth, this), px(gridHeight, this));
    pbCBook->setGeometry(px(120, this), px(gridHeight + 320, this), px(barWidth, this),
                         px(barHeight, this));
    // The totals hold any day's sums whole.
    const int labelWidth =
        qMax(1860, twips::fromPx(textFit::amountPx(lblReceipts->font()) + 8, this));
    // The totals are placed from the right edge inwards. With barWidth 9440 and labelWidth 1860,
    // payments start at 9440 - 2180 = 7260 and receipts at 7260 - 120 - 1860 = 5280.
    const int paymentsLeft = barWidth - (labelWidth + 320);
    const int receiptsLeft = paymentsLeft - 120 - labelWidth;
    const int labelTop = 80;
    lblPayments->setGeometry(px(paymentsLeft, this), px(labelTop, this), px(labelWidth, this),
                             px(280, this));
    lblReceipts->setGeometry(px(receiptsLeft, this), px(labelTop, this), px(labelWidth, this),
                             px(280, this));
    lblTotal->adjustSize();
    lblTotal->move(px(receiptsLeft - 120, this) - lblTotal->width(), px(labelTop, this));

    const int buttonTop = top + frameHeight + 120;
    int left = 160;
    // A hidden button still takes up its place, so Close stays put whether Import is shown or not.
    for (ctrl_Button* b : {cbAccept, cbClear, cbExpand, cbCollapse, cbImport, cbClose}) {
        b->setLeft(left);
        b->setTop(buttonTop);
        left += b->Width() + 120;
    }
    lblCashBal->adjustSize();
    lblCB->adjustSize();
    // Measured back from the frame's right edge, so a longer balance grows to the left and pushes
    // the C/B caption with it.
    const int cashLeft = 160 + frameWidth - (twips::fromPx(lblCashBal->width(), this) + 300);
    lblCashBal->move(px(cashLeft, this), px(buttonTop + 80, this));
    lblCB->move(px(cashLeft - 120, this) - lblCB->width(), px(buttonTop + 80, this));
    placePanels();
}

void frmRP::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
    // An open editor must be moved after Form_Resize, since cellRect depends on the grid's new
    // geometry. The model's cursor says which cell it belongs to.
    if (tbCell->isVisible())
        tbCell->setGeometry(fgData->cellRect(m_model->curRow(), m_model->curCol()));
}

// ---------------------------------------------------------------- the store

db::Connection* frmRP::connection() {
    YearBook& book = YearBook::instance();
    // A connection left on the file of another year is moved to the one open now.
    std::shared_ptr<db::Connection> slot = book.secondConnection();
    const Status st = gMain::keepOnOpenYear(slot);
    // The slot is stored back before the status is tested, so YearBook holds whatever
    // keepOnOpenYear left in it, also on failure. The caller gets a raw pointer it does not own;
    // the methods here ask again for each operation instead of keeping one.
    book.setSecondConnection(slot);
    if (!st.ok()) {
        gMain::beepMsg(st.error(), msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
        return nullptr;
    }
    return slot.get();
}

void frmRP::adoptRecall(const QString& narration, const QString& cheque, const QString& chequeDate,
                        const QString& receipt, const QString& payment) {
    m_model->adoptRecall({narration, cheque, chequeDate, receipt, payment});
}

// Fills the window from the store, with four outcomes. No connection, or a message from the store,
// sets m_noStore, and work goes on unsaved. A failed read sets m_storeUnreadable, which makes
// daySave refuse. No groups starts an empty one without a flag, and otherwise the stored groups
// are shown.
void frmRP::dayOpen() {
    db::Connection* conn = connection();
    if (!conn) {
        m_noStore = true;
        startEmptyGroup();
        return;
    }
    auto opened = dayBookStore::dayOpen(*conn, YearBook::instance().batchStamp());
    if (!opened.ok()) {
        // What is stored can't be read: it is not shown and must not be saved over.
        m_storeUnreadable = true;
        gMain::beepMsg(opened.error(), msgCode::Exclamation, msgCode::OkOnly,
                       QStringLiteral("Error"));
        startEmptyGroup();
        return;
    }
    if (!opened->message.isEmpty()) {
        m_noStore = true;
        gMain::beepMsg(opened->message, msgCode::Exclamation, msgCode::OkOnly,
                       QStringLiteral("Error"));
        startEmptyGroup();
        return;
    }
    const dayBookStore::Loaded& loaded = opened->loaded;
    if (loaded.groups.isEmpty()) {
        startEmptyGroup();
        return;
    }
    showRows(dayBook::DayBookGrid::fromGroups(loaded.groups, dayBook::Origin::Loaded));
    {
        QList<dayBookEdit::GroupRole> roles;
        // One role is added per group in the stored order, because markReadOnly turns the position
        // in this list into the group number.
        for (const dayBook::Group& g : loaded.groups)
            roles.append(dayBookEdit::roleOf(g, YearBook::instance().institution().lockRec));
        markReadOnly(roles);
    }
    // The loaded Day Book's id becomes the batch stamp, the value startEmptyGroup gives to new
    // group headers and dayOpen passes to the store.
    YearBook::instance().setBatchStamp(loaded.dayBookId);
    adoptRecall(loaded.recall.narration, loaded.recall.cheque, loaded.recall.chequeDate,
                loaded.recall.receipt, loaded.recall.payment);
    showTotals(loaded.totals);
}

void frmRP::startEmptyGroup() {
    {
        GridBusy busy;
        // Two rows are the heading row 0 and row 1, which rowGroupHeader then turns into the
        // header of the new group.
        m_model->setRows(2);
        m_model->setText(1, Column::colDate, YearBook::instance().lastDate());
        m_model->setText(1, Column::colMark, QStringLiteral("[-]"));
        m_model->rowGroupHeader(1, true, YearBook::instance().batchStamp());
    }
    // The editor is opened only after the GridBusy scope above has ended. Form_Load later takes
    // the visible editor as the sign that this path was followed.
    m_keys->openEditor(1, Column::colCode, true, false);
}

bool frmRP::daySave() {
    // Without a store there is nothing to write, and this counts as success, so Form_Unload and
    // showAppended carry on as after a real save. A true result therefore does not prove that
    // anything was stored.
    if (m_noStore) return true;
    if (m_storeUnreadable) {
        gMain::beepMsg(QStringLiteral("The Day Book kept in the file could not be read, so it is "
                                      "not saved over. Clear the Day Book before typing on."),
                       msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
        return false;
    }
    db::Connection* conn = connection();
    if (!conn) return false;
    auto saved = dayBookStore::daySave(*conn, groups());
    if (!saved.ok()) {
        gMain::beepMsg(saved.error(), msgCode::Exclamation, msgCode::OkOnly,
                       QStringLiteral("Error"));
        return false;
    }
    // The store hands back the recall values that go with the saved groups, and the model takes
    // them over as it does after a load.
    adoptRecall(saved->narration, saved->cheque, saved->chequeDate, saved->receipt, saved->payment);
    QCoreApplication::processEvents();
    return true;
}

// Deletes the group under the grid's current row after a question. The group is taken out of a
// copy of the rows, the store or the posted entry is changed next, and only when that succeeds
// does the copy replace the rows shown. Each failure returns false with the grid as it was.
bool frmRP::deleteSelectedGroup() {
    const int number = m_model->groupOf(fgData->row());
    if (number <= 0 || m_model->isReadOnlyGroup(number)) return false;
    dayBook::DayBookGrid grid = shownRows();
    // The group's place among the groups: its header's among the headers.
    int index = -1;
    int headers = 0;
    // Group numbers need not match list positions. If the headers carry the numbers 1, 3 and 4,
    // number 3 is found after one other header, which gives index 1 in grid.groups().
    for (const dayBook::GridRow& r : grid.rows()) {
        if (r.kind != dayBook::RowKind::Header) continue;
        if (r.group == number) {
            index = headers;
            break;
        }
        ++headers;
    }
    const QList<dayBook::Group> before = grid.groups();
    if (index < 0 || index >= before.size()) return false;
    const dayBook::Group group = before[index];
    // The question names the group it is about: its code and amount.
    const qint64 amount = group.receiptPaise() != 0 ? group.receiptPaise() : group.paymentPaise();
    QString named = group.code.trimmed();
    if (amount != 0) named += QStringLiteral("  ") + gMain::formatAmount(paise::toDouble(amount));
    QString question = QStringLiteral("Are you sure to delete the selected record.");
    if (!named.isEmpty()) question += QStringLiteral("\r\n") + named;
    if (gMain::beepMsg(question, msgCode::Question, msgCode::YesNo, QStringLiteral("Delete")) !=
        msgCode::Yes)
        return false;
    grid.removeGroup(number);
    const QList<dayBook::Group> remaining = grid.groups();
    db::Connection* conn = connection();
    if (!conn) return false;
    if (group.editsPosted()) {
        // Any row of a posted entry's group deletes the entry, and the store loses the
        // group in the same transaction.
        const auto deleted = dayBookAccept::deletePosted(
            *conn, group.rec, group.code, m_noStore || m_storeUnreadable ? nullptr : &remaining);
        if (!deleted.ok()) {
            gMain::beepMsg(deleted.error(), msgCode::Exclamation, msgCode::OkOnly,
                           QStringLiteral("Error"));
            return false;
        }
        // The counter and the notice to the book come only after the deletion has succeeded, so a
        // failed one leaves the views alone. A date that does not parse is passed on as a null
        // QDate.
        cashBook::dayBookState().countDeleted();
        // The book tells the day pane, which redraws its day, balances and cash.
        bookPosting::entryDeleted(*conn, deleted->lastRec,
                                  gMain::parseDisplayDate(group.date).value_or(QDate()));
    } else if (!m_noStore && !m_storeUnreadable) {
        // An unposted group exists only in the Day Book, so storing the remaining groups is the
        // whole deletion. Without a usable store neither branch runs and only the grid changes.
        const auto stored = dayBookStore::dayDeleteStored(*conn, remaining);
        if (!stored.ok()) {
            gMain::beepMsg(stored.error(), msgCode::Exclamation, msgCode::OkOnly,
                           QStringLiteral("Error"));
            return false;
        }
        adoptRecall(stored->narration, stored->cheque, stored->chequeDate, stored->receipt,
                    stored->payment);
    }
    m_keys->hideEditor();
    showRows(grid);
    // Passing false avoids a second save, since the store has already been brought up to date
    // above where there is one.
    updateTotal(false);
    return true;
}

// Empties the store and then the window. It is also the way out of an unreadable store: that flag
// does not stop the clearing, and once the store is empty it is reset, so daySave works again. If
// the store cannot be cleared, rows and flags stay as they are.
void frmRP::dayClear() {
    // The grid is emptied only once the store is: nothing comes back at the next opening.
    if (!m_noStore) {
        db::Connection* conn = connection();
        if (!conn) return;
        const Status st = dayBookStore::dayClear(*conn);
        if (!st.ok()) {
            gMain::beepMsg(st.error(), msgCode::Exclamation, msgCode::OkOnly,
                           QStringLiteral("Error"));
            return;
        }
    }
    m_storeUnreadable = false;
    m_keys->hideEditor();
    m_model->clear();
    m_importedBatch = false;
    cbClear->setEnabled(false);
    m_model->setCurRow(1);
}

// ---------------------------------------------------------------- the grid as groups

dayBook::DayBookGrid frmRP::shownRows() const {
    return m_model->grid();
}

QList<dayBook::Group> frmRP::groups() const {
    return m_model->groups();
}

void frmRP::showRows(const dayBook::DayBookGrid& grid) {
    m_model->setGrid(grid);
}

void frmRP::showModelRows() {
    GridBusy busy;
    fgData->setRedraw(false);
    // Shrinking to the heading row first drops the old rows altogether before the grid grows to
    // the model's count. Row r of the grid is row r of the model, with row 0 as the heading.
    fgData->setRows(1);
    fgData->setRows(m_model->rows());
    for (int r = 1; r < m_model->rows(); ++r)
        showModelRow(r);
    fgData->setRedraw(true);
}

void frmRP::showModelRow(int r) {
    GridBusy busy;
    for (int c = 0; c < dayBook::columnCount; ++c)
        fgData->setTextMatrix(r, c, m_model->text(r, c));
    fgData->setRowData(r, m_model->groupOf(r));
    const int h = m_model->height(r);
    fgData->setRowHeight(r, h < 0 ? fgData->defaultRowHeight() : h);
    styleRow(r);
}

// Each property is set in both directions, with the invalid QColor, -1 and 0 standing for no
// special look, so a row whose type changes sheds its former style.
void frmRP::styleRow(int r) {
    // A header in its colour with its code and head bold; a detail row's label small,
    // italic and to the right.
    const QString type = m_model->rowType(r);
    const bool header = type == kHeader;
    for (int c = 0; c < fgData->cols(); ++c)
        fgData->setCellBackColor(r, c, header ? headerColor() : QColor());
    fgData->setCellFontBold(r, Column::colCode, header);
    fgData->setCellFontBold(r, Column::colHead, header);
    // A label is the code-column text of a typed row that is not a header. The entry row has an
    // empty type and is left plain.
    const bool label = !header && !type.isEmpty() && !m_model->text(r, Column::colCode).isEmpty();
    fgData->setCellAlignment(r, Column::colCode, label ? flexAlign::RightCenter : -1);
    fgData->setCellFontItalic(r, Column::colCode, label);
    fgData->setCellFontSize(r, Column::colCode, label ? 8 : 0);
}

// Adds up the model's amount columns and shows the result. With updDB it also saves, but drops
// daySave's result; a caller that must react to a refused save passes false and calls daySave
// itself, as showAppended does.
void frmRP::updateTotal(bool updDB) {
    dayBook::Totals t;
    t.receipts = m_model->colTotal(Column::colReceipts);
    t.payments = m_model->colTotal(Column::colPayments);
    showTotals(t);
    if (updDB) daySave();
}

void frmRP::showTotals(const dayBook::Totals& t) {
    lblReceipts->setText(t.receiptsText());
    lblPayments->setText(t.paymentsText());
    lblCashBal->setText(t.cashBalanceText());
    // The C/B label is sized to its text: place it again for every new figure.
    Form_Resize();
    // Accept is open only while receipts and payments balance, so each path that shows new totals
    // also settles this button again.
    cbAccept->setEnabled(t.balanced());
    cbClear->setEnabled(t.balanced());
}

// ---------------------------------------------------------------- folding

void frmRP::setAllExpanded(bool expanded) {
    fgData->setRedraw(false);
    for (int r = 1; r < m_model->rows(); ++r)
        if (m_model->rowType(r) == kHeader) setGroupExpanded(r, expanded);
    fgData->setRedraw(true);
}

void frmRP::toggleGroup(int headerRow) {
    // The mark in the header row is the only record of the fold state: "[+]" opens the group and
    // any other text folds it.
    setGroupExpanded(headerRow, m_model->text(headerRow, Column::colMark) == QLatin1String("[+]"));
}

void frmRP::setGroupExpanded(int headerRow, bool expanded) {
    const int number = m_model->groupOf(headerRow);
    // Walks down from the header, passing over header rows and stopping at the first other row of
    // another group. With a header in row 1, details in 2 and 3, the next header in 4 and its
    // detail in 5, rows 2 and 3 change, 4 is skipped and 5 ends the loop.
    for (int d = headerRow + 1; d < m_model->rows(); ++d) {
        if (m_model->rowType(d) == kHeader) continue;
        if (m_model->groupOf(d) != number) break;
        // Folding sets the height to 0 and removes nothing, so a folded group still counts in the
        // totals and is still saved.
        m_model->setHeight(d, expanded ? 280 : 0);
    }
    m_model->setText(headerRow, Column::colMark,
                     expanded ? QStringLiteral("[-]") : QStringLiteral("[+]"));
}

// ---------------------------------------------------------------- grid events

void frmRP::fgData_Click() {
    // The fold mark lies in the fixed column, which never becomes the current cell.
    if (fgData->mouseCol() == Column::colMark && fgData->mouseRow() >= 1) {
        m_keys->hideEditor();
        const int row = fgData->mouseRow();
        if (m_model->rowType(row) == kHeader && m_model->groupOf(row) != 0) {
            // The group clicked is the one the next key acts on (Delete above all).
            {
                GridBusy busy;
                fgData->setCurrentCell(row, Column::colCode);
            }
            m_model->setCursor(row, Column::colCode);
            toggleGroup(row);
        }
        return;
    }
    m_model->setCursor(fgData->row(), fgData->col());
    if (!tbCell->isVisible()) return;
    // An open editor follows the click, but not onto a locked row, where it is closed.
    if (m_model->rowType(m_model->curRow()) == kLocked) {
        m_keys->hideEditor();
        return;
    }
    const QString typed = tbCell->text();
    if (!typed.startsWith(QLatin1String("To")) && !typed.startsWith(QLatin1String("By")))
        m_keys->openEditor(m_model->curRow(), m_model->curCol(),
                           !typed.contains(QLatin1String("Date")));
}

void frmRP::fgData_EnterCell() {
    if (S().gridBusy) return;
    const int row = fgData->row();
    m_model->setCursor(row, fgData->col());
    if (m_model->curCol() == Column::colHead || m_model->rowType(row) == kHeader) return;
    if (m_model->rowType(row).isEmpty()) return; // the entry row takes its head in column 2
    // Detail rows are typed in their text column.
    GridBusy busy;
    // Landing on the amount column of a detail row, for instance, moves both cursors to colHead.
    // The model and the grid must be moved together, and GridBusy keeps setCurrentCell from
    // entering this handler again.
    m_model->setCurCol(Column::colHead);
    fgData->setCurrentCell(row, Column::colHead);
}

void frmRP::fgData_DblClick() {
    m_model->setCursor(fgData->row(), fgData->col());
    const int col = m_model->curCol();
    if (col >= Column::colCode && col <= Column::colPayments)
        m_keys->openEditor(m_model->curRow(), col);
}

// Finds the bank head linked to a head in two lookups: the head's BankID, then the name of the
// head with that code. A head whose BankID is B3, with B3 named Main Bank, gives "B3 Main Bank". A
// missing row, a null or blank BankID or a failed query gives an empty string.
QString frmRP::getLink(const QString& cCod) {
    db::Connection* conn = connection();
    if (!conn) return QString();
    auto bank = conn->scalar(
        QStringLiteral("SELECT BankID FROM Heads WHERE Code = ? ORDER BY rowid LIMIT 1"),
        {cCod.trimmed()});
    if (!bank.ok() || bank->isNull()) return QString();
    const QString bankId = bank->toString().trimmed();
    if (bankId.isEmpty()) return QString();
    auto name = conn->query(
        QStringLiteral("SELECT Head_AC FROM Heads WHERE Code = ? ORDER BY rowid LIMIT 1"),
        {bankId});
    if (!name.ok() || name->isEmpty()) return QString();
    return bankId + QLatin1Char(' ') + name->first().text(QStringLiteral("Head_AC"));
}

// ---------------------------------------------------------------- buttons

void frmRP::cbAccept_Click() {
    m_keys->hideEditor();
    GridBusy busy;
    cbAccept->setEnabled(false); // one Accept at a time
    db::Connection* conn = connection();
    // updateTotal ends in showTotals, which sets cbAccept from the balance again, so a failure
    // here does not leave the button switched off.
    if (!conn) return updateTotal(false);
    // The book reads and takes the counters and tells the views; the day pane redraws.
    const dayBookAccept::AcceptResult r =
        bookPosting::accept(*conn, groups(), {m_importedBatch, false});
    if (r.status == dayBookAccept::AcceptStatus::Mismatch) {
        gMain::beepMsg(r.message, msgCode::Question, msgCode::OkOnly, QStringLiteral("Error"));
        return;
    }
    if (r.status == dayBookAccept::AcceptStatus::Failed) {
        // Nothing was posted: the Day Book stays as it was.
        gMain::beepMsg(r.message, msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
        return updateTotal(false);
    }
    if (!r.message.isEmpty())
        gMain::beepMsg(r.message, msgCode::Information, msgCode::OkOnly, QString());
    showAccepted();
    // Accept unloads the window: the main window's strip follows its rows again.
    cashBook::dayBookState().setEditLoading(false);
    hide();
    if (m_frame.fgData) m_frame.fgData->setFocus();
}

// Resets only what the window shows and holds; the store is not touched here. Form_Resize runs
// after the texts are set because the balance label is placed by its width.
void frmRP::showAccepted() {
    m_model->clear();
    lblReceipts->setText(QStringLiteral("0.00"));
    lblPayments->setText(QStringLiteral("0.00"));
    lblCashBal->setText(QStringLiteral("0.00"));
    Form_Resize();
    cbClear->setEnabled(false);
    m_model->setGroupCount(0);
    m_importedBatch = false;
}

void frmRP::cbClear_Click() {
    const int answer = gMain::beepMsg(clearPrompt(), msgCode::Question, msgCode::YesNo, QString());
    if (answer != msgCode::Yes) return;
    dayClear();
}

// Closes the window by hiding it. With enough rows and a code in the first one the user is asked:
// Yes saves, No clears the Day Book and drops the entry mark. Otherwise nothing is asked or saved,
// and only the mark is dropped.
void frmRP::Form_Unload() {
    m_keys->hideEditor();
    if (m_model->rows() > 4 && !m_model->text(1, Column::colCode).trimmed().isEmpty()) {
        const int answer =
            gMain::beepMsg(keepPrompt(), msgCode::Question, msgCode::YesNo, QString());
        if (answer == msgCode::Yes) {
            // The groups as shown, so edits since the last amount are kept too; a
            // refused save keeps the window open.
            if (!daySave()) return;
        } else {
            dayClear();
            cashBook::dropEntryMark(m_frame);
        }
    } else {
        cashBook::dropEntryMark(m_frame);
    }
    cashBook::dayBookState().setEditLoading(false);
    hide();
    if (m_frame.fgData) m_frame.fgData->setFocus();
}

void frmRP::cbImport_Click() {
    if (!S().officerLogin) {
        gMain::beepMsg(QStringLiteral("Permission Denied. Accounts Officer Login is Required."),
                       msgCode::Information, msgCode::OkOnly, QStringLiteral("Permit"));
        return;
    }
    ImportHooks* imports = importHooks::get();
    // No import hooks and a hook that returns false end in the same message, so a hook should
    // return true once it has dealt with the request, even if it imported nothing.
    if (!imports || !imports->importDayBook(this))
        gMain::beepMsg(QString::fromLatin1(importHooks::notAvailableText()), msgCode::Information,
                       msgCode::OkOnly, QStringLiteral("Import"));
}

void frmRP::pasteDayBook(const QString& text) {
    // Unlike the Import button, a paste without the officer login is ignored without a message.
    if (!S().officerLogin) return;
    m_keys->hideEditor();
    ImportHooks* imports = importHooks::get();
    if (!imports || !imports->pasteDayBook(this, text))
        gMain::beepMsg(QString::fromLatin1(importHooks::notAvailableText()), msgCode::Information,
                       msgCode::OkOnly, QStringLiteral("Import"));
}

void frmRP::hidePopups() {
    for (QWidget* w : {pbPop, static_cast<QWidget*>(tbCell), static_cast<QWidget*>(tbCode), pbPick})
        if (w) w->hide();
}

void frmRP::focusGroups() {
    fgData->setFocus();
}

// Takes the full new set of rows, not just the added ones, and keeps them only if they can be
// saved. On a refused save the earlier rows and totals are put back and the caller gets false.
bool frmRP::showAppended(const dayBook::DayBookGrid& rows) {
    const dayBook::DayBookGrid before = shownRows();
    {
        GridBusy busy;
        showRows(rows);
    }
    updateTotal(false);
    if (!daySave()) {
        showRows(before);
        updateTotal(false);
        return false;
    }
    // The current cell goes under the last group's header.
    GridBusy busy;
    int header = 1;
    // Searches upwards for the last header, leaving out the final row. With 9 rows and the last
    // header in row 5, the search starts at 7 and the cursor goes to row 6; qMin keeps it inside
    // the grid.
    for (int r = m_model->rows() - 2; r >= 1; --r)
        if (m_model->rowType(r) == kHeader) {
            header = r;
            break;
        }
    m_model->setCursor(qMin(header + 1, m_model->rows() - 1), Column::colCode);
    fgData->setCurrentCell(m_model->curRow(), m_model->curCol());
    return true;
}
