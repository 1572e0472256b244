// The main window's status strip and cash figure after the writers that change the open
// year: Accept, the delete of a posted entry, another year opened. Driven offscreen.

#include "cashbook/CashBookRegistration.h"
#include "cashbook/CashBookView.h"
#include "cashbook/HeadBalance.h"
#include "controls/ctrl_Button.h"
#include "core/MainDispatch.h"
#include "core/MenuKeys.h"
#include "core/YearBook.h"
#include "tests/cashbook/DayBookWindowFixture.h"
#include "tests/support/Panes.h"

#include <QComboBox>
#include <QLabel>
#include <functional>

using namespace cashBookTest;
using dayBook::Column;

namespace {

// The Day Book fixture's year with a second pair on 05-05-2007: B001 40 in, cash 40 ou
class DayStatusStrip : public DayBookWindow {
protected:
    void seed(db::Connection& c) override {
        DayBookWindow::seed(c);
        addHead(c, "B001", "Bank Interest", "C");
        addTx(c, {4, "2007-05-05", "B001", 40, 0, 3, 0, "Interest for April"});
        addTx(c, {5, "2007-05-05", "C", 0, 40, 0, 2, "Interest for April"});
    }
    void SetUp() override {
        DayBookWindow::SetUp();
        if (HasFatalFailure()) return;
        registerCashBook(MainDispatch::instance(), &m_view);
    }

    int rowOf(int rec) const {
        FlexGrid* g = m_window->fgData;
        for (int r = 1; r < g->rows(); ++r)
            if (g->textMatrix(r, CashBookView::colSl).trimmed() == QString::number(rec)) return r;
        return -1;
    }
    void clickRec(int rec) {
        FlexGrid* g = m_window->fgData;
        const int row = rowOf(rec);
        ASSERT_GE(row, 1) << rec;
        g->scrollTo(g->model()->index(row, CashBookView::colDesc));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->cellRect(row, CashBookView::colDesc).center());
        ASSERT_EQ(g->row(), row);
    }
    // The figures of a head as the file holds them now.
    headBalances::HeadTexts figures(const QString& code) const {
        db::Connection c;
        EXPECT_TRUE(c.openConnectionString(YearBook::instance().connStr()).ok());
        auto totals = headBalances::compute(c, code);
        EXPECT_TRUE(totals.ok()) << code.toStdString();
        return totals.ok() ? headBalances::texts(*totals) : headBalances::HeadTexts();
    }

    // The strip describes the row the day grid has selected, with that head's figures
    // as the file has them, and the cash figure is the file's.
    void expectStripOfSelectedRow() {
        FlexGrid* g = m_window->fgData;
        CashBookPane* p = dayPane(m_window.get());
        const int row = g->row();
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(p->lblCashBal->text(), "Cash: " + figures("C").balanceText);
        const bool saved = row >= 1 && g->textMatrix(row, CashBookView::colSl).toInt() > 0;
        if (!saved) {
            for (QLabel* l : {p->lblCode[1], p->lblHead[1], p->lblDesc[1]})
                EXPECT_EQ(l->text(), "") << l->objectName().toStdString();
            EXPECT_EQ(p->lblBal->text().trimmed(), "Bal.");
            return;
        }
        const QString code = g->textMatrix(row, CashBookView::colCode);
        EXPECT_EQ(p->lblCode[1]->text(), code);
        EXPECT_EQ(p->lblHead[1]->text(), g->textMatrix(row, CashBookView::colHead));
        EXPECT_EQ(p->lblDesc[1]->text(),
                  QString(g->textMatrix(row, CashBookView::colDesc)).replace("&", "&&"));
        const headBalances::HeadTexts f = figures(code);
        EXPECT_EQ(p->lblCredit->text(), "Cr.  " + f.receiptsText);
        EXPECT_EQ(p->lblDebit->text(), "Dr.  " + f.paymentsText);
        EXPECT_EQ(p->lblBal->text(), "Bal.  " + f.balanceText);
    }

    // Delete Record on the row of rec, then the Delete key on the header of the group
    // of toDelete in the Day Book; the rest of the batch stays.
    void deletePostedEntry(int rec, int toDelete) {
        clickRec(rec);
        MainDispatch::instance().run(menuKey::deleteRecord);
        ASSERT_TRUE(m_rp->isVisible()) << m_msgs.prompts().join('|').toStdString();
        FlexGrid* g = m_rp->fgData;
        int header = -1;
        for (int r = 1; r < g->rows(); ++r)
            if (cell(r, Column::colType) == "0" && cell(r, Column::colRec) == QString::number(toDelete))
                header = r;
        ASSERT_GE(header, 1);
        g->setCurrentCell(header, Column::colHead);
        m_msgs.answer(msgCode::Yes);
        QTest::keyClick(g, Qt::Key_Delete);
        ASSERT_TRUE(m_msgs.last().prompt.startsWith("Are you sure to delete the selected record."));
    }
};

// Delete Record of one half of a balanced batch: the main window's cash figure is the
// file's new one at once, as the Cash Book report reads i
TEST_F(DayStatusStrip, DeletingOneHalfOfABatchMovesTheCashFigureAtOnce) {
    CashBookPane* p = dayPane(m_window.get());
    const QString before = p->lblCashBal->text();
    ASSERT_EQ(before, "Cash: " + figures("C").balanceText);
    deletePostedEntry(4, 5); // the cash side of B001's pair goes
    if (HasFatalFailure()) return;
    const QString after = "Cash: " + figures("C").balanceText;
    EXPECT_NE(after, before);
    EXPECT_EQ(p->lblCashBal->text(), after);
    EXPECT_EQ(rowOf(5), -1);
    // Closing the Day Book keeps the figure, and so does a fresh read of the file.
    m_msgs.answer(msgCode::Yes);
    m_rp->cbClose_Click();
    EXPECT_EQ(p->lblCashBal->text(), after);
    m_window->loadDataFile();
    EXPECT_EQ(p->lblCashBal->text(), after);
}

// The status strip follows the selected row and the open year whatever changed them.
TEST_F(DayStatusStrip, TheStripFollowsTheSelectedRowAfterEveryWriterAndAYearSwitch) {
    const struct Case {
        const char* name;
        int clicked; // the row shown in the strip before
        std::function<void()> act;
    } cases[] = {
        {"an Accept after an A001 row was shown", 3,
         [this] {
             ASSERT_TRUE(frmRP::showForDay("05-05-2007"));
             typeGroup("B001", "Interest for May", "Cash", "", "15", "");
             typeGroup("C", "Interest for May", "Cash", "", "", "15");
             ASSERT_TRUE(m_rp->cbAccept->isEnabled());
             click(m_rp->cbAccept);
         }},
        {"a delete after a B001 row was shown", 4,
         [this] {
             deletePostedEntry(4, 5);
             if (HasFatalFailure()) return;
             m_msgs.answer(msgCode::Yes);
             m_rp->cbClose_Click();
         }},
        {"another year opened after a B001 row was shown", 4,
         [this] {
             ASSERT_TRUE(m_year.createYear(2008).ok());
             {
                 auto c = m_year.open(2008);
                 ASSERT_TRUE(c);
                 ASSERT_TRUE(c->exec("INSERT INTO Titles (Title, Year, LockData)"
                                     " VALUES ('Inst', 2008, 0)")
                                 .ok());
                 addHead(*c, "C", "Cash Account", "D");
                 addHead(*c, "D001", "Donations", "C");
                 addTx(*c, {1, "2008-06-10", "D001", 100, 0, 1, 0, "Donation in June"});
                 addTx(*c, {2, "2008-06-10", "C", 0, 100, 0, 1, "Donation in June"});
             }
             gMain::loadYearList();
             frmMain* w = m_window.get();
             w->loadDataFile(); // the year list names the new year
             const int index = w->coYear->findText("2008-09");
             ASSERT_GE(index, 0);
             w->coYear->setCurrentIndex(index);
             emit w->coYear->activated(index);
             ASSERT_EQ(dayPane(w)->shownDate(), "10-06-2008");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_msgs.clear();
        clickRec(c.clicked);
        if (HasFatalFailure()) return;
        c.act();
        if (HasFatalFailure()) return;
        expectStripOfSelectedRow();
        // Moving on to another saved row reads that row's head.
        FlexGrid* g = m_window->fgData;
        for (int r = 1; r < g->rows(); ++r)
            if (g->textMatrix(r, CashBookView::colSl).toInt() > 0 && r != g->row()) {
                clickRec(g->textMatrix(r, CashBookView::colSl).toInt());
                expectStripOfSelectedRow();
                break;
            }
    }
}

} // namespace
