/*
 * Turns what a window hands over into a grid snapshot and a page job, then runs the pair through
 * the page engine onto the printer surface. reportSource and listSource do the copying, and the
 * Print routines end silently when these return false; printSource handles the page range, the
 * busy state and the messages. The surface factory and the clock are shared statics, empty until
 * set, so the dialog's printer and the system date serve by default.
 */
#include "printing/PrintRun.h"

#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/gMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/gcDlg.h"
#include "printing/PainterSurface.h"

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
    // The earlier value is kept rather than assumed false, so a run started while the grid is
    // already busy does not clear the flag for its caller.
    BusyRun() : m_was(gMain::state().gridBusy) { gMain::state().gridBusy = true; }
    ~BusyRun() { gMain::state().gridBusy = m_was; }

private:
    bool m_was;
    gMain::BusyScope m_cursor;
};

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

PrintSource fromHandOver(const printHandOver::Source& in, Layout layout) {
    PrintSource out;
    out.from = in.grid;
    // The grid pointer is dereferenced here, so a hand-over must carry a live grid.
    out.grid = snapshotOf(*in.grid, in.title, in.subTitle);
    PageJob& j = out.job;
    j.layout = layout;
    j.reportKind = in.reportKind;
    j.bankWise = in.bankWise;
    j.reconciliation = in.reconciliation;
    j.oneCodeLedger = in.oneCodeLedger;
    j.codeLine = in.codeLine;
    j.headLine = in.headLine;
    const printHandOver::Roles& r = in.roles;
    // Filled by position: this order must match the fields of the job's roles.
    j.roles = {r.date, r.desc, r.head, r.chDate, r.receipts, r.payments, r.receiptMark,
               r.paymentMark};
    return out;
}

bool reportSource(bool cashBook, PrintSource& out) {
    using printHandOver::From;
    const auto in = printHandOver::sourceOf(cashBook ? From::CashBook : From::Report);
    if (!in) return false;
    out = fromHandOver(*in, cashBook ? Layout::CashBook : Layout::Report);
    return true;
}

bool listSource(Layout layout, PrintSource& out) {
    using printHandOver::From;
    // Every layout but Chart reads the register, so pass only Chart or Register.
    const auto in = printHandOver::sourceOf(layout == Layout::Chart ? From::Chart : From::Register);
    if (!in) return false;
    out = fromHandOver(*in, layout);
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
        // Cleared first, so that a cancel left from an earlier dialog does not end this run.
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
    // No last page becomes INT_MAX. With an estimate of 12 left unchanged, toPage is 0 and a 13th
    // page still prints; a 5 typed there stops after page 5.
    src.job.toPage = toPage <= 0 ? INT_MAX : toPage;
    src.job.today = today();
    std::unique_ptr<PageSurface> surface = printerSurface();
    if (!surface) return;
    LayoutOutcome out = layPages(src.grid, src.job, *surface);
    // The document is ended even after a failed layout. The layout's own failure is the one
    // reported; the surface is asked only when the layout went well, and before it is destroyed.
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
