/*
 * Turns the report options into a built grid: a layout is chosen by kind, its roles are applied,
 * the view arranges the columns, and the registered builder fills the rows. The layout functions
 * only describe columns as parallel comma lists plus role indexes; dispatchReport is the one that
 * changes the view, the session state and the history. The session's gridBusy flag is raised
 * before the grid is touched and must be lowered on every way out. A restore runs the same path
 * with an earlier history entry's options, but drops an entry at the end instead of adding one.
 */
#include "reports/ReportDispatch.h"

#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/gMain.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "reports/ReportBuilders.h"
#include "reports/ReportView.h"
#include "reports/ReportViewChrome.h"

#include <QCoreApplication>

namespace reports {

using R = ColumnRoles;

// The slot is a number of its own, neither the position in this list nor a grid column: the slots
// have gaps after 19, 24 and 33, and colTotal comes last with slot 0. Look a role up by its slot
// field, not by list index.
const QList<RoleSlot>& roleSlots() {
    static const QList<RoleSlot> table{
        {"colRec", &R::rec, 1},
        {"colDate", &R::date, 2},
        {"colSortKey", &R::sortKey, 3},
        {"colVoucherNo", &R::voucherNo, 4},
        {"colReceiptNo", &R::receiptNo, 5},
        {"colCode", &R::code, 6},
        {"colHead", &R::head, 7},
        {"colBranch", &R::branch, 8},
        {"colAcNumber", &R::acNumber, 9},
        {"colReceipts", &R::receipts, 10},
        {"colReceiptMark", &R::receiptMark, 11},
        {"colPayments", &R::payments, 12},
        {"colPaymentMark", &R::paymentMark, 13},
        {"colChNo", &R::chNo, 14},
        {"colChDate", &R::chDate, 15},
        {"colDesc", &R::desc, 16},
        {"colOpening", &R::opening, 17},
        {"colBalance", &R::balance, 18},
        {"colPassBook", &R::passBook, 19},
        {"colPurpose", &R::purpose, 24},
        {"colAcType", &R::acType, 27},
        {"colRawReceipts", &R::rawReceipts, 28},
        {"colRawPayments", &R::rawPayments, 29},
        {"colRawBalance", &R::rawBalance, 30},
        {"colRawPassBook", &R::rawPassBook, 31},
        {"colRawOpening", &R::rawOpening, 32},
        {"colRawDate", &R::rawDate, 33},
        {"colRawChDate", &R::rawChDate, 36},
        {"colIFSC", &R::ifsc, 37},
        {"colTotal", &R::total, 0},
    };
    return table;
}

void applyRoles(const ReportLayout& layout, ColumnRoles& roles) {
    // The reset comes first so that a role this layout does not name cannot keep its column from
    // the report shown before.
    resetReportColumns(roles);
    for (const RoleAt& r : layout.roles)
        roles.*(r.member) = r.column;
}

int autoWidColumn(const ReportLayout& layout, const ColumnRoles& roles) {
    return layout.autoWidRole ? roles.*(layout.autoWidRole) : -1;
}

namespace {

// Captions, widths and aligns are parallel lists, here of 16 entries, and the role numbers count
// into them from 0. Adding or moving a column means changing all three lists and every role after
// it. The columns whose captions start with a small d have width 0 and hold the raw twins of the
// visible texts.
ReportLayout cashBook() {
    ReportLayout l;
    l.reportName = QStringLiteral("Cash Book");
    l.captions = QStringLiteral("Rec,dummy,Date,Code,Head of A/c,Description,Ch.No.,Ch.Date,Rt.No,"
                                "Vr.No,Receipts,Payments,dReceipts,dPayments,dDate,dChDate");
    l.widths = QStringLiteral("600,0,0,550,2950,1800,1100,1100,525,525,1350,1350,0,0,0,0");
    l.aligns = QStringLiteral("4,1,1,1,1,1,1,1,1,1,7,7,0,0,0,0");
    l.autoWidRole = &R::head;
    l.roles = {
        {&R::rec, 0},          {&R::sortKey, 1},      {&R::date, 2},      {&R::code, 3},
        {&R::head, 4},         {&R::desc, 5},         {&R::chNo, 6},      {&R::chDate, 7},
        {&R::receiptNo, 8},    {&R::voucherNo, 9},    {&R::receipts, 10}, {&R::payments, 11},
        {&R::rawReceipts, 12}, {&R::rawPayments, 13}, {&R::rawDate, 14},  {&R::rawChDate, 15}};
    l.accountStrip = true;
    return l;
}

// Code, dummy, Head of A/c, Receipts, Payments, Balance and their raw twins.
ReportLayout codeHeadAmounts(const QString& name, const QString& widths) {
    // The widths come from the caller and must have nine entries to match the captions. Receipts
    // and Payments shows all three amounts; the collection passes 0 for receipts and payments, so
    // only the balance is visible, though all roles stay set for the builder.
    ReportLayout l;
    l.reportName = name;
    l.captions = QStringLiteral(
        "Code,dummy,Head of A/c,Receipts,Payments,Balance,dReceipts,dPayments,dBalance");
    l.widths = widths;
    l.aligns = QStringLiteral("4,1,1,7,7,7,7,7,7");
    l.autoWidRole = &R::head;
    l.roles = {{&R::code, 0},        {&R::sortKey, 1},     {&R::head, 2},
               {&R::receipts, 3},    {&R::payments, 4},    {&R::balance, 5},
               {&R::rawReceipts, 6}, {&R::rawPayments, 7}, {&R::rawBalance, 8}};
    return l;
}

ReportLayout schedules(const QString& generalAc) {
    ReportLayout l;
    l.reportName = QStringLiteral("Schedules");
    l.scheduleShown = true;
    l.filteredLabel = true;
    l.autoWidRole = &R::head;
    // The kind of schedule is found by text inside the general account, and fixed deposits are
    // tested first. Fixed and bank share captions, aligns and roles; only the width of the Bank
    // column differs, 2400 against 1800.
    const bool fixed = generalAc.contains(QStringLiteral("D - Fixed"));
    if (fixed || generalAc.contains(QStringLiteral("B - Bank"))) {
        l.bankSchedule = true;
        l.captions =
            QStringLiteral("Code,dummy,Bank,Branch,A/c Number,IFSC,Purpose,Type,O/B,Receipts,"
                           "Payments,Balance,dOB,dReceipts,dPayments,dBalance");
        l.widths =
            fixed
                ? QStringLiteral("900,0,2400,1800,1000,1000,1000,1100,1500,1500,1500,1550,0,0,0,0")
                : QStringLiteral("900,0,1800,1800,1000,1000,1000,1100,1500,1500,1500,1550,0,0,0,0");
        l.aligns = QStringLiteral("4,1,1,1,1,1,1,1,7,7,7,7,7,7,7,7");
        l.roles = {{&R::code, 0},        {&R::sortKey, 1},      {&R::head, 2},
                   {&R::branch, 3},      {&R::acNumber, 4},     {&R::ifsc, 5},
                   {&R::purpose, 6},     {&R::acType, 7},       {&R::opening, 8},
                   {&R::receipts, 9},    {&R::payments, 10},    {&R::balance, 11},
                   {&R::rawOpening, 12}, {&R::rawReceipts, 13}, {&R::rawPayments, 14},
                   {&R::rawBalance, 15}};
    } else if (generalAc.contains(QStringLiteral("P - Personal"))) {
        l.captions = QStringLiteral("Code,dummy,Head of A/c,Type,O/B,Receipts,Payments,Balance,dOB,"
                                    "dReceipts,dPayments,dBalance");
        l.widths = QStringLiteral("900,0,2400,1100,1500,1500,1500,1550,0,0,0,0");
        l.aligns = QStringLiteral("4,1,1,1,7,7,7,7,7,7,7,7");
        l.roles = {{&R::code, 0},        {&R::sortKey, 1},      {&R::head, 2},
                   {&R::acType, 3},      {&R::opening, 4},      {&R::receipts, 5},
                   {&R::payments, 6},    {&R::balance, 7},      {&R::rawOpening, 8},
                   {&R::rawReceipts, 9}, {&R::rawPayments, 10}, {&R::rawBalance, 11}};
    } else {
        // The remaining accounts have no type column, so the amounts start at 3 here, against 4 in
        // the personal schedule and 8 in the bank one.
        l.captions =
            QStringLiteral("Code,dummy,Head of "
                           "A/c,O/B,Receipts,Payments,Balance,dOB,dReceipts,dPayments,dBalance");
        l.widths = QStringLiteral("900,0,4100,1500,1550,1550,1550,0,0,0,0");
        l.aligns = QStringLiteral("4,1,1,7,7,7,7,7,7,7,7");
        l.roles = {{&R::code, 0},        {&R::sortKey, 1},    {&R::head, 2},
                   {&R::opening, 3},     {&R::receipts, 4},   {&R::payments, 5},
                   {&R::balance, 6},     {&R::rawOpening, 7}, {&R::rawReceipts, 8},
                   {&R::rawPayments, 9}, {&R::rawBalance, 10}};
    }
    return l;
}

bool isBankOrDeposit(const QString& code) {
    // The whole code is compared: "B" passes, while a single account such as "B1" does not.
    return code == QStringLiteral("B") || code == QStringLiteral("D");
}

// Three choices pick the layout: the period first, then reconciliation, and only for an annual
// view without it the bank-wise split. Each branch appends its own roles to a shared start, so a
// column inserted among the shared ones shifts the numbers in every branch.
ReportLayout ledger(const ReportOptions& o) {
    ReportLayout l;
    l.accountStrip = true;
    l.reconButton = true;
    l.reportName = o.reconMode ? QStringLiteral("Ledger Reconciliation") : QStringLiteral("Ledger");
    if (o.period != Period::Annual) {
        l.autoWidRole = &R::desc;
        // These nine roles hold for both dated layouts because the first mark column comes only
        // after Receipts. From there they part: Payments is column 10 with marks and 9 without.
        l.roles = {{&R::rec, 0},  {&R::date, 1}, {&R::sortKey, 2}, {&R::code, 3},    {&R::head, 4},
                   {&R::desc, 5}, {&R::chNo, 6}, {&R::chDate, 7},  {&R::receipts, 8}};
        if (o.reconMode) {
            l.captions =
                QStringLiteral("Rec,Date,dummy,Code,Head,Description,Ch/DD,Ch.Date,Receipts,*,"
                               "Payments,*,Balance,dReceipts,dPayments,dBalance,dPBalance,"
                               "dDate,dChDate");
            l.widths =
                QStringLiteral("600,1200,0,0,0,3000,1100,1100,1550,300,1550,300,1550,0,0,0,0,0,0");
            l.aligns = QStringLiteral("4,4,1,1,1,1,1,1,7,4,7,4,7,7,7,7,7,1,1");
            // The pass-book balance has a raw column only, with width 0, and no role for a visible
            // one; the two "*" columns hold the marks.
            l.roles += {{&R::receiptMark, 9}, {&R::payments, 10},    {&R::paymentMark, 11},
                        {&R::balance, 12},    {&R::rawReceipts, 13}, {&R::rawPayments, 14},
                        {&R::rawBalance, 15}, {&R::rawPassBook, 16}, {&R::rawDate, 17},
                        {&R::rawChDate, 18}};
        } else {
            l.captions =
                QStringLiteral("Rec,Date,dummy,Code,Head,Description,Ch/DD,Ch.Date,Receipts,"
                               "Payments,Balance,dReceipts,dPayments,dBalance,dDate,dChDate");
            l.widths = QStringLiteral("600,1200,0,0,0,3000,1100,1100,1550,1550,1550,0,0,0,0,0");
            l.aligns = QStringLiteral("4,4,1,1,1,1,1,1,7,7,7,7,7,7,1,1");
            l.roles += {{&R::payments, 9},     {&R::balance, 10},    {&R::rawReceipts, 11},
                        {&R::rawPayments, 12}, {&R::rawBalance, 13}, {&R::rawDate, 14},
                        {&R::rawChDate, 15}};
        }
        return l;
    }
    // No auto-width role is set for the annual views, so autoWidColumn gives -1 for them.
    l.descriptionShown = false;
    // The annual grids have no columns for description, cheque number and cheque date, so these
    // roles share column 1 with the date. Writing through any of the four reaches the same cell,
    // the month or bank name.
    l.roles = {{&R::rec, 0},  {&R::date, 1}, {&R::sortKey, 2}, {&R::code, 3},
               {&R::head, 4}, {&R::desc, 1}, {&R::chNo, 1},    {&R::chDate, 1}};
    if (o.reconMode) {
        l.captions =
            QStringLiteral("Sl,Month,dummy,Code,Head,Receipts,*,Payments,*,Balance,dReceipts,"
                           "dPayments,dBalance,dPBalance,dMonth");
        l.widths = QStringLiteral("600,2000,0,0,0,2000,300,2000,300,2000,0,0,0,0,0");
        l.aligns = QStringLiteral("4,1,1,1,1,7,4,7,4,7,7,7,7,7,7");
        l.roles += {{&R::receipts, 5},     {&R::receiptMark, 6}, {&R::payments, 7},
                    {&R::paymentMark, 8},  {&R::balance, 9},     {&R::rawReceipts, 10},
                    {&R::rawPayments, 11}, {&R::rawBalance, 12}, {&R::rawPassBook, 13},
                    {&R::rawDate, 14}};
    } else if (isBankOrDeposit(o.codeFrom) && o.bankWise) {
        l.captions = QStringLiteral("Sl,Bank,dummy,Code,Head,O/B,Receipts,Payments,Balance,dOB,"
                                    "dReceipts,dPayments,dBalance,dMonth");
        l.widths = QStringLiteral("600,3200,0,0,0,2000,2000,2000,2000,0,0,0,0,0");
        l.aligns = QStringLiteral("4,1,1,1,1,7,7,7,7,7,7,7,7,1");
        l.roles += {{&R::opening, 5},      {&R::receipts, 6},    {&R::payments, 7},
                    {&R::balance, 8},      {&R::rawOpening, 9},  {&R::rawReceipts, 10},
                    {&R::rawPayments, 11}, {&R::rawBalance, 12}, {&R::rawDate, 13}};
    } else {
        l.captions = QStringLiteral("Sl,Month,dummy,Code,Head,Receipts,Payments,Balance,dReceipts,"
                                    "dPayments,dBalance,dMonth");
        l.widths = QStringLiteral("600,2000,0,0,0,2000,2000,2000,0,0,0,0");
        l.aligns = QStringLiteral("4,1,1,1,1,7,7,7,7,7,7,1");
        l.roles +=
            {{&R::receipts, 5},    {&R::payments, 6},    {&R::balance, 7}, {&R::rawReceipts, 8},
             {&R::rawPayments, 9}, {&R::rawBalance, 10}, {&R::rawDate, 11}};
    }
    return l;
}

// Gives null when the view does not implement the chrome interface; every use in the dispatch
// tests for that.
ReportViewChrome* chromeOf(ReportView& view) {
    return dynamic_cast<ReportViewChrome*>(&view);
}

// The busy flag is lowered before the events run, so handlers called from here see the grid as
// ready. User input is held back, which lets pending paints through without a click starting
// another report inside this one.
void finish(ReportView& view) {
    if (frmMain* w = frmMain::instance()) w->Form_Resize();
    view.updateFGZoom();
    gMain::state().gridBusy = false;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

std::optional<ReportLayout> layoutFor(const ReportOptions& o) {
    switch (o.kind) {
    case kindCashBook:
        return cashBook();
    case kindReceiptsPayments:
        return codeHeadAmounts(QStringLiteral("Receipts and Payments"),
                               QStringLiteral("900,0,4500,1850,1850,1850,0,0,0"));
    case kindSchedules:
        return schedules(o.generalAc);
    case kindLedger:
        return ledger(o);
    case kindCollection:
        // The collection carries the report name "Schedules" too, so tell the two apart by kind,
        // not by name.
        return codeHeadAmounts(QStringLiteral("Schedules"),
                               QStringLiteral("900,0,4500,0,0,1550,0,0,0"));
    default:
        return std::nullopt;
    }
}

QString ledgerCodeCheck(bool codeValid, const QString& codeFrom, const QString& headFrom,
                        const QString& codeTo) {
    const QString from = codeFrom.trimmed();
    const QString to = codeTo.trimmed();
    if (!codeValid || from.isEmpty() || headFrom.trimmed().isEmpty())
        return QStringLiteral("Invalid Code or Head of A/c.");
    // A From code whose first character has no numeric value is a letter code, and its range must
    // stay within one letter: "B1" to "B9" passes, "B1" to "D2" does not. Numeric codes may span
    // first digits, and an empty To is accepted. The empty From has already returned above, so
    // at(0) is valid.
    if (gMain::val(from.left(1)) == 0 && !to.isEmpty() && from.at(0) != to.at(0))
        return QStringLiteral("Mismatches Found in Code or Head of A/c.");
    return {};
}

void takeOpenYear(ReportOptions& o) {
    const YearBook& book = YearBook::instance();
    // The password is looked up by the year file, so yearFile must be settled in the options
    // before this call.
    o.password = gMain::yearKeyOf(o.yearFile).password();
    o.openFinYear = book.finYear();
    o.openMonth = gMain::state().curMonth;
    o.openTitle = book.institution().title;
}

DispatchResult dispatchReport(ReportOptions& o, bool codeValid, ReportView& view) {
    SessionState& s = gMain::state();
    ViewHistory& history = view.history();
    // A rebuild needs an entry before the newest; without one it is a plain build.
    if (history.viewRestore && history.viewDepth() < 2) history.viewRestore = false;
    // The flag is copied once because the whole run depends on it, while the history's own flag is
    // cleared before the end.
    const bool restore = history.viewRestore;
    if (restore) {
        // The entry is applied before anything reads the options, so the kind, layout and codes
        // below are those of the restored report. The row is taken from the history and selected
        // after the build.
        applyViewEntry(history.restoreEntry(), o);
        o.selectRow = history.restoreRow;
    }
    takeOpenYear(o);

    s.reportKind = static_cast<qint16>(o.kind);
    o.pageIndex = o.kind - 1;
    // The level is read once, so the kind set now and the loaded kind set after the build go to
    // the same level.
    const int level = view.levelOnShow();
    view.setLevelKind(level, o.kind);
    // From here every return has to lower the flag again: finish does it, and the rejected ledger
    // code does it by hand.
    s.gridBusy = true;

    ReportViewChrome* chrome = chromeOf(view);
    view.showView();
    if (chrome) chrome->prepareForBuild();
    if (FlexGrid* grid = view.topGrid()) {
        grid->clear();
        grid->setCols(2);
        grid->show();
    }
    {
        // What the level showed before is none of this build's.
        ReportShown& shown = view.shown();
        resetReportColumns(shown.roles);
        shown.layout = ReportShown::Layout();
        shown.titles = ReportShown::Titles();
        // A first copy, so that a kind without a layout still leaves its options on show. It is
        // replaced below once the report name and the trimmed codes are in.
        shown.options = o;
        shown.grid = view.topGrid();
    }

    const std::optional<ReportLayout> layout = layoutFor(o);
    // The grid has been emptied and the roles reset by now, so a kind without a layout ends with a
    // bare grid, and the history keeps its entries.
    if (!layout) {
        if (chrome) chrome->setAccountStrip(false);
        history.viewRestore = false;
        finish(view);
        return {DispatchOutcome::NothingBuilt, {}};
    }

    if (o.kind == kindLedger) {
        // A restored entry skips the check: codeValid tells about the last typing in the options
        // window, not about the codes that came from the history.
        if (!restore) {
            const QString fault = ledgerCodeCheck(codeValid, o.codeFrom, o.headFrom, o.codeTo);
            if (!fault.isEmpty()) {
                s.gridBusy = false;
                return {DispatchOutcome::CodeRejected, fault};
            }
        }
        // The builder and the history entry get the codes without surrounding blanks, in the form
        // the check compared them.
        o.codeFrom = o.codeFrom.trimmed();
        o.codeTo = o.codeTo.trimmed();
    }

    o.reportName = layout->reportName;
    ReportShown& shown = view.shown();
    shown.options = o;
    shown.layout.bankSchedule = layout->bankSchedule;
    shown.layout.scheduleShown = layout->scheduleShown;
    shown.layout.bankWise = o.kind == kindLedger && o.bankWise;
    // Must come before reArrangeReportGrid, whose auto-width argument is read from the roles just
    // applied.
    applyRoles(*layout, view.roles());
    if (chrome) {
        chrome->setAccountStrip(layout->accountStrip);
        chrome->setDescriptionShown(layout->descriptionShown);
        // The caption names what the next click does: it offers the marks while they are off and
        // the filtered print while they are on.
        if (layout->reconButton)
            chrome->setReconButton(true, o.reconMode ? QStringLiteral("Print Filtered")
                                                     : QStringLiteral("Reconciliation"));
    }
    view.reArrangeReportGrid(layout->captions, layout->widths, layout->aligns,
                             autoWidColumn(*layout, view.roles()), QString());

    DispatchResult result{DispatchOutcome::NothingBuilt, {}};
    // Without a registered builder the grid stays laid out with its captions, the outcome remains
    // NothingBuilt and nothing enters the history.
    if (const Builder build = builder(o.kind)) {
        if (build(o, view)) {
            result.outcome = DispatchOutcome::Built;
            view.setLevelLoadedKind(level, o.kind);
            if (restore) {
                // The entry rebuilt is on top again.
                history.pop();
            } else {
                ViewEntry entry = toViewEntry(o);
                entry.shown = view.shown();
                // The entry keeps roles, titles and options but no grid pointer, since the grid
                // belongs to the view and may show another report by the time the entry is used.
                entry.shown.grid = nullptr;
                history.push(entry);
            }
            // A remembered row may lie beyond a shorter rebuild, so it is selected only when it
            // exists; 0 or less means no row to select.
            if (FlexGrid* grid = view.topGrid();
                grid && o.selectRow > 0 && o.selectRow < grid->rows())
                grid->setRow(o.selectRow);
        } else {
            result.outcome = DispatchOutcome::BuildFailed;
            if (FlexGrid* grid = view.topGrid()) {
                // The builder may have stopped halfway, so its rows are wiped and one empty row is
                // left below the fixed ones.
                grid->clear();
                grid->setRows(grid->fixedRows() + 1);
            }
        }
    }
    // Cleared after success and failure alike, or the next ordinary report would be taken for a
    // restore.
    history.viewRestore = false;
    if (chrome && layout->filteredLabel) chrome->setFilteredLabel(true);
    finish(view);
    return result;
}

} // namespace reports
