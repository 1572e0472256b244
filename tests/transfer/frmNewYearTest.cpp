/*
 * Drives the year-end tools by signals, mouse and keys through a real main window, then reads the
 * outcome back from the year files, the session and the recorded messages. The fixture stores a
 * title, heads and cash-book rows for 2023 before the window loads, so the window starts from
 * them. Tests then open the year-end dialog or start the Tools posting and compare openings in
 * paise. The YearBook singleton, the message log and the quit counter are shared state that
 * outlives one dialog, so tests that act more than once clear or restore them between steps. The
 * last test takes its expected openings from the Ledger builder, not from fixed numbers.
 */
#include "transfer/frmNewYear.h"
#include "cashbook/HeadItems.h"
#include "controls/ctrl_ListObject.h"
#include "controls/ctrl_SkinableButton.h"
#include "controls/ctrl_SkinableForm.h"
#include "controls/ctrl_TimerLabel.h"
#include "core/MainDispatch.h"
#include "core/PasswordHash.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/data/gNewMDB.h"
#include "core/shell/frmMain.h"
#include "reports/LedgerBuild.h"
#include "reports/RowKinds.h"
#include "tests/support/BookEdit.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/MainWindowSession.h"
#include "tests/support/Panes.h"
#include "tests/support/WindowShot.h"
#include "tests/support/YearFixture.h"
#include "tests/transfer/YearEndTestData.h"
#include "transfer/ImportTarget.h"
#include "transfer/TransferRegistration.h"
#include "transfer/YearEndPosting.h"
#include "transfer/YearEndRun.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace yearEndTest;

namespace {

// Message texts are compared exactly or by their start, line break included, so this must match
// the one the program puts between the lines of a box.
const QString crlf = QStringLiteral("\r\n");
// Arguments for the Click signal of the Tools list; a change in that list's numbering has to be
// followed here.
constexpr int itemInstallNewYear = 1;
constexpr int itemPreviousYearPosting = 2;
constexpr int itemModifyTitle = 7;

// Whole rupees to paise, the unit in which openings are compared: rs(330) is 33000.
constexpr qint64 rs(qint64 rupees) {
    return rupees * 100;
}

// Gives each test its own 2023 file with prefix ABC and a main window already showing it. The
// numbers stored in SetUp are the base for the openings that several tests expect.
class NewYearWindow : public ::testing::Test {
protected:
    // The order matters: the session is pointed at the year and the year-end commands are
    // registered before the window exists, and the title, heads and rows are in the file before
    // Form_Load. The closing assertions make sure that no message is pending, so a test can count
    // its own from zero.
    void SetUp() override {
        ASSERT_TRUE(year.ok()) << year.error().toStdString();
        session.openYear(year);
        registerYearEnd(MainDispatch::instance());
        auto c = year.open();
        ASSERT_TRUE(c);
        ASSERT_TRUE(
            c->exec(QStringLiteral("INSERT INTO Titles (Title, Year, Address, Phone, "
                                   "EMail, LogIn, LockData) VALUES (?, 2023, ?, ?, ?, ?, 9)"),
                    {"Kovrin Trust", "Main Road", "0471-234567", "office@kovrin.in",
                     passwordHash::make("op-2023")})
                .ok());
        // The closings in rupees that later tests expect: B001 is a credit head, 10 + 250 - 40 =
        // 220; C is a debit head, where payments add, 100 + 30 - 0 = 130; B has no rows of its own
        // and follows its ledger B001 to 220.
        addHeads(*c, {{"C", "G", "D", 100}, {"B", "G", "C", 0}, {"B001", "D", "C", 10}});
        addRow(*c, "B001", 250, 40);
        addRow(*c, "C", 0, 30);
        c->close();
        window = std::make_unique<frmMain>();
        ASSERT_TRUE(window->Form_Load());
        window->resize(1200, 800);
        window->show();
        ASSERT_EQ(session.msgs.count(), 0) << session.msgs.prompts().join('|').toStdString();
        ASSERT_EQ(YearBook::instance().institution().year, 2023);
    }
    // A dialog that a test left open is deleted before the main window. When the test has already
    // closed it, current() is null and there is nothing to delete.
    void TearDown() override {
        if (frmNewYear* d = frmNewYear::current()) delete d;
        window.reset();
    }

    // A posting ends the program; the next run opens the same year again.
    void restartWindow() {
        // Quitting is merely counted by the test session, so the process goes on and the old
        // dialog and window have to be taken down by hand. The counter is not reset here, which is
        // why a test that posts, restarts and posts again expects 2 quits.
        if (frmNewYear* d = frmNewYear::current()) delete d;
        window.reset();
        session.openYear(year);
        window = std::make_unique<frmMain>();
        ASSERT_TRUE(window->Form_Load());
        window->resize(1200, 800);
        window->show();
    }

    // Item 4 of the main list comes first, then the Tools item, as a user would go. The check is
    // an EXPECT because gtest's ASSERT macros need a void function, so callers assert the returned
    // pointer before using it.
    frmNewYear* openTools(int item) {
        emit window->lstMain->Click(4);
        emit window->lstTools->Click(item);
        frmNewYear* d = frmNewYear::current();
        EXPECT_TRUE(d && d->isVisible());
        return d;
    }
    // QTest hands the event straight to the widget it is given, without looking for the child
    // under the pointer. The child at the button's centre is therefore looked up first and the
    // point converted to its coordinates; a button with no child there gets the click itself.
    static void click(ctrl_SkinableButton* b) {
        const QPoint c = b->rect().center();
        QWidget* part = b->childAt(c);
        QWidget* target = part ? part : b;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(b, c));
    }
    // Works through key events, unlike setText, so the box's reactions to typing run too. With an
    // empty text the box is just left cleared, as the phone test needs.
    static void retype(QLineEdit* box, const QString& text) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    QString path(int y) const { return year.pathFor(y); }
    // Reads the first stored title from the 2023 file, so a test sees what was written and not
    // what a dialog still holds. A failed query or an empty table gives a default Row.
    db::Row titleRow() const {
        auto c = year.open();
        auto rows = c->query(QStringLiteral("SELECT * FROM Titles ORDER BY rowid LIMIT 1"));
        return rows.ok() && !rows->isEmpty() ? rows->first() : db::Row();
    }

    // Members are destroyed in reverse order, so the year files outlive the session and the
    // session outlives the window.
    YearFixture year{QStringLiteral("ABC"), 2023};
    MainWindowSession session;
    std::unique_ptr<frmMain> window;
};

} // namespace

// The plain successful run: the dialog is filled from the open title, OK creates the 2024 file and
// posts the closings of 2023 into it, and the program asks to quit.
TEST_F(NewYearWindow, InstallNewYearCreatesAndPostsTheNextYear) {
    frmNewYear* d = openTools(itemInstallNewYear);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->skinForm->Caption(), "New Year Account");
    EXPECT_EQ(d->tbCompany->text(), "Kovrin Trust");
    // The year offered is the open year plus one, 2023 + 1.
    EXPECT_EQ(d->tbYear->text(), "2024");
    EXPECT_EQ(d->tbPrefix->text(), "ABC");
    // The stored phone 0471-234567 is split at the hyphen into the two boxes.
    EXPECT_EQ(d->tbSTD->text(), "0471");
    EXPECT_EQ(d->tbPhone->text(), "234567");
    for (QLineEdit* locked : {d->tbCompany, d->tbYear, d->tbPrefix})
        EXPECT_TRUE(locked->isReadOnly()) << locked->objectName().toStdString();
    saveShot(d, QStringLiteral("frmNewYear"));

    click(d->cbOk);
    EXPECT_EQ(session.msgs.prompts(),
              QStringList{"Posting Done Successfully." + crlf + "Restart to take effect."});
    EXPECT_EQ(session.msgs.last().title, "Done");
    EXPECT_EQ(session.msgs.last().icon, msgCode::Information);
    EXPECT_EQ(session.msgs.beeps(), 0) << "a plain box";
    EXPECT_EQ(session.app.quits, 1) << "the program ends after the posting";
    // The label still holds the working text but is disabled, so the progress notice has ended.
    EXPECT_EQ(window->lblTmr->Caption(), QString::fromLatin1(yearEnd::workingText));
    EXPECT_FALSE(window->lblTmr->Enabled());
    // Lets the closing of the dialog finish; current() is checked for null after that.
    QCoreApplication::processEvents();
    EXPECT_EQ(frmNewYear::current(), nullptr);

    auto next = year.open(2024);
    ASSERT_TRUE(next);
    // In paise: C is 100 rupees + 30 paid = 13000, and B001 is 10 + 250 - 40 = 220 rupees = 22000.
    // B was stored with 0, so its 22000 can come from nothing but its ledger.
    EXPECT_EQ(openings(*next),
              (QList<QPair<QString, qint64>>{{"C", 10000 + 3000}, {"B", 22000}, {"B001", 22000}}));
    auto t = next->query(QStringLiteral("SELECT Title, Year, LockData FROM Titles ORDER BY rowid"));
    ASSERT_TRUE(t.ok() && t->size() == 2);
    EXPECT_EQ(t->at(0).text("Title"), "Kovrin Trust");
    EXPECT_EQ(t->at(0).integer("Year"), 2024);
    // The 2023 row was stored with 9, so the new year's title starts with this value reset and not
    // copied.
    EXPECT_EQ(t->at(0).integer("LockData"), 0);
}

// Each case breaks one condition and leaves the others good, so the single expected message shows
// which check stopped the run. The dialog must stay open and the open year must not change.
TEST_F(NewYearWindow, NewYearChecksStopAtTheFirstFailure) {
    // Texts made of blanks count as empty, and setText reaches the boxes although they are
    // read-only to the user. In the last two cases a directory occupies the name of the final file
    // or of the hidden build, so the checks on the input pass and the creation itself fails.
    struct {
        const char* name;
        std::function<void(frmNewYear*)> arrange;
        QString prompt;
        // Where the focus must be afterwards: on the box at fault for a refused input, or still on
        // the address when creation fails, since no box is to blame.
        std::function<QWidget*(frmNewYear*)> focus;
    } cases[] = {
        {"empty title", [](frmNewYear* d) { d->tbCompany->setText("   "); },
         "Invalid Title Name Specified.", [](frmNewYear* d) { return d->tbCompany; }},
        {"year 1989", [](frmNewYear* d) { d->tbYear->setText("1989"); }, "Invalid Year Specified.",
         [](frmNewYear* d) { return d->tbYear; }},
        {"year 2101", [](frmNewYear* d) { d->tbYear->setText("2101"); }, "Invalid Year Specified.",
         [](frmNewYear* d) { return d->tbYear; }},
        {"no prefix", [](frmNewYear* d) { d->tbPrefix->setText(" "); }, "Missing Filename Prefix.",
         [](frmNewYear* d) { return d->tbPrefix; }},
        {"file exists",
         [this](frmNewYear*) { ASSERT_TRUE(gNewMDB::createDataFile(path(2024), "x").ok()); },
         "Data File Exists. Can't Create a New File.", [](frmNewYear* d) { return d->tbYear; }},
        {"creation fails", [this](frmNewYear*) { ASSERT_TRUE(QDir().mkdir(path(2024))); },
         "Error Creating Data File.", [](frmNewYear* d) { return d->tbAddress; }},
        {"the hidden build can't be made",
         [this](frmNewYear*) { ASSERT_TRUE(QDir().mkdir(importTarget::buildPath(path(2024)))); },
         "Error Creating Data File.", [](frmNewYear* d) { return d->tbAddress; }},
    };
    for (const auto& c : cases) {
        session.msgs.clear();
        frmNewYear* d = openTools(itemInstallNewYear);
        ASSERT_TRUE(d);
        c.arrange(d);
        // A known starting point for the focus, so that a move to the faulty box can be told from
        // no move at all.
        d->tbAddress->setFocus();
        click(d->cbOk);
        ASSERT_EQ(session.msgs.count(), 1) << c.name;
        // Just the start is compared, which leaves room for details that a message may add after
        // it.
        EXPECT_TRUE(session.msgs.last().prompt.startsWith(c.prompt))
            << c.name << ": " << session.msgs.last().prompt.toStdString();
        EXPECT_EQ(session.msgs.last().title, "Error");
        EXPECT_EQ(session.msgs.last().icon, msgCode::Exclamation);
        EXPECT_EQ(d->focusWidget(), c.focus(d)) << c.name;
        EXPECT_TRUE(d->isVisible()) << c.name << ": the window stays open";
        EXPECT_EQ(YearBook::instance().institution().year, 2023);
        EXPECT_EQ(session.app.quits, 0);
        const QFileInfo made(path(2024));
        EXPECT_FALSE(QFileInfo::exists(importTarget::buildPath(path(2024)) + "-journal"));
        // rmdir removes nothing but an empty directory. The one made by the last case goes, while
        // a build file left behind by a failed creation would stay and fail the next check.
        QDir().rmdir(importTarget::buildPath(path(2024)));
        EXPECT_FALSE(QFileInfo::exists(importTarget::buildPath(path(2024)))) << c.name;
        // Clears what the case itself put at the 2024 name, so that the following case does not
        // stop at the check for an existing file. In the other cases nothing may have been created
        // there.
        if (made.isDir())
            QDir().rmdir(path(2024));
        else if (QString(c.name) == "file exists")
            QFile::remove(path(2024));
        else
            EXPECT_FALSE(made.exists()) << c.name;
        d->cbCancel_Click();
    }
}

// A New Year whose posting fails keeps no file and leaves the session on the open year,
// so that the next try is not refused.
TEST_F(NewYearWindow, FailedNewYearKeepsNoFile) {
    // Kept to show that a failed run, whose source is the year before the new one, leaves the
    // session's own previous-year file as it was.
    const QString prevBefore = YearBook::instance().prevYearFile();
    {
        // A code longer than any year file's column can't be posted.
        auto c = year.open();
        // The column of the 2023 file is widened first so that the long code can be stored at all;
        // the new year's file has the normal width, and the posting fails there.
        ASSERT_TRUE(gNewMDB::widenColumn(*c, "Heads", "Code", 30).ok());
        addHeads(*c, {{"B00000000000000000000001", "D", "C", 1}});
    }
    // The second case moves the open title to 2020, so the dialog offers 2021 and the posting
    // looks for a 2020 file that does not exist.
    struct {
        const char* name;
        qint16 titleYear;
        int newYear;
        QString firstPrompt;
    } cases[] = {
        {"posting fails", 2023, 2024, "Posting Failed. Nothing was changed." + crlf},
        {"previous year missing", 2020, 2021,
         "File Not Found for Posting." + crlf + path(2020) + " is Missing."},
    };
    for (const auto& c : cases) {
        session.msgs.clear();
        testBook::editHeader([&](InstitutionHeader& h) { h.year = c.titleYear; });
        frmNewYear* d = openTools(itemInstallNewYear);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->tbYear->text(), QString::number(c.newYear));
        click(d->cbOk);
        // Two messages in a fixed order: first why the posting failed, then that the new file was
        // not kept.
        ASSERT_EQ(session.msgs.count(), 2) << session.msgs.prompts().join('|').toStdString();
        EXPECT_TRUE(session.msgs.prompts().at(0).startsWith(c.firstPrompt))
            << session.msgs.prompts().at(0).toStdString();
        EXPECT_EQ(session.msgs.prompts().at(1), "Posting Failed. No New Year Data File was Kept.");
        // The final name, its journal and the hidden build must all be gone; a file left at the
        // final name could make the next try stop as already existing.
        EXPECT_FALSE(QFileInfo::exists(path(c.newYear))) << c.name;
        EXPECT_FALSE(QFileInfo::exists(path(c.newYear) + "-journal")) << c.name;
        EXPECT_FALSE(QFileInfo::exists(importTarget::buildPath(path(c.newYear)))) << c.name;
        EXPECT_EQ(YearBook::instance().institution().year, c.titleYear) << c.name;
        EXPECT_EQ(YearBook::instance().prevYearFile(), prevBefore) << c.name;
        EXPECT_EQ(session.app.quits, 0);
    }

    // Mended, the same year goes through.
    testBook::editHeader([&](InstitutionHeader& h) { h.year = 2023; });
    {
        auto c = year.open();
        // Removes the long code alone; the other codes, such as B001, are far shorter than 20
        // characters.
        ASSERT_TRUE(c->exec("DELETE FROM Heads WHERE length(Code) > 20").ok());
    }
    session.msgs.clear();
    frmNewYear* d = openTools(itemInstallNewYear);
    click(d->cbOk);
    EXPECT_EQ(session.msgs.count(), 1);
    EXPECT_TRUE(QFileInfo::exists(path(2024)));
    EXPECT_EQ(session.app.quits, 1);
}

// What a stopped New Year may have left (its hidden build and journal, or from an older
// version an empty file at the year's name) is no year in the list and does not stop the
// next New Year, which makes the whole file.
TEST_F(NewYearWindow, WhatAStoppedNewYearLeftDoesNotStopTheNext) {
    const QString build = importTarget::buildPath(path(2024));
    const struct {
        const char* name;
        QStringList files;
        QByteArray bytes;
    } cases[] = {
        {"a build and its journal", {build, build + "-journal"}, "half a file"},
        {"an empty file at the year's name", {path(2024)}, QByteArray()},
    };
    // Both cases share one window and one 2023 file, so each ends by deleting the 2024 file it
    // made.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& f : c.files) {
            // The file object is local to the loop, so the bytes are flushed and the file closed
            // before the dialog runs.
            QFile out(f);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
        }
        // Asked for the hidden build alone: while it lies in the folder, the list of years must
        // still hold just 2023.
        if (c.files.first() == build) {
            EXPECT_EQ(gMain::yearsInFolder(year.folder(), "ABC"), QStringList{"2023"});
        }
        session.msgs.clear();
        frmNewYear* d = openTools(itemInstallNewYear);
        ASSERT_TRUE(d);
        click(d->cbOk);
        // An empty file at the year's name is replaced, whereas the real data file in the test of
        // the checks is refused.
        EXPECT_EQ(session.msgs.prompts(),
                  QStringList{"Posting Done Successfully." + crlf + "Restart to take effect."});
        EXPECT_FALSE(QFileInfo::exists(build));
        EXPECT_FALSE(QFileInfo::exists(build + "-journal"));
        auto next = year.open(2024);
        ASSERT_TRUE(next);
        EXPECT_EQ(openings(*next), (QList<QPair<QString, qint64>>{
                                       {"C", 10000 + 3000}, {"B", 22000}, {"B001", 22000}}));
        next->close();
        ASSERT_TRUE(QFile::remove(path(2024)));
        // Puts the open title at 2023 so that the next case is offered 2024 again.
        testBook::editHeader([&](InstitutionHeader& h) { h.year = 2023; });
    }
}

// Posts 2022 into the open 2023 file from the Tools list, without a dialog. It covers a head in
// both files, one in the previous year alone and one in the open file alone.
TEST_F(NewYearWindow, ToolsPostingCarriesThePreviousYearIntoTheOpenFile) {
    ASSERT_TRUE(year.createYear(2022).ok());
    {
        // B is stored with 5 though its ledger starts at 7, so the result shows which of the two a
        // group's opening comes from.
        auto prev = year.open(2022);
        addHeads(*prev, {{"B", "G", "C", 5}, {"B001", "D", "C", 7}, {"K001", "D", "C", 3}});
        addRow(*prev, "B001", 2, 0);
    }
    emit window->lstMain->Click(4);
    emit window->lstTools->Click(itemPreviousYearPosting);
    EXPECT_EQ(session.msgs.prompts(),
              QStringList{"Posting Done Successfully." + crlf + "Restart to take effect."});
    EXPECT_EQ(session.app.quits, 1);
    EXPECT_EQ(YearBook::instance().prevYearFile(), path(2022));
    auto c = year.open();
    // B001 is 7 + 2 - 0 = 9 rupees = 900, replacing the old opening of 10, not adding to it. B
    // takes 900 from its ledger and not its stored 5, and K001, unknown to the open file, is added
    // with 300.
    EXPECT_EQ(openings(*c), (QList<QPair<QString, qint64>>{
                                {"C", 10000}, {"B", 900}, {"B001", 900}, {"K001", 300}}))
        << "C keeps its opening: the previous year has no such head";
}

// The failures of the Tools posting: a message each, nothing posted, the program goes on,
// and the shared connection stays on the open file.
TEST_F(NewYearWindow, ToolsPostingFailuresChangeNothing) {
    struct {
        const char* name;
        // Whether a 2022 file is made for the case. The case without one has to run first, because
        // the file then stays in the folder.
        bool source;
        QString prompt;
    } cases[] = {
        {"missing", false, "File Not Found for Posting." + crlf + path(2022) + " is Missing."},
        {"write fails", true, "Posting Failed. Nothing was changed." + crlf},
    };
    for (const auto& c : cases) {
        session.msgs.clear();
        if (c.source && !QFileInfo::exists(path(2022))) {
            ASSERT_TRUE(year.createYear(2022).ok());
            auto prev = year.open(2022);
            addHeads(*prev, {{"B", "G", "C", 5}, {"B001", "D", "C", 7}, {"X001", "D", "C", 1}});
            auto open = year.open();
            // X001 is not in the open file, so posting has to insert it and hits the trigger. B
            // and B001 are in both files with different openings (B 0 against 7, B001 10 against
            // 7), so any change of theirs that was kept would show in the comparison.
            failWhen(*open, "Heads", "INSERT", "NEW.Code = 'X001'");
        }
        // Starts each case with the shared connection on the open file, the state that must also
        // hold after the failure.
        ASSERT_TRUE(gMain::openConnection(YearBook::instance().connStr()).ok());
        const auto before = openings(*year.open());
        // Called directly and not through the list, so that the returned result can be checked as
        // well.
        const bool posted = yearEnd::toolsPostPreviousYear(yearEnd::openFileTarget());
        ASSERT_EQ(session.msgs.count(), 1) << c.name;
        EXPECT_TRUE(session.msgs.last().prompt.startsWith(c.prompt))
            << session.msgs.last().prompt.toStdString();
        EXPECT_EQ(session.msgs.last().title, "Error");
        EXPECT_FALSE(posted);
        EXPECT_EQ(session.app.quits, 0);
        EXPECT_FALSE(window->lblTmr->Enabled());
        EXPECT_EQ(openings(*year.open()), before) << c.name;
        // The posting also needs the previous year's file; afterwards the shared connection must
        // be open and on the session's data file.
        ASSERT_TRUE(YearBook::instance().connection() &&
                    YearBook::instance().connection()->isOpen());
        EXPECT_EQ(YearBook::instance().connection()->path(), YearBook::instance().dataFile());
    }
}

// Edits the title by keyboard, saves, and checks the file, the main window and a second opening of
// the dialog. Saving gives no message.
TEST_F(NewYearWindow, ModifyTitleWritesTheHeaderAndShowsItNextTime) {
    frmNewYear* d = openTools(itemModifyTitle);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->skinForm->Caption(), "Modify");
    EXPECT_FALSE(d->tbYear->isEnabled());
    EXPECT_FALSE(d->tbPrefix->isEnabled());
    EXPECT_FALSE(d->tbCompany->isReadOnly());
    EXPECT_EQ(d->tbAddress->toPlainText(), "Main Road");
    saveShot(d, QStringLiteral("frmNewYear_modify"));

    retype(d->tbCompany, "Kovrin Public Trust");
    d->tbAddress->setFocus();
    // Puts the caret behind the existing text, so the typed part is appended to Main Road and does
    // not land in front of it.
    QTest::keyClick(d->tbAddress, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(d->tbAddress, ", Kochi");
    // The blanks around the code must be dropped before the parts are joined, giving 0484-2233445.
    retype(d->tbSTD, " 0484 ");
    retype(d->tbPhone, "2233445");
    retype(d->tbEmail, "desk@kovrin.in");
    click(d->cbOk);
    EXPECT_EQ(session.msgs.count(), 0) << session.msgs.prompts().join('|').toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(frmNewYear::current(), nullptr);

    const db::Row r = titleRow();
    EXPECT_EQ(r.text("Title"), "Kovrin Public Trust");
    EXPECT_EQ(r.text("Address"), "Main Road, Kochi");
    EXPECT_EQ(r.text("Phone"), "0484-2233445");
    EXPECT_EQ(r.text("EMail"), "desk@kovrin.in");
    EXPECT_EQ(r.integer("Year"), 2023) << "the rest of the row stays";
    EXPECT_EQ(r.integer("LockData"), 9);
    // The title in the main window's day pane follows the save without a restart.
    EXPECT_EQ(dayPane(window.get())->lblTitle->text(), "Kovrin Public Trust");

    // The second opening shows what was saved, and writing it again keeps it.
    d = openTools(itemModifyTitle);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->tbCompany->text(), "Kovrin Public Trust");
    EXPECT_EQ(d->tbAddress->toPlainText(), "Main Road, Kochi");
    EXPECT_EQ(d->tbSTD->text(), "0484");
    EXPECT_EQ(d->tbPhone->text(), "2233445");
    EXPECT_EQ(d->tbEmail->text(), "desk@kovrin.in");
    // With both parts empty the hyphen that joins them is all that remains, so the stored phone is
    // a single "-". The address, not touched this time, must be written back unchanged.
    retype(d->tbSTD, "");
    retype(d->tbPhone, "");
    click(d->cbOk);
    EXPECT_EQ(titleRow().text("Phone"), "-");
    EXPECT_EQ(titleRow().text("Address"), "Main Road, Kochi");
}

// After a refusal the old title and phone must stand in the file and in the session, the old title
// in the day pane, and the dialog must stay open for another try.
TEST_F(NewYearWindow, ModifyRefusalsChangeNothing) {
    struct {
        const char* name;
        std::function<void(frmNewYear*)> arrange;
        QString prompt;
    } cases[] = {
        {"empty title", [](frmNewYear* d) { retype(d->tbCompany, " "); },
         "Invalid Title Name Specified."},
        {"phone too long",
         [](frmNewYear* d) {
             retype(d->tbSTD, "04712"); // 5 + "-" + 25: one over the column
             retype(d->tbPhone, "1234567890123456789012345");
         },
         "Phone Number too Long."},
        {"write fails",
         [this](frmNewYear* d) {
             retype(d->tbCompany, "Other");
             auto c = year.open();
             // The condition 1 holds for any row, so each update of Titles aborts. The trigger
             // stays in the file, which is why this case comes last.
             failWhen(*c, "Titles", "UPDATE", "1");
         },
         "Title Not Modified."},
    };
    // A copy taken before the first case, so later changes to the session's header could not alter
    // what it is compared with.
    const InstitutionHeader before = YearBook::instance().institution();
    for (const auto& c : cases) {
        session.msgs.clear();
        frmNewYear* d = openTools(itemModifyTitle);
        ASSERT_TRUE(d);
        c.arrange(d);
        click(d->cbOk);
        ASSERT_EQ(session.msgs.count(), 1) << c.name;
        EXPECT_TRUE(session.msgs.last().prompt.startsWith(c.prompt))
            << session.msgs.last().prompt.toStdString();
        EXPECT_TRUE(d->isVisible()) << c.name;
        EXPECT_EQ(titleRow().text("Title"), "Kovrin Trust") << c.name;
        EXPECT_EQ(titleRow().text("Phone"), "0471-234567") << c.name;
        EXPECT_EQ(YearBook::instance().institution().title, before.title);
        EXPECT_EQ(YearBook::instance().institution().phone, before.phone);
        EXPECT_EQ(dayPane(window.get())->lblTitle->text(), "Kovrin Trust");
        d->cbCancel_Click();
    }
}

// Typing past a box's limit cuts the text and names the limit in the status label.
TEST_F(NewYearWindow, TextLimitsWarnAndCut) {
    // Modify mode is used because the title box can be typed into there; in New Year mode it is
    // read-only.
    frmNewYear* d = openTools(itemModifyTitle);
    ASSERT_TRUE(d);
    struct {
        QLineEdit* box;
        int limit;
        QString label;
    } cases[] = {{d->tbCompany, 150, "Title (Company Name)"}, {d->tbEmail, 25, "Email"}};
    for (const auto& c : cases) {
        // Fills the box exactly to its limit, so the one key that follows is the first character
        // too many: it must beep and leave the text as it was.
        c.box->setText(QString(c.limit, QLatin1Char('x')));
        c.box->setFocus();
        // Moves the caret to the end with no selection; a selected text would be replaced by the
        // key and the limit not reached.
        c.box->end(false);
        const int beeps = session.msgs.beeps();
        QTest::keyClick(c.box, Qt::Key_Y);
        EXPECT_EQ(session.msgs.beeps(), beeps + 1);
        EXPECT_EQ(c.box->text(), QString(c.limit, QLatin1Char('x')));
        EXPECT_EQ(window->lblTmr->Caption(),
                  c.label + " Valid upto " + QString::number(c.limit) + " Letters.");
    }
    // A whole address typed past the limit: the box never holds more than is stored.
    d->tbEmail->clear();
    d->tbEmail->setFocus();
    QTest::keyClicks(d->tbEmail, QStringLiteral("accounts.office@kovrin-trust.example"));
    // 25 characters are kept: 15 for accounts.office, 1 for the @ sign and 9 for kovrin-tr.
    EXPECT_EQ(d->tbEmail->text(), QStringLiteral("accounts.office@kovrin-tr"));
    EXPECT_EQ(d->tbEmail->maxLength(), 25);
    d->tbAddress->setPlainText(QString(150, QLatin1Char('a')));
    // Setting the text leaves the caret at the start, so it is moved to type the 151st character
    // at the end. The size must stay 150.
    d->tbAddress->moveCursor(QTextCursor::End);
    QTest::keyClicks(d->tbAddress, "b");
    EXPECT_EQ(d->tbAddress->toPlainText().size(), 150);
    EXPECT_EQ(window->lblTmr->Caption(), "Address Valid upto 150 Letters.");
}

TEST_F(NewYearWindow, ModifyThenInstallNewYearOpensInNewYearMode) {
    frmNewYear* d = openTools(itemModifyTitle);
    ASSERT_TRUE(d && d->modifyTitleMode());
    // Asked for while the dialog is still open for Modify; what comes back must be in New Year
    // mode, with its own caption and locks, not the earlier window unchanged.
    d = openTools(itemInstallNewYear);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->modifyTitleMode());
    EXPECT_EQ(d->skinForm->Caption(), "New Year Account");
    EXPECT_TRUE(d->tbYear->isEnabled());
    EXPECT_TRUE(d->tbCompany->isReadOnly());
    // Esc is Cancel: the window goes, nothing is made.
    QTest::keyClick(d->tbAddress, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(frmNewYear::current(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(path(2024)));
}

// What year end writes reaches the main window without another open: openings posted
// into the open file reach its pick list, and a new year's file made beside it joins
// the year list.
TEST_F(NewYearWindow, PostingsReachThePickListsAndTheYearList) {
    // Two postings in one test: first 2022 into the open file, then, after a restart, a new 2024
    // file beside it. The lists are read before and after to show that it is the posting that
    // changes them.
    ASSERT_TRUE(year.createYear(2022).ok());
    {
        auto prev = year.open(2022);
        ASSERT_TRUE(prev);
        addHeads(*prev, {{"B", "G", "C", 5}, {"X001", "D", "C", 1}});
    }
    // The code stands in the first nine characters of a pick-list item, padded with blanks.
    auto picks = [] {
        QStringList items;
        for (const QString& item : headItems::openYearByCode())
            items << item.left(9).trimmed();
        return items;
    };
    auto years = [this] {
        QStringList items;
        for (int i = 0; i < window->coYear->count(); ++i)
            items << window->coYear->itemText(i);
        return items;
    };
    // Without these two checks the later ones would prove nothing, as the entries could have been
    // there from the start.
    ASSERT_FALSE(picks().contains("X001"));
    ASSERT_FALSE(years().contains("2024-25"));

    emit window->lstMain->Click(4);
    emit window->lstTools->Click(itemPreviousYearPosting);
    EXPECT_EQ(session.app.quits, 1) << session.msgs.prompts().join('|').toStdString();
    // Checked before the restart, so the new head must have reached the list by the posting alone.
    EXPECT_TRUE(picks().contains("X001"));

    restartWindow();
    frmNewYear* d = openTools(itemInstallNewYear);
    ASSERT_TRUE(d);
    click(d->cbOk);
    EXPECT_TRUE(QFileInfo::exists(path(2024))) << session.msgs.prompts().join('|').toStdString();
    EXPECT_TRUE(years().contains("2024-25"));
    EXPECT_EQ(window->coYear->currentText(), "2023-24") << "the open year stays selected";
    EXPECT_EQ(YearBook::instance().institution().year, 2023) << "the open file's year stays";
    // Installing 2024 posts from the 2023 file, yet the session's previous year must still be the
    // 2022 one.
    EXPECT_EQ(YearBook::instance().prevYearFile(), path(2022));
    EXPECT_EQ(session.app.quits, 2);
}

namespace {

// A head as the chart stores it: groups and detail accounts at level 1, ledgers at 2.
void chartHead(db::Connection& c, const QString& code, const QString& gd, const QString& crDr,
               const QString& groups, double opening, const QString& obReqd = QString()) {
    // The level follows from the group: an empty group gives 1, a ledger under a group gives 2.
    const int level = groups.isEmpty() ? 1 : 2;
    ASSERT_TRUE(
        c.exec(QStringLiteral("INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, Groups, "
                              "Level, OBalance, CBalance, OBReqd) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)"),
               {code, QStringLiteral("Head ") + code, gd, crDr, groups, level, opening, obReqd})
            .ok());
}

// An entry as Accept posts it: the head's row and its cash side on "C".
void postEntry(db::Connection& c, const QString& date, const QString& code, double receipts,
               double payments) {
    // Counts on through the whole process, so entries in different files never share a number,
    // while the two rows of one entry do.
    static qint64 rec = 0;
    ++rec;
    cashBookTest::addTx(c, {rec, date, code, receipts, payments});
    // Receipts and payments change places on the cash side. 1000 received under A001 becomes 1000
    // in the payments of C, which raises a debit head.
    cashBookTest::addTx(c, {rec, date, QStringLiteral("C"), payments, receipts});
}

// A head's closing in the previous year's Ledger: a group letter's Annual View (its
// ledgers' rows too), any other head's yearly ledger.
qint64 ledgerClosing(db::Connection& c, const QString& code, bool groupLetter) {
    reports::ReportOptions o;
    o.kind = reports::kindLedger;
    // The Annual period takes in the rows of the group's ledgers; a single head is read with the
    // Yearly one.
    o.period = groupLetter ? reports::Period::Annual : reports::Period::Yearly;
    o.year = 2023;
    o.codeFrom = o.codeTo = code;
    o.reportName = QStringLiteral("Ledger");
    ledger::Context cx;
    cx.todayYm = 209912;
    const auto r = ledger::build(o, c, cx);
    EXPECT_TRUE(r.ok()) << r.error().toStdString();
    // The failure is already recorded by the EXPECT; -1 just gives the caller a value to go on
    // with.
    if (!r) return -1;
    // Searched from the end, because the last total row carries the closing balance.
    for (auto it = r->rows.crbegin(); it != r->rows.crend(); ++it)
        if (it->kind == reports::rowKind::total) return it->balance;
    return 0; // no rows and no opening: the ledger shows nothing
}

} // namespace

// Install New Year, a late entry in the previous year, then the Tools posting into the new
// year: both give every head the closing the previous year's Ledger shows, 0 for a group
// marked No, its ledgers and a numeric head, whatever the heads' stored order.
TEST_F(NewYearWindow, BothPostingsCarryTheLedgersClosings) {
    {
        auto c = year.open();
        // Drops the heads and rows of SetUp, so that the chart below is the whole of the 2023
        // file.
        ASSERT_TRUE(
            c->execScript(QStringLiteral("DELETE FROM Heads; DELETE FROM Transactions")).ok());
        chartHead(*c, "C", "G", "D", "", 1000);
        chartHead(*c, "A", "G", "C", "", 300);
        chartHead(*c, "A001", "D", "C", "A", 200);
        chartHead(*c, "B", "G", "D", "", 5000);
        chartHead(*c, "B001", "D", "D", "B", 5000);
        chartHead(*c, "S", "G", "C", "", 40, "No");
        chartHead(*c, "S001", "D", "C", "S", 40);
        // Added to the chart later, so stored after the group marked No.
        chartHead(*c, "A002", "D", "c", "A", 100); // lower-case c: a credit head
        chartHead(*c, "C1", "D", "D", "C", 50);    // the petty cash imprest
        chartHead(*c, "150", "D", "D", "", 0);
        // Closings in rupees: A001 200 + 1000 = 1200, A002 100 + 250 - 20 = 330 and A their sum,
        // 1530. B001 is a debit head, 5000 + 2000 = 7000. S001 and 150 have movements as well, so
        // their expected 0 is a rule and not a lack of entries.
        postEntry(*c, "2023-04-10", "A001", 1000, 0);
        postEntry(*c, "2023-05-02", "A002", 250, 0);
        postEntry(*c, "2023-06-15", "A002", 0, 20);
        postEntry(*c, "2023-07-01", "B001", 0, 2000);
        postEntry(*c, "2023-08-08", "S001", 10, 0);
        postEntry(*c, "2023-09-09", "C1", 0, 300);
        postEntry(*c, "2023-10-10", "C1", 120, 0);
        postEntry(*c, "2023-11-11", "150", 500, 0);
    }
    const QStringList codes{"C", "A", "A001", "B", "B001", "S", "S001", "A002", "C1", "150"};
    const QSet<QString> zero{"S", "S001", "150"};
    // Built anew from the 2023 file at each call, so the second call includes the late entry. C is
    // one letter long but is read as a single head, not as a group.
    const auto expected = [&] {
        auto c = year.open(2023);
        QHash<QString, qint64> out;
        for (const QString& code : codes)
            out.insert(code, zero.contains(code)
                                 ? 0
                                 : ledgerClosing(*c, code, code.size() == 1 && code != "C"));
        return out;
    };
    // Keyed by code, so stored order does not matter, but comparing whole maps also fails on a
    // head too many or too few.
    const auto carried = [&] {
        auto c = year.open(2024);
        QHash<QString, qint64> out;
        for (const auto& [code, opening] : openings(*c))
            out.insert(code, opening);
        return out;
    };
    frmNewYear* d = openTools(itemInstallNewYear);
    ASSERT_TRUE(d);
    click(d->cbOk);
    ASSERT_EQ(session.msgs.prompts(),
              QStringList{"Posting Done Successfully." + crlf + "Restart to take effect."});
    const auto before = expected();
    EXPECT_EQ(carried(), before);
    EXPECT_EQ(before.value("A002"), rs(100 + 250 - 20)) << "the credit rule of the Ledger";
    EXPECT_EQ(before.value("A"), before.value("A001") + before.value("A002"));
    EXPECT_EQ(before.value("C1"), rs(50 + 300 - 120));

    // A late entry in the previous year, then the Tools posting from the new year.
    postEntry(*year.open(2023), "2024-03-30", "B001", 700, 0);
    restartWindow();
    const int index = window->coYear->findText("2024-25");
    ASSERT_GE(index, 0);
    window->coYear->setCurrentIndex(index);
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the signal is
    // sent by hand to make the window switch years. The assertion after it makes sure the posting
    // will go into 2024.
    emit window->coYear->activated(index);
    ASSERT_EQ(YearBook::instance().institution().year, 2024);
    session.msgs.clear();
    emit window->lstMain->Click(4);
    emit window->lstTools->Click(itemPreviousYearPosting);
    EXPECT_EQ(session.app.quits, 2) << session.msgs.prompts().join('|').toStdString();
    const auto after = expected();
    // The openings from the first posting are replaced, not added to: B001 goes from 7000 to 7000
    // - 700 = 6300 rupees, and its group B with it.
    EXPECT_EQ(carried(), after);
    EXPECT_EQ(after.value("B001"), before.value("B001") - rs(700));
    EXPECT_EQ(after.value("B"), after.value("B001"));
}
