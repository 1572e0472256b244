// The report pane as the viewer: levels of stacked grids, their layout and
// chooser menus, drill-down and Back, the header sort, the filter drop-downs
// and the detail strips.

#include "reports/ReportPane.h"

#include "core/AppSettings.h"
#include "core/MainDispatch.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/gMain.h"
#include "core/YearBook.h"
#include "core/shell/CashBookHooks.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "reports/DrillContext.h"
#include "reports/ReportFilter.h"
#include "reports/ReportSort.h"
#include "reports/RowKinds.h"
#include "reports/frmPop.h"

#include "controls/ctrl_Button.h"
#include "controls/ctrl_Twips.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QToolTip>
#include <cmath>

namespace {
// Level, report kind, busy flag and reconciliation mode are read and written through this one
// reference, so a change made here is seen wherever the session state is used.
SessionState& S() {
    return gMain::state();
}

// Holds gridBusy for a scope and puts back what was there.
struct BusyHold {
    bool was;
    BusyHold() : was(S().gridBusy) { S().gridBusy = true; }
    // Restoring the old value, not false, lets a hold sit inside another without ending it early.
    ~BusyHold() { S().gridBusy = was; }
};

// A level out of range reads the nearest one: -1 gives 0 and 25 gives 20.
int clampLevel(int level) {
    return std::clamp(level, 0, reports::maxLevel);
}
} // namespace

const ReportPane::Level& ReportPane::level(int i) const {
    return m_levels[clampLevel(i)];
}

reports::ReportShown& ReportPane::shownAt(int level) {
    return m_levels[clampLevel(level)].shown;
}

const reports::ReportShown& ReportPane::shownAt(int level) const {
    return m_levels[clampLevel(level)].shown;
}

int ReportPane::levelOnShow() const {
    return clampLevel(S().reportLevel);
}

// Rebuilds the view before the present one by running the dispatch entry for its kind. False with
// fewer than two entries in the history, and then nothing changes.
bool ReportPane::showPreviousView() {
    if (m_history.viewDepth() < 2) return false;
    const int kind = m_history.restoreEntry().kind;
    // The restore flag, the row and the report kind are all set before the dispatch runs, so the
    // build finds them in place.
    m_history.viewRestore = true;
    m_history.restoreRow = m_history.restoreEntry().selRow;
    S().reportKind = static_cast<qint16>(kind);
    // The chart rebuilt this way is what a later year switch reopens.
    m_frame.setChartCurrent(kind == reports::kindChart);
    MainDispatch& table = MainDispatch::instance();
    if (kind == reports::kindChart)
        table.run(menuKey::chartOfAccounts);
    else if (kind == reports::kindVerifyLedger)
        table.run(mainHook::verifyLedgerOk);
    else
        table.run(mainHook::printOptionsOk);
    return true;
}

bool ReportPane::busy() const {
    return S().gridBusy;
}

// Gives -1 for a grid that is not in the list. The list holds plain pointers, hence the cast.
int ReportPane::indexOf(const FlexGrid* grid) const {
    return int(fgReport.indexOf(const_cast<FlexGrid*>(grid)));
}

// The new grid belongs to pic_Report and starts with the first grid's geometry. The caller still
// has to add it to fgReport.
FlexGrid* ReportPane::makeReportGrid(int level) {
    auto* g = new FlexGrid(pic_Report);
    g->setObjectName(QStringLiteral("fgReport%1").arg(level));
    if (!fgReport.isEmpty()) g->setGeometry(fgReport.first()->geometry());
    connectGrid(g);
    return g;
}

// Each handler looks up the grid's index when the signal comes, not when it is connected. A grid
// that Back has taken out of the list then gives -1, which never equals the level on show, so its
// late signals do nothing.
void ReportPane::connectGrid(FlexGrid* g) {
    connect(g, &FlexGrid::gridDblClick, this, [this, g] { fgReport_DblClick(indexOf(g)); });
    connect(g, &FlexGrid::gridClick, this, [this, g] { fgReport_Click(indexOf(g)); });
    connect(g, &FlexGrid::gridMouseDown, this, [this, g](int button, int shift, const QPoint&) {
        fgReport_MouseDown(indexOf(g), button, shift);
    });
    connect(g, &FlexGrid::gridMouseMove, this,
            [this, g](int, int, const QPoint&) { fgReport_MouseMove(indexOf(g)); });
    connect(g, &FlexGrid::enterCell, this, [this, g] { fgReport_EnterCell(indexOf(g)); });
    connect(g, &FlexGrid::keyDown, this,
            [this, g](FlexKey& k) { fgReport_KeyDown(indexOf(g), k); });
}

// ---------------------------------------------------------------- view

void ReportPane::showView() {
    // The frame may have no day pane yet, and the pane may have no widget.
    if (QWidget* day = m_frame.dayPane() ? m_frame.dayPane()->widget() : nullptr) day->hide();
    if (m_frame.fgData) m_frame.fgData->hide();
    pic_Report->show();
    pic_Report->raise();
    pbClose->show();
    // Raised after pic_Report, which would otherwise lie over it.
    pbClose->raise();
    if (FlexGrid* g = gridOnShow()) {
        g->show();
        g->raise();
    }
}

// Moves the session one level up and leaves an empty grid of one row there for the next build. The
// lower grid is only hidden and keeps its rows, so Back can show it again and a drill can still
// read it.
bool ReportPane::openNewLevel() {
    SessionState& s = S();
    if (s.reportLevel >= reports::maxLevel) return false;
    // Grids are made on demand: with level 0 on show and one grid in the list, the grid of level 1
    // is added here.
    if (fgReport.size() == s.reportLevel + 1) {
        fgReport << makeReportGrid(s.reportLevel + 1);
        m_frame.updateFGZoom(fgReport.last());
    }
    // Fetched before the level moves, because gridOnShow follows the level.
    FlexGrid* below = gridOnShow();
    // The level below keeps what it showed, for Back.
    noteShown();
    s.reportLevel = static_cast<qint16>(s.reportLevel + 1);
    if (below) below->hide();
    Level& l = m_levels[s.reportLevel];
    // A fresh Level keeps the roles, titles and layout of a report shown here earlier from leaking
    // into the new one.
    l = Level();
    l.shown.kind = s.reportKind;
    l.shown.grid = gridOnShow();
    // Marks where this level's history starts; Back pops down to this depth and no further.
    l.historyDepth = m_history.viewDepth();
    if (FlexGrid* g = gridOnShow()) {
        g->clear();
        g->setRows(1);
        g->show();
        g->raise();
    }
    // Lets the new grid paint before the build begins. Other events can run here too, which is why
    // a drill holds gridBusy before calling.
    QCoreApplication::processEvents();
    return true;
}

void ReportPane::selectRow(int row) {
    FlexGrid* g = gridOnShow();
    // Header rows and rows past the end are ignored.
    if (!g || row < g->fixedRows() || row >= g->rows()) return;
    g->setCurrentCell(row, std::max(g->fixedCols(), g->col()));
    g->scrollTo(g->gridModel()->index(row, 0));
}

// ---------------------------------------------------------------- layout

reportLayout::Family ReportPane::familyFor(int kind) const {
    const reports::ReportShown& r = shown();
    return reportLayout::familyOf(r.layout.bankSchedule, kind, r.options.codeFrom,
                                  r.layout.bankWise);
}

// Reads the family recorded at the last layout, not one worked out now, so the chooser menu
// matches the columns on show.
reportLayout::Family ReportPane::levelFamily() const {
    return shown().layout.family;
}

// Lays out the top grid from the comma lists: clear, captions and widths, minimum widths, chooser
// items, second header row, then the auto-width column. Report roles must be set beforehand, as
// they decide which columns get a minimum. The result is noted in the level's layout, which the
// chooser, printing and Back read later. Without a grid nothing happens.
void ReportPane::reArrangeReportGrid(const QString& rHdrDat, const QString& rHdrWid,
                                     const QString& rHdrAlign, int autoWidCol,
                                     const QString& rSubHdrDat) {
    SessionState& s = S();
    FlexGrid* g = gridOnShow();
    if (!g) return;
    // Paired with the restore at the end, so a return added in between would leave the wait cursor
    // on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList caps = rHdrDat.split(QLatin1Char(','));
    const QStringList aligns = rHdrAlign.split(QLatin1Char(','));
    const QStringList defaults = rHdrWid.split(QLatin1Char(','));
    const QStringList subCaps =
        rSubHdrDat.isEmpty() ? QStringList() : rSubHdrDat.split(QLatin1Char(','));

    // Verify Ledger keeps the kind the level had; it has no key of its own.
    const int kind = s.reportKind == 7 ? 7 : levelKind(s.reportLevel);
    const reportLayout::Family family = familyFor(kind);
    const QString key = reportLayout::widthKey(family);
    const QStringList widths =
        key.isEmpty() ? defaults : reportLayout::resolveWidths(key, rHdrWid, int(caps.size()));

    // A drill already holds the flag, so the old value is put back. While it is set, the click and
    // cell handlers ignore what the rebuild sets off.
    const bool wasBusy = s.gridBusy;
    s.gridBusy = true;
    g->setRedraw(false);
    g->clear();
    g->setMergeCells(false);
    for (int r = 0; r < g->rows(); ++r)
        g->setRowData(r, 0);
    if (g->rows() <= 1) {
        g->setRows(5);
        g->setVisible(true);
    }
    // The column count only grows here; the surplus is hidden with width 0 further down.
    if (g->cols() < caps.size()) g->setCols(int(caps.size()));
    g->setFixedRows(1);
    g->setFixedCols(1);
    // Adds up the widths given, then what the minimum texts add: a column given 900 but shown at
    // 1300 counts 1300 in the end.
    int sum = 0;
    for (int i = 0; i < caps.size(); ++i) {
        // A list shorter than the captions yields empty text, which gives width 0 and alignment 0.
        // Fractions are rounded, so 1200.6 becomes 1201.
        const int w = int(std::lround(widths.value(i).trimmed().toDouble()));
        g->setTextMatrix(0, i, caps[i].trimmed());
        g->setCellFontBold(0, i, true);
        g->setColWidth(i, std::max(0, w));
        g->setColAlignment(i, aligns.value(i).trimmed().toInt());
        sum += std::max(0, w);
    }
    // Columns a wider layout left behind are not shown.
    for (int i = int(caps.size()); i < g->cols(); ++i)
        g->setColWidth(i, 0);
    // Amount columns show any total whole, counters and dates their widest text, whatever
    // width was saved for them; every caption is kept whole too.
    {
        // Column 0 holds the Rec numbers or the codes; a role left at 0 has no column.
        QHash<int, QString> samples{{0, QStringLiteral("9999999")}};
        for (int c : {roles().receiptNo, roles().voucherNo})
            if (c > 0) samples[c] = QStringLiteral("9999999"); // a 2,000,000-row year's
        for (int c : {roles().date, roles().chDate})
            if (c > 0) samples[c] = QStringLiteral("99-99-9999");
        for (int c : {roles().opening, roles().receipts, roles().payments, roles().balance,
                      roles().passBook})
            if (c > 0) samples[c] = gMain::widestAmountText();
        // Columns without a sample get an empty text, which drops the minimum left by the report
        // before.
        for (int i = 0; i < g->cols(); ++i)
            g->setColMinText(i, samples.value(i));
        // Codes and cheque numbers vary in length: a column whose width was never saved
        // takes the room its longest text needs once the rows are in.
        for (int i = 0; i < g->cols(); ++i)
            g->setColFitContent(i, false);
        // A width that differs from the default was chosen by the user and is left as it is.
        for (int c : {roles().code, roles().chNo})
            if (c >= 0 && c < caps.size())
                g->setColFitContent(c, widths.value(c).trimmed() == defaults.value(c).trimmed());
        // Room the columns hold beyond their widths comes out of the auto-width column.
        for (int i = 0; i < int(caps.size()) && i < g->cols(); ++i)
            if (i != autoWidCol) sum += g->shownColWidth(i) - g->colWidth(i);
    }
    if (!key.isEmpty()) fillChooserItems(family, caps, widths, defaults);
    if (!subCaps.isEmpty()) {
        // Two header rows need data rows under them, so a grid of one or two rows is enlarged
        // before the fixed rows are set.
        if (g->rows() <= 2) g->setRows(5);
        g->setFixedRows(2);
        for (int i = 0; i < subCaps.size() && i < g->cols(); ++i) {
            g->setTextMatrix(1, i, subCaps[i].trimmed());
            g->setCellFontBold(1, i, true);
            g->setCellAlignment(1, i, aligns.value(i).trimmed().toInt());
            g->setCellAlignment(0, i, flexAlign::CenterCenter);
        }
        g->setMergeCells(true);
        for (int i = 0; i < g->cols(); ++i)
            g->setMergeCol(i, true);
        g->setMergeRow(0, true);
        g->setMergeRow(1, true);
    }
    // Comes last, as sum must already hold the room the other columns really take.
    if (autoWidCol >= 0 && autoWidCol < g->cols())
        g->setColWidth(autoWidCol, reportLayout::autoWidth(g->colWidth(autoWidCol), sum,
                                                           twips::fromPx(g->width(), g)));
    g->setRedraw(true);
    s.gridBusy = wasBusy;
    QCoreApplication::processEvents();

    // Recorded once the grid is complete. The recon flag kept here is what Back uses to bring
    // reconciliation mode back.
    reports::ReportShown::Layout& l = shown().layout;
    l.kind = s.reportKind;
    l.family = family;
    l.aligns = aligns;
    l.defaults = defaults;
    l.autoWidCol = autoWidCol;
    l.recon = s.reconMode;
    shown().grid = g;
    QApplication::restoreOverrideCursor();
}

// Fills the family's chooser menu, one item per caption, so that item i stands for column i.
void ReportPane::fillChooserItems(reportLayout::Family family, const QStringList& caps,
                                  const QStringList& widths, const QStringList& defaults) {
    for (int i = 0; i < caps.size(); ++i) {
        const QString cap = caps[i].trimmed();
        const int w = widths.value(i).trimmed().toInt();
        const int d = defaults.value(i).trimmed().toInt();
        // Hidden helper columns (lower-case captions) are never offered.
        const bool helper = d < 10 && !cap.isEmpty() && cap.at(0).unicode() > 96;
        // A column saved at 0 with a default of 1200 is offered unchecked and can be turned on
        // again. One captioned "key" with a default of 0 is a helper and is left out.
        m_pop->setItem(family, i, cap, w > 10, !helper);
    }
    m_pop->setColumnCount(family, int(caps.size()));
}

void ReportPane::updateFGZoom() {
    m_frame.updateFGZoom();
}

// ---------------------------------------------------------------- drill-down and Back

void ReportPane::fgReport_KeyDown(int index, FlexKey& key) {
    // The main window runs Back on Esc; the grid keeps it from going round again.
    if (key.key == Qt::Key_Escape) {
        key.key = 0;
        return;
    }
    // Tested after Esc, so Esc is swallowed during a build as well.
    if (busy()) return;
    // Enter drills as a double click does, unless the low bit of shift is set. The key is zeroed
    // first so that the grid does not act on it too.
    if ((key.key == Qt::Key_Return || key.key == Qt::Key_Enter) && !(key.shift & 1)) {
        key.key = 0;
        fgReport_DblClick(index, true);
    }
}

// Drills from the current row into a new level. It notes the row in the history, opens the level
// and hands the lower grid, the row and the old level to the drill handler, which builds into the
// level now on show. Indexes other than the level on show are turned away, as are calls during a
// build.
void ReportPane::fgReport_DblClick(int index, bool byKey) {
    SessionState& s = S();
    if (busy() || index < 0 || index >= fgReport.size() || index != s.reportLevel) return;
    FlexGrid* grid = fgReport[index];
    const int row = grid->row();
    const int col = grid->col();
    const reports::ColumnRoles roles = m_levels[index].shown.roles;
    // In a reconciliation ledger the mark columns are no way into a drill. Column 0 is left out
    // because a role of 0 means no column.
    if (s.reconMode && col > 0 && (col == roles.receiptMark || col == roles.paymentMark)) return;
    if (row < grid->fixedRows() || grid->rows() < 2) return;
    // The current row stays a data row when the header is double-clicked, so the pointer is
    // checked as well. For a key press the pointer may be anywhere and does not count.
    if (!byKey && grid->mouseRow() < grid->fixedRows()) return;
    if (s.reportLevel >= reports::maxLevel) {
        gMain::beepMsg(QString());
        return;
    }
    // The drilled row's entry is the one a rebuild reselects it in.
    if (m_history.viewDepth() > m_levels[index].historyDepth) {
        // The top entry is replaced by a copy that carries the row. The depth test above limits
        // this to entries pushed since this level opened, so those of lower levels stay as they
        // were.
        reports::ViewEntry top = m_history.at(m_history.viewDepth());
        top.selRow = static_cast<qint16>(row);
        m_history.pop();
        m_history.push(top);
    }
    const bool recon = s.reconMode;
    // Set before openNewLevel, which processes events, and held until the handler returns, so no
    // second drill can start meanwhile.
    s.gridBusy = true;
    reports::drill().drillActive = true;
    fgBS[0]->hide();
    fgBS[1]->hide();
    pbIE->hide();
    // Read before openNewLevel moves the session to the next level.
    const int fromLevel = s.reportLevel;
    openNewLevel();
    // What a reconciliation ledger leads to is no reconciliation; Back brings it back.
    m_levels[fromLevel].shown.layout.recon = recon;
    s.reconMode = false;
    cbRecon->hide();
    // With no handler set, the new level is left open and empty.
    if (const reports::DrillHandler& handler = reports::drillHandler())
        handler(*grid, row, fromLevel);
    reports::drill().drillActive = false;
    s.gridBusy = false;
}

// Closes one thing per click, in this order: the income and expenditure view, an open filter list,
// the top level, and at last the report view itself. Kinds 6 and 7 skip the filter and level steps
// and go straight to the reset.
void ReportPane::pbClose_Click() {
    SessionState& s = S();
    if (m_ieShown) {
        closeIncomeExpenditure();
        return;
    }
    if (s.reportKind != 6 && s.reportKind != 7 && filterOpen()) {
        pbUp_Click();
        return;
    }
    if (s.reportLevel > 0 && s.reportKind != 6 && s.reportKind != 7) {
        const int top = s.reportLevel;
        FlexGrid* gone = fgReport.takeAt(top);
        gone->hide();
        // Deletion waits for the event loop, so a signal of this grid that is still being handled
        // does not meet a dead object.
        gone->deleteLater();
        // Entries the level pushed go with it; never below the level's start.
        while (m_history.viewDepth() > m_levels[top].historyDepth)
            m_history.pop();
        s.reportLevel = static_cast<qint16>(top - 1);
        // Asked for after the level has moved down, so this is the grid that the drill hid.
        FlexGrid* shown = gridOnShow();
        shown->show();
        shown->raise();
        const reports::ReportShown& l = m_levels[s.reportLevel].shown;
        showTitles(l.titles);
        // The kind built at the level comes first; a loadedKind of 0 means none was noted, and the
        // kind asked for is used.
        s.reportKind = static_cast<qint16>(l.loadedKind != 0 ? l.loadedKind : l.kind);
        s.reconMode = l.layout.recon;
        cbRecon->setVisible(l.layout.recon);
        // The strips depend on the kind and the titles, so the resize follows once these are back.
        m_frame.Form_Resize();
        shown->setFocus();
        return;
    }
    cbRecon->hide();
    s.reconMode = false;
    m_frame.resetViews();
}

// ---------------------------------------------------------------- mouse

void ReportPane::fgReport_MouseDown(int index, int button, int shift) {
    if (busy() || index != S().reportLevel || button != 2 || (shift & 1)) return;
    FlexGrid* g = fgReport[index];
    if (g->mouseRow() < 0) return;
    // A right click on a data row leads to the options for a report in a new level; one on a
    // header row opens the column chooser.
    if (g->mouseRow() >= g->fixedRows()) {
        // Refused here, before the options open, because no further level could take the report.
        if (S().reportLevel >= reports::maxLevel) {
            gMain::beepMsg(QString());
            return;
        }
        // Set before the dispatch runs, so the options window finds the request when it opens.
        gMain::state().newGridRequest = true;
        MainDispatch::instance().run(reports::reportHook::showOptions);
        return;
    }
    // popup returns at once, so the resize below runs while the menu is still open.
    if (QMenu* menu = m_pop->menu(levelFamily())) menu->popup(QCursor::pos());
    m_frame.Form_Resize();
}

// A click on the first header row sorts. A click anywhere on the grid also closes an open filter
// list.
void ReportPane::fgReport_Click(int index) {
    if (busy() || index != S().reportLevel) return;
    FlexGrid* g = fgReport[index];
    if (g->mouseRow() == 0 && g->rows() > g->fixedRows() + 1 && g->mouseCol() >= 0) {
        // Keeps the cell handlers quiet while rows move; the hold ends with this block.
        BusyHold hold;
        // The toggle is not tied to a column: from 0 the first click sorts ascending and the next
        // descending, even on another column.
        sortToggle = reportSort::nextToggle(sortToggle);
        reportSort::sortGrid(*g, g->mouseCol(), m_levels[index].shown.roles, sortToggle == 1);
        g->setTopRow(g->fixedRows());
    }
    if (filterOpen()) pbUp_Click();
}

// Copies the code, head, description and date of the current row to the strips around the grid,
// and for a Cash Book also looks up the head's figures.
void ReportPane::fgReport_EnterCell(int index) {
    if (busy() || index != S().reportLevel) return;
    // isHidden asks whether the strip itself was hidden, so a strip inside a parent that is not
    // shown yet still counts as on.
    if (pbRSTitle->isHidden() && pbFTitle->isHidden()) return;
    FlexGrid* g = fgReport[index];
    const int r = g->row();
    auto cell = [&](int c) { return c > 0 || c == 0 ? g->textMatrix(r, c) : QString(); };
    const QString code = roles().code > 0 ? cell(roles().code) : QString();
    const QString head = roles().head > 0 ? cell(roles().head) : QString();
    QString desc = roles().desc > 0 ? cell(roles().desc) : QString();
    desc.replace(QLatin1String("&"), QLatin1String("&&"));
    lblCodeF->setText(code);
    lblHeadF->setText(head);
    // A row without a code or head leaves the account strip's labels on their last text, while the
    // footer's labels go blank.
    if (!code.isEmpty()) lblRCode[1]->setText(code);
    if (!head.isEmpty()) lblRHead->setText(head);
    lblRDesc->setText(desc);
    lblDescF->setText(desc);
    lblDateC->setText(roles().date > 0 ? cell(roles().date) : QString());
    if (!pbFTitle->isHidden()) {
        QString c = code;
        // Without hooks the credit, debit and balance labels keep what they had.
        if (CashBookHooks* hooks = cashBook::hooks()) {
            const HeadFigures f = hooks->headFigures(c);
            lblCreditF->setText(QStringLiteral("Cr.  ") + f.receipts);
            lblDebitF->setText(QStringLiteral("Dr.  ") + f.payments);
            lblBalF->setText(QStringLiteral("Bal.  ") + f.balance);
        }
        const YearBook& book = YearBook::instance();
        lblCashBalF->setText(QStringLiteral("Cash: ") +
                             (book.cashBalanceKnown()
                                  ? gMain::formatAmount(gMain::fromPaise(book.cashBalancePaise()),
                                                        false, true)
                                  : QStringLiteral("Error")));
        // The label must take its new size before the move, which places its right end 160 twips
        // from the strip's edge. layout uses the same rule for fTitleCashLeft: a strip of 12000
        // and a label of 1800 give 10040.
        lblCashBalF->adjustSize();
        lblCashBalF->move(pbFTitle->width() - lblCashBalF->width() - twips::toPx(160, pbFTitle),
                          lblCashBalF->y());
    }
}

// Sets the tooltip for the cell under the pointer and, over a header, shows the drop-down arrow of
// the filter list that fits the column.
void ReportPane::fgReport_MouseMove(int index) {
    if (index != S().reportLevel) return;
    FlexGrid* g = fgReport[index];
    const int r = g->mouseRow();
    const int c = g->mouseCol();
    if (r < 0 || c < 0) return;
    // Long texts of the description and head columns show whole as a tooltip.
    QString tip;
    if ((roles().desc > 0 && c == roles().desc) || (roles().head > 0 && c == roles().head)) {
        const QString text = g->textMatrix(r, c);
        const int textTwips = twips::fromPx(QFontMetrics(g->font()).horizontalAdvance(text), g);
        // In a column 2000 wide, a text of more than 1920 twips gets the tooltip.
        if (textTwips > g->colWidth(c) - 80) tip = text;
    }
    // Set even when empty, which clears the tip of the cell before.
    g->setToolTip(tip);
    // Over data rows no arrow stays on show.
    if (r >= g->fixedRows()) {
        for (QLabel* a : pbDown)
            a->hide();
        return;
    }
    int filter = -1;
    // The list number comes from the column's position: a head in column 2 gives list 0, and one
    // in column 6 would give 4, which the range test below turns away.
    if (c > 0 && (c == roles().head || c == roles().branch)) filter = c - 2;
    if (c > 0 && c == roles().acType) filter = c - 5;
    const bool amountCol =
        c > 0 && (c == roles().receipts || c == roles().payments || c == roles().balance);
    // The three amount columns share list 3, so the column it applies to is remembered on the
    // side.
    if (amountCol) {
        filter = 3;
        amountFilterCol = c;
    } else if (filter >= 0) {
        amountFilterCol = roles().balance;
    }
    // Only a schedule's filter lists have something to offer.
    const reports::ReportShown::Layout& layout = shown().layout;
    const bool lists = layout.bankSchedule || layout.scheduleShown;
    // Runs before the tests that may return, so an arrow from another column never lingers.
    for (int i = 0; i < 4; ++i)
        if (i != filter) pbDown[i]->hide();
    if (!lists || filter < 0 || filter > 3 || frFilter[filter]->isVisible()) return;
    // A schedule that is not a bank schedule offers the amount list only.
    if (!layout.bankSchedule && filter != 3) return;
    // Adds up the shown widths through column c to reach its right edge. With widths 600, 1400 and
    // 2000, c at 2 and an arrow 240 wide, left is 3760, or 2560 for list 3.
    int left = 0;
    for (int k = 0; k <= c; ++k)
        left += g->shownColWidth(k);
    left -= twips::fromPx(pbDown[filter]->width(), g);
    if (filter == 3) left -= 1200;
    QLabel* arrow = pbDown[filter];
    // The sums are twips of the grid, so they become pixels first and are then mapped into
    // pic_Report, the grid's parent.
    const QPoint at = g->mapTo(pic_Report, QPoint(twips::toPx(left, g), twips::toPx(50, g)));
    arrow->move(at);
    arrow->show();
    arrow->raise();
}

// ---------------------------------------------------------------- print and chooser

void ReportPane::printCurrentReport() {
    // The kind the grid was laid out as decides, not the session's report kind, which may already
    // name a report that is not built yet.
    const bool cashBook = shown().layout.kind == reports::kindCashBook;
    MainDispatch::instance().run(cashBook ? mainHook::reportsPrintCB : mainHook::reportsPrint, 0);
}

void ReportPane::previewCurrentReport() {
    const bool cashBook = shown().layout.kind == reports::kindCashBook;
    MainDispatch::instance().run(
        cashBook ? reports::reportHook::previewPrintCB : reports::reportHook::previewPrint, 1);
}

void ReportPane::popDayChooser() {
    if (!m_frame.fgData) return;
    // Filled afresh at each call, so the menu follows the day grid as it is now.
    m_pop->fillDayMenu(*m_frame.fgData);
    m_pop->menu(reportLayout::Family::dayGrid)->popup(QCursor::pos());
}
