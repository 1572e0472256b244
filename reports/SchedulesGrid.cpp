#include "reports/SchedulesGrid.h"

#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/gMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/FlexGridModel.h"
#include "reports/Collection.h"
#include "reports/DrillContext.h"
#include "reports/ReportBuilders.h"
#include "reports/ReportDispatch.h"
#include "reports/ReportPane.h"
#include "reports/ReportState.h"
#include "reports/ReportView.h"
#include "reports/ReportWork.h"

#include <QLabel>

namespace schedules {

namespace {

QString amount(qint64 paise, bool keepZero) {
    return gMain::formatAmount(gMain::fromPaise(paise), false, keepZero);
}

void setTitles(reports::ReportView& view, FlexGrid& grid, const QString& title,
               const QString& subTitle) {
    reports::setGridTag(grid, subTitle);
    if (auto* pane = dynamic_cast<ReportPane*>(&view)) {
        pane->lblRTitle->setText(title);
        pane->lblRSTitle->setText(subTitle);
    }
}

void fail(const QString& why) {
    gMain::beepMsg(why, msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
}

bool layoutHasRole(const reports::ReportOptions& o, qint32 reports::ColumnRoles::*member) {
    const auto layout = reports::layoutFor(o);
    if (!layout) return false;
    for (const reports::RoleAt& r : layout->roles)
        if (r.member == member) return true;
    return false;
}

// A rebuild's row: selected from column 1, brought into view a few rows down, focused.
void selectRestored(FlexGrid& g, int row) {
    if (row < g.fixedRows() || row >= g.rows()) return;
    g.setCurrentCell(row, qMin(1, g.cols() - 1));
    if (row > 5) g.setTopRow(row - 5);
    g.setFocus();
}

void finishBuild() {
    if (!reports::drill().drillActive) reports::clearDrillContext();
}

} // namespace

QString rawText(qint64 paise) {
    const qint64 a = paise < 0 ? -paise : paise;
    return QStringLiteral("%1%2.%3")
        .arg(paise < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

void writeRows(FlexGrid& g, const QList<Row>& rows, const reports::ColumnRoles& roles,
               bool bankLayout, bool typed) {
    const int first = g.fixedRows();
    g.setRows(first + int(rows.size()));
    const auto put = [&g](int row, int col, const QString& text) {
        if (col >= 0 && col < g.cols()) g.setTextMatrix(row, col, text);
    };
    const bool hasOpening = roles.opening > 0;
    for (int i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const int row = first + i;
        put(row, roles.sortKey, r.sortKey);
        if (r.kind == reports::rowKind::entry) put(row, roles.code, r.code);
        put(row, roles.head, r.head);
        if (bankLayout) {
            put(row, roles.branch, r.branch);
            put(row, roles.acNumber, r.acNumber);
            put(row, roles.ifsc, r.ifsc);
            put(row, roles.purpose, r.purpose);
        }
        if (bankLayout || typed) put(row, roles.acType, r.acType);
        if (hasOpening) {
            put(row, roles.opening, amount(r.opening, true));
            put(row, roles.rawOpening, rawText(r.opening));
        }
        put(row, roles.receipts, amount(r.receipts, false));
        put(row, roles.payments, amount(r.payments, false));
        put(row, roles.balance, amount(r.balance, true));
        put(row, roles.rawReceipts, rawText(r.receipts));
        put(row, roles.rawPayments, rawText(r.payments));
        put(row, roles.rawBalance, rawText(r.balance));
        reports::setRowKind(g, row, r.kind);
        if (r.kind == reports::rowKind::total) {
            g.setCellAlignment(row, roles.head, flexAlign::RightCenter);
            g.setCellFontBold(row, roles.head, true);
            const int from = hasOpening ? roles.opening : roles.receipts;
            for (int c = from; c <= roles.balance && c < g.cols(); ++c)
                g.setCellForeColor(row, c, QColor(0, 0, 255));
        }
    }
}

bool loadGridS(const reports::ReportOptions& o, reports::ReportView& view) {
    SessionState& s = gMain::state();
    gMain::BusyScope busy;
    Inputs in;
    in.options = o;
    in.password = s.dbPassword;
    in.instTitle = s.institution.title;
    in.curMonth = s.curMonth;
    in.acTypeNames = s.acTypeNames;
    in.acTypeAbbrs = s.acTypeAbbrs;
    const Result<Report> report = reports::whileWorking([&in] { return build(in); });
    FlexGrid* grid = view.topGrid();
    if (!report || !grid) {
        finishBuild();
        if (!report) fail(report.error());
        return false;
    }
    grid->setRedraw(false);
    writeRows(*grid, report->rows, view.roles(), report->bankLayout,
              !report->bankLayout && layoutHasRole(o, &reports::ColumnRoles::acType));
    grid->setRedraw(true);
    setTitles(view, *grid, report->title, report->subTitle);
    if (o.selectRow > 0) selectRestored(*grid, o.selectRow);
    if (auto* viewer = dynamic_cast<reports::ReportViewer*>(&view)) {
        if (report->bankLayout) {
            viewer->fillFilterList(0, report->banks);
            viewer->fillFilterList(1, report->branches);
            viewer->fillFilterList(2, report->typeNames);
            viewer->fillFilterList(3, report->typeNames);
        }
        viewer->fillFilterList(4, report->amountTests);
        if (s.scheduleShown) viewer->filterReports();
    }
    finishBuild();
    return true;
}

bool loadGridC(const reports::ReportOptions& o, reports::ReportView& view) {
    SessionState& s = gMain::state();
    gMain::BusyScope busy;
    collection::Inputs in;
    in.options = o;
    in.password = s.dbPassword;
    in.instTitle = s.institution.title;
    const Result<collection::Report> report =
        reports::whileWorking([&in] { return collection::build(in); });
    FlexGrid* grid = view.topGrid();
    if (!report || !grid) {
        finishBuild();
        if (!report) fail(report.error());
        return false;
    }
    grid->setRedraw(false);
    writeRows(*grid, report->rows, view.roles(), false, false);
    grid->setRedraw(true);
    setTitles(view, *grid, report->title, report->subTitle);
    grid->setTopRow(grid->fixedRows());
    // A fresh build selects its first account; a rebuild the row it recorded.
    if (o.selectRow > 0)
        selectRestored(*grid, o.selectRow);
    else if (grid->rows() > grid->fixedRows() + 1)
        grid->setCurrentCell(grid->fixedRows(), 0);
    grid->setFocus();
    finishBuild();
    return true;
}

void registerScheduleBuilders() {
    reports::setBuilder(reports::kindSchedules, loadGridS);
    reports::setBuilder(reports::kindCollection, loadGridC);
}

} // namespace schedules
