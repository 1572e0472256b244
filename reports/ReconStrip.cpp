/*
 * Runs bank reconciliation on the ledger grids of the report view. The button first switches the
 * view into reconciliation mode and, once there, prints the statement. In that mode a mouse
 * release on a mark cell lays one shared check box over it, and a tick writes the mark to the
 * grid, then to the year file, then refigures the pass-book rows. The box's "tag" property carries
 * the cell from the mouse handler to the click handler, and m_ckValue holds the last state
 * handled.
 */
#include "reports/ReconStrip.h"

#include "controls/ctrl_Button.h"
#include "core/MainDispatch.h"
#include "core/MenuKeys.h"
#include "core/MsgService.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/WidgetHelpers.h"
#include "reports/LedgerBuild.h"
#include "reports/Recon.h"
#include "reports/ReportView.h"
#include "reports/RowKinds.h"

#include <QCheckBox>
#include <QCoreApplication>

namespace {

QString passBookAmount(qint64 paise) {
    return gMain::formatAmount(gMain::fromPaise(paise), false, true);
}

} // namespace

ReconStrip::ReconStrip(QWidget* area, ctrl_Button* cbRecon, reports::ReportView& view,
                       const QList<FlexGrid*>& grids, QObject* parent)
    : QObject(parent), m_area(area), m_button(cbRecon), m_view(view), m_grids(grids) {}

// May be called again after more grids are built: m_hooked limits the button and check box to one
// setup, while the loop picks up grids not yet connected.
void ReconStrip::prepareRecon(bool on) {
    if (!m_hooked) {
        m_hooked = true;
        connect(m_button, &ctrl_Button::Click, this, [this] { cbReCon_Click(); });
        ckRCon = new QCheckBox(QStringLiteral("X"), m_area);
        ckRCon->setObjectName(QStringLiteral("ckRCon"));
        QFont f(QStringLiteral("Verdana"));
        f.setPointSizeF(8.25);
        f.setBold(true);
        ckRCon->setFont(f);
        ckRCon->setStyleSheet(QStringLiteral("color: red"));
        ckRCon->hide();
        connect(ckRCon, &QCheckBox::clicked, this, [this] { ckRCon_Click(); });
    }
    // Every grid built so far hears its mouse; a level opened later is hooked by its first build.
    for (FlexGrid* g : m_grids) {
        // The flag sits on the grid itself; without it a second call would connect the grid again
        // and handle every mouse release twice.
        if (g->property("reconHooked").toBool()) continue;
        g->setProperty("reconHooked", true);
        connect(g, &FlexGrid::gridMouseUp, this,
                [this, g](int, int, const QPoint&) { fgReport_MouseUp(int(m_grids.indexOf(g))); });
    }
    ckRCon->hide();
    if (on) ckRCon->raise();
}

void ReconStrip::cbReCon_Click() {
    // The mode decides what a press means, and both branches end in the same rebuild through
    // printOptionsOk.
    if (m_view.reconMode()) {
        // The statement: the print leaves out the unmarked entries.
        m_statement = true;
        MainDispatch::instance().run(mainHook::reportsPrint, 0);
        // Events still queued by the print run while m_statement is set. User input is held back,
        // so no second press can arrive in between.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_statement = false;
    } else {
        // The marks live in the file of the ledger on show: it gets its columns first.
        const reports::ViewHistory& history = m_view.history();
        const QString shownFile = history.at(history.viewDepth()).reportYearFile;
        // An empty file name in the history stands for the open year's own data file.
        const QString file = shownFile.isEmpty() ? YearBook::instance().dataFile() : shownFile;
        db::Connection conn;
        Status st = gMain::yearKeyOf(file).open(conn);
        // The columns are added only where they are lacking. The mode is switched on only after
        // this has succeeded, since saving a mark updates RRCon and PRCon.
        if (st.ok() && ledger::lacksReconColumns(conn)) st = ledger::addReconColumns(conn);
        conn.close();
        if (st.ok())
            m_view.setReconMode(true);
        else
            gMain::beepMsg(st.error(), msgCode::Exclamation, msgCode::OkOnly,
                           QStringLiteral("Reconciliation"));
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    MainDispatch::instance().run(mainHook::printOptionsOk);
}

void ReconStrip::fgReport_MouseUp(int index) {
    if (!m_view.reconMode() || !ckRCon || index < 0 || index != m_view.levelOnShow()) return;
    FlexGrid* g = m_grids.value(index);
    if (!g) return;
    const int row = g->rowSel();
    const int col = g->colSel();
    // Hidden before the remaining tests, so a release on a cell that takes no mark also removes
    // the box from its former place.
    ckRCon->hide();
    if (row < g->fixedRows() || col <= 0) return;
    if (col != m_view.roles().receiptMark && col != m_view.roles().paymentMark) return;
    // Only an entry of a transaction ledger, next to an amount.
    if (!g->property("reconEntries").toBool()) return;
    if (reports::rowKindOf(*g, row) != reports::rowKind::entry) return;
    if (g->textMatrix(row, m_view.roles().rec).trimmed().isEmpty()) return;
    // A mark column stands directly right of its amount, hence col - 1; a blank or zero amount has
    // nothing to reconcile.
    if (gMain::readPaise(g->textMatrix(row, col - 1)) == 0) return;
    const QRect cell = g->cellRect(row, col);
    // The box moves into the viewport of the clicked grid. Qt hides a widget when its parent
    // changes, so the show() below is needed each time.
    ckRCon->setParent(g->viewport());
    ckRCon->setGeometry(cell);
    ckRCon->setProperty("tag", QStringLiteral("%1,%2").arg(row).arg(col));
    const bool marked = recon::isMark(g->textMatrix(row, col));
    {
        // Taking over the cell's state is not a tick by the user, so the box sends no signals
        // meanwhile.
        const QSignalBlocker block(ckRCon);
        ckRCon->setChecked(marked);
    }
    ckRCon->setText(marked ? QStringLiteral("X") : QString());
    // Remembered so that ckRCon_Click can tell a real change from a click that leaves the state as
    // it was.
    m_ckValue = marked;
    ckRCon->show();
    ckRCon->raise();
    g->viewport()->update();
}

void ReconStrip::ckRCon_Click() {
    SessionState& s = gMain::state();
    if (!ckRCon) return;
    const bool value = ckRCon->isChecked();
    if (value == m_ckValue) return;
    m_ckValue = value;
    FlexGrid* g = m_view.topGrid();
    const QStringList tag = ckRCon->property("tag").toString().split(QLatin1Char(','));
    if (!g || tag.size() != 2) return;
    const int row = tag[0].toInt();
    const int col = tag[1].toInt();
    // The tag was written at the mouse release and the grid may have changed since, so its row and
    // column are checked against the present size.
    if (row < g->fixedRows() || row >= g->rows() || col < 1 || col >= g->cols()) return;
    // The former value is put back rather than false, so that a caller that had already set the
    // flag keeps it.
    const bool wasBusy = s.gridBusy;
    s.gridBusy = true;
    g->setTextMatrix(row, col, value ? QStringLiteral("X") : QString());
    g->setCellForeColor(row, col, value ? QColor(Qt::red) : QColor());
    // The amount beside the mark turns red with it. Unmarking gives black again, except for a
    // negative amount, which stays red.
    const QString amountText = g->textMatrix(row, col - 1);
    g->setCellForeColor(row, col - 1,
                        value || amountText.startsWith(QLatin1Char('-')) ? QColor(Qt::red)
                                                                         : QColor(Qt::black));
    ckRCon->setText(value ? QStringLiteral("X") : QString());
    s.gridBusy = wasBusy;
    // Both sides as the row shows them: a mark on the other side stays.
    const bool receipt = m_view.roles().receiptMark > 0 &&
                         recon::isMark(g->textMatrix(row, m_view.roles().receiptMark));
    const bool payment = m_view.roles().paymentMark > 0 &&
                         recon::isMark(g->textMatrix(row, m_view.roles().paymentMark));
    // Stored in the file the rows on show were read from, which may be another year's.
    const QString file = g->property("ledgerFile").toString();
    // The entry is found by the code and number in the row's own cells, and the password is the
    // one belonging to that same file.
    const Status st = recon::saveReconMark(
        file, gMain::yearKeyOf(file).password(), g->textMatrix(row, m_view.roles().code),
        g->textMatrix(row, m_view.roles().rec), receipt, payment);
    if (!st.ok())
        gMain::beepMsg(QStringLiteral("The mark could not be saved: ") + st.error(),
                       msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Reconciliation"));
    calcPassBookBalance();
}

// Works in one pass from top to bottom: entries are gathered until a pass-book row closes their
// account, and that row gets the sums. With an opening of 50000 paise, an unmarked receipt of
// 20000 and an unmarked payment of 30000, the row shows 20000, 30000 and a balance of 60000. The
// account's figures then go into the grand totals.
void ReconStrip::calcPassBookBalance() {
    FlexGrid* g = m_view.topGrid();
    if (!g || g->rows() <= g->fixedRows()) return;
    QList<recon::Entry> entries;
    qint64 allReceipts = 0, allPayments = 0, allBalance = 0;
    auto write = [&](int r, qint64 receipts, qint64 payments, qint64 balance) {
        const QColor c = gMain::vbColor(192);
        for (auto [col, paise] : {std::pair{m_view.roles().receiptMark - 1, receipts},
                                  std::pair{m_view.roles().paymentMark - 1, payments},
                                  std::pair{m_view.roles().balance, balance}}) {
            // A mark role of 0 gives column -1 here, so an amount the layout does not have is
            // skipped.
            if (col <= 0) continue;
            g->setTextMatrix(r, col, passBookAmount(paise));
            g->setCellForeColor(r, col, c);
        }
        // The raw columns get the same figures in plain form, so they stay in step with the
        // formatted cells.
        if (m_view.roles().rawReceipts > 0)
            g->setTextMatrix(r, m_view.roles().rawReceipts, ledger::plainAmount(receipts));
        if (m_view.roles().rawPayments > 0)
            g->setTextMatrix(r, m_view.roles().rawPayments, ledger::plainAmount(payments));
        if (m_view.roles().rawBalance > 0)
            g->setTextMatrix(r, m_view.roles().rawBalance, ledger::plainAmount(balance));
    };
    for (int r = g->fixedRows(); r < g->rows(); ++r) {
        const int k = reports::rowKindOf(*g, r);
        if (k == reports::rowKind::entry) {
            if (g->textMatrix(r, m_view.roles().rec).trimmed().isEmpty()) continue;
            recon::Entry e;
            // Amounts are read from the raw columns, but the marks from the visible ones, where
            // ckRCon_Click has just written.
            e.receipts = gMain::readPaise(g->textMatrix(r, m_view.roles().rawReceipts));
            e.payments = gMain::readPaise(g->textMatrix(r, m_view.roles().rawPayments));
            e.receiptMarked = recon::isMark(g->textMatrix(r, m_view.roles().receiptMark));
            e.paymentMarked = recon::isMark(g->textMatrix(r, m_view.roles().paymentMark));
            entries << e;
        } else if (k == reports::rowKind::passBook) {
            // A pass-book row directly below a grand total belongs to all accounts together. The
            // first test keeps r - 1 from reaching into the fixed rows.
            const bool grand =
                r > g->fixedRows() && reports::rowKindOf(*g, r - 1) == reports::rowKind::grandTotal;
            if (grand) {
                write(r, allReceipts, allPayments, allBalance);
                continue;
            }
            // The build wrote the account's opening beside its pass-book row.
            recon::PassBook pb(m_view.roles().rawPassBook > 0
                                   ? gMain::readPaise(g->textMatrix(r, m_view.roles().rawPassBook))
                                   : 0);
            for (const recon::Entry& e : std::as_const(entries))
                pb.add(e);
            // Emptied here so that the next account starts without this one's entries.
            entries.clear();
            write(r, pb.unmarkedReceipts(), pb.unmarkedPayments(), pb.balance());
            allReceipts += pb.unmarkedReceipts();
            allPayments += pb.unmarkedPayments();
            allBalance += pb.balance();
        }
    }
}
