// The day grid's keys, clicks, tooltips and title links inside the real main
// window, driven offscreen.

#include "cashbook/DayAddRecord.h"
#include "cashbook/DayBookState.h"
#include "cashbook/frmRP.h"
#include "controls/ctrl_ListObject.h"
#include "core/widgets/FlexGrid.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/CashBookWindowFixture.h"
#include "tests/support/Panes.h"
#include "tests/support/WindowShot.h"

#include <QCalendarWidget>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

using namespace cashBookTest;

namespace {

// Must stay wider than the Head column, because the tooltip test asserts that first. It is both
// the head of A002 and the tooltip text expected for it.
const QString kLongHead =
    QStringLiteral("Grants received from the district education office towards the building fund");
// Saved as the narration of entry 2 and expected back, whole, as the tooltip of that cell.
const QString kLongNarration = QStringLiteral(
    "Second instalment of the grant, as sanctioned by the order of the tenth of April");

// Records which dispatch entries ran, with their argument.
struct Recorder {
    // Runs parallel to args: both grow by one in the same call, so ran[i] was called with args[i].
    QStringList ran;
    QList<int> args;
    // Puts a recording action under the key in the shared dispatcher. The action holds a pointer
    // to this Recorder, so the Recorder has to be alive whenever a watched key is run. The name is
    // copied out of key first, so the action does not depend on the caller's pointer.
    void watch(const char* key) {
        const QString name = QString::fromLatin1(key);
        MainDispatch::instance().setAction(key, [this, name](int arg) {
            ran << name;
            args << arg;
        });
    }
    void clear() {
        ran.clear();
        args.clear();
    }
};

class DayGridInMainWindow : public CashBookWindowFixture {
protected:
    // Both entries fall on the same day, so they fill rows 1 and 2 and leave row 3 as the spare
    // row the tests use. Entry 1 has short texts and entry 2 long ones, which gives the tooltip
    // test both kinds.
    void seed(db::Connection& c) override {
        addHead(c, "A001", "Fees", "C");
        addHead(c, "A002", kLongHead, "C");
        addTx(c, {1, "2007-05-05", "A001", 20, 0, 1, 0, "Term fee"});
        addTx(c, {2, "2007-05-05", "A002", 900, 0, 2, 0, kLongNarration});
    }
    void SetUp() override {
        CashBookWindowFixture::SetUp();
        // The tests address rows by fixed number: 1 and 2 are saved entries and 3 is spare. These
        // two checks stop a test at once if the day loads differently.
        ASSERT_EQ(grid()->textMatrix(2, 0), "2");
        ASSERT_TRUE(grid()->textMatrix(3, 1).isEmpty());
        // With recording actions under these keys a test sees what would run without any form
        // opening. A test that needs the real Add Record sets its own action afterwards.
        for (const char* key : {menuKey::addRecord, menuKey::editRecord, menuKey::deleteRecord,
                                menuKey::printReceiptsAndPayments, mainHook::columnChooser,
                                mainHook::ledgerDrillDown, mainHook::printDayCashBook})
            rec.watch(key);
    }
    FlexGrid* grid() const { return m_window->fgData; }
    QLineEdit* codeBox() const { return dayPane(m_window.get())->tbData[0]; }
    QLineEdit* headBox() const { return dayPane(m_window.get())->tbData[1]; }
    // The point comes from cellRect, so mouse events that use it go to the grid's viewport and not
    // to the grid itself.
    QPoint cellCentre(int row, int col) const { return grid()->cellRect(row, col).center(); }
    // Every cell of the row that is shown and can be selected is highlighted,
    // once the grid has caught up with its current cell.
    bool rowSelected(int row) const {
        // Lets pending events run before the selection is read; a check made straight after the
        // key or click could still see the old selection.
        QCoreApplication::processEvents();
        FlexGrid* g = grid();
        for (int c = g->fixedCols(); c < g->cols(); ++c)
            if (!g->colIsHidden(c) && !g->selectionModel()->isSelected(g->model()->index(row, c))) {
                ADD_FAILURE() << "column " << c << " of row " << row << " not selected";
                return false;
            }
        return true;
    }

    Recorder rec;
};

// The cases share one window and the hidden boxes keep their text between them, so the expected
// box texts build up and the order matters. For example, the X typed in the sixth case is still in
// Head in the last one.
TEST_F(DayGridInMainWindow, EachKeyOnTheGridReachesItsAction) {
    struct Case {
        const char* what;
        int row; // current row when the key comes
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString ran; // empty: nothing runs
        int arg;
        QString codeBox; // the hidden boxes afterwards
        QString headBox;
    };
    const QString add = QString::fromLatin1(menuKey::addRecord);
    // Trace of the boxes: 7 goes to Code; B replaces it there; with B in Code, X goes to Head and
    // Code is emptied; K then goes to Code while Head keeps X; 5 replaces K. The last three cases
    // leave 5 and X as they are. The argument is 2 when the key lands in Code, 3 for Head and 0
    // when no character is typed.
    const QList<Case> cases{
        {"Space on a spare row", 3, Qt::Key_Space, {}, add, 0, "", ""},
        {"Space on a saved row", 1, Qt::Key_Space, {}, menuKey::editRecord, 0, "", ""},
        {"Delete", 1, Qt::Key_Delete, {}, menuKey::deleteRecord, 0, "", ""},
        {"a digit starts in Code", 3, Qt::Key_7, {}, add, 2, "7", ""},
        {"a letter after a number code starts in Code", 3, Qt::Key_B, {}, add, 2, "B", ""},
        {"a letter after a letter code starts in Head", 3, Qt::Key_X, {}, add, 3, "", "X"},
        {"a shifted letter is a letter", 3, Qt::Key_K, Qt::ShiftModifier, add, 2, "K", "X"},
        {"a digit after a letter code", 3, Qt::Key_5, {}, add, 2, "5", "X"},
        {"Ctrl with a letter types nothing", 3, Qt::Key_A, Qt::ControlModifier, "", 0, "5", "X"},
        {"Alt with another letter types nothing", 3, Qt::Key_Q, Qt::AltModifier, "", 0, "5", "X"},
        {"an arrow only moves", 3, Qt::Key_Up, {}, "", 0, "5", "X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before the cell is set, so an action run by merely moving the current cell would
        // fail the case too.
        rec.clear();
        grid()->setCurrentCell(c.row, 4);
        grid()->setFocus();
        QTest::keyClick(grid(), c.key, c.mods);
        if (c.ran.isEmpty()) {
            EXPECT_TRUE(rec.ran.isEmpty()) << rec.ran.join('|').toStdString();
        } else {
            // Compares the whole list, so a key that ran two actions fails. It also guarantees
            // that the first argument read next exists.
            ASSERT_EQ(rec.ran, QStringList{c.ran});
            EXPECT_EQ(rec.args.value(0), c.arg);
        }
        EXPECT_EQ(codeBox()->text(), c.codeBox);
        EXPECT_EQ(headBox()->text(), c.headBox);
    }
    // Holds because the arrow case comes last: it starts on row 3 and Up leaves the grid on row 2.
    EXPECT_EQ(grid()->row(), 2) << "the arrow moved the current row";
    EXPECT_FALSE(codeBox()->isVisible());
    EXPECT_FALSE(headBox()->isVisible());
    EXPECT_EQ(m_msgs.count(), 0) << m_msgs.prompts().join('|').toStdString();
}

TEST_F(DayGridInMainWindow, ADigitOpensTheDayBookWithTheEntryInTheCodeColumn) {
    // Takes the place of the recording action for this key, so the digit runs the real Add Record
    // with the column the grid passes.
    MainDispatch::instance().setAction(
        menuKey::addRecord, [this](int sCol) { cashBook::dayAddRecord(*m_window, sCol); });
    // Starts on a saved row on purpose: the entry must still go to row 3, the first spare one.
    grid()->setCurrentCell(1, 4);
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_4);
    EXPECT_EQ(m_msgs.count(), 0) << m_msgs.prompts().join('|').toStdString();
    EXPECT_EQ(grid()->textMatrix(3, 0), CashBookView::entryMark());
    EXPECT_EQ(grid()->row(), 3);
    EXPECT_EQ(grid()->col(), CashBookView::colCode);
    EXPECT_EQ(codeBox()->text(), "4");
    ASSERT_TRUE(frmRP::instance());
    EXPECT_TRUE(frmRP::instance()->isVisible());
}

// Closing the Day Book with nothing kept ends the entry: the day grid's row loses its mark.
TEST_F(DayGridInMainWindow, ClosingTheDayBookWithNothingKeptTakesTheEntryMarkAway) {
    MainDispatch::instance().setAction(
        menuKey::addRecord, [this](int sCol) { cashBook::dayAddRecord(*m_window, sCol); });
    grid()->setCurrentCell(1, 4);
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_4);
    // The mark has to be there before closing, or finding the cell empty afterwards would prove
    // nothing.
    ASSERT_EQ(grid()->textMatrix(3, 0), CashBookView::entryMark());
    ASSERT_TRUE(frmRP::instance() && frmRP::instance()->isVisible());
    frmRP::instance()->cbClose_Click();
    // The form is reached again after closing, so this relies on Close hiding the instance and not
    // destroying it.
    EXPECT_FALSE(frmRP::instance()->isVisible());
    EXPECT_EQ(grid()->textMatrix(3, 0), QString());
    EXPECT_FALSE(cashBook::dayBookState().entryActive());
}

TEST_F(DayGridInMainWindow, EscOnTheGridEndsTheEntryAndSelectsTheWholeRow) {
    // Sets the flag directly, without Add Record, so the test covers just what Esc does on the
    // grid.
    cashBook::dayBookState().setEntryActive(true);
    grid()->setCurrentCell(3, 4);
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_Escape);
    EXPECT_FALSE(cashBook::dayBookState().entryActive());
    EXPECT_EQ(grid()->row(), 3);
    EXPECT_EQ(grid()->col(), 0);
    EXPECT_TRUE(rowSelected(3));
    EXPECT_TRUE(grid()->hasFocus());
    EXPECT_TRUE(rec.ran.isEmpty());
}

TEST_F(DayGridInMainWindow, AltKeysOnTheGridOpenTheMainListsItem) {
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_T, Qt::AltModifier);
    EXPECT_TRUE(m_window->lstTools->isVisible());
    EXPECT_EQ(m_window->mainMenuIndex, int(mainMenu::Tools));
    EXPECT_TRUE(rec.ran.isEmpty()) << "Alt+T is no typed letter";
    // Sent while the Tools list is still open: the second Alt key must switch the menu item
    // without a close in between.
    QTest::keyClick(grid(), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(m_window->mainMenuIndex, int(mainMenu::Print));
    EXPECT_TRUE(rec.ran.isEmpty());
}

TEST_F(DayGridInMainWindow, ClicksOnTheGrid) {
    // A click closes the date picker.
    m_window->togglePicker();
    ASSERT_TRUE(m_window->pbPick->isVisible());
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(3, 2));
    EXPECT_FALSE(m_window->pbPick->isVisible());
    EXPECT_TRUE(rowSelected(3)) << "a spare row is selected whole";

    // A double click on a spare row moves to the narration and opens nothing.
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(3, 2));
    // The click was in column 2, so landing in the narration column shows that the double click
    // moved the current cell.
    EXPECT_EQ(grid()->row(), 3);
    EXPECT_EQ(grid()->col(), CashBookView::colDesc);
    EXPECT_TRUE(rec.ran.isEmpty()) << rec.ran.join('|').toStdString();

    // On a saved row it asks for the ledger of that row.
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(2, 2));
    ASSERT_EQ(rec.ran, QStringList{mainHook::ledgerDrillDown});
    EXPECT_EQ(rec.args, QList<int>{2});
    // The busy flag must be down again once the double click has been handled.
    EXPECT_FALSE(gMain::state().gridBusy);

    // Drops the ledger call, so the list compared next holds just what the right click ran.
    rec.clear();
    QTest::mouseClick(grid()->viewport(), Qt::RightButton, {}, cellCentre(1, 3));
    EXPECT_EQ(rec.ran, QStringList{mainHook::columnChooser});
}

TEST_F(DayGridInMainWindow, ALongHeadOrNarrationShowsWholeAsTheTooltip) {
    FlexGrid* g = grid();
    struct Case {
        int row;
        int col;
        QString tip;
    };
    // The cases with a tip come first, so the later ones also show that a tip left from the cell
    // before is cleared. The Code cell of row 2 gets none, although its row has long texts.
    const QList<Case> cases{{2, CashBookView::colHead, kLongHead},
                            {2, CashBookView::colDesc, kLongNarration},
                            {1, CashBookView::colHead, ""},
                            {1, CashBookView::colDesc, ""},
                            {2, CashBookView::colCode, ""}};
    // The premise of the test: if the head fitted its column, no tooltip would be due.
    ASSERT_GT(QFontMetrics(g->font()).horizontalAdvance(kLongHead),
              g->columnWidth(CashBookView::colHead));
    for (const Case& c : cases) {
        SCOPED_TRACE(g->textMatrix(c.row, c.col).toStdString());
        const QPoint at = cellCentre(c.row, c.col);
        QTest::mouseMove(g->viewport(), at);
        EXPECT_EQ(g->toolTip(), c.tip);
        // Sends the tooltip event by hand instead of waiting for the pointer to rest. The test
        // thus checks both the text set on the grid and the popup really shown.
        QHelpEvent help(QEvent::ToolTip, at, g->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(g->viewport(), &help);
        if (c.tip.isEmpty())
            EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
        else
            EXPECT_EQ(QToolTip::text(), c.tip);
        // A tooltip fades out after a short while.
        QToolTip::hideText();
        // Waits up to 100 times 20 ms, about two seconds. Without it the popup of one case could
        // still be visible when the next expects none.
        for (int i = 0; i < 100 && QToolTip::isVisible(); ++i)
            QTest::qWait(20);
        ASSERT_FALSE(QToolTip::isVisible());
    }
}

// Whether any pixel of the label's picture is of this colour.
bool shows(QLabel* label, const QColor& color) {
    // Looks at the label as painted, not at its palette or style sheet. The match is exact, so a
    // blended pixel at the edge of a letter does not count.
    const QImage shot = label->grab().toImage();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == color) return true;
    return false;
}

TEST_F(DayGridInMainWindow, TheTitleLinksLightUpAndRunTheirReports) {
    CashBookPane* pane = dayPane(m_window.get());
    EXPECT_FALSE(pane->lblPr->isVisible());
    EXPECT_FALSE(pane->lblRP->isVisible());
    pane->showTitleLinks();
    saveShot(pane->pbTitle, QStringLiteral("title_links"));
    for (QLabel* link : {pane->lblPr, pane->lblRP}) {
        SCOPED_TRACE(link->objectName().toStdString());
        ASSERT_TRUE(link->isVisible());
        EXPECT_TRUE(link->font().bold());
        EXPECT_TRUE(link->font().underline());
        // The links have three looks: dark grey before the pointer has been there, blue without
        // underline while it is over the text, and black with the underline back afterwards. They
        // do not return to the grey.
        EXPECT_TRUE(shows(link, QColor(0x40, 0x40, 0x40)));
        QTest::mouseMove(link, link->rect().center());
        EXPECT_FALSE(link->font().underline());
        EXPECT_TRUE(shows(link, QColor(Qt::blue)));
        // The point (1, 1) is still inside the label, so the highlight must end near the corner
        // without the pointer leaving the widget.
        QTest::mouseMove(link, QPoint(1, 1));
        EXPECT_TRUE(link->font().underline());
        EXPECT_FALSE(shows(link, QColor(Qt::blue)));
        EXPECT_TRUE(shows(link, QColor(Qt::black)));
    }
    EXPECT_EQ(pane->lblRP->text(), "Receipts & Payments");
    EXPECT_FALSE(pane->lblPr->geometry().intersects(pane->lblRP->geometry()));

    QTest::mouseClick(pane->lblRP, Qt::LeftButton);
    EXPECT_EQ(rec.ran, QStringList{menuKey::printReceiptsAndPayments});
    // A recording action stands under the key, so a kind other than 0 would have been set by the
    // link itself.
    EXPECT_EQ(gMain::state().reportKind, 0) << "the item's own action sets its kind";
    rec.clear();
    QTest::mouseClick(pane->lblPr, Qt::LeftButton);
    EXPECT_EQ(rec.ran, QStringList{mainHook::printDayCashBook});
}

} // namespace
