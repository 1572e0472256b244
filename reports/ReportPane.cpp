#include "reports/ReportPane.h"

#include "core/MainDispatch.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/TextFit.h"
#include "core/widgets/WidgetHelpers.h"
#include "reports/frmPop.h"

#include "controls/ctrl_Button.h"
#include "controls/ctrl_Twips.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <algorithm>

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
    lblCodeF = makeLabel(pbFTitle, QStringLiteral("lblCodeF"));
    lblHeadF = makeLabel(pbFTitle, QStringLiteral("lblHeadF"));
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
    for (int i = 0; i < 2; ++i) {
        fgBS[i] = new FlexGrid(pic_Report);
        fgBS[i]->setObjectName(QStringLiteral("fgBS%1").arg(i));
        fgBS[i]->hide();
        // Esc has been acted on by the main window: it goes no further up.
        connect(fgBS[i], &FlexGrid::keyDown, this, [](FlexKey& k) {
            if (k.key == Qt::Key_Escape) k.key = 0;
        });
    }
    pbIE = makeStrip(pic_Report, QStringLiteral("pbIE"), gMain::vbColor(0xEEEEEE));
    pbIE->hide();
    lblAmt[0] = makeLabel(pbIE, QStringLiteral("lblAmt0"), QStringLiteral("Amount  :"));
    lblAmt[1] = makeLabel(pbIE, QStringLiteral("lblAmt1"));
    {
        QFont f = lblAmt[1]->font();
        f.setBold(true);
        lblAmt[1]->setFont(f);
    }
    lblAmt[0]->move(twips::toPx(240, pbIE), twips::toPx(120, pbIE));
    pbClose = makeLabel(&frame, QStringLiteral("pbClose"), QStringLiteral("\u2715"));
    pbClose->setAlignment(Qt::AlignCenter);
    pbClose->setToolTip(QStringLiteral("Close"));
    pbClose->setCursor(Qt::PointingHandCursor);
    pbClose->hide();
    pbClose->installEventFilter(this);
    tbLstEdit = new QLineEdit(&frame);
    tbLstEdit->setObjectName(QStringLiteral("tbLstEdit"));
    tbLstEdit->hide();
    buildFilterUi();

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
    tbLstEdit->clear();
    tbLstEdit->hide();
    tbLstEdit->setFrame(false);
    tbLstEdit->raise();
    tbLstEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[ <>=]*[0-9]*")), tbLstEdit));
}

reportViewLayout::Input ReportPane::measureView() const {
    reportViewLayout::Input in;
    lblRSTitle->adjustSize();
    lblDateC->adjustSize();
    lblTotals->adjustSize();
    lblCashBalF->adjustSize();
    in.lblCashBalWidth = twips::fromPx(lblCashBalF->width(), lblCashBalF);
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
    placeWidget(cbPrint, r.cbPrint);
    placeWidget(cbPreview, r.cbPreview);
    placeWidget(cbTotal, r.cbTotal);
    placeWidget(cbExport, r.cbExport);
    placeWidget(cbRecon, r.cbRecon);
    lblFiltered->move(px(r.cbRecon.right() + 120), px(r.lblFilteredTop));
    for (FlexGrid* g : fgReport)
        placeWidget(g, r.fgReport);
    placeWidget(fgBS[0], r.fgBS[0]);
    placeWidget(fgBS[1], r.fgBS[1]);
    placeWidget(pbIE, r.pbIE);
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
        for (int i = 0; i < 4; ++i) {
            QLabel* l = lblTotalAmt[i];
            if (cols[i] < 0 || !report) {
                l->hide();
                continue;
            }
            const QString text =
                report->rows() > 0 ? report->textMatrix(report->rows() - 1, cols[i]) : QString();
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
    if (m_ieShown) {
        pbTotals->hide(); // the strip sums a report grid
    } else {
        noteShown();
        shown().titles.totals = totals;
    }
    placeWidget(pbClose, r.pbClose);
}

void ReportPane::noteShown() {
    reports::ReportShown& r = shown();
    r.grid = gridOnShow();
    reports::ReportShown::Titles& t = r.titles;
    t.title = lblRTitle->text();
    // The sub-title its builder gave the grid, else the one the strip shows.
    const QString tag = r.grid ? reports::gridTag(*r.grid) : QString();
    t.subTitle = tag.isEmpty() ? lblRSTitle->text() : tag;
    t.dateLine = lblDateC->text();
    for (int i = 0; i < 4; ++i)
        t.totals[i] = lblTotalAmt[i]->isHidden() ? QString() : lblTotalAmt[i]->text();
}

void ReportPane::showTitles(const reports::ReportShown::Titles& titles) {
    lblRTitle->setText(titles.title);
    lblRSTitle->setText(titles.subTitle);
    lblDateC->setText(titles.dateLine);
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
    QList<QWidget*> below{pbRSTitle, pbFTitle, pbIE, fgBS[0], fgBS[1]};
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
    if (watched == lblFiltered && release) {
        lblFiltered_Click();
        return true;
    }
    for (int i = 0; i < 4; ++i) {
        if (watched == pbDown[i] && release) {
            pbDown_Click(i);
            return true;
        }
        if (watched == pbUp[i] && release) {
            pbUp_Click();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int shift = key->modifiers() & Qt::ShiftModifier ? 1 : 0;
        if (watched == tbLstEdit && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            tbLstEdit_KeyDown(key->key(), shift);
            return true;
        }
        for (QListWidget* l : lstFilter)
            if (watched == l && key->key() == Qt::Key_Escape) {
                pbUp_Click();
                return true;
            }
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- what the dispatch sets

void ReportPane::clearTitles() {
    for (QLabel* l : {lblRTitle, lblRSTitle, lblDateC})
        l->clear();
    for (QLabel* l : lblTotalAmt) {
        l->clear();
        l->setToolTip(QString());
        l->hide();
    }
    pbTotals->hide();
}

void ReportPane::closeForNewYear() {
    SessionState& s = S();
    if (m_ieShown) {
        m_ieBelow.wasShown = false;
        closeIncomeExpenditure();
    }
    while (fgReport.size() > 1) {
        FlexGrid* gone = fgReport.takeLast();
        gone->hide();
        gone->deleteLater();
    }
    m_levels.fill(Level());
    m_history.clear();
    s.reportLevel = 0;
    s.reconMode = false;
    cbRecon->hide();
    if (FlexGrid* g = gridOnShow()) {
        g->clear();
        g->setRows(1);
    }
    clearTitles();
    if (!isShown()) return;
    hideView();
    // Another institution's book stays hidden until its login.
    if (S().loggedIn)
        m_frame.showCashBookView();
    else if (DayViewPane* day = m_frame.dayPane())
        day->widget()->show();
}

void ReportPane::prepareForBuild() {
    // Titles and totals of the report before are none of this one's.
    clearTitles();
    for (FlexGrid* g : fgBS)
        g->hide();
    pbIE->hide();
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

// ---------------------------------------------------------------- what prints

namespace {

// The name of a code in the session's ";code|name;" list.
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
    const SessionState& s = gMain::state();
    const reports::ReportShown& shown = this->shown();
    printHandOver::Source out;
    out.grid = grid;
    out.title = shown.titles.title;
    out.subTitle = shown.titles.subTitle;
    out.reportKind = shown.layout.kind;
    out.bankWise = shown.layout.bankWise;
    out.reconciliation = !cashBook && s.reconPrint && shown.layout.recon;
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
            head = headOfCode(s.headList, code);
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
