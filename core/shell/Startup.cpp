/*
 * Runs the start in a fixed order: texts, instance lock, database password, regional check, then
 * the window. A held lock or rewritten regional values end the routine before a window is made.
 * The window comes from the options, else from the factory stored earlier, else it is a plain
 * placeholder.
 */
#include "core/shell/Startup.h"

#include "core/AppControl.h"
#include "core/AppSettings.h"
#include "core/MsgService.h"
#include "core/RegionalStore.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/gMain.h"

#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QMainWindow>

#include <memory>

namespace {

std::function<void()>& mainWindowFactory() {
    static std::function<void()> f;
    return f;
}

void showPlaceholderWindow() {
    auto* w = new QMainWindow;
    // The pointer is kept nowhere, so the window has to delete itself when it closes.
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

// A one-digit revision gets a leading zero: 2, 8 and 5 give "2.8.05", while 10 stays "10".
QString versionText(int major, int minor, int revision) {
    return QString::number(major) + QLatin1Char('.') + QString::number(minor) + QLatin1Char('.') +
           QStringLiteral("%1").arg(revision, 2, 10, QLatin1Char('0'));
}

void setIdentityTexts() {
    SessionState& s = state();
    s.appTitle = QStringLiteral("Kovrin Accounting System 2.8");
}

void setMainWindowFactory(std::function<void()> showMainWindow) { mainWindowFactory() = std::move(showMainWindow); }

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
        beepMsg(appProduct() + QStringLiteral(" is already open"), msgCode::Information + msgCode::OkOnly,
                s.appTitle);
        return StartResult::AlreadyOpen;
    }

    YearBook::instance().setDbPassword(appSettings::dbPassword());

    RegionalStore regional(options.regionalFile);
    if (checkRegionalFormat(regional) == RegionalCheck::Rewritten) {
        offerRestart();
        return StartResult::RestartOffered;
    }

    // Set before the window is shown, because the main window's load reads it to decide on the
    // wheel hooks.
    s.isCompiled = true;
    if (options.showMainWindow)
        options.showMainWindow();
    else if (mainWindowFactory())
        mainWindowFactory()();
    else
        showPlaceholderWindow();
    // Handles events the new window has queued before the caller gets the result.
    QCoreApplication::processEvents();
    return StartResult::MainWindowShown;
}

} // namespace gMain
