#include "printing/PrintRun.h"

#include "accounts/frmFDs.h"
#include "accounts/frmGroups.h"
#include "cashbook/CashBookPane.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/gMain.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/gcDlg.h"
#include "printing/PainterSurface.h"
#include "reports/ReportPane.h"
#include "reports/ReportState.h"

#include <QLabel>
#include <QPrinter>

namespace printing {

namespace {

SurfaceFactory& factory() {
    static SurfaceFactory f;
    return f;
}

std::function<QDate()>& clock() {
    static std::function<QDate()> c;
    return c;
}

// Holds gridBusy for a run and gives back what it found, on every way out.
class BusyRun {
public:
    BusyRun() : m_was(gMain::state().gridBusy) { gMain::state().gridBusy = true; }
    ~BusyRun() { gMain::state().gridBusy = m_was; }

private:
    bool m_was;
    gMain::BusyScope m_cursor;
};

// The name of a code in the session's ";code|name;" list.
QString headName(const QString& headList, const QString& code) {
    const QString key = QLatin1Char(';') + code + QLatin1Char('|');
    const qsizetype at = headList.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0) return {};
    const qsizetype from = at + key.size();
    const qsizetype end = headList.indexOf(QLatin1Char(';'), from);
    return headList.mid(from, end < 0 ? -1 : end - from);
}

QString labelText(const QLabel* l) {
    return l ? l->text() : QString();
}

} // namespace

void setPrinterSurfaceFactory(SurfaceFactory f) {
    factory() = std::move(f);
}

std::unique_ptr<PageSurface> printerSurface() {
    if (factory()) return factory()();
    return std::make_unique<PrinterSurface>(gcDlg::printer());
}

void setClock(std::function<QDate()> c) {
    clock() = std::move(c);
}

QString today() {
    return gMain::displayDate(clock() ? clock()() : QDate::currentDate());
}

bool reportSource(bool cashBook, PrintSource& out) {
    frmMain* w = frmMain::instance();
    auto* pane = w ? dynamic_cast<ReportPane*>(w->reportPane()) : nullptr;
    FlexGrid* grid = pane ? pane->gridOnShow() : nullptr;
    if (!grid) return false;
    const SessionState& s = gMain::state();
    out = {};
    out.from = grid;
    out.grid = snapshotOf(*grid, labelText(pane->lblRTitle), labelText(pane->lblRSTitle));
    PageJob& j = out.job;
    j.layout = cashBook ? Layout::CashBook : Layout::Report;
    j.reportKind = s.reportKind;
    j.bankWise = reports::flags().bankWiseLedger;
    j.reconciliation = !cashBook && s.reconPrint && s.reconMode;
    j.roles = {s.colDate,     s.colDesc,     s.colHead,        s.colChDate,
               s.colReceipts, s.colPayments, s.colReceiptMark, s.colPaymentMark};
    if (!cashBook && s.reportKind == 4 && s.codeFrom == s.codeTo) {
        j.oneCodeLedger = true;
        // The ledger's own code and head: the title strip's when it shows them, else
        // the head list's (the day view's strip belongs to another row).
        auto* day = dynamic_cast<CashBookPane*>(w->dayPane());
        QString code = labelText(pane->lblRCode[1]).trimmed();
        QString head = labelText(pane->lblRHead).trimmed();
        if (code.isEmpty() || code.compare(s.codeFrom, Qt::CaseInsensitive) != 0) {
            code = s.codeFrom;
            head = headName(s.headList, code);
        }
        const QString codeCaption = day ? labelText(day->lblCode[0]) : QStringLiteral("Code :");
        const QString headCaption =
            day ? labelText(day->lblHead[0]) : QStringLiteral("Head of A/c :");
        j.codeLine = codeCaption + QLatin1Char(' ') + code;
        j.headLine = headCaption + QLatin1Char(' ') + head;
    }
    return true;
}

bool listSource(Layout layout, PrintSource& out) {
    FlexGrid* grid = nullptr;
    QString title, subTitle;
    if (layout == Layout::Chart) {
        frmGroups* f = frmGroups::instance();
        if (!f || !f->isOpen()) return false;
        grid = f->fgData;
        title = labelText(f->lblRTitle);
        subTitle = labelText(f->lblRSTitle);
    } else {
        frmFDs* f = frmFDs::instance();
        if (!f || !f->isVisible()) return false;
        grid = f->fgData;
        title = labelText(f->lblRTitle);
        subTitle = labelText(f->lblRSTitle);
    }
    if (!grid) return false;
    out = {};
    out.from = grid;
    out.grid = snapshotOf(*grid, title, subTitle);
    out.job.layout = layout;
    return true;
}

void showTrimmedMessage() {
    gMain::beepMsg(QStringLiteral("Some of the Data Exceeds the Column Width.\nComplete Data not "
                                  "Printerd."),
                   msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Data Trimmed"));
}

void printSource(PrintSource& src, int pPrint) {
    if (src.grid.rows <= 1) {
        gMain::beepMsg(QString::fromLatin1(noReportToPrint), msgCode::Exclamation, msgCode::OkOnly);
        return;
    }
    BusyRun busy;
    const int estimate = pageEstimate(src.grid, src.job);
    int fromPage = 1, toPage = 0;
    if (pPrint <= 0) {
        gcDlg::Settings& d = gcDlg::settings();
        d.dlgCancelError = true;
        d.dlgCancelled = false;
        d.dlgFromPage = 1;
        d.dlgToPage = static_cast<short>(qMin(estimate, 32767));
        gcDlg::showCommonDialog(gcDlg::ActionPrint);
        if (d.dlgCancelled) return;
        fromPage = d.dlgFromPage;
        // The estimate left as it was (or no last page) prints to the real end.
        toPage = d.dlgToPage == estimate ? 0 : d.dlgToPage;
    } else {
        fromPage = toPage = pPrint;
    }
    if (fromPage <= 0) fromPage = 1;
    src.job.fromPage = fromPage;
    src.job.toPage = toPage <= 0 ? INT_MAX : toPage;
    src.job.today = today();
    std::unique_ptr<PageSurface> surface = printerSurface();
    if (!surface) return;
    LayoutOutcome out = layPages(src.grid, src.job, *surface);
    const bool ended = surface->endDocument();
    QString failure = out.failure;
    if (failure.isEmpty() && !ended) failure = surface->failure();
    // The printer is let go before any message: the next print starts afresh.
    surface.reset();
    if (!failure.isEmpty()) {
        gMain::beepMsg(failure, msgCode::OkOnly);
        return;
    }
    if (out.trimmed) showTrimmedMessage();
}

void reportsPrint(int pPrint) {
    PrintSource src;
    if (reportSource(false, src)) printSource(src, pPrint);
}

void reportsPrintCB(int pPrint) {
    PrintSource src;
    if (reportSource(true, src)) printSource(src, pPrint);
}

void headsPrint(Layout list, int pPrint) {
    PrintSource src;
    if (listSource(list, src)) printSource(src, pPrint);
}

} // namespace printing
