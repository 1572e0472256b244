#include "reports/CashBookGrid.h"

#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/gMain.h"
#include "core/widgets/FlexGrid.h"
#include "reports/CashBookReport.h"
#include "reports/ReceiptsPaymentsReport.h"
#include "reports/ReportBuilders.h"
#include "reports/ReportPane.h"
#include "reports/ReportState.h"
#include "reports/ReportView.h"
#include "reports/RowKinds.h"

#include <QLabel>

namespace reports {

namespace {

const QColor blue(0, 0, 255);
const QColor cashRed(150, 0, 0);
const QColor red(255, 0, 0);

// An amount cell: red when negative.
void amountCell(FlexGrid& g, int row, int col, const QString& text, const QColor& fore = QColor()) {
    g.setTextMatrix(row, col, text);
    if (text.startsWith(QLatin1Char('-')))
        g.setCellForeColor(row, col, red);
    else if (fore.isValid())
        g.setCellForeColor(row, col, fore);
}

void colourRun(FlexGrid& g, int row, int from, int to, const QColor& c) {
    for (int col = from; col <= to && col < g.cols(); ++col)
        g.setCellForeColor(row, col, c);
}

// Holds the grid's painting off while it is filled.
struct NoRedraw {
    FlexGrid& g;
    explicit NoRedraw(FlexGrid& grid) : g(grid) { g.setRedraw(false); }
    ~NoRedraw() { g.setRedraw(true); }
};

void selectLine(FlexGrid& g, int row) {
    if (row < g.fixedRows() || row >= g.rows()) return;
    g.setCurrentCell(row, std::max(1, g.fixedCols()));
    g.setTopRow(row);
}

bool fillCashBook(const ReportOptions& o, ReportView& view) {
    const auto report = cashBook::build(o, drill());
    if (!report) {
        gMain::beepMsg(report.error(), msgCode::Critical, msgCode::OkOnly);
        return false;
    }
    FlexGrid* grid = view.topGrid();
    if (!grid) return false;
    FlexGrid& g = *grid;
    const SessionState& s = gMain::state();
    using cashBook::Field;
    {
        NoRedraw hold(g);
        const int first = g.fixedRows();
        g.setRows(first + int(report->lines.size()));
        for (int i = 0; i < report->lines.size(); ++i) {
            const cashBook::Line& l = report->lines[i];
            const int r = first + i;
            setRowKind(g, r, l.kind);
            g.setTextMatrix(r, s.colDate, cellText(l, Field::Date));
            if (l.kind == rowKind::heading) {
                g.setTextMatrix(r, s.colDesc, cellText(l, Field::Desc));
                g.setCellAlignment(r, s.colDesc, 4);
                g.setCellFontBold(r, s.colDesc, true);
                g.setCellForeColor(r, s.colDesc, blue);
                continue;
            }
            if (l.kind == rowKind::entry) {
                g.setTextMatrix(r, s.colRec, cellText(l, Field::Rec));
                g.setTextMatrix(r, s.colCode, l.code());
                g.setTextMatrix(r, s.colHead, l.head());
                g.setTextMatrix(r, s.colDesc, l.narration.toString());
                g.setTextMatrix(r, s.colChNo, l.cheque.toString());
                g.setTextMatrix(r, s.colChDate, cellText(l, Field::ChDate));
                g.setTextMatrix(r, s.colReceiptNo, cellText(l, Field::ReceiptNo));
                g.setTextMatrix(r, s.colVoucherNo, cellText(l, Field::VoucherNo));
                amountCell(g, r, s.colReceipts, cellText(l, Field::Receipts));
                amountCell(g, r, s.colPayments, cellText(l, Field::Payments));
            } else {
                g.setTextMatrix(r, s.colChDate, cellText(l, Field::ChDate));
                g.setCellAlignment(r, s.colChDate, 7);
                if (l.kind == rowKind::total) {
                    g.setCellFontBold(r, s.colChDate, true);
                    g.setCellForeColor(r, s.colChDate, blue);
                    colourRun(g, r, s.colReceipts - 1, s.colPayments, blue);
                } else {
                    colourRun(g, r, s.colChDate, s.colPayments, cashRed);
                }
                amountCell(g, r, s.colReceipts, cellText(l, Field::Receipts));
                amountCell(g, r, s.colPayments, cellText(l, Field::Payments));
            }
            g.setTextMatrix(r, s.colRawReceipts, cellText(l, Field::RawReceipts));
            g.setTextMatrix(r, s.colRawPayments, cellText(l, Field::RawPayments));
        }
        setGridTag(g, report->subTitle);
    }
    showReportTitles(view, report->title, report->subTitle,
                     report->dateCaption.isEmpty() ? nullptr : &report->dateCaption);
    if (report->selectLine >= 0) selectLine(g, g.fixedRows() + report->selectLine);
    if (!drill().drillActive) clearDrillContext();
    return true;
}

bool fillReceiptsPayments(const ReportOptions& o, ReportView& view) {
    const auto report = receiptsPayments::build(o);
    if (!report) {
        gMain::beepMsg(report.error(), msgCode::Critical, msgCode::OkOnly);
        return false;
    }
    FlexGrid* grid = view.topGrid();
    if (!grid) return false;
    FlexGrid& g = *grid;
    const SessionState& s = gMain::state();
    using receiptsPayments::Field;
    {
        NoRedraw hold(g);
        const int first = g.fixedRows();
        g.setRows(first + int(report->lines.size()));
        for (int i = 0; i < report->lines.size(); ++i) {
            const receiptsPayments::Line& l = report->lines[i];
            const int r = first + i;
            setRowKind(g, r, l.kind);
            g.setTextMatrix(r, s.colCode, l.code);
            g.setTextMatrix(r, s.colSortKey, l.sortKey);
            g.setTextMatrix(r, s.colHead, l.head);
            QColor fore;
            if (l.kind != rowKind::entry) {
                g.setCellFontBold(r, s.colHead, true);
                g.setCellAlignment(r, s.colHead, 7);
                fore = l.kind == rowKind::total ? blue : cashRed;
                g.setCellForeColor(r, s.colHead, fore);
            }
            amountCell(g, r, s.colReceipts, cellText(l, Field::Receipts), fore);
            amountCell(g, r, s.colPayments, cellText(l, Field::Payments), fore);
            amountCell(g, r, s.colBalance, cellText(l, Field::Balance), fore);
            g.setTextMatrix(r, s.colRawReceipts, cellText(l, Field::RawReceipts));
            g.setTextMatrix(r, s.colRawPayments, cellText(l, Field::RawPayments));
            g.setTextMatrix(r, s.colRawBalance, cellText(l, Field::RawBalance));
        }
        setGridTag(g, report->subTitle);
    }
    showReportTitles(view, report->title, report->subTitle);
    if (!drill().drillActive) clearDrillContext();
    return true;
}

} // namespace

void showReportTitles(ReportView& view, const QString& title, const QString& subTitle,
                      const QString* dateCaption) {
    auto* pane = dynamic_cast<ReportPane*>(&view);
    if (!pane) return;
    if (pane->lblRTitle) pane->lblRTitle->setText(title);
    if (pane->lblRSTitle) pane->lblRSTitle->setText(subTitle);
    // A report without a date line shows none, not the line of the report before.
    if (pane->lblDateC) pane->lblDateC->setText(dateCaption ? *dateCaption : QString());
}

} // namespace reports

void registerCashBookBuilders() {
    reports::setBuilder(reports::kindCashBook, reports::fillCashBook);
    reports::setBuilder(reports::kindReceiptsPayments, reports::fillReceiptsPayments);
}
