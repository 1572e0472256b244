/*
 * Builds two account reports and puts them into the grid of a report view. Each loader collects
 * its inputs from the options and the year book, runs the build through whileWorking and hands the
 * rows to showRows with redraw off; then come the titles, the selected row and, for schedules, the
 * filter lists. paintRow alone decides what a row's cells hold and look like, so rows shown
 * through the model and rows written cell by cell stay the same. registerScheduleBuilders ties the
 * two loaders to their report kinds.
 */
#include "reports/SchedulesGrid.h"

#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/gMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/FlexGridLines.h"
#include "core/widgets/FlexGridModel.h"
#include "reports/Collection.h"
#include "reports/DrillContext.h"
#include "reports/ReportBuilders.h"
#include "reports/ReportDispatch.h"
#include "reports/ReportState.h"
#include "reports/ReportView.h"
#include "reports/ReportWork.h"

#include <QLabel>

namespace schedules {

namespace {

// Opening and balance pass true for keepZero, receipts and payments false.
QString amount(qint64 paise, bool keepZero) {
    return gMain::formatAmount(gMain::fromPaise(paise), false, keepZero);
}

// The subtitle goes to two places, the grid's tag and the view, so both loaders set them together
// here.
void putTitles(reports::ReportView& view, FlexGrid& grid, const QString& title,
               const QString& subTitle) {
    reports::setGridTag(grid, subTitle);
    view.setTitles(title, subTitle);
}

void fail(const QString& why) {
    gMain::beepMsg(why, msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
}

// Asks the layout chosen for the options, not the grid; having no layout counts as not having the
// role.
bool layoutHasRole(const reports::ReportOptions& o, qint32 reports::ColumnRoles::*member) {
    const auto layout = reports::layoutFor(o);
    if (!layout) return false;
    for (const reports::RoleAt& r : layout->roles)
        if (r.member == member) return true;
    return false;
}

// A rebuild's row: selected from column 1, brought into view a few rows down, focused.
void selectRestored(FlexGrid& g, int row) {
    // A rebuilt report can have fewer rows than the one the row was recorded in; then nothing is
    // selected.
    if (row < g.fixedRows() || row >= g.rows()) return;
    g.setCurrentCell(row, qMin(1, g.cols() - 1));
    // Row 12 puts row 7 at the top; rows up to 5 leave the scrolling alone.
    if (row > 5) g.setTopRow(row - 5);
    g.setFocus();
}

// Both loaders call this on failure as well as success, so a drill context is kept only while a
// drill is active.
void finishBuild() {
    if (!reports::drill().drillActive) reports::clearDrillContext();
}

} // namespace

QString rawText(qint64 paise) {
    // Sign and size are split because / and % would each carry the minus. -123450 gives 1234 and
    // 50, so "-1234.50"; -5 gives 0 and 05, so "-0.05", whose sign would be lost in the quotient
    // alone.
    const qint64 a = paise < 0 ? -paise : paise;
    return QStringLiteral("%1%2.%3")
        .arg(paise < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

namespace {

// The steps of one row, the same for a cell made on demand and a row written into a grid.
struct Looks {
    // Held by value: cells shown through the model are made after showRows has returned.
    reports::ColumnRoles roles;
    bool bankLayout = false;
    bool typed = false;
    int cols = 0;
};

template <typename Cells> void paintRow(const Row& r, Cells& c, const Looks& k) {
    const reports::ColumnRoles& roles = k.roles;
    // An opening role of 0 or less means the layout has no opening column.
    const bool hasOpening = roles.opening > 0;
    c.text(roles.sortKey, r.sortKey);
    // Headings and totals get no code, even if the row carries one.
    if (r.kind == reports::rowKind::entry) c.text(roles.code, r.code);
    c.text(roles.head, r.head);
    if (k.bankLayout) {
        c.text(roles.branch, r.branch);
        c.text(roles.acNumber, r.acNumber);
        c.text(roles.ifsc, r.ifsc);
        c.text(roles.purpose, r.purpose);
    }
    if (k.bankLayout || k.typed) c.text(roles.acType, r.acType);
    if (hasOpening) {
        // textOf is given a function, not a text, so the formatting is done only if Cells calls
        // it.
        c.textOf(roles.opening, [&r] { return amount(r.opening, true); });
        c.textOf(roles.rawOpening, [&r] { return rawText(r.opening); });
    }
    c.textOf(roles.receipts, [&r] { return amount(r.receipts, false); });
    c.textOf(roles.payments, [&r] { return amount(r.payments, false); });
    c.textOf(roles.balance, [&r] { return amount(r.balance, true); });
    c.textOf(roles.rawReceipts, [&r] { return rawText(r.receipts); });
    c.textOf(roles.rawPayments, [&r] { return rawText(r.payments); });
    c.textOf(roles.rawBalance, [&r] { return rawText(r.balance); });
    if (r.kind == reports::rowKind::total) {
        c.align(roles.head, flexAlign::RightCenter);
        c.bold(roles.head);
        // A total is blue from its first amount column to the balance, including whatever columns
        // lie between. The test against k.cols keeps the loop inside the grid.
        const int from = hasOpening ? roles.opening : roles.receipts;
        for (int col = from; col <= roles.balance && col < k.cols; ++col)
            c.fore(col, QColor(0, 0, 255));
    }
}

} // namespace

void writeRows(FlexGrid& g, const QList<Row>& rows, const reports::ColumnRoles& roles,
               bool bankLayout, bool typed) {
    // The column count is read here, so the grid must be laid out before its rows are written.
    const Looks k{roles, bankLayout, typed, g.cols()};
    flexLines::write(g, rows, [&k](const Row& r, auto& c) { paintRow(r, c, k); });
}

void showRows(FlexGrid& g, QList<Row> rows, const reports::ColumnRoles& roles, bool bankLayout,
              bool typed) {
    flexLines::show(g, std::move(rows),
                    [k = Looks{roles, bankLayout, typed, g.cols()}](const Row& r, auto& c) {
                        paintRow(r, c, k);
                    });
}

bool loadGridS(const reports::ReportOptions& o, reports::ReportView& view) {
    SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    gMain::BusyScope busy;
    Inputs in;
    in.options = o;
    in.password = gMain::yearKeyOf(o.yearFile).password();
    in.instTitle = book.institution().title;
    in.curMonth = s.curMonth;
    in.acTypeNames = book.acTypeNames();
    in.acTypeAbbrs = book.acTypeAbbrs();
    const Result<Report> report = reports::whileWorking([&in] { return build(in); });
    FlexGrid* grid = view.topGrid();
    // The grid is tested after the build; a failed build gives a message, a missing grid only
    // returns false.
    if (!report || !grid) {
        finishBuild();
        if (!report) fail(report.error());
        return false;
    }
    grid->setRedraw(false);
    // The type column is written by one rule or the other: always for a bank layout, else only if
    // the layout has that role.
    showRows(*grid, report->rows, view.roles(), report->bankLayout,
             !report->bankLayout && layoutHasRole(o, &reports::ColumnRoles::acType));
    grid->setRedraw(true);
    putTitles(view, *grid, report->title, report->subTitle);
    if (o.selectRow > 0) selectRestored(*grid, o.selectRow);
    // Only a ReportViewer has filter lists. The first four are filled for a bank layout alone, the
    // amount tests for both layouts, and filtering comes last because it needs the rows and the
    // lists.
    if (auto* viewer = dynamic_cast<reports::ReportViewer*>(&view)) {
        if (report->bankLayout) {
            viewer->fillFilterList(0, report->banks);
            viewer->fillFilterList(1, report->branches);
            viewer->fillFilterList(2, report->typeNames);
            viewer->fillFilterList(3, report->typeNames);
        }
        viewer->fillFilterList(4, report->amountTests);
        if (view.shown().layout.scheduleShown) viewer->filterReports();
    }
    finishBuild();
    return true;
}

bool loadGridC(const reports::ReportOptions& o, reports::ReportView& view) {
    YearBook& book = YearBook::instance();
    gMain::BusyScope busy;
    collection::Inputs in;
    in.options = o;
    in.password = gMain::yearKeyOf(o.yearFile).password();
    in.instTitle = book.institution().title;
    const Result<collection::Report> report =
        reports::whileWorking([&in] { return collection::build(in); });
    FlexGrid* grid = view.topGrid();
    if (!report || !grid) {
        finishBuild();
        if (!report) fail(report.error());
        return false;
    }
    grid->setRedraw(false);
    // Collection rows use neither the bank columns nor the type column, so both flags are off.
    showRows(*grid, report->rows, view.roles(), false, false);
    grid->setRedraw(true);
    putTitles(view, *grid, report->title, report->subTitle);
    // Must come before the selection, since selectRestored may scroll further down and this would
    // undo it.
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
