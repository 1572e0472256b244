/*
 * Runs the chart of groups and ledgers as an editable grid. Form_Load opens its own connection on
 * the year's file and fills the grid and the pick list of groups; an editor laid over the cell at
 * curRow, curCol takes the typing, and commitEditor checks the text before it enters the grid. New
 * and changed rows stay in the grid until cbSave_Click hands them all to saveChart and closes the
 * chart, while deletions and new account types go to the file at once. While S().gridBusy is set,
 * the click, cell and scroll handlers do nothing, so code that moves the grid sets curRow and
 * curCol itself. fileStillOurs comes before the steps that use the connection after loading.
 */
#include "accounts/frmGroups.h"

#include "core/MainDispatch.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/data/YearLoader.h"
#include "core/gMain.h"
#include "core/shell/frmMain.h"
#include "core/widgets/AccessKeys.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/GridCellEditor.h"
#include "core/widgets/WidgetHelpers.h"
#include "core/widgets/cls_AutoComplete.h"
#include "core/widgets/gMouseScroll.h"

#include "controls/ctrl_Button.h"
#include "controls/ctrl_Twips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

using namespace chart;

namespace {

// The slot handed to ListWindow for the one chart window. instance() casts it down without a
// check, so nothing but a frmGroups may be put in it; showChart allows for null.
ListWindow* chartSlot = nullptr;

using gMain::GridBusy;

const QColor groupBack = gMain::vbColor(0xFDFAFA);
const QColor editorBack = gMain::vbColor(0xD0FFFF);
// The height a ledger row gets back when its group unfolds. Folding sets 0 instead, so a folded
// row stays in the grid and is still read by gridRows.
constexpr int unfoldedHeight = 280;

// The key codes the chart's rules are written in.
int vbKey(int qtKey) {
    // Keys with a rule in this file get a small number; digits and letters keep Qt's code, which
    // equals their upper-case ASCII value, so the tests below can use ranges such as 48 to 57 and
    // 65 to 90.
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_F2:
        return 113;
    default:
        break;
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
    // Qt's codes for non-character keys start at 0x01000000. A semicolon (0x3B) gives 200, while
    // F5 gives 0; the point gives 200 too, so eventFilter has to ask for Key_Period by its Qt
    // code.
    return qtKey < 0x01000000 ? 200 : 0; // other printable keys
}

// Shift is 1, Ctrl 2 and Alt 4, added together. Ctrl+Shift gives 3, so a test for exactly 2 means
// Ctrl alone.
int shiftBits(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

// Gives the field of Heads behind a grid column. A column not listed here, such as the opening
// balance, gives null, which textLimit turns into "no limit".
const char* headsColumnOf(int col) {
    switch (col) {
    case colCode:
        return "Code";
    case colHead:
        return "Head_AC";
    case colGD:
        return "G_D";
    case colCrDr:
        return "Cr_Dr";
    case colIEAL:
        return "Type_IE";
    case colBankID:
        return "BankID";
    case colIFSC:
        return "IFSC";
    case colPurpose:
        return "Purpose";
    case colOperator:
        return "Operator";
    case colAddress:
        return "Address";
    case colPhone:
        return "Phone";
    case colOBReqd:
        return "OBReqd";
    default:
        return nullptr;
    }
}

} // namespace

// Builds the widgets once and loads nothing. Form_Load fills them for the file open at the time
// and closeWindow empties them again, so the same window serves one year after another.
frmGroups::frmGroups(frmMain& frame)
    : ListWindow(frame, chartSlot,
                 {QStringLiteral("frmGroups"), QStringLiteral("Groups and Ledgers"), columnCount,
                  1095, 9, true}) {
    // A chart of another file is closed unsaved when a year is opened.
    connect(&YearBook::instance(), &YearBook::yearOpened, this, [this] {
        if (isOpen() && m_file != YearBook::instance().dataFile()) closeWindow();
    });
    addButtons({
        {&cbGroup, "cbGroup", "New Group", 80, 1275},
        {&cbLedger, "cbLedger", "New Ledger", 1500, 1395},
        {&cbDelete, "cbDelete", "Delete", 3060, 1035},
    });
    gMain::bindAccessKeys(this, {cbEdit, cbSave, cbCancel});
    // Nothing is selected or changed yet. A click on the grid enables these buttons, and
    // committing a cell or picking a group enables Save.
    cbDelete->setEnabled(false);
    cbEdit->setEnabled(false);
    cbSave->setEnabled(false);

    // The editor and its lists lie on the grid's viewport, so they scroll with their cell.
    addEditor({{QStringLiteral(" Code"), QStringLiteral(" Group Heads")},
               gMain::vbColor(0x808000),
               true});
    const QString yellow = QStringLiteral("background-color: #FFFFD0");
    coCell = new QComboBox(fgData->viewport());
    coCell->setObjectName(QStringLiteral("coCell"));
    coCell->setEditable(true);
    // Typed text must not become a list item by itself: coCell_Enter adds a new account type to
    // the list only once the file has taken it.
    coCell->setInsertPolicy(QComboBox::NoInsert);
    coCell->setStyleSheet(yellow);
    coCell->hide();
    coOBReqd = new QComboBox(fgData->viewport());
    coOBReqd->setObjectName(QStringLiteral("coOBReqd"));
    coOBReqd->setEditable(true);
    coOBReqd->setInsertPolicy(QComboBox::NoInsert);
    coOBReqd->addItems({QStringLiteral("Yes"), QStringLiteral("No")});
    coOBReqd->setStyleSheet(yellow);
    coOBReqd->hide();
    // A key may reach either the box or the line edit inside it, so both are watched and
    // eventFilter treats them alike.
    for (QComboBox* box : {coCell, coOBReqd}) {
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }

    connect(cbGroup, &ctrl_Button::Click, this, &frmGroups::cbGroup_Click);
    connect(cbLedger, &ctrl_Button::Click, this, &frmGroups::cbLedger_Click);
    connect(cbDelete, &ctrl_Button::Click, this, &frmGroups::cbDelete_Click);
    connect(cbEdit, &ctrl_Button::Click, this, &frmGroups::cbEdit_Click);
    connect(cbSave, &ctrl_Button::Click, this, [this] { cbSave_Click(); });
    connect(cbCancel, &ctrl_Button::Click, this, &frmGroups::cbCancel_Click);
    connect(cbPrint, &ctrl_Button::Click, this, [this] { headsPrint(0); });
    connect(cbPreview, &ctrl_Button::Click, this,
            [] { MainDispatch::instance().run(mainHook::headsPreview, 1); });
    connect(cbExport, &ctrl_Button::Click, this,
            [] { MainDispatch::instance().run(mainHook::headsExport); });

    connect(fgData, &FlexGrid::gridClick, this, &frmGroups::fgData_Click);
    connect(fgData, &FlexGrid::enterCell, this, &frmGroups::fgData_EnterCell);
    connect(fgData, &FlexGrid::keyDown, this, &frmGroups::fgData_KeyDown);
    // The editor is placed once, when it opens. A scroll by the user closes it with its text
    // uncommitted; a scroll that code causes while gridBusy is set leaves it open.
    connect(fgData, &FlexGrid::scrolled, this, [this] {
        if (!S().gridBusy) hideEditor();
    });
    // textEdited comes from the user's editing and not from setText, so loading a cell into the
    // editor raises no warning.
    connect(tbCell, &QLineEdit::textEdited, this, [this] {
        const int limit = textLimit(curCol);
        if (limit > 0 && tbCell->text().size() > limit)
            gMain::textLimitWarn(tbCell, limit, fgData->textMatrix(0, curCol));
    });
    connect(lvData, &QTreeWidget::itemDoubleClicked, this, [this] {
        lvData_Enter();
        tbCode->hide();
    });
    // Code that fills the search box with setText gets no textEdited, so it has to call
    // tbCode_Change itself.
    connect(tbCode, &QLineEdit::textEdited, this, &frmGroups::tbCode_Change);

    startHidden();
}

frmGroups::~frmGroups() = default;

frmGroups* frmGroups::instance() {
    return static_cast<frmGroups*>(chartSlot);
}

// A chart already open on the current file is only brought forward, with its unsaved edits intact.
// A chart of another file is closed unsaved first, and Form_Load then starts from nothing.
void frmGroups::showChart() {
    frmGroups* w = instance();
    if (!w) return;
    if (w->isOpen() && w->m_file == YearBook::instance().dataFile()) {
        w->show(); // it may lie hidden under a report
        w->raise();
        w->fgData->setFocus();
        return;
    }
    if (w->isOpen()) w->closeWindow();
    w->Form_Load();
}

// The cells move when the grid is resized, so an open editor would no longer lie over its cell. It
// is closed and its text is not committed.
void frmGroups::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
    if (tbCell->isVisible()) hideEditor();
}

// ---------------------------------------------------------------- load

void frmGroups::layoutGrid() {
    // Brings the grid back to its header and one blank row. Form_Load calls it before reading the
    // file, and closeWindow calls it to drop the rows of the closed chart.
    GridBusy busy;
    startGridLayout(columnCaptions(), columnWidths(), columnAlignments());
    for (int c = 0; c < columnCount; ++c) {
        fgData->setTextMatrix(0, c, fgData->textMatrix(0, c).trimmed());
        fgData->setCellFontBold(0, c, true);
        fgData->setCellAlignment(0, c, flexAlign::LeftCenter);
    }
    // Captions and opening balances whole at any zoom. After the captions are
    // final: each caption change measures again every column kept whole.
    for (int c = 0; c < columnCount; ++c)
        if (fgData->colWidth(c) > 0)
            fgData->setColMinText(c, c == colOB ? QStringLiteral("99,99,99,999.00") : QString());
    // No width here is the user's: the columns share the grid, each its longest text
    // whole, and the head column takes what is left.
    for (int c = 0; c < columnCount; ++c)
        fgData->setColFitContent(c, fgData->colWidth(c) > 0);
    fgData->setFillCol(colHead);
    fgData->setFitToWidth(true);
    fgData->setRows(2);
    fgData->setRowData(1, 0);
    // The head column takes what the others leave of the grid's width.
    int sum = 0;
    for (const QString& w : columnWidths().split(QLatin1Char(',')))
        sum += w.toInt();
    // Both figures are in twips. With columns summing to 12000, a grid 14000 wide gives the head
    // column 3000 + 2000 = 5000, and one 10000 wide gives it 4000 - 2000 = 2000. At a shortfall of
    // 3000 or more it stays at 4000, so it never falls to 1000 or below.
    const int width = twips::fromPx(fgData->width(), fgData) - 300;
    if (width >= sum)
        fgData->setColWidth(colHead, 3000 + (width - sum));
    else if (sum - width < 3000)
        fgData->setColWidth(colHead, 4000 - (sum - width));
    else
        fgData->setColWidth(colHead, 4000);
    fgData->setRedraw(true);
}

// Resets all state and lays out a blank grid before the file is opened, so each early return below
// leaves an empty chart on the screen. The GridBusy object lives to the end of the function and so
// also covers the events processed near the end.
void frmGroups::Form_Load() {
    SessionState& s = S();
    YearBook& book = YearBook::instance();
    GridBusy busy;
    hideEditor();
    hidePickList();
    curRow = curCol = editRow = 0;
    typeAhead.clear();
    sortState.fill(0, columnCount);
    newEntryMode = false;
    m_followNewGroup = false;
    m_pickedGroup.clear();
    m_storedCodes.clear();
    lvData->clear();
    for (ctrl_Button* b : {cbDelete, cbEdit, cbSave})
        b->setEnabled(false);

    // The window keeps to the file open now; the path keeps its own case.
    m_file = book.dataFile();
    m_conn = std::make_unique<db::Connection>();
    show();
    raise();
    // layoutGrid works from fgData->width(), so the grid must have its place before it is laid
    // out.
    Form_Resize();
    layoutGrid();

    const Status opened = gMain::yearKeyOf(m_file).open(*m_conn);
    if (!opened) {
        gMain::beepMsg(opened.error(), msgCode::Exclamation, msgCode::OkOnly,
                       QStringLiteral("Error"));
        return;
    }
    const auto loaded = loadChart(*m_conn);
    if (!loaded) {
        gMain::beepMsg(loaded.error(), msgCode::Exclamation, msgCode::OkOnly,
                       QStringLiteral("Error"));
        return;
    }
    // One invalid group code stops the whole load: the code is named to the user and no head is
    // put into the grid.
    if (!loaded->invalidGroupCode.isEmpty()) {
        gMain::beepMsg(invalidGroupText(loaded->invalidGroupCode), msgCode::Information,
                       msgCode::OkOnly);
        return;
    }
    for (const PickItem& p : loaded->groups) {
        auto* item = new QTreeWidgetItem(lvData, {p.code, p.name});
        // The entry for detail accounts has an empty code. It keeps a key in its user data, but
        // lvData_Enter reads the visible text, and insertLedgerRow takes the empty code as a
        // request for a detail row.
        item->setData(0, Qt::UserRole, p.code.isEmpty() ? detailAccountKey() : p.code);
    }
    // The wheel moves the grid a row a notch, as in the main window's grids.
    if (s.isCompiled) gMouseScroll::hookWheel(fgData);
    // The sizes and the name completion must be ready before loadHeadsGrid, which opens the editor
    // straight away when the chart is empty.
    m_sizes = headsTextSizes(*m_conn);

    m_auto = std::make_unique<cls_AutoComplete>();
    m_auto->setDatabasePathName(m_file);
    m_auto->setTableName(QStringLiteral("Heads"));
    m_auto->setFieldName(QStringLiteral("Head_AC"));
    m_auto->setConditionWhere(QString());
    m_auto->Init();

    // The account types, " Account" written " A/c".
    QString typeNames = book.acTypeNames();
    typeNames.replace(QStringLiteral(" Account"), QStringLiteral(" A/c"));
    coCell->clear();
    QStringList types;
    // The list is sorted by name, while the abbreviations that Space steps through in spaceInType
    // keep the order the year book gives them, so positions in the two do not match.
    for (const QString& t : typeNames.split(QLatin1Char(',')))
        types << t.trimmed();
    types.sort(Qt::CaseInsensitive);
    coCell->addItems(types);

    loadHeadsGrid(*loaded);
    // Lets waiting layout and paint events run before the cursor is placed, and holds back keys
    // and clicks until the load is finished.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A visible editor means the chart was empty and typing has already begun in row 1. Otherwise
    // the cursor goes to the blank last row, which gets its row number in colSort so that the
    // load-order sort in headerSort has a number for it too.
    if (!tbCell->isVisible()) {
        const int last = fgData->rows() - 1;
        fgData->setCurrentCell(last, colCode);
        fgData->setTextMatrix(last, colSort, QString::number(last));
        curRow = last;
        curCol = colCode;
        fgData->setFocus();
    }
}

void frmGroups::loadHeadsGrid(const ChartLoad& loaded) {
    YearBook& book = YearBook::instance();
    lblRTitle->setText(book.institution().title);
    lblRSTitle->setText(QStringLiteral("List of Account Heads ") +
                        YearLoader::yearSpan(book.finYear()));
    lblRSTitle->adjustSize();
    Form_Resize();
    if (loaded.rows.isEmpty()) {
        // An empty chart: typing starts with the first head's code.
        curRow = 1;
        curCol = colCode;
        fgData->setCurrentCell(1, colCode);
        openEditor();
        return;
    }
    GridBusy busy;
    fgData->hide();
    fgData->setRedraw(false);
    // The header and a blank last row come on top of the heads: 40 heads make 42 rows, with the
    // heads in rows 1 to 40 and the blank one at 41.
    fgData->setRows(int(loaded.rows.size()) + 2);
    for (int i = 0; i < loaded.rows.size(); ++i) {
        const Row& r = loaded.rows[i];
        const int row = i + 1;
        for (int c = 0; c < columnCount; ++c)
            if (!r.cells[c].isEmpty()) fgData->setTextMatrix(row, c, r.cells[c]);
        fgData->setRowData(row, r.groupNo);
        if (r.isGroupRow()) {
            fgData->setCellFontBold(row, colCode, true);
            fgData->setCellFontBold(row, colHead, true);
            isGroupRow(row, true);
        }
        // The code as stored is kept under the row's colSort number and not under its position, so
        // sorting, inserting or retyping a code does not lose it. gridRow looks it up again.
        m_storedCodes.insert(r.cell(colSort).toInt(), r.storedCode);
    }
    // A group's sum or a carried opening may pass the widest typed figure: O/B holds it whole.
    QString widestOB = QStringLiteral("99,99,99,999.00");
    for (const Row& r : loaded.rows)
        if (r.trimmed(colOB).size() > widestOB.size()) widestOB = r.trimmed(colOB);
    if (fgData->colWidth(colOB) > 0) fgData->setColMinText(colOB, widestOB);
    fgData->setRedraw(true);
    fgData->show();
}

void frmGroups::Form_Resize() {
    if (isMinimized()) return;
    const GridPlace grid = placeFrame({2000, 2400, 600});
    const int gridTop = grid.top;
    const int gridW = grid.width;
    const int gridH = grid.height;
    // The pick list hangs at the grid's right edge.
    const int popW = 4965;
    // Measured in twips. A grid 5000 high gives a list 4400 high. The floor of 900 leaves 600 for
    // the rows under the 300 of headings, even in a very low window.
    const int popH = qMax(900, gridH - 600);
    pbPop->setGeometry(px(120 + gridW - popW, this), px(gridTop + 500, this), px(popW, this),
                       px(popH, this));
    lblPop[0]->setGeometry(0, 0, px(1000, this), px(300, this));
    lblPop[1]->setGeometry(px(1000, this), 0, px(popW - 1000, this), px(300, this));
    lvData->setGeometry(0, px(300, this), px(popW, this), px(popH - 300, this));
    lvData->setColumnWidth(0, px(1000, this));
}

// Closes without asking and drops whatever was not saved. Afterwards m_conn is null and the grid
// is blank, so a caller that may have triggered it must stop, or check isVisible() as shiftTabKey
// does.
void frmGroups::closeWindow() {
    hideEditor();
    hidePickList();
    tmrKeys->stop();
    typeAhead.clear();
    hide();
    forgetCovered();
    if (S().isCompiled) gMouseScroll::unhookWheel(fgData);
    // tbCell outlives the completion object, so the two are parted before the object is destroyed.
    if (m_auto) m_auto->setTheTextbox(nullptr);
    m_auto.reset();
    m_conn.reset();
    m_file.clear();
    m_storedCodes.clear();
    layoutGrid();
}

// With mark set it first turns the row into a group row, in type and colour; without it, it only
// asks. The answer rests on the colTType cell, so a row from New Group, whose type is blank, does
// not count as a group yet.
bool frmGroups::isGroupRow(int row, bool mark) {
    if (mark) {
        fgData->setTextMatrix(row, colTType, kindGroup);
        setRowBackColor(row, groupBack);
    }
    return fgData->textMatrix(row, colTType) == kindGroup;
}

void frmGroups::setRowBackColor(int row, const QColor& colour) {
    GridBusy busy;
    for (int c = 0; c < columnCount; ++c)
        fgData->setCellBackColor(row, c, colour);
}

// Builds the row that the chart's rules and saveChart work on. A row inserted since the load has a
// blank colSort and therefore gets no stored code, whatever is typed in its code cell.
Row frmGroups::gridRow(int row) const {
    Row r;
    for (int c = 0; c < columnCount; ++c)
        r.cells[c] = fgData->textMatrix(row, c);
    r.groupNo = fgData->rowData(row);
    const QString sort = r.cell(colSort).trimmed();
    if (!sort.isEmpty()) r.storedCode = m_storedCodes.value(sort.toInt());
    return r;
}

// Item i of the list is grid row i + 1, and changeCode relies on that when it writes codes back.
// Folded and blank rows are included.
QList<Row> frmGroups::gridRows() const {
    QList<Row> rows;
    for (int r = 1; r < fgData->rows(); ++r)
        rows << gridRow(r);
    return rows;
}

// Read afresh for each check, so a lock set while the chart is open counts from then on.
Rights frmGroups::rights() const {
    return Rights{YearBook::instance().institution().lockRec, S().officerLogin};
}

// A check with a side effect: when the connection is gone or another file is open, it tells the
// user and closes the chart. A caller that gets false must return without touching the rows or
// m_conn.
bool frmGroups::fileStillOurs() {
    if (m_conn && m_conn->isOpen() && m_file == YearBook::instance().dataFile()) return true;
    gMain::beepMsg(QStringLiteral("The data file was changed. The chart is closed unsaved."),
                   msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
    closeWindow();
    return false;
}

// The search includes row from itself and gives -1 when there is no match. Both sides go through
// codeKey, so codes are compared by key and not by their text.
int frmGroups::findCode(const QString& code, int from) const {
    for (int r = from; r < fgData->rows(); ++r)
        if (codeKey(fgData->textMatrix(r, colCode)) == codeKey(code)) return r;
    return -1;
}

// ---------------------------------------------------------------- grid events

void frmGroups::fgData_EnterCell() {
    // Moves made by code while gridBusy is set are ignored here; that code sets curRow and curCol
    // itself.
    if (S().gridBusy) return;
    curRow = fgData->row();
    curCol = fgData->col();
}

void frmGroups::fgData_Click() {
    if (S().gridBusy) return;
    const int row = fgData->mouseRow();
    const int col = fgData->mouseCol();
    // Row 0 is the header: a click there sorts, except in column 0.
    if (row == 0) {
        if (col > 0) headerSort(col);
        return;
    }
    if (row < 0 || col < 0) return;
    cbEdit->setEnabled(true);
    curRow = fgData->row();
    curCol = fgData->col();
    if (col == colMark) {
        hideEditor();
        if (isGroupRow(curRow, false)) foldGroup(curRow);
    } else if (col == colCode && !fgData->textMatrix(curRow, colCode).trimmed().isEmpty()) {
        hideEditor();
        return;
    } else if (tbCell->isVisible()) {
        coCell->hide();
        coOBReqd->hide();
        // Within the row being edited the click takes the editor along to the clicked cell.
        // openEditor loads that cell's text, so typing not yet entered in the old cell is dropped.
        // A click in another row closes the editor.
        if (curRow == editRow)
            openEditor();
        else
            hideEditor();
        cbDelete->setEnabled(false);
    } else {
        cbDelete->setEnabled(true);
    }
    for (ctrl_Button* b : {cbGroup, cbLedger, cbSave})
        b->setEnabled(true);
}

void frmGroups::foldGroup(int row) {
    const bool folding = fgData->textMatrix(row, colMark) == markOpen;
    cbDelete->setEnabled(folding);
    const qint64 group = fgData->rowData(row);
    GridBusy busy;
    // The ledgers of a group are the rows after it that carry the same row data. Group rows are
    // stepped over, and the first ledger with another number ends the walk: after group 3, rows
    // numbered 3, 3 and 4 have the first two folded.
    for (int r = row + 1; r < fgData->rows(); ++r) {
        if (isGroupRow(r, false)) continue;
        if (fgData->rowData(r) != group) break;
        fgData->setRowHeight(r, folding ? 0 : unfoldedHeight);
    }
    fgData->setTextMatrix(row, colMark, folding ? markFolded : markOpen);
}

// Each column steps through its own cycle: the first click makes the state 1 (ascending), the
// second 2 (descending), and the third (2 + 1) % 3 = 0, which restores the load order held in
// colSort.
void frmGroups::headerSort(int col) {
    hideEditor();
    int& state = sortState[col];
    state = (state + 1) % 3;
    const int last = fgData->rows() - 1;
    if (last < 1) return;
    GridBusy busy;
    if (state == 0)
        fgData->sortRows(1, last, colSort, flexSort::NumericAscending);
    else
        fgData->sortRows(1, last, col,
                         state == 1 ? flexSort::GenericAscending : flexSort::GenericDescending);
}

// Setting k.key to 0 marks the key as consumed. Escape and plain Delete are dealt with first,
// whatever the column; the rules after them depend on the column the cursor is in.
void frmGroups::fgData_KeyDown(FlexKey& k) {
    const int key = vbKey(k.key);
    if (key == 27) {
        hidePickList();
        hideEditor();
        dropIncompleteRow();
        k.key = 0;
        return;
    }
    if (key == 46 && k.shift == 0) {
        deleteRow();
        k.key = 0;
        return;
    }
    const int col = fgData->col();
    // Ctrl+F2 on a name opens the pick list without an editor. 113 is the one code that
    // tbCell_KeyDown accepts while the editor is hidden, and it goes on to the list only if the
    // row is a group.
    if (key == 113 && k.shift == 2) {
        if (col == colHead && fgData->row() >= 2) {
            int code = key;
            tbCell_KeyDown(code, k.shift);
        }
        k.key = 0;
        return;
    }
    if (col >= colGD) {
        // Nothing is typed into the grid's own cells there; the editor takes it.
        if (!(key >= 48 && key <= 57 && k.shift == 0)) k.key = 0;
        return;
    }
    if (col == colCode || col == colHead) {
        typeAheadKey(key);
        // Letters and digits have done their work as search text and are kept from the grid. Codes
        // below 48, among them the arrows and Enter, pass on to it.
        if (key >= 48 && key != 200) k.key = 0;
    }
}

// Finds a row by the first characters of the column the cursor is in. Typing B, A, N looks for
// "B", "BA" and "BAN" in turn, each time from the top row. A character is added even when nothing
// matches, so a mistyped one keeps the search empty until typeAhead is cleared.
void frmGroups::typeAheadKey(int key) {
    const int col = fgData->col();
    // Digits belong to a search among codes, but among names a digit clears the search text, as
    // does any key below the limit.
    const int clearBelow = col == colCode ? 48 : 65;
    if (key < clearBelow || key == 200) {
        typeAhead.clear();
        return;
    }
    const QString search = typeAhead + QChar(key);
    for (int r = 1; r < fgData->rows(); ++r) {
        if (fgData->textMatrix(r, col).startsWith(search, Qt::CaseInsensitive)) {
            fgData->setCurrentCell(r, col);
            fgData->setTopRow(r);
            curRow = r;
            break;
        }
    }
    typeAhead += QChar(key);
    if (!tmrKeys->isActive()) tmrKeys->start();
}

// ---------------------------------------------------------------- the editor

int frmGroups::textLimit(int col) const {
    // 0 means no limit, either because the column has no text field in Heads or because
    // headsTextSizes gave no size for it. The sizes are looked up by upper-case field name.
    const char* name = headsColumnOf(col);
    return name ? m_sizes.value(QString::fromLatin1(name).toUpper(), 0) : 0;
}

void frmGroups::cbEdit_Click() {
    openEditor();
}

// Opens the editor on the cell at curRow, curCol, which the caller sets first, and loads its text
// from the grid. Out-of-range positions do nothing, so stepping past the last column is harmless.
// editRow keeps the row being edited when curRow later moves on.
void frmGroups::openEditor() {
    if (curRow < 1 || curRow >= fgData->rows() || curCol < 1 || curCol >= columnCount) return;
    editRow = curRow;
    {
        GridBusy busy;
        fgData->setCurrentCell(curRow, curCol);
    }
    // Measured after the cell was made current, because that may scroll the grid. GridBusy covered
    // that step so the scroll handler would not close the editor.
    QRect cell = fgData->cellRect(curRow, curCol);
    if (curCol == colHead) cell.setWidth(cell.width() * 2);
    tbCell->setGeometry(cell);
    tbCell->setFont(fgData->font());
    tbCell->setText(fgData->textMatrix(curRow, curCol));
    // Names complete from the stored heads; no other column does.
    if (m_auto) m_auto->setTheTextbox(curCol == colHead ? tbCell : nullptr);
    tbCell->show();
    tbCell->raise();
    tbCell->setFocus();
    tbCell->selectAll();
    coCell->hide();
    coOBReqd->hide();
    // In these two columns a box lies over the right part of the cell, with tbCell still visible
    // beneath it. commitEditor reads tbCell alone, so the box's choice must be copied there before
    // Enter is passed on.
    if (curCol == colType || curCol == colOBReqd) {
        QComboBox* box = curCol == colType ? coCell : coOBReqd;
        // QRect::right() is left + width - 1, hence the + 1 in the box's position. A cell from 100
        // with width 50 has right() 149, so a box 120 wide starts at 30 and ends on the same pixel
        // as the cell.
        const int w = px(curCol == colType ? 1755 : 915, this);
        // The box keeps to its row; its list is as wide as its longest item.
        box->setGeometry(cell.right() - w + 1, cell.top(), w, cell.height());
        int widest = 0;
        for (int i = 0; i < box->count(); ++i)
            widest = qMax(widest, box->view()->fontMetrics().horizontalAdvance(box->itemText(i)));
        box->view()->setMinimumWidth(
            widest + 2 * box->view()->frameWidth() +
            box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box) + px(200, this));
        box->setEditText(tbCell->text());
        box->show();
        box->raise();
        box->setFocus();
        box->lineEdit()->selectAll();
    }
}

void frmGroups::hideEditor() {
    tbCell->hide();
    coCell->hide();
    coOBReqd->hide();
}

// Takes the current row out of the grid when its code or name is blank; the file is not touched.
// With only the header and one row left, the row stays, so there is always a row to type in.
void frmGroups::dropIncompleteRow() {
    if (curRow < 1 || curRow >= fgData->rows()) return;
    const bool incomplete = fgData->textMatrix(curRow, colCode).trimmed().isEmpty() ||
                            fgData->textMatrix(curRow, colHead).trimmed().isEmpty();
    if (!incomplete || fgData->rows() <= 2) return;
    GridBusy busy;
    fgData->removeItem(curRow);
    curRow = qMin(curRow, fgData->rows() - 1);
    fgData->setCurrentCell(curRow, qMax(1, curCol));
}

void frmGroups::escapeKey() {
    hideEditor();
    hidePickList();
    dropIncompleteRow();
    // The selection is the current row's cell again (the grid selects one cell at a time).
    const int row = qBound(1, fgData->row(), qMax(1, fgData->rows() - 1));
    fgData->setCurrentCell(row, fgData->col());
    fgData->setFocus();
}

bool frmGroups::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tbCell && event->type() == QEvent::MouseButtonDblClick) {
        // The cell afresh; an open pick list searches what it holds.
        openEditor();
        if (m_editor->listShown()) {
            m_editor->searchCellText();
            tbCode_Change();
        }
        return true;
    }
    // Below this point there are only key presses. Returning true keeps the key from the widget,
    // and returning false lets the widget handle it as usual.
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* ke = static_cast<QKeyEvent*>(event);
    const int key = vbKey(ke->key());
    const int shift = shiftBits(ke->modifiers());
    if (watched == tbCell) {
        // The opening's filter: digits, the point, Delete, Backspace and the arrows.
        if (curCol == colOB && key != 13 && key != 27 && key != 9) {
            const bool allowed = (key >= 48 && key <= 57) || ke->key() == Qt::Key_Period ||
                                 (key >= 35 && key <= 40) || key == 8 || key == 46;
            return !allowed;
        }
        int code = key;
        if (ke->key() == Qt::Key_Backtab) code = 9;
        // pickListKey needs the event itself to replay the character. The pointer is valid only
        // during this call, so it is cleared straight after.
        m_editorKey = ke;
        // Qt reports Shift+Tab as Key_Backtab, so the Shift bit is set here whatever the modifiers
        // say; tbCell_KeyDown tells the two directions apart by it.
        tbCell_KeyDown(code, ke->key() == Qt::Key_Backtab ? (shift | 1) : shift);
        m_editorKey = nullptr;
        // 0 stands for "consumed". Keys that vbKey itself maps to 0, such as F5, therefore stop
        // here as well.
        return code == 0;
    }
    if (watched == coCell || watched == coCell->lineEdit()) {
        if (key == 13) {
            coCell_Enter();
            return true;
        }
        if (key == 27) {
            hideEditor();
            fgData->setFocus();
            return true;
        }
        return false;
    }
    if (watched == coOBReqd || watched == coOBReqd->lineEdit()) {
        if (key == 13) {
            coOBReqd_Enter();
            return true;
        }
        if (key == 27) {
            hideEditor();
            fgData->setFocus();
            return true;
        }
        return false;
    }
    if (watched == lvData) {
        if (key == 27) {
            hidePickList();
            hideEditor();
            // Back on the cell the list was opened from.
            if (curRow >= 1 && curRow < fgData->rows() && curCol >= 0 && curCol < fgData->cols())
                fgData->setCurrentCell(curRow, curCol);
            fgData->setFocus();
            return true;
        }
        if (key == 13) {
            lvData_Enter();
            return true;
        }
        if ((key >= 48 && key <= 57) || (key >= 65 && key <= 90)) {
            showSearchBox(key, ke->text());
            return true;
        }
        return false;
    }
    if (watched == tbCode) {
        if (key == 27) {
            hidePickList();
            return true;
        }
        if (key == 13) {
            tbCode->hide();
            lvData_Enter();
            return true;
        }
        // Paging in the search box moves the list. sendEvent delivers before it returns, so an
        // event on the stack is enough; the copy comes back through this filter as the list's own
        // key and is let through.
        if (key == 33 || key == 34) {
            lvData->setFocus();
            QKeyEvent copy(QEvent::KeyPress, ke->key(), ke->modifiers());
            QCoreApplication::sendEvent(lvData, &copy);
            return true;
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

// The editor's key rules, also called by the two boxes with code 13 once they have filled tbCell.
// keyCode is 0 on return when the key was consumed; other keys are left to the line edit.
void frmGroups::tbCell_KeyDown(int& keyCode, int shift) {
    if (!tbCell->isVisible() && keyCode != 113) return;
    switch (keyCode) {
    case 13:
        enterKey();
        keyCode = 0;
        return;
    case 9:
        // Tab and Shift+Tab commit as Enter does.
        if (shift & 1)
            shiftTabKey();
        else
            enterKey();
        keyCode = 0;
        return;
    case 27:
        escapeKey();
        keyCode = 0;
        return;
    // Space picks a value instead of being typed: in the type column it steps through the
    // abbreviations, in colOBReqd it brings up the list.
    case 32:
        if (curCol == colType) {
            spaceInType();
            keyCode = 0;
        } else if (curCol == colOBReqd) {
            coOBReqd->show();
            coOBReqd->raise();
            keyCode = 0;
        }
        return;
    default:
        // On a stored group's row the code and the name look groups up in the pick list.
        if ((curCol == colCode || curCol == colHead) && keyCode != 0 && curRow >= 1 &&
            curRow < fgData->rows() && isGroupRow(curRow, false))
            pickListKey(keyCode);
        return;
    }
}

// Passes a key on to the list of groups, opening it if needed. keyCode becomes 0 in every case, so
// Qt does not deliver the key to the editor; where the editor should still have it, it is handed
// over by hand below.
void frmGroups::pickListKey(int& keyCode) {
    QKeyEvent* typed = m_editorKey;
    Qt::Key move = Qt::Key_unknown;
    switch (keyCode) {
    case 33:
        move = Qt::Key_PageUp;
        break;
    case 34:
        move = Qt::Key_PageDown;
        break;
    case 38:
        move = Qt::Key_Up;
        break;
    case 40:
        move = Qt::Key_Down;
        break;
    default:
        break;
    }
    keyCode = 0;
    if (pbPop->isVisible()) {
        // The list is open: the key goes on to it, a character to its search box.
        lvData->setFocus();
        if (move != Qt::Key_unknown) {
            QKeyEvent copy(QEvent::KeyPress, move, Qt::NoModifier);
            // Only characters from "0" upwards are passed on. The copy goes through eventFilter as
            // a key of lvData, where a digit or letter opens the search box.
            QCoreApplication::sendEvent(lvData, &copy);
        } else if (typed && !typed->text().isEmpty() && typed->text().at(0).unicode() >= 48) {
            QKeyEvent copy(QEvent::KeyPress, typed->key(), Qt::NoModifier, typed->text());
            QCoreApplication::sendEvent(lvData, &copy);
        }
        return;
    }
    // The key first does its usual work in the editor, so a group's code can still be
    // typed over and committed by Enter; the list then opens on what the editor holds.
    const bool editing = typed && tbCell->isVisible();
    const bool typedText = editing && move == Qt::Key_unknown && !typed->text().isEmpty();
    // A direct call to event() skips the event filters, so the key does not come back here through
    // eventFilter.
    if (editing && move == Qt::Key_unknown) static_cast<QObject*>(tbCell)->event(typed);
    // The search starts from the editor's text after the key, or from the cell when there is no
    // editor. If "Sa" was completed to "Sales" with "les" selected, 2 + 3 equals the length 5, and
    // the text is cut back to "Sa".
    QString seed = editing ? tbCell->text() : fgData->textMatrix(curRow, curCol);
    // A completion the editor offered (selected to the end) is no part of what was typed.
    if (typedText && tbCell->hasSelectedText() &&
        tbCell->selectionStart() + tbCell->selectedText().size() == seed.size())
        seed = seed.left(tbCell->selectionStart());
    pbPop->show();
    pbPop->raise();
    lvData->setFocus();
    tbCode->setText(seed);
    tbCode->setCursorPosition(int(seed.size()));
    tbCode_Change();
}

// An empty cell gets the first abbreviation and a listed one the next. After the last, value() is
// out of range and gives an empty string, so another Space starts again from the first. Text that
// is not in the list is left as it is.
void frmGroups::spaceInType() {
    coCell->show();
    coCell->raise();
    const QStringList abbrs = YearBook::instance().acTypeAbbrs().split(QLatin1Char(','));
    const QString now = tbCell->text().trimmed();
    int at = -1;
    for (int i = 0; i < abbrs.size(); ++i)
        if (!now.isEmpty() && abbrs[i].trimmed() == now) at = i;
    if (now.isEmpty())
        tbCell->setText(abbrs.value(0).trimmed());
    else if (at >= 0)
        tbCell->setText(abbrs.value(at + 1).trimmed());
}

// Goes on only after Done. Stay leaves the user in the same cell, and after Ended the commit has
// already dealt with the editor or the chart.
void frmGroups::enterKey() {
    if (!tbCell->isVisible()) return;
    const Commit c = commitEditor();
    if (c != Commit::Done) return;
    // The next column of the row.
    curCol += 1;
    openEditor();
}

// Commits the cell and goes one column back. The column is noted first, because committing the
// last one may insert a new row and move curCol. Ended does not stop the move unless the chart
// itself was closed. Columns of width 0 are passed over.
void frmGroups::shiftTabKey() {
    if (curCol <= colCode) return;
    const int col = curCol;
    const Commit c = commitEditor();
    if (c == Commit::Stay || !isVisible()) return;
    curCol = col - 1;
    while (curCol > colCode && fgData->colWidth(curCol) == 0)
        --curCol;
    curRow = editRow;
    openEditor();
}

// Checks the editor's text by the rules of its column and writes the cell. Done means written, so
// the caller may move on; Stay means the editor stays open on the cell; Ended means there is
// nothing more to edit there, because the row is finished or the chart was saved or closed.
frmGroups::Commit frmGroups::commitEditor() {
    cbSave->setEnabled(true);
    QString t = tbCell->text().trimmed();
    const QString cellText = fgData->textMatrix(curRow, curCol);
    switch (curCol) {
    case colCode:
        return commitCode(t.toUpper());
    case colGD:
    case colCrDr:
    case colIEAL:
    case colBankID:
        t = t.toUpper();
        break;
    case colOB: {
        // The figure the cell shows already (a group's sum, a carried balance) stays as it is.
        if (!t.isEmpty() && t == cellText.trimmed()) break;
        // Empty text counts as 0 and is no error. The amount is then held in paise, so the test
        // against 0 is exact.
        const auto amount = gMain::parseAmount(t.isEmpty() ? QStringLiteral("0") : t, true);
        if (!amount) {
            gMain::beepMsg(amount.error(), msgCode::Exclamation, msgCode::OkOnly,
                           QStringLiteral("Error"));
            tbCell->setFocus();
            return Commit::Stay;
        }
        if (*amount != 0 && opensAtZero(gridRow(curRow))) {
            // Not carried from year to year: an opening typed here would count unseen.
            gMain::beepMsg(QString::fromLatin1(noOpeningText), msgCode::Information,
                           msgCode::OkOnly);
            t.clear();
            break;
        }
        t = gMain::formatAmount(gMain::fromPaise(*amount));
        break;
    }
    case colHead:
        // The other rows are searched only if the name changed by more than its case, so "cash"
        // can become "Cash" without a search. A blank name passes here; Escape later drops such a
        // row.
        if (t.compare(cellText.trimmed(), Qt::CaseInsensitive) != 0) {
            for (int r = 1; r < fgData->rows(); ++r) {
                if (r == curRow || t.isEmpty()) continue;
                if (fgData->textMatrix(r, colHead).trimmed().compare(t, Qt::CaseInsensitive) == 0) {
                    gMain::beepMsg(QStringLiteral("Can't accept duplicate entry."),
                                   msgCode::Information, msgCode::OkOnly);
                    tbCell->setFocus();
                    return Commit::Stay;
                }
            }
        }
        break;
    case colOBReqd:
        // The first Enter only offers the value above, and the second commits it because the text
        // is no longer empty. Row 1 has just the header above it, so it gets no offer.
        if (t.isEmpty() && curRow >= 2) {
            // The row above's choice, committed by the next Enter.
            tbCell->setText(fgData->textMatrix(curRow - 1, colOBReqd));
            coOBReqd->setEditText(tbCell->text());
            return Commit::Stay;
        }
        break;
    default:
        break;
    }
    // Text put in by a box or by setText never met the length warning, so it is cut to the field's
    // size here. Codes do not pass this point: commitCode writes them itself.
    const int limit = textLimit(curCol);
    if (limit > 0 && t.size() > limit) t = t.left(limit);
    fgData->setTextMatrix(curRow, curCol, t);
    if (curCol == colOBReqd) {
        // The row is done; New Group and New Ledger open one more.
        hideEditor();
        tbCode->clear();
        // Each press of a button leads to one further ledger: the flag is cleared first, so
        // finishing that ledger adds no other. After New Group with code K the ledger goes under
        // K; after New Ledger it goes under the group last picked.
        if (newEntryMode) {
            newEntryMode = false;
            const QString group =
                m_followNewGroup ? fgData->textMatrix(editRow, colCode).trimmed() : m_pickedGroup;
            m_followNewGroup = false;
            insertLedgerRow(group);
        }
        return Commit::Ended;
    }
    return Commit::Done;
}

// Checks a code against the file, then against the other grid rows, then for the form of a group
// code. A new row just takes the code; a stored head with a different code goes through
// changeCode, which saves at once.
frmGroups::Commit frmGroups::commitCode(const QString& text) {
    const QString old = fgData->textMatrix(curRow, colCode).trimmed();
    const Row row = gridRow(curRow);
    auto refuse = [this](const QString& prompt, int icon) {
        gMain::beepMsg(prompt, icon, msgCode::OkOnly);
        tbCell->setFocus();
        return Commit::Stay;
    };
    if (text.isEmpty()) {
        // A code once given cannot be cleared, but a new row may move on to its name with the code
        // still blank.
        if (!old.isEmpty()) return refuse(QString(), 0);
    } else {
        if (!fileStillOurs()) return Commit::Ended;
        // A stored head's own code, or another stored head's (saved since the load too).
        const auto stored = headExists(*m_conn, text);
        if (!stored) return refuse(stored.error(), msgCode::Exclamation);
        if (*stored)
            return refuse(QStringLiteral("Account Code Exists. Can't be Duplicated."),
                          msgCode::Question);
        for (int r = 1; r < fgData->rows(); ++r)
            if (r != curRow && codeKey(fgData->textMatrix(r, colCode)) == codeKey(text))
                return refuse(QStringLiteral("Can't accept duplicate entry."),
                              msgCode::Information);
        // cbGroup_Click leaves the type blank and sets the open mark, and this pair is how its row
        // is recognised before the first save.
        const bool newGroupRow =
            !row.isStored() && row.cell(colTType).isEmpty() && row.cell(colMark) == markOpen;
        if (newGroupRow && !isGroupCode(text))
            return refuse(QStringLiteral("A Group Code is a single letter."), msgCode::Information);
        if (row.isStored() && codeKey(text) != codeKey(old)) return changeCode(old, text);
    }
    fgData->setTextMatrix(curRow, colCode, text);
    return Commit::Done;
}

// Gives a stored head a new code and saves the whole chart. The rows are copied, checked and
// recoded outside the grid, so a refusal or a "No" leaves the grid as it was.
frmGroups::Commit frmGroups::changeCode(const QString& oldCode, const QString& newCode) {
    const Row row = gridRow(curRow);
    const bool group = row.isGroupRow() && row.trimmed(colGroup).isEmpty();
    QString question;
    // The question follows the code typed. "12" asks about a ledger code, "K" on a group row about
    // the group's code, and "K" on a ledger row about moving it to group K.
    if (!isLetterCode(newCode))
        question = QStringLiteral("Are you sure to change the Ledger code");
    else if (group)
        question = QStringLiteral("Are you sure to modify the Group Code.");
    else
        question = QStringLiteral("Are you sure to move the Ledger to another Group");
    if (gMain::beepMsg(question, msgCode::Question, msgCode::YesNo) != msgCode::Yes) {
        tbCell->setText(oldCode);
        tbCell->setFocus();
        tbCell->selectAll();
        return Commit::Stay;
    }
    QList<Row> rows = gridRows();
    // gridRows starts at grid row 1, so row 5 of the grid is item 4 of the list.
    const int index = curRow - 1;
    const auto check = checkRecode(*m_conn, rows, index, newCode, rights());
    if (!check) {
        gMain::beepMsg(check.error(), msgCode::Exclamation, msgCode::OkOnly,
                       QStringLiteral("Error"));
        return Commit::Stay;
    }
    if (!check->ok()) {
        const bool locked = check->refusal == Refusal::Locked;
        gMain::beepMsg(check->text, locked ? msgCode::Exclamation : msgCode::Information,
                       msgCode::OkOnly, locked ? QStringLiteral("Error") : QString());
        hideEditor();
        fgData->setFocus();
        return Commit::Ended;
    }
    // The grid takes the new codes (a group's ledgers follow), then Save writes them all.
    applyRecode(rows, index, newCode);
    {
        GridBusy busy;
        for (int i = 0; i < rows.size(); ++i) {
            fgData->setTextMatrix(i + 1, colCode, rows[i].cell(colCode));
            fgData->setTextMatrix(i + 1, colGroup, rows[i].cell(colGroup));
        }
    }
    // Save takes the grid as a whole, other unsaved edits included, and closes the chart when it
    // succeeds. If it fails, the chart stays open with the new codes in the grid.
    hideEditor();
    cbSave_Click();
    return Commit::Ended;
}

// Takes the account type chosen or typed. The list is searched with the text as it stands, before
// "Account" is shortened to "A/c" for the cell.
void frmGroups::coCell_Enter() {
    QString t = coCell->currentText();
    const QString typed = t;
    bool listed = false;
    for (int i = 0; i < coCell->count(); ++i)
        if (!t.isEmpty() && coCell->itemText(i).compare(t, Qt::CaseInsensitive) == 0) listed = true;
    t.replace(QStringLiteral("Account"), QStringLiteral("A/c"));
    tbCell->setText(t);
    QString forAbbr = t;
    const QString abbr = getAbbr(forAbbr);
    // A type that is not in the list is stored with "Account" written out: "Loan A/c" goes to the
    // file as "Loan Account". It joins the list only if that worked. If the file has changed, the
    // chart is closed by now, and the Enter passed on below finds the editor hidden and does
    // nothing.
    if (!listed && !abbr.isEmpty() && fileStillOurs()) {
        QString account = typed;
        account.replace(QStringLiteral("A/c"), QStringLiteral("Account"));
        const Status st = addAccountType(*m_conn, account, abbr);
        if (st)
            coCell->addItem(typed);
        else
            gMain::beepMsg(QStringLiteral("The account type was not added to the file.\r\n") +
                               st.error(),
                           msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
    }
    coCell->hide();
    int code = 13;
    tbCell_KeyDown(code, 0);
}

void frmGroups::coOBReqd_Enter() {
    tbCell->setText(coOBReqd->currentText());
    int code = 13;
    tbCell_KeyDown(code, 0);
    if (tbCell->isVisible() && curCol == colOBReqd) {
        // Still on the cell (the row above's choice offered, or nothing chosen): the list
        // keeps the keys.
        coOBReqd->setEditText(tbCell->text());
        coOBReqd->show();
        coOBReqd->raise();
        coOBReqd->setFocus();
        coOBReqd->lineEdit()->selectAll();
        return;
    }
    coOBReqd->hide();
    // The row is done: the keys stay in the chart.
    if (isVisible() && !isAncestorOf(QApplication::focusWidget())) fgData->setFocus();
}

// ---------------------------------------------------------------- new rows

void frmGroups::cbGroup_Click() {
    hideEditor();
    GridBusy busy;
    // The type stays blank and the row data 0: commitCode takes a new row with the open mark and
    // no type for a group and insists on a single letter.
    fgData->addItem(QString());
    const int row = fgData->rows() - 1;
    fgData->setTextMatrix(row, colMark, markOpen);
    fgData->setRowData(row, 0);
    curRow = row;
    curCol = colCode;
    fgData->setCurrentCell(row, colCode);
    fgData->setTopRow(row);
    fgData->setFocus();
    newEntryMode = true;
    m_followNewGroup = true;
    openEditor();
}

// No row is added yet. It comes when a group is chosen from the list, in lvData_Enter;
// newEntryMode stays set until that row is finished.
void frmGroups::cbLedger_Click() {
    hideEditor();
    newEntryMode = true;
    m_followNewGroup = false;
    m_editor->showList();
}

void frmGroups::hidePickList() {
    m_editor->hideList(true);
}

void frmGroups::lvData_Enter() {
    QTreeWidgetItem* item = lvData->currentItem();
    hidePickList();
    hideEditor();
    // In Qt an item can be current without being selected, and only a selected one counts as a
    // choice.
    if (!item || !item->isSelected()) return;
    cbSave->setEnabled(true);
    m_pickedGroup = item->text(0).trimmed();
    insertLedgerRow(m_pickedGroup);
}

void frmGroups::showSearchBox(int key, const QString& ch) {
    // The flag is true for a digit and false for a letter. The character is put in by code, so the
    // search has to be started by hand.
    m_editor->openSearch(key <= 57, ch.toUpper());
    tbCode_Change();
}

void frmGroups::tbCode_Change() {
    m_editor->findInList();
}

// Adds a row for a ledger of group code or, when code is empty, for a detail account, and opens
// the editor on its code. at is the row to insert before; it stays -1 when the new row belongs at
// the very end.
void frmGroups::insertLedgerRow(const QString& code) {
    GridBusy busy;
    const int last = fgData->rows() - 1;
    int at = -1;
    if (!code.isEmpty()) {
        const int groupRow = findCode(code);
        if (groupRow < 0) {
            gMain::showStatus(QStringLiteral("Group ") + code + QStringLiteral(" not found."));
            return;
        }
        // A folded group is opened first, so the new row appears among its visible ledgers.
        if (fgData->textMatrix(groupRow, colMark) == markFolded) {
            for (int r = groupRow + 1; r < fgData->rows(); ++r) {
                if (fgData->textMatrix(r, colTType) != kindLedger ||
                    codeKey(fgData->textMatrix(r, colGroup)) != codeKey(code))
                    break;
                fgData->setRowHeight(r, unfoldedHeight);
            }
            fgData->setTextMatrix(groupRow, colMark, markOpen);
        }
        // Finds the end of the group's block. With group K in row 5, its ledgers in 6 to 8 and
        // group L in 9, at becomes 9 and L moves down to 10. Ledger rows whose group is still
        // blank count as part of the block.
        for (int r = groupRow + 1; r <= last; ++r) {
            const QString group = fgData->textMatrix(r, colGroup).trimmed();
            const bool inBlock = codeKey(group) == codeKey(code) ||
                                 (group.isEmpty() && fgData->textMatrix(r, colTType) == kindLedger);
            if (!inBlock) {
                at = r;
                break;
            }
        }
        if (at < 0) {
            fgData->addItem(QString());
            at = fgData->rows() - 1;
        } else {
            fgData->addItem(QStringLiteral(" "), at);
        }
        fgData->setTextMatrix(at, colTType, kindLedger);
        fgData->setTextMatrix(at, colGroup, code);
    } else {
        // A detail row goes before the first other row whose code has no numeric value: val("12")
        // is 12 and is passed, while a letter gives 0 and stops the search. Rows without a code
        // and existing detail rows are passed over.
        for (int r = 1; r <= last; ++r) {
            const QString c = fgData->textMatrix(r, colCode).trimmed();
            if (c.isEmpty() || fgData->textMatrix(r, colTType) == kindDetail) continue;
            if (gMain::val(c) == 0) {
                at = r;
                break;
            }
        }
        if (at < 0) {
            fgData->addItem(QString());
            at = fgData->rows() - 1;
        } else {
            fgData->addItem(QStringLiteral(" "), at);
        }
        fgData->setTextMatrix(at, colTType, kindDetail);
    }
    fgData->setRowData(at, 0);
    curRow = at;
    curCol = colCode;
    fgData->setCurrentCell(curRow, curCol);
    // Keeps two rows above the new one in view: for row 10 the top row is 8. In row 1 there is
    // nothing to keep.
    if (curRow >= 2) fgData->setTopRow(curRow - 2);
    fgData->setFocus();
    openEditor();
}

// ---------------------------------------------------------------- save, delete, close

bool frmGroups::cbSave_Click() {
    if (!fileStillOurs()) return false;
    cbEdit->setEnabled(false);
    hideEditor();
    Result<SaveOutcome> saved = Result<SaveOutcome>::fail(QString());
    {
        // The scope ends before any message is shown, so the program is not marked busy while a
        // question waits for an answer.
        gMain::BusyScope busy;
        saved = saveChart(*m_conn, gridRows(), rights());
    }
    if (!saved) {
        gMain::beepMsg(QStringLiteral("The chart was not saved; nothing in the file changed.\r\n") +
                           saved.error(),
                       msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
        fgData->setFocus();
        return false;
    }
    YearBook& book = YearBook::instance();
    // The year book is told of the change before the chart closes, and codeChanged() is read after
    // that, so it can reflect this save.
    book.notifyHeadsChanged(saved->codeChanged);
    closeWindow();
    if (book.codeChanged() &&
        gMain::beepMsg(QStringLiteral("Account Code modified. Re run Ledvora to take effect."),
                       msgCode::Question, msgCode::YesNo, QStringLiteral("Reload")) == msgCode::Yes)
        m_frame.Form_Unload();
    return true;
}

// Deletes in the file at once, without waiting for Save, and Cancel does not bring the head back.
// The file comes first: if it refuses or fails, the row stays in the grid.
void frmGroups::deleteRow() {
    if (gMain::beepMsg(QStringLiteral("Are you sure to delete the selected record."),
                       msgCode::Question, msgCode::YesNo) != msgCode::Yes)
        return;
    const int row = fgData->row();
    if (row < 1 || row >= fgData->rows()) return;
    const QString code = fgData->textMatrix(row, colCode).trimmed();
    const bool group = isGroupRow(row, false);
    // Ledgers added under the group but not yet saved are unknown to the file, so they are looked
    // for in the grid and reported to deleteHead.
    bool gridLedgers = false;
    if (group)
        for (int r = 1; r < fgData->rows(); ++r)
            if (r != row && codeKey(fgData->textMatrix(r, colGroup)) == codeKey(code) &&
                !code.isEmpty())
                gridLedgers = true;
    // A row without a code has nothing in the file to delete and just leaves the grid.
    if (!code.isEmpty()) {
        if (!fileStillOurs()) return;
        const auto out = deleteHead(*m_conn, code, group, gridLedgers);
        if (!out) {
            gMain::beepMsg(out.error(), msgCode::Exclamation, msgCode::OkOnly,
                           QStringLiteral("Error"));
            return;
        }
        if (out->refusal != DeleteRefusal::None) {
            gMain::beepMsg(deleteRefusalText(out->refusal), msgCode::Exclamation, msgCode::OkOnly,
                           QStringLiteral("Error"));
            return;
        }
        // deleted tells whether the file changed, and only then are others notified. The grid row
        // goes in either case.
        if (out->deleted) YearBook::instance().notifyHeadsChanged();
        // The group leaves the pick list too. Taking out item 2 moves item 3 into its place, so i
        // steps back and that item is not skipped.
        if (out->deleted && group)
            for (int i = 0; i < lvData->topLevelItemCount(); ++i)
                if (codeKey(lvData->topLevelItem(i)->text(0)) == codeKey(code))
                    delete lvData->takeTopLevelItem(i--);
    }
    hideEditor();
    GridBusy busy;
    fgData->removeItem(row);
    // Keeps one row below the header, as dropIncompleteRow does, so that there is a cell to type
    // in.
    if (fgData->rows() < 2) fgData->addItem(QString());
    curRow = qMin(row, fgData->rows() - 1);
    fgData->setCurrentCell(curRow, qMax(1, curCol));
}

void frmGroups::cbDelete_Click() {
    deleteRow();
}

void frmGroups::cbCancel_Click() {
    // Closes without a question. Edits in the grid are lost, but deletions and account types
    // already written to the file remain.
    closeWindow();
}

// The printing itself is done by whatever is registered for this hook; the chart's own Print
// button passes 0.
void frmGroups::headsPrint(int pPrint) {
    MainDispatch::instance().run(mainHook::headsPrint, pPrint);
}
