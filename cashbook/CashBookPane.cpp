/*
 * Builds and drives the day view of the cash book: a title strip with a date stepper and two
 * links, the grid of the day's rows, and a status strip with figures and buttons. A step, a picked
 * date or a change in the open year's book passes through loadDay, which has the installed
 * CashBookView read the day and then copies the session's curDate into the date label. That label
 * is what a later reload starts from. Keys and clicks in the grid become commands run by
 * MainDispatch or the frame. Geometry is worked out in twips from measured label sizes and turned
 * into pixels when the frame calls for a layout.
 */
#include "cashbook/CashBookPane.h"

#include "cashbook/CashBookView.h"
#include "cashbook/DayBookState.h"
#include "cashbook/WorkingDay.h"

#include "core/MainDispatch.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/gMain.h"
#include "core/shell/CashBookHooks.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/WidgetHelpers.h"

#include "controls/ctrl_Button.h"
#include "controls/ctrl_Twips.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolTip>

using gMain::makeButton;
using gMain::makeLabel;
using gMain::makeStrip;

CashBookPane::CashBookPane(frmMain& frame) : m_frame(frame) {
    // The open year's writers tell the book; the day on show, its balances and the
    // status strip follow it here.
    YearBook& book = YearBook::instance();
    // A change of entries or a moved lock reads the shown day again, while opening a year only
    // refreshes the balances. The day of a new year comes from loadOpenedYear instead.
    connect(&book, &YearBook::entriesChanged, this, [this](const QDate&) { reloadShownDay(); });
    connect(&book, &YearBook::lockMoved, this, [this] { reloadShownDay(); });
    connect(&book, &YearBook::yearOpened, this, [this] { showBalances(); });
    pic_Viewport = new QWidget(&frame);
    pic_Viewport->setObjectName(QStringLiteral("pic_Viewport"));
    pbTitle = makeStrip(pic_Viewport, QStringLiteral("pbTitle"), gMain::vbColor(0x968A7B));
    lblTitle = makeLabel(pbTitle, QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setStyleSheet(QStringLiteral("color: white"));
    lblSTitle = makeLabel(pbTitle, QStringLiteral("lblSTitle"));
    lblSTitle->setStyleSheet(QStringLiteral("color: white"));
    lblPr = makeLabel(pbTitle, QStringLiteral("lblPr"), QStringLiteral("Print"));
    lblRP = makeLabel(pbTitle, QStringLiteral("lblRP"), QStringLiteral("Receipts & Payments"));
    for (QLabel* link : {lblPr, lblRP}) {
        link->setTextFormat(Qt::PlainText);
        link->setCursor(Qt::PointingHandCursor);
        // Without tracking, Qt sends a label move events only while a button is held, and the
        // hover look in hoverLink would not follow the pointer.
        link->setMouseTracking(true);
        // QLabel has no clicked signal, so clicks on the links and on the date labels are picked
        // up in eventFilter.
        link->installEventFilter(this);
        restLink(link, gMain::vbColor(0x404040));
        // Sized after restLink, because the bold font widens the text. place() puts lblRP to the
        // right of lblPr by this width, so a stale width would leave a wrong gap or an overlap.
        link->adjustSize();
        // Shown once a file has been opened.
        link->hide();
    }
    pbDate = makeStrip(pbTitle, QStringLiteral("pbDate"), gMain::vbColor(0x968A7B));
    lblDate[0] = makeLabel(pbDate, QStringLiteral("lblDate0"), QStringLiteral("Date:"));
    lblDate[1] = makeLabel(pbDate, QStringLiteral("lblDate1"));
    lblDate[0]->setStyleSheet(QStringLiteral("color: white"));
    lblDate[1]->setStyleSheet(QStringLiteral("color: white; font-weight: bold"));
    // The caption and the day both open the picker.
    for (QLabel* date : lblDate) {
        date->setCursor(Qt::PointingHandCursor);
        date->setToolTip(QStringLiteral("Pick a date or another year"));
        date->installEventFilter(this);
    }
    cbPrev = makeButton(pbDate, QStringLiteral("cbPrev"), QStringLiteral("<"), 360);
    cbNext = makeButton(pbDate, QStringLiteral("cbNext"), QStringLiteral(">"), 360);
    cbPrev->setToolTip(QStringLiteral("Previous"));
    cbNext->setToolTip(QStringLiteral("Next"));
    {
        auto* row = new QHBoxLayout(pbDate);
        row->setContentsMargins(4, 2, 4, 2);
        row->addWidget(cbPrev);
        row->addWidget(lblDate[0]);
        row->addWidget(lblDate[1], 1);
        row->addWidget(cbNext);
    }
    connect(cbPrev, &ctrl_Button::Click, this, [this] { stepDay(-1); });
    connect(cbNext, &ctrl_Button::Click, this, [this] { stepDay(1); });

    fgData = new FlexGrid(pic_Viewport);
    fgData->setObjectName(QStringLiteral("fgData"));
    // Read-only: the operator picks rows, never cells.
    fgData->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid's cell editor is never shown: it only carries the amount of a posting.
    tbCell = new QLineEdit(fgData);
    tbCell->setObjectName(QStringLiteral("tbCell"));
    tbCell->setFocusPolicy(Qt::NoFocus);
    tbCell->hide();
    // These two boxes stay hidden and hold the text an entry starts with: gridKeyDown writes a
    // typed code to box 0 and the start of a head name to box 1, through setEntryBox.
    for (int i = 0; i < 2; ++i) {
        tbData[i] = new QLineEdit(fgData);
        tbData[i]->setObjectName(QStringLiteral("tbData%1").arg(i));
        tbData[i]->setFocusPolicy(Qt::NoFocus);
        tbData[i]->hide();
    }
    // Mouse and tooltip events of a Qt item view arrive at its viewport, not at the view itself,
    // so the filter has to sit there.
    fgData->viewport()->installEventFilter(this);
    connect(fgData, &FlexGrid::keyDown, this, [this](FlexKey& key) { gridKeyDown(key); });
    connect(fgData, &FlexGrid::gridClick, this, [this] { m_frame.resetViews(); });
    connect(fgData, &FlexGrid::gridDblClick, this, [this] { gridDblClick(); });
    connect(fgData, &FlexGrid::gridMouseMove, this,
            [this](int, int, const QPoint& pos) { fgData_MouseMove(pos); });
    connect(fgData, &FlexGrid::gridMouseUp, this,
            [this](int button, int, const QPoint&) { fgData_MouseUp(button); });
    connect(fgData, &FlexGrid::enterCell, this, [this] {
        SessionState& st = gMain::state();
        // The grid's own layout lets go of gridBusy while a file loads; rows of
        // the file before must not be read against the new one.
        if (st.gridBusy || m_frame.isLoadingFile()) return;
        CashBookHooks* hooks = cashBook::hooks();
        if (!hooks) return;
        const int row = fgData->row();
        cashBook::DayBookState& marks = cashBook::dayBookState();
        // Column 0 holds a number above zero on a saved row. Entering such a row ends the entry
        // mark and shows its details. A row without a number keeps the panel while an entry is
        // active; otherwise it is selected whole and its details are shown.
        if (gMain::val(fgData->textMatrix(row, 0)) > 0)
            marks.setEntryActive(false);
        else if (marks.entryActive())
            return; // the row being entered keeps the panel as it is
        else
            selectCurrentRow();
        hooks->showRowDetails(row);
    });
    pbStat = makeStrip(pic_Viewport, QStringLiteral("pbStat"), gMain::vbColor(0xEEEEEE));
    lblCredit = makeLabel(pbStat, QStringLiteral("lblCredit"));
    lblDebit = makeLabel(pbStat, QStringLiteral("lblDebit"));
    lblBal = makeLabel(pbStat, QStringLiteral("lblBal"));
    lblCashBal = makeLabel(pbStat, QStringLiteral("lblCashBal"));
    for (int i = 0; i < 2; ++i) {
        lblCode[i] = makeLabel(pbStat, QStringLiteral("lblCode%1").arg(i));
        lblHead[i] = makeLabel(pbStat, QStringLiteral("lblHead%1").arg(i));
        lblDesc[i] = makeLabel(pbStat, QStringLiteral("lblDesc%1").arg(i));
        lblCode[i]->hide();
        lblHead[i]->hide();
        lblDesc[i]->hide();
    }
    lblCode[0]->setText(QStringLiteral("Code :"));
    lblHead[0]->setText(QStringLiteral("Head of A/c :"));
    lblDesc[0]->setText(QStringLiteral("Description  :"));
    for (QLabel* l : {lblCode[1], lblHead[1], lblDesc[1]}) {
        l->setText(QStringLiteral("-"));
        l->setTextFormat(Qt::PlainText);
    }
    // The narration comes with its "&" doubled; a label with a buddy shows them single.
    lblDesc[1]->setBuddy(fgData);
    cbAdd = makeButton(pbStat, QStringLiteral("cbAdd"), QStringLiteral("Add"), 900);
    cbEdit = makeButton(pbStat, QStringLiteral("cbEdit"), QStringLiteral("Edit"), 900);
    // Shown by the load once a file is open and someone has logged in.
    showFigures(false);
    connect(cbAdd, &ctrl_Button::Click, this, &CashBookPane::cbAdd_Click);
    connect(cbEdit, &ctrl_Button::Click, this,
            [] { MainDispatch::instance().run(menuKey::editRecord); });

    // The cash book gets the controls it writes.
    if (CashBookHooks* hooks = cashBook::hooks()) {
        CashBookWidgets w;
        w.fgData = fgData;
        w.pbStat = pbStat;
        w.lblCredit = lblCredit;
        w.lblDebit = lblDebit;
        w.lblBal = lblBal;
        w.lblCashBal = lblCashBal;
        w.lblDate1 = lblDate[1];
        w.lblCode1 = lblCode[1];
        w.lblHead1 = lblHead[1];
        w.lblDesc1 = lblDesc[1];
        w.showStatus = [this](const QString& text) { m_frame.showStatus(text); };
        // Answers false and leaves the picker as it was when the day lies outside the days the
        // picker holds.
        w.setPickDate = [this](const QDate& day) {
            if (!m_frame.pickHolds(day)) return false;
            m_frame.setPickDay(day);
            return true;
        };
        hooks->attach(w);
    }
}

// Nothing is deleted by hand: pic_Viewport is a child of the frame and the other widgets hang
// below it, so Qt deletes them together with the frame.
CashBookPane::~CashBookPane() = default;

QList<FlexGrid*> CashBookPane::zoomGrids() const {
    return {fgData};
}

QList<FlexGrid*> CashBookPane::wheelGrids() const {
    return {fgData};
}

// The label's text serves as the record of the day on show. reloadShownDay loads from it and
// stepDay falls back on it, so it must stay in the display date format.
QString CashBookPane::shownDate() const {
    return lblDate[1]->text();
}

void CashBookPane::setShownDate(const QString& day) {
    lblDate[1]->setText(day);
}

void CashBookPane::setTitles(const QString& title, const QString& subTitle) {
    lblSTitle->setText(subTitle);
    lblTitle->setText(title);
}

void CashBookPane::showFigures(bool shown) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             lblCredit, lblDebit, lblBal, lblCashBal, cbAdd, cbEdit, lblCode[0], lblCode[1],
             lblHead[0], lblHead[1], lblDesc[0], lblDesc[1]})
        w->setVisible(shown);
}

void CashBookPane::showBalances() {
    lblCashBal->setText(CashBookView::cashLabelText());
    // The strip describes the row the grid has selected, of the year on show.
    const int row = fgData->row();
    // Row 0 is the heading, so only rows 1 to rows() - 1 count as selected. In a grid of 5 rows,
    // row 3 is passed as 3, while row 0 or row 5 is passed as -1, meaning no row.
    if (CashBookView* view = CashBookView::installed())
        view->showRowStrip(row >= 1 && row < fgData->rows() ? row : -1);
    for (QLabel* l : {lblCredit, lblDebit, lblBal})
        l->adjustSize();
    // Comes after the new text is set: the cash label is held by its right edge, so a longer
    // amount must move its left edge.
    placeCashLabel();
}

void CashBookPane::arrangeGrid() {
    if (CashBookView* view = CashBookView::installed()) view->reArrangeGrid();
}

// Returns whether the day could be read. oldFormat is cleared first and set only when the load
// failed and the view reports a file of the earlier format, so the caller can tell that case from
// other failures. With no view installed there is nothing to load, which counts as success.
bool CashBookPane::loadOpenedYear(bool& oldFormat) {
    oldFormat = false;
    CashBookView* view = CashBookView::installed();
    if (!view) return true;
    QString day;
    const bool ok = view->loadCashBookDay(day).ok();
    oldFormat = !ok && view->oldFormatFile();
    return ok;
}

void CashBookPane::placeCashLabel() {
    lblCashBal->adjustSize();
    const int width = twips::fromPx(pbStat->width(), pbStat);
    // Keeps the label's right edge 160 twips from the end of the strip. At 15 twips a pixel, an
    // 800 px strip is 12000 twips and a 100 px label 1500, so the left edge is at 12000 - (1500 +
    // 160) = 10340 twips, about 689 px.
    lblCashBal->move(
        twips::toPx(width - (twips::fromPx(lblCashBal->width(), pbStat) + 160), pbStat),
        lblCashBal->y());
}

void CashBookPane::stepDay(int days) {
    if (!fgData->isVisible() && !pic_Viewport->isVisible()) return;
    SessionState& s = gMain::state();
    // The session's date comes before the label's text, which is used only while curDate is empty.
    // A text that is no date ends the step without a change.
    const auto shown =
        gMain::parseDisplayDate(s.curDate.isEmpty() ? lblDate[1]->text() : s.curDate);
    if (!shown) return;
    const QDate day = shown->addDays(days);
    // The month view holds only the days of the financial year.
    if (!m_frame.pickHolds(day)) return;
    if (CashBookView* view = CashBookView::installed()) {
        // Both marks must be set before loadDay, since the load reads the view as it stands. A
        // step does not insist on its day, whereas reloadShownDay and showPickedDay mark theirs as
        // chosen so that it stays even without rows.
        view->setDayStepBack(days < 0);
        view->setDateChosen(false);
    }
    m_frame.setPickDay(day);
    QString text = gMain::displayDate(day);
    lblDate[1]->setText(text);
    loadDay(text);
    // The load may settle on another day than the one asked for. If the step aimed at the 11th and
    // curDate now says the 14th, the picker is moved on to the 14th to agree with the label.
    if (auto d2 = gMain::parseDisplayDate(s.curDate)) m_frame.setPickDay(*d2);
    fgData->show();
    fgData->setFocus();
}

// Reads the day named by the label again and refreshes the balances. An empty label means no day
// has been shown yet, and then nothing is done. The grid's visibility is noted before the load,
// because afterwards it could no longer be told.
void CashBookPane::reloadShownDay() {
    const QString shown = shownDate();
    if (shown.isEmpty()) return;
    // The load hides the grid while it fills it; a day on show comes back into view.
    const bool onShow = pic_Viewport->isVisible() && gMain::state().loggedIn;
    // The day stays on show even when it has no rows left.
    if (CashBookView* view = CashBookView::installed()) view->setDateChosen(true);
    loadDay(shown);
    showBalances();
    if (onShow) fgData->show();
}

// The shared path of stepDay, reloadShownDay and showPickedDay. Without a view the text itself
// becomes the session's date. In both cases the label then takes curDate, not the text asked for,
// so it names the day the load ended on; an empty curDate leaves the label alone.
void CashBookPane::loadDay(QString text) {
    SessionState& s = gMain::state();
    if (CashBookView* view = CashBookView::installed()) {
        // A failed read has shown its message; the grid shows the day as far as read.
        view->loadCashBookDay(text);
        view->reArrangeGrid();
    } else {
        s.curDate = text;
    }
    if (!s.curDate.isEmpty()) lblDate[1]->setText(s.curDate);
}

// Shows a day chosen by the user; an invalid date changes nothing. The new month check compares it
// with the book's last date before the load. Its message only informs: the answer is not looked
// at, the book is marked as being in a new month, and the day is loaded all the same.
void CashBookPane::showPickedDay(const QDate& day, bool newMonthCheck) {
    if (!day.isValid()) return;
    YearBook& book = YearBook::instance();
    QString text = gMain::displayDate(day);
    lblDate[1]->setText(text);
    if (newMonthCheck) {
        // A last date that is missing or can't be parsed is handed on as an invalid QDate, so
        // newMonthWarning has to cope with one.
        const auto last = gMain::parseDisplayDate(book.lastDate());
        if (const auto warn = workingDay::newMonthWarning(last.value_or(QDate()), day)) {
            gMain::beepMsg(warn->prompt, warn->icon, warn->buttons, warn->title);
            book.setNewMonth(true);
        }
    }
    if (CashBookView* view = CashBookView::installed()) view->setDateChosen(true);
    loadDay(text);
    pic_Viewport->show();
    fgData->show();
    fgData->setFocus();
}

dayViewLayout::Input CashBookPane::measureView() const {
    dayViewLayout::Input in;
    // Both labels are fitted to their present text first, otherwise the layout would reckon with
    // the widths of earlier texts.
    lblSTitle->adjustSize();
    lblCashBal->adjustSize();
    in.lblSTitleWidth = twips::fromPx(lblSTitle->width(), lblSTitle);
    in.lblCashBalWidth = twips::fromPx(lblCashBal->width(), lblCashBal);
    // The status strip holds a line for the selected row's code, head and
    // narration above the line of figures.
    in.pbStatHeight += twips::fromPx(lblCode[1]->sizeHint().height(), lblCode[1]) + 60;
    return in;
}

// Measures the labels, lets dayViewLayout work out the rectangles in twips, and applies them. The
// strips must get their geometry before the labels in them are placed, as the later steps read the
// real height and width of pbStat.
void CashBookPane::place(const mainLayout::LayoutResult& frame) {
    using mainLayout::placeWidget;
    const dayViewLayout::Result r = dayViewLayout::layout(frame.viewport, measureView());
    auto px = [this](int t) { return twips::toPx(t, pic_Viewport); };
    placeWidget(pic_Viewport, frame.viewport);
    placeWidget(pbTitle, r.pbTitle);
    lblTitle->setGeometry(px(r.lblTitle.left), px(60), px(r.lblTitle.width), px(300));
    lblSTitle->move(px(r.lblSTitle.left), px(380));
    // The links at the strip's left, on the title's line.
    lblPr->move(px(120), px(60));
    lblRP->move(lblPr->x() + lblPr->width() + px(240), px(60));
    pbDate->setGeometry(px(r.pbDate.left), px(330), px(r.pbDate.width), px(r.pbTitle.height - 330));
    placeWidget(pbStat, r.pbStat);
    lblCredit->adjustSize();
    lblDebit->adjustSize();
    lblBal->adjustSize();
    // The figures take the default height at the bottom of the strip, and what measureView added
    // lies above. With a 50 px strip and a default of 30 px, figuresTop is 20; a label 16 px high
    // then goes to 20 + (50 - 20 - 16) / 2 = 27.
    const int figuresTop = pbStat->height() - px(dayViewLayout::Input().pbStatHeight);
    const int statY = figuresTop + (pbStat->height() - figuresTop - lblCredit->height()) / 2;
    lblCredit->move(px(120), statY);
    lblDebit->move(px(r.lblDebitLeft), statY);
    lblBal->move(px(r.lblBalLeft), statY);
    lblCashBal->move(px(r.lblCashBalLeft), statY);
    // Kept in members because placeRowDetails works from them. They must be set before the call
    // below.
    m_detailLefts = {px(120), px(r.lblDebitLeft), px(r.lblBalLeft)};
    m_detailTop = qMax(0, (figuresTop - lblCode[1]->sizeHint().height()) / 2);
    placeRowDetails();
    const int buttonY = figuresTop + qMax(0, (pbStat->height() - figuresTop - cbAdd->height()) / 2);
    // Between the balance and the cash labels, where no figure runs under them.
    const int buttonsWidth = cbAdd->width() + px(60) + cbEdit->width();
    // Centres the pair of buttons between the left edges of the two labels. With edges at 400 and
    // 700 px and 124 px of buttons and gap, cbAdd starts at (1100 - 124) / 2 = 488 and the pair
    // ends at 612, equally far from 550 on both sides.
    cbAdd->move((px(r.lblBalLeft) + px(r.lblCashBalLeft) - buttonsWidth) / 2, buttonY);
    cbEdit->move(cbAdd->x() + cbAdd->width() + px(60), buttonY);
    placeWidget(fgData, r.fgData);
}

void CashBookPane::placeRowDetails() {
    // Each caption heads the column of its figure below; a value longer than its column
    // pushes the next caption on, so a long head shows whole beside a short code. Only
    // the narration, last, is cut at the strip's end (its tooltip has it whole).
    auto px = [this](int t) { return twips::toPx(t, pbStat); };
    const std::array<QLabel*, 3> captions{lblCode[0], lblHead[0], lblDesc[0]};
    const std::array<QLabel*, 3> values{lblCode[1], lblHead[1], lblDesc[1]};
    const int stripEnd = pbStat->width() - px(120);
    captions[2]->adjustSize();
    int next = m_detailLefts[0];
    // An example in pixels, with gaps of 4, 8 and 16: the strip ends at 992, the columns start at
    // 8, 200 and 400, and the captions are 40, 80 and 80 wide. A 60 px code gets its column's 140,
    // so the next caption goes to 208. A 300 px head is wider than its column's 100 and gets 300
    // from x = 292, which pushes the last caption from 400 to 608 and leaves the narration 300.
    for (int i = 0; i < 3; ++i) {
        captions[i]->adjustSize();
        const int capX = qMax(m_detailLefts[i], next);
        captions[i]->move(capX, m_detailTop);
        const int x = capX + captions[i]->width() + px(60);
        int room = stripEnd - x;
        if (i < 2) {
            const int column = m_detailLefts[i + 1] - px(120) - x;
            // Room for the narration's caption is kept whatever the head's length.
            const int left = stripEnd - x - px(240) - captions[2]->width() - px(60) -
                             (i == 0 ? px(240) + captions[1]->width() : 0);
            // A value gets at least its column and grows to its full text up to left. In the
            // example above left is 992 - 292 - 16 - 80 - 4 = 600 for the head: a 900 px head is
            // cut to 600, and the narration's caption still fits before the strip's end, though
            // its value has no room.
            room = qMax(column, qMin(values[i]->sizeHint().width(), left));
        }
        // On a narrow strip the room can come out negative, so it is held at 0 here and in the
        // next position.
        values[i]->setGeometry(x, m_detailTop, qMax(0, room), values[i]->sizeHint().height());
        next = x + qMax(0, room) + px(240);
    }
}

void CashBookPane::showTitleLinks() {
    lblPr->show();
    lblRP->show();
}

void CashBookPane::setEntryBox(int index, const QString& text) {
    // Held off so the box's change handling runs no search.
    const QSignalBlocker hold(tbData[index]);
    tbData[index]->setText(text);
}

// Selects the whole current row in place of any earlier selection. It works on the selection
// model, which leaves the current cell where it is. A row outside the grid or a grid without
// columns is passed over.
void CashBookPane::selectCurrentRow() {
    QItemSelectionModel* sel = fgData->selectionModel();
    const int row = fgData->row();
    if (!sel || row < 0 || row >= fgData->rows() || fgData->cols() < 1) return;
    QAbstractItemModel* m = fgData->model();
    sel->select(QItemSelection(m->index(row, 0), m->index(row, fgData->cols() - 1)),
                QItemSelectionModel::ClearAndSelect);
}

// Turns keys in the grid into commands or the start of an entry. A key that is taken is handed
// back as 0 through the reference; Escape and unhandled keys keep their value.
void CashBookPane::gridKeyDown(FlexKey& key) {
    // Alt+D/P/C/T/F have been taken by the main window's own keys before the grid sees them.
    // A typed character starts an entry; with Ctrl or Alt it is a command, not text.
    const bool typed = !(key.shift & (2 | 4));
    // Qt's key codes for 0-9 and A-Z equal the character codes of the digits and capitals, so
    // QChar(k) below gives the character. A letter arrives as a capital whether or not Shift is
    // held.
    const int k = key.key;
    const bool digit = k >= Qt::Key_0 && k <= Qt::Key_9;
    const bool letter = k >= Qt::Key_A && k <= Qt::Key_Z;
    MainDispatch& table = MainDispatch::instance();
    if (k == Qt::Key_Space && typed) {
        key.key = 0;
        // Text in column 1 means the row has something to edit; on a blank one the space bar adds
        // a record, as the Add button does.
        if (!fgData->textMatrix(fgData->row(), 1).trimmed().isEmpty())
            table.run(menuKey::editRecord);
        else
            m_frame.dayAddRecord(0);
    } else if (k == Qt::Key_Delete) {
        key.key = 0;
        table.run(menuKey::deleteRecord);
    } else if (digit && typed) {
        key.key = 0;
        // The entry is opened first and the box filled afterwards, so the typed character is what
        // the box holds at the end.
        m_frame.dayAddRecord(2);
        setEntryBox(0, QString(QChar(k)));
    } else if (letter && typed) {
        key.key = 0;
        const QString code = tbData[0]->text();
        // With "A" held, typing B empties the code box and puts "B" in the head box. With "12"
        // held or no code at all, the letter replaces the content of the code box.
        if (!code.isEmpty() && gMain::val(code) == 0) {
            // A letter code is held: the next letter begins a head name.
            setEntryBox(0, QString());
            m_frame.dayAddRecord(3);
            setEntryBox(1, QString(QChar(k)));
        } else {
            m_frame.dayAddRecord(2);
            setEntryBox(0, QString(QChar(k)));
        }
    } else if (k == Qt::Key_Escape) {
        // The mark is cleared before the column is set, because the enterCell handler leaves the
        // panel alone on an unnumbered row as long as an entry is active.
        cashBook::dayBookState().setEntryActive(false);
        fgData->setCol(0);
        selectCurrentRow();
        fgData->setFocus();
    }
}

// A double click on a saved row opens its ledger through the drill-down command; busy lives until
// the return and so covers the whole run. On a row without a number, a click left of the
// description column moves the cell there. The heading row is ignored.
void CashBookPane::gridDblClick() {
    const int row = fgData->row();
    const int col = fgData->col();
    if (row <= 0 || row >= fgData->rows()) return;
    if (gMain::val(fgData->textMatrix(row, 0)) > 0) {
        selectCurrentRow();
        gMain::GridBusy busy;
        MainDispatch::instance().run(mainHook::ledgerDrillDown, row);
        return;
    }
    if (col < CashBookView::colDesc) fgData->setCol(CashBookView::colDesc);
}

void CashBookPane::fgData_MouseUp(int button) {
    // The right button: the column chooser.
    if (button == 2) MainDispatch::instance().run(mainHook::columnChooser);
}

void CashBookPane::fgData_MouseMove(const QPoint& pos) {
    Q_UNUSED(pos);
    const int row = fgData->mouseRow();
    const int col = fgData->mouseCol();
    QString tip;
    if (row >= 0 && row < fgData->rows() &&
        (col == CashBookView::colHead || col == CashBookView::colDesc)) {
        const QString text = fgData->textMatrix(row, col);
        // The 80 twips stand for space beside the text. At 15 twips a pixel they are about 5 px,
        // so a 196 px text in a 200 px column needs 201 and gets a tooltip, while one of 190 px
        // does not.
        const int need =
            QFontMetrics(fgData->font()).horizontalAdvance(text) + twips::toPx(80, fgData);
        if (need > fgData->columnWidth(col)) tip = text;
    }
    // Set even when empty, so that the text of a cell the pointer has left does not linger;
    // eventFilter shows whatever is stored here.
    fgData->setToolTip(tip);
}

void CashBookPane::restLink(QLabel* link, const QColor& color) {
    link->setStyleSheet(QStringLiteral("color: %1").arg(color.name()));
    QFont f = link->font();
    f.setBold(true);
    f.setUnderline(true);
    link->setFont(f);
}

// The link turns blue and loses its underline only while the pointer is more than a small edge
// inside it. Within that edge it already looks at rest, and the Leave event in eventFilter
// restores it in any case.
void CashBookPane::hoverLink(QLabel* link, const QPoint& pos) {
    const int edge = twips::toPx(50, link);
    const bool inside = link->rect().adjusted(edge, edge, -edge, -edge).contains(pos);
    link->setStyleSheet(QStringLiteral("color: %1")
                            .arg(inside ? QStringLiteral("#0000ff") : QStringLiteral("#000000")));
    QFont f = link->font();
    f.setUnderline(!inside);
    link->setFont(f);
}

bool CashBookPane::eventFilter(QObject* watched, QEvent* event) {
    // A value label's text changed (it asks its parent to lay it out again).
    if (watched == pbStat && event->type() == QEvent::LayoutRequest) placeRowDetails();
    if ((watched == lblDate[0] || watched == lblDate[1]) &&
        event->type() == QEvent::MouseButtonRelease) {
        m_frame.togglePicker();
        return true;
    }
    // Returning true keeps the event from the view's own tooltip handling. fgData is tested first
    // because the title's labels are watched before the grid is built.
    if (fgData && watched == fgData->viewport() && event->type() == QEvent::ToolTip) {
        // The cell's tooltip is the one the last mouse move chose; the view's own
        // would ask the cells.
        auto* help = static_cast<QHelpEvent*>(event);
        if (fgData->toolTip().isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), fgData->toolTip(), fgData->viewport());
        return true;
    }
    auto* link = qobject_cast<QLabel*>(watched);
    // Moves and leaves only change the look and go on to the label. A release of the left button
    // runs the link's command and ends there; other buttons do nothing here.
    if (link && (link == lblPr || link == lblRP)) {
        if (event->type() == QEvent::MouseMove) {
            hoverLink(link, static_cast<QMouseEvent*>(event)->position().toPoint());
        } else if (event->type() == QEvent::Leave) {
            restLink(link, QColor(Qt::black));
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (link == lblRP)
                lblRP_Click();
            else
                lblPr_Click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void CashBookPane::cbAdd_Click() {
    m_frame.dayAddRecord(0);
}

void CashBookPane::lblRP_Click() {
    // Put back to rest before the command runs, so the link does not keep its hover look if the
    // pointer ends up elsewhere meanwhile. lblPr_Click does the same.
    restLink(lblRP, QColor(Qt::black));
    m_frame.runSubItem(mainMenu::Print, 1);
}

void CashBookPane::lblPr_Click() {
    restLink(lblPr, QColor(Qt::black));
    MainDispatch::instance().run(mainHook::printDayCashBook);
}
