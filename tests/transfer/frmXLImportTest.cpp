// The Import Excel Data window driven by keys and clicks, offscreen, and the open
// dialog's XL Import reaching it.

#include "transfer/frmXLImport.h"
#include "core/ImportHooks.h"
#include "core/MainDispatch.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/widgets/FolderTree.h"
#include "tests/support/MainWindowSession.h"
#include "tests/support/WindowShot.h"
#include "tests/support/openTestSupport.h"
#include "tests/transfer/SheetTestData.h"
#include "tests/transfer/TransferTestData.h"
#include "transfer/TransferRegistration.h"

#include "controls/ctrl_SkinableButton.h"
#include "tests/support/BookEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace transferTest;
using namespace sheetTest;

namespace {

// The fixture gives each test a main window session, an empty folder and a scripted answer to the
// year question. Members are built in the order declared and destroyed in reverse, so the session
// outlives the folder.
class frmXLImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        registerImports(MainDispatch::instance());
        YearBook::instance().setDbPassword(password);
        // The asker is held by frmXLImport itself, not by one window, so it must be set before a
        // click on Import can need a year. It captures this, which is why TearDown has to clear it
        // before the fixture dies.
        frmXLImport::setYearAsker([this](QWidget*) -> std::optional<QString> {
            ++asked;
            return yearAnswer;
        });
    }
    void TearDown() override { frmXLImport::setYearAsker(nullptr); }

    QString lastPrompt() const { return session.msgs.last().prompt; }

    MainWindowSession session;
    QTemporaryDir dir;
    // Left unset, this stands for Cancel in the year box.
    std::optional<QString> yearAnswer;
    int asked = 0;
};

} // namespace

// One window serves the whole test, and each step builds on the boxes, files and messages the step
// before left behind, so the order of the blocks matters.
TEST_F(frmXLImportTest, ChecksMessagesAndANewInstitutionByKeysAndClicks) {
    copySheetFixture("CashBook2012.xlsx", dir.path(), "CashBook2012.xlsx");
    copySheetFixture("CashBook2013.xls", dir.path(), "CASHBOOK2013.XLS");
    writeTextWorkbook(dir.filePath("Book1.xlsx"), {cashHeaders()});
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(dir.filePath("notes.txt")).open(QIODevice::WriteOnly);

    frmXLImport w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), "Import Excel Data");
    EXPECT_EQ(w.tbPhone->text(), "0");
    w.setFolder(dir.path());
    QStringList listed;
    for (int i = 0; i < w.filePath->count(); ++i)
        listed << w.filePath->item(i)->text();
    // The order ignores case: by character codes CASHBOOK2013.XLS would come before
    // CashBook2012.xlsx. The upper-case extension is accepted and notes.txt is left out.
    EXPECT_EQ(listed, QStringList({"Book1.xlsx", "CashBook2012.xlsx", "CASHBOOK2013.XLS"}));

    // The checks of the click, in order.
    w.tbPath->setText("notes.txt");
    openTest::click(w.cbImport);
    EXPECT_EQ(lastPrompt(), "Source File Must be Valid Excel File.");
    EXPECT_EQ(session.msgs.last().title, "Error");
    EXPECT_TRUE(w.tbPath->hasFocus());
    openTest::clickItem(w.filePath, "Book1.xlsx");
    EXPECT_EQ(w.tbPath->text(), "Book1.xlsx");
    EXPECT_TRUE(w.lblOk->isVisible());
    openTest::click(w.cbImport);
    EXPECT_EQ(lastPrompt(), "Destination File Name Prefix Must not be Empty.");
    EXPECT_TRUE(w.tbOutFile->hasFocus());
    // The extension is typed on purpose: with the year 2012 this entry must later become ABC2012,
    // without ".mdb" and in capitals.
    QTest::keyClicks(w.tbOutFile, "abc.mdb");
    // No year in the name: the box asks; Cancel, then a year out of range.
    openTest::click(w.cbImport);
    EXPECT_EQ(lastPrompt(), "No Financial Year Specified.");
    yearAnswer = "1989";
    openTest::click(w.cbImport);
    EXPECT_EQ(lastPrompt(), "No Financial Year Specified.");
    // Exactly two questions so far: the Cancel and the 1989. The clicks that failed on the source
    // file or the empty prefix stopped before asking.
    EXPECT_EQ(asked, 2);

    // The year from the name; the prefix completed and shown.
    openTest::clickItem(w.filePath, "CashBook2012.xlsx");
    // The file open in the main window is never a target.
    testBook::editFile([&](YearFile& f) { f.dataFile = dir.filePath("ABC2012.MDB"); });
    // The target now both exists and is the open file. The refusal must win over the question
    // about appending, and the count of messages below shows that only one of them appeared.
    QFile(dir.filePath("ABC2012.MDB")).open(QIODevice::WriteOnly);
    const int before = session.msgs.count();
    openTest::click(w.cbImport);
    EXPECT_EQ(w.tbOutFile->text(), "ABC2012");
    EXPECT_EQ(lastPrompt(), "Data File " + QDir::toNativeSeparators(dir.filePath("ABC2012.MDB")) +
                                " is open now. Choose another prefix.");
    EXPECT_EQ(session.msgs.count(), before + 1);
    // With no file open any more, the same target is merely an existing one, which leads to the
    // append question next.
    testBook::editFile([](YearFile& f) { f.dataFile.clear(); });

    // An existing target and No: no backup, nothing changed, the window stays.
    const auto folder = folderState(dir.path());
    // The answer is queued before the click, because the message box is answered while the click
    // is still being handled.
    session.msgs.answer(msgCode::No);
    openTest::click(w.cbImport);
    EXPECT_EQ(lastPrompt(), "Data File " + QDir::toNativeSeparators(dir.filePath("ABC2012.MDB")) +
                                " Exists.\r\nAre you Sure to Append the Data?");
    EXPECT_EQ(session.msgs.last().buttons, msgCode::YesNo);
    EXPECT_EQ(session.msgs.last().title, "XL Import");
    EXPECT_EQ(folderState(dir.path()), folder);
    EXPECT_TRUE(w.isVisible());
    // Without the old target the last import of this test creates the file instead of asking to
    // append.
    QFile::remove(dir.filePath("ABC2012.MDB"));

    // Phone takes digits and "-"; both boxes keep to their lengths.
    w.tbPhone->setFocus();
    // The caret goes behind the "0" already there, so the digits follow it: "471-2x%q5" loses x, %
    // and q and leaves "0471-25".
    QTest::keyClick(w.tbPhone, Qt::Key_End);
    QTest::keyClicks(w.tbPhone, "471-2x%q5");
    EXPECT_EQ(w.tbPhone->text(), "0471-25");
    QTest::keyClicks(w.tbAddress, QString(160, 'x'));
    EXPECT_EQ(w.tbAddress->toPlainText().size(), 150);
    w.tbAddress->setPlainText("Main Road");
    saveShot(&w, "frmXLImport");

    // A new institution: created, imported, the window closed.
    openTest::click(w.cbImport);
    EXPECT_EQ(lastPrompt(), "Data File Imported Successfully.");
    EXPECT_EQ(session.msgs.last().title, "Import");
    EXPECT_EQ(session.msgs.last().icon, msgCode::Information);
    EXPECT_FALSE(w.isVisible());
    // Address and phone are the ones left in the boxes above. Were the table empty, value(0) would
    // give an empty string and the comparison would fail without a crash.
    EXPECT_EQ(rowsOf(dir.filePath("ABC2012.MDB"),
                     "SELECT Title, Address, Phone, LockData FROM Titles ORDER BY rowid")
                  .value(0),
              "Vellamore|Main Road|0471-25|0");
    EXPECT_EQ(rowsOf(dir.filePath("ABC2012.MDB"), "SELECT COUNT(*) FROM Transactions"),
              QStringList{"3"});
    EXPECT_EQ(w.madeFolder(), QDir(dir.path()).absolutePath());
}

// The data folder is set in the year book before the window is built, and setFolder is not called,
// so the window has to find the folder, list its workbook and open the tree there by itself.
TEST_F(frmXLImportTest, TheFolderViewOpensWhereThePathBoxSaysUnderAHiddenLevelToo) {
    const QString data = dir.filePath(".local/share/Ledvora");
    ASSERT_TRUE(QDir().mkpath(data));
    copySheetFixture("CashBook2012.xlsx", data, "CashBook2012.xlsx");
    testBook::editFile([&](YearFile& f) { f.dataFolder = data; });
    frmXLImport w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.tbPath->text(), QDir::toNativeSeparators(data));
    ASSERT_EQ(w.filePath->count(), 1);
    // The tree's current row is that folder, reached from the root and in view.
    QModelIndex top = w.dirPath->currentIndex();
    ASSERT_TRUE(top.isValid());
    EXPECT_EQ(w.dirModel->filePath(top), data);
    // Climbing through the parents shows that the tree starts at the root of the file system, not
    // at the data folder.
    while (top.parent().isValid())
        top = top.parent();
    EXPECT_EQ(w.dirModel->filePath(top), QDir::rootPath());
    // qWait keeps the event loop running, so loading and scrolling still pending can finish before
    // the row's position is checked.
    QTest::qWait(300);
    EXPECT_TRUE(w.dirPath->viewport()->rect().intersects(w.dirPath->visualRect(w.dirPath->currentIndex())));
}

// The first two imports go through the hook of the open dialog, the failures through windows built
// directly. The file made by the first import is the target of both appends.
TEST_F(frmXLImportTest, AppendAfterYesAndTheFailureMessages) {
    copySheetFixture("CashBook2012.xlsx", dir.path(), "CashBook2012.xlsx");
    writeTextWorkbook(dir.filePath("Heads2012.xlsx"), {{"Date", "Code"}});
    // The open dialog's XL Import shows the window modally.
    openTest::whenModal<frmXLImport>([&](frmXLImport* w) {
        w->setFolder(dir.path());
        openTest::clickItem(w->filePath, "CashBook2012.xlsx");
        QTest::keyClicks(w->tbOutFile, "abc");
        openTest::click(w->cbImport);
    });
    importHooks::get()->showXLImport(nullptr);
    EXPECT_EQ(lastPrompt(), "Data File Imported Successfully.");

    // The same workbook again: appended after Yes, with the backup beside it.
    openTest::whenModal<frmXLImport>([&](frmXLImport* w) {
        w->setFolder(dir.path());
        openTest::clickItem(w->filePath, "CashBook2012.xlsx");
        // The full name is typed this time. The year is not added twice: the rows are found in
        // ABC2012.MDB.
        QTest::keyClicks(w->tbOutFile, "ABC2012");
        session.msgs.answer(msgCode::Yes);
        openTest::click(w->cbImport);
    });
    importHooks::get()->showXLImport(nullptr);
    EXPECT_EQ(lastPrompt(), "Data File Appended Successfully.");
    // The workbook holds three transactions, so two imports give six rows, and a highest Rec of 6
    // shows that numbering went on from 4 instead of starting again.
    EXPECT_EQ(rowsOf(dir.filePath("ABC2012.MDB"), "SELECT MAX(Rec), COUNT(*) FROM Transactions"),
              QStringList{"6|6"});
    EXPECT_EQ(QDir(dir.path()).entryList({"ABC2012_*.MDB"}).size(), 1);

    // Missing headers: their message, nothing changed.
    const auto folder = folderState(dir.path());
    frmXLImport w;
    w.show();
    w.setFolder(dir.path());
    openTest::clickItem(w.filePath, "Heads2012.xlsx");
    // No XYZ2012.MDB exists, so no question comes first, and the unchanged folder also shows that
    // no half-made target stays behind.
    QTest::keyClicks(w.tbOutFile, "XYZ");
    openTest::click(w.cbImport);
    EXPECT_TRUE(lastPrompt().startsWith("Mismatches Found in Column Headers.\r\nMust be"));
    EXPECT_EQ(session.msgs.last().title, "Import Failed");
    EXPECT_EQ(folderState(dir.path()), folder);

    // A bad row in an append: the failure with its reason and row.
    writeTextWorkbook(dir.filePath("Bad2012.xlsx"),
                      {cashHeaders(),
                       {"01-04-2012", "A001", "h", "n", "", "", "1,250.50", ""},
                       {"01-04-2012", "A001", "h", "n", "", "", "12,5O", ""}});
    // Taken after the workbook is written, so that only the import's own changes could show up as
    // a difference.
    const auto before = folderState(dir.path());
    frmXLImport w2;
    w2.show();
    w2.setFolder(dir.path());
    openTest::clickItem(w2.filePath, "Bad2012.xlsx");
    QTest::keyClicks(w2.tbOutFile, "abc");
    session.msgs.answer(msgCode::Yes);
    openTest::click(w2.cbImport);
    EXPECT_TRUE(lastPrompt().startsWith("Failed to Import/Append XL Data.\r\nRow 3: Receipts"))
        << lastPrompt().toStdString();
    EXPECT_EQ(session.msgs.last().title, "Import Failed");
    EXPECT_EQ(session.msgs.last().icon, 0);
    EXPECT_EQ(folderState(dir.path()), before);
    // This failure closes the window, unlike the No to the append question in the first test.
    EXPECT_FALSE(w2.isVisible());
}
