// The Income and Expenditure view of the report pane: expenditure and income side by
// side, each closed by its Total row, and the strip naming the larger side. It lies over
// whatever the report area showed and gives it back as it was when it closes.

#include "controls/ctrl_Button.h"
#include "controls/ctrl_Twips.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/FlexGridModel.h"
#include "core/widgets/WidgetHelpers.h"
#include "reports/IncomeExpenditure.h"
#include "reports/ReportPane.h"

#include <QApplication>
#include <QLabel>

namespace {

// Ten digits, above the largest count an int can hold, so a numeric sort puts the Total row after
// the numbered rows.
const QString kTotalSortKey = QStringLiteral("9999999999");

} // namespace

// Empties one of the two grids and lays out its header from comma-separated lists of captions,
// widths (twips) and alignments. The number of captions sets how many columns are laid out. Since
// the grid is cleared, this has to run before totalIncomeExpenditure() fills it.
void ReportPane::reArrangeBSGrid(int gIndex, const QString& rHdrDat, const QString& rHdrWid,
                                 const QString& rHdrAlign, int autoWidCol,
                                 const QString& rSubHdrDat) {
    // Leaves before the wait cursor is set and redraw is switched off, so nothing needs undoing.
    if (gIndex < 0 || gIndex > 1) return;
    FlexGrid* g = fgBS[size_t(gIndex)];
    QApplication::setOverrideCursor(Qt::WaitCursor);
    g->setRedraw(false);
    g->clear();
    // The header takes a fixed row, so a grid with one row or none first gets some rows to stand
    // below it.
    if (g->rows() <= 1) {
        g->setRows(5);
        g->show();
    }
    g->setFixedCols(1);
    g->setFixedRows(1);
    const QStringList caps = rHdrDat.split(QLatin1Char(','));
    const QStringList widths = rHdrWid.split(QLatin1Char(','));
    const QStringList aligns = rHdrAlign.split(QLatin1Char(','));
    // Columns are added when there are too few, but surplus ones are not removed.
    if (g->cols() < caps.size()) g->setCols(int(caps.size()));
    int sum = 0;
    for (int i = 0; i < caps.size(); ++i) {
        g->setTextMatrix(0, i, caps[i].trimmed());
        g->setCellFontBold(0, i, true);
        // A list shorter than the captions yields an empty text here, hence width 0.
        const int w = widths.value(i).trimmed().toInt();
        g->setColWidth(i, w);
        g->setColAlignment(i, aligns.value(i).trimmed().toInt());
        // The right-aligned columns are the amounts: any total shows whole.
        g->setColMinText(i, i > 0 && aligns.value(i).trimmed().toInt() / 3 == 2
                                ? gMain::widestAmountText()
                                : QString());
        // Adds the width as shown, not w, because the minimum text set above may need more room
        // than w gives.
        sum += g->shownColWidth(i);
    }
    g->setMergeCells(false);
    // A second header row is made only when sub-captions are given; finalIncomeExpenditure()
    // passes none, so its grids keep a single header row.
    if (!rSubHdrDat.isEmpty()) {
        if (g->rows() <= 2) {
            g->setRows(5);
            g->show();
        }
        g->setFixedRows(2);
        const QStringList sub = rSubHdrDat.split(QLatin1Char(','));
        for (int i = 0; i < sub.size() && i < g->cols(); ++i) {
            g->setTextMatrix(1, i, sub[i].trimmed());
            g->setCellFontBold(1, i, true);
            g->setCellAlignment(1, i, g->colAlignment(i));
            g->setCellAlignment(0, i, flexAlign::CenterCenter);
            g->setMergeCol(i, true);
        }
        g->setMergeCells(true);
        g->setMergeRow(0, true);
        g->setMergeRow(1, true);
    }
    // The auto-width column takes part of the spare width; it never shrinks.
    const int free = twips::fromPx(g->width(), g) - 300;
    // Dividing by 2.2 hands over a little under half of the spare width. With sum 4950 and free
    // 7150 the spare is 2200, so a column of 2500 becomes 3500.
    if (autoWidCol >= 0 && autoWidCol < g->cols() && free >= sum)
        g->setColWidth(autoWidCol, g->colWidth(autoWidCol) + int(std::lround((free - sum) / 2.2)));
    g->setRedraw(true);
    // Qt keeps override cursors on a stack, so each one set must be restored once, or the wait
    // cursor stays.
    QApplication::restoreOverrideCursor();
}

// Builds the statement afresh from the session's data file and writes it into both grids and the
// strip. The grids must already have their four columns from reArrangeBSGrid().
void ReportPane::totalIncomeExpenditure() {
    SessionState& s = gMain::state();
    incomeExpenditure::Statement st;
    db::Connection conn;
    Status opened = conn.open(s.dataFile, s.dbPassword);
    Result<incomeExpenditure::Statement> built =
        opened.ok() ? incomeExpenditure::build(conn, s.finYear, s.curMonth)
                    : Result<incomeExpenditure::Statement>::fail(opened.error());
    if (built.ok()) {
        st = *built;
    } else {
        // Shown, not passed over: the sides then stay empty with their Total rows.
        gMain::beepMsg(QStringLiteral("The Income and Expenditure could not be read.\r\n") +
                           built.error(),
                       msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
    }
    // The order matches the grids: index 0 is expenditure, index 1 is income, and totals follows
    // it too.
    const QList<incomeExpenditure::Row>* sides[2] = {&st.expenditure, &st.income};
    const qint64 totals[2] = {st.expenditureTotal, st.incomeTotal};
    for (int side = 0; side < 2; ++side) {
        FlexGrid* g = fgBS[size_t(side)];
        const QList<incomeExpenditure::Row>& rows = *sides[side];
        const int n = int(rows.size());
        g->setRedraw(false);
        // One header row, n heads and the Total row: three heads need five rows, with the Total in
        // row 4.
        g->setRows(n + 2);
        for (int i = 0; i < n; ++i) {
            const int r = i + 1;
            g->setTextMatrix(r, 0, rows[i].code);
            g->setTextMatrix(r, 1, rows[i].sortKey);
            g->setTextMatrix(r, 2, rows[i].head);
            gMain::setCellText(g, r, 3, gMain::formatAmount(gMain::fromPaise(rows[i].amount)));
        }
        const int t = n + 1;
        g->setTextMatrix(t, 1, kTotalSortKey);
        g->setTextMatrix(t, 2, QStringLiteral("Total "));
        g->setCellAlignment(t, 2, flexAlign::RightCenter);
        g->setCellFontBold(t, 2, true);
        // The total of the rows' own amounts, in paise.
        gMain::setCellText(g, t, 3, gMain::formatAmount(gMain::fromPaise(totals[side])));
        g->setCellForeColor(t, 2, gMain::vbColor(0xFF0000));
        g->setCellForeColor(t, 3, gMain::vbColor(0xFF0000));
        // Sorts on the key column from the first row below the header. The comparison must be
        // numeric, since as text "10" would come before "2".
        g->sortRows(1, t, 1, flexSort::NumericAscending);
        g->setRedraw(true);
    }
    // After a failed read st is still empty, so the strip reads "Expenditure :" with a difference
    // of zero.
    lblAmt[0]->setText(st.differenceCaption());
    lblAmt[1]->setText(gMain::formatAmount(gMain::fromPaise(st.difference()), true, true));
    lblAmt[0]->adjustSize();
    lblAmt[1]->adjustSize();
    // Placed from the caption's width, so both labels must have their new text and size first.
    lblAmt[1]->move(lblAmt[0]->x() + lblAmt[0]->width() + twips::toPx(120, pbIE), lblAmt[0]->y());
}

// Opens the view over the report area, or refreshes it when it is already open. The order is to
// save what was there, hide it, size the grids, lay out their headers and only then fill them.
void ReportPane::finalIncomeExpenditure() {
    SessionState& s = gMain::state();
    // Only the first opening saves. A refresh would otherwise record this view as the state to
    // return to, and closeIncomeExpenditure() could not bring the report back.
    if (!m_ieShown) {
        // What the report area showed, to give it back as it was.
        m_ieBelow.wasShown = isShown();
        m_ieBelow.kind = s.reportKind;
        noteShown();
        m_ieBelow.shown = shown();
        // isHidden() tells whether the widget itself was hidden, whatever the visibility of its
        // parents.
        m_ieBelow.accountStrip = !pbRSTitle->isHidden();
        m_ieBelow.buttons = !cbPrint->isHidden();
    }
    m_ieShown = true;
    // These columns match the header lists below and the cells totalIncomeExpenditure() writes:
    // code, sort key, head, amount. The head column is also the one that takes the spare width.
    roles().code = 0;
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
    fgBS[0]->show();
    fgBS[1]->show();
    pbIE->show();
    // Comes before the header layout, which works out the spare width from the grid's current
    // width.
    m_frame.Form_Resize();
    // Width 0 keeps the sort key column out of sight, and alignment 7 marks the amount column as
    // right-aligned.
    reArrangeBSGrid(0, QStringLiteral(",,Expenditure,"), QStringLiteral("900,0,2500,1550"),
                    QStringLiteral("4,1,1,7"), roles().head, QString());
    reArrangeBSGrid(1, QStringLiteral(",,Income,"), QStringLiteral("900,0,2500,1550"),
                    QStringLiteral("4,1,1,7"), roles().head, QString());
    totalIncomeExpenditure();
    lblRSTitle->setText(incomeExpenditure::subTitle(s.finYear, s.curMonth));
    lblRSTitle->adjustSize();
    fgBS[0]->raise();
    fgBS[1]->raise();
    pbIE->raise();
    fgBS[0]->setFocus();
}

// Undoes finalIncomeExpenditure() from the state it saved. Without an open view it does nothing,
// so a repeated call cannot restore old state over a newer report.
void ReportPane::closeIncomeExpenditure() {
    if (!m_ieShown) return;
    m_ieShown = false;
    SessionState& s = gMain::state();
    fgBS[0]->hide();
    fgBS[1]->hide();
    pbIE->hide();
    s.reportKind = m_ieBelow.kind;
    shown() = m_ieBelow.shown;
    // Reads the title from the state restored just above, so the two lines must keep this order.
    lblRSTitle->setText(shown().titles.subTitle);
    if (m_ieBelow.buttons)
        for (ctrl_Button* b : {cbPrint, cbPreview, cbExport, cbTotal})
            b->show();
    // Follows the session's reconciliation mode as it is now, not a saved flag, which is why this
    // button is not in the loop above.
    cbRecon->setVisible(s.reconMode);
    // No report lay below, so the Cash Book view takes the area and there is no strip or grid to
    // bring back.
    if (!m_ieBelow.wasShown) {
        m_frame.showCashBookView();
        return;
    }
    pbRSTitle->setVisible(m_ieBelow.accountStrip);
    // There may be no grid to show, hence the test.
    if (FlexGrid* g = gridOnShow()) {
        g->show();
        g->raise();
        g->setFocus();
    }
    m_frame.Form_Resize();
}
