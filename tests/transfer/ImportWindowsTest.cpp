// The import windows driven by keys and clicks, offscreen: the open dialog's
// Import on a copy of the old-format fixture, and the DOS import window.

#include "core/MainDispatch.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/windows/frmOpen.h"
#include "tests/support/FitCheck.h"
#include "tests/support/MainWindowSession.h"
#include "tests/support/WindowShot.h"
#include "tests/support/openTestSupport.h"
#include "tests/transfer/TransferTestData.h"
#include "transfer/TransferRegistration.h"
#include "transfer/frmDBFImport.h"
#include "transfer/frmXLImport.h"

#include "controls/ctrl_SkinableButton.h"
#include "controls/ctrl_TimerLabel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace transferTest;

namespace {

// Drives the open dialog's Import and the DOS and Excel import windows by keys and clicks, and
// checks the messages, the files on disk and the YearBook signals. The session stands in for the
// message boxes and the application, so prompts, restarts and quits can be read back, and answers
// are given before the click that asks. The open dialog is modal when run from the menu, so its
// driver is armed before the menu item runs. The remembered file of the open dialog is shared
// between tests and is reset on both sides of each one.
class ImportWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        registerImports(MainDispatch::instance());
        // Must match the password of the fixture files, which the windows open through YearBook.
        YearBook::instance().setDbPassword(password);
        gMain::state().isCompiled = true;
        frmOpen::resetLastOpen();
    }
    void TearDown() override { frmOpen::resetLastOpen(); }

    MainWindowSession session;
    QTemporaryDir dir;
};

} // namespace

TEST_F(ImportWindowsTest, OpenDialogImportConvertsTheOldFileAndRestartsOnce) {
    copyFixture("old_format_2006.mdb", dir.path(), "ABC2006.MDB");
    {
        // The inner block closes the file, so its text is on disk before the dialog looks at it.
        QFile text(dir.filePath("NOTE2006.MDB"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("just some text\r\n");
    }
    // Tools "Import Data": its own action puts the open dialog in import mode.
    frmOpen::setImportMode(frmOpen::ImportMode::Dos);
    int pass = 0;
    // A std::function can name itself, which lets the driver schedule its own second run. It
    // captures locals by reference; they stay alive because run() does not return until the dialog
    // has closed.
    std::function<void(frmOpen*)> drive = [&](frmOpen* d) {
        EXPECT_EQ(frmOpen::importMode(), frmOpen::ImportMode::OldFormat);
        EXPECT_TRUE(d->importOnly());
        d->setFolder(dir.path());
        openTest::clickItem(d->fileOpen, pass == 0 ? "NOTE2006.MDB" : "ABC2006.MDB");
        saveShot(d, "frmOpen-import");
        openTest::click(d->cbImport);
        // The first press finds pass at 0 and leaves it at 1, so the second run picks ABC2006.MDB
        // and schedules nothing more.
        if (pass++ == 0) {
            // A text file named .MDB: refused with its reason, nothing renamed.
            EXPECT_TRUE(session.msgs.last().prompt.startsWith(
                "The file is not a data file of the old format.\r\nNOTE2006.MDB: it is not an "
                "Access"))
                << session.msgs.last().prompt.toStdString();
            EXPECT_TRUE(QFileInfo::exists(dir.filePath("NOTE2006.MDB")));
            // The second run starts from the event loop, after this one has returned, and uses the
            // dialog that stayed open after the refusal.
            QTimer::singleShot(0, [&, d] { drive(d); });
        }
    };
    // Has to be set up before run(), which blocks inside the modal dialog.
    openTest::whenModal<frmOpen>(drive);
    // A driver that could not finish fails the test instead of leaving the dialog open.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    // 60000 ms gives the driver one minute. Closing the modal widget lets run() return, and the
    // checks after it then fail.
    guard.start(60000);
    ASSERT_TRUE(MainDispatch::instance().run(menuKey::toolsImportData));
    guard.stop();

    EXPECT_EQ(session.msgs.last().prompt,
              "New format import done successfully.\r\nApplication will Restart Now.");
    EXPECT_EQ(session.msgs.last().title, "Done");
    EXPECT_EQ(session.msgs.last().icon, msgCode::Information);
    EXPECT_EQ(session.app.restarts, 1) << "one import per press";
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("OLD_ABC2006.MDB")));
    // LockData in the converted file and lastRec() in the YearBook must agree on 11.
    EXPECT_EQ(rowsOf(dir.filePath("ABC2006.MDB"), "SELECT LockData FROM Titles"),
              QStringList{"11"});
    EXPECT_EQ(YearBook::instance().lastRec(), 11);
}

TEST_F(ImportWindowsTest, AnOldFormatFileChosenWithOkPointsToImportWhichTakesIt) {
    copyFixture("old_format_2006.mdb", dir.path(), "ABC2006.MDB");
    const auto before = folderState(dir.path());
    // The mode is set to Dos on purpose: pressing Import here must still run the old-format import
    // and not open the DOS window.
    frmOpen::setImportMode(frmOpen::ImportMode::Dos); // after the DOS import, say: Import led there
    frmOpen d;
    d.setFolder(dir.path());
    d.show();
    QApplication::setActiveWindow(&d);
    openTest::clickItem(d.fileOpen, "ABC2006.MDB");
    QTest::keyClick(d.fileOpen, Qt::Key_Return);
    // last() needs a message to return, so the test stops here if none came.
    ASSERT_GE(session.msgs.count(), 1);
    EXPECT_EQ(session.msgs.last().prompt, "Previous version data file. Import and open.");
    EXPECT_EQ(session.msgs.last().title, "Error");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.focusWidget(), d.cbImport);
    // The name stays in the box and the focus is on Import, so one more Enter converts the file
    // without choosing it again.
    EXPECT_EQ(d.tbPath->text(), "ABC2006.MDB");
    EXPECT_TRUE(YearBook::instance().dataFile().isEmpty());
    EXPECT_EQ(session.app.quits, 0);
    // The refusal must not rename or convert anything; that waits for Import.
    EXPECT_EQ(folderState(dir.path()), before);

    // Enter on Import: the old-format import of that file, then the restart.
    QTest::keyClick(d.cbImport, Qt::Key_Return);
    EXPECT_EQ(session.msgs.last().prompt,
              "New format import done successfully.\r\nApplication will Restart Now.");
    EXPECT_EQ(session.app.restarts, 1);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("OLD_ABC2006.MDB")));
    EXPECT_EQ(rowsOf(dir.filePath("ABC2006.MDB"), "SELECT LockData FROM Titles"), QStringList{"11"});
}

TEST_F(ImportWindowsTest, DosDataItemOpensTheWindowOutOfOldImportMode) {
    frmOpen::setImportMode(frmOpen::ImportMode::OldFormat);
    ASSERT_TRUE(MainDispatch::instance().run(menuKey::toolsImportDOSData));
    EXPECT_EQ(frmOpen::importMode(), frmOpen::ImportMode::Dos);
    frmDBFImport* shown = nullptr;
    // The menu action hands back no window, so the visible one is looked for among the top-level
    // widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<frmDBFImport*>(w); d && d->isVisible()) shown = d;
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->isModal());
    // A QPointer turns null when its object is deleted. The deletion may wait for the event loop,
    // so qWaitFor keeps events running, and shown must not be used after the cancel.
    QPointer<frmDBFImport> gone(shown);
    shown->cbCancel_Click();
    EXPECT_TRUE(QTest::qWaitFor([&gone] { return gone.isNull(); })) << "it deletes itself";
}

TEST_F(ImportWindowsTest, DosWindowByKeysAndClicks) {
    writeDosSet(dir.path());
    // The year list hears of the file made, once, and of nothing refused.
    QSignalSpy madeFiles(&YearBook::instance(), &YearBook::yearFilesChanged);
    // This window lives on the stack, unlike the one opened from the menu, so it can still be
    // asked for its visibility after it has closed.
    frmDBFImport w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), "Import DOS Kovrin Data");
    EXPECT_EQ(w.tbPhone->text(), "0");

    // The checks of the click, in order.
    w.tbPath->clear();
    openTest::click(w.cbImport);
    EXPECT_EQ(session.msgs.last().prompt, "Source File Path is Empty.");
    EXPECT_TRUE(w.tbPath->hasFocus());
    // The folder /none does not exist, yet the next message is about the prefix, so the prefix is
    // checked before the folder is searched.
    QTest::keyClicks(w.tbPath, QDir::toNativeSeparators(dir.path() + "/none"));
    openTest::click(w.cbImport);
    EXPECT_EQ(session.msgs.last().prompt, "Destination File Name Prefix Must not be Empty.");
    QTest::keyClicks(w.tbOutFile, "abc");
    openTest::click(w.cbImport);
    // One click gives two messages here, the missing file and then what could not be read, so the
    // last two prompts are compared.
    EXPECT_EQ(session.msgs.prompts().mid(session.msgs.count() - 2),
              QStringList({"HEAD.DBF Not Found.", "Unable to read Title, Year and Login Data."}));

    // The folder of a DOS set gets the tick.
    w.setFolder(dir.path());
    EXPECT_TRUE(w.lblOk->isVisible());
    EXPECT_EQ(w.tbPath->text(), QDir::toNativeSeparators(dir.path()));
    // The phone box takes digits and "-" only.
    w.tbPhone->setFocus();
    // End puts the cursor behind the "0" already there. Of "471-2x%q5" the x, % and q are dropped,
    // which leaves 0471-25.
    QTest::keyClick(w.tbPhone, Qt::Key_End);
    QTest::keyClicks(w.tbPhone, "471-2x%q5");
    EXPECT_EQ(w.tbPhone->text(), "0471-25");
    QTest::keyClicks(w.tbAddress, "Main Road");
    // "Main Road" has 9 characters, so 150 more would make 159; the box stops at 150.
    QTest::keyClicks(w.tbAddress, QString(150, 'x'));
    EXPECT_EQ(w.tbAddress->toPlainText().size(), 150);
    w.tbAddress->setPlainText("Main Road");
    // 7 characters are in the box and 30 more are typed, but it holds 30. The text is set back
    // afterwards because the Titles row is compared with it.
    QTest::keyClicks(w.tbPhone, "123456789012345678901234567890");
    EXPECT_EQ(w.tbPhone->text().size(), 30);
    w.tbPhone->setText("0471-25");
    saveShot(&w, "frmDBFImport");

    // An existing target: No leaves it; then Yes backs it up and imports.
    {
        QFile old(dir.filePath("ABC2005.MDB"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older");
    }
    EXPECT_EQ(madeFiles.count(), 0);
    // The answer is set first, since the question is asked and answered inside the click.
    session.msgs.answer(msgCode::No);
    openTest::click(w.cbImport);
    // The "abc" typed earlier has been completed with the year of the set, even though the answer
    // was No.
    EXPECT_EQ(w.tbOutFile->text(), "ABC2005");
    EXPECT_EQ(session.msgs.last().prompt,
              "Data File " + QDir::toNativeSeparators(dir.filePath("ABC2005.MDB")) +
                  " Exists in \"" + QDir::toNativeSeparators(dir.path()).toUpper() +
                  "\".\r\nAre you Sure to Import Anyway?");
    EXPECT_EQ(session.msgs.last().buttons, msgCode::YesNo);
    EXPECT_TRUE(w.isVisible());
    session.msgs.answer(msgCode::Yes);
    openTest::click(w.cbImport);
    EXPECT_EQ(session.msgs.last().prompt, "Data File Imported Successfully.");
    EXPECT_EQ(session.msgs.last().title, "Import");
    EXPECT_EQ(madeFiles.count(), 1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(rowsOf(dir.filePath("ABC2005.MDB"),
                     "SELECT Address, Phone, LockData FROM Titles ORDER BY rowid")
                  .value(0),
              "Main Road|0471-25|40000");
    // The underscore in the pattern matches the backup and leaves out ABC2005.MDB itself.
    const QStringList backups = QDir(dir.path()).entryList({"ABC2005_*.MDB"});
    EXPECT_EQ(backups.size(), 1);
}

namespace {

// Alt+I runs Import (an empty source path is refused), Alt+C closes; the texts show whole.
template <class Window>
void accessKeysAndFit(MainWindowSession& session, const char* shot, const char* emptyPath) {
    Window w;
    w.show();
    w.activateWindow();
    // Access keys work in the active window, so the test waits for activation and not just for the
    // window to show.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.cbImport->Caption(), "&Import");
    EXPECT_EQ(w.cbCancel->Caption(), "&Cancel");
    const QStringList cut = fitCheck::cutTexts(&w);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(" | ").toStdString();
    saveShot(&w, QString::fromLatin1(shot));
    w.tbPath->clear();
    w.tbPath->setFocus();
    // The session is shared with the caller, so messages are counted from here and not from zero.
    const int before = session.msgs.count();
    QTest::keyClick(&w, Qt::Key_I, Qt::AltModifier);
    ASSERT_EQ(session.msgs.count(), before + 1);
    EXPECT_EQ(session.msgs.last().prompt, QString::fromLatin1(emptyPath));
    // Alt+C is sent to the path box, not the window, to show that the key also works while a text
    // box has the focus.
    QTest::keyClick(w.tbPath, Qt::Key_C, Qt::AltModifier);
    EXPECT_FALSE(w.isVisible());
}

} // namespace

TEST_F(ImportWindowsTest, ImportAndCancelAnswerTheirAccessKeysAndShowTheirTextsWhole) {
    {
        // An assertion that fails in the helper leaves just the helper, so the trace tells which
        // of the two windows it was.
        SCOPED_TRACE("frmDBFImport");
        accessKeysAndFit<frmDBFImport>(session, "frmDBFImport-keys", "Source File Path is Empty.");
    }
    {
        SCOPED_TRACE("frmXLImport");
        accessKeysAndFit<frmXLImport>(session, "frmXLImport-keys",
                                      "Source File Must be Valid Excel File.");
    }
}

TEST_F(ImportWindowsTest, DosWindowReportsAFailedImportAndLeavesNoFile) {
    // The added fifth record has a narration of 101 characters, one too many, so the import fails
    // after it has read good records.
    writeDosSet(dir.path(), QString(),
                {{"41000", "20050411", "A", QString(101, 'n'), "", "", "", "1", "0"}});
    QSignalSpy madeFiles(&YearBook::instance(), &YearBook::yearFilesChanged);
    frmDBFImport w;
    w.show();
    w.setFolder(dir.path());
    // The prefix is typed in lower case with its extension and year, so the target is ABC2005.MDB,
    // the file that must not exist afterwards.
    QTest::keyClicks(w.tbOutFile, "abc2005.mdb");
    openTest::click(w.cbImport);
    EXPECT_EQ(madeFiles.count(), 0);
    EXPECT_TRUE(session.msgs.last().prompt.startsWith(
        "Failed to Import Data.\r\nKOVRIN1, record 5: Narration"))
        << session.msgs.last().prompt.toStdString();
    EXPECT_EQ(session.msgs.last().title, "Import Failed");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("ABC2005.MDB")));
    // A failed import closes the window just as a successful one does; a refused input or a No
    // leaves it open.
    EXPECT_FALSE(w.isVisible());
}
