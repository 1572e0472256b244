// A Windows-version year file met in the real windows, offscreen: the program's
// start-up dialog asks about it, converts it on Yes, and the institution's own
// login leads to the main window on the file's day; the year switch asks too.

#include "cashbook/CashBookView.h"
#include "controls/ctrl_ListObject.h"
#include "core/AppControl.h"
#include "core/AppSettings.h"
#include "core/ImportHooks.h"
#include "core/MainDispatch.h"
#include "core/MsgService.h"
#include "core/PasswordHash.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/shell/CoreRegistration.h"
#include "core/shell/Startup.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/FolderTree.h"
#include "core/windows/JetYearOpen.h"
#include "core/windows/frmLogin.h"
#include "core/windows/frmNewAccount.h"
#include "core/windows/frmOpen.h"
#include "tests/support/Panes.h"
#include "tests/support/WindowShot.h"
#include "tests/support/openTestSupport.h"
#include "tests/transfer/TransferTestData.h"
#include "transfer/TransferRegistration.h"

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTreeView>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace transferTest;

namespace {

// Each test queues its modal handlers and message answers, calls start() to run the real start-up,
// then checks the windows, the session state and the bytes in the data folder.
class JetYearWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid() && run.isValid());
        appSettings::useFile(run.filePath("settings.ini"));
        // The start-up dialog opens in the folder of the last open.
        appSettings::set(QStringLiteral("Source"), QStringLiteral("Path"), data.path());
        // Clears the import hooks among other things, so it has to come before the registrations
        // below.
        cleanSlate();
        cashBook::installHooks(&view);
        MainDispatch::instance().setAction(QString::fromLatin1(mainHook::login),
                                           [](int) { frmLogin::showLogin(frmMain::instance()); });
        registerCore(MainDispatch::instance());
        registerImports(MainDispatch::instance());
    }
    // The window goes first, while the cash book hooks and the settings file it was built with are
    // still in place.
    void TearDown() override {
        window.reset();
        cashBook::installHooks(nullptr);
        cleanSlate();
        appSettings::useFile(QString());
    }
    // All of this is process-wide state that outlives a fixture, so it is reset both before and
    // after each test. Otherwise a lock, a session or a last open from one test would show in the
    // next.
    static void cleanSlate() {
        gMain::releaseInstanceLock();
        gMain::resetState();
        appControl::resetQuitRequest();
        frmOpen::resetLastOpen();
        frmOpen::setFileLoader({});
        importHooks::install(nullptr);
    }
    // The start-up dialogs run inside gMain::Main, so their whenModal handlers must be queued
    // before this call. If the main window is never reached, loaded stays false and the caller's
    // ASSERT_TRUE fails.
    bool start() {
        StartupOptions o;
        o.lockDir = run.path();
        o.regionalFile = run.filePath("regional.ini");
        bool loaded = false;
        o.showMainWindow = [this, &loaded] {
            window = std::make_unique<frmMain>();
            loaded = window->Form_Load();
        };
        // EXPECT and not ASSERT: gtest's fatal checks return without a value and don't compile in
        // a function returning bool.
        EXPECT_EQ(gMain::Main(o), StartResult::MainWindowShown);
        if (loaded) window->resize(1200, 800);
        return loaded;
    }
    void chooseYear(const QString& span) {
        const int index = window->coYear->findText(span);
        ASSERT_GE(index, 0) << span.toStdString();
        window->coYear->setCurrentIndex(index);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand.
        emit window->coYear->activated(index);
    }
    // Counts over the whole test, not since the last step: a question answered No and then one
    // answered Yes make 2.
    int questions() const {
        int n = 0;
        for (const MsgRequest& m : msgs.shown())
            n += m.prompt == jetYearOpen::questionText();
        return n;
    }

    // Year files live in data; settings, lock and regional file live in run. That keeps
    // folderState(data.path()) down to the year files, so its keys and size can be compared
    // exactly.
    QTemporaryDir data, run;
    ScriptedMsgService msgs;
    RecordingAppControl app;
    CashBookView view;
    std::unique_ptr<frmMain> window;
};

} // namespace

TEST_F(JetYearWindowTest, TheOpenDialogAsksConvertsAndTheLoginShowsTheFilesDay) {
    const QString jet = copyFixture("KPS2023.MDB", data.path(), "KPS2023.MDB");
    const QByteArray jetBytes = folderState(data.path()).value("KPS2023.MDB");

    // No first: nothing changes and the dialog stays; then Yes.
    int pass = 0;
    // A named std::function, because the handler has to call itself again for the second pass.
    std::function<void(frmOpen*)> drive = [&](frmOpen* d) {
        openTest::clickItem(d->fileOpen, "KPS2023.MDB");
        saveShot(d, "frmOpen-jet");
        // Queued before the key press, since the question is asked and answered while Return is
        // being handled.
        msgs.answer(pass == 0 ? msgCode::No : msgCode::Yes);
        QTest::keyClick(d->fileOpen, Qt::Key_Return);
        if (pass++ == 0) {
            EXPECT_EQ(msgs.last().prompt, jetYearOpen::questionText());
            EXPECT_EQ(msgs.last().buttons, msgCode::YesNo);
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(folderState(data.path()).keys(), QStringList{"KPS2023.MDB"});
            EXPECT_EQ(folderState(data.path()).value("KPS2023.MDB"), jetBytes);
            // The second pass waits for the dialog's event loop, so the first key press is fully
            // handled before the next. d is copied because it is a parameter that ends with this
            // call; drive and pass belong to the test body, which outlasts start().
            QTimer::singleShot(0, [&, d] { drive(d); });
        }
    };
    openTest::whenModal<frmOpen>(drive);
    openTest::whenModal<frmLogin>([](frmLogin* w) {
        saveShot(w, "frmLogin-jet");
        QTest::keyClicks(w->tbPass, "opr2023");
        QTest::keyClick(w->tbPass, Qt::Key_Return);
    });
    ASSERT_TRUE(start());

    // One question for the No pass and one for the Yes pass.
    EXPECT_EQ(questions(), 2);
    const QStringList converted = msgs.prompts().filter("The year file was converted.");
    ASSERT_EQ(converted.size(), 1) << msgs.prompts().join("\n").toStdString();
    EXPECT_TRUE(converted[0].contains("KPS2023_JET_")) << converted[0].toStdString();
    const auto files = folderState(data.path());
    ASSERT_EQ(files.size(), 2);
    // The rest of the name is the time of conversion, which this test doesn't fix, so only the
    // first 12 characters are compared. '.' sorts before '_', which puts the kept file last.
    EXPECT_EQ(files.lastKey().left(12), "KPS2023_JET_");
    EXPECT_EQ(files.last(), jetBytes) << "the Jet file is kept as it was";

    const SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    frmMain* w = window.get();
    EXPECT_TRUE(s.loggedIn);
    EXPECT_FALSE(s.officerLogin);
    EXPECT_EQ(book.dataFile(), jet);
    // The kept Jet file lies in the same folder but must not add a year to the list.
    EXPECT_EQ(book.yearList(), QStringList{"2023"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(dayPane(w)->lblTitle->text(), "Kovrin Public School");
    EXPECT_EQ(dayPane(w)->lblSTitle->text(), "Cash Book 2023-24");
    // The day of the last Transactions row; the fixture's Daybook entry of 22-05-2023 doesn't move
    // it.
    EXPECT_EQ(dayPane(w)->lblDate[1]->text(), "20-05-2023");
    EXPECT_EQ(w->fgData->textMatrix(1, 2), "101");
    EXPECT_EQ(dayPane(w)->lblCashBal->text(), "Cash: 6,200.00");
    EXPECT_EQ(book.lastRec(), 10);
    saveShot(w, "frmMain-jet");
}

TEST_F(JetYearWindowTest, TheYearSwitchAsksBeforeOpeningAWindowsVersionYear) {
    copyFixture("KPS2023.MDB", data.path(), "KPS2023.MDB");
    // The same bytes under another name, so the 2024 expected further down can only come from the
    // file name.
    const QString next = copyFixture("KPS2023.MDB", data.path(), "KPS2024.MDB");
    const QByteArray nextBytes = folderState(data.path()).value("KPS2024.MDB");
    openTest::whenModal<frmOpen>([this](frmOpen* d) {
        openTest::clickItem(d->fileOpen, "KPS2023.MDB");
        msgs.answer(msgCode::Yes);
        QTest::keyClick(d->fileOpen, Qt::Key_Return);
    });
    openTest::whenModal<frmLogin>([](frmLogin* w) {
        QTest::keyClicks(w->tbPass, "ofc2023");
        QTest::keyClick(w->tbPass, Qt::Key_Return);
    });
    ASSERT_TRUE(start());
    SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    ASSERT_TRUE(s.officerLogin);
    // The second year is listed although it is still a Jet file; the question comes only when it
    // is chosen.
    EXPECT_EQ(book.yearList(), QStringList({"2023", "2024"}));

    msgs.answer(msgCode::No);
    chooseYear("2024-25");
    EXPECT_EQ(questions(), 2);
    EXPECT_EQ(book.finYear(), 2023);
    // chooseYear had already moved the box to 2024-25, so a No has to set it back to the open
    // year.
    EXPECT_EQ(window->coYear->currentText(), "2023-24");
    EXPECT_EQ(folderState(data.path()).value("KPS2024.MDB"), nextBytes);

    msgs.answer(msgCode::Yes);
    chooseYear("2024-25");
    EXPECT_EQ(questions(), 3);
    EXPECT_EQ(book.finYear(), 2024);
    EXPECT_EQ(book.dataFile(), next);
    // No login handler is queued for the switch: the officer's login from 2023 carries over.
    EXPECT_TRUE(s.officerLogin) << "the same institution keeps its login";
    EXPECT_EQ(window->coYear->currentText(), "2024-25");
    db::Connection converted;
    EXPECT_TRUE(converted.open(next, book.dbPassword())) << "the year now open is one of ours";
}

namespace {

// Open dialogs still on screen.
QList<frmOpen*> openDialogsShown() {
    QList<frmOpen*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<frmOpen*>(w); d && d->isVisible()) shown << d;
    return shown;
}

} // namespace

TEST_F(JetYearWindowTest, AfterTheConversionAndTheLoginTheOpenDialogIsGone) {
    // Logged in to another institution first, then Tools, Open Cash Book, the
    // Windows-version file of this one: converted, its own login, and the
    // dialog closes as after any open, on the folder it showed.
    QTemporaryDir jetFolder;
    ASSERT_TRUE(jetFolder.isValid());
    const QString jet = copyFixture("KPS2023.MDB", jetFolder.path(), "KPS2023.MDB");
    // Set by hand, as start() hasn't run yet and the call that creates the file is passed no
    // password.
    YearBook::instance().setDbPassword(appSettings::dbPassword());
    NewInstitution other;
    other.title = "Other Trust";
    other.address = "Main Road";
    other.prefix = "ABC";
    other.year = 2023;
    ASSERT_TRUE(frmNewAccount::createInstitutionFile(data.filePath("ABC2023.MDB"), other));
    openTest::whenModal<frmOpen>([](frmOpen* d) {
        openTest::clickItem(d->fileOpen, "ABC2023.MDB");
        QTest::keyClick(d->fileOpen, Qt::Key_Return);
    });
    openTest::whenModal<frmLogin>([](frmLogin* w) {
        QTest::keyClicks(w->tbPass, passwordHash::initialOperatorPassword());
        QTest::keyClick(w->tbPass, Qt::Key_Return);
    });
    ASSERT_TRUE(start());
    ASSERT_TRUE(gMain::state().loggedIn);
    EXPECT_TRUE(openDialogsShown().isEmpty());

    emit window->lstMain->Click(mainMenu::Tools);
    emit window->lstTools->Click(0);
    // The QPointer turns null when the dialog is deleted, so it can still be tested after the
    // login.
    QPointer<frmOpen> d = window->findChild<frmOpen*>();
    ASSERT_TRUE(d);
    d->setFolder(jetFolder.path());
    openTest::clickItem(d->fileOpen, "KPS2023.MDB");
    QStringList foldersShown;
    // Connected only after the test's own setFolder and click, so anything recorded is a folder
    // change made by the open itself.
    QObject::connect(d->dirOpen->selectionModel(), &QItemSelectionModel::currentChanged, d,
            [&foldersShown, d](const QModelIndex& i) { foldersShown << d->dirModel->filePath(i); });
    // Starts as true, so the check below also fails if the login never appears.
    bool shownAtLogin = true;
    openTest::whenModal<frmLogin>([&](frmLogin* w) {
        shownAtLogin = d && d->isVisible();
        QTest::keyClicks(w->tbPass, "opr2023");
        QTest::keyClick(w->tbPass, Qt::Key_Return);
    });
    msgs.answer(msgCode::Yes);
    QTest::keyClick(d->fileOpen, Qt::Key_Return);

    const SessionState& s = gMain::state();
    // Opening ABC2023.MDB, already in the program's own format, asked nothing; the one question is
    // for the Jet file.
    EXPECT_EQ(questions(), 1);
    EXPECT_TRUE(s.loggedIn);
    EXPECT_EQ(YearBook::instance().dataFile(), jet);
    EXPECT_EQ(dayPane(window.get())->lblTitle->text(), "Kovrin Public School");
    EXPECT_FALSE(shownAtLogin) << "the login comes over the main window, not the dialog";
    EXPECT_TRUE(foldersShown.isEmpty()) << foldersShown.join(", ").toStdString();
    EXPECT_TRUE(openDialogsShown().isEmpty());
    QTRY_VERIFY(!d); // unloaded, as after any open
    // SetUp had stored the data folder here, so this shows that the open wrote the new one.
    EXPECT_EQ(appSettings::getText("Source", "Path"), jetFolder.path());
}
