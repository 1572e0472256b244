#include "reports/ReportDispatch.h"

#include "core/gMain.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "reports/ReportBuilders.h"
#include "reports/ReportView.h"
#include "reports/ReportViewChrome.h"
#include "reports/ReportState.h"

#include <QCoreApplication>

namespace reports {

using S = SessionState;

const QList<RoleSlot>& roleSlots() {
    static const QList<RoleSlot> table{
        {"colRec", &S::colRec, 1},
        {"colDate", &S::colDate, 2},
        {"colSortKey", &S::colSortKey, 3},
        {"colVoucherNo", &S::colVoucherNo, 4},
        {"colReceiptNo", &S::colReceiptNo, 5},
        {"colCode", &S::colCode, 6},
        {"colHead", &S::colHead, 7},
        {"colBranch", &S::colBranch, 8},
        {"colAcNumber", &S::colAcNumber, 9},
        {"colReceipts", &S::colReceipts, 10},
        {"colReceiptMark", &S::colReceiptMark, 11},
        {"colPayments", &S::colPayments, 12},
        {"colPaymentMark", &S::colPaymentMark, 13},
        {"colChNo", &S::colChNo, 14},
        {"colChDate", &S::colChDate, 15},
        {"colDesc", &S::colDesc, 16},
        {"colOpening", &S::colOpening, 17},
        {"colBalance", &S::colBalance, 18},
        {"colPassBook", &S::colPassBook, 19},
        {"colPurpose", &S::colPurpose, 24},
        {"colAcType", &S::colAcType, 27},
        {"colRawReceipts", &S::colRawReceipts, 28},
        {"colRawPayments", &S::colRawPayments, 29},
        {"colRawBalance", &S::colRawBalance, 30},
        {"colRawPassBook", &S::colRawPassBook, 31},
        {"colRawOpening", &S::colRawOpening, 32},
        {"colRawDate", &S::colRawDate, 33},
        {"colRawChDate", &S::colRawChDate, 36},
        {"colIFSC", &S::colIFSC, 37},
        {"colTotal", &S::colTotal, 0},
    };
    return table;
}

void resetReportColumns(SessionState& s) {
    for (const RoleSlot& r : roleSlots())
        s.*(r.member) = 0;
}

void applyRoles(const ReportLayout& layout, SessionState& s) {
    resetReportColumns(s);
    for (const RoleAt& r : layout.roles)
        s.*(r.member) = r.column;
}

int autoWidColumn(const ReportLayout& layout, const SessionState& s) {
    return layout.autoWidRole ? s.*(layout.autoWidRole) : -1;
}

namespace {

ReportLayout cashBook() {
    ReportLayout l;
    l.reportName = QStringLiteral("Cash Book");
    l.captions = QStringLiteral("Rec,dummy,Date,Code,Head of A/c,Description,Ch.No.,Ch.Date,Rt.No,"
                                "Vr.No,Receipts,Payments,dReceipts,dPayments,dDate,dChDate");
    l.widths = QStringLiteral("600,0,0,550,2950,1800,1100,1100,525,525,1350,1350,0,0,0,0");
    l.aligns = QStringLiteral("4,1,1,1,1,1,1,1,1,1,7,7,0,0,0,0");
    l.autoWidRole = &S::colHead;
    l.roles = {{&S::colRec, 0},          {&S::colSortKey, 1},      {&S::colDate, 2},
               {&S::colCode, 3},         {&S::colHead, 4},         {&S::colDesc, 5},
               {&S::colChNo, 6},         {&S::colChDate, 7},       {&S::colReceiptNo, 8},
               {&S::colVoucherNo, 9},    {&S::colReceipts, 10},    {&S::colPayments, 11},
               {&S::colRawReceipts, 12}, {&S::colRawPayments, 13}, {&S::colRawDate, 14},
               {&S::colRawChDate, 15}};
    l.accountStrip = true;
    return l;
}

// Code, dummy, Head of A/c, Receipts, Payments, Balance and their raw twins.
ReportLayout codeHeadAmounts(const QString& name, const QString& widths) {
    ReportLayout l;
    l.reportName = name;
    l.captions = QStringLiteral(
        "Code,dummy,Head of A/c,Receipts,Payments,Balance,dReceipts,dPayments,dBalance");
    l.widths = widths;
    l.aligns = QStringLiteral("4,1,1,7,7,7,7,7,7");
    l.autoWidRole = &S::colHead;
    l.roles = {{&S::colCode, 0},        {&S::colSortKey, 1},     {&S::colHead, 2},
               {&S::colReceipts, 3},    {&S::colPayments, 4},    {&S::colBalance, 5},
               {&S::colRawReceipts, 6}, {&S::colRawPayments, 7}, {&S::colRawBalance, 8}};
    return l;
}

ReportLayout schedules(const QString& generalAc) {
    ReportLayout l;
    l.reportName = QStringLiteral("Schedules");
    l.scheduleShown = true;
    l.filteredLabel = true;
    l.autoWidRole = &S::colHead;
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
        l.roles = {{&S::colCode, 0},        {&S::colSortKey, 1},      {&S::colHead, 2},
                   {&S::colBranch, 3},      {&S::colAcNumber, 4},     {&S::colIFSC, 5},
                   {&S::colPurpose, 6},     {&S::colAcType, 7},       {&S::colOpening, 8},
                   {&S::colReceipts, 9},    {&S::colPayments, 10},    {&S::colBalance, 11},
                   {&S::colRawOpening, 12}, {&S::colRawReceipts, 13}, {&S::colRawPayments, 14},
                   {&S::colRawBalance, 15}};
    } else if (generalAc.contains(QStringLiteral("P - Personal"))) {
        l.captions = QStringLiteral("Code,dummy,Head of A/c,Type,O/B,Receipts,Payments,Balance,dOB,"
                                    "dReceipts,dPayments,dBalance");
        l.widths = QStringLiteral("900,0,2400,1100,1500,1500,1500,1550,0,0,0,0");
        l.aligns = QStringLiteral("4,1,1,1,7,7,7,7,7,7,7,7");
        l.roles = {{&S::colCode, 0},        {&S::colSortKey, 1},      {&S::colHead, 2},
                   {&S::colAcType, 3},      {&S::colOpening, 4},      {&S::colReceipts, 5},
                   {&S::colPayments, 6},    {&S::colBalance, 7},      {&S::colRawOpening, 8},
                   {&S::colRawReceipts, 9}, {&S::colRawPayments, 10}, {&S::colRawBalance, 11}};
    } else {
        l.captions =
            QStringLiteral("Code,dummy,Head of "
                           "A/c,O/B,Receipts,Payments,Balance,dOB,dReceipts,dPayments,dBalance");
        l.widths = QStringLiteral("900,0,4100,1500,1550,1550,1550,0,0,0,0");
        l.aligns = QStringLiteral("4,1,1,7,7,7,7,7,7,7,7");
        l.roles = {{&S::colCode, 0},        {&S::colSortKey, 1},    {&S::colHead, 2},
                   {&S::colOpening, 3},     {&S::colReceipts, 4},   {&S::colPayments, 5},
                   {&S::colBalance, 6},     {&S::colRawOpening, 7}, {&S::colRawReceipts, 8},
                   {&S::colRawPayments, 9}, {&S::colRawBalance, 10}};
    }
    return l;
}

bool isBankOrDeposit(const QString& code) {
    return code == QStringLiteral("B") || code == QStringLiteral("D");
}

ReportLayout ledger(const ReportOptions& o) {
    ReportLayout l;
    l.accountStrip = true;
    l.reconButton = true;
    l.reportName = o.reconMode ? QStringLiteral("Ledger Reconciliation") : QStringLiteral("Ledger");
    if (o.period != Period::Annual) {
        l.autoWidRole = &S::colDesc;
        l.roles = {{&S::colRec, 0},  {&S::colDate, 1},   {&S::colSortKey, 2},
                   {&S::colCode, 3}, {&S::colHead, 4},   {&S::colDesc, 5},
                   {&S::colChNo, 6}, {&S::colChDate, 7}, {&S::colReceipts, 8}};
        if (o.reconMode) {
            l.captions =
                QStringLiteral("Rec,Date,dummy,Code,Head,Description,Ch/DD,Ch.Date,Receipts,*,"
                               "Payments,*,Balance,dReceipts,dPayments,dBalance,dPBalance,"
                               "dDate,dChDate");
            l.widths =
                QStringLiteral("600,1200,0,0,0,3000,1100,1100,1550,300,1550,300,1550,0,0,0,0,0,0");
            l.aligns = QStringLiteral("4,4,1,1,1,1,1,1,7,4,7,4,7,7,7,7,7,1,1");
            l.roles += {{&S::colReceiptMark, 9}, {&S::colPayments, 10},    {&S::colPaymentMark, 11},
                        {&S::colBalance, 12},    {&S::colRawReceipts, 13}, {&S::colRawPayments, 14},
                        {&S::colRawBalance, 15}, {&S::colRawPassBook, 16}, {&S::colRawDate, 17},
                        {&S::colRawChDate, 18}};
        } else {
            l.captions =
                QStringLiteral("Rec,Date,dummy,Code,Head,Description,Ch/DD,Ch.Date,Receipts,"
                               "Payments,Balance,dReceipts,dPayments,dBalance,dDate,dChDate");
            l.widths = QStringLiteral("600,1200,0,0,0,3000,1100,1100,1550,1550,1550,0,0,0,0,0");
            l.aligns = QStringLiteral("4,4,1,1,1,1,1,1,7,7,7,7,7,7,1,1");
            l.roles += {{&S::colPayments, 9},     {&S::colBalance, 10},    {&S::colRawReceipts, 11},
                        {&S::colRawPayments, 12}, {&S::colRawBalance, 13}, {&S::colRawDate, 14},
                        {&S::colRawChDate, 15}};
        }
        return l;
    }
    l.descriptionShown = false;
    l.roles = {{&S::colRec, 0},  {&S::colDate, 1}, {&S::colSortKey, 2}, {&S::colCode, 3},
               {&S::colHead, 4}, {&S::colDesc, 1}, {&S::colChNo, 1},    {&S::colChDate, 1}};
    if (o.reconMode) {
        l.captions =
            QStringLiteral("Sl,Month,dummy,Code,Head,Receipts,*,Payments,*,Balance,dReceipts,"
                           "dPayments,dBalance,dPBalance,dMonth");
        l.widths = QStringLiteral("600,2000,0,0,0,2000,300,2000,300,2000,0,0,0,0,0");
        l.aligns = QStringLiteral("4,1,1,1,1,7,4,7,4,7,7,7,7,7,7");
        l.roles += {{&S::colReceipts, 5},     {&S::colReceiptMark, 6}, {&S::colPayments, 7},
                    {&S::colPaymentMark, 8},  {&S::colBalance, 9},     {&S::colRawReceipts, 10},
                    {&S::colRawPayments, 11}, {&S::colRawBalance, 12}, {&S::colRawPassBook, 13},
                    {&S::colRawDate, 14}};
    } else if (isBankOrDeposit(o.codeFrom) && o.bankWise) {
        l.captions = QStringLiteral("Sl,Bank,dummy,Code,Head,O/B,Receipts,Payments,Balance,dOB,"
                                    "dReceipts,dPayments,dBalance,dMonth");
        l.widths = QStringLiteral("600,3200,0,0,0,2000,2000,2000,2000,0,0,0,0,0");
        l.aligns = QStringLiteral("4,1,1,1,1,7,7,7,7,7,7,7,7,1");
        l.roles += {{&S::colOpening, 5},      {&S::colReceipts, 6},    {&S::colPayments, 7},
                    {&S::colBalance, 8},      {&S::colRawOpening, 9},  {&S::colRawReceipts, 10},
                    {&S::colRawPayments, 11}, {&S::colRawBalance, 12}, {&S::colRawDate, 13}};
    } else {
        l.captions = QStringLiteral("Sl,Month,dummy,Code,Head,Receipts,Payments,Balance,dReceipts,"
                                    "dPayments,dBalance,dMonth");
        l.widths = QStringLiteral("600,2000,0,0,0,2000,2000,2000,0,0,0,0");
        l.aligns = QStringLiteral("4,1,1,1,1,7,7,7,7,7,7,1");
        l.roles += {{&S::colReceipts, 5},    {&S::colPayments, 6},    {&S::colBalance, 7},
                    {&S::colRawReceipts, 8}, {&S::colRawPayments, 9}, {&S::colRawBalance, 10},
                    {&S::colRawDate, 11}};
    }
    return l;
}

ReportViewChrome* chromeOf(ReportView& view) {
    return dynamic_cast<ReportViewChrome*>(&view);
}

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
    if (gMain::val(from.left(1)) == 0 && !to.isEmpty() && from.at(0) != to.at(0))
        return QStringLiteral("Mismatches Found in Code or Head of A/c.");
    return {};
}

DispatchResult dispatchReport(ReportOptions& o, bool codeValid, ReportView& view) {
    SessionState& s = gMain::state();
    ViewHistory& history = view.history();
    // A rebuild needs an entry before the newest; without one it is a plain build.
    if (history.viewRestore && history.viewDepth() < 2) history.viewRestore = false;
    const bool restore = history.viewRestore;
    if (restore) {
        applyViewEntry(history.restoreEntry(), o);
        o.selectRow = history.restoreRow;
    }

    s.reportKind = static_cast<qint16>(o.kind);
    o.pageIndex = o.kind - 1;
    view.setLevelKind(s.reportLevel, o.kind);
    s.gridBusy = true;

    ReportViewChrome* chrome = chromeOf(view);
    view.showView();
    if (chrome) chrome->prepareForBuild();
    if (FlexGrid* grid = view.topGrid()) {
        grid->clear();
        grid->setCols(2);
        grid->show();
    }
    resetReportColumns(s);
    s.bankSchedule = false;
    s.scheduleShown = false;

    const std::optional<ReportLayout> layout = layoutFor(o);
    if (!layout) {
        if (chrome) chrome->setAccountStrip(false);
        history.viewRestore = false;
        finish(view);
        return {DispatchOutcome::NothingBuilt, {}};
    }

    if (o.kind == kindLedger) {
        if (!restore) {
            const QString fault = ledgerCodeCheck(codeValid, o.codeFrom, o.headFrom, o.codeTo);
            if (!fault.isEmpty()) {
                s.gridBusy = false;
                return {DispatchOutcome::CodeRejected, fault};
            }
        }
        o.codeFrom = o.codeFrom.trimmed();
        o.codeTo = o.codeTo.trimmed();
        s.codeFrom = o.codeFrom;
        s.codeTo = o.codeTo;
    }

    o.reportName = layout->reportName;
    s.bankSchedule = layout->bankSchedule;
    s.scheduleShown = layout->scheduleShown;
    reports::flags().bankWiseLedger = o.kind == kindLedger && o.bankWise;
    applyRoles(*layout, s);
    if (chrome) {
        chrome->setAccountStrip(layout->accountStrip);
        chrome->setDescriptionShown(layout->descriptionShown);
        if (layout->reconButton)
            chrome->setReconButton(true, o.reconMode ? QStringLiteral("Print Filtered")
                                                     : QStringLiteral("Reconciliation"));
    }
    view.reArrangeReportGrid(layout->captions, layout->widths, layout->aligns,
                             autoWidColumn(*layout, s), QString());

    DispatchResult result{DispatchOutcome::NothingBuilt, {}};
    if (const Builder build = builder(o.kind)) {
        if (build(o, view)) {
            result.outcome = DispatchOutcome::Built;
            view.setLevelLoadedKind(s.reportLevel, o.kind);
            if (restore) {
                // The entry rebuilt is on top again.
                history.pop();
            } else {
                history.push(toViewEntry(o));
            }
            if (FlexGrid* grid = view.topGrid();
                grid && o.selectRow > 0 && o.selectRow < grid->rows())
                grid->setRow(o.selectRow);
        } else {
            result.outcome = DispatchOutcome::BuildFailed;
            if (FlexGrid* grid = view.topGrid()) {
                grid->clear();
                grid->setRows(grid->fixedRows() + 1);
            }
        }
    }
    history.viewRestore = false;
    if (chrome && layout->filteredLabel) chrome->setFilteredLabel(true);
    finish(view);
    return result;
}

} // namespace reports
