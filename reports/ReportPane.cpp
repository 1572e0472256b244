// The report view of the main window: its controls and their layout, the
// levels of stacked grids with their layout and chooser menus, drill-down and
// Back, the header sort, the detail strips, what prints, and the Income and
// Expenditure view opened over it. The filter and reconciliation strips and
// the side grids are parts of their own.

#include "reports/ReportPane.h"

#include "core/AppSettings.h"
#include "core/MainDispatch.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/gMain.h"
#include "core/shell/CashBookHooks.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/FlexGridModel.h"
#include "core/widgets/TextFit.h"
#include "core/widgets/WidgetHelpers.h"
#include "reports/DrillContext.h"
#include "reports/IncomeExpenditure.h"
#include "reports/IncomeExpenditureView.h"
#include "reports/ReconStrip.h"
#include "reports/ReportFilterStrip.h"
#include "reports/ReportSort.h"
#include "reports/RowKinds.h"
#include "reports/frmPop.h"

#include "controls/ctrl_Button.h"
#include "controls/ctrl_Twips.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {
SessionState& S() {
    return gMain::state();
}

// Holds gridBusy for a scope and puts back what was there.
struct BusyHold {
    bool was;
    BusyHold() : was(S().gridBusy) { S().gridBusy = true; }
    ~BusyHold() { S().gridBusy = was; }
};
} // namespace

using gMain::makeButton;
using gMain::makeLabel;
using gMain::makeStrip;

ReportPane::ReportPane(frmMain& frame) : m_frame(frame) {
    // The levels on show were built from the file before: they close, and going back
    // must not rebuild them.
    connect(&YearBook::instance(), &YearBook::yearOpened, this, [this] { closeForNewYear(); });
    pic_Report = new QWidget(&frame);
    pic_Report->setObjectName(QStringLiteral("pic_Report"));
    pic_Report->hide();
    pbRTitle = makeStrip(pic_Report, QStringLiteral("pbRTitle"), gMain::vbColor(0x968A7B));
    lblRTitle = makeLabel(pbRTitle, QStringLiteral("lblRTitle"));
    lblRTitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont titleFont = lblRTitle->font();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    lblRTitle->setFont(titleFont);
    lblRTitle->setStyleSheet(QStringLiteral("color: white"));
    lblRSTitle = makeLabel(pbRTitle, QStringLiteral("lblRSTitle"));
    lblRSTitle->setStyleSheet(QStringLiteral("color: white"));
    lblDateC = makeLabel(pbRTitle, QStringLiteral("lblDateC"));
    lblDateC->setStyleSheet(QStringLiteral("color: white"));
    cbExport = makeButton(pbRTitle, QStringLiteral("cbExport"), QStringLiteral("Export"), 1000);
    cbExport->setToolTip(QStringLiteral("Export to Excel"));
    cbRecon =
        makeButton(pbRTitle, QStringLiteral("cbRecon"), QStringLiteral("Reconciliation"), 1500);
    cbTotal = makeButton(pbRTitle, QStringLiteral("cbTotal"), QStringLiteral("S"), 360);
    cbPreview = makeButton(pbRTitle, QStringLiteral("cbPreview"), QStringLiteral("Preview"), 1000);
    cbPrint = makeButton(pbRTitle, QStringLiteral("cbPrint"), QStringLiteral("Print"), 1000);
    cbRecon->hide();
    lblFiltered = makeLabel(pbRTitle, QStringLiteral("lblFiltered"), QStringLiteral("Filtered"));
    lblFiltered->hide();
    connect(cbTotal, &ctrl_Button::Click, this, [this] {
        m_frame.totalsShown = !m_frame.totalsShown;
        m_frame.Form_Resize();
    });
    connect(cbPrint, &ctrl_Button::Click, this,
            [] { MainDispatch::instance().run(mainHook::reportPrintButton); });
    connect(cbPreview, &ctrl_Button::Click, this, [this] { previewCurrentReport(); });
    connect(cbExport, &ctrl_Button::Click, this,
            [] { MainDispatch::instance().run(reports::reportHook::exportGrid); });
    pbRSTitle = makeStrip(pic_Report, QStringLiteral("pbRSTitle"), gMain::vbColor(0xEEEEEE));
    pbRSTitle->hide();
    lblRCode[0] = makeLabel(pbRSTitle, QStringLiteral("lblRCode0"), QStringLiteral("Code :"));
    lblRCode[1] = makeLabel(pbRSTitle, QStringLiteral("lblRCode1"));
    m_headCaption =
        makeLabel(pbRSTitle, QStringLiteral("lblRHeadCaption"), QStringLiteral("Head of A/c :"));
    lblRHead = makeLabel(pbRSTitle, QStringLiteral("lblRHead"));
    lblRDesc = makeLabel(pbRSTitle, QStringLiteral("lblRDesc"));
    lblRDesc->hide();
    for (QLabel* value : {lblRCode[1], lblRHead}) {
        QFont f = value->font();
        f.setBold(true);
        value->setFont(f);
    }
    pbFTitle = makeStrip(pic_Report, QStringLiteral("pbFTitle"), gMain::vbColor(0xEEEEEE));
    pbFTitle->hide();
    m_footerCaptions[0] =
        makeLabel(pbFTitle, QStringLiteral("lblCodeFCaption"), lblRCode[0]->text());
    m_footerCaptions[1] =
        makeLabel(pbFTitle, QStringLiteral("lblHeadFCaption"), m_headCaption->text());
    lblCodeF = makeLabel(pbFTitle, QStringLiteral("lblCodeF"));
    lblHeadF = makeLabel(pbFTitle, QStringLiteral("lblHeadF"));
    for (QLabel* value : {lblCodeF, lblHeadF}) {
        QFont f = value->font();
        f.setBold(true);
        value->setFont(f);
    }
    lblDescF = makeLabel(pbFTitle, QStringLiteral("lblDescF"));
    lblCreditF = makeLabel(pbFTitle, QStringLiteral("lblCreditF"));
    lblDebitF = makeLabel(pbFTitle, QStringLiteral("lblDebitF"));
    lblBalF = makeLabel(pbFTitle, QStringLiteral("lblBalF"));
    lblCashBalF = makeLabel(pbFTitle, QStringLiteral("lblCashBalF"));
    fgReport << makeReportGrid(0);
    pbTotals = makeStrip(pic_Report, QStringLiteral("pbTotals"), gMain::vbColor(0xEEEEEE));
    pbTotals->hide();
    lblTotals = makeLabel(pbTotals, QStringLiteral("lblTotals"), QStringLiteral("Total "));
    for (int i = 0; i < 4; ++i) {
        lblTotalAmt[i] = makeLabel(pbTotals, QStringLiteral("lblTotalAmt%1").arg(i));
        lblTotalAmt[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_ie = new IncomeExpenditureView(pic_Report, this);
    pbClose = makeLabel(&frame, QStringLiteral("pbClose"), QStringLiteral("\u2715"));
    pbClose->setAlignment(Qt::AlignCenter);
    pbClose->setToolTip(QStringLiteral("Close"));
    pbClose->setCursor(Qt::PointingHandCursor);
    pbClose->hide();
    pbClose->installEventFilter(this);
    m_filter = new ReportFilterStrip(pic_Report, lblFiltered, &frame, *this, this);
    m_filter->relayout = [this] { m_frame.Form_Resize(); };
    m_recon = new ReconStrip(pic_Report, cbRecon, *this, fgReport, this);

    m_pop = new frmPop(this);
    m_pop->targetOf = [this](reportLayout::Family family) {
        frmPop::Target t;
        if (family == reportLayout::Family::dayGrid) {
            t.grid = m_frame.fgData;
            if (t.grid)
                for (int c = 0; c < t.grid->cols(); ++c)
                    t.aligns << QString::number(t.grid->colAlignment(c));
            t.autoCols = {{3, 3100}, {4, 2390}};
            return t;
        }
        // A report menu acts on the grid on show when it is of that family.
        if (family != levelFamily()) return t;
        const reports::ReportShown::Layout& l = shown().layout;
        t.grid = gridOnShow();
        t.aligns = l.aligns;
        const bool ledger = family == reportLayout::Family::ledger ||
                            family == reportLayout::Family::ledgerBankWise;
        if (ledger) {
            // Ledgers give the free width to the column their layout names (none
            // in the annual views), never to their hidden head column.
            if (l.autoWidCol >= 0)
                t.autoCols = {{l.autoWidCol, l.defaults.value(l.autoWidCol).toInt()}};
        } else if (roles().head >= 0) {
            t.autoCols = {{roles().head, family == reportLayout::Family::bank ? 2000 : 4000}};
        }
        return t;
    };
    reports::ReportView::setInstance(this);
    reports::ReportViewer::setInstance(this);
}

ReportPane::~ReportPane() {
    if (reports::ReportView::instance() == this) reports::ReportView::setInstance(nullptr);
    if (reports::ReportViewer::instance() == this) reports::ReportViewer::setInstance(nullptr);
}

bool ReportPane::isShown() const {
    return pic_Report->isVisible();
}

void ReportPane::hideView() {
    pic_Report->hide();
    pbClose->hide();
}

FlexGrid* ReportPane::gridOnShow() const {
    const int level = gMain::state().reportLevel;
    if (level >= 0 && level < fgReport.size()) return fgReport[level];
    return fgReport.isEmpty() ? nullptr : fgReport.first();
}

QList<FlexGrid*> ReportPane::zoomGrids() const {
    QList<FlexGrid*> grids;
    for (FlexGrid* g : fgReport)
        if (g && g->isVisible()) grids << g;
    return grids;
}

QList<FlexGrid*> ReportPane::wheelGrids() const {
    return fgReport;
}

void ReportPane::resetListEditor() {
    m_filter->resetListEditor();
}

void ReportPane::prepareRecon(bool on) {
    m_recon->prepareRecon(on);
}

void ReportPane::fillFilterList(int list, const QStringList& items) {
    m_filter->fillFilterList(list, items);
}

void ReportPane::filterReports() {
    m_filter->filterReports();
}

reportViewLayout::Input ReportPane::measureView() const {
    reportViewLayout::Input in;
    lblRSTitle->adjustSize();
    lblDateC->adjustSize();
    lblTotals->adjustSize();
    lblCashBalF->adjustSize();
    in.lblCashBalWidth = twips::fromPx(lblCashBalF->width(), lblCashBalF);
    // The footer has a line for the code and head above its figures.
    in.pbFTitleHeight += twips::fromPx(lblCodeF->sizeHint().height(), lblCodeF) + 60;
    in.reportKind = gMain::state().reportKind;
    in.totalsShown = m_frame.totalsShown;
    in.lblRSTitleWidth = twips::fromPx(lblRSTitle->width(), lblRSTitle);
    in.lblDateCWidth = twips::fromPx(lblDateC->width(), lblDateC);
    in.lblTotalsWidth = twips::fromPx(lblTotals->width(), lblTotals);
    in.accountStripVisible = !pbRSTitle->isHidden();
    in.bankSchedule = shown().layout.bankSchedule;
    in.descriptionVisible = !lblRDesc->isHidden();
    if (FlexGrid* report = gridOnShow())
        for (int c = 0; c < report->cols(); ++c)
            in.reportColWidths << report->shownColWidth(c);
    const reports::ColumnRoles& ro = shown().roles;
    if (ro.receiptMark > 0 && ro.paymentMark > 0)
        in.markedLedgerTotals = reportViewLayout::TotalsColumns{-1, ro.receipts, ro.payments,
                                                                ro.balance};
    return in;
}

void ReportPane::place(const mainLayout::LayoutResult& frame) {
    using mainLayout::placeWidget;
    const reportViewLayout::Result r =
        reportViewLayout::layout(frame.viewport, frame.windowWidth, measureView());
    auto px = [this](int t) { return twips::toPx(t, pic_Report); };
    placeWidget(pic_Report, frame.viewport);
    placeWidget(pbRTitle, r.pbRTitle);
    // The lines one under the other, each as tall as its font needs.
    const int titleHeight = std::max(px(300), QFontMetrics(lblRTitle->font()).height());
    lblRTitle->setGeometry(px(r.lblRTitle.left), px(40), px(r.lblRTitle.width), titleHeight);
    lblRSTitle->move(px(r.lblRSTitle.left), std::max(px(300), lblRTitle->geometry().bottom() + 1));
    lblDateC->move(px(r.lblDateC.left), lblRSTitle->geometry().bottom() + 1);
    pbRSTitle->setVisible(r.pbRSTitleVisible && !pbRSTitle->isHidden());
    pbFTitle->setVisible(r.pbFTitleVisible);
    placeWidget(pbRSTitle, r.pbRSTitle);
    placeAccountStrip();
    placeWidget(pbFTitle, r.pbFTitle);
    placeFooterStrip();
    placeWidget(cbPrint, r.cbPrint);
    placeWidget(cbPreview, r.cbPreview);
    placeWidget(cbTotal, r.cbTotal);
    placeWidget(cbExport, r.cbExport);
    placeWidget(cbRecon, r.cbRecon);
    lblFiltered->move(px(r.cbRecon.right() + 120), px(r.lblFilteredTop));
    for (FlexGrid* g : fgReport)
        placeWidget(g, r.fgReport);
    placeWidget(m_ie->fgBS[0], r.fgBS[0]);
    placeWidget(m_ie->fgBS[1], r.fgBS[1]);
    placeWidget(m_ie->pbIE, r.pbIE);
    growTitleStrip();
    pbTotals->hide();
    std::array<QString, 4> totals;
    lblTotalAmt[0]->hide();
    for (QLabel* l : lblTotalAmt)
        l->resize(0, l->height());
    FlexGrid* report = gridOnShow();
    if (r.totalsPlaced) {
        placeWidget(pbTotals, r.pbTotals);
        pbTotals->setVisible(r.totalsVisible);
        const std::array<int, 4> cols{r.totalsCols.opening, r.totalsCols.receipts,
                                      r.totalsCols.payments, r.totalsCols.balance};
        // The totals of the entries: a pass-book row under them shows its own figures.
        int totalsRow = report ? report->rows() - 1 : -1;
        while (totalsRow > 1 &&
               reports::rowKindOf(*report, totalsRow) == reports::rowKind::passBook)
            --totalsRow;
        for (int i = 0; i < 4; ++i) {
            QLabel* l = lblTotalAmt[i];
            if (cols[i] < 0 || !report) {
                l->hide();
                continue;
            }
            const QString text =
                totalsRow >= 0 ? report->textMatrix(totalsRow, cols[i]) : QString();
            l->setText(text);
            l->setToolTip(text);
            totals[i] = text;
            l->setGeometry(px(r.amounts[i].left), 0, px(r.amounts[i].width), pbTotals->height());
            // Under its column, and never narrower than its figure in its own font (the
            // strip's font does not zoom with the grid).
            if (r.amounts[i].width > 0)
                textFit::widenLabel(*l, textFit::textPx(l->font(), text), true);
            l->setVisible(r.amounts[i].width > 0 && (i != 0 || r.openingVisible));
        }
        // Columns past the grid's right edge (a wide zoom) would take their figures out of
        // the strip: from the right, each is pulled in to stay whole and clear of the next.
        int limit = pbTotals->width() - px(60);
        for (int i = 3; i >= 0; --i) {
            QLabel* l = lblTotalAmt[i];
            if (!l->isVisibleTo(pbTotals) || l->width() <= 0) continue;
            if (l->x() + l->width() > limit) l->move(limit - l->width(), l->y());
            limit = l->x() + l->width() - textFit::textPx(l->font(), l->text()) - px(120);
        }
        int totalsLeft = px(r.lblTotalsLeft);
        for (QLabel* l : lblTotalAmt)
            if (l->isVisibleTo(pbTotals) && l->width() > 0)
                totalsLeft = std::min(totalsLeft, l->x() - px(40) - lblTotals->width());
        lblTotals->move(totalsLeft, (pbTotals->height() - lblTotals->height()) / 2);
        lblTotals->setVisible(r.totalsCols.any());
    }
    if (m_ieShown)
        pbTotals->hide(); // the strip sums a report grid
    else
        shown().titles.totals = totals;
    placeWidget(pbClose, r.pbClose);
}

void ReportPane::drawTitles() {
    const reports::ReportShown::Titles& t = shown().titles;
    lblRTitle->setText(t.title);
    lblRSTitle->setText(t.subTitle);
    lblDateC->setText(t.dateLine);
    // A row's date line comes after the layout: the lines keep centred and whole.
    for (QLabel* l : {lblRSTitle, lblDateC}) {
        l->adjustSize();
        l->move((pbRTitle->width() - l->width()) / 2, l->y());
    }
    growTitleStrip();
}

void ReportPane::growTitleStrip() {
    // Title, sub-title and date line one under the other, each whole: a strip too low
    // for them (a larger font) grows, and what lies under it moves down by as much.
    const QLabel* last = lblDateC->text().isEmpty() ? lblRSTitle : lblDateC;
    const int need = last->geometry().bottom() + 1 + twips::toPx(40, pbRTitle);
    const int extra = need - pbRTitle->height();
    if (extra <= 0) return;
    const int stripBottom = pbRTitle->geometry().bottom();
    pbRTitle->resize(pbRTitle->width(), need);
    QList<QWidget*> below{pbRSTitle, pbFTitle, m_ie->pbIE, m_ie->fgBS[0], m_ie->fgBS[1]};
    for (FlexGrid* g : fgReport)
        below << g;
    for (QWidget* w : below) {
        if (w->y() <= stripBottom) continue;
        QRect g = w->geometry();
        g.translate(0, extra);
        // The grids keep their bottom edge; a strip keeps its height.
        if (qobject_cast<FlexGrid*>(w)) g.setHeight(std::max(0, g.height() - extra));
        w->setGeometry(g);
    }
}

bool ReportPane::eventFilter(QObject* watched, QEvent* event) {
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (watched == pbClose && release) {
        if (!MainDispatch::instance().run(mainHook::reportClose)) m_frame.showCashBookView();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- what the dispatch sets

void ReportPane::clearTitles() {
    shown().titles = reports::ReportShown::Titles();
    drawTitles();
    for (QLabel* l : lblTotalAmt) {
        l->clear();
        l->setToolTip(QString());
        l->hide();
    }
    pbTotals->hide();
    // The account and footer strips name a row of the report before.
    for (QLabel* l : {lblRCode[1], lblRHead, lblRDesc, lblCodeF, lblHeadF, lblDescF, lblCreditF,
                      lblDebitF, lblBalF, lblCashBalF})
        l->clear();
    placeFooterStrip();
}

void ReportPane::closeForNewYear() {
    SessionState& s = gMain::state();
    if (m_ieShown) {
        m_ieBelow.wasShown = false;
        closeIncomeExpenditure();
    }
    while (fgReport.size() > 1) {
        FlexGrid* gone = fgReport.takeLast();
        gone->hide();
        gone->deleteLater();
    }
    m_levels.reset();
    s.reportLevel = 0;
    setReconMode(false);
    cbRecon->hide();
    if (FlexGrid* g = gridOnShow()) {
        g->clear();
        g->setRows(1);
    }
    clearTitles();
    if (!isShown()) return;
    hideView();
    // Another institution's book stays hidden until its login.
    if (s.loggedIn)
        m_frame.showCashBookView();
    else if (DayViewPane* day = m_frame.dayPane())
        day->widget()->show();
}

void ReportPane::prepareForBuild() {
    // Titles and totals of the report before are none of this one's.
    clearTitles();
    m_ie->hide();
    lblFiltered->hide();
    cbRecon->hide();
    lblRDesc->show();
}

void ReportPane::setAccountStrip(bool shown) {
    pbRSTitle->setVisible(shown);
}

void ReportPane::setDescriptionShown(bool shown) {
    lblRDesc->setVisible(shown);
}

void ReportPane::setReconButton(bool shown, const QString& caption) {
    cbRecon->setCaption(caption);
    cbRecon->setVisible(shown);
}

void ReportPane::setFilteredLabel(bool shown) {
    lblFiltered->setVisible(shown);
}

void ReportPane::placeAccountStrip() {
    // Code and head on the first line, the description under them.
    auto px = [this](int t) { return twips::toPx(t, pbRSTitle); };
    const int line = px(60);
    const int gap = px(60);
    lblRCode[0]->adjustSize();
    lblRCode[0]->move(px(120), line);
    lblRCode[1]->setGeometry(lblRCode[0]->geometry().right() + gap, line, px(1300),
                             lblRCode[0]->height());
    m_headCaption->adjustSize();
    m_headCaption->move(lblRCode[1]->geometry().right() + gap, line);
    const int headLeft = m_headCaption->geometry().right() + gap;
    lblRHead->setGeometry(headLeft, line, qMax(0, pbRSTitle->width() - headLeft - px(120)),
                          m_headCaption->height());
    lblRDesc->setGeometry(px(120), line + lblRCode[0]->height() + px(40),
                          qMax(0, pbRSTitle->width() - px(240)), lblRCode[0]->height());
}

void ReportPane::placeFooterStrip() {
    auto px = [this](int t) { return twips::toPx(t, pbFTitle); };
    const int gap = px(60);
    const int lineHeight = lblCodeF->sizeHint().height();
    const int line = px(40);
    int left = px(120);
    // Code and head as in the account strip; the description takes what is left.
    for (QLabel* l : {m_footerCaptions[0], lblCodeF, m_footerCaptions[1], lblHeadF}) {
        l->adjustSize();
        l->setGeometry(left, line, l->width(), lineHeight);
        left = l->geometry().right() + 1 + gap;
    }
    lblDescF->setGeometry(left, line, std::max(0, pbFTitle->width() - left - px(120)), lineHeight);
    // The figures: Cr. at the left, Dr. at a fifth of the strip, Bal. at two fifths, the
    // cash figure against the right end; none over the one before it.
    const int below = line + lineHeight;
    const int figures = below + std::max(px(20), (pbFTitle->height() - below - lineHeight) / 2);
    const std::array<int, 3> lefts{px(120), pbFTitle->width() / 5,
                                   static_cast<int>(pbFTitle->width() / 2.5)};
    const std::array<QLabel*, 3> amounts{lblCreditF, lblDebitF, lblBalF};
    int next = 0;
    for (int i = 0; i < 3; ++i) {
        QLabel* l = amounts[i];
        l->adjustSize();
        l->setGeometry(std::max(lefts[i], next), figures, l->width(), lineHeight);
        if (!l->text().isEmpty()) next = l->geometry().right() + 1 + px(120);
    }
    lblCashBalF->adjustSize();
    lblCashBalF->setGeometry(std::max(next, pbFTitle->width() - lblCashBalF->width() - px(160)),
                             figures, lblCashBalF->width(), lineHeight);
}

// ---------------------------------------------------------------- what prints

namespace {

// The name of a code in the book's ";code|name;" list.
QString headOfCode(const QString& headList, const QString& code) {
    const QString key = QLatin1Char(';') + code + QLatin1Char('|');
    const qsizetype at = headList.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0) return {};
    const qsizetype from = at + key.size();
    const qsizetype end = headList.indexOf(QLatin1Char(';'), from);
    return headList.mid(from, end < 0 ? -1 : end - from);
}

} // namespace

std::optional<printHandOver::Source> ReportPane::printSource(bool cashBook) const {
    FlexGrid* grid = gridOnShow();
    if (!grid) return std::nullopt;
    const reports::ReportShown& shown = this->shown();
    printHandOver::Source out;
    out.grid = grid;
    out.title = shown.titles.title;
    out.subTitle = shown.titles.subTitle;
    out.reportKind = shown.layout.kind;
    out.bankWise = shown.layout.bankWise;
    out.reconciliation = !cashBook && m_recon->printingStatement() && shown.layout.recon;
    const reports::ColumnRoles& r = shown.roles;
    out.roles = {r.date,     r.desc,     r.head,        r.chDate,
                 r.receipts, r.payments, r.receiptMark, r.paymentMark};
    const QString stripCode = lblRCode[1]->text().trimmed();
    const QString stripHead = lblRHead->text().trimmed();
    if (!cashBook && shown.oneCodeLedger()) {
        out.oneCodeLedger = true;
        // The ledger's own code and head: the strip's when it shows them, else the head list's.
        QString code = stripCode;
        QString head = stripHead;
        const QString& ledgerCode = shown.options.codeFrom;
        if (code.isEmpty() || code.compare(ledgerCode, Qt::CaseInsensitive) != 0) {
            code = ledgerCode;
            head = headOfCode(YearBook::instance().headList(), code);
        }
        out.codeLine = lblRCode[0]->text() + QLatin1Char(' ') + code;
        out.headLine = m_headCaption->text() + QLatin1Char(' ') + head;
    }
    // The account strip's code and head, while it shows, head the workbook.
    if (!pbRSTitle->isHidden())
        out.exportCodeLine =
            QStringLiteral("Code: ") + stripCode + QStringLiteral("   Head: ") + stripHead;
    return out;
}

reports::ReportShown& ReportPane::shownAt(int level) {
    return m_levels.at(level).shown;
}

const reports::ReportShown& ReportPane::shownAt(int level) const {
    return m_levels.at(level).shown;
}

int ReportPane::levelOnShow() const {
    return ReportLevels::clamp(S().reportLevel);
}

bool ReportPane::showPreviousView() {
    reports::ViewHistory& history = m_levels.history();
    if (history.viewDepth() < 2) return false;
    const int kind = history.restoreEntry().kind;
    history.viewRestore = true;
    history.restoreRow = history.restoreEntry().selRow;
    S().reportKind = static_cast<qint16>(kind);
    // The chart rebuilt this way is what a later year switch reopens.
    m_frame.setChartCurrent(kind == reports::kindChart);
    MainDispatch& table = MainDispatch::instance();
    if (kind == reports::kindChart)
        table.run(menuKey::chartOfAccounts);
    else if (kind == reports::kindVerifyLedger)
        table.run(mainHook::verifyLedgerOk);
    else
        table.run(mainHook::printOptionsOk);
    return true;
}

bool ReportPane::busy() const {
    return S().gridBusy;
}

int ReportPane::indexOf(const FlexGrid* grid) const {
    return int(fgReport.indexOf(const_cast<FlexGrid*>(grid)));
}

FlexGrid* ReportPane::makeReportGrid(int level) {
    auto* g = new FlexGrid(pic_Report);
    g->setObjectName(QStringLiteral("fgReport%1").arg(level));
    if (!fgReport.isEmpty()) g->setGeometry(fgReport.first()->geometry());
    connectGrid(g);
    return g;
}

void ReportPane::connectGrid(FlexGrid* g) {
    connect(g, &FlexGrid::gridDblClick, this, [this, g] { fgReport_DblClick(indexOf(g)); });
    connect(g, &FlexGrid::gridClick, this, [this, g] { fgReport_Click(indexOf(g)); });
    connect(g, &FlexGrid::gridMouseDown, this, [this, g](int button, int shift, const QPoint&) {
        fgReport_MouseDown(indexOf(g), button, shift);
    });
    connect(g, &FlexGrid::gridMouseMove, this,
            [this, g](int, int, const QPoint&) { fgReport_MouseMove(indexOf(g)); });
    connect(g, &FlexGrid::enterCell, this, [this, g] { fgReport_EnterCell(indexOf(g)); });
    connect(g, &FlexGrid::keyDown, this,
            [this, g](FlexKey& k) { fgReport_KeyDown(indexOf(g), k); });
    // The totals strip follows the columns: a width changed by the chooser, a drag or the
    // zoom lays the view out again once the change is done.
    connect(g->horizontalHeader(), &QHeaderView::sectionResized, this, [this, g] {
        if (m_relayoutQueued || g != gridOnShow() || !isShown()) return;
        m_relayoutQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_relayoutQueued = false;
            if (isShown()) m_frame.Form_Resize();
        });
    });
}

// ---------------------------------------------------------------- view

void ReportPane::showView() {
    // The chart or the register open over the content panel does not show round the report.
    m_frame.hidePanesUnder(this);
    if (QWidget* day = m_frame.dayPane() ? m_frame.dayPane()->widget() : nullptr) day->hide();
    if (m_frame.fgData) m_frame.fgData->hide();
    pic_Report->show();
    pic_Report->raise();
    pbClose->show();
    pbClose->raise();
    if (FlexGrid* g = gridOnShow()) {
        g->show();
        g->raise();
    }
}

bool ReportPane::openNewLevel() {
    SessionState& s = S();
    if (s.reportLevel >= reports::maxLevel) return false;
    if (fgReport.size() == s.reportLevel + 1) {
        fgReport << makeReportGrid(s.reportLevel + 1);
        m_frame.updateFGZoom(fgReport.last());
    }
    FlexGrid* below = gridOnShow();
    s.reportLevel = static_cast<qint16>(s.reportLevel + 1);
    if (below) below->hide();
    m_levels.open(s.reportLevel, s.reportKind);
    m_levels.at(s.reportLevel).shown.grid = gridOnShow();
    if (FlexGrid* g = gridOnShow()) {
        g->clear();
        g->setRows(1);
        g->show();
        g->raise();
    }
    QCoreApplication::processEvents();
    return true;
}

void ReportPane::selectRow(int row) {
    FlexGrid* g = gridOnShow();
    if (!g || row < g->fixedRows() || row >= g->rows()) return;
    g->setCurrentCell(row, std::max(g->fixedCols(), g->col()));
    g->scrollTo(g->gridModel()->index(row, 0));
}

// ---------------------------------------------------------------- layout

reportLayout::Family ReportPane::familyFor(int kind) const {
    const reports::ReportShown& r = shown();
    return reportLayout::familyOf(r.layout.bankSchedule, kind, r.options.codeFrom,
                                  r.layout.bankWise);
}

reportLayout::Family ReportPane::levelFamily() const {
    return shown().layout.family;
}

void ReportPane::reArrangeReportGrid(const QString& rHdrDat, const QString& rHdrWid,
                                     const QString& rHdrAlign, int autoWidCol,
                                     const QString& rSubHdrDat) {
    SessionState& s = S();
    FlexGrid* g = gridOnShow();
    if (!g) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList caps = rHdrDat.split(QLatin1Char(','));
    const QStringList aligns = rHdrAlign.split(QLatin1Char(','));
    const QStringList defaults = rHdrWid.split(QLatin1Char(','));
    const QStringList subCaps =
        rSubHdrDat.isEmpty() ? QStringList() : rSubHdrDat.split(QLatin1Char(','));

    // Verify Ledger keeps the kind the level had; it has no key of its own.
    const int kind = s.reportKind == 7 ? 7 : levelKind(s.reportLevel);
    const reportLayout::Family family = familyFor(kind);
    const QString key = reportLayout::widthKey(family);
    const QStringList widths =
        key.isEmpty() ? defaults : reportLayout::resolveWidths(key, rHdrWid, int(caps.size()));

    const bool wasBusy = s.gridBusy;
    s.gridBusy = true;
    g->setRedraw(false);
    g->clear();
    g->setMergeCells(false);
    for (int r = 0; r < g->rows(); ++r)
        g->setRowData(r, 0);
    if (g->rows() <= 1) {
        g->setRows(5);
        g->setVisible(true);
    }
    if (g->cols() < caps.size()) g->setCols(int(caps.size()));
    g->setFixedRows(1);
    g->setFixedCols(1);
    int sum = 0;
    for (int i = 0; i < caps.size(); ++i) {
        const int w = int(std::lround(widths.value(i).trimmed().toDouble()));
        g->setTextMatrix(0, i, caps[i].trimmed());
        g->setCellFontBold(0, i, true);
        g->setColWidth(i, std::max(0, w));
        g->setColAlignment(i, aligns.value(i).trimmed().toInt());
        sum += std::max(0, w);
    }
    // Columns a wider layout left behind are not shown.
    for (int i = int(caps.size()); i < g->cols(); ++i)
        g->setColWidth(i, 0);
    // Counters and dates show their widest text, whatever width was saved for them, and
    // every caption is kept whole too. An amount column whose width was never saved is as
    // wide as its longest figure once the rows are in; a saved one, and a ledger's, shows
    // any total whole.
    {
        auto saved = [&](int i) {
            return i < caps.size() && widths.value(i).trimmed() != defaults.value(i).trimmed();
        };
        // A ledger can hold a whole year's rows: measuring its figures would format each
        // of them, so its amounts keep room for any total.
        const bool manyRows = kind == 4 || kind == 7;
        // Column 0 holds the Rec numbers or the codes; a role left at 0 has no column.
        QHash<int, QString> samples{{0, QStringLiteral("9999999")}};
        for (int c : {roles().receiptNo, roles().voucherNo})
            if (c > 0) samples[c] = QStringLiteral("9999999"); // a 2,000,000-row year's
        for (int c : {roles().date, roles().chDate})
            if (c > 0) samples[c] = QStringLiteral("99-99-9999");
        for (int c : {roles().opening, roles().receipts, roles().payments, roles().balance,
                      roles().passBook})
            if (c > 0 && (saved(c) || manyRows)) samples[c] = gMain::widestAmountText();
        for (int i = 0; i < g->cols(); ++i)
            g->setColMinText(i, samples.value(i));
        // A column whose width was never saved takes the room its longest text needs once
        // the rows are in, and the columns share the grid's width; a saved width is kept.
        // Counters and dates are never longer than their samples, and hidden columns are
        // not seen: neither is measured (a year's rows are many).
        QSet<int> bySample;
        for (int c : {roles().receiptNo, roles().voucherNo, roles().date, roles().chDate})
            if (c > 0) bySample.insert(c);
        for (int c : {roles().opening, roles().receipts, roles().payments, roles().balance,
                      roles().passBook})
            if (c > 0 && manyRows) bySample.insert(c);
        if (roles().code != 0) bySample.insert(0); // the Rec numbers
        for (int i = 0; i < g->cols(); ++i) {
            g->setColFitContent(i, i < caps.size() && g->colWidth(i) > 0 && !saved(i) &&
                                       !bySample.contains(i));
            g->setColKeepWidth(i, saved(i));
        }
        g->setFillCol(autoWidCol);
        g->setFitToWidth(true);
        // Room the columns hold beyond their widths comes out of the auto-width column.
        for (int i = 0; i < int(caps.size()) && i < g->cols(); ++i)
            if (i != autoWidCol) sum += g->shownColWidth(i) - g->colWidth(i);
    }
    if (!key.isEmpty()) fillChooserItems(family, caps, widths, defaults);
    if (!subCaps.isEmpty()) {
        if (g->rows() <= 2) g->setRows(5);
        g->setFixedRows(2);
        for (int i = 0; i < subCaps.size() && i < g->cols(); ++i) {
            g->setTextMatrix(1, i, subCaps[i].trimmed());
            g->setCellFontBold(1, i, true);
            g->setCellAlignment(1, i, aligns.value(i).trimmed().toInt());
            g->setCellAlignment(0, i, flexAlign::CenterCenter);
        }
        g->setMergeCells(true);
        for (int i = 0; i < g->cols(); ++i)
            g->setMergeCol(i, true);
        g->setMergeRow(0, true);
        g->setMergeRow(1, true);
    }
    if (autoWidCol >= 0 && autoWidCol < g->cols())
        g->setColWidth(autoWidCol, reportLayout::autoWidth(g->colWidth(autoWidCol), sum,
                                                           twips::fromPx(g->width(), g)));
    g->setRedraw(true);
    s.gridBusy = wasBusy;
    QCoreApplication::processEvents();

    reports::ReportShown::Layout& l = shown().layout;
    l.kind = s.reportKind;
    l.family = family;
    l.aligns = aligns;
    l.defaults = defaults;
    l.autoWidCol = autoWidCol;
    l.recon = reconMode();
    shown().grid = g;
    QApplication::restoreOverrideCursor();
}

void ReportPane::fillChooserItems(reportLayout::Family family, const QStringList& caps,
                                  const QStringList& widths, const QStringList& defaults) {
    for (int i = 0; i < caps.size(); ++i) {
        const QString cap = caps[i].trimmed();
        const int w = widths.value(i).trimmed().toInt();
        const int d = defaults.value(i).trimmed().toInt();
        // Hidden helper columns (lower-case captions) are never offered.
        const bool helper = d < 10 && !cap.isEmpty() && cap.at(0).unicode() > 96;
        m_pop->setItem(family, i, cap, w > 10, !helper);
    }
    m_pop->setColumnCount(family, int(caps.size()));
}

void ReportPane::updateFGZoom() {
    m_frame.updateFGZoom();
}

// ---------------------------------------------------------------- drill-down and Back

void ReportPane::fgReport_KeyDown(int index, FlexKey& key) {
    // The main window runs Back on Esc; the grid keeps it from going round again.
    if (key.key == Qt::Key_Escape) {
        key.key = 0;
        return;
    }
    if (busy()) return;
    if ((key.key == Qt::Key_Return || key.key == Qt::Key_Enter) && !(key.shift & 1)) {
        key.key = 0;
        fgReport_DblClick(index, true);
    }
}

void ReportPane::fgReport_DblClick(int index, bool byKey) {
    SessionState& s = S();
    if (busy() || index < 0 || index >= fgReport.size() || index != s.reportLevel) return;
    FlexGrid* grid = fgReport[index];
    const int row = grid->row();
    const int col = grid->col();
    const reports::ColumnRoles roles = m_levels.at(index).shown.roles;
    if (reconMode() && col > 0 && (col == roles.receiptMark || col == roles.paymentMark)) return;
    if (row < grid->fixedRows() || grid->rows() < 2) return;
    if (!byKey && grid->mouseRow() < grid->fixedRows()) return;
    if (s.reportLevel >= reports::maxLevel) {
        gMain::beepMsg(QString());
        return;
    }
    // The drilled row's entry is the one a rebuild reselects it in.
    m_levels.noteDrilledRow(index, row);
    const bool recon = reconMode();
    s.gridBusy = true;
    reports::drill().drillActive = true;
    m_ie->hide();
    const int fromLevel = s.reportLevel;
    openNewLevel();
    // What a reconciliation ledger leads to is no reconciliation; Back brings it back.
    m_levels.at(fromLevel).shown.layout.recon = recon;
    setReconMode(false);
    cbRecon->hide();
    if (const reports::DrillHandler& handler = reports::drillHandler())
        handler(*grid, row, fromLevel);
    reports::drill().drillActive = false;
    s.gridBusy = false;
}

void ReportPane::pbClose_Click() {
    SessionState& s = S();
    if (m_ieShown) {
        closeIncomeExpenditure();
        return;
    }
    if (s.reportKind != 6 && s.reportKind != 7 && m_filter->filterOpen()) {
        m_filter->pbUp_Click();
        return;
    }
    if (s.reportLevel > 0 && s.reportKind != 6 && s.reportKind != 7) {
        const int top = s.reportLevel;
        FlexGrid* gone = fgReport.takeAt(top);
        gone->hide();
        gone->deleteLater();
        // Entries the level pushed go with it; never below the level's start.
        m_levels.close(top);
        s.reportLevel = static_cast<qint16>(top - 1);
        FlexGrid* shown = gridOnShow();
        shown->show();
        shown->raise();
        reports::ReportShown& l = m_levels.at(s.reportLevel).shown;
        // The sub-title its builder gave the grid is the one Back shows.
        if (const QString tag = reports::gridTag(*shown); !tag.isEmpty()) l.titles.subTitle = tag;
        drawTitles();
        s.reportKind = static_cast<qint16>(l.loadedKind != 0 ? l.loadedKind : l.kind);
        setReconMode(l.layout.recon);
        cbRecon->setVisible(l.layout.recon);
        m_frame.Form_Resize();
        shown->setFocus();
        return;
    }
    cbRecon->hide();
    setReconMode(false);
    m_frame.resetViews();
}

// ---------------------------------------------------------------- mouse

void ReportPane::fgReport_MouseDown(int index, int button, int shift) {
    if (busy() || index != S().reportLevel || button != 2 || (shift & 1)) return;
    FlexGrid* g = fgReport[index];
    if (g->mouseRow() < 0) return;
    if (g->mouseRow() >= g->fixedRows()) {
        if (S().reportLevel >= reports::maxLevel) {
            gMain::beepMsg(QString());
            return;
        }
        setNewLevelAsked(true);
        MainDispatch::instance().run(reports::reportHook::showOptions);
        return;
    }
    if (QMenu* menu = m_pop->menu(levelFamily())) menu->popup(QCursor::pos());
    m_frame.Form_Resize();
}

void ReportPane::fgReport_Click(int index) {
    if (busy() || index != S().reportLevel) return;
    FlexGrid* g = fgReport[index];
    if (g->mouseRow() == 0 && g->rows() > g->fixedRows() + 1 && g->mouseCol() >= 0) {
        BusyHold hold;
        sortToggle = reportSort::nextToggle(sortToggle);
        reportSort::sortGrid(*g, g->mouseCol(), m_levels.at(index).shown.roles, sortToggle == 1);
        g->setTopRow(g->fixedRows());
    }
    if (m_filter->filterOpen()) m_filter->pbUp_Click();
}

void ReportPane::fgReport_EnterCell(int index) {
    if (busy() || index != S().reportLevel) return;
    if (pbRSTitle->isHidden() && pbFTitle->isHidden()) return;
    FlexGrid* g = fgReport[index];
    const int r = g->row();
    auto cell = [&](int c) { return c > 0 || c == 0 ? g->textMatrix(r, c) : QString(); };
    const QString code = roles().code > 0 ? cell(roles().code) : QString();
    const QString head = roles().head > 0 ? cell(roles().head) : QString();
    QString desc = roles().desc > 0 ? cell(roles().desc) : QString();
    desc.replace(QLatin1String("&"), QLatin1String("&&"));
    lblCodeF->setText(code);
    lblHeadF->setText(head);
    if (!code.isEmpty()) lblRCode[1]->setText(code);
    if (!head.isEmpty()) lblRHead->setText(head);
    lblRDesc->setText(desc);
    lblDescF->setText(desc);
    // The date line follows the row.
    shown().titles.dateLine = roles().date > 0 ? cell(roles().date) : QString();
    drawTitles();
    if (!pbFTitle->isHidden()) {
        QString c = code;
        if (CashBookHooks* hooks = cashBook::hooks()) {
            const HeadFigures f = hooks->headFigures(c);
            lblCreditF->setText(QStringLiteral("Cr.  ") + f.receipts);
            lblDebitF->setText(QStringLiteral("Dr.  ") + f.payments);
            lblBalF->setText(QStringLiteral("Bal.  ") + f.balance);
        }
        const YearBook& book = YearBook::instance();
        lblCashBalF->setText(
            QStringLiteral("Cash: ") +
            (book.cashBalanceKnown()
                 ? gMain::formatAmount(gMain::fromPaise(book.cashBalancePaise()), false, true)
                 : QStringLiteral("Error")));
        placeFooterStrip();
    }
}

void ReportPane::fgReport_MouseMove(int index) {
    if (index != S().reportLevel) return;
    FlexGrid* g = fgReport[index];
    const int r = g->mouseRow();
    const int c = g->mouseCol();
    if (r < 0 || c < 0) return;
    // Long texts of the description and head columns show whole as a tooltip.
    QString tip;
    if ((roles().desc > 0 && c == roles().desc) || (roles().head > 0 && c == roles().head)) {
        const QString text = g->textMatrix(r, c);
        const int textTwips = twips::fromPx(QFontMetrics(g->font()).horizontalAdvance(text), g);
        if (textTwips > g->colWidth(c) - 80) tip = text;
    }
    g->setToolTip(tip);
    if (r >= g->fixedRows())
        m_filter->hideArrows();
    else
        m_filter->showArrowFor(*g, c);
}

// ---------------------------------------------------------------- print and chooser

void ReportPane::printCurrentReport() {
    const bool cashBook = shown().layout.kind == reports::kindCashBook;
    MainDispatch::instance().run(cashBook ? mainHook::reportsPrintCB : mainHook::reportsPrint, 0);
}

void ReportPane::previewCurrentReport() {
    const bool cashBook = shown().layout.kind == reports::kindCashBook;
    MainDispatch::instance().run(
        cashBook ? reports::reportHook::previewPrintCB : reports::reportHook::previewPrint, 1);
}

void ReportPane::popDayChooser() {
    if (!m_frame.fgData) return;
    m_pop->fillDayMenu(*m_frame.fgData);
    m_pop->menu(reportLayout::Family::dayGrid)->popup(QCursor::pos());
}

// ---------------------------------------------------------------- income and expenditure

void ReportPane::finalIncomeExpenditure() {
    SessionState& s = gMain::state();
    if (!m_ieShown) {
        // What the report area showed, to give it back as it was.
        m_ieBelow.wasShown = isShown();
        m_ieBelow.kind = s.reportKind;
        m_ieBelow.shown = shown();
        m_ieBelow.accountStrip = !pbRSTitle->isHidden();
        m_ieBelow.buttons = !cbPrint->isHidden();
    }
    m_ieShown = true;
    reports::resetReportColumns(roles());
    roles().sortKey = 1;
    roles().head = 2;
    roles().receipts = 3;
    s.reportKind = reports::kindIncomeExpenditure;
    pbRSTitle->hide();
    showView();
    for (FlexGrid* g : fgReport)
        g->hide();
    // Print, Preview, Export and the totals strip act on a report grid: none is on show.
    for (ctrl_Button* b : {cbPrint, cbPreview, cbExport, cbTotal, cbRecon})
        b->hide();
    lblFiltered->hide();
    m_ie->show();
    m_frame.Form_Resize();
    m_ie->reArrangeBSGrid(0, QStringLiteral(",,Expenditure,"), QStringLiteral("900,0,2500,1550"),
                          QStringLiteral("4,1,1,7"), roles().head, QString());
    m_ie->reArrangeBSGrid(1, QStringLiteral(",,Income,"), QStringLiteral("900,0,2500,1550"),
                          QStringLiteral("4,1,1,7"), roles().head, QString());
    m_ie->totalIncomeExpenditure();
    shown().titles.subTitle =
        incomeExpenditure::subTitle(YearBook::instance().finYear(), s.curMonth);
    drawTitles();
    lblRSTitle->adjustSize();
    m_ie->fgBS[0]->raise();
    m_ie->fgBS[1]->raise();
    m_ie->pbIE->raise();
    m_ie->fgBS[0]->setFocus();
}

void ReportPane::closeIncomeExpenditure() {
    if (!m_ieShown) return;
    m_ieShown = false;
    SessionState& s = gMain::state();
    m_ie->hide();
    s.reportKind = m_ieBelow.kind;
    shown() = m_ieBelow.shown;
    drawTitles();
    if (m_ieBelow.buttons)
        for (ctrl_Button* b : {cbPrint, cbPreview, cbExport, cbTotal})
            b->show();
    cbRecon->setVisible(reconMode());
    if (!m_ieBelow.wasShown) {
        m_frame.showCashBookView();
        return;
    }
    pbRSTitle->setVisible(m_ieBelow.accountStrip);
    if (FlexGrid* g = gridOnShow()) {
        g->show();
        g->raise();
        g->setFocus();
    }
    m_frame.Form_Resize();
}
