/*
 * Shows the income and expenditure statement in two grids, with a strip below them in code for the
 * larger side and the difference. The constructor creates the widgets hidden, and show() and
 * hide() switch them together without touching their contents. reArrangeBSGrid() clears a grid and
 * sets up its header, so it goes before totalIncomeExpenditure(), which reads the statement and
 * fills both sides. The year and file come from the YearBook, the month from the session state.
 */
#include "reports/IncomeExpenditureView.h"

#include "controls/ctrl_Twips.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/FlexGridModel.h"
#include "core/widgets/WidgetHelpers.h"
#include "reports/IncomeExpenditure.h"

#include <QApplication>
#include <QLabel>

namespace {

// Must stay above any row number the statement hands out, so that the ascending sort leaves the
// Total row at the bottom.
const QString kTotalSortKey = QStringLiteral("9999999999");

} // namespace

// The grids and the strip are children of the area, not of this object, so Qt deletes them with
// the area.
IncomeExpenditureView::IncomeExpenditureView(QWidget* area, QObject* parent) : QObject(parent) {
    for (int i = 0; i < 2; ++i) {
        fgBS[i] = new FlexGrid(area);
        fgBS[i]->setObjectName(QStringLiteral("fgBS%1").arg(i));
        fgBS[i]->hide();
        // Esc has been acted on by the main window: it goes no further up.
        connect(fgBS[i], &FlexGrid::keyDown, this, [](FlexKey& k) {
            if (k.key == Qt::Key_Escape) k.key = 0;
        });
    }
    pbIE = gMain::makeStrip(area, QStringLiteral("pbIE"), gMain::vbColor(0xEEEEEE));
    pbIE->hide();
    // A first caption only; totalIncomeExpenditure() replaces it with the name of the larger side.
    lblAmt[0] = gMain::makeLabel(pbIE, QStringLiteral("lblAmt0"), QStringLiteral("Amount  :"));
    lblAmt[1] = gMain::makeLabel(pbIE, QStringLiteral("lblAmt1"));
    {
        QFont f = lblAmt[1]->font();
        f.setBold(true);
        lblAmt[1]->setFont(f);
    }
    // Only the caption has a fixed place. The amount is positioned after each fill, when the
    // caption's width is known.
    lblAmt[0]->move(twips::toPx(240, pbIE), twips::toPx(120, pbIE));
}

void IncomeExpenditureView::show() {
    fgBS[0]->show();
    fgBS[1]->show();
    pbIE->show();
}

void IncomeExpenditureView::hide() {
    fgBS[0]->hide();
    fgBS[1]->hide();
    pbIE->hide();
}

// Lays out one grid's header from parallel comma-separated lists, where entry i of each list
// describes column i. A caption therefore cannot contain a comma itself. Rows filled earlier are
// lost, so the grid has to be filled again afterwards.
void IncomeExpenditureView::reArrangeBSGrid(int gIndex, const QString& rHdrDat,
                                            const QString& rHdrWid, const QString& rHdrAlign,
                                            int autoWidCol, const QString& rSubHdrDat) {
    // Only grids 0 and 1 exist; another index is ignored before cursor or redraw are touched.
    if (gIndex < 0 || gIndex > 1) return;
    FlexGrid* g = fgBS[size_t(gIndex)];
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Redraw stays off until the layout is complete; the matching call at the end must be reached
    // or the grid stops painting.
    g->setRedraw(false);
    g->clear();
    if (g->rows() <= 1) {
        g->setRows(5);
        g->show();
    }
    g->setFixedCols(1);
    g->setFixedRows(1);
    const QStringList caps = rHdrDat.split(QLatin1Char(','));
    const QStringList widths = rHdrWid.split(QLatin1Char(','));
    const QStringList aligns = rHdrAlign.split(QLatin1Char(','));
    // The loop below writes a header cell per caption, so there must be at least that many
    // columns.
    if (g->cols() < caps.size()) g->setCols(int(caps.size()));
    int sum = 0;
    for (int i = 0; i < caps.size(); ++i) {
        g->setTextMatrix(0, i, caps[i].trimmed());
        g->setCellFontBold(0, i, true);
        const int w = widths.value(i).trimmed().toInt();
        g->setColWidth(i, w);
        // The codes 6, 7 and 8 are the ones that give 2 when divided by 3 in whole numbers, which
        // is how the test below finds right-aligned columns.
        g->setColAlignment(i, aligns.value(i).trimmed().toInt());
        // The right-aligned columns are the amounts: any total shows whole.
        g->setColMinText(i, i > 0 && aligns.value(i).trimmed().toInt() / 3 == 2
                                ? gMain::widestAmountText()
                                : QString());
        sum += g->shownColWidth(i);
    }
    g->setMergeCells(false);
    // With sub-captions the header has two rows, and merging is switched on for both of them and
    // for the columns they cover.
    if (!rSubHdrDat.isEmpty()) {
        if (g->rows() <= 2) {
            g->setRows(5);
            g->show();
        }
        g->setFixedRows(2);
        const QStringList sub = rSubHdrDat.split(QLatin1Char(','));
        // Stops at the shorter of the two, so extra sub-captions are dropped instead of written
        // past the last column.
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
    // An index outside the columns, such as -1, widens nothing, and neither does a grid too narrow
    // for its columns. With 1100 twips to spare the column gains 500.
    if (autoWidCol >= 0 && autoWidCol < g->cols() && free >= sum)
        g->setColWidth(autoWidCol, g->colWidth(autoWidCol) + int(std::lround((free - sum) / 2.2)));
    g->setRedraw(true);
    QApplication::restoreOverrideCursor();
}

// Reads the statement and rewrites the rows of both grids, then the strip. The connection is
// local, so every call opens the file anew and picks up the current month.
void IncomeExpenditureView::totalIncomeExpenditure() {
    SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    incomeExpenditure::Statement st;
    db::Connection conn;
    // A failed opening skips build() and passes its error on, so both kinds of failure end in the
    // one message below.
    Status opened = gMain::yearKeyOf(book.dataFile()).open(conn);
    Result<incomeExpenditure::Statement> built =
        opened.ok() ? incomeExpenditure::build(conn, book.finYear(), s.curMonth)
                    : Result<incomeExpenditure::Statement>::fail(opened.error());
    if (built.ok()) {
        st = *built;
    } else {
        // Shown, not passed over: the sides then stay empty with their Total rows.
        gMain::beepMsg(QStringLiteral("The Income and Expenditure could not be read.\r\n") +
                           built.error(),
                       msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
    }
    // Pointers into st, which must therefore not be reassigned after this point.
    const QList<incomeExpenditure::Row>* sides[2] = {&st.expenditure, &st.income};
    const qint64 totals[2] = {st.expenditureTotal, st.incomeTotal};
    for (int side = 0; side < 2; ++side) {
        FlexGrid* g = fgBS[size_t(side)];
        const QList<incomeExpenditure::Row>& rows = *sides[side];
        const int n = int(rows.size());
        g->setRedraw(false);
        // An empty side still gets two rows, the header and a Total of zero.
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
        // The Total row is inside the sorted range and is held last by its key alone.
        g->sortRows(1, t, 1, flexSort::NumericAscending);
        g->setRedraw(true);
    }
    lblAmt[0]->setText(st.differenceCaption());
    lblAmt[1]->setText(gMain::formatAmount(gMain::fromPaise(st.difference()), true, true));
    lblAmt[0]->adjustSize();
    lblAmt[1]->adjustSize();
    // The gap is 120 twips, converted to pixels for the strip, and the amount sits level with the
    // caption.
    lblAmt[1]->move(lblAmt[0]->x() + lblAmt[0]->width() + twips::toPx(120, pbIE), lblAmt[0]->y());
}
