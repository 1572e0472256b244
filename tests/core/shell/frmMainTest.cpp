/*
 * Tests of the main window that run the real form against two prepared year files, 2007 and 2008,
 * and drive it by emitted list signals, key clicks and mouse clicks. The fixture opens a session
 * on the 2007 file, and each test then builds the window, so any global state the load reads has
 * to be set before that. Menu choices go through the MainDispatch singleton, where tests put
 * recording actions in place of real ones, while scripted message and application services answer
 * questions and count quits. Results are read back from the widgets, the session state, the
 * YearBook singleton and the saved settings. Two wheel tests at the end use a bare grid without
 * the window.
 */
#include "core/shell/frmMain.h"
#include "cashbook/CashBookView.h"
#include "controls/ctrl_Button.h"
#include "controls/ctrl_ListObject.h"
#include "controls/ctrl_Panel.h"
#include "core/AppControl.h"
#include "core/AppSettings.h"
#include "core/MainDispatch.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/shell/MainLayout.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/gMouseScroll.h"
#include "core/windows/frmOpen.h"
#include "tests/support/MainWindowSession.h"
#include "tests/support/Panes.h"
#include "tests/support/YearFixture.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The view history holding entries of these kinds, oldest first.
void setHistory(ReportPane* report, std::initializer_list<int> kinds) {
    // Cleared first, so the kinds given are the whole history and the last one listed is the
    // newest.
    report->history().clear();
    for (int k : kinds) {
        reports::ViewEntry e;
        e.kind = static_cast<qint16>(k);
        e.valid = true;
        report->history().push(e);
    }
}

// Records which dispatch entries ran, with their argument.
struct Recorder {
    // Grows in step with args, one entry per call, so ran[i] was called with args[i]. The order of
    // calls is kept and repeats are not merged.
    QStringList ran;
    QList<int> args;
    // The returned action captures this recorder by pointer, so the recorder has to be alive
    // whenever the action is called.
    MainDispatch::Action action(const QString& key) {
        return [this, key](int arg) {
            ran << key;
            args << arg;
        };
    }
};

// Fixture for the window tests. Members are destroyed in reverse order of declaration, so the
// window goes before the recorder, the year files and the session it works with.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on half-made
        // year files.
        ASSERT_TRUE(m_year.ok()) << m_year.error().toStdString();
        // The fixture starts with 2007 alone. The second year gives the year box two entries and
        // the switching tests a year to go to.
        ASSERT_TRUE(m_year.createYear(2008).ok());
        for (int year : {2007, 2008}) {
            auto conn = m_year.open(year);
            ASSERT_TRUE(conn);
            // The title stored here is what the day view's heading is later compared with. Both
            // years get the same one, so the heading tells nothing about which year is open; the
            // "Cash Book 2007-08" line does.
            ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Titles (Title, Year) VALUES (?, ?)"),
                                   {QStringLiteral("Kovrin Public School"), year})
                            .ok());
            // Closed before the session opens the year, so no connection from the set-up is left
            // on the file.
            conn->close();
        }
        m_session.openYear(m_year);
        // Stands in for the real login, so a load that asks for it returns at once and leaves
        // "login" in the recorder.
        MainDispatch::instance().setAction(QString::fromLatin1(mainHook::login),
                                           m_rec.action("login"));
    }
    // The window is destroyed here, while the session, the files and the recorder still exist.
    void TearDown() override { m_window.reset(); }

    // Builds and loads the window and gives it a fixed size, so layout does not depend on the
    // screen's default. The new window is made before an old one in m_window is deleted; a test
    // that loads twice resets m_window first. The fixture keeps ownership of the pointer returned.
    frmMain* loadWindow() {
        m_window = std::make_unique<frmMain>();
        EXPECT_TRUE(m_window->Form_Load());
        m_window->resize(1200, 800);
        return m_window.get();
    }

    QStringList listItems(ctrl_ListObject* list) const {
        QStringList items;
        for (int i = 0; i < list->ListCount(); ++i)
            items << list->Caption(i);
        return items;
    }

    MainWindowSession m_session;
    YearFixture m_year{QStringLiteral("INST"), 2007};
    // Bound to parts of m_session, which is declared above and so already built when these
    // references are set.
    ScriptedMsgService& m_msgs = m_session.msgs;
    RecordingAppControl& m_app = m_session.app;
    Recorder m_rec;
    std::unique_ptr<frmMain> m_window;
};

} // namespace

TEST_F(MainWindowTest, LoadShowsTheFileAndTheMenuLists) {
    frmMain* w = loadWindow();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(listItems(w->lstMain), mainMenu::mainItems());
    // Also compared with literal names, because the tests address items by position: a reordered
    // menu would still match mainItems() but fail here.
    EXPECT_EQ(listItems(w->lstMain),
              (QStringList{"Daily Transactions", "Print/View/Export", "Chart of Accounts",
                           "Fixed Deposits", "Tools", "Final Accounts", "Exit"}));
    EXPECT_FALSE(w->lstTools->isVisible());
    EXPECT_EQ(dayPane(w)->lblSTitle->text(), QStringLiteral("Cash Book 2007-08"));
    EXPECT_EQ(dayPane(w)->lblTitle->text(), QStringLiteral("Kovrin Public School"));
    // The year 2007-08 runs from 1 April 2007, and a fresh load shows its first day.
    EXPECT_EQ(dayPane(w)->lblDate[1]->text(), QStringLiteral("01-04-2007"));
    EXPECT_EQ(w->coYear->count(), 2);
    EXPECT_EQ(w->coYear->currentText(), QStringLiteral("2007-08"));
    EXPECT_TRUE(w->lbl_Statusbar->text().startsWith(
        QStringLiteral("Kovrin Accounting System version 2.8.10")));
    EXPECT_TRUE(m_rec.ran.isEmpty()) << "logged in already: no login window";
    // On failure the recorded prompts are printed, which names the unexpected message.
    EXPECT_EQ(m_msgs.count(), 0) << m_msgs.prompts().join('|').toStdString();
}

TEST_F(MainWindowTest, LoginRunsWhenNotLoggedIn) {
    // Has to come before the load, since Form_Load is what decides whether to log in.
    gMain::state().loggedIn = false;
    loadWindow();
    EXPECT_EQ(m_rec.ran, QStringList{"login"});
}

// The start to the login builds the day view alone; the other panes come while the
// login shows, and are all there once it is done.
TEST_F(MainWindowTest, ThePanesAfterTheDayViewAreBuiltBehindTheLogin) {
    MainDispatch& dispatch = MainDispatch::instance();
    // The real factory is kept, so the wrapper below can note the moment of building and still
    // return a working pane.
    const MainDispatch::PaneFactory report = dispatch.pane(paneRole::report);
    ASSERT_TRUE(report);
    bool reportBuilt = false;
    // Starts as true so that a login which does not run at all also fails the test; only the login
    // action can turn it false.
    bool builtBeforeLogin = true;
    dispatch.setPane(paneRole::report, [&](frmMain& frame) {
        reportBuilt = true;
        return report(frame);
    });
    // Copies the flag at the moment the login starts. A pane built later, during or after the
    // login, does not change this value.
    dispatch.setAction(mainHook::login, [&](int) { builtBeforeLogin = reportBuilt; });
    gMain::state().loggedIn = false;
    frmMain* w = loadWindow();
    // The dispatch table is a singleton and the wrapper refers to local variables of this test, so
    // the real factory is put back as soon as the load is done.
    dispatch.setPane(paneRole::report, report);
    EXPECT_FALSE(builtBeforeLogin);
    EXPECT_TRUE(reportBuilt);
    ASSERT_NE(reportPane(w), nullptr);
    EXPECT_NE(dayPane(w), nullptr);
}

TEST_F(MainWindowTest, SubListsHoldTheirItemsInOrder) {
    frmMain* w = loadWindow();
    struct {
        // Position in the main list: 0 is Daily Transactions, 1 Print/View/Export, 4 Tools and 5
        // Final Accounts. Items 2 and 3 act directly and 6 is Exit, so they have no row here.
        int main;
        QStringList items;
    } cases[] = {
        {0,
         {"Add Record", "Edit Record", "Go to", "Delete Record", "New Day", "Lock Records",
          "Unlock Records"}},
        {1,
         {"Cash Book", "Receipts and Payments", "Schedules", "Ledger", "Collection of A/c",
          "Reconciliation", "List of Accounts", "Verify Ledger"}},
        {4,
         {"Open Cash Book", "Install New Year", "Previous year Posting", "Import Data",
          "Import DOS Data", "Calculator", "Compact Database", "Modify Title", "Change Password",
          "Init. Column Width", "Update Cheque Date"}},
        {5, {"Income and Expenditure", "Assets and Liabilities", "Balance Sheet"}},
    };
    for (const auto& c : cases) {
        // The lists are refilled in place: each click replaces the items left by the case before,
        // which the exact comparison below would show if any remained.
        emit w->lstMain->Click(c.main);
        EXPECT_TRUE(w->lstTools->isVisible()) << c.main;
        EXPECT_EQ(listItems(w->lstTools), c.items) << c.main;
        EXPECT_EQ(w->mainMenuIndex, c.main);
    }
}

TEST_F(MainWindowTest, EveryMenuItemReachesItsAction) {
    frmMain* w = loadWindow();
    MainDispatch& table = MainDispatch::instance();
    // Every menu key gets a recorder that stores its own key, so an item wired to the wrong action
    // shows up as the wrong name.
    for (const QString& key : MainDispatch::menuKeys())
        table.setAction(key, m_rec.action(key));
    EXPECT_TRUE(table.unregisteredMenuKeys().isEmpty());

    // Each item runs its own action, with nothing of the frame around it: no report
    // kind, no flag and no other action.
    SessionState& s = gMain::state();
    // Compares against the baseline set for each main item below: report kind 0 and import mode
    // Dos. A frame that set either one on the way to an action would be caught here, because the
    // recording actions touch neither.
    auto frameLeftNothing = [&s](const QString& key) {
        EXPECT_EQ(s.reportKind, 0) << key.toStdString();
        EXPECT_EQ(frmOpen::importMode(), frmOpen::ImportMode::Dos) << key.toStdString();
    };
    const QStringList mains = mainMenu::mainItems();
    // Stops one short of the end to leave out Exit, which asks a question instead of running a
    // dispatch entry.
    for (int i = 0; i < mains.size() - 1; ++i) {
        const QStringList subs = mainMenu::subItems(i);
        s.reportKind = 0;
        frmOpen::setImportMode(frmOpen::ImportMode::Dos);
        // A main item without a sub list is itself the key and runs on the first click.
        if (subs.isEmpty()) {
            m_rec.ran.clear();
            emit w->lstMain->Click(i);
            EXPECT_EQ(m_rec.ran, QStringList{mains[i]});
            frameLeftNothing(mains[i]);
            EXPECT_FALSE(w->lstTools->isVisible()) << "no sub list for " << mains[i].toStdString();
            continue;
        }
        for (int j = 0; j < subs.size(); ++j) {
            // Choosing a sub item hides the list, so the main item is clicked again for each one.
            emit w->lstMain->Click(i);
            // Cleared between the two clicks, so what is recorded comes from the sub item alone.
            m_rec.ran.clear();
            m_rec.args.clear();
            emit w->lstTools->Click(j);
            // The key joins both captions with a bar, as in "Daily Transactions|New Day". Captions
            // are therefore part of the wiring: renaming one changes its key.
            const QString key = MainDispatch::itemKey(mains[i], subs[j]);
            EXPECT_FALSE(w->lstTools->isVisible()) << key.toStdString();
            EXPECT_EQ(m_rec.ran, QStringList{key}) << key.toStdString();
            // A menu choice passes 0 as its argument.
            EXPECT_EQ(m_rec.args, QList<int>{0}) << key.toStdString();
            frameLeftNothing(key);
        }
    }
}

TEST_F(MainWindowTest, UnregisteredItemsDoNothing) {
    frmMain* w = loadWindow();
    // Read after the load, so it lists the keys that still have no action once the window is up.
    const QStringList missing = MainDispatch::instance().unregisteredMenuKeys();
    EXPECT_TRUE(missing.contains("Daily Transactions|Go to"));
    EXPECT_TRUE(missing.contains("Final Accounts|Balance Sheet"));
    emit w->lstMain->Click(mainMenu::Final);
    // Position 2 under Final Accounts is Balance Sheet, one of the keys just shown to be
    // unregistered. The click has to pass without a message or a quit.
    emit w->lstTools->Click(2);
    EXPECT_EQ(m_msgs.count(), 0);
    EXPECT_FALSE(m_app.quits);
}

TEST_F(MainWindowTest, ShortcutsReachTheirItems) {
    frmMain* w = loadWindow();
    MainDispatch& table = MainDispatch::instance();
    table.setAction("Chart of Accounts", m_rec.action("Chart of Accounts"));
    table.setAction("Fixed Deposits", m_rec.action("Fixed Deposits"));
    // Keys are sent to the grid, not to the window, since that is where the focus is in daily use;
    // the frame has to catch them from there.
    QWidget* target = w->fgData;

    struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        // Where this is -1 the key acts directly and ran names the action expected; otherwise ran
        // is empty and not looked at.
        int subListOf; // -1: no sub list shown
        const char* ran;
    } cases[] = {
        {Qt::Key_D, Qt::AltModifier, mainMenu::Daily, ""},
        {Qt::Key_P, Qt::AltModifier, mainMenu::Print, ""},
        {Qt::Key_T, Qt::AltModifier | Qt::ShiftModifier, mainMenu::Tools, ""},
        {Qt::Key_C, Qt::AltModifier, -1, "Chart of Accounts"},
        {Qt::Key_F, Qt::AltModifier, -1, "Fixed Deposits"},
        {Qt::Key_P, Qt::ControlModifier, mainMenu::Print, ""}, // no report on show
    };
    for (const auto& c : cases) {
        // Both results are reset, so a list or an action left by the case before cannot satisfy
        // this one.
        w->lstTools->hide();
        m_rec.ran.clear();
        QTest::keyClick(target, c.key, c.mods);
        // Ctrl+P is left out of the highlight check: it opens the print list too, but it is not a
        // choice in the main list.
        if (c.mods & Qt::AltModifier) {
            // The main list's highlight moves to the item chosen, as a click puts it.
            const int item = c.key == Qt::Key_D   ? mainMenu::Daily
                             : c.key == Qt::Key_P ? mainMenu::Print
                             : c.key == Qt::Key_T ? mainMenu::Tools
                             : c.key == Qt::Key_C ? mainMenu::Chart
                                                  : mainMenu::FixedDeposits;
            EXPECT_EQ(w->lstMain->highlighted(), item) << c.key;
        }
        if (c.subListOf >= 0) {
            EXPECT_TRUE(w->lstTools->isVisible()) << c.key;
            EXPECT_EQ(listItems(w->lstTools), mainMenu::subItems(c.subListOf)) << c.key;
            EXPECT_EQ(w->mainMenuIndex, c.subListOf);
        } else {
            EXPECT_EQ(m_rec.ran, QStringList{c.ran});
        }
    }
    // Esc hides the sub list.
    QTest::keyClick(target, Qt::Key_D, Qt::AltModifier);
    ASSERT_TRUE(w->lstTools->isVisible());
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_FALSE(w->lstTools->isVisible());
}

TEST_F(MainWindowTest, ZoomKeysSliderAndGrids) {
    frmMain* w = loadWindow();
    // One wide column, one medium and one hidden with width 0, so scaling can be told apart from
    // columns that must stay hidden.
    w->fgData->setCols(3);
    w->fgData->setRows(5);
    w->fgData->setColWidth(0, 1450);
    w->fgData->setColWidth(1, 650);
    w->fgData->setColWidth(2, 0);
    w->fgData->setRowHeight(0, 285);
    w->fgData->setRowHeight(3, 0); // hidden by a filter
    const double font0 = w->fgData->font().pointSizeF();

    QTest::keyClick(w->fgData, Qt::Key_F3);
    // F3 goes up by two steps and F2 down by two, while setZoomValue can land on any step.
    EXPECT_EQ(w->zoomValue(), 2);
    QTest::keyClick(w->fgData, Qt::Key_F3, Qt::ShiftModifier);
    QTest::keyClick(w->fgData, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(w->zoomValue(), 2) << "with a shift key held F2/F3 do nothing here";
    QTest::keyClick(w->fgData, Qt::Key_F3);
    EXPECT_EQ(w->zoomValue(), 4);
    // An odd step set directly shows that F2 counts from the current value: 3 - 2 = 1.
    w->setZoomValue(3);
    QTest::keyClick(w->fgData, Qt::Key_F2);
    EXPECT_EQ(w->zoomValue(), 1);

    // 0 -> 2 -> 4 -> 3 -> 1: the grid at 110 % of step 0.
    EXPECT_EQ(w->fgData->colWidth(0), 1595);
    EXPECT_EQ(w->fgData->colWidth(1), 715);
    EXPECT_EQ(w->fgData->colWidth(2), 0);
    // Row heights grow by a fixed 18 per step and the font by one point, unlike the widths, which
    // grow in proportion.
    EXPECT_EQ(w->fgData->rowHeight(1), 285 + 18);
    EXPECT_EQ(w->fgData->rowHeight(3), 0) << "a hidden row stays hidden";
    EXPECT_DOUBLE_EQ(w->fgData->font().pointSizeF(), font0 + 1);
    // Each change is written to the settings as text, which is what the next load reads.
    EXPECT_EQ(appSettings::getText("settings", "zoom"), QStringLiteral("1"));
    EXPECT_EQ(w->slideZoom->toolTip(), QStringLiteral("110%"));
}

TEST_F(MainWindowTest, SavedZoomIsAppliedAtLoad) {
    // Stored before the window exists, as if left by an earlier run.
    appSettings::set("settings", "zoom", "2");
    frmMain* w = loadWindow();
    EXPECT_EQ(w->zoomValue(), 2);

    // A grid the window has not seen, given sizes meant as step 0, so the results can be worked
    // out by hand.
    FlexGrid fresh;
    fresh.setCols(2);
    fresh.setRows(2);
    fresh.setColWidth(0, 1000);
    fresh.setColWidth(1, 10);
    fresh.setDefaultRowHeight(300);
    fresh.setRowHeight(1, 300);
    QFont font = fresh.font();
    font.setPointSizeF(8);
    fresh.setFont(font);
    w->updateFGZoom(&fresh);
    // At step 2 the factor is 1.2, so 1000 becomes 1200.
    EXPECT_EQ(fresh.colWidth(0), 1200);
    // A column of 10 keeps its width; the plain factor would have made it 12.
    EXPECT_EQ(fresh.colWidth(1), 10);
    // 300 + 2 * 18 = 336, and the font below goes from 8 to 8 + 2 = 10 points.
    EXPECT_EQ(fresh.rowHeight(1), 336);
    EXPECT_DOUBLE_EQ(fresh.font().pointSizeF(), 10);

    // Laid out anew and zoomed again: the same size, not zoomed twice.
    fresh.setColWidth(0, 1000);
    w->updateFGZoom(&fresh);
    EXPECT_EQ(fresh.colWidth(0), 1200);
    EXPECT_EQ(fresh.rowHeight(1), 336);
    EXPECT_DOUBLE_EQ(fresh.font().pointSizeF(), 10);

    // Without an argument: the newest report grid.
    FlexGrid* newest = w->fgReport().last();
    newest->setCols(1);
    newest->setColWidth(0, 1500);
    w->updateFGZoom();
    // 1500 * 1.2 = 1800, by the zoom value still in force from the load.
    EXPECT_EQ(newest->colWidth(0), 1800);
}

TEST_F(MainWindowTest, ZoomingDownToTheSmallestFontAndBackRestoresIt) {
    frmMain* w = loadWindow();
    QFont font = w->fgData->font();
    // A known base size: at one point per step, -5 would give 3 points and -3 would give 5, and
    // both are expected at the lower limit instead.
    font.setPointSizeF(8);
    w->fgData->setFont(font);
    w->setZoomValue(-5);
    EXPECT_DOUBLE_EQ(w->fgData->font().pointSizeF(), mainLayout::minFontPoints);
    w->setZoomValue(-3);
    EXPECT_DOUBLE_EQ(w->fgData->font().pointSizeF(), mainLayout::minFontPoints);
    w->setZoomValue(0);
    // The way back has to start from the remembered size of 8. Adding steps to the limited size
    // would end above it.
    EXPECT_DOUBLE_EQ(w->fgData->font().pointSizeF(), 8);
    w->setZoomValue(2);
    EXPECT_DOUBLE_EQ(w->fgData->font().pointSizeF(), 10);
}

TEST_F(MainWindowTest, ExitAsksAndEndsOnlyOnYes) {
    frmMain* w = loadWindow();
    // The answer is set before the click because the question is asked and answered inside the
    // emit.
    m_msgs.answer(msgCode::No);
    emit w->lstMain->Click(mainMenu::Exit);
    // Fatal on purpose: last() below needs a recorded message.
    ASSERT_EQ(m_msgs.count(), 1);
    EXPECT_EQ(m_msgs.last().prompt, QStringLiteral("Are you sure to exit the application."));
    EXPECT_EQ(m_msgs.last().title, QStringLiteral("Exit"));
    EXPECT_EQ(m_msgs.last().icon, msgCode::Exclamation);
    EXPECT_EQ(m_msgs.last().buttons, msgCode::YesNo);
    EXPECT_EQ(m_app.quits, 0);
    EXPECT_TRUE(w->isVisible());
    // After No the window falls back to the day view's menu, so the sub list of Daily Transactions
    // is on show, not an empty one.
    EXPECT_TRUE(w->lstTools->isVisible());
    EXPECT_EQ(listItems(w->lstTools), mainMenu::subItems(mainMenu::Daily));
    // The list shown acts as Daily Transactions.
    MainDispatch::instance().setAction("Daily Transactions|New Day", m_rec.action("New Day"));
    // Position 4 is New Day. It runs under Daily Transactions although Exit was the last main item
    // clicked, so the refused exit must also have moved the main menu index.
    emit w->lstTools->Click(4);
    EXPECT_EQ(m_rec.ran, QStringList{"New Day"});

    // Opens a connection, so there is one for the exit to close; without it the last check would
    // hold trivially.
    ASSERT_TRUE(gMain::openConnection(YearBook::instance().connStr()).ok());
    m_msgs.answer(msgCode::Yes);
    emit w->lstMain->Click(mainMenu::Exit);
    EXPECT_EQ(m_app.quits, 1);
    EXPECT_FALSE(YearBook::instance().connection()) << "the file is closed before the end";
}

// The title bar's close asks the question of Exit: No keeps the window, Yes ends.
TEST_F(MainWindowTest, TheTitleBarsCloseAsksAsExitDoes) {
    frmMain* w = loadWindow();
    m_msgs.answer(msgCode::No);
    // QWidget::close() returns false when the close event is refused, which is how No keeps the
    // window.
    EXPECT_FALSE(w->close());
    ASSERT_EQ(m_msgs.count(), 1);
    EXPECT_EQ(m_msgs.last().prompt, QStringLiteral("Are you sure to exit the application."));
    EXPECT_EQ(m_msgs.last().title, QStringLiteral("Exit"));
    EXPECT_EQ(m_msgs.last().buttons, msgCode::YesNo);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(m_app.quits, 0);
    m_msgs.answer(msgCode::Yes);
    EXPECT_TRUE(w->close());
    // Asked once per attempt: the end that follows Yes must not put the question a second time.
    EXPECT_EQ(m_msgs.count(), 2);
    EXPECT_EQ(m_app.quits, 1);
}

TEST_F(MainWindowTest, YearSwitchOpensTheOtherYearAndKeepsTheLogin) {
    frmMain* w = loadWindow();
    // Set after the load, so it can only still be true below if the switch carries the login over.
    gMain::state().officerLogin = true;
    const int index = w->coYear->findText(QStringLiteral("2008-09"));
    ASSERT_GE(index, 0);
    // Setting the index in code does not make a QComboBox emit activated, which is kept for the
    // user's choice, so the tests send the signal themselves after it.
    w->coYear->setCurrentIndex(index);
    emit w->coYear->activated(index);
    const SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    EXPECT_EQ(book.finYear(), 2008);
    EXPECT_EQ(book.dataFile(), m_year.pathFor(2008));
    // A year named 2008 runs from 1 April 2008 to 31 March 2009.
    EXPECT_EQ(book.yearStart(), QStringLiteral("2008-04-01"));
    EXPECT_EQ(book.yearEnd(), QStringLiteral("2009-03-31"));
    EXPECT_EQ(book.connStr(), gMain::connectionString(m_year.pathFor(2008)));
    EXPECT_TRUE(s.loggedIn);
    EXPECT_TRUE(s.officerLogin);
    EXPECT_TRUE(m_rec.ran.isEmpty()) << "no second login";
    EXPECT_EQ(dayPane(w)->lblSTitle->text(), QStringLiteral("Cash Book 2008-09"));
    EXPECT_EQ(dayPane(w)->lblDate[1]->text(), QStringLiteral("01-04-2008"));
    EXPECT_EQ(w->coYear->currentText(), QStringLiteral("2008-09"));

    // The same year again changes nothing.
    emit w->coYear->activated(w->coYear->currentIndex());
    EXPECT_EQ(book.finYear(), 2008);
    EXPECT_EQ(m_msgs.count(), 0);
}

TEST_F(MainWindowTest, YearSwitchRefusesAMissingYear) {
    frmMain* w = loadWindow();
    // An entry with no file behind it, as when a year's file has been removed while its name is
    // still listed.
    w->coYear->addItem(QStringLiteral("2010-11"));
    const int index = w->coYear->count() - 1;
    w->coYear->setCurrentIndex(index);
    emit w->coYear->activated(index);
    EXPECT_EQ(YearBook::instance().finYear(), 2007);
    EXPECT_EQ(YearBook::instance().dataFile(), m_year.path());
    ASSERT_EQ(m_msgs.count(), 1);
    EXPECT_TRUE(m_msgs.last().prompt.contains(QStringLiteral("2010-11")));
    EXPECT_EQ(m_msgs.last().title, QStringLiteral("Error"));
    EXPECT_FALSE(QFile::exists(m_year.pathFor(2010))) << "nothing created";
    // The box already showed 2010-11 when the switch was refused, so it has to be set back to the
    // year still open.
    EXPECT_EQ(w->coYear->currentText(), QStringLiteral("2007-08"));
}

TEST_F(MainWindowTest, YearSwitchReopensOnlyTheChartOfAccounts) {
    frmMain* w = loadWindow();
    // Replaced after the load, so a reopened chart is seen as a second entry in the recorder.
    MainDispatch::instance().setAction("Chart of Accounts", m_rec.action("Chart of Accounts"));
    // Reconciliation leaves kind 6 but is not the chart of accounts.
    emit w->lstMain->Click(mainMenu::Print);
    // Position 5 of the print list is Reconciliation.
    emit w->lstTools->Click(5);
    int index = w->coYear->findText(QStringLiteral("2008-09"));
    w->coYear->setCurrentIndex(index);
    emit w->coYear->activated(index);
    // The switch must go by the view opened, not by the report kind alone, or the chart would come
    // up here.
    EXPECT_TRUE(m_rec.ran.isEmpty());

    emit w->lstMain->Click(mainMenu::Chart);
    EXPECT_EQ(m_rec.ran, QStringList{"Chart of Accounts"});
    index = w->coYear->findText(QStringLiteral("2007-08"));
    w->coYear->setCurrentIndex(index);
    emit w->coYear->activated(index);
    EXPECT_EQ(YearBook::instance().finYear(), 2007);
    // The first entry is the click and the second is the year switch opening the chart again for
    // the new year.
    EXPECT_EQ(m_rec.ran, (QStringList{"Chart of Accounts", "Chart of Accounts"}));
}

TEST_F(MainWindowTest, VerifyLedgerNeedsTheOfficer) {
    frmMain* w = loadWindow();
    MainDispatch::instance().setAction(QString::fromLatin1(mainHook::verifyLedger),
                                       m_rec.action("verify"));
    m_msgs.answer(msgCode::No);
    // The first of three calls: without officer rights and answered No, nothing may run.
    w->showVerifyLedger();
    ASSERT_EQ(m_msgs.count(), 1);
    EXPECT_EQ(m_msgs.last().prompt,
              QStringLiteral("Permission Denied. Accounts Officer Login is Required.\r\n"
                             "Login as A/c Officer Now?"));
    EXPECT_EQ(m_msgs.last().title, QStringLiteral("Permit"));
    EXPECT_EQ(m_msgs.last().icon, msgCode::Information);
    EXPECT_EQ(m_msgs.last().buttons, msgCode::YesNo);
    EXPECT_TRUE(m_rec.ran.isEmpty());
    m_msgs.answer(msgCode::Yes);
    w->showVerifyLedger();
    // Yes leads to the login. The recording login grants no officer rights, so the ledger check
    // does not follow it.
    EXPECT_EQ(m_rec.ran, QStringList{"login"});
    gMain::state().officerLogin = true;
    w->showVerifyLedger();
    EXPECT_EQ(m_rec.ran, (QStringList{"login", "verify"}));
    // Still two: with the officer logged in the third call asks nothing.
    EXPECT_EQ(m_msgs.count(), 2);
}

TEST_F(MainWindowTest, DayStepsStayInTheYear) {
    frmMain* w = loadWindow();
    ASSERT_EQ(dayPane(w)->lblDate[1]->text(), QStringLiteral("01-04-2007"));
    // Already on the first day of the year, so a step back has to leave the date as it is.
    QTest::keyClick(w->fgData, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(dayPane(w)->lblDate[1]->text(), QStringLiteral("01-04-2007")) << "no day before 1 April";
    QTest::keyClick(w->fgData, Qt::Key_PageDown, Qt::ControlModifier);
    const CashBookView* view = CashBookView::installed();
    // A null view is accepted, since an installed CashBookView is not needed for day steps; if
    // there is one, it must not be left marked as stepping back.
    EXPECT_TRUE(!view || !view->dayStepBack());
    EXPECT_EQ(dayPane(w)->lblDate[1]->text().isEmpty(), false);
}

// The picker's month view is built when first asked for; what the window gave it
// before is what a month view given the same would show.
TEST_F(MainWindowTest, TheMonthViewBuiltLateShowsWhatItWasGiven) {
    struct Step {
        QDate first, last; // a range, when valid
        QDate day;         // else a day
    };
    const QDate apr07(2007, 4, 1), mar08(2008, 3, 31);
    // The order of steps matters, because a range can move a day already chosen and a later day is
    // judged against the range. The cases cover days inside, before and after it, reversed bounds,
    // a replaced range and no range.
    const struct {
        const char* name;
        QList<Step> steps;
    } cases[] = {
        {"a day in the range", {{apr07, mar08, {}}, {{}, {}, QDate(2007, 5, 2)}}},
        {"a day before the range", {{apr07, mar08, {}}, {{}, {}, QDate(2006, 1, 1)}}},
        {"a day after the range", {{apr07, mar08, {}}, {{}, {}, QDate(2009, 1, 1)}}},
        {"a range after the day", {{{}, {}, QDate(2010, 1, 1)}, {apr07, mar08, {}}}},
        {"a range the wrong way round", {{mar08, apr07, {}}, {{}, {}, QDate(2007, 9, 9)}}},
        {"a later range",
         {{apr07, mar08, {}},
          {{}, {}, QDate(2007, 6, 1)},
          {QDate(2008, 4, 1), QDate(2009, 3, 31), {}}}},
        {"no range", {{{}, {}, QDate(2001, 2, 3)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Not loaded, so no open year has supplied a range or a day and the steps are all the
        // picker knows.
        frmMain w;
        // A plain calendar given the same calls is the reference, so the expected dates follow
        // Qt's own handling of limits instead of being written out here.
        QCalendarWidget expected;
        for (const Step& step : c.steps) {
            if (step.first.isValid()) {
                w.setPickRange(step.first, step.last);
                expected.setDateRange(step.first, step.last);
            } else {
                w.setPickDay(step.day);
                expected.setSelectedDate(step.day);
            }
        }
        // Without a range the calendar has only Qt's default limits, so the test at the bounds is
        // made just for the cases that set one.
        const bool ranged = std::any_of(c.steps.begin(), c.steps.end(),
                                        [](const Step& step) { return step.first.isValid(); });
        if (ranged)
            for (const QDate& day : {expected.minimumDate().addDays(-1), expected.minimumDate(),
                                     expected.maximumDate(), expected.maximumDate().addDays(1)})
                EXPECT_EQ(w.pickHolds(day),
                          day >= expected.minimumDate() && day <= expected.maximumDate())
                    << day.toString(Qt::ISODate).toStdString();
        else
            EXPECT_TRUE(w.pickHolds(QDate(2001, 1, 1)));
        // Checked after pickHolds() as well as the setters: all of them have to answer from stored
        // values without creating the calendar.
        ASSERT_EQ(w.findChild<QCalendarWidget*>(), nullptr) << "built before it was asked for";
        QCalendarWidget* month = w.mvPick();
        EXPECT_EQ(month->selectedDate(), expected.selectedDate());
        EXPECT_EQ(month->minimumDate(), expected.minimumDate());
        EXPECT_EQ(month->maximumDate(), expected.maximumDate());
        // The page shown is compared apart from the selected day, as a calendar can show a month
        // other than that of its selection.
        EXPECT_EQ(month->monthShown(), expected.monthShown());
        EXPECT_EQ(month->yearShown(), expected.yearShown());
        // A second request returns the same calendar, not a new one.
        EXPECT_EQ(w.mvPick(), month);
    }
}

TEST_F(MainWindowTest, ALoadedYearLeavesTheMonthViewUnbuiltTillThePickerOpens) {
    frmMain* w = loadWindow();
    EXPECT_EQ(w->findChild<QCalendarWidget*>(), nullptr);
    QTest::mouseClick(dayPane(w)->lblDate[1], Qt::LeftButton);
    ASSERT_TRUE(w->pbPick->isVisible());
    // Looked up before mvPick() is called, because mvPick() builds the calendar on request and
    // would cover for a picker that had not.
    QCalendarWidget* month = w->findChild<QCalendarWidget*>();
    ASSERT_EQ(month, w->mvPick());
    EXPECT_TRUE(month->isVisible());
    EXPECT_EQ(month->selectedDate(), QDate(2007, 4, 1));
    EXPECT_EQ(month->minimumDate(), QDate(2007, 4, 1));
    EXPECT_EQ(month->maximumDate(), QDate(2008, 3, 31));
    // The panel grew to the month and hangs under the date strip, inside the window.
    EXPECT_GE(w->pbPick->height(), month->sizeHint().height());
    EXPECT_TRUE(w->rect().contains(w->pbPick->geometry())) << w->pbPick->geometry().x();
    // Esc from the month view closes the picker.
    QTest::keyClick(month->findChild<QAbstractItemView*>(), Qt::Key_Escape);
    EXPECT_FALSE(w->pbPick->isVisible());
}

// The "Date :" caption opens the picker as the day beside it does.
TEST_F(MainWindowTest, TheDateCaptionOpensThePicker) {
    frmMain* w = loadWindow();
    QTest::mouseClick(dayPane(w)->lblDate[0], Qt::LeftButton);
    ASSERT_TRUE(w->pbPick->isVisible());
    EXPECT_TRUE(w->mvPick()->isVisible());
    QTest::mouseClick(dayPane(w)->lblDate[0], Qt::LeftButton);
    EXPECT_FALSE(w->pbPick->isVisible()) << "a second click closes it, as on the day";
}

TEST_F(MainWindowTest, ResetViewsClosesTheReportView) {
    frmMain* w = loadWindow();
    // Puts the window by hand in the state a report leaves: day view hidden, report and its close
    // button shown.
    dayPane(w)->pic_Viewport->hide();
    reportPane(w)->pic_Report->show();
    reportPane(w)->pbClose->show();
    emit w->lstMain->Click(mainMenu::Daily);
    EXPECT_FALSE(reportPane(w)->pic_Report->isVisible());
    EXPECT_TRUE(dayPane(w)->pic_Viewport->isVisible());
    EXPECT_TRUE(w->fgData->isVisible());

    // With two or more history entries the one before the last is rebuilt.
    Recorder rebuilt;
    // Kind 4 is rebuilt through the print options hook and kind 7 through the ledger check hook,
    // so each gets its own recorded name.
    MainDispatch::instance().setAction(QString::fromLatin1(mainHook::printOptionsOk),
                                       rebuilt.action("options"));
    MainDispatch::instance().setAction(QString::fromLatin1(mainHook::verifyLedgerOk),
                                       rebuilt.action("verify"));
    ReportPane* report = reportPane(w);
    for (int k : {4, 7}) {
        // With {1, 4, 2} the newest entry, 2, is the view being closed and 4 is the one to go back
        // to.
        setHistory(report, {1, k, 2});
        // The pass before may have hidden the report, and the reset is meant to start from one on
        // show.
        reportPane(w)->pic_Report->show();
        w->resetViews();
        EXPECT_EQ(gMain::state().reportKind, k);
    }
    EXPECT_EQ(rebuilt.ran, (QStringList{"options", "verify"}));
}

TEST_F(MainWindowTest, LayoutFollowsTheWindowSize) {
    frmMain* w = loadWindow();
    w->resize(1280, 900);
    // Called directly, so the layout is done before the checks.
    w->Form_Resize();
    // The layout is written in twips, 1440 to the inch. At 96 dpi a pixel is 15 twips, so the
    // tolerance of 20 below allows for about one pixel of rounding.
    const int dpiW = twips::fromPx(w->width(), w);
    // Left margin 300, menu column 2295 and gap 120 put the content at 2715 twips; its width is
    // the window's less 3055.
    EXPECT_NEAR(twips::fromPx(w->cpContent->x(), w), 300 + 2295 + 120, 20);
    EXPECT_NEAR(twips::fromPx(w->cpContent->width(), w), dpiW - (2295 + 300 + 460), 20);
    EXPECT_EQ(reportPane(w)->pic_Report->geometry(), dayPane(w)->pic_Viewport->geometry());
    // QRect::right() is x + width - 1, hence the + 1 on both sides.
    EXPECT_NEAR(w->pbSlide->geometry().right() + 1, w->cpContent->geometry().right() + 1, 2);
    EXPECT_GT(w->fgData->height(), 100);
}

namespace {

// A tall grid on screen, hooked to the wheel; wheel() sends one wheel message.
struct WheelGrid {
    FlexGrid grid;
    WheelGrid() {
        grid.setCols(2);
        // Far more rows than fit in 200 pixels, so the grid has room to scroll.
        grid.setRows(200);
        // The fixed heading row is why the first scrollable row, and so the starting topRow, is 1.
        grid.setFixedRows(1);
        grid.resize(300, 200);
        grid.show();
        gMouseScroll::hookWheel(&grid);
    }
    // The body of the destructor runs before the grid member is destroyed, so the grid is unhooked
    // while it still exists.
    ~WheelGrid() { gMouseScroll::unhookWheel(&grid); }
    void wheel(int delta) {
        QWidget* vp = grid.viewport();
        // The delta is the angle in Qt's units, 120 for a usual notch, and negative values turn
        // towards the user, which scrolls down.
        QWheelEvent e(QPointF(20, 20), vp->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers at once, so the top row can be read straight after the call.
        QCoreApplication::sendEvent(vp, &e);
    }
};

} // namespace

TEST(MainWheel, OneRowPerNotchAndNothingAtTheTop) {
    WheelGrid w;
    FlexGrid& grid = w.grid;
    // A main-window grid scrolls from its mouse moves.
    QObject::connect(&grid, &FlexGrid::gridMouseMove, &grid,
                     [&grid](int, int, const QPoint&) { gMouseScroll::scrollGridByWheel(&grid); });
    ASSERT_GT(gMouseScroll::findHooked(&grid), 0);
    auto wheel = [&w](int delta) { w.wheel(delta); };
    const int top = grid.topRow();
    EXPECT_EQ(top, 1);
    wheel(120); // up at the top: nothing
    EXPECT_EQ(grid.topRow(), 1);
    wheel(-120);
    EXPECT_EQ(grid.topRow(), 2);
    // Three notches in one message still move a single row, from 2 to 3.
    wheel(-360); // one message, one row
    EXPECT_EQ(grid.topRow(), 3);
    // Two messages of -40 add up to -80, short of a notch. The third brings the sum to -120 and
    // moves one row.
    for (int i = 0; i < 2; ++i)
        wheel(-40); // touchpad: not a notch yet
    EXPECT_EQ(grid.topRow(), 3);
    wheel(-40);
    EXPECT_EQ(grid.topRow(), 4);
    wheel(120);
    EXPECT_EQ(grid.topRow(), 3);

    gMouseScroll::unhookWheel(&grid);
    EXPECT_FALSE(gMouseScroll::isHooked(&grid));
    // Unhooking clears the hooked state but keeps the grid's place in the table, and no movement
    // is left waiting.
    EXPECT_GT(gMouseScroll::findHooked(&grid), 0) << "the entry stays";
    EXPECT_EQ(gMouseScroll::takeWheel(&grid), 0);
}

TEST(MainWheel, OtherHookedGridsDoNotScroll) {
    WheelGrid w;
    // Nothing is connected to gridMouseMove here, so the notch stays recorded. A turn down is held
    // as -1 until takeWheel() collects it.
    w.wheel(-120);
    EXPECT_EQ(w.grid.topRow(), 1);
    EXPECT_EQ(gMouseScroll::takeWheel(&w.grid), -1) << "recorded, nothing scrolled it";
}

TEST_F(MainWindowTest, MainGridsAreHookedOnlyInTheDeliveredBuild) {
    gMain::state().isCompiled = false;
    frmMain* w = loadWindow();
    EXPECT_FALSE(gMouseScroll::isHooked(w->fgData));
    // The flag is read while loading, so the change needs a new window, and the old one is removed
    // first so that two do not exist at once.
    m_window.reset();
    gMain::state().isCompiled = true;
    w = loadWindow();
    EXPECT_TRUE(gMouseScroll::isHooked(w->fgData));
    EXPECT_TRUE(gMouseScroll::isHooked(w->fgReport()[0]));
}

TEST_F(MainWindowTest, YearSwitchKeepsTheYearInUseWhenTheOtherWillNotOpen) {
    frmMain* w = loadWindow();
    // A file under the other year's name that is no year file.
    {
        // The inner scope closes the file and writes it out before the switch tries to open it.
        // Truncate discards the real 2008 content, so the file exists but cannot be read as a
        // year.
        QFile bad(m_year.pathFor(2008));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write(QByteArray(8192, 'x'));
    }
    const int index = w->coYear->findText(QStringLiteral("2008-09"));
    ASSERT_GE(index, 0);
    w->coYear->setCurrentIndex(index);
    emit w->coYear->activated(index);
    YearBook& book = YearBook::instance();
    // Unlike a missing year, this failure shows only on opening, after the switch has begun, so
    // everything below checks that the 2007 state is whole again.
    EXPECT_EQ(m_msgs.count(), 1) << "the failure is said once";
    EXPECT_EQ(book.finYear(), 2007);
    EXPECT_EQ(book.dataFile(), m_year.path());
    EXPECT_EQ(book.connStr(), gMain::connectionString(m_year.path()));
    EXPECT_EQ(w->coYear->currentText(), QStringLiteral("2007-08"));
    EXPECT_EQ(dayPane(w)->lblSTitle->text(), QStringLiteral("Cash Book 2007-08"));
    EXPECT_EQ(dayPane(w)->lblTitle->text(), QStringLiteral("Kovrin Public School"));
    // The failed file is still listed; the list of years is not cut down by the attempt.
    EXPECT_EQ(w->coYear->count(), 2);
    EXPECT_TRUE(w->fgData->isVisible());
}

TEST_F(MainWindowTest, YearSwitchIgnoresTheSameYearAndYearsUpTo1990) {
    frmMain* w = loadWindow();
    // 1990 is the highest year that is passed over in silence. A later year without a file, such
    // as 2010-11, brings a message instead.
    w->coYear->addItem(QStringLiteral("1990-91"));
    for (const QString& text : {QStringLiteral("1990-91"), QStringLiteral("2007-08")}) {
        const int index = w->coYear->findText(text);
        w->coYear->setCurrentIndex(index);
        emit w->coYear->activated(index);
        EXPECT_EQ(YearBook::instance().finYear(), 2007) << text.toStdString();
        // For 1990-91 the box has to be set back; for 2007-08 it already shows the open year.
        EXPECT_EQ(w->coYear->currentText(), QStringLiteral("2007-08")) << text.toStdString();
    }
    EXPECT_EQ(m_msgs.count(), 0);
}

TEST_F(MainWindowTest, ReportItemsStartANewHistoryAndBackRebuildsFromIt) {
    frmMain* w = loadWindow();
    ReportPane* report = reportPane(w);
    // The items' own actions start the new history (none is registered here): the
    // frame leaves it alone.
    for (int j = 0; j < 7; ++j) {
        setHistory(report, {1});
        emit w->lstMain->Click(mainMenu::Print);
        emit w->lstTools->Click(j);
        // The one entry put in beforehand must still be the only one: neither cleared nor added to
        // by the frame.
        EXPECT_EQ(report->history().viewDepth(), 1) << "item " << j;
    }

    // Back to a chart-of-accounts entry: the rebuild is marked and the chart
    // counts as the view on show for a later year switch.
    MainDispatch::instance().setAction("Chart of Accounts", m_rec.action("Chart of Accounts"));
    // Kind 6, the chart of accounts, is the entry before the last and so the one to go back to.
    setHistory(report, {6, 1});
    // Cleared beforehand, so a true value afterwards can only come from resetViews().
    report->history().viewRestore = false;
    reportPane(w)->pic_Report->show();
    w->resetViews();
    EXPECT_TRUE(report->history().viewRestore);
    EXPECT_EQ(m_rec.ran, QStringList{"Chart of Accounts"});
    const int index = w->coYear->findText(QStringLiteral("2008-09"));
    w->coYear->setCurrentIndex(index);
    emit w->coYear->activated(index);
    // The second entry comes from the year switch, which treats the rebuilt chart like one opened
    // from the menu.
    EXPECT_EQ(m_rec.ran, (QStringList{"Chart of Accounts", "Chart of Accounts"}));
}

TEST_F(MainWindowTest, TotalsStripShowsTheLastRowUnderItsColumns) {
    frmMain* w = loadWindow();
    gMain::state().reportKind = 2;
    FlexGrid* g = w->fgReport()[0];
    g->setCols(6);
    g->setRows(3);
    // Amount labels 0 to 3 belong to columns 2 to 5, so column 3 fills label 1 and column 5 fills
    // label 3. Column 4, at 100 twips, is the narrow one whose total is left out.
    const int widths[] = {600, 2000, 1500, 1400, 100, 1400};
    for (int c = 0; c < 6; ++c)
        g->setColWidth(c, widths[c]);
    // Row 2 is the last of three, and the strip takes its totals from the last row.
    g->setTextMatrix(2, 3, QStringLiteral("1,000.00"));
    g->setTextMatrix(2, 4, QStringLiteral("9.00"));
    g->setTextMatrix(2, 5, QStringLiteral("991.00"));
    // Laid out while the report view is still hidden, as the builders do.
    w->Form_Resize();
    dayPane(w)->pic_Viewport->hide();
    // Shown before the checks, since isVisible() is false for a child as long as its parent is
    // hidden.
    reportPane(w)->pic_Report->show();
    EXPECT_TRUE(reportPane(w)->pbTotals->isVisible());
    EXPECT_EQ(reportPane(w)->lblTotalAmt[1]->text(), QStringLiteral("1,000.00"));
    EXPECT_EQ(reportPane(w)->lblTotalAmt[1]->toolTip(), QStringLiteral("1,000.00"));
    EXPECT_TRUE(reportPane(w)->lblTotalAmt[1]->isVisible());
    EXPECT_FALSE(reportPane(w)->lblTotalAmt[2]->isVisible()) << "a column of 100 twips shows no total";
    EXPECT_EQ(reportPane(w)->lblTotalAmt[3]->text(), QStringLiteral("991.00"));
    EXPECT_FALSE(reportPane(w)->lblTotalAmt[0]->isVisible()) << "no opening total for receipts and payments";
    // The caption has to end before the first amount on show, which is label 1 because label 0 is
    // hidden.
    EXPECT_LT(reportPane(w)->lblTotals->geometry().right(), reportPane(w)->lblTotalAmt[1]->x());

    // The sum button hides the strip and gives its room to the grid.
    const int height = g->height();
    QTest::mouseClick(reportPane(w)->cbTotal, Qt::LeftButton);
    EXPECT_FALSE(reportPane(w)->pbTotals->isVisible());
    // The strip's 375 twips and a further 180 go to the grid, 555 in all, with about two pixels of
    // tolerance at 96 dpi.
    EXPECT_NEAR(twips::fromPx(g->height() - height, w), 375 + 180, 30);
}

TEST_F(MainWindowTest, AnyKeyGivesBackTheDefaultPointer) {
    frmMain* w = loadWindow();
    // Set on the window while the key goes to the grid, so the frame has to see keys meant for its
    // children. X has no function of its own among the shortcuts tested here.
    w->setCursor(Qt::WaitCursor);
    QTest::keyClick(w->fgData, Qt::Key_X);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
}
