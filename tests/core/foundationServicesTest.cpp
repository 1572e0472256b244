#include "core/AppControl.h"
#include "core/AppSettings.h"
#include "core/MsgService.h"
#include "core/widgets/MessageBoxService.h"
#include "core/SessionState.h"
#include "core/gMain.h"
#include "core/widgets/WidgetHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(BeepMsg, EmptyPromptOnlyBeeps) {
    ScriptedMsgService msgs;
    EXPECT_EQ(gMain::beepMsg(QString(), msgCode::Exclamation, QStringLiteral("Error")), 0);
    EXPECT_EQ(msgs.beeps(), 1);
    EXPECT_EQ(msgs.count(), 0);
}

TEST(BeepMsg, RecordsTheBoxAndGivesTheScriptedAnswer) {
    // The state is shared by the whole process, so it is reset before the title is set and again
    // at the end, or the title would leak into other tests.
    gMain::resetState();
    gMain::state().appTitle = QStringLiteral("Kovrin Accounting System 2.8");
    ScriptedMsgService msgs;
    // One answer is queued for three boxes. The first box uses up No; the other two fall back to
    // Ok for a lone OK button and Yes for a Yes/No pair, which is why unscripted() ends at 2.
    msgs.answer(msgCode::No);
    EXPECT_EQ(gMain::beepMsg(QStringLiteral("Sure?"), msgCode::Question, msgCode::YesNo, QStringLiteral("Q")),
              msgCode::No);
    // The number 48 carries an icon but no button choice, so the record must show Exclamation
    // together with OkOnly.
    EXPECT_EQ(gMain::beepMsg(QStringLiteral("Invalid Password."), 48, QStringLiteral("Error")), msgCode::Ok);
    EXPECT_EQ(gMain::beepMsg(QStringLiteral("Untitled"), msgCode::YesNo), msgCode::Yes);
    ASSERT_EQ(msgs.count(), 3);
    EXPECT_EQ(msgs.shown()[0].icon, msgCode::Question);
    EXPECT_EQ(msgs.shown()[0].buttons, msgCode::YesNo);
    EXPECT_EQ(msgs.shown()[0].title, QStringLiteral("Q"));
    EXPECT_EQ(msgs.shown()[1].icon, msgCode::Exclamation);
    EXPECT_EQ(msgs.shown()[1].buttons, msgCode::OkOnly);
    // Without a title of its own a box shows the application's title.
    EXPECT_EQ(msgs.shown()[2].title, QStringLiteral("Kovrin Accounting System 2.8"));
    // A box with a prompt beeps too, so three boxes give three beeps.
    EXPECT_EQ(msgs.beeps(), 3);
    EXPECT_EQ(msgs.unscripted(), 2);
    gMain::resetState();
}

TEST(BeepMsg, ScriptedServiceRestoresTheOneBefore) {
    MsgService* before = gMain::msgService();
    {
        // The services nest like a stack: inner hides outer, and leaving each block uncovers the
        // one beneath. They must therefore be destroyed in the reverse order of their making,
        // which scopes guarantee.
        ScriptedMsgService outer;
        {
            ScriptedMsgService inner;
            EXPECT_EQ(gMain::msgService(), &inner);
        }
        EXPECT_EQ(gMain::msgService(), &outer);
    }
    EXPECT_EQ(gMain::msgService(), before);
}

// One row: the button set the box offers, the button the test clicks and the answer code show()
// must return for it.
struct RealBoxCase {
    int buttons;
    QMessageBox::StandardButton press;
    int answer;
};

class RealMsgBox : public ::testing::TestWithParam<RealBoxCase> {};

TEST_P(RealMsgBox, MapsButtonsToAnswerCodes) {
    RealMsgService real;
    MsgRequest r;
    r.prompt = QStringLiteral("Prompt");
    r.icon = msgCode::Information;
    r.buttons = GetParam().buttons;
    r.title = QStringLiteral("Done");
    QString seenTitle;
    // show() blocks in the box's own event loop, so the click has to be queued beforehand. The
    // zero timer fires once that loop runs, when the box is the active modal widget. The captured
    // locals are still alive then because show() has not returned.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenTitle = box->windowTitle();
        // button() returns null for a button the box does not have, so the button in each row must
        // belong to that row's set.
        box->button(GetParam().press)->click();
    });
    EXPECT_EQ(real.show(r), GetParam().answer);
    EXPECT_EQ(seenTitle, QStringLiteral("Done"));
}

INSTANTIATE_TEST_SUITE_P(Buttons, RealMsgBox,
                         ::testing::Values(RealBoxCase{msgCode::OkOnly, QMessageBox::Ok, msgCode::Ok},
                                           RealBoxCase{msgCode::OkCancel, QMessageBox::Cancel, msgCode::Cancel},
                                           RealBoxCase{msgCode::YesNo, QMessageBox::Yes, msgCode::Yes},
                                           RealBoxCase{msgCode::YesNo, QMessageBox::No, msgCode::No},
                                           RealBoxCase{msgCode::YesNoCancel, QMessageBox::Cancel, msgCode::Cancel},
                                           RealBoxCase{msgCode::RetryCancel, QMessageBox::Retry, msgCode::Retry}));

// Gives each test its own settings file in a fresh temporary directory. TearDown moves the
// settings off that file while the directory still exists, since m_dir is removed only when the
// fixture is destroyed.
class Settings : public ::testing::Test {
protected:
    void SetUp() override { appSettings::useFile(m_dir.filePath(QStringLiteral("s.ini"))); }
    void TearDown() override { appSettings::useFile(QString()); }
    QTemporaryDir m_dir;
};

TEST_F(Settings, SectionAndKeyNamesAreCaseBlind) {
    appSettings::set(QStringLiteral("Settings"), QStringLiteral("zoom"), 3);
    EXPECT_EQ(appSettings::get(QStringLiteral("settings"), QStringLiteral("Zoom")).toInt(), 3);
    // A write under another spelling must replace the value and not add a second entry: 3 becomes
    // 5, read back through yet another spelling.
    appSettings::set(QStringLiteral("settings"), QStringLiteral("ZOOM"), 5);
    EXPECT_EQ(appSettings::get(QStringLiteral("SETTINGS"), QStringLiteral("zoom")).toInt(), 5);
    EXPECT_EQ(appSettings::getText(QStringLiteral("Source"), QStringLiteral("Path"), QStringLiteral("none")),
              QStringLiteral("none"));
    appSettings::set(QStringLiteral("Source"), QStringLiteral("Path"), QStringLiteral("/data/books"));
    EXPECT_EQ(appSettings::getText(QStringLiteral("source"), QStringLiteral("path")), QStringLiteral("/data/books"));
    appSettings::remove(QStringLiteral("SOURCE"), QStringLiteral("PATH"));
    EXPECT_FALSE(appSettings::contains(QStringLiteral("Source"), QStringLiteral("Path")));
    EXPECT_EQ(appSettings::fileName(), m_dir.filePath(QStringLiteral("s.ini")));
}

TEST_F(Settings, SecretsAreWrittenOnFirstUseOnly) {
    // Counts how often the maker runs. The first call stores its text; the second, spelled in
    // lower case, must find that stored text, so the count stays at 1.
    int made = 0;
    auto make = [&] {
        ++made;
        return QStringLiteral("first");
    };
    EXPECT_EQ(appSettings::secret(QStringLiteral("InitialPassword"), make), QStringLiteral("first"));
    EXPECT_EQ(appSettings::secret(QStringLiteral("initialpassword"), make), QStringLiteral("first"));
    EXPECT_EQ(made, 1);
    const QString db = appSettings::dbPassword();
    EXPECT_GE(db.size(), 16);
    EXPECT_EQ(appSettings::dbPassword(), db);
}

TEST_F(Settings, SecretsStartFromTheInstalledDefaults) {
    // Every install must start from the same key, or year files would not move between machines.
    const QString shipped = appSettings::installedDefault(QStringLiteral("security"),
                                                          QStringLiteral("databasepassword"));
    // Without this check the next comparison could pass with both sides empty.
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_EQ(appSettings::dbPassword(), shipped);
    // The maker offers "x", but an installed default has to win over it.
    EXPECT_EQ(appSettings::secret(QStringLiteral("InitialOperatorPassword"), [] { return QStringLiteral("x"); }),
              appSettings::installedDefault(QStringLiteral("Security"), QStringLiteral("InitialOperatorPassword")));
    EXPECT_TRUE(appSettings::installedDefault(QStringLiteral("Security"), QStringLiteral("NoSuchKey")).isEmpty());
}

TEST(AppControlSeam, RecordsQuitAndRestart) {
    AppControl* before = appControl::current();
    {
        // While rec is alive it takes the calls in place of the real control, so quit(3) is only
        // noted with its exit code and the test process keeps running.
        RecordingAppControl rec;
        appControl::quit(3);
        appControl::restart();
        EXPECT_EQ(rec.quits, 1);
        EXPECT_EQ(rec.lastExitCode, 3);
        EXPECT_EQ(rec.restarts, 1);
        EXPECT_FALSE(appControl::quitRequested());
    }
    EXPECT_EQ(appControl::current(), before);
}

TEST(TextLimitWarn, CutsTheTextBeepsAndShowsTheLimit) {
    ScriptedMsgService msgs;
    QString status;
    // The hook holds a reference to the local status, so it must be cleared before this test
    // returns.
    gMain::setStatusHook([&](const QString& t) { status = t; });
    QLineEdit box;
    box.setText(QString(160, QLatin1Char('a')));
    // Ten letters too many are cut from the end, and the cursor lands after the last one kept, at
    // 150. The warning goes to the status text and not to a box.
    gMain::textLimitWarn(&box, 150, QStringLiteral("Title (Company Name)"));
    EXPECT_EQ(box.text().size(), 150);
    EXPECT_EQ(box.cursorPosition(), 150);
    EXPECT_EQ(msgs.beeps(), 1);
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(status, QStringLiteral("Title (Company Name) Valid upto 150 Letters."));

    QPlainTextEdit address;
    address.setPlainText(QString(151, QLatin1Char('b')));
    gMain::textLimitWarn(&address, 150, QStringLiteral("Address"));
    EXPECT_EQ(address.toPlainText().size(), 150);
    EXPECT_EQ(address.textCursor().position(), 150);
    EXPECT_EQ(status, QStringLiteral("Address Valid upto 150 Letters."));
    gMain::setStatusHook(nullptr);
}

TEST(WaitSecs, LetsEventsRunForTheTime) {
    bool fired = false;
    // This can fire within the one-second wait only if waitSecs runs the event loop and does not
    // just sleep.
    QTimer::singleShot(100, [&] { fired = true; });
    QElapsedTimer t;
    t.start();
    gMain::waitSecs(1);
    EXPECT_GE(t.elapsed(), 1000);
    // The upper bound leaves two seconds of slack for a slow machine.
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_TRUE(fired);
}

TEST(SetTopMost, SwitchesTheFlagKeepingThePlace) {
    QWidget w;
    w.setGeometry(100, 120, 300, 200);
    w.show();
    // The size is read back after show(), as the window system may not grant exactly what was
    // asked for.
    const QSize size = w.size();
    gMain::setTopMost(&w, true);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a window when its flags change, so a visible window here means that setTopMost
    // showed it again.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.size(), size);
    gMain::setTopMost(&w, false);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.size(), size);
}

} // namespace
