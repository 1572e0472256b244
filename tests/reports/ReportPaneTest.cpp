// The report pane with the largest figures a year can hold: every report's amount and
// date cells and its totals strip show whole, at every zoom step.

#include "controls/ctrl_Button.h"
#include "controls/ctrl_SkinableButton.h"
#include "core/gMain.h"
#include "core/widgets/FlexGrid.h"
#include "reports/ReportPane.h"
#include "reports/ReportRegistration.h"
#include "reports/frmPrintOptions.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/CashBookWindowFixture.h"
#include "tests/support/ReportWindowFixture.h"
#include "tests/support/TextFitCheck.h"
#include "tests/support/WindowShot.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace cashBookTest;

namespace {

// It has ten integer digits, so only a sum of several reaches the twelve digits the test looks
// for.
constexpr double largest = 9999999999.99; // the largest amount accepted

// Seeds a year with extreme amounts and opens each report through the menu and the options window,
// as a user would.
class ReportFit : public ReportWindowFixture {
protected:
    // The heads go in first and the UPDATE statements then turn them into groups A and E with one
    // detail head each. The transactions follow, since they name those codes.
    void seed(db::Connection& c) override {
        addHead(c, "C", "Cash", "D", 0.0);
        addHead(c, "A", "Gifts", "C");
        addHead(c, "E", "Works", "D");
        ASSERT_TRUE(c.exec("UPDATE Heads SET G_D = 'G', Level = 1 WHERE Code IN ('A', 'E')").ok());
        addHead(c, "A001", "Donations", "C");
        addHead(c, "E001", "Building", "D");
        ASSERT_TRUE(c.exec("UPDATE Heads SET Groups = substr(Code, 1, 1), Level = 2 "
                           "WHERE Code IN ('A001', 'E001')").ok());
        // A braced list is evaluated left to right, so the second `rec` in a row already holds the
        // next number: the first row is number 1 and carries 2 in its later field.
        qint64 rec = 1;
        // Twelve of the largest receipts and one more: twelve-digit totals.
        for (int i = 0; i < 13; ++i) {
            // Twelve times the largest amount is 119,999,999,999.88. The thirteenth receipt brings
            // the total to 123,456,789,012.99, where the digits differ and a cut figure is easy to
            // see.
            const double amount = i < 12 ? largest : 3456789013.11;
            addTx(c, {rec++, "2007-05-05", "A001", amount, 0, rec, 0, "Gift"});
            addTx(c, {rec++, "2007-05-05", "C", 0, amount, 0, rec, "Gift"});
        }
        // The payments use up twelve of the receipts: they total 119,999,999,999.88 and leave
        // 3,456,789,013.11 in cash.
        for (int i = 0; i < 12; ++i) {
            addTx(c, {rec++, "2007-05-06", "E001", 0, largest, 0, rec, "Works"});
            addTx(c, {rec++, "2007-05-06", "C", largest, 0, rec, 0, "Works"});
        }
    }
    // Its assertions leave only this helper when they fail, so the caller has to test
    // HasFatalFailure before it touches the pane.
    void open(const char* key, const QString& code) {
        MainDispatch::instance().run(key);
        frmPrintOptions* w = frmPrintOptions::instance();
        ASSERT_TRUE(w && w->isVisible());
        if (key == menuKey::printSchedules) {
            const int i = w->coGenAc->findText(QStringLiteral("A - Gifts"));
            ASSERT_GE(i, 0);
            w->coGenAc->setCurrentIndex(i);
        } else if (!code.isEmpty()) {
            // The code is selected and deleted before typing, or the keys would be added to
            // whatever the box already holds.
            w->tbCode->setFocus();
            w->tbCode->selectAll();
            QTest::keyClick(w->tbCode, Qt::Key_Delete);
            QTest::keyClicks(w->tbCode, code);
        }
        // If the report does not open, the prompts collected so far become the failure text and
        // tell why.
        click(w->cbOk);
        ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();
    }
};

} // namespace

// Each report is opened once in the same window and then measured at four zoom steps. The grid
// cells are checked first, then the labels of the totals strip for fit, position and overlap.
TEST_F(ReportFit, EveryReportShowsTwelveDigitFiguresAndItsTotalsWholeAtEveryZoomStep) {
    struct Case {
        const char* name;
        const char* key;
        const char* code;
        bool strip; // the report has a totals strip
    };
    const Case cases[] = {
        {"cashbook", menuKey::printCashBook, "", false},
        {"receipts-payments", menuKey::printReceiptsAndPayments, "", true},
        {"schedules", menuKey::printSchedules, "", true},
        {"ledger", menuKey::printLedger, "A001", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_window->setZoomValue(0);
        open(c.key, QString::fromLatin1(c.code));
        // A failed assertion in open does not end the test by itself; going on would measure a
        // pane that is not there.
        if (HasFatalFailure()) return;
        // The window stays the same for all the reports, so the button is clicked only while the
        // totals are off.
        if (!m_window->totalsShown) click(pane()->cbTotal);
        FlexGrid* g = pane()->gridOnShow();
        ASSERT_TRUE(g);
        // Only columns this report really shows are collected; a role at 0 or below is passed
        // over, and so is a hidden column.
        QList<int> amountCols;
        for (int col :
             {reports::roles().opening, reports::roles().receipts, reports::roles().payments,
              reports::roles().balance, reports::roles().passBook})
            if (col > 0 && !g->colIsHidden(col)) amountCols << col;
        ASSERT_FALSE(amountCols.isEmpty());
        QList<int> wholeCols = amountCols;
        for (int col : {reports::roles().date, reports::roles().chDate})
            if (col > 0 && !g->colIsHidden(col)) wholeCols << col;
        // A figure of twelve integer digits or more is on show.
        bool seen = false;
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            for (int col : amountCols) {
                // Counts the integer digits alone: "123,456,789,012.99" becomes "123456789012",
                // which is twelve. Without this check the fit tests could pass on small figures
                // and prove nothing.
                const QString t = g->textMatrix(r, col);
                seen = seen || t.section('.', 0, 0).remove(',').remove('-').size() >= 12;
            }
        EXPECT_TRUE(seen) << "no twelve-digit figure";
        for (int step : {0, -5, 3, 10}) {
            SCOPED_TRACE(step);
            m_window->setZoomValue(step);
            // Pending layout and paint events have to run first, or the sizes measured would still
            // be those of the previous zoom step.
            QCoreApplication::processEvents();
            if (step == 0 || step == 10)
                saveShot(m_window.get(), QStringLiteral("fit-%1-zoom%2").arg(c.name).arg(step));
            // Counting from row 0 takes in the header, so the captions of these columns have to
            // fit too.
            for (int r = 0; r < g->rows(); ++r)
                for (int col : wholeCols)
                    EXPECT_TRUE(textFitCheck::cellWhole(*g, r, col))
                        << r << "," << col << ": " << g->textMatrix(r, col).toStdString();
            int strip = 0;
            // Holds the right edge of the last visible label. It starts at 0 for each zoom step
            // because the labels move.
            int textLeft = 0; // figures stand apart, left to right, inside the strip
            const QRect inside = pane()->pbTotals->rect();
            for (QLabel* l : {pane()->lblTotals, pane()->lblTotalAmt[0], pane()->lblTotalAmt[1],
                              pane()->lblTotalAmt[2], pane()->lblTotalAmt[3]}) {
                if (!l->isVisible()) continue;
                if (l != pane()->lblTotals) ++strip;
                SCOPED_TRACE(l->objectName().toStdString() + ": " + l->text().toStdString());
                EXPECT_TRUE(textFitCheck::labelWhole(*l));
                EXPECT_TRUE(inside.contains(l->geometry()));
                const int right = l->geometry().right();
                // A right-aligned label may be wider than its text, so the text's own start is
                // what counts: with the right edge at 300 and 80 pixels of text it is 220.
                const int start = l->alignment() & Qt::AlignRight
                                      ? right - textFitCheck::textPx(l->font(), l->text())
                                      : l->x();
                EXPECT_GE(start, textLeft);
                textLeft = right;
            }
            // The caption alone does not count: at least one amount label must be visible. The
            // cash book is exempt.
            if (c.strip) {
                EXPECT_GT(strip, 0) << "no totals strip";
            }
        }
        // Back to the normal zoom before the next report opens.
        m_window->setZoomValue(0);
    }
}
