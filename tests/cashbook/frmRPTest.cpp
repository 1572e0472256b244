// The Day Book over the real main window, driven offscreen with keys and clicks.

#include "cashbook/frmRP.h"
#include "cashbook/CashBookRegistration.h"
#include "cashbook/CashBookView.h"
#include "cashbook/DayBookState.h"
#include "cashbook/DayBookStore.h"
#include "controls/ctrl_Button.h"
#include "core/AppControl.h"
#include "core/AppSettings.h"
#include "core/ImportHooks.h"
#include "core/MainDispatch.h"
#include "core/MenuKeys.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/shell/MainLayout.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "tests/cashbook/DayBookWindowFixture.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/CashBookWindowFixture.h"
#include "tests/support/FitCheck.h"
#include "tests/support/Panes.h"
#include "tests/support/TextFitCheck.h"
#include "tests/support/WindowShot.h"
#include "tests/support/YearFixture.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace cashBookTest;
using dayBook::Column;

namespace {

class FakeImports : public ImportHooks {
public:
    Status importNewData(const QString&, const QString&) override { return Status::success(); }
    void showDBFImport(QWidget*) override {}
    QString showXLImport(QWidget*) override { return QString(); }
    bool importDayBook(QWidget* dayBook) override {
        seen = dayBook;
        ++imports;
        return true;
    }
    QWidget* seen = nullptr;
    int imports = 0;
};


// Add on the main window marks the entry row and opens the Day Book for the day
// shown; an operator is refused on a day before the last entry's, the officer
// is not.
TEST_F(DayBookWindow, AddOpensTheDayBookForTheDayShownWithinTheRights) {
    registerCashBook(MainDispatch::instance(), &m_view);
    frmMain* w = m_window.get();
    CashBookPane* day = dayPane(w);
    ASSERT_EQ(day->lblDate[1]->text(), "05-05-2007");

    QTest::mouseClick(day->cbPrev, Qt::LeftButton);
    ASSERT_EQ(day->lblDate[1]->text(), "02-05-2007");
    m_msgs.clear();
    QTest::mouseClick(day->cbAdd, Qt::LeftButton);
    ASSERT_EQ(m_msgs.count(), 1);
    EXPECT_EQ(m_msgs.last().prompt, "Permission Denied for the Previous Dates.");
    EXPECT_EQ(m_msgs.last().title, "Add Failed");
    EXPECT_FALSE(m_rp->isVisible());

    gMain::state().officerLogin = true;
    QTest::mouseClick(day->cbAdd, Qt::LeftButton);
    EXPECT_TRUE(m_rp->isVisible());
    EXPECT_EQ(m_rp->lblCaption->text(), "Day Book  (02-05-2007)");
    EXPECT_EQ(m_rp->openedDay(), "02-05-2007");
    EXPECT_EQ(w->fgData->textMatrix(w->fgData->row(), 0), CashBookView::entryMark());
    EXPECT_EQ(w->fgData->col(), 2);
}

TEST_F(DayBookWindow, TypedGroupsShowTheirBalanceLineAndTotalsAndAcceptPostsThem) {
    ASSERT_TRUE(frmRP::showForDay("05-05-2007"));
    ASSERT_TRUE(m_rp->isVisible());
    EXPECT_EQ(m_rp->lblCaption->text(), "Day Book  (05-05-2007)");
    // A new day book: one header waiting for its code, nothing to accept.
    EXPECT_EQ(m_rp->fgData->rows(), 2);
    EXPECT_EQ(m_rp->fgData->row(), 1);
    EXPECT_EQ(m_rp->fgData->col(), int(Column::colCode));
    EXPECT_EQ(m_rp->lblReceipts->text(), "0.00");
    EXPECT_EQ(m_rp->lblPayments->text(), "0.00");
    EXPECT_FALSE(m_rp->cbAccept->isEnabled());
    EXPECT_FALSE(m_rp->cbClear->isEnabled());

    typeGroup("A001", "Fees for May", "Cash", "", "1500", "");
    ASSERT_EQ(m_msgs.count(), 0) << m_msgs.prompts().join('|').toStdString();
    // The five rows of the group, then the next header with the editor on its code.
    EXPECT_EQ(cell(1, Column::colCode), "A001");
    EXPECT_EQ(cell(1, Column::colHead), "Fees");
    EXPECT_EQ(cell(1, Column::colDate), "05-05-2007");
    EXPECT_EQ(cell(1, Column::colReceipts), "1,500.00");
    EXPECT_EQ(cell(1, Column::colMark), "[-]");
    EXPECT_EQ(m_rp->fgData->cellBackColor(1, Column::colPayments), frmRP::headerColor());
    const QStringList types{"0", "1", "2", "3", "3"};
    const QStringList labels{"A001", "Desc:", "Ch/Cash:", "Date:", ""};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cell(1 + i, Column::colType), types[i]);
        EXPECT_EQ(cell(1 + i, Column::colCode), labels[i]);
        EXPECT_EQ(m_rp->fgData->rowData(1 + i), 1);
    }
    EXPECT_TRUE(m_rp->fgData->cellFontItalic(2, Column::colCode));
    EXPECT_EQ(m_rp->fgData->cellFontSize(2, Column::colCode), 8);
    EXPECT_TRUE(m_rp->fgData->cellFontBold(1, Column::colHead));
    EXPECT_EQ(cell(2, Column::colHead), "Fees for May");
    EXPECT_EQ(cell(3, Column::colHead), "Cash");
    // Posted 520.00 on Fees and the day book's 1,500.00, by the head's own rule.
    EXPECT_EQ(cell(5, Column::colHead), "Cr. 2,020.00    Bal.  2,020.00");
    EXPECT_EQ(m_rp->lblReceipts->text(), "1,500.00");
    EXPECT_EQ(m_rp->lblPayments->text(), "0.00");
    EXPECT_EQ(m_rp->lblCashBal->text(), "1,500.00");
    EXPECT_FALSE(m_rp->cbAccept->isEnabled());
    EXPECT_EQ(stored("Narration"), QStringList{"Fees for May"});
    EXPECT_EQ(m_rp->fgData->row(), 6);
    EXPECT_EQ(cell(6, Column::colType), "0");
    EXPECT_TRUE(m_rp->tbCell->isVisible());

    // A payment out of cash: Enter on the empty Receipts offers Payments.
    typeGroup("C", "Paid out", "Ch 123456", "07/05/2007", "", "1500");
    ASSERT_EQ(m_msgs.count(), 0) << m_msgs.prompts().join('|').toStdString();
    EXPECT_EQ(cell(8, Column::colHead), "Ch 123456");
    EXPECT_EQ(cell(9, Column::colHead), "07-05-2007");
    EXPECT_EQ(cell(6, Column::colPayments), "1,500.00");
    EXPECT_EQ(cell(10, Column::colHead), "Dr. 1,575.00    Bal.  1,575.00")
        << "posted 75.00 paid out of cash";
    EXPECT_EQ(m_rp->lblPayments->text(), "1,500.00");
    EXPECT_EQ(m_rp->lblCashBal->text(), "");
    EXPECT_TRUE(m_rp->cbAccept->isEnabled());
    EXPECT_TRUE(m_rp->cbClear->isEnabled());
    saveShot(m_window.get(), "dayBookTyped");

    click(m_rp->cbAccept);
    ASSERT_EQ(m_msgs.prompts(), QStringList{"2 Records are accounted."});
    EXPECT_FALSE(m_rp->isVisible());
    // The main window's day shows the posted rows with their numbers.
    FlexGrid* g = m_window->fgData;
    EXPECT_EQ(g->textMatrix(1, CashBookView::colSl), "3");
    EXPECT_EQ(g->textMatrix(2, CashBookView::colSl), "4");
    EXPECT_EQ(g->textMatrix(2, CashBookView::colCode), "A001");
    EXPECT_EQ(g->textMatrix(2, CashBookView::colDesc), "Fees for May");
    EXPECT_EQ(g->textMatrix(2, CashBookView::colRptNo), "3");
    EXPECT_EQ(g->textMatrix(2, CashBookView::colReceipts), "1,500.00");
    EXPECT_EQ(g->textMatrix(3, CashBookView::colSl), "5");
    EXPECT_EQ(g->textMatrix(3, CashBookView::colCode), "C");
    EXPECT_EQ(g->textMatrix(3, CashBookView::colVrNo), "2");
    EXPECT_EQ(g->textMatrix(3, CashBookView::colChNo), "Ch 123456");
    EXPECT_EQ(g->textMatrix(3, CashBookView::colChDate), "07-05-2007");
    EXPECT_EQ(dayPane(m_window.get())->lblCashBal->text(), "Cash: 1,575.00");
    EXPECT_EQ(YearBook::instance().lastRec(), 5);
    EXPECT_TRUE(stored("Code").isEmpty());
}

// Delete on any row of a typed group takes its five rows out of the grid and its
// record out of the store; No keeps it.
TEST_F(DayBookWindow, DeleteTakesATypedGroupOutOfTheGridAndTheStore) {
    ASSERT_TRUE(frmRP::showForDay("05-05-2007"));
    typeGroup("A001", "Fees for May", "Cash", "", "1500", "");
    typeGroup("E001", "Rent", "Cash", "", "", "400");
    FlexGrid* g = m_rp->fgData;
    ASSERT_EQ(g->rows(), 12);
    auto stored = [this] {
        auto c = m_year.open();
        return c ? count(*c, "Daybook") : -1;
    };
    ASSERT_EQ(stored(), 2);

    g->setCurrentCell(3, Column::colHead); // the first group's instrument row
    m_msgs.answer(msgCode::No);
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(g->rows(), 12);
    m_msgs.answer(msgCode::Yes);
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(m_msgs.last().prompt, "Are you sure to delete the selected record.\r\nA001  1,500.00");
    ASSERT_EQ(g->rows(), 7);
    EXPECT_EQ(g->textMatrix(1, Column::colCode), "E001");
    EXPECT_EQ(m_rp->lblReceipts->text(), "0.00");
    EXPECT_EQ(m_rp->lblPayments->text(), "400.00");
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(cashBook::dayBookState().deletedCount(), 0);
}

// A click on a group's fold mark makes that group the one Delete acts on, whatever row was
// current before; the question names it.
TEST_F(DayBookWindow, DeleteAfterAClickOnAFoldMarkTakesThatGroup) {
    ASSERT_TRUE(frmRP::showForDay("05-05-2007"));
    typeGroup("A001", "Fees for May", "Cash", "", "1500", "");
    typeGroup("E001", "Rent", "Cash", "", "", "400");
    typeGroup("A001", "Fees for June", "Cash", "", "75.5", "");
    FlexGrid* g = m_rp->fgData;
    ASSERT_EQ(g->rows(), 17);
    g->setCurrentCell(2, Column::colHead); // the first group's narration
    clickCell(6, Column::colMark);
    EXPECT_EQ(cell(6, Column::colMark), "[+]");
    EXPECT_EQ(g->row(), 6);
    m_msgs.answer(msgCode::Yes);
    QTest::keyClick(g, Qt::Key_Delete);
    ASSERT_EQ(m_msgs.count(), 1);
    EXPECT_EQ(m_msgs.last().prompt, "Are you sure to delete the selected record.\r\nE001  400.00");
    ASSERT_EQ(g->rows(), 12);
    EXPECT_EQ(cell(1, Column::colCode), "A001");
    EXPECT_EQ(cell(6, Column::colCode), "A001");
    EXPECT_EQ(m_rp->lblPayments->text(), "0.00");
    EXPECT_EQ(stored("Code"), (QStringList{"A001", "A001"}));

    // The mark of the last group, then No: nothing goes.
    clickCell(6, Column::colMark);
    m_msgs.answer(msgCode::No);
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(m_msgs.last().prompt, "Are you sure to delete the selected record.\r\nA001  75.50");
    EXPECT_EQ(g->rows(), 12);
}

TEST_F(DayBookWindow, ANarrationEditedAfterTheAmountSurvivesCloseWithYes) {
    frmRP::showForDay("05-05-2007");
    typeGroup("A001", "Fees", "Cash", "", "100", "");
    ASSERT_EQ(stored("Narration"), QStringList{"Fees"});
    // Back to the narration, after the amount was saved.
    clickCell(2, Column::colHead);
    QTest::mouseDClick(m_rp->fgData->viewport(), Qt::LeftButton, {},
                       m_rp->fgData->cellRect(2, Column::colHead).center());
    ASSERT_TRUE(m_rp->tbCell->isVisible());
    EXPECT_EQ(m_rp->tbCell->text(), "Fees");
    type("Fees for June");
    QTest::keyClick(m_rp->tbCell, Qt::Key_Escape);
    EXPECT_EQ(cell(2, Column::colHead), "Fees for June");

    m_msgs.answer(msgCode::Yes);
    click(m_rp->cbClose);
    ASSERT_EQ(m_msgs.prompts(), QStringList{frmRP::keepPrompt()});
    EXPECT_FALSE(m_rp->isVisible());
    EXPECT_EQ(stored("Narration"), QStringList{"Fees for June"});

    frmRP::showForDay("05-05-2007");
    EXPECT_EQ(cell(1, Column::colCode), "A001");
    EXPECT_EQ(cell(1, Column::colReceipts), "100.00");
    EXPECT_EQ(cell(2, Column::colHead), "Fees for June");
    EXPECT_EQ(m_rp->lblReceipts->text(), "100.00");

    // No on closing empties the store; a day book with nothing typed asks nothing.
    m_msgs.answer(msgCode::No);
    click(m_rp->cbClose);
    EXPECT_EQ(m_msgs.count(), 2);
    EXPECT_TRUE(stored("Code").isEmpty());
    frmRP::showForDay("05-05-2007");
    click(m_rp->cbClose);
    EXPECT_EQ(m_msgs.count(), 2);
    EXPECT_FALSE(m_rp->isVisible());
}

TEST_F(DayBookWindow, StoredGroupsEnableAcceptAndClearOnlyWhenBalanced) {
    struct Case {
        const char* payment;
        bool enabled;
        const char* cashBalance;
    };
    for (const Case& c : {Case{"999.99", false, "0.01"}, Case{"1,000.00", true, ""}}) {
        SCOPED_TRACE(c.payment);
        storeGroups({group("A001", "1,000.00", ""), group("E001", "", c.payment)});
        frmRP::showForDay("05-05-2007");
        EXPECT_EQ(m_rp->lblReceipts->text(), "1,000.00");
        EXPECT_EQ(m_rp->lblPayments->text(), QString::fromLatin1(c.payment));
        EXPECT_EQ(m_rp->lblCashBal->text(), QString::fromLatin1(c.cashBalance));
        EXPECT_EQ(m_rp->cbAccept->isEnabled(), c.enabled);
        EXPECT_EQ(m_rp->cbClear->isEnabled(), c.enabled);
        // Loaded groups: header 350, details 280, the empty entry row last.
        EXPECT_EQ(m_rp->fgData->rows(), 12);
        EXPECT_EQ(m_rp->fgData->rowHeight(1), 350);
        EXPECT_EQ(m_rp->fgData->rowHeight(2), 280);
        EXPECT_EQ(cell(5, Column::colType), "4");
        EXPECT_EQ(cell(11, Column::colType), "");
    }
    EXPECT_EQ(m_msgs.count(), 0) << m_msgs.prompts().join('|').toStdString();

    // Folding one group, then all.
    clickCell(1, Column::colMark);
    EXPECT_EQ(cell(1, Column::colMark), "[+]");
    for (int r = 2; r <= 5; ++r)
        EXPECT_EQ(m_rp->fgData->rowHeight(r), 0) << r;
    EXPECT_EQ(m_rp->fgData->rowHeight(7), 280);
    clickCell(1, Column::colMark);
    EXPECT_EQ(cell(1, Column::colMark), "[-]");
    EXPECT_EQ(m_rp->fgData->rowHeight(3), 280);
    click(m_rp->cbCollapse);
    EXPECT_EQ(cell(6, Column::colMark), "[+]");
    EXPECT_EQ(m_rp->fgData->rowHeight(7), 0);
    click(m_rp->cbExpand);
    for (int h : {1, 6})
        EXPECT_EQ(cell(h, Column::colMark), "[-]");
    EXPECT_EQ(m_rp->fgData->rowHeight(7), 280);

    // Clear asks; No keeps everything, Yes empties the grid and the store.
    m_msgs.answer(msgCode::No);
    click(m_rp->cbClear);
    ASSERT_EQ(m_msgs.prompts(), QStringList{frmRP::clearPrompt()});
    EXPECT_EQ(stored("Code").size(), 2);
    EXPECT_EQ(m_rp->fgData->rows(), 12);
    m_msgs.answer(msgCode::Yes);
    click(m_rp->cbClear);
    EXPECT_TRUE(stored("Code").isEmpty());
    EXPECT_EQ(m_rp->fgData->rows(), 2);
    EXPECT_EQ(cell(1, Column::colCode), "");
    EXPECT_EQ(m_rp->fgData->rowData(1), 0);
    EXPECT_FALSE(m_rp->cbClear->isEnabled());
}

// The figures of stored groups show whole in the totals, the C/B label and the grid,
// however large the day's sums, and stay whole when typing changes them.
TEST_F(DayBookWindow, StoredFiguresShowWholeInTheTotalsTheCashBalanceAndTheGrid) {
    using textFitCheck::cellWhole;
    using textFitCheck::labelWhole;
    const QString top = "9,99,99,99,999.99"; // the largest amount accepted
    QList<dayBook::Group> big;
    for (int i = 0; i < 12; ++i)
        big << group("A001", top, "");
    big << group("A001", "3,45,67,89,013.11", "");
    for (int i = 0; i < 12; ++i)
        big << group("E001", "", top);
    struct Case {
        const char* name;
        QList<dayBook::Group> groups;
        const char *receipts, *payments, *cash;
    };
    const Case cases[] = {
        {"small", {group("A001", "1,777.00", ""), group("E001", "", "1,000.00")}, "1,777.00",
         "1,000.00", "777.00"},
        {"twelve digits", big, "1,23,45,67,89,012.99", "1,19,99,99,99,999.88",
         "3,45,67,89,013.11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeGroups(c.groups);
        ASSERT_TRUE(frmRP::showForDay("05-05-2007"));
        QCoreApplication::processEvents();
        saveShot(m_rp, QStringLiteral("daybook_stored_") + QString(c.name).replace(' ', '_'));
        EXPECT_EQ(m_rp->lblReceipts->text(), c.receipts);
        EXPECT_EQ(m_rp->lblPayments->text(), c.payments);
        EXPECT_EQ(m_rp->lblCashBal->text(), c.cash);
        for (QLabel* l : {m_rp->lblTotal, m_rp->lblReceipts, m_rp->lblPayments, m_rp->lblCB,
                          m_rp->lblCashBal}) {
            SCOPED_TRACE(l->objectName().toStdString());
            EXPECT_TRUE(labelWhole(*l)) << l->text().toStdString() << " in " << l->width();
            EXPECT_TRUE(m_rp->rect().contains(l->mapTo(m_rp, l->rect().topLeft())));
        }
        EXPECT_FALSE(m_rp->lblTotal->geometry().intersects(m_rp->lblReceipts->geometry()));
        EXPECT_FALSE(m_rp->lblReceipts->geometry().intersects(m_rp->lblPayments->geometry()));
        EXPECT_FALSE(m_rp->lblCB->geometry().intersects(m_rp->lblCashBal->geometry()));
        FlexGrid* g = m_rp->fgData;
        for (int r = 1; r < g->rows(); ++r)
            for (int col : {int(Column::colReceipts), int(Column::colPayments)})
                EXPECT_TRUE(cellWhole(*g, r, col)) << r << ": " << cell(r, col).toStdString();
        // The largest amount there is, negative, in bold.
        g->setTextMatrix(1, Column::colPayments, "-" + top);
        g->setCellFontBold(1, Column::colPayments, true);
        EXPECT_TRUE(cellWhole(*g, 1, Column::colPayments));
        g->setTextMatrix(1, Column::colPayments, "");
    }
    EXPECT_EQ(m_msgs.count(), 0) << m_msgs.prompts().join('|').toStdString();
}

TEST_F(DayBookWindow, AFailedAcceptKeepsTheDayBookAsItWas) {
    // Balanced, but the second group's head is gone from the chart.
    storeGroups({group("A001", "250.00", ""), group("Z999", "", "250.00")});
    frmRP::showForDay("05-05-2007");
    ASSERT_TRUE(m_rp->cbAccept->isEnabled());
    auto before = m_year.open();
    ASSERT_TRUE(before);
    const qint64 posted = count(*before, "Transactions");
    before->close();

    click(m_rp->cbAccept);
    ASSERT_EQ(m_msgs.count(), 1);
    EXPECT_EQ(m_msgs.last().title, "Error");
    EXPECT_TRUE(m_msgs.last().prompt.contains("Z999")) << m_msgs.last().prompt.toStdString();
    EXPECT_TRUE(m_rp->isVisible());
    EXPECT_EQ(cell(6, Column::colCode), "Z999");
    EXPECT_EQ(m_rp->lblReceipts->text(), "250.00");
    EXPECT_TRUE(m_rp->cbAccept->isEnabled());
    EXPECT_EQ(stored("Code"), (QStringList{"A001", "Z999"}));
    auto after = m_year.open();
    ASSERT_TRUE(after);
    EXPECT_EQ(count(*after, "Transactions"), posted);
    EXPECT_EQ(YearBook::instance().lastRec(), 3);
}

TEST_F(DayBookWindow, OnlyTheAccountsOfficerReachesTheImport) {
    FakeImports imports;
    for (bool officer : {false, true}) {
        SCOPED_TRACE(officer);
        gMain::state().officerLogin = officer;
        frmRP::showForDay("05-05-2007");
        EXPECT_EQ(m_rp->cbImport->isVisible(), officer);

        // Nothing installed: the import is not available (an operator is refused first).
        importHooks::install(nullptr);
        m_rp->cbImport_Click();
        EXPECT_EQ(m_msgs.last().prompt,
                  officer
                      ? QString::fromLatin1(importHooks::notAvailableText())
                      : QStringLiteral("Permission Denied. Accounts Officer Login is Required."));
        importHooks::install(&imports);
        m_rp->cbImport_Click();
        EXPECT_EQ(imports.imports, officer ? 1 : 0);
        QTest::keyClick(m_rp->tbCell, Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(imports.seen, m_rp);
    // Ctrl+V reached the seam once, in the officer's session only.
    EXPECT_EQ(m_msgs.prompts().count(QString::fromLatin1(importHooks::notAvailableText())), 2);
}

// The buttons' access keys act in the Day Book before the main window's menu keys (Alt+C
// is Clear there, not the Chart of Accounts), and the Day Book opened with stored groups
// takes typing at once, on the entry row after them.
TEST_F(DayBookWindow, AccessKeysReachTheButtonsAndStoredGroupsTakeTypingAtOnce) {
    int chartOpened = 0;
    MainDispatch::instance().setAction(menuKey::chartOfAccounts, [&](int) { ++chartOpened; });
    storeGroups({group("A001", "1,000.00", ""), group("E001", "", "1,000.00")});
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    frmRP::showForDay("05-05-2007");
    const std::pair<ctrl_Button*, const char*> captions[] = {
        {m_rp->cbAccept, "&Accept"},     {m_rp->cbClear, "&Clear"},
        {m_rp->cbExpand, "&Expand All"}, {m_rp->cbCollapse, "Co&llapse All"},
        {m_rp->cbImport, "&Import"},     {m_rp->cbClose, "Cl&ose"}};
    for (const auto& [button, caption] : captions)
        EXPECT_EQ(button->Caption(), QString::fromLatin1(caption));

    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && m_rp->isAncestorOf(focus));
    // Typing: the code starts on the entry row, no click needed.
    keys("E");
    EXPECT_EQ(m_rp->fgData->row(), 11);
    EXPECT_TRUE(m_rp->tbCell->isVisible());
    EXPECT_TRUE(m_rp->tbCell->text().startsWith('E') || m_rp->tbCode->text().startsWith('E'))
        << m_rp->tbCell->text().toStdString() << " / " << m_rp->tbCode->text().toStdString();
    saveShot(m_rp, QStringLiteral("frmRP_typing"));

    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    key(Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(cell(1, Column::colMark), "[+]");
    key(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(cell(1, Column::colMark), "[-]");
    m_msgs.answer(msgCode::No);
    key(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(m_msgs.prompts(), QStringList{frmRP::clearPrompt()});
    EXPECT_EQ(chartOpened, 0);
    EXPECT_EQ(m_rp->fgData->rows(), 12);

    // Outside the Day Book the same Alt+C is the main window's again.
    key(Qt::Key_O, Qt::AltModifier);
    EXPECT_FALSE(m_rp->isVisible());
    QTest::keyClick(m_window->fgData, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(chartOpened, 1);
}

// The Day Book's captions, amounts and the cheque date's calendar (its day names) show
// whole at the default zoom and at the largest.
TEST_F(DayBookWindow, CaptionsAmountsAndTheCalendarShowWholeAtEveryZoom) {
    for (int zoom : {0, mainLayout::zoomMaxStep}) {
        SCOPED_TRACE(zoom);
        frmRP::showForDay("05-05-2007");
        m_window->setZoomValue(zoom);
        type("A001");
        type("Fees");
        type("Ch");
        keys("12");
        key(Qt::Key_Return);
        ASSERT_TRUE(m_rp->pbPick->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        ASSERT_TRUE(m_rp->mvPick()->isVisible());
        const QStringList cut = fitCheck::cutTexts(m_rp);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(" | ").toStdString();
        EXPECT_TRUE(m_rp->rect().contains(m_rp->pbPick->geometry()));
        saveShot(m_rp, QStringLiteral("frmRP_calendar_zoom%1").arg(zoom));
        m_rp->cbClose_Click();
        auto c = m_year.open();
        ASSERT_TRUE(c && dayBookStore::dayEmptyTable(*c).ok());
    }
}

// At the default and at the largest zoom every typed row of the Day Book is on show in
// its grid with its text, and the editor stays in view as the groups grow.
TEST_F(DayBookWindow, TypedRowsShowAtTheDefaultAndTheLargestZoom) {
    for (int zoom : {0, mainLayout::zoomMaxStep}) {
        SCOPED_TRACE(zoom);
        m_window->setZoomValue(zoom);
        ASSERT_TRUE(frmRP::showForDay("05-05-2007"));
        FlexGrid* g = m_rp->fgData;
        const QRect view = g->viewport()->rect();
        // More groups than the grid shows at once: it scrolls on to the editor.
        for (int i = 1; i <= 7; ++i) {
            SCOPED_TRACE(i);
            typeGroup("A001", QStringLiteral("Typed %1").arg(i), "Cash", "", "10", "");
            ASSERT_TRUE(m_rp->tbCell->isVisible());
            EXPECT_TRUE(view.contains(m_rp->tbCell->geometry()))
                << "the editor is out of view";
            // The amounts end inside the grid, clear of the scroll bar the groups bring.
            g->horizontalScrollBar()->setValue(0);
            EXPECT_LE(g->columnViewportPosition(Column::colPayments) +
                          g->columnWidth(Column::colPayments),
                      g->viewport()->width());
            EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
            // The group just typed: its header and its narration row.
            int header = -1;
            for (int r = 1; r < g->rows(); ++r)
                if (cell(r, Column::colHead) == QStringLiteral("Typed %1").arg(i)) header = r - 1;
            ASSERT_GE(header, 1);
            for (int r : {header, header + 1}) {
                g->scrollTo(g->model()->index(r, Column::colHead));
                const QRect rect = g->cellRect(r, Column::colHead);
                EXPECT_GT(rect.height(), 0) << r;
                EXPECT_TRUE(view.intersects(rect)) << r;
                const QFontMetrics fm(g->font());
                EXPECT_GE(rect.height(), fm.height()) << "row " << r << " cuts its text";
            }
        }
        saveShot(m_rp, QStringLiteral("frmRP_typed_zoom%1").arg(zoom));
        m_msgs.answer(msgCode::No);
        m_rp->cbClose_Click();
        auto c = m_year.open();
        ASSERT_TRUE(c && dayBookStore::dayEmptyTable(*c).ok());
    }
}

} // namespace

// Each Accept leaves the main window on its day with the posted rows in view and the
// new cash figure, and moves the counters once.
TEST_F(DayBookWindow, EveryAcceptLeavesTheDayShownWithItsRowsAndCash) {
    // A group and its cash side each time; the day had one row.
    const struct {
        const char* code;
        const char* amount;
        bool receipt;
        const char* cash;
    } steps[] = {{"A001", "100", true, "Cash: 175.00"},
                 {"E001", "40", false, "Cash: 135.00"},
                 {"A001", "5", true, "Cash: 140.00"}};
    QSignalSpy counters(&YearBook::instance(), &YearBook::countersChanged);
    int accepted = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.code) + " " + step.amount);
        ASSERT_TRUE(frmRP::showForDay("05-05-2007"));
        const QString a = step.amount;
        typeGroup(step.code, "Accept run", "Cash", "", step.receipt ? a : "", step.receipt ? "" : a);
        typeGroup("C", "Accept run", "Cash", "", step.receipt ? "" : a, step.receipt ? a : "");
        ASSERT_EQ(m_msgs.count(), accepted) << m_msgs.prompts().join('|').toStdString();
        ASSERT_TRUE(m_rp->cbAccept->isEnabled());
        click(m_rp->cbAccept);
        ++accepted;
        ASSERT_EQ(m_msgs.count(), accepted);
        EXPECT_FALSE(m_rp->isVisible());
        EXPECT_EQ(counters.count(), accepted);
        FlexGrid* g = m_window->fgData;
        CashBookPane* pane = dayPane(m_window.get());
        EXPECT_TRUE(pane->pic_Viewport->isVisible());
        EXPECT_TRUE(g->isVisible());
        EXPECT_EQ(pane->shownDate(), "05-05-2007");
        EXPECT_EQ(g->topRow(), 1);
        const int rows = 1 + 2 * accepted;
        int filled = 0;
        for (int r = 1; r < g->rows(); ++r)
            if (!g->textMatrix(r, CashBookView::colCode).trimmed().isEmpty()) ++filled;
        EXPECT_EQ(filled, rows);
        EXPECT_EQ(g->textMatrix(rows - 1, CashBookView::colCode), step.code);
        EXPECT_EQ(g->textMatrix(rows, CashBookView::colCode), "C");
        EXPECT_EQ(pane->lblCashBal->text(), step.cash);
    }
}

// Heads the chart saved reach the Day Book's pick lists without another open of the file.
TEST_F(DayBookWindow, HeadsTheChartSavedReachTheDayBookPickList) {
    {
        auto c = m_year.open();
        ASSERT_TRUE(c);
        addHead(*c, "E002", "Stationery", "D");
    }
    YearBook::instance().notifyHeadsChanged(); // as the chart's Save does
    ASSERT_TRUE(frmRP::showForDay("05-05-2007"));
    for (FlexGrid* list : m_rp->fgHeads) {
        bool found = false;
        for (int r = 0; r < list->rows(); ++r)
            for (int c = 0; c < list->cols(); ++c)
                if (list->textMatrix(r, c).trimmed() == "E002") found = true;
        EXPECT_TRUE(found) << list->objectName().toStdString();
    }
}

// A Day Book that is showing takes the chart's new heads into its pick lists at once.
TEST_F(DayBookWindow, HeadsTheChartSavedReachAShowingDayBook) {
    ASSERT_TRUE(frmRP::showForDay("05-05-2007"));
    {
        auto c = m_year.open();
        ASSERT_TRUE(c);
        addHead(*c, "E002", "Stationery", "D");
    }
    YearBook::instance().notifyHeadsChanged();
    QCoreApplication::processEvents();
    for (FlexGrid* list : m_rp->fgHeads) {
        bool found = false;
        for (int r = 1; r < list->rows(); ++r)
            if (list->textMatrix(r, 0).trimmed() == "E002") found = true;
        EXPECT_TRUE(found) << list->objectName().toStdString();
    }
}
