// The Cash Book and the Receipts and Payments opened from the options window in the
// real main window: titles and rows on show, a six-digit amount, and a file that
// can't be read giving its reason and leaving no rows.

#include "controls/ctrl_SkinableButton.h"
#include "core/data/DataAccess.h"
#include "core/shell/MainLayout.h"
#include "core/widgets/FlexGrid.h"
#include "core/windows/frmOpen.h"
#include "reports/ReportPane.h"
#include "reports/ReportRegistration.h"
#include "reports/RowKinds.h"
#include "reports/frmPrintOptions.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/CashBookWindowFixture.h"
#include "tests/support/ReportWindowFixture.h"
#include "tests/support/FitCheck.h"
#include "tests/support/WindowShot.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace cashBookTest;
using namespace reports;

namespace {

class CashBookWindow : public ReportWindowFixture {
protected:
    void seed(db::Connection& c) override {
        addHead(c, "C", "Cash", "D", 1000.0);
        addHead(c, "A", "Admission Fees", "C");
        ASSERT_TRUE(c.exec("UPDATE Heads SET G_D = 'G' WHERE Code = 'A'").ok());
        addHead(c, "A001", "Term fee", "C", 0.0);
        ASSERT_TRUE(c.exec("UPDATE Heads SET Groups = 'A' WHERE Code = 'A001'").ok());
        // A balanced batch: the entry and its cash side.
        addTx(c, {1, "2007-05-05", "A001", 123456, 0, 1, 0, "Term fee"});
        addTx(c, {2, "2007-05-05", "C", 0, 123456, 0, 1, "Term fee"});
    }
    frmPrintOptions* open(const char* key) {
        MainDispatch::instance().run(key);
        frmPrintOptions* w = frmPrintOptions::instance();
        EXPECT_TRUE(w && w->isVisible());
        return w;
    }
    void clickOk(frmPrintOptions* w) { click(w->cbOk); }
    // Another year of the institution through the open dialog, as Tools -> Open does.
    void openThroughDialog(int year) {
        frmOpen d;
        d.setFolder(m_year.folder());
        d.show();
        d.tbPath->setText(QFileInfo(m_year.pathFor(year)).fileName());
        click(d.cbOk);
        ASSERT_EQ(gMain::state().finYear, year) << m_msgs.prompts().join('|').toStdString();
    }
    // The first row whose cell in col reads text; -1 when none.
    int rowWith(int col, const QString& text) const {
        for (int r = top()->fixedRows(); r < top()->rows(); ++r)
            if (top()->textMatrix(r, col) == text) return r;
        return -1;
    }
};

} // namespace

TEST_F(CashBookWindow, TheCashBookShowsItsTitleDaysAndBalancedTotals) {
    frmPrintOptions* w = open(menuKey::printCashBook);
    ASSERT_TRUE(w);
    clickOk(w);
    ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();
    const SessionState& s = gMain::state();
    EXPECT_EQ(pane()->lblRSTitle->text(), "Cash Book 2007-08");
    FlexGrid* g = top();
    EXPECT_EQ(g->textMatrix(1, s.colDesc), "05-05-2007");
    EXPECT_EQ(rowKindOf(*g, 1), rowKind::heading);
    EXPECT_EQ(g->textMatrix(2, s.colChDate), "O/B");
    EXPECT_EQ(g->textMatrix(2, s.colReceipts), "1,000.00");
    EXPECT_EQ(g->textMatrix(3, s.colHead), "Term fee");
    EXPECT_EQ(g->textMatrix(3, s.colReceipts), "1,23,456.00");
    EXPECT_EQ(g->textMatrix(3, s.colRawReceipts), "123456.00");
    EXPECT_EQ(rowWith(s.colCode, "C"), -1) << "the cash side is not a row";
    const int total = rowWith(s.colChDate, "Total ");
    ASSERT_GT(total, 0);
    EXPECT_EQ(rowKindOf(*g, total), rowKind::total);
    EXPECT_EQ(g->textMatrix(total, s.colReceipts), "1,24,456.00");
    EXPECT_EQ(g->textMatrix(total, s.colPayments), "1,24,456.00");
    EXPECT_EQ(g->textMatrix(total - 1, s.colPayments), "1,24,456.00");
    saveShot(m_window.get(), QStringLiteral("cashbook-report"));
}

// The title strip shows its title, sub-title and date whole, inside the strip, at the
// default zoom and at the largest.
TEST_F(CashBookWindow, TheTitleStripShowsItsLinesWholeAtEveryZoom) {
    frmPrintOptions* w = open(menuKey::printCashBook);
    ASSERT_TRUE(w);
    clickOk(w);
    ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();
    for (int zoom : {0, mainLayout::zoomMaxStep}) {
        SCOPED_TRACE(zoom);
        m_window->setZoomValue(zoom);
        for (QLabel* l : {pane()->lblRTitle, pane()->lblRSTitle, pane()->lblDateC}) {
            if (l->text().isEmpty()) continue;
            SCOPED_TRACE(l->objectName().toStdString());
            EXPECT_TRUE(pane()->pbRTitle->rect().contains(l->geometry()))
                << l->geometry().bottom() << " in " << pane()->pbRTitle->height();
            EXPECT_LE(fitCheck::textPx(l->font(), l->text()), l->width());
        }
        saveShot(m_window.get(), QStringLiteral("cashbook-title-zoom%1").arg(zoom));
    }
}

TEST_F(CashBookWindow, ReceiptsAndPaymentsShowsTheGroupAndTheCashRows) {
    frmPrintOptions* w = open(menuKey::printReceiptsAndPayments);
    ASSERT_TRUE(w);
    clickOk(w);
    ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();
    const SessionState& s = gMain::state();
    EXPECT_TRUE(pane()->lblRSTitle->text().startsWith("Receipts and Payments  -  April to "))
        << pane()->lblRSTitle->text().toStdString();
    FlexGrid* g = top();
    ASSERT_EQ(g->rows(), 4);
    EXPECT_EQ(g->textMatrix(1, s.colCode), "A");
    EXPECT_EQ(g->textMatrix(1, s.colHead), "Admission Fees");
    EXPECT_EQ(g->textMatrix(1, s.colReceipts), "1,23,456.00");
    EXPECT_EQ(g->textMatrix(1, s.colBalance), "1,23,456.00");
    EXPECT_EQ(g->textMatrix(2, s.colHead), "OB/CB ");
    EXPECT_EQ(g->textMatrix(2, s.colReceipts), "1,000.00");
    EXPECT_EQ(g->textMatrix(2, s.colPayments), "1,24,456.00");
    EXPECT_EQ(rowKindOf(*g, 3), rowKind::total);
    EXPECT_EQ(g->textMatrix(3, s.colReceipts), "1,24,456.00");
    EXPECT_EQ(g->textMatrix(3, s.colPayments), "1,24,456.00");
    saveShot(m_window.get(), QStringLiteral("receipts-payments-report"));
}

TEST_F(CashBookWindow, AFileThatCannotBeReadGivesItsReasonAndNoRows) {
    for (const char* key : {menuKey::printCashBook, menuKey::printReceiptsAndPayments}) {
        SCOPED_TRACE(key);
        frmPrintOptions* w = open(key);
        ASSERT_TRUE(w);
        SessionState& s = gMain::state();
        s.reportYearFile = m_year.pathFor(1999);
        s.reportConnStr = gMain::connectionString(s.reportYearFile);
        const int before = int(m_msgs.prompts().size());
        clickOk(w);
        ASSERT_EQ(int(m_msgs.prompts().size()), before + 1);
        EXPECT_TRUE(m_msgs.prompts().last().contains("could not be read"))
            << m_msgs.prompts().last().toStdString();
        FlexGrid* g = top();
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            for (int c = 0; c < g->cols(); ++c)
                EXPECT_TRUE(g->textMatrix(r, c).isEmpty());
        EXPECT_EQ(pane()->history().viewDepth(), 0);
    }
}

// The report, its options and its file follow the year opened through the open dialog,
// there and back.
TEST_F(CashBookWindow, ReportsFollowTheYearOpenedThroughTheOpenDialog) {
    ASSERT_TRUE(m_year.createYear(2008).ok());
    {
        auto c = m_year.open(2008);
        ASSERT_TRUE(c);
        ASSERT_TRUE(
            c->exec("INSERT INTO Titles (Title, Year, LockData) VALUES ('Inst', 2008, 1)").ok());
        addHead(*c, "C", "Cash", "D", 500.0);
        addHead(*c, "A001", "Term fee", "C", 0.0);
        addTx(*c, {1, "2008-06-10", "A001", 777, 0, 1, 0, "Next year fee"});
        addTx(*c, {2, "2008-06-10", "C", 0, 777, 0, 1, "Next year fee"});
    }
    frmOpen::resetLastOpen();
    const struct {
        int year;
        const char* title;
        const char* firstDay;
        QDate from;
    } steps[] = {{2007, "Cash Book 2007-08", "05-05-2007", {2007, 4, 1}},
                 {2008, "Cash Book 2008-09", "10-06-2008", {2008, 4, 1}},
                 {2007, "Cash Book 2007-08", "05-05-2007", {2007, 4, 1}}};
    bool first = true;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.year);
        if (!first) openThroughDialog(step.year);
        first = false;
        if (HasFatalFailure()) return;
        frmPrintOptions* w = open(menuKey::printCashBook);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->dtpFrom[0]->date(), step.from);
        clickOk(w);
        ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();
        EXPECT_EQ(pane()->lblRSTitle->text(), step.title);
        EXPECT_EQ(top()->textMatrix(1, gMain::state().colDesc), step.firstDay);
    }
}
