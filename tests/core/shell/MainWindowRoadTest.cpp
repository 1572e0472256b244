// The user's first road through the real windows, started as the program
// starts: an empty data folder, a new institution, the restart, opening its
// file, the login and the main window with its day grid; then postings as
// the Day Book hands them over, and the login that another institution's
// file asks for.

#include "tests/support/openTestSupport.h"
#include "tests/support/Panes.h"

#include "cashbook/BookPosting.h"
#include "cashbook/CashBookView.h"
#include "controls/ctrl_Button.h"
#include "controls/ctrl_ListObject.h"
#include "core/AppControl.h"
#include "core/AppSettings.h"
#include "core/ImportHooks.h"
#include "core/MainDispatch.h"
#include "core/MsgService.h"
#include "core/PasswordHash.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/Db.h"
#include "core/shell/CoreRegistration.h"
#include "core/shell/Startup.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/windows/frmLogin.h"
#include "core/windows/frmNewAccount.h"
#include "core/windows/frmOpen.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using openTest::clickItem;
using openTest::whenModal;

namespace {

// Clears the field first, so that a second attempt in the same dialog is not appended to the
// refused one. Return submits and may end the dialog, so nothing touches w after that key.
void typeLogin(frmLogin* w, const QString& text) {
    w->tbPass->clear();
    QTest::keyClicks(w->tbPass, text);
    QTest::keyClick(w->tbPass, Qt::Key_Return);
}

// Collects the captions in index order, so a test can compare the whole menu with one expected
// list.
QStringList listItems(ctrl_ListObject* list) {
    QStringList items;
    for (int i = 0; i < list->ListCount(); ++i)
        items << list->Caption(i);
    return items;
}

// Keeps what outlives a single run of the program: the two folders, the message and application
// services, the cash book view and the login count. start() can be called several times in one
// test; a later run gets a new window but finds the files and settings that an earlier one wrote.
class MainRoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_data.isValid() && m_run.isValid());
        appSettings::useFile(m_run.filePath(QStringLiteral("settings.ini")));
        // The program starts its open dialog in the folder of the last open.
        appSettings::set(QStringLiteral("Source"), QStringLiteral("Path"), m_data.path());
        cleanSlate();
        cashBook::installHooks(&m_view);
        // Counts the logins the road asks for, then shows the real window.
        MainDispatch::instance().setAction(QString::fromLatin1(mainHook::login), [this](int) {
            ++m_logins;
            // Sampled before showLogin(), as the question is what can be seen at the moment the
            // login is asked for. start() assigns m_window before it calls Form_Load(), so a login
            // during the load finds the window; with no window the flag is false.
            m_gridShownAtLogin = m_window && m_window->fgData->isVisible();
            frmLogin::showLogin(frmMain::instance());
        });
        registerCore(MainDispatch::instance());
    }
    void TearDown() override {
        // The window goes first, while the hooks and the session state it was working with are
        // still in place.
        m_window.reset();
        cashBook::installHooks(nullptr);
        cleanSlate();
        appSettings::useFile(QString());
    }
    // Clears what is held process-wide and would otherwise pass from one test to the next. SetUp()
    // calls it before the hooks go in, and TearDown() after the window is gone.
    static void cleanSlate() {
        gMain::releaseInstanceLock();
        gMain::resetState();
        appControl::resetQuitRequest();
        frmOpen::resetLastOpen();
        frmOpen::setFileLoader({});
        importHooks::install(nullptr);
    }

    // One start of the program as main() runs it: the start-up routine shows
    // the main window, whose load runs the open dialog and the login.
    bool start() {
        // Imitates the end of the previous process: window, lock, session, quit request and last
        // open all go. Without the release, Main() would meet the lock that this same process took
        // on the run before. The file loader and the import hook are not reset here as in
        // cleanSlate(), because SetUp() installs hooks only once for a test that may start several
        // times.
        m_window.reset();
        gMain::releaseInstanceLock();
        gMain::resetState();
        appControl::resetQuitRequest();
        frmOpen::resetLastOpen();
        StartupOptions o;
        o.lockDir = m_run.path();
        o.regionalFile = m_run.filePath(QStringLiteral("regional.ini"));
        // Stays false when Main() returns without calling showMainWindow, so such a start counts
        // as not loaded.
        bool loaded = false;
        o.showMainWindow = [this, &loaded] {
            m_window = std::make_unique<frmMain>();
            loaded = m_window->Form_Load();
        };
        // MainWindowShown is expected even if Form_Load() returns false: the very first start ends
        // that way, with a window made but no file open. Callers judge the load by the return
        // value of start().
        EXPECT_EQ(gMain::Main(o), StartResult::MainWindowShown);
        if (loaded) m_window->resize(1200, 800);
        return loaded;
    }

    // Opens a file of the start-up dialog and logs in with the password.
    bool startAndOpen(const QString& fileName, const QString& password) {
        // Both handlers are set up before start(), because the dialogs are modal and come up
        // inside Form_Load(): no later line of the test runs until they are closed.
        whenModal<frmOpen>([fileName](frmOpen* d) {
            clickItem(d->fileOpen, fileName);
            // Return on the list opens the file here; the first test goes through the OK button,
            // so both ways are covered.
            QTest::keyClick(d->fileOpen, Qt::Key_Return);
        });
        whenModal<frmLogin>([password](frmLogin* w) { typeLogin(w, password); });
        return start();
    }

    // A Day Book batch of new groups of one day, accepted into the open file.
    Status accept(const QString& date, const QList<QStringList>& groups) {
        YearBook& book = YearBook::instance();
        QList<dayBook::Group> batch;
        // A row holds code, narration, receipts and payments in this order. value() gives an empty
        // string for a column that is left out, where at() would assert.
        for (const QStringList& row : groups) {
            dayBook::Group g;
            g.date = date;
            g.code = row.value(0);
            g.narration = row.value(1);
            g.receipts = row.value(2);
            g.payments = row.value(3);
            // The stamp is taken from the book open at this moment, so the batch has to be built
            // after the file it is meant for has been opened.
            g.bookId = book.batchStamp();
            batch.append(g);
        }
        db::Connection c;
        // A failed open is handed back as it is, so the caller's assertion stops the test before
        // anything is posted.
        if (const Status open = c.open(book.dataFile(), book.dbPassword()); !open) return open;
        bookPosting::AcceptOptions quiet;
        // Posting is to raise no message box: the first test checks afterwards that its message
        // count has not moved.
        quiet.quiet = true;
        const auto r = bookPosting::accept(c, batch, quiet);
        // Any result but Accepted becomes a failure that carries the posting's own message.
        return r.status == dayBookAccept::AcceptStatus::Accepted ? Status::success()
                                                                 : Status::fail(r.message);
    }

    // Tools, Open Cash Book, with the file picked in that folder (not yet opened).
    frmOpen* openCashBookAt(const QString& folder, const QString& fileName) {
        frmMain* w = m_window.get();
        // Takes the user's way: Tools in the main list, then the first entry of the tools list.
        // This dialog is not handled through whenModal() as at start-up; it is found as a child of
        // the window and the caller works on it directly. Null means that no dialog came up.
        emit w->lstMain->Click(mainMenu::Tools);
        emit w->lstTools->Click(0);
        auto* d = w->findChild<frmOpen*>();
        if (!d) return nullptr;
        // The folder is set first, as the file must be in the list before it can be clicked.
        d->setFolder(folder);
        clickItem(d->fileOpen, fileName);
        return d;
    }

    // Sends a real mouse click to the grid's viewport, the widget in whose coordinates the cell's
    // centre is used. Row 0 holds the headings, so the day's first entry is row 1.
    void clickRow(int row) {
        FlexGrid* g = m_window->fgData;
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(row, 4).center());
    }

    // The year is the one in which the financial year begins: 2025 is shown as 2025-26 and its
    // book opens on 01-04-2025.
    static NewInstitution institution(const QString& title, const QString& prefix, int year,
                                      double opening) {
        NewInstitution n;
        n.title = title;
        n.address = QStringLiteral("Main Road");
        n.prefix = prefix;
        n.year = year;
        n.openingBalance = opening;
        return n;
    }

    QTemporaryDir m_data; // the data folder, empty at first
    QTemporaryDir m_run;  // settings, lock and regional store of the runs
    // Records the prompts and gives scripted answers, so no message box waits for a user.
    ScriptedMsgService m_msgs;
    // Counts requests to restart or quit; the test process itself goes on and can look at the
    // state afterwards.
    RecordingAppControl m_app;
    CashBookView m_view;
    // Declared after the services and the view, so the order of destruction would also take the
    // window down before them.
    std::unique_ptr<frmMain> m_window;
    // Adds up over all runs of one test, so checks after a second start or a second file expect
    // the total.
    int m_logins = 0;
    // Overwritten at each login, so it tells about the latest one.
    bool m_gridShownAtLogin = false;
};

} // namespace

TEST_F(MainRoad, NewInstitutionRestartOpenLoginAndTheDayGrid) {
    // First start: the open dialog on the empty folder; New creates the file.
    bool sawEmptyFolder = false;
    whenModal<frmOpen>([this, &sawEmptyFolder](frmOpen* d) {
        // Noted here and checked after start(), since the dialog is gone by then.
        sawEmptyFolder = d->fileOpen->count() == 0 && d->folder() == m_data.path();
        // The inner handler must be in place before New is clicked: the click opens a second modal
        // dialog on top of this one and returns only when that is closed.
        whenModal<frmNewAccount>([](frmNewAccount* n) {
            openTest::fillNewInstitution(n, "Kovrin Public School", "2345678", "KPS", "1000");
        });
        openTest::click(d->cbNew);
    });
    EXPECT_FALSE(start()) << "no file is open: the run ends after the restart is asked for";
    EXPECT_TRUE(sawEmptyFolder);
    EXPECT_EQ(m_app.restarts, 1);
    EXPECT_GE(m_app.quits, 1);
    EXPECT_FALSE(gMain::instanceLockHeld()) << "the restarted copy must find the lock free";
    // The name is made of the prefix and the year. The rest of the test opens this file, so it
    // stops here without it.
    ASSERT_TRUE(QFileInfo::exists(m_data.filePath("KPS2024.MDB")));
    EXPECT_EQ(m_msgs.last().prompt,
              "New Data File Created Successfully.\r\nRestarting the Application.");
    EXPECT_EQ(m_logins, 0);

    // Second start: open the new file; a wrong password, then the initial one.
    m_msgs.clear();
    bool listed = false;
    whenModal<frmOpen>([&listed](frmOpen* d) {
        listed = d->fileOpen->count() == 1;
        clickItem(d->fileOpen, "KPS2024.MDB");
        openTest::click(d->cbOk);
    });
    whenModal<frmLogin>([](frmLogin* w) {
        // Both passwords go into the same dialog: a refused one must leave it open, which the
        // single login counted below confirms.
        typeLogin(w, "not-the-password");
        typeLogin(w, passwordHash::initialOperatorPassword());
    });
    ASSERT_TRUE(start());
    EXPECT_TRUE(listed);
    EXPECT_EQ(m_logins, 1);
    EXPECT_FALSE(m_gridShownAtLogin) << "the cash book stays hidden behind the login";
    EXPECT_EQ(m_msgs.prompts(), QStringList{"Invalid Password."});
    frmMain* w = m_window.get();
    const SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    EXPECT_TRUE(s.loggedIn);
    EXPECT_FALSE(s.officerLogin);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(listItems(w->lstMain), mainMenu::mainItems());
    EXPECT_EQ(dayPane(w)->lblTitle->text(), "Kovrin Public School");
    EXPECT_EQ(dayPane(w)->lblSTitle->text(), "Cash Book 2024-25");
    EXPECT_EQ(dayPane(w)->lblDate[1]->text(), "01-04-2024");
    FlexGrid* g = w->fgData;
    EXPECT_TRUE(g->isVisible());
    // An empty day has 40 rows, heading included; the two entries posted below bring it to 42.
    EXPECT_EQ(g->rows(), 40);
    EXPECT_EQ(g->textMatrix(0, 3), "Head of Account");
    EXPECT_EQ(g->textMatrix(0, 9), "Receipts");
    // This is the opening balance of 1000 typed into the new institution's form.
    EXPECT_EQ(dayPane(w)->lblCashBal->text(), "Cash: 1,000.00");
    // No saved row is selected: the strip shows no head's figures.
    EXPECT_EQ(dayPane(w)->lblCredit->text().trimmed(), "Cr.");
    EXPECT_EQ(dayPane(w)->lblDebit->text().trimmed(), "Dr.");
    EXPECT_TRUE(dayPane(w)->cbAdd->isVisible());
    ASSERT_NE(w->tbCell, nullptr);
    EXPECT_FALSE(w->tbCell->isVisible()) << "the cell editor only carries the amount";

    // A receipt of fees and its cash side, as one Day Book batch posts them; the fees
    // account goes into the chart first, as a post needs its account.
    {
        // The block ends this connection before accept() opens its own on the same file.
        db::Connection c;
        ASSERT_TRUE(c.open(m_data.filePath("KPS2024.MDB"), book.dbPassword()));
        ASSERT_TRUE(c.exec("INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr) VALUES (?, ?, ?, ?)",
                           {"F1", "Term Fees", "D", "C"})
                        .ok());
    }
    // One amount on two sides: 500 as a receipt under F1 and 500 as a payment under C, the code of
    // cash.
    ASSERT_TRUE(accept("01-04-2024",
                       {{"F1", "Term fees", "500.00", ""}, {"C", "Fees in cash", "", "500.00"}})
                    .ok());
    // Still the one box for the wrong password, so the posting has added none.
    EXPECT_EQ(m_msgs.count(), 1) << m_msgs.prompts().join('|').toStdString();
    // The test asks for no reload between accept() and these reads, so the grid must have followed
    // the posting by itself. Column 7 shows the receipt number and column 8 the voucher number;
    // the two are counted separately, so both entries carry a 1.
    EXPECT_EQ(g->textMatrix(1, 0), "1");
    EXPECT_EQ(g->textMatrix(1, 7), "1");
    EXPECT_EQ(g->textMatrix(2, 0), "2");
    EXPECT_EQ(g->textMatrix(2, 8), "1");
    EXPECT_EQ(g->rows(), 42);
    // The batch takes cash from 1,000.00 to 1,500.00, the same figure the strip gives as the
    // balance of C once row 2 is selected.
    EXPECT_EQ(dayPane(w)->lblCashBal->text(), "Cash: 1,500.00");
    {
        // Reads the file through a new connection, so the check is on what was stored and not on
        // what the grid holds.
        db::Connection c;
        ASSERT_TRUE(c.open(m_data.filePath("KPS2024.MDB"), book.dbPassword()));
        const auto rows =
            c.query("SELECT Rec, Code, Receipt_No, Voucher_No FROM Transactions ORDER BY Rec");
        ASSERT_TRUE(rows.ok());
        ASSERT_EQ(rows->size(), 2);
        EXPECT_EQ(rows->at(0).text("Code"), "F1");
        EXPECT_EQ(rows->at(0).integer("Receipt_No"), 1);
        EXPECT_EQ(rows->at(1).text("Code"), "C");
        EXPECT_EQ(rows->at(1).integer("Voucher_No"), 1);
    }

    // Selecting rows: the panel follows the row.
    clickRow(1);
    EXPECT_EQ(dayPane(w)->lblCode[1]->text(), "F1");
    EXPECT_EQ(dayPane(w)->lblDesc[1]->text(), "Term fees");
    EXPECT_EQ(dayPane(w)->lblCredit->text(), "Cr.  500.00");
    EXPECT_EQ(dayPane(w)->lblDebit->text(), "Dr.  ");
    EXPECT_EQ(dayPane(w)->lblBal->text(), "Bal.  500.00");
    // text() returns the full string even if the label is too narrow to show it, so the width is
    // held against the size hint, and at a moment when the labels carry figures.
    for (QLabel* l : {dayPane(w)->lblCredit, dayPane(w)->lblDebit, dayPane(w)->lblBal})
        EXPECT_GE(l->width(), l->sizeHint().width()) << "cut off: " << l->text().toStdString();
    clickRow(2);
    EXPECT_EQ(dayPane(w)->lblCode[1]->text(), "C");
    EXPECT_EQ(dayPane(w)->lblBal->text(), "Bal.  1,500.00");
    EXPECT_EQ(dayPane(w)->lblCashBal->text(), "Cash: 1,500.00");
    // Row 5 lies beyond the two entries: the panel has to go blank and not keep the figures of C.
    clickRow(5);
    EXPECT_EQ(dayPane(w)->lblCode[1]->text(), "");
    EXPECT_EQ(dayPane(w)->lblCredit->text(), "Cr. ");
    EXPECT_EQ(dayPane(w)->lblDebit->text(), "Dr. ");
    EXPECT_EQ(dayPane(w)->lblBal->text(), "Bal. ");

    // Third start: the dialog opens in the data folder and the day comes back.
    m_msgs.clear();
    ASSERT_TRUE(startAndOpen("KPS2024.MDB", passwordHash::initialOperatorPassword()));
    // The third start built a new window, so both pointers are fetched again; the old ones refer
    // to destroyed widgets.
    w = m_window.get();
    g = w->fgData;
    EXPECT_EQ(m_msgs.count(), 0) << m_msgs.prompts().join('|').toStdString();
    EXPECT_EQ(dayPane(w)->lblDate[1]->text(), "01-04-2024");
    // Column 2 holds the code, 9 the receipts and 10 the payments.
    EXPECT_EQ(g->textMatrix(1, 2), "F1");
    EXPECT_EQ(g->textMatrix(1, 9), "500.00");
    EXPECT_EQ(g->textMatrix(2, 2), "C");
    EXPECT_EQ(g->textMatrix(2, 10), "500.00");
    EXPECT_EQ(g->rows(), 42);
    EXPECT_EQ(g->topRow(), 1) << "the day's rows are in view once logged in";
    EXPECT_EQ(dayPane(w)->lblCashBal->text(), "Cash: 1,500.00");
}

TEST_F(MainRoad, AnotherInstitutionAsksForItsLoginAgainAnotherYearDoesNot) {
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const QString password = appSettings::dbPassword();
    // The files are made before any start, so the password that Main() would put into the book has
    // to be set by hand. The direct connection below uses the same one.
    YearBook::instance().setDbPassword(password);
    ASSERT_TRUE(frmNewAccount::createInstitutionFile(
        m_data.filePath("KPS2024.MDB"), institution("Kovrin Public School", "KPS", 2024, 1000)));
    ASSERT_TRUE(frmNewAccount::createInstitutionFile(
        m_data.filePath("KPS2025.MDB"), institution("Kovrin Public School", "KPS", 2025, 2000)));
    ASSERT_TRUE(frmNewAccount::createInstitutionFile(other.filePath("ABC2024.MDB"),
                                                     institution("Other Trust", "ABC", 2024, 50)));
    {
        db::Connection c;
        ASSERT_TRUE(c.open(m_data.filePath("KPS2024.MDB"), password));
        // Written straight into the file, with the year first in the date: 2024-06-03 is shown as
        // 03-06-2024. The book must open on the day of this entry and not on 1 April.
        ASSERT_TRUE(c.exec(
            "INSERT INTO Transactions (Rec, RDate, Code, Narration, Receipt_No, Receipts, Payments)"
            " VALUES (1, '2024-06-03', 'F1', 'Fees', 1, 700, 0)"));
    }

    // The Accounts Officer logs in to the first institution.
    ASSERT_TRUE(startAndOpen("KPS2024.MDB", passwordHash::initialOfficerPassword()));
    frmMain* w = m_window.get();
    SessionState& s = gMain::state();
    EXPECT_EQ(m_logins, 1);
    EXPECT_TRUE(s.officerLogin);
    EXPECT_EQ(dayPane(w)->lblDate[1]->text(), "03-06-2024");
    EXPECT_EQ(w->fgData->textMatrix(1, 2), "F1");
    clickRow(1);
    EXPECT_EQ(dayPane(w)->lblBal->text(), "Bal.  700.00");

    // Another year of the same institution keeps the login and shows that year's book.
    const int index = w->coYear->findText("2025-26");
    ASSERT_GE(index, 0);
    w->coYear->setCurrentIndex(index);
    // Qt emits activated() only when the user picks an entry, not for setCurrentIndex(), so the
    // test sends the signal itself.
    emit w->coYear->activated(index);
    EXPECT_EQ(m_logins, 1);
    EXPECT_TRUE(s.loggedIn);
    EXPECT_TRUE(s.officerLogin);
    EXPECT_EQ(dayPane(w)->lblSTitle->text(), "Cash Book 2025-26");
    EXPECT_EQ(dayPane(w)->lblDate[1]->text(), "01-04-2025");
    EXPECT_EQ(w->fgData->textMatrix(1, 2), "") << "the earlier year's rows must not show";
    EXPECT_EQ(dayPane(w)->lblCashBal->text(), "Cash: 2,000.00");
    EXPECT_EQ(dayPane(w)->lblBal->text().trimmed(), "Bal.");
    // The record count goes with the year's file: 2025 has no entries, so the 1 of the year before
    // must not remain.
    EXPECT_EQ(YearBook::instance().lastRec(), 0);

    // Tools, Open Cash Book, a file of another institution: its own login, and
    // the officer's rights of the first one do not come along.
    frmOpen* d = openCashBookAt(other.path(), "ABC2024.MDB");
    ASSERT_NE(d, nullptr);
    whenModal<frmLogin>([](frmLogin* login) {
        // The officer's password with a letter added is refused, then the operator's is accepted.
        // Logging in with the lesser rights is what makes a leftover officerLogin show up below.
        typeLogin(login, passwordHash::initialOfficerPassword() + "x");
        typeLogin(login, passwordHash::initialOperatorPassword());
    });
    m_msgs.clear();
    openTest::click(d->cbOk);
    EXPECT_EQ(m_logins, 2);
    EXPECT_FALSE(m_gridShownAtLogin) << "another institution's book stays hidden until its login";
    EXPECT_EQ(m_msgs.prompts(), QStringList{"Invalid Password."});
    EXPECT_TRUE(s.loggedIn);
    EXPECT_FALSE(s.officerLogin);
    EXPECT_EQ(dayPane(w)->lblTitle->text(), "Other Trust");
    EXPECT_TRUE(w->fgData->isVisible());
    EXPECT_EQ(dayPane(w)->lblCashBal->text(), "Cash: 50.00");
    EXPECT_EQ(dayPane(w)->lblBal->text().trimmed(), "Bal.") << "no head balance of the file before";
    EXPECT_EQ(m_app.quits, 0);

    // The scope goes with the session.
    EXPECT_TRUE(YearBook::instance().loginScope().noted);
    // The scope is kept in YearBook but cleared through the session's reset, so a login noted in
    // one session can't count for the next.
    gMain::resetState();
    EXPECT_FALSE(YearBook::instance().loginScope().noted);
    EXPECT_TRUE(YearBook::instance().loginScope().dataFolder.isEmpty());
}

TEST_F(MainRoad, CancellingTheLoginOfAnotherInstitutionEndsTheRun) {
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    YearBook::instance().setDbPassword(appSettings::dbPassword());
    ASSERT_TRUE(frmNewAccount::createInstitutionFile(
        m_data.filePath("KPS2024.MDB"), institution("Kovrin Public School", "KPS", 2024, 0)));
    ASSERT_TRUE(frmNewAccount::createInstitutionFile(other.filePath("ABC2024.MDB"),
                                                     institution("Other Trust", "ABC", 2024, 0)));
    ASSERT_TRUE(startAndOpen("KPS2024.MDB", passwordHash::initialOperatorPassword()));
    // The window already shows the first book when the second login is cancelled. The run must not
    // fall back to that book: the session is logged out, the grid is hidden and a quit is asked
    // for.
    frmMain* w = m_window.get();
    frmOpen* d = openCashBookAt(other.path(), "ABC2024.MDB");
    ASSERT_NE(d, nullptr);
    whenModal<frmLogin>(
        [](frmLogin* login) { QTest::mouseClick(login->cbCancel, Qt::LeftButton); });
    openTest::click(d->cbOk);
    EXPECT_EQ(m_logins, 2);
    EXPECT_FALSE(gMain::state().loggedIn);
    EXPECT_GE(m_app.quits, 1);
    EXPECT_FALSE(w->fgData->isVisible());
}

// The Accounts Officer's rights belong to the login of the institution open: another
// year of it keeps them, a file that can't be read changes nothing, and another
// institution's file has what its own login gives, there and back.
TEST_F(MainRoad, VerifyLedgerFollowsTheLoginOfTheInstitutionOpen) {
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    YearBook::instance().setDbPassword(appSettings::dbPassword());
    for (int year : {2024, 2025})
        ASSERT_TRUE(frmNewAccount::createInstitutionFile(
            m_data.filePath(QStringLiteral("KPS%1.MDB").arg(year)),
            institution("Kovrin Public School", "KPS", year, 0)));
    ASSERT_TRUE(frmNewAccount::createInstitutionFile(other.filePath("ABC2024.MDB"),
                                                     institution("Other Trust", "ABC", 2024, 0)));
    {
        // The name has the usual pattern, so the dialog lists the file, but its 8192 equal bytes
        // are no database. The block closes it, and so writes it out, before the program tries to
        // open it.
        QFile bad(other.filePath("ZZZ2024.MDB"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write(QByteArray(8192, 'x'));
    }
    ASSERT_TRUE(startAndOpen("KPS2024.MDB", passwordHash::initialOfficerPassword()));
    frmMain* w = m_window.get();
    // The action behind the hook is replaced by a counter, so showVerifyLedger() is tested only
    // for whether it lets the user through.
    int verified = 0;
    MainDispatch::instance().setAction(QString::fromLatin1(mainHook::verifyLedger),
                                       [&verified](int) { ++verified; });
    const QString officer = passwordHash::initialOfficerPassword();
    const QString operatorPass = passwordHash::initialOperatorPassword();
    // The steps build on one another: each begins with the institution and the rights the one
    // before has left, so their order is part of the test. The first moves to 2025 and the second
    // back to 2024 without a login. Going back to the first institution later asks again, and an
    // operator's login there is not raised to the officer's rights held at the beginning.
    const struct {
        const char* step;
        QString folder;   // empty: the year list's 2025-26
        QString fileName;
        QString login;    // typed when a login is asked; empty: none may be asked
        const char* title;
        bool permitted;
    } steps[] = {
        {"another year by the year list", {}, {}, {}, "Kovrin Public School", true},
        {"another year by the open dialog", m_data.path(), "KPS2024.MDB", {}, "Kovrin Public School",
         true},
        {"a file that can't be read", other.path(), "ZZZ2024.MDB", {}, "Kovrin Public School", true},
        {"another institution, operator", other.path(), "ABC2024.MDB", operatorPass, "Other Trust",
         false},
        {"back, operator", m_data.path(), "KPS2024.MDB", operatorPass, "Kovrin Public School",
         false},
        {"another institution, officer", other.path(), "ABC2024.MDB", officer, "Other Trust", true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        // The login count runs on through the loop, so a step is judged by the difference.
        const int logins = m_logins;
        if (step.folder.isEmpty()) {
            const int index = w->coYear->findText("2025-26");
            ASSERT_GE(index, 0);
            w->coYear->setCurrentIndex(index);
            emit w->coYear->activated(index);
        } else {
            frmOpen* d = openCashBookAt(step.folder, step.fileName);
            ASSERT_NE(d, nullptr);
            const QString typed = step.login;
            // Where no login is due, no handler waits for one, and m_logins must not move.
            if (!typed.isEmpty())
                whenModal<frmLogin>([typed](frmLogin* login) { typeLogin(login, typed); });
            // The dialog may be deleted once the file is open. The guarded pointer turns null
            // then, where d would dangle.
            const QPointer<frmOpen> dialog(d);
            openTest::click(d->cbOk);
            // A dialog still showing after the click, as can happen with the unreadable file, is
            // closed by hand.
            if (dialog && dialog->isVisible()) dialog->close();
            // The next step's dialog is a new one.
            EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog.isNull(); }));
        }
        EXPECT_EQ(m_logins, logins + (step.login.isEmpty() ? 0 : 1));
        EXPECT_TRUE(gMain::state().loggedIn);
        EXPECT_EQ(dayPane(w)->lblTitle->text(), step.title);
        m_msgs.clear();
        // Messages from opening the file have just been cleared, so the counts below concern the
        // permission check alone. No is the answer to the refusal, and it must end there with one
        // box.
        m_msgs.answer(msgCode::No);
        const int before = verified;
        w->showVerifyLedger();
        EXPECT_EQ(verified, before + (step.permitted ? 1 : 0));
        if (step.permitted) {
            EXPECT_EQ(m_msgs.count(), 0) << m_msgs.prompts().join('|').toStdString();
        } else {
            ASSERT_EQ(m_msgs.count(), 1);
            EXPECT_TRUE(m_msgs.last().prompt.startsWith(
                "Permission Denied. Accounts Officer Login is Required."));
        }
    }
    // No step, the unreadable file included, may ask the program to quit.
    EXPECT_EQ(m_app.quits, 0);
}
