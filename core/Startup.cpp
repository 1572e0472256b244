/*
 * Brings the program up to its first window, or stops early with a result that says why. Main()
 * sets the identity texts, takes the single-instance lock, fills the session, checks the regional
 * date format and then shows a window. The order matters: the messages use the identity texts, and
 * nothing shared is checked or rewritten until the lock is held. The lock lives in a process-wide
 * pointer, so it outlasts Main() until releaseInstanceLock() or the end of the process.
 */
#include "Startup.h"

#include "AppControl.h"
#include "AppSettings.h"
#include "MsgService.h"
#include "RegionalStore.h"
#include "SessionState.h"
#include "gMain.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLockFile>
#include <QMainWindow>
#include <QStandardPaths>

#include <memory>

namespace {

// Null means this process does not hold the lock.
std::unique_ptr<QLockFile>& instanceLock() {
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

std::function<void()>& mainWindowFactory() {
    static std::function<void()> f;
    return f;
}

void showPlaceholderWindow() {
    auto* w = new QMainWindow;
    // The window has no parent, so closing it is what frees it, along with its label.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(gMain::state().appTitle);
    auto* label = new QLabel(gMain::state().appTitle, w);
    label->setAlignment(Qt::AlignCenter);
    w->setCentralWidget(label);
    w->resize(800, 600);
    w->show();
}

} // namespace

namespace gMain {

QString versionText(int major, int minor, int revision) {
    // The revision is padded to two digits: 2, 8, 5 gives "2.8.05".
    return QString::number(major) + QLatin1Char('.') + QString::number(minor) + QLatin1Char('.') +
           QStringLiteral("%1").arg(revision, 2, 10, QLatin1Char('0'));
}

void setIdentityTexts() {
    SessionState& s = state();
    s.appTitle = QStringLiteral("Kovrin Accounting System 2.8");
    s.appProduct = QStringLiteral("Kovrin Accounting System");
    s.appVersion = versionText(versionMajor, versionMinor, versionRevision);
}

void setMainWindowFactory(std::function<void()> showMainWindow) { mainWindowFactory() = std::move(showMainWindow); }

QString instanceLockPath(const QString& lockDir) {
    QString dir = lockDir;
    // The caller's folder comes first, then the runtime location, then the temporary folder.
    // Copies exclude each other only if they arrive at the same path.
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/ledvora.lock");
}

bool acquireInstanceLock(const QString& lockDir, int waitMs) {
    // A repeated call in the same process succeeds at once; a second QLockFile on the path would
    // find it taken.
    if (instanceLock())
        return true;
    const QString path = instanceLockPath(lockDir);
    // QLockFile does not create folders, so a missing one would make the lock fail.
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto lock = std::make_unique<QLockFile>(path);
    // A lock is stale only when its process is gone, never by age: the first copy
    // runs for hours.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(waitMs))
        return false;
    // Stored only after success, so instanceLockHeld() stays false after a failed attempt.
    instanceLock() = std::move(lock);
    return true;
}

void releaseInstanceLock() { instanceLock().reset(); }

bool instanceLockHeld() { return instanceLock() != nullptr; }

void offerRestart(const QString& text) {
    const QString prompt = text.isEmpty()
                               ? QStringLiteral("Windows Requires Restart to Fix the Compatible Date Format.")
                               : text;
    beepMsg(prompt + QStringLiteral("\r\nRestart Now?"), msgCode::YesNo + msgCode::SystemModal,
            QStringLiteral("Alert!"));
    // The regional values are already written; the next start checks again.
}

StartResult Main(const StartupOptions& options) {
    SessionState& s = state();
    setIdentityTexts();

    // A copy restarted by the program waits for the ending one to let go.
    const int wait = qEnvironmentVariableIsSet(appControl::RestartedEnv) ? 10000 : 0;
    if (!acquireInstanceLock(options.lockDir, wait)) {
        beepMsg(s.appProduct + QStringLiteral(" is already open"), msgCode::Information + msgCode::OkOnly,
                s.appTitle);
        return StartResult::AlreadyOpen;
    }

    s.todayYm = yearMonth(QDate::currentDate());
    s.dbPassword = appSettings::dbPassword();

    RegionalStore regional(options.regionalFile);
    // No window opens in this run after a rewrite. The next start reads the corrected format and
    // passes.
    if (checkRegionalFormat(regional) == RegionalCheck::Rewritten) {
        offerRestart();
        return StartResult::RestartOffered;
    }

    s.isCompiled = true;
    // The caller's own function takes precedence over the registered factory; the placeholder
    // appears when neither is set.
    if (options.showMainWindow)
        options.showMainWindow();
    else if (mainWindowFactory())
        mainWindowFactory()();
    else
        showPlaceholderWindow();
    // Gives the new window a chance to handle its pending events before the caller continues.
    QCoreApplication::processEvents();
    return StartResult::MainWindowShown;
}

} // namespace gMain
