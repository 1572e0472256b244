// Edit Record, Delete Record and New Day over the real main window, driven offscreen.

#include "cashbook/CashBookRegistration.h"
#include "cashbook/CashBookView.h"
#include "cashbook/DayBookModel.h"
#include "cashbook/DayBookState.h"
#include "cashbook/DayBookStore.h"
#include "cashbook/frmNewDay.h"
#include "cashbook/frmRP.h"
#include "controls/ctrl_Button.h"
#include "controls/ctrl_SkinableButton.h"
#include "core/MainDispatch.h"
#include "core/MenuKeys.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/Db.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/CashBookWindowFixture.h"
#include "tests/support/FitCheck.h"
#include "tests/support/Panes.h"
#include "tests/support/WindowShot.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace cashBookTest;
using dayBook::Column;

namespace {

// One batch of four rows over two days; the fixture's lock point 1 locks the first.
class EditRecordWindow : public CashBookWindowFixture {
protected:
    void seed(db::Connection& c) override {
        addHead(c, "A001", "Fees", "C");
        addHead(c, "C", "Cash Account", "D");
        addTx(c, {1, "2007-05-02", "A001", 500, 0, 1, 0});
        addTx(c, {2, "2007-05-02", "C", 0, 500, 0, 1});
        addTx(c, {3, "2007-05-05", "A001", 20, 0, 2, 0});
        addTx(c, {4, "2007-05-05", "C", 0, 20, 0, 2});
    }
    void SetUp() override {
        CashBookWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        registerCashBook(MainDispatch::instance(), &m_view);
        m_rp = frmRP::instance();
        ASSERT_TRUE(m_rp);
    }
    // Makes the day-grid row with that Sl the current one.
    void selectRec(int rec) {
        FlexGrid* g = m_window->fgData;
        for (int r = 1; r < g->rows(); ++r)
            if (g->textMatrix(r, CashBookView::colSl).trimmed() == QString::number(rec)) {
                g->setCurrentCell(r, CashBookView::colCode);
                return;
            }
        FAIL() << "no row " << rec;
    }
    QString cell(int row, int col) const { return m_rp->fgData->textMatrix(row, col); }
    // Double-clicks a Day Book cell: the editor opens on it unless the row is read-only.
    bool edit(int row, int col) {
        FlexGrid* g = m_rp->fgData;
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(row, col).center());
        return m_rp->tbCell->isVisible() && m_rp->model().curRow() == row;
    }
    void type(const QString& text) {
        ASSERT_TRUE(m_rp->tbCell->isVisible()) << text.toStdString();
        m_rp->tbCell->selectAll();
        QTest::keyClicks(m_rp->tbCell, text);
        QTest::keyClick(m_rp->tbCell, Qt::Key_Return);
    }
    db::Row tx(qint64 rec) {
        auto c = m_year.open();
        auto rows = c->query("SELECT * FROM Transactions WHERE Rec = ?", {double(rec)});
        return rows.ok() && rows->size() == 1 ? rows->first() : db::Row();
    }
    qint64 storedRows(const char* table) {
        auto c = m_year.open();
        return c ? count(*c, table) : -1;
    }
    void storeGroup() {
        dayBook::Group g;
        g.date = "05-05-2007";
        g.code = "A001";
        g.head = "Fees";
        g.receipts = "10.00";
        g.bookId = "0705051010";
        auto c = m_year.open();
        ASSERT_TRUE(dayBookStore::daySave(*c, {g}).ok());
    }

    // A skinned button takes the click on the part under the pointer.
    static void press(ctrl_SkinableButton* b) {
        const QPoint c = b->rect().center();
        QWidget* part = b->childAt(c);
        QWidget* target = part ? part : b;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(b, c));
    }

    frmRP* m_rp = nullptr;
};

TEST_F(EditRecordWindow, EditLoadsTheBatchAndAcceptUpdatesThePostedRowsInPlace) {
    ASSERT_EQ(dayPane(m_window.get())->lblDate[1]->text(), "05-05-2007");
    selectRec(3);
    QTest::mouseClick(dayPane(m_window.get())->cbEdit, Qt::LeftButton);
    ASSERT_EQ(m_msgs.count(), 0) << m_msgs.prompts().join('|').toStdString();
    ASSERT_TRUE(m_rp->isVisible());
    // Four groups of five rows, in Rec order, then the entry row.
    ASSERT_EQ(m_rp->fgData->rows(), 22);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const int h = 1 + 5 * i;
        EXPECT_EQ(cell(h, Column::colRec), QString::number(i + 1));
        EXPECT_EQ(cell(h, Column::colStatus), "E");
        EXPECT_EQ(cell(h, Column::colType), "0");
        EXPECT_EQ(m_rp->fgData->rowData(h), i + 1);
    }
    EXPECT_EQ(cell(11, Column::colReceipts), "20");
    EXPECT_EQ(m_rp->lblReceipts->text(), "520.00");
    EXPECT_TRUE(m_rp->cbAccept->isEnabled());
    EXPECT_TRUE(cashBook::dayBookState().editLoading());
    EXPECT_EQ(storedRows("Daybook"), 4); // kept over a restart

    // Rec 1 lies at the lock point: shown, never typed in.
    EXPECT_FALSE(edit(1, Column::colReceipts));
    EXPECT_FALSE(edit(2, Column::colHead));
    // Both sides of the later entry change.
    ASSERT_TRUE(edit(11, Column::colReceipts));
    type("25");
    ASSERT_TRUE(edit(16, Column::colPayments));
    type("25");
    EXPECT_EQ(m_rp->lblReceipts->text(), "525.00");
    EXPECT_EQ(m_rp->lblPayments->text(), "525.00");
    ASSERT_TRUE(m_rp->cbAccept->isEnabled());

    // The batch spans two days: one move of the counters, both days told.
    QSignalSpy counters(&YearBook::instance(), &YearBook::countersChanged);
    QSignalSpy days(&YearBook::instance(), &YearBook::entriesChanged);
    QTest::mouseClick(m_rp->cbAccept, Qt::LeftButton);
    ASSERT_EQ(m_msgs.prompts(), QStringList{"3 Records are accounted."});
    EXPECT_EQ(counters.count(), 1);
    ASSERT_EQ(days.count(), 2);
    EXPECT_EQ(days[0][0].toDate(), QDate(2007, 5, 2));
    EXPECT_EQ(days[1][0].toDate(), QDate(2007, 5, 5));
    EXPECT_FALSE(m_rp->isVisible());
    EXPECT_EQ(storedRows("Transactions"), 4);
    EXPECT_EQ(tx(3).number("Receipts"), 25.0);
    EXPECT_EQ(tx(4).number("Payments"), 25.0);
    EXPECT_EQ(tx(1).number("Receipts"), 500.0);
    EXPECT_EQ(tx(3).text("RDate"), "2007-05-05");
    EXPECT_EQ(YearBook::instance().lastRec(), 4);
    EXPECT_EQ(m_window->fgData->textMatrix(1, CashBookView::colReceipts), "25.00");
}

// The balance line of an edited group shows the head as Accept will leave it: the posted
// rows under edit count with their typed amounts only, not with both.
TEST_F(EditRecordWindow, BalanceLinesWhileEditingCountTheEditedAmountsOnce) {
    selectRec(3);
    QTest::mouseClick(dayPane(m_window.get())->cbEdit, Qt::LeftButton);
    ASSERT_TRUE(m_rp->isVisible());
    ASSERT_EQ(m_rp->fgData->rows(), 22);
    ASSERT_TRUE(edit(11, Column::colReceipts));
    type("25");
    EXPECT_EQ(cell(15, Column::colHead), "Cr. 525.00    Bal.  525.00");
    ASSERT_TRUE(edit(16, Column::colPayments));
    type("12.5");
    EXPECT_EQ(cell(20, Column::colHead), "Dr. 512.50    Bal.  512.50") << "the cash account";
}

TEST_F(EditRecordWindow, DeleteRecordMarksTheBatchAndIsRefusedWhileGroupsWait) {
    cashBook::dayBookState().setDeletedCount(3);
    storeGroup();
    selectRec(3);
    MainDispatch::instance().run(menuKey::deleteRecord);
    ASSERT_EQ(m_msgs.count(), 1);
    EXPECT_EQ(m_msgs.last().prompt, "Can't delete the record now.\r\nDaybook must be "
                                    "Accepted/Cleared before editing.");
    EXPECT_EQ(m_msgs.last().title, "Error");
    EXPECT_EQ(cashBook::dayBookState().deletedCount(), 0);
    EXPECT_EQ(cell(1, Column::colReceipts), "10.00"); // the waiting group stays
    MainDispatch::instance().run(menuKey::editRecord);
    EXPECT_EQ(m_msgs.last().prompt, "Can't edit the record now.\r\nDaybook must be "
                                    "Accepted/Cleared before editing.");

    m_msgs.answer(msgCode::Yes);
    m_rp->cbClear_Click(); // disabled: the waiting group does not balance
    m_msgs.clear();
    cashBook::dayBookState().setDeletedCount(3);
    selectRec(4);
    MainDispatch::instance().run(menuKey::deleteRecord);
    ASSERT_EQ(m_msgs.count(), 0) << m_msgs.prompts().join('|').toStdString();
    EXPECT_EQ(cashBook::dayBookState().deletedCount(), 0);
    ASSERT_EQ(m_rp->fgData->rows(), 22);
    for (int h : {1, 6, 11, 16})
        EXPECT_EQ(cell(h, Column::colStatus), "D") << h;
    // What the Day Book's delete of one posted entry leaves to Accept.
    cashBook::dayBookState().setDeletedCount(1);
    QTest::mouseClick(m_rp->cbAccept, Qt::LeftButton);
    EXPECT_EQ(m_msgs.prompts(), QStringList{"3 Records are updated. 1 Records deleted"});
    EXPECT_EQ(cashBook::dayBookState().deletedCount(), 0);
}

// Delete on any row of a posted entry's group deletes the entry at once; Accept
// then reports the deletes. A locked group is not deleted.
TEST_F(EditRecordWindow, DeleteInTheDayBookRemovesAPostedEntryAndAcceptReportsIt) {
    selectRec(3);
    MainDispatch::instance().run(menuKey::deleteRecord);
    ASSERT_EQ(m_msgs.count(), 0) << m_msgs.prompts().join('|').toStdString();
    ASSERT_EQ(m_rp->fgData->rows(), 22);
    FlexGrid* g = m_rp->fgData;

    // The locked group's rows do not go.
    g->setCurrentCell(2, Column::colHead);
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(m_msgs.count(), 0);
    EXPECT_EQ(g->rows(), 22);

    // The narration row of Rec 3's group, then the header of Rec 4's.
    for (const QString named : {"A001  20.00", "C  20.00"}) {
        g->setCurrentCell(12, Column::colHead);
        m_msgs.answer(msgCode::Yes);
        QTest::keyClick(g, Qt::Key_Delete);
        ASSERT_EQ(m_msgs.last().prompt, "Are you sure to delete the selected record.\r\n" + named);
    }
    EXPECT_EQ(storedRows("Transactions"), 2);
    EXPECT_TRUE(tx(3).isNull("Rec"));
    EXPECT_TRUE(tx(4).isNull("Rec"));
    EXPECT_EQ(cashBook::dayBookState().deletedCount(), 2);
    EXPECT_EQ(YearBook::instance().lastRec(), 2);
    EXPECT_EQ(g->rows(), 12);
    EXPECT_EQ(storedRows("Daybook"), 2);
    for (int r = 1; r < m_window->fgData->rows(); ++r)
        EXPECT_NE(m_window->fgData->textMatrix(r, CashBookView::colSl).trimmed(), "3") << r;

    m_msgs.clear();
    QTest::mouseClick(m_rp->cbAccept, Qt::LeftButton);
    ASSERT_EQ(m_msgs.count(), 1);
    EXPECT_TRUE(m_msgs.last().prompt.endsWith("2 Records deleted"))
        << m_msgs.last().prompt.toStdString();
    EXPECT_EQ(cashBook::dayBookState().deletedCount(), 0);
}

TEST_F(EditRecordWindow, ALockedRowOrASpareRowIsRefusedAndTheDayBookClosed) {
    struct Case {
        const char* name;
        int rec; // 0: the spare row below the day's rows
    };
    for (const Case& c : {Case{"locked", 1}, Case{"spare", 0}}) {
        SCOPED_TRACE(c.name);
        m_msgs.clear();
        QTest::mouseClick(dayPane(m_window.get())->cbPrev, Qt::LeftButton);
        ASSERT_EQ(dayPane(m_window.get())->lblDate[1]->text(), "02-05-2007");
        if (c.rec > 0) {
            selectRec(c.rec);
        } else {
            FlexGrid* g = m_window->fgData;
            g->setCurrentCell(3, CashBookView::colCode);
            ASSERT_TRUE(g->textMatrix(3, CashBookView::colSl).trimmed().isEmpty());
        }
        MainDispatch::instance().run(menuKey::editRecord);
        ASSERT_EQ(m_msgs.prompts(), QStringList{"Can't be edited/deleted the locked records."});
        EXPECT_FALSE(m_rp->isVisible());
        EXPECT_EQ(storedRows("Daybook"), 0);
        QTest::mouseClick(dayPane(m_window.get())->cbNext, Qt::LeftButton);
    }
}

TEST_F(EditRecordWindow, NewDayIsRefusedWhileTheDayBookWaitsAndOtherwiseStartsTheChosenDay) {
    storeGroup();
    MainDispatch::instance().run(menuKey::newDay);
    ASSERT_EQ(m_msgs.prompts(), QStringList{"Previous records kept incomplete. Accept or clear "
                                            "the records and continue."});
    EXPECT_FALSE(frmNewDay::instance() && frmNewDay::instance()->isVisible());
    {
        auto c = m_year.open();
        ASSERT_TRUE(dayBookStore::dayEmptyTable(*c).ok());
    }

    // A new day already opened: nothing at all.
    cashBook::dayBookState().setNewDayPending(true);
    m_msgs.clear();
    MainDispatch::instance().run(menuKey::newDay);
    EXPECT_EQ(m_msgs.count(), 0);
    EXPECT_FALSE(frmNewDay::instance() && frmNewDay::instance()->isVisible());
    cashBook::dayBookState().setNewDayPending(false);

    MainDispatch::instance().run(menuKey::newDay);
    frmNewDay* nd = frmNewDay::instance();
    ASSERT_TRUE(nd && nd->isVisible());
    EXPECT_EQ(nd->windowTitle(), "Select New Day");
    EXPECT_EQ(nd->lblLock->text(), "Select &New Day");
    EXPECT_EQ(nd->dtpNewDay->displayFormat(), "dd-MM-yyyy");
    EXPECT_EQ(nd->dtpNewDay->date(), QDate(2007, 5, 6)); // the day after the last entry

    // A day beyond the year is refused, and nothing is opened.
    nd->dtpNewDay->setDate(QDate(2008, 4, 2));
    press(nd->cbOk);
    ASSERT_EQ(m_msgs.prompts(), QStringList{"No Calender Days Found in this Financial Year."});
    EXPECT_FALSE(nd->isVisible());
    EXPECT_FALSE(cashBook::dayBookState().newDayPending());
    EXPECT_FALSE(m_rp->isVisible());

    m_msgs.clear();
    MainDispatch::instance().run(menuKey::newDay);
    ASSERT_EQ(frmNewDay::instance(), nd); // still loaded after Ok
    nd->dtpNewDay->setDate(QDate(2007, 6, 10));
    press(nd->cbOk);
    ASSERT_EQ(m_msgs.prompts(), QStringList{"You are entering to a New Month : JUNE."})
        << "the empty new day loads without the end-of-book message";
    EXPECT_FALSE(nd->isVisible());
    EXPECT_TRUE(cashBook::dayBookState().newDayPending());
    EXPECT_EQ(dayPane(m_window.get())->lblDate[1]->text(), "10-06-2007");
    ASSERT_TRUE(m_rp->isVisible());
    EXPECT_EQ(m_rp->lblCaption->text(), "Day Book  (10-06-2007)");
    EXPECT_FALSE(cashBook::dayBookState().entryActive());

    press(nd->cbCancel);
    EXPECT_FALSE(nd->isVisible());
}

// Select New Day takes the keyboard when it opens: Esc and Enter are its own.
TEST_F(EditRecordWindow, SelectNewDayTakesTheKeysWhenItOpens) {
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    MainDispatch::instance().run(menuKey::newDay);
    QPointer<frmNewDay> nd = frmNewDay::instance();
    ASSERT_TRUE(nd && nd->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QWidget* f = QApplication::focusWidget();
        return f && nd->isAncestorOf(f);
    }));
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!nd || !nd->isVisible());
    EXPECT_FALSE(m_rp->isVisible());

    // Enter is Ok: the chosen day opens.
    MainDispatch::instance().run(menuKey::newDay);
    nd = frmNewDay::instance();
    ASSERT_TRUE(nd && nd->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == nd; }));
    // A day typed before the first it offers is refused by its one end; a January day types.
    m_msgs.clear();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("01-05-2007"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(m_msgs.prompts(), QStringList{"The date must be 06-05-2007 or later."});
    EXPECT_TRUE(nd->isVisible());
    m_msgs.clear();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10-01-2008"));
    EXPECT_EQ(nd->dtpNewDay->date(), QDate(2008, 1, 10));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(!nd || !nd->isVisible());
    EXPECT_TRUE(cashBook::dayBookState().newDayPending());
    EXPECT_TRUE(m_rp->isVisible());
}

// Select New Day shows its caption and texts whole, and Esc unloads it as Cancel does.
TEST_F(EditRecordWindow, SelectNewDayShowsItsTextsWholeAndEscCancels) {
    MainDispatch::instance().run(menuKey::newDay);
    QPointer<frmNewDay> nd = frmNewDay::instance();
    ASSERT_TRUE(nd && nd->isVisible());
    const QStringList cut = fitCheck::cutTexts(nd);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(" | ").toStdString();
    saveShot(nd, QStringLiteral("frmNewDay"));
    QTest::keyClick(nd->dtpNewDay, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!nd || !nd->isVisible());
    EXPECT_FALSE(cashBook::dayBookState().newDayPending());
    EXPECT_FALSE(m_rp->isVisible());
}

} // namespace
