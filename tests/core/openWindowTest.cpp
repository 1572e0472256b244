/*
 * Drives the file-opening dialog frmOpen and the new-institution dialog frmNewAccount through real
 * clicks and keys, in a temporary folder. Message boxes, restarts and quits are recorded instead
 * of carried out, so tests count them and read their texts. The outcome is then checked in the
 * session state, in the year files on disk and in the dialog itself. The session state, the last
 * opened file, the file loader and the import hooks outlive a dialog, so the fixture sets them to
 * a known start before each test.
 */
#include "tests/support/openTestSupport.h"

#include "core/AppControl.h"
#include "core/AppSettings.h"
#include "core/ImportHooks.h"
#include "core/MsgService.h"
#include "core/PasswordHash.h"
#include "core/SessionState.h"
#include "core/data/YearLoader.h"
#include "core/windows/frmNewAccount.h"
#include "core/windows/frmOpen.h"

#include "controls/ctrl_TimerLabel.h"

#include <QApplication>
#include <QFile>
#include <QFileSystemModel>
#include <QTreeView>
#include <QWheelEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

using namespace openTest;

namespace {

// Records each import call and lets a test choose the outcome through succeed and xlMakes.
class FakeImports : public ImportHooks {
public:
    Status importNewData() override {
        ++imports;
        // Path and existence are noted during the call, because the dialog renames the file around
        // the import and a failed import gets its old name back; a check made afterwards would
        // miss the state the importer saw.
        seenOldPath = gMain::state().oldFilePath;
        oldExistedThen = QFile::exists(seenOldPath);
        return succeed ? Status::success() : Status::fail("Import failed.");
    }
    void showDBFImport(QWidget*) override { ++dbf; }
    void showXLImport(QWidget*) override {
        ++xl;
        // Creating a real year file lets a test see whether the dialog reads its folder again
        // after the import.
        if (!xlMakes.isEmpty())
            gNewMDB::createDataFile(xlMakes, password);
    }
    QString xlMakes;  // a year file the Excel import makes
    bool succeed = true;
    int imports = 0, dbf = 0, xl = 0;
    QString seenOldPath;
    bool oldExistedThen = false;
};

// GoogleTest builds a new fixture object for each test, so the folder starts empty and the
// message, restart and quit counts start afresh.
class OpenWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        gMain::resetState();
        // The same password is used when tests create or open year files directly, so the dialog
        // can open what they made.
        gMain::state().dbPassword = password;
        gMain::state().isCompiled = true;
        frmOpen::resetLastOpen();
        // An empty loader removes a counting one left by an earlier test, whose captured local
        // variable no longer exists.
        frmOpen::setFileLoader({});
        importHooks::install(nullptr);
    }
    void TearDown() override {
        // A test's FakeImports is a local object, already destroyed when this runs, so the
        // installed pointer must not be kept.
        importHooks::install(nullptr);
        gMain::resetState();
        frmOpen::resetLastOpen();
    }
    std::unique_ptr<frmOpen> openDialog() {
        auto d = std::make_unique<frmOpen>();
        d->setFolder(dir.path());
        d->show();
        // Focus checks and key events need an active window; showing the dialog alone doesn't
        // ensure that.
        QApplication::setActiveWindow(d.get());
        return d;
    }
    // Clicking a name copies it to tbPath, and Return in the list then opens it. The dialog is
    // gone when this returns, so callers look at the session state.
    void openFile(const QString& name) {
        auto d = openDialog();
        clickItem(d->fileOpen, name);
        EXPECT_EQ(d->tbPath->text(), name);
        QTest::keyClick(d->fileOpen, Qt::Key_Return);
    }
    // Types a name, presses OK and requires exactly one new message and no open file. Returns that
    // message, or an empty text if none came, so that last() isn't called on an empty list.
    QString refusal(frmOpen& d, const QString& typed) {
        const int before = msgs.count();
        d.tbPath->setText(typed);
        click(d.cbOk);
        EXPECT_EQ(msgs.count(), before + 1) << typed.toStdString();
        EXPECT_TRUE(gMain::state().dataFile.isEmpty());
        return msgs.count() > before ? msgs.last().prompt : QString();
    }

    QTemporaryDir dir;
    ScriptedMsgService msgs;
    RecordingAppControl app;
};

} // namespace

TEST_F(OpenWindowTest, NewInstitutionFromAnEmptyFolderThenOpeningItLoadsIt) {
    auto d = openDialog();
    EXPECT_EQ(d->fileOpen->count(), 0);
    // The handler has to be in place before the click: it works the window that the click brings
    // up, and the lines after the click already expect that window to be finished.
    whenModal<frmNewAccount>([](frmNewAccount* n) {
        openTest::fillNewInstitution(n, "Kovrin Trust", "2345", "KOV", "1500.50");
    });
    click(d->cbNew);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(app.restarts, 1);
    ASSERT_GE(msgs.count(), 1);
    EXPECT_EQ(msgs.last().prompt, "New Data File Created Successfully.\r\nRestarting the Application.");
    EXPECT_EQ(msgs.last().icon, 64);
    EXPECT_EQ(msgs.last().title, "New Account");

    const QString path = dir.filePath("KOV2024.MDB");
    {
        // The block ends this connection's life before the dialog opens the same file further
        // down.
        db::Connection c;
        ASSERT_TRUE(c.open(path, password));
        // Titles holds two rows in insertion order. The first carries the institution and the
        // operator's password hash; the second has no Title and carries the officer's hash.
        const auto titles = c.query("SELECT * FROM Titles ORDER BY rowid");
        ASSERT_EQ(titles->size(), 2);
        const db::Row& t = titles->at(0);
        EXPECT_EQ(t.text("Title"), "Kovrin Trust");
        EXPECT_EQ(t.integer("Year"), 2024);
        EXPECT_EQ(t.text("Address"), "Main Road");
        EXPECT_EQ(t.text("Phone"), "080-2345");
        EXPECT_EQ(t.text("EMail"), "office@kovrin");
        EXPECT_EQ(t.integer("LockData"), 0);
        EXPECT_TRUE(passwordHash::isHash(t.text("LogIn")));
        EXPECT_TRUE(passwordHash::verify(t.text("LogIn"), passwordHash::initialOperatorPassword()).match);
        EXPECT_TRUE(titles->at(1).isNull("Title"));
        EXPECT_TRUE(passwordHash::verify(titles->at(1).text("LogIn"), passwordHash::initialOfficerPassword()).match);
        // A new file starts with a single head, the cash account C, which takes its opening
        // balance from the form: 1500.50 typed, 1500.5 stored.
        const auto heads = c.query("SELECT * FROM Heads");
        ASSERT_EQ(heads->size(), 1);
        const db::Row& h = heads->at(0);
        EXPECT_EQ(h.text("Code"), "C");
        EXPECT_EQ(h.text("Head_AC"), "Cash Account");
        EXPECT_EQ(h.text("G_D"), "G");
        EXPECT_EQ(h.text("Cr_Dr"), "D");
        EXPECT_EQ(h.text("Type_IE"), "IE");
        EXPECT_EQ(h.integer("Level"), 1);
        EXPECT_DOUBLE_EQ(h.number("OBalance"), 1500.5);
        EXPECT_EQ(h.text("Phone"), "2345");
        EXPECT_EQ(h.text("Purpose"), "Petty cash");
        EXPECT_EQ(h.text("Operator"), "Accountant");
    }
    // The restarted program starts its dialog in the new file's folder.
    EXPECT_EQ(appSettings::getText("Source", "Path"), dir.path());

    // Creating the file has already produced messages, so silence on opening is measured against
    // this count.
    const int shownBefore = msgs.count();
    openFile("KOV2024.MDB");
    const SessionState& s = gMain::state();
    EXPECT_EQ(s.dataFile, path);
    EXPECT_EQ(s.dataFolder, dir.path());
    EXPECT_EQ(s.filePrefix, "KOV");
    EXPECT_EQ(s.finYear, 2024);
    EXPECT_EQ(s.yearStart, "2024-04-01");
    EXPECT_EQ(s.yearEnd, "2025-03-31");
    EXPECT_EQ(s.yearList, QStringList({"2024"}));
    EXPECT_EQ(s.instTitle, "Kovrin Trust");
    // The stored phone 080-2345 is split at the hyphen into the code 080 and the number 2345.
    EXPECT_EQ(s.instStd, "080");
    EXPECT_EQ(s.instPhone, "2345");
    EXPECT_EQ(s.titleYear, 2024);
    // Each entry is code|name, with semicolons around the list, so a search for ;C| can't match
    // the end of a longer code.
    EXPECT_EQ(s.headList, ";C|Cash Account;");
    EXPECT_EQ(gMain::headLookup().nameOf("C"), "Cash Account");
    EXPECT_EQ(s.acTypeAbbrs, ",CHAC,MAAC,COAC,MASW,MOTR,FIDE");
    EXPECT_EQ(msgs.count(), shownBefore);  // a new file opens silently
    EXPECT_EQ(frmOpen::lastOpenYear(), 2024);
    EXPECT_EQ(frmOpen::lastOpenPrefix(), "KOV");
}

TEST_F(OpenWindowTest, NewAccountChecksFailInOrderWithTheirMessageAndFocus) {
    // The extension is in small letters on purpose: the dialog writes .MDB, yet HAVE2024.mdb must
    // still block a new HAVE2024 file.
    QFile existing(dir.filePath("HAVE2024.mdb"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("x");
    existing.close();
    struct Case {
        const char* title;
        const char* year;
        const char* prefix;
        const char* message;
        const char* caption;
        const char* focus;
    };
    // Some rows break several rules at once to pin the order of the checks. The blank title with
    // no year and no prefix reports the title; 1989 with no prefix reports the year. Blanks alone
    // count as empty.
    const Case cases[] = {
        {"", "2024", "KOV", "Invalid Company/Organisation Name Specified.", "Error", "tbCompany"},
        {"   ", "", "", "Invalid Company/Organisation Name Specified.", "Error", "tbCompany"},
        {"Trust", "1989", "", "Invalid Year Specified.", "Error", "tbYear"},
        {"Trust", "2101", "KOV", "Invalid Year Specified.", "Error", "tbYear"},
        {"Trust", "", "KOV", "Invalid Year Specified.", "Error", "tbYear"},
        {"Trust", "2024", "  ", "Missing Filename Prefix.", "Error", "tbPrefix"},
        {"Trust", "2024", "a/b", "Invalid Filename Prefix.", "Error", "tbPrefix"},
        {"Trust", "2024", "..", "Invalid Filename Prefix.", "Error", "tbPrefix"},
        {"Trust", "2024", "HAVE", "Data File Exists. Can't Create a New File.", "New Account", "tbYear"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.message);
        frmNewAccount n(dir.path());
        n.show();
        QApplication::setActiveWindow(&n);
        n.tbCompany->setText(tc.title);
        n.tbYear->setText(tc.year);
        n.tbPrefix->setText(tc.prefix);
        // Focus starts in a field that no row expects, so finding it in the right one proves that
        // the refusal moved it.
        n.tbSTD->setFocus();
        const int before = msgs.count();
        click(n.cbOk);
        ASSERT_EQ(msgs.count(), before + 1);
        EXPECT_TRUE(msgs.last().prompt.startsWith(tc.message)) << msgs.last().prompt.toStdString();
        EXPECT_EQ(msgs.last().icon, 48);
        EXPECT_EQ(msgs.last().title, tc.caption);
        ASSERT_NE(n.focusWidget(), nullptr);
        EXPECT_EQ(n.focusWidget()->objectName(), tc.focus);
        EXPECT_TRUE(n.isVisible());
        EXPECT_EQ(app.restarts, 0);
    }
    // Only the file written above is there: a refused form leaves nothing on disk.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    // The boundary years are taken; the year box takes digits only.
    for (const char* year : {"1990", "2100"}) {
        frmNewAccount n(dir.path());
        n.tbCompany->setText("Trust");
        // For 1990 the keys typed are a1q990x; the letters are dropped at the start, middle and
        // end, leaving 1990.
        QTest::keyClicks(n.tbYear, QString("a%1x").arg(year).insert(2, 'q'));
        EXPECT_EQ(n.tbYear->text(), year);
        n.tbPrefix->setText("EDGE");
        click(n.cbOk);
        EXPECT_TRUE(QFile::exists(dir.filePath(QString("EDGE%1.MDB").arg(year))));
    }
    // One restart for each of the two boundary files; the refused forms caused none.
    EXPECT_EQ(app.restarts, 2);

    // Over-long texts are cut to their column's size.
    frmNewAccount n(dir.path());
    n.tbCompany->setText(QString(151, 'T'));
    EXPECT_EQ(n.tbCompany->text().size(), 150);
    n.tbEmail->setText(QString(30, 'e'));
    EXPECT_EQ(n.tbEmail->text().size(), 25);
    // QPlainTextEdit has no maximum length of its own, unlike QLineEdit, so this limit has to be
    // kept by the dialog.
    n.tbAddress->setPlainText(QString(160, 'a'));
    EXPECT_EQ(n.tbAddress->toPlainText().size(), 150);
    click(n.cbCancel);
    EXPECT_EQ(app.quits, 1);
}

TEST_F(OpenWindowTest, NewAccountOpeningBalanceMustBeAnAmount) {
    struct Case {
        const char* typed;
        bool made;
        double stored;
    };
    // 1e308, inf and nan are numbers to a usual text-to-double conversion, yet are refused. Commas
    // may group digits the Indian way: -1,23,456.50 is stored as -123456.5. Three decimals are
    // rounded, 10.005 to 10.01, while four are refused.
    const Case cases[] = {
        {"1e308", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"1,000,000,000,000", false, 0},
        {"12.3456", false, 0},
        {"12abc", false, 0},
        {"-1,23,456.50", true, -123456.5},
        {"9,99,99,99,99,999.99", true, 999999999999.99},
        {"10.005", true, 10.01},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each row gets its own prefix, OB1, OB2 and so on, so a file made by an earlier row can't
        // cause the file-exists refusal.
        const QString prefix = QString("OB%1").arg(++n);
        frmNewAccount w(dir.path());
        w.show();
        QApplication::setActiveWindow(&w);
        // The helper also submits the form, which is why no click on cbOk follows.
        fillNewInstitution(&w, "Trust", "2345678", prefix, c.typed);
        const QString path = dir.filePath(prefix + "2024.MDB");
        EXPECT_EQ(QFile::exists(path), c.made);
        if (!c.made) {
            EXPECT_TRUE(msgs.last().prompt.startsWith("Invalid Opening Balance.\r\n"))
                << msgs.last().prompt.toStdString();
            ASSERT_NE(w.focusWidget(), nullptr);
            // After a refused amount the focus must be in the balance box, ready for correction.
            EXPECT_EQ(w.focusWidget()->objectName(), "tbBal");
            continue;
        }
        db::Connection conn;
        ASSERT_TRUE(conn.open(path, password).ok());
        const auto opening = conn.scalar("SELECT OBalance FROM Heads WHERE Code = 'C'");
        ASSERT_TRUE(opening.ok());
        EXPECT_DOUBLE_EQ(opening->toDouble(), c.stored);
    }
}

TEST_F(OpenWindowTest, MissingFilesPathsAndNamesWithoutAYearAreRefused) {
    ASSERT_TRUE(gNewMDB::createDataFile(dir.filePath("KOV2024.MDB"), password));
    QFile notes(dir.filePath("notes.mdb"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a year file");
    notes.close();
    // The name is that of a proper year file but the content is no database, so it passes the name
    // checks and fails only when it is opened.
    QFile bad(dir.filePath("BAD2024.MDB"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(4096, 'z'));
    bad.close();

    auto d = openDialog();
    const QString invalid = "Invalid Data File.\r\nCan't Open.";
    EXPECT_EQ(refusal(*d, ""), invalid);
    EXPECT_EQ(refusal(*d, "NONE2024.MDB"), invalid);
    EXPECT_EQ(refusal(*d, "kov2024.mdb"), invalid);  // another letter case is another file
    EXPECT_EQ(d->focusWidget(), d->tbPath);
    // Paths are refused for their form, whether or not they lead to a file: the absolute one names
    // the real KOV2024.MDB. The backslash counts as a separator on every platform.
    for (const QString& path : {QString("../KOV2024.MDB"), QString("sub/KOV2024.MDB"),
                                dir.filePath("KOV2024.MDB"), QString("..\\KOV2024.MDB")})
        EXPECT_TRUE(refusal(*d, path).startsWith("Type the name of a file in the folder shown, not a path."))
            << path.toStdString();
    EXPECT_TRUE(refusal(*d, "BAD2024.MDB").startsWith("The year file can't be opened."));

    // A name that gives no year: the user is told, then offered a new institution.
    bool offered = false;
    // Set before refusal() clicks OK, since the offer follows the message within that click.
    // refusal() still expects one message only, so cancelling the offer must add none.
    whenModal<frmNewAccount>([&offered](frmNewAccount* n) {
        offered = true;
        click(n->cbCancel);
    });
    EXPECT_TRUE(refusal(*d, "notes.mdb").startsWith("The file notes.mdb is not named as a year file"));
    EXPECT_TRUE(offered);
    EXPECT_EQ(app.quits, 1);  // Cancel there ends the program
    // The quit is only recorded here, so the dialog can still be looked at; it stays open after
    // the refused name.
    EXPECT_TRUE(d->isVisible());
}

TEST_F(OpenWindowTest, FileListShowsYearFilesInAnyCaseAndWarnsOfReadOnlyOnes) {
    // The later year is created first, so the expected order below comes from sorting and not from
    // the order of creation.
    ASSERT_TRUE(gNewMDB::createDataFile(dir.filePath("Abc2024.mdb"), password));
    ASSERT_TRUE(gNewMDB::createDataFile(dir.filePath("Abc2023.MdB"), password));
    QFile other(dir.filePath("readme.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    auto d = openDialog();
    QStringList names;
    for (int i = 0; i < d->fileOpen->count(); ++i)
        names << d->fileOpen->item(i)->text();
    EXPECT_EQ(names, QStringList({"Abc2023.MdB", "Abc2024.mdb"}));

    clickItem(d->fileOpen, "Abc2023.MdB");
    EXPECT_EQ(d->tbPath->text(), "Abc2023.MdB");
    EXPECT_FALSE(d->lblTimer->isBlinking());

    // The file becomes read-only after the list was filled, so the warning depends on a check made
    // at the click, not on what was known when the folder was read.
    QFile::setPermissions(dir.filePath("Abc2024.mdb"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const int beeps = msgs.beeps();
    clickItem(d->fileOpen, "Abc2024.mdb");
    EXPECT_EQ(d->tbPath->text(), "Abc2024.mdb");
    EXPECT_EQ(msgs.beeps(), beeps + 1);  // one click, one beep
    clickItem(d->fileOpen, "Abc2024.mdb");  // again on the current name: a click all the same
    EXPECT_EQ(msgs.beeps(), beeps + 2);
    EXPECT_EQ(msgs.count(), 0);  // a bare beep, no box
    EXPECT_TRUE(d->lblTimer->isBlinking());

    // Double click opens it; the read-only file is accepted.
    const QRect r = d->fileOpen->visualItemRect(d->fileOpen->findItems("Abc2024.mdb", Qt::MatchExactly)[0]);
    // visualItemRect gives viewport coordinates, so the event goes to the viewport and not to the
    // list widget itself.
    QTest::mouseDClick(d->fileOpen->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(gMain::state().dataFile, dir.filePath("Abc2024.mdb"));
    // Both files share the prefix Abc, so both years are listed although their extensions differ
    // in letter case.
    EXPECT_EQ(gMain::state().yearList, QStringList({"2023", "2024"}));
    EXPECT_FALSE(d->isVisible());
    // Write permission is given back because some platforms won't delete a read-only file when the
    // temporary folder is removed.
    QFile::setPermissions(dir.filePath("Abc2024.mdb"), QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(OpenWindowTest, AnOldShapedFileIsUpgradedWithItsMessagesAndASecondOpenIsSilent) {
    ASSERT_TRUE(makeOldShapeFile(dir.filePath("OLD2007.MDB"), true));
    int loads = 0;
    openFile("OLD2007.MDB");
    // Comparing the whole list shows that this is the only message, not just the last one.
    EXPECT_EQ(msgs.prompts(), QStringList({"Bank Account Field Created in Head of Accounts.\r\n"
                                           "Please update Bank Account ID for Links in Chart of Accounts"}));
    EXPECT_EQ(msgs.last().title, "Field Created");
    SessionState& s = gMain::state();
    EXPECT_EQ(s.instTitle, "Old Trust");
    EXPECT_EQ(s.instStd, "080");
    EXPECT_EQ(s.instPhone, "2345678");
    EXPECT_EQ(s.lockRec, 3);
    EXPECT_EQ(gMain::headLookup().nameOf("B1"), "SBI, Main Branch");
    // Taken after the upgrade, this dump is what the file must still look like after the second
    // open.
    const QString upgraded = dumpFile(dir.filePath("OLD2007.MDB"));

    // The file already open: nothing is loaded again.
    frmOpen::setFileLoader([&loads] { ++loads; });
    openFile("OLD2007.MDB");
    EXPECT_EQ(loads, 0);

    // Opened afresh: silent, and the file does not change.
    frmOpen::setFileLoader({});
    // Forgetting the last opened file is what makes the next open load again; without it the
    // dialog would skip the load, as just shown.
    frmOpen::resetLastOpen();
    msgs.clear();
    // A marker: if the load were skipped, the title would stay "changed" and the check below would
    // fail.
    s.instTitle = "changed";
    openFile("OLD2007.MDB");
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(s.instTitle, "Old Trust");
    EXPECT_EQ(dumpFile(dir.filePath("OLD2007.MDB")), upgraded);
}

TEST_F(OpenWindowTest, ImportsHandOverThroughTheHooksAndNeverStrandTheOldFile) {
    // Makes a database with just a Master table, which is enough to pass as an old-format file.
    // The connection ends with the lambda, so the file isn't held open when the dialog renames it.
    // A failing ASSERT here leaves only the lambda, not the test.
    auto makeOld = [this](const QString& name) {
        db::Connection c;
        ASSERT_TRUE(c.create(dir.filePath(name), password));
        ASSERT_TRUE(c.exec("CREATE TABLE Master (Code TEXT)"));
    };
    makeOld("GOLD_2020.MDB");
    makeOld("Old_2019.MDB");
    ASSERT_TRUE(gNewMDB::createDataFile(dir.filePath("KOV2024.MDB"), password));

    // Nothing installed: every import button says so.
    {
        auto d = openDialog();
        click(d->cbXLImport);
        EXPECT_EQ(msgs.last().prompt, importHooks::notAvailableText());
        click(d->cbImport);
        EXPECT_EQ(msgs.count(), 2);
        // This flag switches cbImport from the DOS import to the old-format import, which works on
        // the file named in tbPath.
        gMain::state().oldImportMode = true;
        d->tbPath->setText("GOLD_2020.MDB");
        click(d->cbImport);
        EXPECT_EQ(msgs.last().prompt, importHooks::notAvailableText());
        // With no importer installed the file must not be renamed either.
        EXPECT_TRUE(QFile::exists(dir.filePath("GOLD_2020.MDB")));
    }

    FakeImports fake;
    importHooks::install(&fake);
    struct Refused {
        const char* name;
        const char* message;
    };
    // One row for each reason: a name already starting with OLD_ in any letter case, a file that
    // doesn't exist, and a year file of the present format. None may reach the importer.
    const Refused refused[] = {
        {"Old_2019.MDB", "OLD_ Named files can't be used for import.\r\nCan't Open."},
        {"NONE2024.MDB", "Invalid Data File.\r\nCan't Open."},
        {"KOV2024.MDB", "The file is not a data file of the old format.\r\nCan't Open."},
    };
    for (const auto& tc : refused) {
        SCOPED_TRACE(tc.name);
        // Set for each row, so that no row depends on what the refusal before it left behind.
        gMain::state().oldImportMode = true;
        auto d = openDialog();
        d->tbPath->setText(tc.name);
        click(d->cbImport);
        EXPECT_EQ(msgs.last().prompt, tc.message);
        EXPECT_EQ(fake.imports, 0);
        EXPECT_TRUE(d->isVisible());
    }
    EXPECT_TRUE(QFile::exists(dir.filePath("KOV2024.MDB")));

    // A failed import gives the file its own name back.
    fake.succeed = false;
    {
        gMain::state().oldImportMode = true;
        auto d = openDialog();
        d->tbPath->setText("GOLD_2020.MDB");  // "old_" inside the name is no "OLD_" name
        click(d->cbImport);
        EXPECT_EQ(fake.imports, 1);
        // The rename comes before the import: the importer sees OLD_GOLD_2020.MDB, and after the
        // failure the file is back under GOLD_2020.MDB.
        EXPECT_EQ(fake.seenOldPath, dir.filePath("OLD_GOLD_2020.MDB"));
        EXPECT_TRUE(fake.oldExistedThen);
        EXPECT_TRUE(QFile::exists(dir.filePath("GOLD_2020.MDB")));
        EXPECT_FALSE(QFile::exists(dir.filePath("OLD_GOLD_2020.MDB")));
        // The mode ends after a failed import too, so a retry has to set it again, as the next
        // block does.
        EXPECT_FALSE(gMain::state().oldImportMode);
    }
    // A good one leaves it under the OLD_ name.
    fake.succeed = true;
    {
        gMain::state().oldImportMode = true;
        auto d = openDialog();
        d->tbPath->setText("GOLD_2020.MDB");
        click(d->cbImport);
        // The counter runs on from the failed attempt, so 2 means one more call.
        EXPECT_EQ(fake.imports, 2);
        EXPECT_TRUE(QFile::exists(dir.filePath("OLD_GOLD_2020.MDB")));
        // The name from before the rename is kept in the session, since the file itself now has
        // the OLD_ name.
        EXPECT_EQ(gMain::state().oldFileOrig, dir.filePath("GOLD_2020.MDB"));
        EXPECT_FALSE(d->isVisible());
    }
    // With the old-format import done the button leads to the DOS import; XL Import to its window.
    {
        auto d = openDialog();
        click(d->cbImport);
        click(d->cbXLImport);
        EXPECT_EQ(fake.dbf, 1);
        EXPECT_EQ(fake.xl, 1);
    }
}

TEST_F(OpenWindowTest, ImportOnlyModeShowsOnlyImportAndExit) {
    // Set before the dialog is made, so that it applies from the first showing.
    gMain::state().importOnlyOpen = true;
    auto d = openDialog();
    EXPECT_FALSE(d->cbOk->isVisible());
    EXPECT_FALSE(d->cbNew->isVisible());
    EXPECT_FALSE(d->cbXLImport->isVisible());
    EXPECT_TRUE(d->cbImport->isVisible());
    EXPECT_TRUE(d->cbCancel->isVisible());
    click(d->cbCancel);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(gMain::state().dataFile.isEmpty());
}

TEST_F(OpenWindowTest, TheFolderViewShowsTheCurrentFolderWhenTheDialogOpens) {
    QDir root(dir.path());
    // Zero-padded names f00 to f59 sort in number order, which puts the target last, far enough
    // down that the view has to scroll to reach it.
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(root.mkdir(QString("f%1").arg(i, 2, 10, QChar('0'))));
    const QString target = dir.filePath("f59");
    ASSERT_TRUE(gNewMDB::createDataFile(target + "/KOV2024.MDB", password));

    frmOpen d;
    d.setFolder(target);
    d.show();
    // The model reads the folders in the background and sorts them late.
    QTRY_COMPARE(d.dirModel->rowCount(d.dirModel->index(dir.path())), 60);
    // The row count can be right before sorting and scrolling have settled, so the position is
    // checked only after a further pause.
    QTest::qWait(300);
    const QModelIndex current = d.dirOpen->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(d.dirModel->filePath(current), target);
    EXPECT_TRUE(d.dirOpen->viewport()->rect().intersects(d.dirOpen->visualRect(current)));
    EXPECT_EQ(d.fileOpen->count(), 1);

    // Folders that arrive above it later do not push it out of view.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(root.mkdir(QString("a%1").arg(i, 3, 10, QChar('0'))));
    // The new names a000 to a099 sort before f59 and move it 100 rows down; 60 + 100 gives 160.
    // The view has to follow.
    QTRY_COMPARE(d.dirModel->rowCount(d.dirModel->index(dir.path())), 160);
    QTest::qWait(300);
    // The index is fetched again, because a QModelIndex kept from before the insertions may no
    // longer be valid.
    EXPECT_TRUE(d.dirOpen->viewport()->rect().intersects(d.dirOpen->visualRect(d.dirOpen->currentIndex())));

    // Once the user scrolls, the view stays where the user put it.
    QWheelEvent wheel(QPointF(5, 5), d.dirOpen->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // A real wheel event tells the dialog that the user has scrolled; scrollToTop alone is a
    // program call and then only fixes the position to check.
    QApplication::sendEvent(d.dirOpen->viewport(), &wheel);
    d.dirOpen->scrollToTop();
    ASSERT_TRUE(root.mkdir("b-late-folder"));
    QTRY_COMPARE(d.dirModel->rowCount(d.dirModel->index(dir.path())), 161);
    QTest::qWait(300);
    // The late folder again lands above the target, but now the view must not jump back to it, so
    // the target stays out of sight.
    EXPECT_FALSE(d.dirOpen->viewport()->rect().intersects(d.dirOpen->visualRect(d.dirModel->index(target))));
}

TEST_F(OpenWindowTest, AfterAnImportTheFileListShowsTheFilesItMade) {
    FakeImports fake;
    importHooks::install(&fake);
    fake.xlMakes = dir.filePath("XLS2024.MDB");
    // The dialog opens on the empty folder before the import, so the one entry found later can
    // only come from reading the folder again. The dialog stays open for the user to choose it.
    auto d = openDialog();
    EXPECT_EQ(d->fileOpen->count(), 0);
    click(d->cbXLImport);
    EXPECT_EQ(fake.xl, 1);
    ASSERT_EQ(d->fileOpen->count(), 1);
    EXPECT_EQ(d->fileOpen->item(0)->text(), "XLS2024.MDB");
    EXPECT_TRUE(d->isVisible());
}
