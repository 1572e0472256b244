// The Day Book typed from the keyboard only: heads found in the pick lists by code and
// by name, the word cycles, the calendar's date box, the cash check, recall and contra
// copy, Esc cancelling a group, Tab applying Enter's rules.

#include "cashbook/CashBookView.h"
#include "cashbook/frmRP.h"
#include "controls/ctrl_Button.h"
#include "core/gMain.h"
#include "core/shell/frmMain.h"
#include "tests/cashbook/DayBookWindowFixture.h"
#include "tests/support/WindowShot.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QSlider>

using namespace cashBookTest;
using dayBook::Column;

namespace {

class DayBookTyping : public DayBookWindow {
protected:
    void seed(db::Connection& c) override {
        DayBookWindow::seed(c);
        addHead(c, "A", "Income", "C");
        addHead(c, "101", "State Bank, Main Road, 55501", "D");
        addHead(c, "E002", "Electricity", "D");
        ASSERT_TRUE(c.exec("UPDATE Heads SET BankID = '101' WHERE Code = 'E002'").ok());
        addTx(c, {4, "2007-05-05", "E002", 0, 10, 0, 2, "Electricity bill for April"});
    }
    void open() {
        ASSERT_TRUE(frmRP::showForDay("05-05-2007"));
        ASSERT_TRUE(m_rp->tbCell->isVisible());
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    bool listUp() const { return m_rp->pbPop->isVisible(); }
    // A001's group typed up to its cheque date: code, narration "Fees", cheque 77.
    void groupUpToItsChequeDate() {
        keys("A0");
        key(Qt::Key_Return);
        type("Fees");
        type("Ch");
        keys("77");
        key(Qt::Key_Return);
    }
    // A001's group typed up to its amount: code, narration, "Cash", no cheque date.
    void groupUpToItsAmount() {
        keys("A0");
        key(Qt::Key_Return);
        type("Fees for May");
        type("Cash");
        key(Qt::Key_Return);
        key(Qt::Key_Return);
    }
};

// What the status strip was told while a test ran.
struct StatusLog {
    QStringList lines;
    StatusLog() { gMain::setStatusHook([this](const QString& t) { lines << t; }); }
    ~StatusLog() { gMain::setStatusHook({}); }
    QString last() const { return lines.isEmpty() ? QString() : lines.last(); }
};

// A day of four groups without the mouse: Accept is enabled only while balanced and
// posts them all.
TEST_F(DayBookTyping, ADayTypedFromTheKeyboardIsAccepted) {
    StatusLog status;
    open();
    // By code: two characters find A001; Enter in the search box takes it.
    keys("A0");
    ASSERT_EQ(focus(), m_rp->tbCode);
    EXPECT_EQ(m_rp->tbCode->text(), "A0");
    EXPECT_EQ(m_rp->visibleList(), m_rp->fgHeads[0]);
    key(Qt::Key_Return);
    EXPECT_FALSE(listUp());
    EXPECT_EQ(cell(1, Column::colCode), "A001");
    EXPECT_EQ(cell(1, Column::colHead), "Fees");
    ASSERT_EQ(focus(), m_rp->tbCell);
    EXPECT_EQ(m_rp->fgData->row(), 2);
    // Entering a cell whose start Space cycles says which words it cycles.
    EXPECT_EQ(status.last(), "Space at the start: To, By");
    // Space gives "To" and the list for the counter-head; a letter searches it.
    key(Qt::Key_Space);
    EXPECT_EQ(m_rp->tbCell->text(), "To");
    ASSERT_TRUE(listUp());
    keys("E0");
    key(Qt::Key_Return);
    EXPECT_EQ(m_rp->tbCell->text(), "To E001 Rent");
    key(Qt::Key_Return);
    // The instrument: Space cycles the words, Enter on "Ch" makes room for the number.
    EXPECT_EQ(m_rp->fgData->row(), 3);
    EXPECT_EQ(status.last(), "Space at the start: Ch, MT, Cash, INT, FD, DD");
    key(Qt::Key_Space);
    key(Qt::Key_Space);
    EXPECT_EQ(m_rp->tbCell->text(), "MT");
    for (int i = 0; i < 4; ++i)
        key(Qt::Key_Space);
    EXPECT_EQ(m_rp->tbCell->text(), "DD");
    key(Qt::Key_Space);
    key(Qt::Key_Space);
    EXPECT_EQ(m_rp->tbCell->text(), "Ch");
    key(Qt::Key_Return);
    EXPECT_EQ(m_rp->tbCell->text(), "Ch ");
    keys("123456");
    key(Qt::Key_Return);
    // The cheque date through the date box: 5-3-08 is completed.
    EXPECT_EQ(m_rp->fgData->row(), 4);
    EXPECT_TRUE(m_rp->pbPick->isVisible());
    ASSERT_EQ(focus(), m_rp->tbCell);
    key(Qt::Key_Return);
    ASSERT_EQ(focus(), m_rp->tbDt);
    keys("5-3-08");
    key(Qt::Key_Return);
    EXPECT_FALSE(m_rp->pbPick->isVisible());
    EXPECT_EQ(m_rp->tbCell->text(), "05-03-2008");
    key(Qt::Key_Return);
    EXPECT_EQ(cell(4, Column::colHead), "05-03-2008");
    EXPECT_EQ(m_rp->fgData->col(), int(Column::colReceipts));
    keys("500");
    key(Qt::Key_Return);
    ASSERT_EQ(m_msgs.count(), 0) << m_msgs.prompts().join('|').toStdString();
    EXPECT_EQ(cell(1, Column::colReceipts), "500.00");
    EXPECT_EQ(cell(3, Column::colHead), "Ch 123456");
    EXPECT_EQ(m_rp->fgData->row(), 6);
    EXPECT_FALSE(m_rp->cbAccept->isEnabled());

    // By name: a letter looks in the name list.
    keys("R");
    EXPECT_EQ(m_rp->visibleList(), m_rp->fgHeads[1]);
    keys("e");
    EXPECT_EQ(m_rp->tbCode->text(), "Re");
    key(Qt::Key_Return);
    EXPECT_EQ(cell(6, Column::colCode), "E001");
    type("Rent for May");
    type("Cash");
    // No cheque date: Enter, then Enter in the empty date box.
    key(Qt::Key_Return);
    ASSERT_EQ(focus(), m_rp->tbDt);
    key(Qt::Key_Return);
    EXPECT_EQ(m_rp->fgData->col(), int(Column::colReceipts));
    key(Qt::Key_Return); // nothing received: the payment side
    EXPECT_EQ(m_rp->fgData->col(), int(Column::colPayments));
    keys("500");
    key(Qt::Key_Return);
    EXPECT_EQ(cell(9, Column::colHead), "");
    EXPECT_TRUE(m_rp->cbAccept->isEnabled());

    // The cash account: a receipt above the cash in hand (75.00 paid in) is refused.
    keys("C");
    key(Qt::Key_Return);
    EXPECT_EQ(cell(11, Column::colCode), "C");
    type("Cash withdrawn");
    type("Cash");
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    keys("600");
    key(Qt::Key_Return);
    ASSERT_EQ(m_msgs.prompts(),
              QStringList{"Receipt amount larger than available Cash Balance (Rs. 75.00)"});
    EXPECT_EQ(cell(11, Column::colReceipts), "");
    ASSERT_EQ(focus(), m_rp->tbCell);
    EXPECT_EQ(m_rp->fgData->col(), int(Column::colReceipts));
    m_rp->tbCell->selectAll();
    keys("50");
    key(Qt::Key_Return);
    EXPECT_EQ(m_msgs.count(), 1);
    EXPECT_EQ(cell(11, Column::colReceipts), "50.00");
    EXPECT_FALSE(m_rp->cbAccept->isEnabled());

    // Its contra entry: Ctrl+F2 on the next group's narration copies the texts and
    // puts the receipt on the payment side, the receipt side "0".
    keys("A0");
    key(Qt::Key_Return);
    key(Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(cell(17, Column::colHead), "Cash withdrawn");
    EXPECT_EQ(cell(18, Column::colHead), "Cash");
    EXPECT_EQ(cell(16, Column::colPayments), "50.00");
    EXPECT_EQ(cell(16, Column::colReceipts), "0");
    EXPECT_EQ(m_rp->lblReceipts->text(), "550.00");
    EXPECT_EQ(m_rp->lblPayments->text(), "550.00");
    EXPECT_TRUE(m_rp->cbAccept->isEnabled());
    EXPECT_EQ(m_rp->fgData->row(), 21);
    saveShot(m_window.get(), "dayBookKeys");

    QTest::mouseClick(m_rp->cbAccept, Qt::LeftButton);
    ASSERT_EQ(m_msgs.last().prompt, "4 Records are accounted.");
    FlexGrid* g = m_window->fgData;
    EXPECT_EQ(g->textMatrix(3, CashBookView::colDesc), "To E001 Rent");
    EXPECT_EQ(g->textMatrix(3, CashBookView::colChNo), "Ch 123456");
    EXPECT_EQ(g->textMatrix(3, CashBookView::colChDate), "05-03-2008");
    EXPECT_EQ(g->textMatrix(4, CashBookView::colPayments), "500.00");
    EXPECT_EQ(g->textMatrix(5, CashBookView::colReceipts), "50.00");
    EXPECT_EQ(g->textMatrix(6, CashBookView::colPayments), "50.00");
    EXPECT_EQ(g->textMatrix(6, CashBookView::colReceipts), "");
}

// Esc on the empty narration of a new group takes it back to an empty header with the
// code list up; the next head makes a group again. A group letter is refused silently.
TEST_F(DayBookTyping, EscOnAnEmptyNarrationCancelsTheGroup) {
    open();
    keys("A");
    ASSERT_EQ(m_rp->tbCode->text(), "A");
    key(Qt::Key_Return); // the group A itself
    EXPECT_TRUE(listUp());
    EXPECT_EQ(cell(1, Column::colCode), "");
    EXPECT_EQ(m_rp->fgData->rows(), 2);
    keys("E002");
    key(Qt::Key_Return);
    ASSERT_EQ(m_rp->fgData->rows(), 6);
    // The bank of the head is offered in the narration.
    EXPECT_EQ(cell(2, Column::colHead), "To 101 State Bank, Main Road, 55501");
    m_rp->tbCell->clear();
    key(Qt::Key_Escape);
    EXPECT_EQ(m_rp->fgData->rows(), 2);
    EXPECT_EQ(cell(1, Column::colCode), "");
    EXPECT_EQ(cell(1, Column::colHead), "");
    EXPECT_EQ(cell(1, Column::colType), "0");
    EXPECT_EQ(m_rp->fgData->rowData(1), 0);
    EXPECT_TRUE(listUp());
    EXPECT_EQ(focus(), m_rp->fgHeads[0]);
    keys("E001");
    key(Qt::Key_Return);
    EXPECT_EQ(cell(1, Column::colCode), "E001");
    EXPECT_EQ(m_rp->fgData->rows(), 6);
    EXPECT_EQ(m_rp->fgData->rowData(2), m_rp->fgData->rowData(1));
    EXPECT_EQ(cell(1, Column::colDate), "05-05-2007");
}

// F2 offers the last group's texts and its counter amount; Tab and Left/Right write an
// amount by Enter's rules; F2 is the Day Book's, not the main window's zoom.
TEST_F(DayBookTyping, RecallAndTabFollowTheAmountRules) {
    open();
    const int zoom = m_window->slideZoom->value();
    groupUpToItsAmount();
    keys("1500");
    key(Qt::Key_Return);
    ASSERT_EQ(m_rp->fgData->row(), 6);

    keys("E0");
    key(Qt::Key_Return);
    key(Qt::Key_F2);
    EXPECT_EQ(m_rp->tbCell->text(), "Fees for May");
    key(Qt::Key_Return);
    key(Qt::Key_F2);
    EXPECT_EQ(m_rp->tbCell->text(), "Cash");
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    // Receipts take digits only; on Payments F2 offers the last group's receipt.
    ASSERT_EQ(m_rp->fgData->col(), int(Column::colReceipts));
    keys("abc");
    EXPECT_EQ(m_rp->tbCell->text(), "") << "an amount takes digits only";
    key(Qt::Key_Return);
    ASSERT_EQ(m_rp->fgData->col(), int(Column::colPayments));
    key(Qt::Key_F2);
    EXPECT_EQ(m_rp->tbCell->text(), "1500");
    // Tab writes the payment by Enter's rules: formatted, totalled, saved.
    key(Qt::Key_Tab);
    EXPECT_EQ(cell(6, Column::colPayments), "1,500.00");
    EXPECT_EQ(m_rp->lblPayments->text(), "1,500.00");
    EXPECT_TRUE(m_rp->cbAccept->isEnabled());
    EXPECT_EQ(stored("Payments"), (QStringList{"0", "1500"}));
    // Never an amount on both sides: a receipt typed after it makes the payment "0".
    key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(m_rp->fgData->col(), int(Column::colReceipts));
    m_rp->tbCell->selectAll();
    keys("0");
    key(Qt::Key_Tab);
    EXPECT_EQ(m_rp->fgData->col(), int(Column::colReceipts)) << "0 is no amount: it stays";
    EXPECT_TRUE(m_rp->tbCell->isVisible());
    EXPECT_EQ(cell(6, Column::colPayments), "1,500.00");
    m_rp->tbCell->selectAll();
    keys("25");
    key(Qt::Key_Right);
    EXPECT_EQ(cell(6, Column::colReceipts), "25.00");
    EXPECT_EQ(cell(6, Column::colPayments), "0");
    EXPECT_EQ(m_rp->lblReceipts->text(), "1,525.00");
    EXPECT_EQ(m_rp->lblPayments->text(), "0.00");
    EXPECT_EQ(m_window->slideZoom->value(), zoom);
}

// An amount above the largest one is refused with the reader's message, by Enter and by Tab,
// and stays in the editor to be put right; the largest one itself is taken.
TEST_F(DayBookTyping, AnAmountAboveTheLargestIsRefusedWithTheMessage) {
    open();
    groupUpToItsAmount();
    ASSERT_EQ(m_rp->fgData->col(), int(Column::colReceipts));
    const QString message = "The amount is above the largest one allowed, 9,99,99,99,999.99.";
    for (const Qt::Key leave : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(leave == Qt::Key_Tab ? "Tab" : "Enter");
        m_msgs.clear();
        m_rp->tbCell->selectAll();
        keys("10000000000");
        key(leave);
        ASSERT_EQ(m_msgs.count(), 1);
        EXPECT_EQ(m_msgs.last().prompt, message);
        EXPECT_EQ(m_msgs.last().title, "Error");
        EXPECT_EQ(m_rp->fgData->col(), int(Column::colReceipts)) << "it stays on Receipts";
        EXPECT_TRUE(m_rp->tbCell->isVisible());
        EXPECT_EQ(m_rp->tbCell->text(), "10000000000") << "nothing typed is lost";
        EXPECT_EQ(cell(1, Column::colReceipts), "");
        EXPECT_EQ(m_rp->lblReceipts->text(), "0.00");
    }
    m_msgs.clear();
    m_rp->tbCell->selectAll();
    keys("9999999999.99");
    key(Qt::Key_Return);
    EXPECT_EQ(m_msgs.count(), 0);
    EXPECT_EQ(cell(1, Column::colReceipts), "9,99,99,99,999.99");
    EXPECT_EQ(m_rp->fgData->row(), 6);
}

// A cheque date typed into the editor must be a date; the calendar's Enter writes one.
TEST_F(DayBookTyping, TheChequeDateIsADateHoweverEntered) {
    open();
    groupUpToItsChequeDate();
    keys("31/02/2008");
    key(Qt::Key_Return);
    ASSERT_EQ(m_msgs.count(), 1);
    EXPECT_EQ(m_rp->fgData->row(), 4) << "the editor stays on the date";
    EXPECT_EQ(cell(4, Column::colHead), "");
    m_rp->tbCell->clear();
    key(Qt::Key_Return);
    ASSERT_EQ(focus(), m_rp->tbDt);
    key(Qt::Key_Down);
    ASSERT_TRUE(m_rp->mvPick()->isAncestorOf(focus()) || focus() == m_rp->mvPick());
    m_rp->mvPick()->setSelectedDate(QDate(2007, 5, 4));
    key(Qt::Key_Return);
    EXPECT_EQ(m_rp->tbCell->text(), "04-05-2007");
    key(Qt::Key_Return);
    EXPECT_EQ(cell(4, Column::colHead), "04-05-2007");
    EXPECT_EQ(m_rp->fgData->col(), int(Column::colReceipts));
}

// A short cheque date typed in the cell reads as the calendar's own box reads it.
TEST_F(DayBookTyping, AShortChequeDateTypedInTheCellIsCompleted) {
    open();
    int dateRow = 4; // each group takes five rows
    for (const auto& [typed, stored] : {std::pair{"1-4-25", "01-04-2025"},
                                        std::pair{"5/3/2008", "05-03-2008"},
                                        std::pair{"05-03-08", "05-03-2008"}}) {
        groupUpToItsChequeDate();
        keys(typed);
        key(Qt::Key_Return);
        EXPECT_EQ(m_msgs.count(), 0) << typed << ": " << m_msgs.prompts().join('|').toStdString();
        EXPECT_EQ(cell(dateRow, Column::colHead), stored) << typed;
        ASSERT_EQ(m_rp->fgData->col(), int(Column::colReceipts)) << typed;
        keys("10");
        key(Qt::Key_Return);
        dateRow += 5;
    }
}

// The narration: earlier narrations complete it, Space in the list walks To, By and
// nothing, and the text is held to the column it is posted to.
TEST_F(DayBookTyping, NarrationCompletionListCycleAndLimit) {
    open();
    keys("A0");
    key(Qt::Key_Return);
    keys("Ele");
    EXPECT_EQ(m_rp->tbCell->text(), "Electricity bill for April");
    EXPECT_EQ(m_rp->tbCell->selectedText(), "ctricity bill for April");
    m_rp->tbCell->clear();

    key(Qt::Key_Space);
    ASSERT_TRUE(listUp());
    EXPECT_EQ(m_rp->tbCell->text(), "To");
    key(Qt::Key_Space); // in the list
    EXPECT_EQ(m_rp->tbCell->text(), "By");
    EXPECT_TRUE(listUp());
    key(Qt::Key_Space);
    EXPECT_EQ(m_rp->tbCell->text(), "");
    EXPECT_FALSE(listUp());
    EXPECT_EQ(focus(), m_rp->tbCell);

    // F2 in a list toggles the code list's size.
    key(Qt::Key_Space);
    ASSERT_TRUE(listUp());
    key(Qt::Key_F2);
    EXPECT_EQ(m_rp->fgHeads[0]->font().pointSize(), 11);
    key(Qt::Key_F2);
    EXPECT_EQ(m_rp->fgHeads[0]->font().pointSize(), 10);
    key(Qt::Key_Escape);
    EXPECT_FALSE(listUp());

    // The text is held to Transactions.Narration's size; a longer one is cut, with the reason.
    int size = 0;
    {
        auto c = m_year.open();
        ASSERT_TRUE(c);
        const auto columns = c->columns("Transactions");
        ASSERT_TRUE(columns.ok());
        for (const db::ColumnInfo& col : *columns)
            if (col.name == "Narration") size = col.size;
    }
    ASSERT_GT(size, 0);
    FlexGrid* g = m_rp->fgData;
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(2, Column::colHead).center());
    ASSERT_TRUE(m_rp->tbCell->isVisible());
    m_rp->tbCell->setText(QString(size + 1, QLatin1Char('x')));
    key(Qt::Key_Return);
    EXPECT_EQ(m_rp->tbCell->text().size(), size);
    EXPECT_EQ(g->row(), 2) << "the editor stays to show the cut text";
    key(Qt::Key_Return);
    EXPECT_EQ(cell(2, Column::colHead), QString(size, QLatin1Char('x')));
    EXPECT_EQ(g->row(), 3);
}

// With the editor closed, a key on a header's code opens it and searches; a double
// click on a list row chooses it.
TEST_F(DayBookTyping, KeysOnTheGridAndTheMouseOnTheListsChooseHeads) {
    open();
    key(Qt::Key_Escape);
    EXPECT_FALSE(m_rp->tbCell->isVisible());
    ASSERT_EQ(focus(), m_rp->fgData);
    keys("E0");
    EXPECT_EQ(m_rp->tbCode->text(), "E0");
    key(Qt::Key_Return);
    EXPECT_EQ(cell(1, Column::colCode), "E001");
    type("Rent");
    type("Cash");
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    keys("100");
    key(Qt::Key_Return);
    ASSERT_EQ(m_rp->fgData->row(), 6);

    keys("1");
    ASSERT_TRUE(listUp());
    FlexGrid* list = m_rp->visibleList();
    int row = 1;
    while (row < list->rows() && list->textMatrix(row, 0) != "C")
        ++row;
    ASSERT_LT(row, list->rows());
    list->setTopRow(row);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->cellRect(row, 1).center());
    EXPECT_FALSE(listUp());
    EXPECT_EQ(cell(6, Column::colCode), "C");
    EXPECT_EQ(cell(6, Column::colHead), "Cash Account");
}

} // namespace
