// Groups and Ledgers over the real main window, driven offscreen with keys and clicks.

#include "accounts/frmGroups.h"
#include "accounts/AccountsRegistration.h"
#include "controls/ctrl_Button.h"
#include "core/MainDispatch.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/shell/MainLayout.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/gMouseScroll.h"
#include "tests/support/BookEdit.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/CashBookWindowFixture.h"
#include "tests/support/FitCheck.h"
#include "tests/support/TextFitCheck.h"
#include "tests/support/WindowShot.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>

// Drives the chart of accounts inside the main window and checks what its grid, editors, pick list
// and messages show, then what reaches the year's database. The base fixture seeds a small set of
// heads and gets the chart's instance while it is still hidden; a test then opens it through
// openChart, which also empties the recorded messages. Helpers find rows by code, open the editor
// on a cell and type into whichever box is on top. Answers to questions have to be queued before
// the key or click that raises them. Two derived fixtures add rows to the same seed, one for
// scrolling and one for large amounts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

using namespace chart;
using namespace cashBookTest;

namespace {

std::string s(const QString& t) {
    return t.toStdString();
}

// Groups and Level are left out of the insert, so a seeded group has whatever the table gives
// those columns by default. A failed ASSERT leaves only this helper; the caller goes on with its
// next statement.
void group(db::Connection& c, const QString& code, const QString& name) {
    ASSERT_TRUE(c.exec("INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr) VALUES (?, ?, 'G', 'C')",
                       {code, name})
                    .ok());
}
// The group is the first letter of the code, so "A001" goes under "A". A code that starts with
// anything but a seeded group's letter would make a ledger without its group.
void ledger(db::Connection& c, const QString& code, const QString& name, double ob = 0) {
    ASSERT_TRUE(c.exec("INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, Groups, OBalance) "
                       "VALUES (?, ?, 'D', 'C', ?, ?)",
                       {code, name, code.left(1), ob})
                    .ok());
}

// Tests rely on the order of the seeded codes: A is row 1, A001 and A003 are rows 2 and 3, B is
// row 4, B001 and B002 are rows 5 and 6, C is row 7 and D is row 8. Adding a head here shifts the
// rows that some tests name by number.
class ChartWindow : public CashBookWindowFixture {
protected:
    // C and D have no ledgers, which lets one test delete D while B is refused. Both transactions
    // belong to A003, so a change of that code has two entries to carry along.
    void seed(db::Connection& c) override {
        group(c, "A", "Fees");
        ledger(c, "A001", "Tuition", 100);
        ledger(c, "A003", "Library");
        group(c, "B", "Bank Accounts");
        ledger(c, "B001", "State Bank");
        ledger(c, "B002", "City Bank");
        group(c, "C", "Cash Account");
        group(c, "D", "Deposits");
        addTx(c, {1, "2007-05-02", "A003", 500, 0, 1, 0});
        addTx(c, {2, "2007-05-03", "A003", 20, 0, 2, 0});
    }
    void SetUp() override {
        CashBookWindowFixture::SetUp();
        // A failed ASSERT in the base setup only returns from that function, so the failure has to
        // be looked up here before the chart is touched.
        if (HasFatalFailure()) return;
        registerChart(MainDispatch::instance());
        m_chart = frmGroups::instance();
        ASSERT_TRUE(m_chart);
        // The chart has to start hidden, or openChart could not show that the menu item is what
        // brings it up.
        ASSERT_FALSE(m_chart->isVisible());
    }
    // Messages are cleared last, so a test's counts start from zero after the chart is up. Queue
    // answers after this call, next to the step that asks.
    void openChart() {
        m_window->lstMain_Click(mainMenu::Chart);
        ASSERT_TRUE(m_chart->isVisible());
        EXPECT_EQ(gMain::state().reportKind, 6) << "the chart's own item sets its view kind";
        m_msgs.clear();
    }
    // This is the chart's own grid. The main window has a member of the same name, the day grid
    // under the chart, which the key test uses directly.
    FlexGrid* grid() const { return m_chart->fgData; }
    QString cell(int row, int col) const { return grid()->textMatrix(row, col); }
    int rowOf(const QString& code) const {
        // Row 0 is the heading and is skipped. The result is the first match, or -1 when no row
        // has the code, and tests use that -1 to show that a row is gone.
        for (int r = 1; r < grid()->rows(); ++r)
            if (cell(r, colCode) == code) return r;
        return -1;
    }
    void clickCell(int row, int col) {
        // The click goes to the viewport, since that is the widget that gets mouse events in a Qt
        // scroll area and the one cell rectangles are measured in.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->cellRect(row, col).center());
    }
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // The open editor (or the list over it) takes the text, then Enter.
    void enter(const QString& text) {
        // The plain editor is the default; a visible list over it takes its place, and the O/B
        // Reqd. list is looked at last, so it wins. Typing into the covered editor would miss the
        // list's own handling.
        QLineEdit* box = m_chart->tbCell;
        if (m_chart->coCell->isVisible()) box = m_chart->coCell->lineEdit();
        if (m_chart->coOBReqd->isVisible()) box = m_chart->coOBReqd->lineEdit();
        // The plain editor counts as open even when a list lies over it, so this one check covers
        // all three boxes.
        ASSERT_TRUE(m_chart->tbCell->isVisible()) << s(text);
        // With the old text selected, the first key typed replaces it instead of adding to it.
        box->selectAll();
        // Typing an empty string would send no key at all and leave the old text standing, so an
        // empty entry is made by deleting the selection.
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Sends Enter with the editor's text left as it is, which is how a test commits a value that
    // the chart itself put there. The type list is not considered here, only the O/B Reqd. one.
    void pressEnter() {
        QLineEdit* box = m_chart->tbCell;
        if (m_chart->coOBReqd->isVisible()) box = m_chart->coOBReqd->lineEdit();
        QTest::keyClick(box, Qt::Key_Return);
    }
    QStringList stored(const QString& sql) {
        // A separate connection reads the database itself, so the result shows what was saved and
        // not what the grid displays.
        auto c = m_year.open();
        QStringList out;
        auto rows = c->query(sql);
        // A failed query marks the test as failed but still returns, with an empty list.
        EXPECT_TRUE(rows.ok()) << s(rows.error());
        if (rows.ok())
            for (const db::Row& r : *rows) {
                QStringList parts;
                for (int i = 0; i < r.count(); ++i)
                    parts << r.value(i).toString();
                // The columns of a row are joined into one string: code B007, group B and level 2
                // give "B007|B|2". An empty column leaves two bars side by side.
                out << parts.join('|');
            }
        return out;
    }

    // The code of the pick list's current item, "-" for none.
    QString picked() const {
        QTreeWidgetItem* item = m_chart->lvData->currentItem();
        return item ? item->text(0) : QStringLiteral("-");
    }
    // Selects the cell first, because the Edit button works on the current cell. The code must be
    // in the chart, as a row of -1 has no cell to click.
    void editCell(const QString& code, int col) {
        clickCell(rowOf(code), col);
        click(m_chart->cbEdit);
        ASSERT_TRUE(m_chart->tbCell->isVisible());
        // The editor must start with the cell's own text; later steps depend on knowing what is
        // being typed over.
        ASSERT_EQ(m_chart->tbCell->text(), cell(rowOf(code), col));
    }

    // Set in SetUp from the shared instance; the fixture does not delete it.
    frmGroups* m_chart = nullptr;
};

TEST_F(ChartWindow, TheMainItemAndListOfAccountsOpenTheChartOverTheContentPanel) {
    openChart();
    EXPECT_EQ(gMain::state().reportKind, 6);
    EXPECT_EQ(m_chart->lblRSTitle->text(), "List of Account Heads 2007-08");
    EXPECT_EQ(m_chart->lblRTitle->text(), "Inst");
    // Code order, groups bold with their marker, the spare row last.
    const QStringList codes{"A", "A001", "A003", "B", "B001", "B002", "C", "D", ""};
    // Nine codes, counting the blank one of the spare row, plus the heading make ten rows.
    ASSERT_EQ(grid()->rows(), codes.size() + 1);
    for (int i = 0; i < codes.size(); ++i)
        EXPECT_EQ(cell(i + 1, colCode), codes[i]);
    EXPECT_EQ(cell(1, colMark), "[-]");
    EXPECT_TRUE(grid()->cellFontBold(1, colHead));
    EXPECT_EQ(cell(2, colOB), "100.00");
    // Row 5 is B001, the first ledger under B.
    EXPECT_EQ(grid()->rowData(5), 2);
    // Straight after opening no cell has been chosen and nothing has changed, so there is nothing
    // to delete, edit or save.
    EXPECT_FALSE(m_chart->cbDelete->isEnabled());
    EXPECT_FALSE(m_chart->cbEdit->isEnabled());
    EXPECT_FALSE(m_chart->cbSave->isEnabled());
    // The pick list: groups but the cash account, then detail accounts.
    QStringList picks;
    for (int i = 0; i < m_chart->lvData->topLevelItemCount(); ++i)
        picks << m_chart->lvData->topLevelItem(i)->text(1);
    // Column 1 of the list holds the names and column 0 the codes. Four entries remain from four
    // groups because Cash Account drops out and Detail Account comes in at the end.
    EXPECT_EQ(picks, (QStringList{"Fees", "Bank Accounts", "Deposits", "Detail Account"}));
    saveShot(m_window.get(), "chartOfAccounts");

    // Folding a group hides its ledgers only; a second click shows them again.
    clickCell(1, colMark);
    EXPECT_EQ(cell(1, colMark), "[+]");
    // Rows 2 and 3 are A001 and A003. Folding gives them a height of 0 and keeps them in the grid,
    // so row numbers do not move; row 4 is the next group and keeps its height.
    EXPECT_EQ(grid()->rowHeight(2), 0);
    EXPECT_EQ(grid()->rowHeight(3), 0);
    EXPECT_NE(grid()->rowHeight(4), 0);
    clickCell(1, colMark);
    EXPECT_EQ(grid()->rowHeight(2), 280);

    click(m_chart->cbCancel);
    EXPECT_FALSE(m_chart->isVisible());
    // List of Accounts opens it as the main item does: kind 6, never a stray 7.
    m_window->runSubItem(mainMenu::Print, 6);
    EXPECT_TRUE(m_chart->isVisible());
    EXPECT_EQ(gMain::state().reportKind, 6);
}

// Types a whole group and then a whole ledger, one entry for each column, and follows both into
// the database. The order of the entries is the order in which Enter moves the editor.
TEST_F(ChartWindow, AGroupAndALedgerTypedToTheirLastColumnWithTheFollowUpRow) {
    openChart();
    // Ten rows are numbered 0 to 9 with the spare row at 9, so the new group's row gets number 10,
    // which is the old row count.
    const int rowsBefore = grid()->rows();
    click(m_chart->cbGroup);
    const int g = rowsBefore; // after the spare row
    ASSERT_TRUE(m_chart->tbCell->isVisible());
    EXPECT_EQ(grid()->row(), g);
    // A number is no group code; a code of the chart is refused too.
    enter("5");
    EXPECT_EQ(m_msgs.last().prompt, "A Group Code is a single letter.");
    enter("b");
    // The small "b" is refused because B is there already, so the comparison does not depend on
    // the case typed.
    EXPECT_EQ(m_msgs.last().prompt, "Account Code Exists. Can't be Duplicated.");
    m_msgs.clear();
    // Fourteen entries from the code to O/B Reqd.; an empty one passes its column by with nothing
    // in it. The small letters are expected back as capitals.
    const QStringList groupCells{"f", "Fund", "g", "c", "", "", "", "", "", "", "", "", "", "Yes"};
    for (const QString& t : groupCells)
        enter(t);
    ASSERT_EQ(m_msgs.count(), 0) << s(m_msgs.prompts().join('|'));
    EXPECT_EQ(cell(g, colCode), "F");
    EXPECT_EQ(cell(g, colGD), "G");
    EXPECT_EQ(cell(g, colOBReqd), "Yes");
    // The follow-up row joins the group just typed.
    const int l = g + 1;
    ASSERT_EQ(grid()->rows(), l + 1);
    EXPECT_EQ(cell(l, colGroup), "F");
    EXPECT_EQ(cell(l, colTType), kindLedger);
    ASSERT_TRUE(m_chart->tbCell->isVisible());
    EXPECT_EQ(grid()->row(), l);
    // O/B takes a six-digit amount with its point; letters are filtered out.
    const QStringList ledgerCells{
        "F001", "Fund Ledger", "d", "c", "ie", "1234x56.5", "", "", "", "", "", "", "Main A/c", ""};
    // The last entry is empty on purpose: the editor then stays open with the value of the row
    // above, and a second Enter is needed to commit it.
    for (const QString& t : ledgerCells)
        enter(t);
    ASSERT_TRUE(m_chart->tbCell->isVisible());
    EXPECT_EQ(m_chart->tbCell->text(), "Yes")
        << "Enter on an empty O/B Reqd. takes the row above's";
    pressEnter();
    ASSERT_EQ(m_msgs.count(), 0) << s(m_msgs.prompts().join('|'));
    // "1234x56.5" loses its x and becomes 123456.5, shown with two decimals and with commas after
    // the last three digits and then every two.
    EXPECT_EQ(cell(l, colOB), "1,23,456.50");
    EXPECT_EQ(cell(l, colIEAL), "IE");
    EXPECT_EQ(cell(l, colOBReqd), "Yes");
    EXPECT_FALSE(m_chart->tbCell->isVisible()) << "only one follow-up row";
    EXPECT_EQ(grid()->rows(), l + 1);
    saveShot(m_window.get(), "chartTyped");

    click(m_chart->cbSave);
    EXPECT_EQ(m_msgs.count(), 0) << s(m_msgs.prompts().join('|'));
    EXPECT_FALSE(m_chart->isVisible());
    // No opening was typed for the group, yet F is stored with 123456.5: it gets the sum of its
    // ledgers, here F001 alone. The type typed as "Main A/c" is stored as the short form MAAC.
    EXPECT_EQ(stored("SELECT Code, G_D, Groups, Level, OBalance, Type_IE, AC_Type, OBReqd FROM "
                     "Heads WHERE Code LIKE 'F%' ORDER BY Code"),
              (QStringList{"F|G||1|123456.5| ||Yes", "F001|D|F|2|123456.5|IE|MAAC|Yes"}));
}

TEST_F(ChartWindow, NewLedgerPicksAGroupByTwoLettersOfItsName) {
    openChart();
    click(m_chart->cbLedger);
    ASSERT_TRUE(m_chart->pbPop->isVisible());
    // The first key goes to the list and brings up the search box; the second key goes to that
    // box. "12" fits no code or name, so the message comes.
    QTest::keyClick(m_chart->lvData, Qt::Key_1);
    ASSERT_TRUE(m_chart->tbCode->isVisible());
    QTest::keyClick(m_chart->tbCode, Qt::Key_2);
    EXPECT_EQ(m_msgs.prompts(), QStringList{"Code or Head of A/c not Found."});
    QTest::keyClick(m_chart->tbCode, Qt::Key_Escape);
    EXPECT_FALSE(m_chart->pbPop->isVisible());

    click(m_chart->cbLedger);
    QTest::keyClick(m_chart->lvData, Qt::Key_B);
    // The search text is now "BA", which finds "Bank Accounts" and so the item with code B.
    QTest::keyClick(m_chart->tbCode, Qt::Key_A);
    ASSERT_TRUE(m_chart->lvData->currentItem());
    EXPECT_EQ(m_chart->lvData->currentItem()->text(0), "B");
    QTest::keyClick(m_chart->lvData, Qt::Key_Return);
    EXPECT_FALSE(m_chart->pbPop->isVisible());
    // The blank row comes after B's last ledger, before group C.
    const int at = rowOf("B002") + 1;
    EXPECT_EQ(grid()->row(), at);
    EXPECT_EQ(cell(at, colGroup), "B");
    // C has moved down by one, which shows that the blank row was inserted and did not take over
    // an existing row.
    EXPECT_EQ(cell(at + 1, colCode), "C");
    ASSERT_TRUE(m_chart->tbCell->isVisible());
    enter("B003");
    EXPECT_EQ(cell(at, colCode), "B003");
}

// Gives A003 a code in another group and follows the change into the heads and the transactions.
// Two questions come up on the way, the move and then the reload.
TEST_F(ChartWindow, ALedgerReCodedCarriesItsEntriesAndOffersTheReload) {
    // With the lock point at 0 neither entry of A003 is locked, so the move is allowed; the next
    // test sets it to 1 and is refused.
    testBook::editHeader([&](InstitutionHeader& h) { h.lockRec = 0; });
    openChart();
    const int row = rowOf("A003");
    clickCell(row, colCode);
    click(m_chart->cbEdit);
    ASSERT_TRUE(m_chart->tbCell->isVisible());
    // Its own stored code is refused.
    enter("A003");
    EXPECT_EQ(m_msgs.prompts(), QStringList{"Account Code Exists. Can't be Duplicated."});
    m_msgs.clear();
    // Answers are used in the order they are queued, so the one for the move has to come before
    // the one for the reload.
    m_msgs.answer(msgCode::Yes); // move it
    m_msgs.answer(msgCode::Yes); // reload
    enter("b007");
    EXPECT_EQ(m_msgs.prompts(),
              (QStringList{"Are you sure to move the Ledger to another Group",
                           "Account Code modified. Re run Ledvora to take effect."}));
    EXPECT_EQ(m_msgs.last().title, "Reload");
    EXPECT_FALSE(m_chart->isVisible());
    EXPECT_TRUE(YearBook::instance().codeChanged());
    // The request to end the program is only counted here, so the test can go on and read the
    // database.
    EXPECT_EQ(m_app.quits, 1) << "Yes ends the program";
    EXPECT_EQ(stored("SELECT Code, Groups, Level FROM Heads WHERE Code = 'B007'"),
              QStringList{"B007|B|2"});
    // Both entries of A003 must carry the new code; one left behind would point to a head that no
    // longer exists.
    EXPECT_EQ(stored("SELECT Code FROM Transactions ORDER BY Rec"), (QStringList{"B007", "B007"}));
}

TEST_F(ChartWindow, AnOperatorCantReCodeLockedRows) {
    // The fixture's lock point is 1: the first entry of A003 is locked.
    testBook::editHeader([&](InstitutionHeader& h) { h.lockRec = 1; });
    openChart();
    clickCell(rowOf("A003"), colCode);
    click(m_chart->cbEdit);
    // Only the move is a question. The refusal that follows is a plain message, so one answer is
    // enough.
    m_msgs.answer(msgCode::Yes);
    enter("A009");
    EXPECT_EQ(m_msgs.prompts(), (QStringList{"Are you sure to move the Ledger to another Group",
                                             "Can't be edited/deleted the locked records."}));
    EXPECT_TRUE(m_chart->isVisible());
    EXPECT_EQ(cell(rowOf("A003"), colCode), "A003");
    // One locked entry stops the whole change: the unlocked second entry keeps A003 as well.
    EXPECT_EQ(stored("SELECT Code FROM Transactions ORDER BY Rec"), (QStringList{"A003", "A003"}));
}

TEST_F(ChartWindow, EscDropsAnIncompleteRowAndDeleteRefusesAGroupInUse) {
    openChart();
    const int rowsBefore = grid()->rows();
    click(m_chart->cbGroup);
    // Only the code is filled in, so the row is still incomplete when Esc comes and is taken out
    // again.
    enter("G");
    ASSERT_TRUE(m_chart->tbCell->isVisible());
    QTest::keyClick(m_chart->tbCell, Qt::Key_Escape);
    EXPECT_FALSE(m_chart->tbCell->isVisible());
    EXPECT_EQ(grid()->rows(), rowsBefore);
    EXPECT_EQ(rowOf("G"), -1);

    clickCell(rowOf("B"), colHead);
    // Yes agrees to the deletion, and the check for ledgers comes after it, so the refusal is the
    // last message.
    m_msgs.answer(msgCode::Yes);
    click(m_chart->cbDelete);
    EXPECT_EQ(m_msgs.last().prompt, "Ledger(s) Found in this Group. Can't be deleted.");
    EXPECT_NE(rowOf("B"), -1);

    clickCell(rowOf("D"), colHead);
    m_msgs.answer(msgCode::Yes);
    // The Delete key on the grid has to do the same as the button. D has no ledgers, so the
    // deletion goes through.
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_EQ(rowOf("D"), -1);
    EXPECT_TRUE(stored("SELECT Code FROM Heads WHERE Code = 'D'").isEmpty());
    // A deleted group leaves the pick list.
    for (int i = 0; i < m_chart->lvData->topLevelItemCount(); ++i)
        EXPECT_NE(m_chart->lvData->topLevelItem(i)->text(0), "D");
}

// Enter on an empty O/B Reqd. (the row above's value copied, then committed) leaves the
// keys in the chart: a Space after it never reaches the day grid under the chart, nor does
// a key sent to that grid while the chart covers it.
TEST_F(ChartWindow, EnterOnAnEmptyOBReqdKeepsTheKeysInTheChart) {
    openChart();
    int dayKeys = 0;
    // Counts the keys that arrive at the day grid; the count has to stay at 0 to the end of the
    // test.
    QObject::connect(m_window->fgData, &FlexGrid::keyDown, m_chart, [&](FlexKey&) { ++dayKeys; });
    // Qt reports no focus widget while the application has no active window, so the window is made
    // active before focus is looked at.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    for (const char* code : {"A001", "B002"}) {
        SCOPED_TRACE(code);
        editCell(code, colOBReqd);
        ASSERT_TRUE(m_chart->coOBReqd->isVisible());
        m_chart->coOBReqd->lineEdit()->clear();
        // The first Enter copies the value from the row above and the second commits it. Focus
        // could slip out of the chart after either one, so both are followed by a look at the
        // focus and a Space.
        for (int press = 0; press < 2; ++press) {
            pressEnter();
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus && m_chart->isAncestorOf(focus)) << press;
            QTest::keyClick(focus, Qt::Key_Space);
        }
        // After the commit the editor may have opened on another cell. It is closed so that the
        // next ledger starts from a plain grid.
        if (m_chart->tbCell->isVisible())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    // This key is sent straight to the covered grid, whatever has the focus, and still must not be
    // counted.
    QTest::keyClick(m_window->fgData, Qt::Key_Space);
    EXPECT_EQ(dayKeys, 0);
    EXPECT_TRUE(m_chart->isAncestorOf(QApplication::focusWidget()));
}

// The chart's captions, opening balances and buttons show whole at the default zoom and
// at the largest; the type list is as wide as its longest type and keeps to its row.
TEST_F(ChartWindow, CaptionsAndAmountsShowWholeAtEveryZoom) {
    openChart();
    for (int zoom : {0, mainLayout::zoomMaxStep}) {
        SCOPED_TRACE(zoom);
        m_window->setZoomValue(zoom);
        const QStringList cut = fitCheck::cutTexts(m_chart);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(" | ").toStdString();
        saveShot(m_window.get(), QStringLiteral("chartZoom%1").arg(zoom));
    }
    // Back to the default zoom, as the type list is measured at that size only.
    m_window->setZoomValue(0);
    editCell("B001", colType);
    ASSERT_TRUE(m_chart->coCell->isVisible());
    const QRect row = grid()->cellRect(rowOf("B001"), colType);
    EXPECT_EQ(m_chart->coCell->geometry().bottom(), row.bottom());
    int widest = 0;
    // Each type is measured in the font of the drop-down part, since that is where the texts are
    // drawn.
    for (int i = 0; i < m_chart->coCell->count(); ++i)
        widest = qMax(widest, fitCheck::textPx(m_chart->coCell->view()->font(),
                                               m_chart->coCell->itemText(i)));
    // With an empty list the widest text would be 0 and the next check would pass without proving
    // anything.
    EXPECT_GT(widest, 0);
    EXPECT_GE(m_chart->coCell->view()->minimumWidth(), widest);
    m_chart->coCell->showPopup();
    saveShot(m_chart->coCell->view()->window(), QStringLiteral("chartTypeList"));
    m_chart->coCell->hidePopup();
}

// On a 1600x1000 screen the chart opens at its first column with every column and its
// longest text in view, at every zoom step.
TEST_F(ChartWindow, EveryColumnShowsWholeFromTheFirstOnA1600Screen) {
    // The screen size is set before the chart opens, so the first layout is already made for it.
    onScreen(1600, 1000);
    openChart();
    for (int zoom : {0, mainLayout::zoomMinStep, mainLayout::zoomMaxStep}) {
        SCOPED_TRACE(zoom);
        m_window->setZoomValue(zoom);
        // Lets pending layout and resize events run, so the columns are measured at their final
        // widths.
        QCoreApplication::processEvents();
        const QStringList found = textFitCheck::columnFit(*grid());
        EXPECT_TRUE(found.isEmpty()) << found.join(" | ").toStdString();
        EXPECT_EQ(cell(1, colMark), "[-]");
        saveShot(m_window.get(), QStringLiteral("chart1600zoom%1").arg(zoom));
    }
    m_window->setZoomValue(0);
    // Opened on a smaller window that then grows to the screen, as under a window manager.
    click(m_chart->cbCancel);
    // The chart opens at 1000x700 and only then is the window enlarged, so the columns have to be
    // fitted again on the resize and not just on opening.
    m_window->resize(1000, 700);
    QCoreApplication::processEvents();
    openChart();
    onScreen(1600, 1000);
    const QStringList found = textFitCheck::columnFit(*grid());
    EXPECT_TRUE(found.isEmpty()) << found.join(" | ").toStdString();
}

TEST_F(ChartWindow, AnotherFileClosesTheChartAndKindSixReopensIt) {
    openChart();
    const QString first = m_chart->loadedFile();
    ASSERT_TRUE(m_year.createYear(2008).ok());
    auto c = m_year.open(2008);
    ASSERT_TRUE(c);
    ASSERT_TRUE(
        c->exec("INSERT INTO Titles (Title, Year, LockData) VALUES ('Inst', 2008, 0)").ok());
    group(*c, "Z", "Other year");
    c->close();
    gMain::loadYearList();
    m_window->loadDataFile(); // the year list now has 2008
    m_window->coYear->setCurrentIndex(m_window->coYear->findText("2008-09"));
    // Runs the year change for the entry selected just before. "2008-09" is the financial year
    // 2008, which the next check confirms.
    m_window->coYear_Click();
    ASSERT_EQ(YearBook::instance().finYear(), 2008);
    // openChart is not called again, so the change of year itself has to bring the chart back, now
    // with the other file: its first group is Z instead of A.
    ASSERT_TRUE(m_chart->isVisible());
    EXPECT_NE(m_chart->loadedFile(), first);
    EXPECT_EQ(cell(1, colCode), "Z");
}

TEST_F(ChartWindow, TypingOnAStoredGroupsNameLooksGroupsUpInThePickList) {
    openChart();
    // The first key is typed into the editor and the list opens searching from it.
    editCell("B", colHead);
    QTest::keyClicks(m_chart->tbCell, "F");
    ASSERT_TRUE(m_chart->pbPop->isVisible());
    EXPECT_EQ(m_chart->tbCode->text(), "F");
    // Only the first letter is compared, because the editor may show a completion after the letter
    // typed.
    EXPECT_EQ(m_chart->tbCell->text().left(1), "F");
    // The next keys reach the list, which searches the group names.
    QTest::keyClick(m_chart->lvData, Qt::Key_E);
    EXPECT_TRUE(m_chart->tbCode->isVisible());
    EXPECT_EQ(m_chart->tbCode->text(), "FE");
    // "FE" finds "Fees", whose code is A.
    EXPECT_EQ(picked(), "A");
    saveShot(m_window.get(), "chartGroupSearch");
    QTest::keyClick(m_chart->lvData, Qt::Key_Return);
    EXPECT_FALSE(m_chart->pbPop->isVisible());
    // A003 is in row 3, so the blank ledger row is row 4, where B was. Esc removes it and B is
    // back in row 4.
    int at = rowOf("A003") + 1;
    EXPECT_EQ(grid()->row(), at);
    EXPECT_EQ(cell(at, colGroup), "A");
    ASSERT_TRUE(m_chart->tbCell->isVisible());
    EXPECT_EQ(cell(rowOf("B"), colHead), "Bank Accounts") << "the name typed over is not kept";
    QTest::keyClick(m_chart->tbCell, Qt::Key_Escape);
    EXPECT_EQ(cell(at, colCode), "B") << "the blank row went";

    // With the list open, keys in the editor go on to it: characters to its search,
    // Up and Down to its selection.
    editCell("D", colHead);
    QTest::keyClicks(m_chart->tbCell, "D");
    ASSERT_TRUE(m_chart->pbPop->isVisible());
    EXPECT_EQ(m_chart->tbCode->text(), "D") << "a completion offered is no part of the search";
    // Opening the list moves the focus there, so it is put back to show that keys arriving in the
    // editor are handed on.
    m_chart->tbCell->setFocus();
    QTest::keyClick(m_chart->tbCell, Qt::Key_E);
    EXPECT_EQ(m_chart->tbCode->text(), "DE");
    // "DE" fits both "Deposits" and "Detail Account"; the one that comes first in the list is
    // picked.
    EXPECT_EQ(picked(), "D");
    m_chart->tbCell->setFocus();
    QTest::keyClick(m_chart->tbCell, Qt::Key_Up);
    // Up goes from D straight to B, since the cash group C is not in the list.
    EXPECT_EQ(picked(), "B");
    QTest::keyClick(m_chart->lvData, Qt::Key_Return);
    at = rowOf("B002") + 1;
    EXPECT_EQ(grid()->row(), at);
    EXPECT_EQ(cell(at, colGroup), "B");
    QTest::keyClick(m_chart->tbCell, Qt::Key_Escape);
    EXPECT_EQ(m_msgs.count(), 0) << s(m_msgs.prompts().join('|'));

    // A ledger's name is typed as usual.
    editCell("A001", colHead);
    QTest::keyClick(m_chart->tbCell, Qt::Key_X);
    // The search belongs to group names; on a ledger's name the same kind of key leaves the list
    // closed.
    EXPECT_FALSE(m_chart->pbPop->isVisible());
    QTest::keyClick(m_chart->tbCell, Qt::Key_Escape);

    // A double click gives the editor its cell again, and the open list searches it.
    editCell("D", colHead);
    QTest::keyClicks(m_chart->tbCell, "Q");
    ASSERT_TRUE(m_chart->pbPop->isVisible());
    EXPECT_EQ(m_chart->tbCode->text(), "Q");
    // No name begins with Q, so the current item stays where the last search left it, on B. This
    // makes the later move to D a real change.
    ASSERT_EQ(picked(), "B");
    // The double click drops the typed Q and puts back the cell's own text, and the search then
    // runs on all of "Deposits".
    QTest::mouseDClick(m_chart->tbCell, Qt::LeftButton);
    EXPECT_EQ(m_chart->tbCell->text(), "Deposits");
    EXPECT_EQ(m_chart->tbCode->text(), "Deposits");
    EXPECT_EQ(picked(), "D");
    QTest::keyClick(m_chart->lvData, Qt::Key_Escape);

    // A group's code typed over still reaches Enter's code change.
    editCell("D", colCode);
    QTest::keyClicks(m_chart->tbCell, "E");
    ASSERT_TRUE(m_chart->pbPop->isVisible());
    EXPECT_EQ(m_chart->tbCell->text(), "E");
    m_chart->tbCell->setFocus();
    // The answer is No, so the group keeps its code and the editor shows D again instead of the E
    // typed over it.
    m_msgs.answer(msgCode::No);
    QTest::keyClick(m_chart->tbCell, Qt::Key_Return);
    EXPECT_EQ(m_msgs.prompts(), QStringList{"Are you sure to modify the Group Code."});
    EXPECT_EQ(m_chart->tbCell->text(), "D");
    EXPECT_EQ(cell(rowOf("D"), colHead), "Deposits");
}

TEST_F(ChartWindow, CtrlF2OnAGroupsNameBelowTheFirstRowOpensThePickListOnIt) {
    openChart();
    struct Case {
        const char* code;
        int col;
        bool opens;
    };
    // The case that leaves the list open for the check after the loop, the name of B, has to stay
    // last.
    const Case cases[] = {
        {"A", colHead, false},    // row 1
        {"A001", colHead, false}, // a ledger
        {"B", colCode, false},    // not the name
        {"D", colHead, true},     {"B", colHead, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.code) + " " + std::to_string(k.col));
        clickCell(rowOf(k.code), k.col);
        ASSERT_FALSE(m_chart->tbCell->isVisible());
        QTest::keyClick(grid(), Qt::Key_F2, Qt::ControlModifier);
        EXPECT_EQ(m_chart->pbPop->isVisible(), k.opens);
        if (k.opens) {
            EXPECT_EQ(m_chart->tbCode->text(), cell(rowOf(k.code), colHead));
            EXPECT_EQ(picked(), k.code);
        }
        // Each case but the name of B closes the list with Esc. The code is compared as a
        // std::string, so the texts are compared and not the pointers.
        if (k.code != std::string("B") || k.col != colHead) {
            QTest::keyClick(m_chart->lvData, Qt::Key_Escape);
            // Esc in the list gives the grid back on the cell it was opened from.
            EXPECT_EQ(grid()->row(), rowOf(k.code));
            EXPECT_EQ(grid()->col(), k.col);
        }
    }
    // Enter adds a ledger row under that group.
    QTest::keyClick(m_chart->lvData, Qt::Key_Return);
    // The new row comes after B002, the last ledger of B, as it does when the group is chosen
    // through the New Ledger button.
    const int at = rowOf("B002") + 1;
    EXPECT_EQ(grid()->row(), at);
    EXPECT_EQ(cell(at, colGroup), "B");
    EXPECT_TRUE(m_chart->tbCell->isVisible());
    EXPECT_EQ(m_msgs.count(), 0) << s(m_msgs.prompts().join('|'));
}

TEST_F(ChartWindow, ANewAccountTypeGoesIntoTypesAlsoWhereTheFileLacksTheTable) {
    // A year reached by the year list, not through the open dialog, keeps the file as made.
    ASSERT_TRUE(m_year.createYear(2008).ok());
    {
        // The block ends the connection's life before the window changes to this year.
        auto c = m_year.open(2008);
        ASSERT_TRUE(c);
        ASSERT_TRUE(
            c->exec("INSERT INTO Titles (Title, Year, LockData) VALUES ('Inst', 2008, 0)").ok());
        group(*c, "Z", "Other year");
        ledger(*c, "Z001", "Other bank");
    }
    gMain::loadYearList();
    m_window->loadDataFile();
    m_window->coYear->setCurrentIndex(m_window->coYear->findText("2008-09"));
    m_window->coYear_Click();
    ASSERT_EQ(YearBook::instance().finYear(), 2008);
    // A missing table gives an empty list and not a failure. Sorting by rowid gives the types in
    // the order they were put in.
    auto types = [this] {
        auto c = m_year.open(2008);
        QStringList out;
        if (!c->hasTable("Types")) return out;
        auto rows = c->query("SELECT Account, Abbreviation FROM Types ORDER BY rowid");
        EXPECT_TRUE(rows.ok());
        if (rows.ok())
            for (const db::Row& r : *rows)
                out << r.text("Account") + "|" + r.text("Abbreviation");
        return out;
    };
    // Confirms the starting point: no stored types, so whatever is found later was written by the
    // edit.
    ASSERT_TRUE(types().isEmpty());

    openChart();
    editCell("Z001", colType);
    ASSERT_TRUE(m_chart->coCell->isVisible());
    enter("Savings Account");
    EXPECT_EQ(m_msgs.count(), 0) << s(m_msgs.prompts().join('|'));
    // The cell shows the short "A/c" form, while the list and the table keep the full name.
    EXPECT_EQ(cell(rowOf("Z001"), colType), "Savings A/c");
    EXPECT_NE(m_chart->coCell->findText("Savings Account"), -1);
    // This local hides the fixture's stored() for the rest of the test.
    const QStringList stored = types();
    // Typing one new type writes seven rows: six standard ones first and the new one last. SAAC
    // matches the first two letters of "Savings" and of "Account".
    ASSERT_EQ(stored.size(), 7);
    EXPECT_EQ(stored.first(), "Cheque Account|CHAC");
    EXPECT_EQ(stored.last(), "Savings Account|SAAC");
}

// Needs more rows than fit in the view, as a grid that shows everything at once has nowhere to
// scroll to.
class ChartWheel : public ChartWindow {
protected:
    void seed(db::Connection& c) override {
        ChartWindow::seed(c);
        // The number is padded to three digits, so 7 gives "D007". The codes then sort in number
        // order under group D.
        for (int i = 1; i <= 60; ++i)
            ledger(c, QStringLiteral("D%1").arg(i, 3, 10, QLatin1Char('0')),
                   QStringLiteral("Deposit %1").arg(i));
    }
    void SetUp() override {
        // Set before the base setup, so that the setup runs with it, and again afterwards, so that
        // the test has it whatever the setup did to the shared state.
        gMain::state().isCompiled = true;
        ChartWindow::SetUp();
        gMain::state().isCompiled = true;
    }
};

TEST_F(ChartWheel, ANotchScrollsTheGridOneRow) {
    openChart();
    FlexGrid* g = grid();
    // The wheel handling is attached while the chart is open and must be gone after Cancel, which
    // the last check looks at.
    ASSERT_TRUE(gMouseScroll::isHooked(g));
    g->setTopRow(1);
    QWidget* vp = g->viewport();
    auto wheel = [vp](int delta) {
        // A delta of 120 is one notch of an ordinary wheel in Qt. The pixel delta is left empty,
        // so only the notch counts.
        QWheelEvent e(QPointF(20, 20), vp->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(vp, &e);
    };
    // A negative delta scrolls down: the top row goes from 1 to 2 to 3, and the positive notch
    // brings it back to 2.
    wheel(-120);
    EXPECT_EQ(g->topRow(), 2);
    wheel(-120);
    EXPECT_EQ(g->topRow(), 3);
    wheel(120);
    EXPECT_EQ(g->topRow(), 2);
    click(m_chart->cbCancel);
    EXPECT_FALSE(gMouseScroll::isHooked(g));
}

} // namespace

namespace {

// Figures the chart did not take from the keyboard: two bank ledgers whose sum passes the
// largest single amount, a carried opening above it, and a detail account.
class ChartFigures : public ChartWindow {
protected:
    void seed(db::Connection& c) override {
        // The base seed has to run first, because the updates below change heads that it inserts.
        ChartWindow::seed(c);
        // Two openings of 6,000,000,000 add up to 12,000,000,000 for group B.
        ASSERT_TRUE(c.exec("UPDATE Heads SET OBalance = 6000000000 WHERE Code IN ('B001','B002')"));
        ASSERT_TRUE(c.exec("UPDATE Heads SET OBalance = 15000000000 WHERE Code = 'A003'"));
        // This account has a level of 1 and no group, unlike the ledgers, which are stored under a
        // letter.
        ASSERT_TRUE(c.exec("INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, Level) "
                           "VALUES ('101', 'Staff Loan', 'D', 'D', 1)"));
    }
};

TEST_F(ChartFigures, SumsAndCarriedOpeningsSaveAgainAndADetailAccountTakesNoOpening) {
    // Amounts are compared in whole hundredths, so no rounding or number format gets in the way:
    // 15,000,000,000 is read as 1500000000000.
    const QString figures = "SELECT Code, CAST(ROUND(OBalance * 100) AS INTEGER) FROM Heads "
                            "WHERE Code IN ('101', 'A003', 'B') ORDER BY Code";
    // The second pass loads what the first one saved, so a figure that is refused or altered on
    // its way back in would show up here.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        openChart();
        // An edit that changes nothing opens Save.
        editCell("A001", colHead);
        pressEnter();
        // Enter may have moved the editor on to another cell; it is closed before saving.
        if (m_chart->tbCell->isVisible()) QTest::keyClick(m_chart->tbCell, Qt::Key_Escape);
        click(m_chart->cbSave);
        EXPECT_EQ(m_msgs.count(), 0) << s(m_msgs.prompts().join('|'));
        EXPECT_FALSE(m_chart->isVisible());
        EXPECT_EQ(stored(figures), (QStringList{"101|0", "A003|1500000000000", "B|1200000000000"}));
    }

    openChart();
    // The sum of 12,000,000,000 is the widest figure in B's column, written with a comma after the
    // last three digits and then every two, and it is measured at both zooms below.
    ASSERT_EQ(cell(rowOf("B"), colOB), "12,00,00,00,000.00");
    for (int zoom : {0, mainLayout::zoomMaxStep}) {
        m_window->setZoomValue(zoom);
        const QStringList cut = fitCheck::cutTexts(m_chart);
        EXPECT_TRUE(cut.isEmpty()) << zoom << ": " << cut.join(" | ").toStdString();
    }
    m_window->setZoomValue(0);
    // Enter through a figure the cell shows already keeps it.
    editCell("A003", colOB);
    // The amount is above the limit for typed figures, but Enter on unchanged text must not raise
    // the message.
    pressEnter();
    EXPECT_EQ(m_msgs.count(), 0) << s(m_msgs.prompts().join('|'));
    EXPECT_EQ(cell(rowOf("A003"), colOB), "15,00,00,00,000.00");
    if (m_chart->tbCell->isVisible()) QTest::keyClick(m_chart->tbCell, Qt::Key_Escape);
    // A figure typed there is still held to the largest amount.
    editCell("A003", colOB);
    // This is ten times the figure already there, and as typed input it is checked against the
    // limit.
    enter("150000000000");
    ASSERT_EQ(m_msgs.count(), 1);
    EXPECT_TRUE(m_msgs.last().prompt.startsWith("The amount is above the largest one allowed"));
    QTest::keyClick(m_chart->tbCell, Qt::Key_Escape);
    // Cleared so that the single message expected for the detail account is counted from zero.
    m_msgs.clear();

    // The detail account's O/B takes no figure: the message, and the cell stays blank.
    editCell("101", colOB);
    enter("500");
    ASSERT_EQ(m_msgs.count(), 1);
    EXPECT_EQ(m_msgs.last().prompt, QString::fromLatin1(noOpeningText));
    EXPECT_EQ(cell(rowOf("101"), colOB), "");
    if (m_chart->tbCell->isVisible()) QTest::keyClick(m_chart->tbCell, Qt::Key_Escape);
    click(m_chart->cbSave);
    // The count is still 1 from the refused entry, so saving added no message of its own.
    EXPECT_EQ(m_msgs.count(), 1) << s(m_msgs.prompts().join('|'));
    EXPECT_EQ(stored(figures), (QStringList{"101|0", "A003|1500000000000", "B|1200000000000"}));
}

} // namespace
