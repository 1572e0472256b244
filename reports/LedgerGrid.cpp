// The Ledger's grid adapter: runs the GUI-free build on the report year's file
// and writes its rows into the grid the dispatch laid out.

#include "reports/LedgerGrid.h"

#include "core/MainDispatch.h"
#include "core/MenuKeys.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/WidgetHelpers.h"
#include "reports/DrillContext.h"
#include "reports/LedgerBuild.h"
#include "reports/ReportBuilders.h"
#include "reports/ReportPane.h"
#include "reports/ReportState.h"
#include "reports/ReportView.h"
#include "reports/ReportWork.h"
#include "reports/RowKinds.h"

#include <QLabel>

namespace ledger {

namespace {

const QColor blue() {
    return gMain::vbColor(0xFF0000);
}

QString amount(qint64 paise, bool keepZero) {
    return gMain::formatAmount(gMain::fromPaise(paise), false, keepZero);
}

class Writer {
public:
    Writer(FlexGrid& g, const reports::ColumnRoles& roles) : g(g), roles(roles) {}

    void cell(int row, int col, const QString& text) {
        if (col < 0 || col >= g.cols() || text.isEmpty()) return;
        g.setTextMatrix(row, col, text);
        if (text.startsWith(QLatin1Char('-'))) g.setCellForeColor(row, col, Qt::red);
    }
    // A role a layout leaves at 0 besides colRec is not in it.
    void opt(int row, int col, const QString& text) {
        if (col > 0) cell(row, col, text);
    }
    void caption(int row, int col, const QString& text) {
        if (col < 0 || col >= g.cols()) return;
        g.setTextMatrix(row, col, text);
        g.setCellFontBold(row, col, true);
        g.setCellAlignment(row, col, 7);
    }
    void paint(int row, int from, int to, const QColor& fore) {
        const QColor back = g.palette().color(QPalette::Window);
        for (int c = qMax(1, from); c <= to && c < g.cols(); ++c) {
            g.setCellForeColor(row, c, fore);
            g.setCellBackColor(row, c, back);
        }
    }

    void write(int r, const Row& row) {
        reports::setRowKind(g, r, row.kind);
        switch (row.kind) {
        case reports::rowKind::heading:
            if (!row.desc.isEmpty()) {
                caption(r, roles.desc, row.desc);
                opt(r, roles.code, row.code);
                opt(r, roles.head, row.head);
            }
            return;
        case reports::rowKind::opening:
            cell(r, roles.chDate, row.chDate);
            cell(r, roles.date, row.date);
            opt(r, roles.code, row.code);
            opt(r, roles.head, row.head);
            cell(r, roles.balance, amount(row.balance, true));
            opt(r, roles.rawReceipts, QStringLiteral("0"));
            opt(r, roles.rawPayments, QStringLiteral("0"));
            opt(r, roles.rawBalance, plainAmount(row.balance));
            if (!bankWise) paint(r, 1, roles.balance, blue());
            return;
        case reports::rowKind::total:
        case reports::rowKind::grandTotal:
            caption(r, roles.chDate, row.chDate);
            if (row.kind == reports::rowKind::total) {
                opt(r, roles.code, row.code);
                opt(r, roles.head, row.head);
            }
            amounts(r, row, false);
            if (row.hasOpening) {
                opt(r, roles.opening, amount(row.opening, false));
                opt(r, roles.rawOpening, plainAmount(row.opening));
            }
            paint(r, 1, row.kind == reports::rowKind::total ? g.cols() - 1 : roles.balance, blue());
            return;
        case reports::rowKind::passBook:
            caption(r, roles.chDate - 1, row.passBookCaption);
            caption(r, roles.chDate, row.chDate);
            amounts(r, row, true);
            opt(r, roles.rawPassBook, plainAmount(row.passBookOpening));
            paint(r, 1, roles.balance, gMain::vbColor(192));
            return;
        default:
            break;
        }
        cell(r, roles.rec, row.rec);
        cell(r, roles.date, row.date);
        cell(r, roles.desc, row.desc);
        opt(r, roles.code, row.code);
        opt(r, roles.head, row.head);
        cell(r, roles.chNo, row.chNo);
        if (!row.chDate.isEmpty()) cell(r, roles.chDate, row.chDate);
        opt(r, roles.rawDate, row.rawDate);
        opt(r, roles.rawChDate, row.rawChDate);
        if (row.hasOpening) {
            opt(r, roles.opening, amount(row.opening, false));
            opt(r, roles.rawOpening, plainAmount(row.opening));
        }
        if (row.amounts) amounts(r, row, false);
        if (row.receiptMarked && roles.receiptMark > 0) {
            g.setTextMatrix(r, roles.receiptMark, QStringLiteral("X"));
            g.setCellForeColor(r, roles.receiptMark, Qt::red);
            g.setCellForeColor(r, roles.receipts, Qt::red);
        }
        if (row.paymentMarked && roles.paymentMark > 0) {
            g.setTextMatrix(r, roles.paymentMark, QStringLiteral("X"));
            g.setCellForeColor(r, roles.paymentMark, Qt::red);
            g.setCellForeColor(r, roles.payments, Qt::red);
        }
    }

    void amounts(int r, const Row& row, bool keepZero) {
        opt(r, roles.receipts, amount(row.receipts, keepZero));
        opt(r, roles.payments, amount(row.payments, keepZero));
        opt(r, roles.balance, amount(row.balance, true));
        opt(r, roles.rawReceipts, plainAmount(row.receipts));
        opt(r, roles.rawPayments, plainAmount(row.payments));
        opt(r, roles.rawBalance, plainAmount(row.balance));
    }

    bool bankWise = false;

private:
    FlexGrid& g;
    const reports::ColumnRoles& roles;
};

bool loadGridL(const reports::ReportOptions& o, reports::ReportView& view) {
    SessionState& s = gMain::state();
    FlexGrid* grid = view.topGrid();
    if (!grid) return false;
    db::Connection conn;
    const QString file = o.yearFile.isEmpty() ? s.dataFile : o.yearFile;
    if (Status st = conn.open(file, s.dbPassword); !st.ok()) {
        gMain::beepMsg(st.error(), msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Ledger"));
        return false;
    }
    // The marks are read from the file the report is built from; it gets them when it lacks them.
    if ((o.period == reports::Period::Annual || o.reconMode) && lacksReconColumns(conn)) {
        const Status st = addReconColumns(conn);
        conn.close();
        if (!st.ok()) {
            gMain::beepMsg(st.error(), msgCode::Exclamation, msgCode::OkOnly,
                           QStringLiteral("Ledger"));
            return false;
        }
        gMain::beepMsg(QStringLiteral("Reconciliation fields created.\r\nRe select Ledger"),
                       msgCode::Information, msgCode::OkOnly, QStringLiteral("Field Created"));
        MainDispatch::instance().run(menuKey::printLedger);
        return false;
    }

    const reports::DrillContext& d = reports::drill();
    Context cx;
    cx.instTitle = s.institution.title;
    cx.curMonth = s.curMonth;
    cx.todayYm = gMain::yearMonth(QDate::currentDate());
    cx.drillDesc = d.drillDesc;
    cx.drillHead = d.drillHead;
    cx.drillDate = d.drillDate;
    cx.drillReceipts = d.drillReceipts;
    cx.drillPayments = d.drillPayments;
    const Result<Report> rep = reports::whileWorking([&] { return ledger::build(o, conn, cx); });
    conn.close();
    if (!rep) {
        gMain::beepMsg(QStringLiteral("The ledger could not be read: ") + rep.error(),
                       msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Ledger"));
        return false;
    }

    grid->setRedraw(false);
    const int fixed = grid->fixedRows();
    const int rows = int(rep->rows.size());
    grid->setRows(fixed + (rows ? rows : gMain::blankGridRows));
    Writer w(*grid, view.roles());
    w.bankWise = rep->annual && o.bankWise;
    for (int i = 0; i < rows; ++i)
        w.write(fixed + i, rep->rows[i]);
    reports::setGridTag(*grid, rep->subTitle);
    // What a tick needs later: the file the rows came from and whether they carry marks.
    grid->setProperty("ledgerFile", file);
    grid->setProperty("reconEntries", rep->reconEntries);
    grid->setRedraw(true);

    if (auto* pane = dynamic_cast<ReportPane*>(&view)) {
        pane->lblRTitle->setText(rep->title);
        pane->lblRSTitle->setText(rep->subTitle);
        pane->lblRCode[1]->setText(rep->codeShown);
        pane->lblRHead->setText(rep->headShown);
        pane->prepareRecon(o.reconMode);
    }
    if (o.selectRow <= 0 && rep->selectRow > 0 && fixed + rep->selectRow - 1 < grid->rows()) {
        grid->setTopRow(fixed);
        grid->setCurrentCell(fixed + rep->selectRow - 1, 1);
        if (rep->selectFocus || d.drillDesc.isEmpty()) grid->setFocus();
    }
    if (!reports::drill().drillActive) reports::clearDrillContext();
    return true;
}

} // namespace

void registerLedgerBuilders() {
    reports::setBuilder(reports::kindLedger, &loadGridL);
}

} // namespace ledger
