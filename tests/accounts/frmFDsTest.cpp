// The deposit register over the real main window, opened from the main list and
// driven offscreen with keys and clicks.

#include "accounts/frmFDs.h"
#include "accounts/AccountsRegistration.h"
#include "accounts/DepositRegister.h"
#include "cashbook/CashPosting.h"
#include "controls/ctrl_Button.h"
#include "core/MainDispatch.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/gMain.h"
#include "core/shell/MainLayout.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/gMouseScroll.h"
#include "tests/accounts/DepositTestData.h"
#include "tests/support/BookEdit.h"
#include "tests/support/CashBookWindowFixture.h"
#include "tests/support/FitCheck.h"
#include "tests/support/TextFitCheck.h"
#include "tests/support/WindowShot.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <vector>

using namespace depositTest;
using namespace deposits;

namespace {

class DepositWindow : public CashBookWindowFixture {
protected:
    void seed(db::Connection& c) override {
        addLedger(c, "D001", "State Bank, Main Road, 1234");
        addLedger(c, "D002", "Canara Bank, Town");
        addLedger(c, "E001", "Rent", "E");
        addFD(c, {"D001", 1, 10000.0, "FD-1", "2007-04-02", "200704021"});
        for (int i = 0; i < m_extraRows; ++i)
            addFD(c, {"D001", 10 + i, 100.0});
    }
    void SetUp() override {
        CashBookWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        registerDeposits(MainDispatch::instance());
        fds = frmFDs::instance();
        ASSERT_TRUE(fds);
        ASSERT_FALSE(fds->isVisible());
    }

    void openRegister() {
        m_window->lstMain_Click(mainMenu::FixedDeposits);
        ASSERT_TRUE(fds->isVisible());
        EXPECT_EQ(gMain::state().reportKind, 9);
    }
    QString cell(int row, int col) const { return fds->fgData->textMatrix(row, col); }
    void click(ctrl_Button* b) {
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void clickCell(int row, int col) {
        FlexGrid* g = fds->fgData;
        g->scrollTo(g->gridModel()->index(row, col));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(row, col).center());
    }
    void clickHeader(int col) {
        FlexGrid* g = fds->fgData;
        QWidget* area = g->horizontalHeader()->viewport();
        const QPoint at = area->mapFrom(g, g->viewport()->mapTo(g, g->cellRect(0, col).center()));
        QTest::mouseClick(area, Qt::LeftButton, {}, at);
    }
    // Types into the open editor and confirms with Enter.
    void type(const QString& text, Qt::Key confirm = Qt::Key_Return) {
        ASSERT_TRUE(fds->tbCell->isVisible()) << text.toStdString();
        fds->tbCell->selectAll();
        if (!text.isEmpty()) QTest::keyClicks(fds->tbCell, text);
        QTest::keyClick(fds->tbCell, confirm);
    }
    // New, the ledger found by the first letters of its name, Enter.
    void newRowFor(const QString& letters) {
        click(fds->cbNew);
        ASSERT_TRUE(fds->pbPop->isVisible());
        QTest::keyClicks(fds->lvData, letters);
        QTest::keyClick(fds->lvData, Qt::Key_Return);
    }
    int lastRow() const { return fds->fgData->rows() - 1; }

    int m_extraRows = 0;
    frmFDs* fds = nullptr;
};

TEST_F(DepositWindow, ADepositTypedThroughRemarksIsSavedAndShownAgain) {
    openRegister();
    EXPECT_EQ(fds->lblRSTitle->text().toStdString(), "Fixed Deposit Account Details 2007-08");
    EXPECT_EQ(fds->lblRTitle->text().toStdString(), "Inst");
    ASSERT_EQ(fds->fgData->rows(), 3); // header, the deposit, the total row
    EXPECT_EQ(cell(1, colBank).toStdString(), "State Bank");
    EXPECT_EQ(cell(1, colBranch).toStdString(), "Main Road");
    EXPECT_EQ(cell(1, colDepDate).toStdString(), "02-04-2007");
    EXPECT_EQ(cell(2, colMatDate).toStdString(), "Total: ");
    EXPECT_EQ(cell(2, colAmount).toStdString(), "10,000.00");
    EXPECT_EQ(fds->fgData->cellForeColor(2, colAmount), QColor(0, 0, 255));
    EXPECT_EQ(fds->fgData->row(), 2);
    EXPECT_FALSE(fds->cbDelete->isEnabled() || fds->cbEdit->isEnabled() ||
                 fds->cbSave->isEnabled());
    EXPECT_EQ(fds->lvData->topLevelItemCount(), 2) << "only ledgers of group D";

    // Two letters of a name pick its ledger; a name that is not there says so.
    click(fds->cbNew);
    QTest::keyClicks(fds->lvData, "Zz");
    EXPECT_EQ(m_msgs.last().prompt.toStdString(), "Code or Head of A/c not Found.");
    QTest::keyClick(fds->tbCode, Qt::Key_Escape);
    EXPECT_FALSE(fds->pbPop->isVisible());
    newRowFor(QStringLiteral("ca"));
    ASSERT_EQ(fds->fgData->rows(), 4);
    EXPECT_EQ(cell(2, colCode).toStdString(), "D002") << "inserted above the total row";
    EXPECT_EQ(cell(2, colBank).toStdString(), "Canara Bank");
    EXPECT_EQ(cell(2, colBranch).toStdString(), "Town");
    EXPECT_TRUE(isTotalRow(fds->rowCells(3)));
    ASSERT_TRUE(fds->tbCell->isVisible());
    EXPECT_EQ(fds->curCol, colFDCode);

    type(QStringLiteral("FD-9"));
    type(QString()); // Bank
    type(QString()); // Branch
    type(QStringLiteral("R-77"));
    const int before = m_msgs.count();
    type(QStringLiteral("31-02-2023"));
    ASSERT_EQ(m_msgs.count(), before + 1);
    EXPECT_EQ(m_msgs.last().prompt.toStdString(), "Invalid Date");
    EXPECT_EQ(fds->curCol, colDepDate) << "the editor stays";
    EXPECT_TRUE(cell(2, colDepDate).isEmpty());
    type(QStringLiteral("1/2/23"));
    EXPECT_EQ(cell(2, colDepDate).toStdString(), "01-02-2023");
    EXPECT_EQ(cell(2, colDepDateKey).toStdString(), "20230201");
    type(QStringLiteral("1-2-99"));
    EXPECT_EQ(cell(2, colMatDate).toStdString(), "01-02-2099");
    // Deposit Amt. takes digits and the point only; the total follows.
    type(QStringLiteral("12x34-567"));
    EXPECT_EQ(cell(2, colAmount).toStdString(), "12,34,567.00");
    EXPECT_EQ(cell(3, colAmount).toStdString(), "12,44,567.00");
    type(QStringLiteral("7.5"));
    EXPECT_EQ(cell(2, colROI).toStdString(), "7.50");
    type(QStringLiteral("1300000"));
    EXPECT_EQ(cell(3, colMaturity).toStdString(), "13,00,000.00");
    type(QString()); // Received
    type(QString()); // Difference
    type(QStringLiteral("ten"));
    EXPECT_EQ(m_msgs.last().prompt.toStdString(), "Invalid Amount");
    EXPECT_EQ(fds->curCol, colTDS);
    type(QStringLiteral("10"));
    // An empty date can't be confirmed with Enter; Tab passes it.
    type(QString());
    EXPECT_EQ(m_msgs.last().prompt.toStdString(), "Invalid Date");
    type(QString(), Qt::Key_Tab);
    EXPECT_EQ(fds->curCol, colStatus);
    type(QStringLiteral("OPEN"));
    type(QStringLiteral("Locker"));
    type(QStringLiteral("renew in March"));
    EXPECT_FALSE(fds->tbCell->isVisible());
    EXPECT_TRUE(fds->pbPop->isVisible()) << "ready for the next deposit";
    saveShot(m_window.get(), QStringLiteral("frmFDs-typed"));
    QTest::keyClick(fds->lvData, Qt::Key_Escape);

    click(fds->cbSave);
    EXPECT_FALSE(fds->isVisible());
    auto c = m_year.open();
    ASSERT_TRUE(c);
    const db::Row stored = fdByRec(*c, 2);
    EXPECT_EQ(stored.text("Code").toStdString(), "D002");
    EXPECT_EQ(stored.text("FDCode").toStdString(), "FD-9");
    EXPECT_EQ(stored.text("DepDate").toStdString(), "2023-02-01");
    EXPECT_DOUBLE_EQ(stored.number("Amount"), 1234567.0);
    EXPECT_TRUE(stored.isNull("WDrwDate"));
    EXPECT_EQ(stored.text("TransRec").toStdString(), "202302012");
    EXPECT_EQ(fdByRec(*c, 1).text("FDCode").toStdString(), "FD-1");

    openRegister();
    ASSERT_EQ(fds->fgData->rows(), 4);
    EXPECT_EQ(cell(2, colFDCode).toStdString(), "FD-9");
    EXPECT_EQ(cell(2, colRemarks).toStdString(), "renew in March");
    EXPECT_EQ(cell(3, colAmount).toStdString(), "12,44,567.00");
}

TEST_F(DepositWindow, DeleteAsksFirstAndCloseSavesNothing) {
    openRegister();
    newRowFor(QStringLiteral("St"));
    type(QStringLiteral("typed, never saved"));
    QTest::keyClick(fds->tbCell, Qt::Key_Escape);
    ASSERT_EQ(fds->fgData->rows(), 4);

    clickCell(1, colFDNumber);
    ASSERT_TRUE(fds->cbDelete->isEnabled());
    m_msgs.answer(msgCode::No);
    click(fds->cbDelete);
    EXPECT_EQ(m_msgs.last().prompt.toStdString(), "Are you sure to delete the selected record.");
    EXPECT_EQ(fds->fgData->rows(), 4);
    m_msgs.answer(msgCode::Yes);
    click(fds->cbDelete);
    ASSERT_EQ(fds->fgData->rows(), 3);
    EXPECT_EQ(cell(1, colFDCode).toStdString(), "typed, never saved");
    EXPECT_EQ(cell(2, colAmount).toStdString(), "10,000.00") << "totals stay as shown";
    auto c = m_year.open();
    ASSERT_TRUE(c);
    EXPECT_TRUE(dumpFDs(*c).isEmpty());

    // The unsaved row leaves the grid only; Close writes nothing.
    addFD(*c, {"D002", 5, 300.0});
    clickCell(1, colFDNumber);
    m_msgs.answer(msgCode::Yes);
    QTest::keyClick(fds->fgData, Qt::Key_Delete);
    EXPECT_EQ(fds->fgData->rows(), 2);
    click(fds->cbCancel);
    EXPECT_FALSE(fds->isVisible());
    EXPECT_EQ(dumpFDs(*c).size(), 1);
}

TEST_F(DepositWindow, APaymentPostedMeanwhileAppearsAtTheNextOpening) {
    openRegister();
    newRowFor(QStringLiteral("ca"));
    type(QStringLiteral("mine"));
    QTest::keyClick(fds->tbCell, Qt::Key_Escape);

    auto c = m_year.open();
    ASSERT_TRUE(c);
    cashPosting::PostingRow row;
    row.date = QStringLiteral("05-06-2007");
    row.code = QStringLiteral("D002");
    row.payments = QStringLiteral("50000");
    row.dBookId = QStringLiteral("0706051010");
    cashPosting::Counters counters;
    counters.lastRec = 3;
    auto posted = cashPosting::postRow(*c, row, counters);
    ASSERT_TRUE(posted.ok()) << posted.error().toStdString();
    EXPECT_EQ(fds->fgData->rows(), 4) << "not shown while the register is open";

    click(fds->cbSave);
    const db::Row postedRow = fdByRec(*c, posted->depositRec);
    EXPECT_TRUE(postedRow.text("FDCode").isEmpty()) << "the new row did not land on it";
    EXPECT_EQ(fdByRec(*c, posted->depositRec + 1).text("FDCode").toStdString(), "mine");

    openRegister();
    ASSERT_EQ(fds->fgData->rows(), 5);
    EXPECT_EQ(cell(2, colCode).toStdString(), "D002");
    EXPECT_EQ(cell(2, colBank).toStdString(), "Canara Bank");
    EXPECT_EQ(cell(2, colBranch).toStdString(), "Town");
    EXPECT_EQ(cell(2, colAmount).toStdString(), "50,000.00");
    EXPECT_TRUE(cell(2, colFDCode).isEmpty());
    EXPECT_EQ(cell(4, colAmount).toStdString(), "60,000.00");
}

// The register follows the year opened: the same file opened again reads its rows
// afresh, another year's closes it unsaved; its Save tells the book once.
TEST_F(DepositWindow, TheRegisterFollowsTheYearOpenedAndItsSaveTellsTheBook) {
    ASSERT_TRUE(m_year.createYear(2008).ok());
    {
        auto c = m_year.open(2008);
        ASSERT_TRUE(c);
        ASSERT_TRUE(
            c->exec("INSERT INTO Titles (Title, Year, LockData) VALUES ('Inst', 2008, 0)").ok());
    }
    gMain::loadYearList();
    m_window->loadDataFile();
    openRegister();
    const int rows = fds->fgData->rows();

    // A deposit written by another run of the program, then the file opened again.
    {
        auto c = m_year.open();
        ASSERT_TRUE(c);
        addFD(*c, {"D002", 5, 2500.0, "FD-5", "2007-06-01"});
    }
    m_window->loadDataFile();
    ASSERT_TRUE(fds->isVisible());
    EXPECT_EQ(fds->fgData->rows(), rows + 1);

    QSignalSpy told(&YearBook::instance(), &YearBook::depositsChanged);
    newRowFor(QStringLiteral("ca"));
    type(QStringLiteral("FD-6"));
    QTest::keyClick(fds->tbCell, Qt::Key_Escape);
    click(fds->cbSave);
    EXPECT_FALSE(fds->isVisible()) << m_msgs.prompts().join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(told.count(), 1);

    // An unsaved row, then another year: the register closes and writes nothing.
    openRegister();
    newRowFor(QStringLiteral("st"));
    type(QStringLiteral("FD-7"));
    QTest::keyClick(fds->tbCell, Qt::Key_Escape);
    const int index = m_window->coYear->findText(QStringLiteral("2008-09"));
    ASSERT_GE(index, 0);
    m_window->coYear->setCurrentIndex(index);
    emit m_window->coYear->activated(index);
    ASSERT_EQ(YearBook::instance().finYear(), 2008)
        << m_msgs.prompts().join(QLatin1Char(';')).toStdString();
    EXPECT_FALSE(fds->isVisible());
    EXPECT_EQ(told.count(), 1);
    for (int year : {2007, 2008}) {
        auto c = m_year.open(year);
        ASSERT_TRUE(c);
        for (const QString& row : dumpFDs(*c))
            EXPECT_FALSE(row.contains(QStringLiteral("FD-7"))) << year;
    }
}

TEST_F(DepositWindow, SaveWritesOnlyTheFileItLoadedAndAFailureKeepsTheWindow) {
    openRegister();
    // The session moves to another year while the register is open.
    ASSERT_TRUE(m_year.createYear(2008).ok());
    testBook::editFile([&](YearFile& f) { f.dataFile = m_year.pathFor(2008); });
    testBook::editFile(
        [&](YearFile& f) { f.connStr = gMain::connectionString(m_year.pathFor(2008)); });
    newRowFor(QStringLiteral("St"));
    type(QStringLiteral("FD-2"));
    QTest::keyClick(fds->tbCell, Qt::Key_Escape);

    // Another program holds the file: Save fails whole and says why.
    auto c = m_year.open();
    ASSERT_TRUE(c);
    auto hold = std::make_unique<db::Transaction>(*c);
    ASSERT_TRUE(c->exec(QStringLiteral("UPDATE Titles SET LockData = LockData")).ok());
    click(fds->cbSave);
    EXPECT_TRUE(fds->isVisible());
    EXPECT_TRUE(m_msgs.last().prompt.startsWith(QStringLiteral("The register could not be saved.")))
        << m_msgs.last().prompt.toStdString();
    hold.reset();

    click(fds->cbSave);
    EXPECT_FALSE(fds->isVisible()) << m_msgs.prompts().join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(fdByRec(*c, 2).text("FDCode").toStdString(), "FD-2");
    auto other = m_year.open(2008);
    ASSERT_TRUE(other);
    EXPECT_TRUE(dumpFDs(*other).isEmpty());
}

// The Branch cell shows the ledger's branch and takes no typing (it is not stored); on the
// withdrawal date the status strip says how to leave it empty.
TEST_F(DepositWindow, BranchTakesNoTypingAndTheWithdrawalDateSaysHowToLeaveItEmpty) {
    std::vector<QString> status;
    gMain::setStatusHook([&](const QString& t) { status.push_back(t); });
    openRegister();
    clickCell(1, colBranch);
    click(fds->cbEdit);
    ASSERT_TRUE(fds->tbCell->isVisible());
    QTest::keyClicks(fds->tbCell, QStringLiteral("North"));
    QTest::keyClick(fds->tbCell, Qt::Key_Return);
    EXPECT_EQ(cell(1, colBranch).toStdString(), "Main Road");

    clickCell(1, colWithdraw);
    click(fds->cbEdit);
    ASSERT_TRUE(fds->tbCell->isVisible());
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.back().toStdString(), "Withdraw Dt.: Tab leaves it empty");
    type(QString(), Qt::Key_Tab);
    EXPECT_EQ(fds->curCol, colStatus);
    gMain::setStatusHook({});
}

// A text cell takes no more than its column holds: typing stops at the limit, a longer
// paste is refused whole naming the row and the field; an amount with a stray comma is
// refused, not read as grouping.
TEST_F(DepositWindow, TextCellsHoldWhatTheirColumnHoldsAndAStrayCommaIsRefused) {
    std::vector<QString> status;
    gMain::setStatusHook([&](const QString& t) { status.push_back(t); });
    openRegister();
    clickCell(1, colStatus);
    click(fds->cbEdit);
    ASSERT_TRUE(fds->tbCell->isVisible());
    const int before = m_msgs.count();
    QTest::keyClicks(fds->tbCell, QStringLiteral("Closed"));
    EXPECT_EQ(fds->tbCell->text().toStdString(), "Close") << "seen as it is typed";
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.back().toStdString(), "Status Valid upto 5 Letters.");
    EXPECT_EQ(m_msgs.count(), before);
    QTest::keyClick(fds->tbCell, Qt::Key_Return);
    EXPECT_EQ(cell(1, colStatus).toStdString(), "Close");

    // Remarks: a paste that would pass 100 characters leaves the editor as it was.
    clickCell(1, colRemarks);
    click(fds->cbEdit);
    ASSERT_TRUE(fds->tbCell->isVisible());
    QTest::keyClicks(fds->tbCell, QStringLiteral("renew"));
    QGuiApplication::clipboard()->setText(QString(98, QLatin1Char('x')));
    QTest::keyClick(fds->tbCell, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(m_msgs.count(), before + 1);
    EXPECT_TRUE(m_msgs.last().prompt.startsWith(
        QStringLiteral("Row 1: Remarks takes at most 100 characters;")))
        << m_msgs.last().prompt.toStdString();
    EXPECT_TRUE(m_msgs.last().prompt.contains(QStringLiteral("has 103.")));
    EXPECT_EQ(fds->tbCell->text().toStdString(), "renew");
    QGuiApplication::clipboard()->setText(QString(95, QLatin1Char('x')));
    QCoreApplication::processEvents(); // the editor selects all as it gets the focus back
    QTest::keyClick(fds->tbCell, Qt::Key_End);
    QTest::keyClick(fds->tbCell, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(fds->tbCell->text().size(), 100) << "a paste that fits goes in whole";
    QTest::keyClick(fds->tbCell, Qt::Key_Return);
    EXPECT_EQ(cell(1, colRemarks).size(), 100);

    // FD Number stops at 25.
    clickCell(1, colFDNumber);
    click(fds->cbEdit);
    QTest::keyClicks(fds->tbCell, QString(30, QLatin1Char('7')));
    EXPECT_EQ(fds->tbCell->text().size(), 25);
    QTest::keyClick(fds->tbCell, Qt::Key_Escape);

    // "12,34" is a slip for 12.34: refused, the cell keeps its amount.
    clickCell(1, colMaturity);
    click(fds->cbEdit);
    type(QStringLiteral("12,34"));
    ASSERT_EQ(m_msgs.count(), before + 2);
    EXPECT_EQ(m_msgs.last().prompt.toStdString(), "Invalid Amount");
    EXPECT_EQ(fds->curCol, colMaturity) << "the editor stays";
    EXPECT_TRUE(cell(1, colMaturity).isEmpty());
    type(QStringLiteral("12,345"));
    EXPECT_EQ(cell(1, colMaturity).toStdString(), "12,345.00");
    QTest::keyClick(fds->tbCell, Qt::Key_Escape);

    click(fds->cbSave);
    EXPECT_FALSE(fds->isVisible());
    auto c = m_year.open();
    ASSERT_TRUE(c);
    const db::Row stored = fdByRec(*c, 1);
    EXPECT_EQ(stored.text("Status").toStdString(), "Close");
    EXPECT_EQ(stored.text("Remarks").toStdString(), "renew" + std::string(95, 'x'));
    EXPECT_DOUBLE_EQ(stored.number("MaturityAmt"), 12345.0);
    gMain::setStatusHook({});
}

// The register's captions, dates, amounts and buttons show whole at the default zoom and at
// the largest.
TEST_F(DepositWindow, CaptionsDatesAndAmountsShowWholeAtEveryZoom) {
    openRegister();
    for (int zoom : {0, mainLayout::zoomMaxStep}) {
        SCOPED_TRACE(zoom);
        m_window->setZoomValue(zoom);
        const QStringList cut = fitCheck::cutTexts(fds);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(" | ").toStdString();
        saveShot(m_window.get(), QStringLiteral("frmFDsZoom%1").arg(zoom));
    }
}

// A deposit with its tax deducted and long texts in its last columns.
class DepositFit : public DepositWindow {
protected:
    void seed(db::Connection& c) override {
        DepositWindow::seed(c);
        ASSERT_TRUE(c.exec("UPDATE FDs SET TDS = 7250, Status = 'Open', Custody = 'Office safe',"
                           " Remarks = 'Renewed' WHERE Rec = 1")
                        .ok());
    }
};

// On a 1600x1000 screen the register opens at its Code column with every caption and
// text whole, TDS among them; a column lies past the right edge only once no column
// holds more than its longest text.
TEST_F(DepositFit, EveryColumnShowsWholeFromCodeOnA1600Screen) {
    onScreen(1600, 1000);
    openRegister();
    FlexGrid* g = fds->fgData;
    ASSERT_EQ(cell(1, colTDS).left(2), "72");
    QList<int> all;
    for (int c = 0; c < g->cols(); ++c)
        all << c;
    QStringList found = textFitCheck::columnFit(*g, all);
    EXPECT_TRUE(found.isEmpty()) << found.join(" | ").toStdString();
    EXPECT_EQ(g->columnViewportPosition(colCode), 0);
    saveShot(m_window.get(), QStringLiteral("frmFDs1600"));

    // A longer amount typed in widens its column at once; the others give it room.
    clickCell(1, colReceived);
    click(fds->cbEdit);
    ASSERT_TRUE(fds->tbCell->isVisible());
    type(QStringLiteral("12345678.50"));
    ASSERT_EQ(cell(1, colReceived), "1,23,45,678.50");
    QTest::keyClick(fds->tbCell, Qt::Key_Escape);
    QCoreApplication::processEvents();
    found = textFitCheck::columnFit(*g, all);
    EXPECT_TRUE(found.isEmpty()) << found.join(" | ").toStdString();

    // Opened on a smaller window that then grows to the screen, as under a window manager.
    click(fds->cbCancel);
    m_window->resize(1200, 800);
    QCoreApplication::processEvents();
    openRegister();
    onScreen(1600, 1000);
    found = textFitCheck::columnFit(*g, all);
    EXPECT_TRUE(found.isEmpty()) << found.join(" | ").toStdString();

    // On a wider screen everything fits and Bank takes what is left.
    onScreen(1920, 1080);
    found = textFitCheck::columnFit(*g);
    EXPECT_TRUE(found.isEmpty()) << found.join(" | ").toStdString();
    int right = 0;
    for (int c = 0; c < g->cols(); ++c)
        if (!g->colIsHidden(c))
            right = qMax(right, g->columnViewportPosition(c) + g->columnWidth(c));
    EXPECT_EQ(right, g->viewport()->width());
    saveShot(m_window.get(), QStringLiteral("frmFDs1920"));
}

TEST_F(DepositWindow, HeaderClicksSortAndTheTotalRowStaysLast) {
    openRegister();
    newRowFor(QStringLiteral("ca"));
    for (int i = colFDCode; i < colAmount; ++i)
        type(i == colDepDate   ? QStringLiteral("1-1-2007")
             : i == colMatDate ? QStringLiteral("1-1-2008")
                               : QString());
    type(QStringLiteral("500"));
    QTest::keyClick(fds->tbCell, Qt::Key_Escape);
    ASSERT_EQ(fds->fgData->rows(), 4);

    const struct {
        int col;
        const char* firstCode;
    } clicks[] = {
        {colAmount, "D002"},  // 500 before 10,000
        {colAmount, "D001"},  // descending
        {colAmount, "D001"},  // load order
        {colBank, "D002"},    // Canara before State
        {colDepDate, "D002"}, // 01-01-2007 before 02-04-2007
    };
    for (const auto& c : clicks) {
        clickHeader(c.col);
        EXPECT_EQ(cell(1, colCode).toStdString(), c.firstCode) << "column " << c.col;
        EXPECT_TRUE(isTotalRow(fds->rowCells(3)));
        EXPECT_EQ(fds->fgData->row(), 1);
    }
    // Typing on the Code column finds the first row whose code begins with the keys so far.
    clickCell(1, colCode);
    QTest::keyClicks(fds->fgData, "d001");
    EXPECT_EQ(cell(fds->fgData->row(), colCode).toStdString(), "D001");
    EXPECT_EQ(fds->typeAhead.toStdString(), "d001");
}

class DepositWheel : public DepositWindow {
protected:
    void SetUp() override {
        m_extraRows = 60;
        gMain::state().isCompiled = true;
        DepositWindow::SetUp();
        gMain::state().isCompiled = true;
    }
};

TEST_F(DepositWheel, ANotchScrollsTheGridOneRow) {
    openRegister();
    FlexGrid* g = fds->fgData;
    ASSERT_TRUE(gMouseScroll::isHooked(g));
    g->setTopRow(1);
    QWidget* vp = g->viewport();
    auto wheel = [vp](int delta) {
        QWheelEvent e(QPointF(20, 20), vp->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(vp, &e);
    };
    wheel(-120);
    EXPECT_EQ(g->topRow(), 2);
    wheel(120);
    EXPECT_EQ(g->topRow(), 1);
    click(fds->cbCancel);
    EXPECT_FALSE(gMouseScroll::isHooked(g));
}

} // namespace
