/*
 * Checks who a typed password admits and what the login leaves behind in the file. The decision is
 * tested first as a pure function over stored values, then through the window, which reads the
 * LogIn column of Titles, sets the shared login state and rewrites a clear-text entry as a hash.
 * The first row by rowid belongs to the operator and the second to the officer, an order the
 * fixture's helpers and the password change both rely on. Quits and messages are recorded, so the
 * tests can count them.
 */
#include "core/windows/frmLogin.h"
#include "controls/ctrl_Button.h"
#include "core/AppControl.h"
#include "core/AppSettings.h"
#include "core/PasswordHash.h"
#include "core/YearBook.h"
#include "core/data/gNewMDB.h"
#include "tests/support/BookEdit.h"
#include "tests/support/toolsYearFile.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using loginRules::Role;

namespace {

// A hash made once: hashing is slow on purpose.
const QString& hashOf(const char* pw) {
    // Kept for the whole run, so a password has one hash string and stored rows can be compared
    // with it for equality. The returned reference points into the cache, where a later insert may
    // move entries, so callers should copy it, as they do here.
    static QHash<QString, QString> cache;
    const QString key = QString::fromUtf8(pw);
    if (!cache.contains(key)) cache.insert(key, passwordHash::make(key));
    return cache[key];
}

// Fills in one stored state; the initial passwords and the earlier officer password are the same
// in every case, so a case differs only by its arguments and the typed text.
loginRules::Inputs inputs(bool readOk, int rows, QString user, QString officer) {
    loginRules::Inputs in;
    in.stored.readOk = readOk;
    in.stored.rows = rows;
    in.stored.user = std::move(user);
    in.stored.officer = std::move(officer);
    in.initialOperator = QStringLiteral("initop");
    in.initialOfficer = QStringLiteral("initoff");
    in.previousOfficerPass = QStringLiteral("earlier");
    return in;
}

} // namespace

TEST(ToolsLogin, DecisionsTable) {
    const QString op = hashOf("clerk"), off = hashOf("boss");
    struct Case {
        const char* what;
        loginRules::Inputs in;
        const char* typed;
        Role role;
        bool rehashUser;
        bool rehashOfficer;
    };
    // A stored value is tried as a hash or as old clear text, and only a clear-text match asks for
    // a rehash, of that role alone. An empty operator value falls back to the initial password.
    // For the officer it depends on the rows: with one row the initial password counts, with two
    // rows and an empty value the earlier one does. A failed read admits neither.
    const Case cases[] = {
        {"operator", inputs(true, 2, op, off), "clerk", Role::Operator, false, false},
        {"officer", inputs(true, 2, op, off), "boss", Role::Officer, false, false},
        {"wrong", inputs(true, 2, op, off), "clerk2", Role::None, false, false},
        {"case counts", inputs(true, 2, op, off), "Clerk", Role::None, false, false},
        {"empty", inputs(true, 2, op, off), "", Role::None, false, false},
        {"blanks only", inputs(true, 2, op, off), "   ", Role::None, false, false},
        {"trimmed", inputs(true, 2, op, off), "  boss ", Role::Officer, false, false},
        {"legacy operator", inputs(true, 2, QStringLiteral("clerk"), off), "clerk", Role::Operator,
         true, false},
        {"legacy officer", inputs(true, 2, op, QStringLiteral("boss")), "boss", Role::Officer,
         false, true},
        {"read failure refuses", inputs(false, 0, QString(), QString()), "initop", Role::None,
         false, false},
        {"read failure, officer", inputs(false, 0, QString(), QString()), "earlier", Role::None,
         false, false},
        {"one row: initial officer", inputs(true, 1, op, QString()), "initoff", Role::Officer,
         false, false},
        {"one row: operator", inputs(true, 1, op, QString()), "clerk", Role::Operator, false,
         false},
        {"empty operator: any text refused", inputs(true, 2, QString(), off), "whatever",
         Role::None, false, false},
        {"empty operator: initial password", inputs(true, 2, QString(), off), "initop",
         Role::Operator, false, false},
        {"empty officer row keeps earlier", inputs(true, 2, op, QString()), "earlier",
         Role::Officer, false, false},
        {"same password: operator first", inputs(true, 2, op, op), "clerk", Role::Operator, false,
         false},
    };
    for (const Case& c : cases) {
        const auto d = loginRules::decide(c.in, QString::fromUtf8(c.typed));
        EXPECT_EQ(d.role, c.role) << c.what;
        EXPECT_EQ(d.rehashUser, c.rehashUser) << c.what;
        EXPECT_EQ(d.rehashOfficer, c.rehashOfficer) << c.what;
    }
}

class LoginWindow : public ToolsYearFile {
protected:
    void SetUp() override {
        ASSERT_TRUE(ini.isValid());
        // Settings go to a file in a temporary folder, so the initial passwords set here do not
        // end up in the settings used otherwise.
        appSettings::useFile(ini.filePath(QStringLiteral("settings.ini")));
        appSettings::set(QStringLiteral("Security"), QStringLiteral("InitialOperatorPassword"),
                         QStringLiteral("initop"));
        appSettings::set(QStringLiteral("Security"), QStringLiteral("InitialOfficerPassword"),
                         QStringLiteral("initoff"));
        ToolsYearFile::SetUp();
    }
    void TearDown() override {
        ToolsYearFile::TearDown();
        // Runs before the member ini is destroyed, so the settings no longer name a file in a
        // folder that is about to be removed.
        appSettings::useFile(QString());
    }
    // Replaces the whole table. Insertion order sets the roles: the first login is the operator's,
    // the second the officer's, and a list of one makes a file without an officer row.
    void rows(const QStringList& logins) {
        ASSERT_TRUE(conn->exec(QStringLiteral("DELETE FROM Titles")).ok());
        for (const QString& l : logins)
            ASSERT_TRUE(
                conn->exec(QStringLiteral("INSERT INTO Titles (Title, LogIn) VALUES ('T', ?)"), {l})
                    .ok());
    }
    // Reads in rowid order, so an index here matches the position in the list given to rows().
    QStringList stored() {
        QStringList out;
        auto r = conn->query(QStringLiteral("SELECT LogIn FROM Titles ORDER BY rowid"));
        EXPECT_TRUE(r.ok());
        for (const auto& row : r.value())
            out << row.text(QStringLiteral("LogIn"));
        return out;
    }
    // Clears what an earlier attempt left in the box, then submits with Return as a user would.
    static void type(frmLogin& w, const QString& text) {
        w.tbPass->clear();
        QTest::keyClicks(w.tbPass, text);
        QTest::keyClick(w.tbPass, Qt::Key_Return);
    }

    QTemporaryDir ini;
    // Counts requests to quit, which lets a test cancel the login and carry on.
    RecordingAppControl app;
};

TEST_F(LoginWindow, WrongThenLegacyClearTextLogsInAndRewritesAsHash) {
    rows({QStringLiteral("clerk"), QStringLiteral("boss")});
    frmLogin w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    type(w, QStringLiteral("nope"));
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last().prompt, QStringLiteral("Invalid Password."));
    EXPECT_EQ(msgs.last().title, QStringLiteral("Error"));
    EXPECT_EQ(msgs.last().icon, msgCode::Exclamation);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(gMain::state().loggedIn);

    // Set by hand so that the successful login has to clear it.
    gMain::state().gridBusy = true;
    // The blanks around the word are trimmed before it is compared.
    type(w, QStringLiteral(" clerk "));
    EXPECT_TRUE(gMain::state().loggedIn);
    EXPECT_FALSE(gMain::state().officerLogin);
    EXPECT_FALSE(gMain::state().gridBusy);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(app.quits, 0);

    const QStringList s = stored();
    ASSERT_EQ(s.size(), 2);
    EXPECT_TRUE(passwordHash::isHash(s[0]));
    EXPECT_TRUE(passwordHash::verify(s[0], QStringLiteral("clerk")).match);
    EXPECT_EQ(s[1], QStringLiteral("boss")); // only the row that was used is rewritten
}

TEST_F(LoginWindow, ColourShowsOnlyWhetherTextIsTyped) {
    rows({hashOf("clerk")});
    frmLogin w;
    w.show();
    QTest::keyClicks(w.tbPass, QStringLiteral("x"));
    const QColor typed = w.tbPass->palette().color(QPalette::Text);
    // These letters change the text but not the colour, which therefore tells nothing about a
    // right or wrong password; three typed characters show as three stars.
    QTest::keyClicks(w.tbPass, QStringLiteral("zz"));
    EXPECT_EQ(w.tbPass->palette().color(QPalette::Text), typed);
    EXPECT_EQ(typed, QColor(0, 128, 0));
    EXPECT_EQ(w.tbPass->displayText(), QStringLiteral("***"));
    w.tbPass->clear();
    EXPECT_EQ(w.tbPass->palette().color(QPalette::Text), QColor(255, 0, 0));
}

TEST_F(LoginWindow, OneRowFileAdmitsInitialOfficer) {
    rows({hashOf("clerk")});
    frmLogin w;
    w.show();
    // There is no second row to hold an officer password, so the one from the settings set in
    // SetUp applies.
    type(w, QStringLiteral("initoff"));
    EXPECT_TRUE(gMain::state().loggedIn);
    EXPECT_TRUE(gMain::state().officerLogin);
}

TEST_F(LoginWindow, UnreadableFileRefusesEveryPassword) {
    // With another key in the connection string the table cannot be read. The initial passwords
    // must not help then, or a file that fails to open would admit anyone who knows them.
    testBook::editFile([&](YearFile& f) {
        f.connStr = db::makeConnectionString(fx.path(), QStringLiteral("wrong-key"));
    });
    frmLogin w;
    w.show();
    type(w, QStringLiteral("initop"));
    type(w, QStringLiteral("initoff"));
    EXPECT_FALSE(gMain::state().loggedIn);
    EXPECT_EQ(msgs.prompts(), QStringList({QStringLiteral("Invalid Password."),
                                           QStringLiteral("Invalid Password.")}));
}

TEST_F(LoginWindow, CancelAndCloseEndTheProgram) {
    rows({hashOf("clerk")});
    {
        frmLogin w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.cbCancel, Qt::LeftButton);
        EXPECT_EQ(app.quits, 1);
    }
    {
        frmLogin w;
        w.show();
        QTest::keyClick(w.tbPass, Qt::Key_Escape);
        // The count runs on from the block above, so 2 means that Escape added one quit and that
        // destroying the first window added none.
        EXPECT_EQ(app.quits, 2);
    }
}

TEST_F(LoginWindow, PasswordChangeWritesHashToTheRightRow) {
    struct Case {
        const char* what;
        QStringList before;
        bool officer;
        int changedRow;
        int rowsAfter;
    };
    // officerLogin picks the row to change: index 0 for the operator, 1 for the officer. In the
    // last case row 1 does not exist yet, so the change has to insert it and the count goes from 1
    // to 2.
    const Case cases[] = {
        {"operator", {hashOf("clerk"), hashOf("boss")}, false, 0, 2},
        {"officer", {hashOf("clerk"), hashOf("boss")}, true, 1, 2},
        {"officer on one-row file adds its row", {hashOf("clerk")}, true, 1, 2},
    };
    for (const Case& c : cases) {
        rows(c.before);
        gMain::state().officerLogin = c.officer;
        // Drops the messages of the previous pass, so the note looked for below must come from
        // this one.
        msgs.clear();
        frmLogin* w = frmLogin::showChangePassword();
        EXPECT_TRUE(w->newPassMode());
        // Blanks count as empty: the rows stay as they were and the window stays open for the
        // second attempt.
        type(*w, QStringLiteral("   "));
        EXPECT_EQ(stored(), c.before) << c.what << ": empty new password refused";
        type(*w, QStringLiteral("fresh1"));
        EXPECT_TRUE(msgs.prompts().contains(QStringLiteral("Make a Note for the New Password.")))
            << c.what;
        const QStringList after = stored();
        ASSERT_EQ(after.size(), c.rowsAfter) << c.what;
        for (int i = 0; i < after.size(); ++i) {
            // The changed row is verified and not compared as a string, while the other row must
            // be exactly what it was.
            if (i == c.changedRow)
                EXPECT_TRUE(passwordHash::verify(after[i], QStringLiteral("fresh1")).match)
                    << c.what;
            else
                EXPECT_EQ(after[i], c.before.value(i)) << c.what << " row " << i;
        }
        EXPECT_EQ(app.quits, 0) << c.what;
        // A window deleted on closing goes through deleteLater(), which needs an event loop;
        // sending those events here frees this pass's window before the next one opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Has no fixture, so it resets the shared state itself, at the start and again at the end for the
// tests that follow.
TEST(ToolsLoginScope, AnotherInstitutionAsksForItsLoginAgain) {
    gMain::resetState();
    auto& st = gMain::state();
    YearBook& book = YearBook::instance();
    st.loggedIn = true;
    st.officerLogin = true;
    testBook::editFile([&](YearFile& f) { f.dataFolder = QStringLiteral("/data/a"); });
    testBook::editFile([&](YearFile& f) { f.filePrefix = QStringLiteral("KOV"); });
    // Records the folder and prefix the login was made for, which the later calls compare with the
    // book's present ones.
    loginRules::noteLogin(book.dataFolder(), book.filePrefix());
    EXPECT_FALSE(loginRules::dropLoginForOtherInstitution()); // another year: same prefix
    EXPECT_TRUE(st.loggedIn);
    // The folder stays the same, so a different prefix alone is enough to drop both login flags.
    testBook::editFile([&](YearFile& f) { f.filePrefix = QStringLiteral("OTHER"); });
    EXPECT_TRUE(loginRules::dropLoginForOtherInstitution());
    EXPECT_FALSE(st.loggedIn);
    EXPECT_FALSE(st.officerLogin);
    gMain::resetState();
}

TEST_F(LoginWindow, NarrowLogInColumnOfAnOlderFileIsWidenedForTheHash) {
    // Older files keep LogIn ten characters wide, too narrow for a hash.
    ASSERT_TRUE(
        gNewMDB::alterColumn(*conn, QStringLiteral("Titles"),
                             gNewMDB::ColumnDef{QStringLiteral("LogIn"), gNewMDB::daoText, 10})
            .ok());
    // Both clear-text words fit in ten characters; the hash written at login does not, so storing
    // it depends on the column being widened first.
    rows({QStringLiteral("clerk"), QStringLiteral("boss")});
    {
        frmLogin w;
        w.show();
        type(w, QStringLiteral("boss"));
        EXPECT_TRUE(gMain::state().officerLogin);
    }
    QStringList s = stored();
    ASSERT_EQ(s.size(), 2);
    // The operator's clear text is left alone, since only the officer logged in.
    EXPECT_EQ(s[0], QStringLiteral("clerk"));
    EXPECT_TRUE(passwordHash::verify(s[1], QStringLiteral("boss")).match);
    // The shared state holds the officer password as a hash too, not as the typed text.
    EXPECT_TRUE(passwordHash::isHash(gMain::state().officerPass));

    // The rewritten row admits once more, now through its hash.
    {
        frmLogin w;
        w.show();
        type(w, QStringLiteral("boss"));
        EXPECT_TRUE(gMain::state().loggedIn);
    }
    // Compares the strings themselves: verifying the password would also pass for a newly made
    // hash.
    EXPECT_EQ(stored()[1], s[1]) << "a hash is not rewritten again";

    // False selects the operator, so this goes to row 0, with no window involved.
    ASSERT_TRUE(loginRules::storePassword(*conn, false, QStringLiteral("new-clerk")).ok());
    s = stored();
    EXPECT_TRUE(passwordHash::verify(s[0], QStringLiteral("new-clerk")).match);
    EXPECT_EQ(msgs.count(), 0);
}
