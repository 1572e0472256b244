/*
 * Runs the start-up routine on temporary folders and checks its three endings: main window shown,
 * restart offered after the regional date format was rewritten, or refusal because another copy
 * holds the lock. A callback that notes the call replaces the main window, and scripted objects
 * take the message boxes and restart requests. The lock tests need two processes, so the test
 * program starts itself again with a filter for one child test; the lock folder goes over in an
 * environment variable and the result comes back as text on standard output.
 */
#include "core/shell/Startup.h"
#include "core/AppControl.h"
#include "core/AppSettings.h"
#include "core/MsgService.h"
#include "core/RegionalStore.h"
#include "core/SessionState.h"
#include "core/YearBook.h"

#include <QCoreApplication>
#include <QDate>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Taken from the start-up code, so the tests and the routine address the same key.
const QString Intl = gMain::internationalKey();
const QString ShortDate = QStringLiteral("sShortDate");
const QString DateSep = QStringLiteral("sDate");

// What the regional store holds before the start.
enum class Stored { NoKey, NoValue, Text, Number };

// value is text for both kinds: a Number is converted from it, and NoKey and NoValue don't use it.
// passes tells whether start-up goes on to the main window.
struct RegionalCase {
    Stored stored;
    const char* value;
    bool passes;
};

// Also serves the TEST_F tests below, which have no parameter. GetParam() must therefore stay out
// of its methods, and fill() gets the case handed in.
class RegionalFormat : public ::testing::TestWithParam<RegionalCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        appSettings::useFile(m_dir.filePath(QStringLiteral("settings.ini")));
        gMain::resetState();
        // Lock and session state belong to the process, so they are cleared both before and after
        // a test.
        gMain::releaseInstanceLock();
    }
    void TearDown() override {
        gMain::releaseInstanceLock();
        appSettings::useFile(QString());
        gMain::resetState();
    }
    QString regionalPath() const { return m_dir.filePath(QStringLiteral("regional.ini")); }
    void fill(RegionalStore& store, const RegionalCase& c) {
        if (c.stored == Stored::NoKey)
            return;
        // NoValue ends with the bare key, which sets it apart from NoKey, where the store has
        // nothing at all.
        store.createKey(Intl);
        if (c.stored == Stored::Text)
            store.setValue(Intl, ShortDate, RegionalStore::TextType, QString::fromUtf8(c.value));
        if (c.stored == Stored::Number)
            store.setValue(Intl, ShortDate, RegionalStore::NumberType, QString::fromUtf8(c.value).toInt());
    }
    QTemporaryDir m_dir;
};

TEST_P(RegionalFormat, StartUpPassesOrRewritesAndOffersRestart) {
    const RegionalCase& c = GetParam();
    RegionalStore store(regionalPath());
    fill(store, c);
    // Invalid where no value is stored; the comparison after a passing start covers that case too.
    const QVariant before = store.queryValue(Intl, ShortDate);

    ScriptedMsgService msgs;
    // Scripted for the passing cases as well, which must show no box and so leave it unused.
    msgs.answer(msgCode::No);
    RecordingAppControl control;
    int windows = 0;
    StartupOptions options;
    options.lockDir = m_dir.path();
    options.regionalFile = regionalPath();
    options.showMainWindow = [&] { ++windows; };

    const StartResult result = gMain::Main(options);

    if (c.passes) {
        EXPECT_EQ(result, StartResult::MainWindowShown);
        EXPECT_EQ(windows, 1);
        EXPECT_EQ(msgs.count(), 0);
        EXPECT_TRUE(gMain::state().isCompiled);
        // A passing value is never written.
        EXPECT_EQ(store.queryValue(Intl, ShortDate), before);
        EXPECT_FALSE(store.queryValue(Intl, DateSep).isValid());
        // Looking for the value must not create the key: it exists afterwards only where fill()
        // made it.
        EXPECT_EQ(store.keyExists(Intl), c.stored != Stored::NoKey);
    } else {
        EXPECT_EQ(result, StartResult::RestartOffered);
        EXPECT_EQ(windows, 0);
        ASSERT_EQ(msgs.count(), 1);
        const MsgRequest& m = msgs.last();
        EXPECT_EQ(m.prompt, QStringLiteral("Windows Requires Restart to Fix the Compatible Date Format.\r\n"
                                           "Restart Now?"));
        EXPECT_EQ(m.buttons, msgCode::YesNo);
        EXPECT_EQ(m.icon, 0);
        EXPECT_TRUE(m.systemModal);
        EXPECT_EQ(m.title, QStringLiteral("Alert!"));
        EXPECT_GE(msgs.beeps(), 1);
        // Answering No ends with the new values written; nothing is restarted.
        EXPECT_EQ(store.queryValue(Intl, ShortDate), QVariant(QStringLiteral("dd-MM-yyyy")));
        // The separator is written together with the format, although fill() never stored one.
        EXPECT_EQ(store.queryValue(Intl, DateSep), QVariant(QStringLiteral("-")));
        EXPECT_EQ(control.restarts, 0);
    }
}

// A missing key or value passes, and so does dd-MM-yyyy in capitals or with a further character
// behind it. Another separator, another order, single-letter parts or a stored number lead to the
// rewrite.
INSTANTIATE_TEST_SUITE_P(
    Values, RegionalFormat,
    ::testing::Values(RegionalCase{Stored::NoKey, "", true}, RegionalCase{Stored::NoValue, "", true},
                      RegionalCase{Stored::Text, "dd-MM-yyyy", true}, RegionalCase{Stored::Text, "dd-MM-yyyy ", true},
                      RegionalCase{Stored::Text, "dd-MM-yyyyy", true}, RegionalCase{Stored::Text, "DD-MM-YYYY", true},
                      RegionalCase{Stored::Text, "dd/MM/yyyy", false}, RegionalCase{Stored::Text, "d-M-yyyy", false},
                      RegionalCase{Stored::Text, "MM-dd-yyyy", false}, RegionalCase{Stored::Text, "M/d/yyyy", false},
                      RegionalCase{Stored::Text, "", false}, RegionalCase{Stored::Number, "5", false}));

// Yes gives the same outcome as No within this process: RestartOffered, no window and no restart
// request.
TEST_F(RegionalFormat, RestartOfferAnsweredYesStillEndsWithoutRestart) {
    RegionalStore store(regionalPath());
    store.createKey(Intl);
    store.setValue(Intl, ShortDate, RegionalStore::TextType, QStringLiteral("M/d/yyyy"));
    ScriptedMsgService msgs;
    msgs.answer(msgCode::Yes);
    RecordingAppControl control;
    StartupOptions options;
    options.lockDir = m_dir.path();
    options.regionalFile = regionalPath();
    bool shown = false;
    options.showMainWindow = [&] { shown = true; };
    EXPECT_EQ(gMain::Main(options), StartResult::RestartOffered);
    EXPECT_FALSE(shown);
    EXPECT_EQ(control.restarts, 0);
    // The next start passes.
    gMain::releaseInstanceLock();
    // The same options and store are used again: M/d/yyyy has become dd-MM-yyyy in the first call,
    // and that is what lets this one through.
    EXPECT_EQ(gMain::Main(options), StartResult::MainWindowShown);
    EXPECT_TRUE(shown);
}

TEST_F(RegionalFormat, StartUpSetsIdentityAndPassword) {
    StartupOptions options;
    options.lockDir = m_dir.path();
    options.regionalFile = regionalPath();
    options.showMainWindow = [] {};
    ScriptedMsgService msgs;
    ASSERT_EQ(gMain::Main(options), StartResult::MainWindowShown);
    const SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    EXPECT_EQ(s.appTitle, QStringLiteral("Kovrin Accounting System 2.8"));
    EXPECT_EQ(gMain::appProduct(), QStringLiteral("Kovrin Accounting System"));
    EXPECT_EQ(gMain::appVersion(), QStringLiteral("2.8.10"));
    EXPECT_FALSE(book.dbPassword().isEmpty());
    // The password comes from the settings store and stays the same on later starts.
    const QString first = book.dbPassword();
    // Lock and session go as at the end of a process, while the settings file stays, so the second
    // start has to find the stored password and not make another.
    gMain::releaseInstanceLock();
    gMain::resetState();
    ASSERT_EQ(gMain::Main(options), StartResult::MainWindowShown);
    EXPECT_EQ(book.dbPassword(), first);
    EXPECT_EQ(appSettings::dbPassword(), first);
}

// The revision has at least two digits: 5 becomes 05, 10 stays and 123 is not cut.
TEST(VersionText, PadsTheRevision) {
    EXPECT_EQ(gMain::versionText(2, 8, 10), QStringLiteral("2.8.10"));
    EXPECT_EQ(gMain::versionText(2, 8, 5), QStringLiteral("2.8.05"));
    EXPECT_EQ(gMain::versionText(3, 0, 123), QStringLiteral("3.0.123"));
}

// ---- one running copy ----

// Runs only as the second process started by the tests below.
TEST(SingleInstanceChild, RunsStartUp) {
    // The variable is set only by runSecondCopy(), so an ordinary run of all tests skips this one.
    const QString lockDir = qEnvironmentVariable("LEDVORA_CHILD_LOCKDIR");
    if (lockDir.isEmpty())
        GTEST_SKIP() << "only as a second process";
    appSettings::useFile(lockDir + QStringLiteral("/child-settings.ini"));
    ScriptedMsgService msgs;
    StartupOptions options;
    options.lockDir = lockDir;
    // Nothing creates this file beforehand, so the date check finds no key and passes; the result
    // then depends on the lock alone.
    options.regionalFile = lockDir + QStringLiteral("/child-regional.ini");
    bool shown = false;
    options.showMainWindow = [&] { shown = true; };
    const StartResult r = gMain::Main(options);
    // The parent searches the output for these exact strings, so a change here has to be made in
    // the tests below too. The result goes out as the number of its enum value.
    std::printf("RESULT=%d\nSHOWN=%d\nBOXES=%d\n", int(r), int(shown), msgs.count());
    for (const MsgRequest& m : msgs.shown())
        std::printf("BOX=%s|%d|%d|%s\n", qPrintable(m.prompt), m.icon, m.buttons, qPrintable(m.title));
    std::fflush(stdout);
    gMain::releaseInstanceLock();
}

// Starts this same program as a second process and waits for its output, for at most 60 seconds.
// On a timeout the returned word matches none of the expected lines, so the caller's checks fail
// and print it; QProcess kills a child still running when it is destroyed.
QString runSecondCopy(const QString& lockDir) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LEDVORA_CHILD_LOCKDIR"), lockDir);
    // Lets the child run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SingleInstanceChild.*")});
    if (!p.waitForFinished(60000))
        return QStringLiteral("TIMEOUT");
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

TEST(SingleInstance, SecondProcessIsRefusedWhileTheFirstRuns) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    gMain::releaseInstanceLock();
    // Held by this process until the end of the test, so the child meets it in the same folder.
    ASSERT_TRUE(gMain::acquireInstanceLock(dir.path()));

    const QString out = runSecondCopy(dir.path());
    EXPECT_TRUE(out.contains(QStringLiteral("RESULT=%1").arg(int(StartResult::AlreadyOpen)))) << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("SHOWN=0"))) << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("BOXES=1"))) << qPrintable(out);
    // The fields follow the child's printf: prompt, icon, buttons, title.
    EXPECT_TRUE(out.contains(QStringLiteral("BOX=Kovrin Accounting System is already open|64|0|"
                                            "Kovrin Accounting System 2.8")))
        << qPrintable(out);

    // The first copy still holds its lock.
    EXPECT_TRUE(gMain::instanceLockHeld());
    QLockFile other(gMain::instanceLockPath(dir.path()));
    // A separate lock object on the same path fails too, so the lock is really on disk and not
    // just a flag in this process. The zero makes the attempt return at once.
    EXPECT_FALSE(other.tryLock(0));
    gMain::releaseInstanceLock();
}

TEST(SingleInstance, SecondProcessStartsWhenNoneRuns) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    gMain::releaseInstanceLock();
    const QString out = runSecondCopy(dir.path());
    EXPECT_TRUE(out.contains(QStringLiteral("RESULT=%1").arg(int(StartResult::MainWindowShown)))) << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("SHOWN=1"))) << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("BOXES=0"))) << qPrintable(out);
    // Its lock went with it.
    EXPECT_TRUE(gMain::acquireInstanceLock(dir.path()));
    gMain::releaseInstanceLock();
}

} // namespace
