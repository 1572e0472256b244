// The Ledger's grid adapter: runs the GUI-free build on the report year's file
// and writes its rows into the grid the dispatch laid out.

#include "reports/LedgerGrid.h"

#include "core/MainDispatch.h"
#include "core/MenuKeys.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/FlexGridLines.h"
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

#include <type_traits>

namespace ledger {

namespace {

// vbColor takes the Visual Basic order, red in the low byte and blue in the high one, so 0xFF0000
// is blue and the 192 of the pass-book rows a dark red.
const QColor blue() {
    return gMain::vbColor(0xFF0000);
}

QString amount(qint64 paise, bool keepZero) {
    return gMain::formatAmount(gMain::fromPaise(paise), false, keepZero);
}

// The steps of one row, the same for a cell made on demand and a row written into a grid.
struct Looks {
    // showRows keeps a copy of this while the grid makes its cells, so it holds plain values: a
    // column count or palette changed afterwards does not reach it.
    reports::ColumnRoles roles;
    bool bankWise = false;
    int cols = 0;
    QColor window; // the grid's own back, put under a painted run
};

// A text, or what makes it (an amount is formatted only for the column asked).
template <typename Cells, typename Text> void cell(Cells& c, int col, const Text& made) {
    if (!c.wants(col)) return;
    QString text;
    if constexpr (std::is_invocable_v<Text>)
        text = made();
    else
        text = made;
    // An empty text leaves the cell untouched, colour included. Otherwise a leading minus is
    // enough for red, in a description such as "-do-" as well as in an amount.
    if (text.isEmpty()) return;
    c.text(col, text);
    if (text.startsWith(QLatin1Char('-'))) c.fore(col, Qt::red);
}
// A role a layout leaves at 0 besides colRec is not in it.
template <typename Cells, typename Text> void opt(Cells& c, int col, const Text& text) {
    if (col > 0) cell(c, col, text);
}
template <typename Cells> void caption(Cells& c, int col, const QString& text) {
    c.text(col, text);
    c.bold(col);
    c.align(col, 7);
}
// Colours from..to, both ends included. Column 0 is left out whatever from says, the bound on
// k.cols cuts a run that reaches past the grid, and a balance role of 0 paints nothing. Callers
// fill the cells first, so a red from cell() is set before the run's colour.
template <typename Cells>
void paint(Cells& c, const Looks& k, int from, int to, const QColor& fore) {
    for (int col = qMax(1, from); col <= to && col < k.cols; ++col) {
        c.fore(col, fore);
        c.back(col, k.window);
    }
}

// The shown amounts and their raw twins come from the same paise. keepZero governs receipts and
// payments only; the balance asks for its zero to be kept in any case.
template <typename Cells>
void amounts(Cells& c, const reports::ColumnRoles& roles, const Row& row, bool keepZero) {
    opt(c, roles.receipts, [&] { return amount(row.receipts, keepZero); });
    opt(c, roles.payments, [&] { return amount(row.payments, keepZero); });
    opt(c, roles.balance, [&] { return amount(row.balance, true); });
    opt(c, roles.rawReceipts, [&] { return plainAmount(row.receipts); });
    opt(c, roles.rawPayments, [&] { return plainAmount(row.payments); });
    opt(c, roles.rawBalance, [&] { return plainAmount(row.balance); });
}

// May run for a whole row or for one wanted cell, so it must depend on row and k alone and keep no
// state between calls. Heading, opening, total and pass-book rows finish inside the switch; other
// kinds go on to the steps below it.
template <typename Cells> void paintRow(const Row& row, Cells& c, const Looks& k) {
    const reports::ColumnRoles& roles = k.roles;
    switch (row.kind) {
    case reports::rowKind::heading:
        if (!row.desc.isEmpty()) {
            caption(c, roles.desc, row.desc);
            opt(c, roles.code, row.code);
            opt(c, roles.head, row.head);
        }
        return;
    case reports::rowKind::opening:
        cell(c, roles.chDate, row.chDate);
        cell(c, roles.date, row.date);
        opt(c, roles.code, row.code);
        opt(c, roles.head, row.head);
        cell(c, roles.balance, [&] { return amount(row.balance, true); });
        // An opening has no receipts or payments to show: the raw columns get a "0" and the shown
        // ones are left unwritten.
        opt(c, roles.rawReceipts, QStringLiteral("0"));
        opt(c, roles.rawPayments, QStringLiteral("0"));
        opt(c, roles.rawBalance, [&] { return plainAmount(row.balance); });
        if (!k.bankWise) paint(c, k, 1, roles.balance, blue());
        return;
    case reports::rowKind::total:
    case reports::rowKind::grandTotal:
        caption(c, roles.chDate, row.chDate);
        if (row.kind == reports::rowKind::total) {
            opt(c, roles.code, row.code);
            opt(c, roles.head, row.head);
        }
        amounts(c, roles, row, false);
        if (row.hasOpening) {
            opt(c, roles.opening, [&] { return amount(row.opening, false); });
            opt(c, roles.rawOpening, [&] { return plainAmount(row.opening); });
        }
        // paint includes its end column, so cols - 1 takes a total's colour to the last column,
        // while a grand total's stops at the balance.
        paint(c, k, 1, row.kind == reports::rowKind::total ? k.cols - 1 : roles.balance, blue());
        return;
    case reports::rowKind::passBook:
        // The caption goes one column left of the cheque date, so a layout that shows pass-book
        // rows needs its chDate role at 1 or more.
        caption(c, roles.chDate - 1, row.passBookCaption);
        caption(c, roles.chDate, row.chDate);
        amounts(c, roles, row, true);
        opt(c, roles.rawPassBook, [&] { return plainAmount(row.passBookOpening); });
        paint(c, k, 1, roles.balance, gMain::vbColor(192));
        return;
    default:
        break;
    }
    cell(c, roles.rec, row.rec);
    cell(c, roles.date, row.date);
    cell(c, roles.desc, row.desc);
    opt(c, roles.code, row.code);
    opt(c, roles.head, row.head);
    cell(c, roles.chNo, row.chNo);
    if (!row.chDate.isEmpty()) cell(c, roles.chDate, row.chDate);
    opt(c, roles.rawDate, row.rawDate);
    opt(c, roles.rawChDate, row.rawChDate);
    if (row.hasOpening) {
        opt(c, roles.opening, [&] { return amount(row.opening, false); });
        opt(c, roles.rawOpening, [&] { return plainAmount(row.opening); });
    }
    // With amounts false all six amount columns are skipped, the raw ones too, so a month after
    // today stays blank and does not read as 0.
    if (row.amounts) amounts(c, roles, row, false);
    // The mark reddens its amount as well, after amounts() has written it; a layout without the
    // mark column gets neither the X nor this red.
    if (row.receiptMarked && roles.receiptMark > 0) {
        c.text(roles.receiptMark, QStringLiteral("X"));
        c.fore(roles.receiptMark, Qt::red);
        c.fore(roles.receipts, Qt::red);
    }
    if (row.paymentMarked && roles.paymentMark > 0) {
        c.text(roles.paymentMark, QStringLiteral("X"));
        c.fore(roles.paymentMark, Qt::red);
        c.fore(roles.payments, Qt::red);
    }
}

Looks looksOf(const FlexGrid& g, const reports::ColumnRoles& roles, bool bankWise) {
    return {roles, bankWise, g.cols(), g.palette().color(QPalette::Window)};
}

// Opens the year file, builds the whole report and only then fills the grid, so a failed open or
// read returns false with no row written by this call.
bool loadGridL(const reports::ReportOptions& o, reports::ReportView& view) {
    SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    FlexGrid* grid = view.topGrid();
    if (!grid) return false;
    db::Connection conn;
    const QString file = o.yearFile.isEmpty() ? book.dataFile() : o.yearFile;
    if (Status st = gMain::yearKeyOf(file).open(conn); !st.ok()) {
        gMain::beepMsg(st.error(), msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Ledger"));
        return false;
    }
    // The marks are read from the file the report is built from; it gets them when it lacks them.
    if ((o.period == reports::Period::Annual || o.reconMode) && lacksReconColumns(conn)) {
        // Adding the columns ends this run: the connection is closed, then the Ledger is started
        // over through the dispatch and finds the columns in place. A failure to add them returns
        // without starting over, so it cannot loop.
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
    cx.instTitle = book.institution().title;
    cx.curMonth = s.curMonth;
    cx.todayYm = gMain::yearMonth(QDate::currentDate());
    cx.drillDesc = d.drillDesc;
    cx.drillHead = d.drillHead;
    cx.drillDate = d.drillDate;
    cx.drillReceipts = d.drillReceipts;
    cx.drillPayments = d.drillPayments;
    const Result<Report> rep = reports::whileWorking([&] { return ledger::build(o, conn, cx); });
    // Rows hold their own texts and paise, so the connection can close before the error check and
    // before a cell is drawn.
    conn.close();
    if (!rep) {
        gMain::beepMsg(QStringLiteral("The ledger could not be read: ") + rep.error(),
                       msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Ledger"));
        return false;
    }

    // No return may come between the two setRedraw calls, or the grid would be left with its
    // redraw off.
    grid->setRedraw(false);
    const int fixed = grid->fixedRows();
    const bool none = rep->rows.isEmpty();
    showRows(*grid, rep->rows, view.roles(), rep->annual && o.bankWise);
    if (none) grid->setRows(fixed + gMain::blankGridRows);
    reports::setGridTag(*grid, rep->subTitle);
    // What a tick needs later: the file the rows came from and whether they carry marks.
    grid->setProperty("ledgerFile", file);
    grid->setProperty("reconEntries", rep->reconEntries);
    grid->setRedraw(true);

    view.setTitles(rep->title, rep->subTitle);
    if (auto* pane = dynamic_cast<ReportPane*>(&view)) {
        pane->lblRCode[1]->setText(rep->codeShown);
        pane->lblRHead->setText(rep->headShown);
        pane->prepareRecon(o.reconMode);
    }
    // A row set in the options wins over the one the build found. The latter counts from 1 below
    // the fixed rows: with 2 fixed rows, selectRow 3 is grid row 4. A result past the last row
    // selects nothing.
    if (o.selectRow <= 0 && rep->selectRow > 0 && fixed + rep->selectRow - 1 < grid->rows()) {
        grid->setTopRow(fixed);
        grid->setCurrentCell(fixed + rep->selectRow - 1, 1);
        if (rep->selectFocus || d.drillDesc.isEmpty()) grid->setFocus();
    }
    // Clearing comes last because the focus test above still reads the drill's description; the
    // early returns leave the context as it is.
    if (!reports::drill().drillActive) reports::clearDrillContext();
    return true;
}

} // namespace

void writeRows(FlexGrid& grid, const QList<Row>& rows, const reports::ColumnRoles& roles,
               bool bankWise) {
    const Looks k = looksOf(grid, roles, bankWise);
    flexLines::write(grid, rows, [&k](const Row& r, auto& c) { paintRow(r, c, k); });
}

void showRows(FlexGrid& grid, QList<Row> rows, const reports::ColumnRoles& roles, bool bankWise) {
    // The looks are captured by value here, since cells are made after this function has returned;
    // writeRows can lend its own by reference.
    flexLines::show(
        grid, std::move(rows),
        [k = looksOf(grid, roles, bankWise)](const Row& r, auto& c) { paintRow(r, c, k); });
}

void registerLedgerBuilders() {
    reports::setBuilder(reports::kindLedger, &loadGridL);
}

} // namespace ledger
