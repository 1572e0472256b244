/*
 * Sends quit and restart to the installed control, or to a single real one when none is installed.
 * The real control notes the request and exit code in file-level variables before it ends the
 * event loops, and its restart starts a detached copy and then quits with code 0. A recording
 * control keeps the control it replaced and puts it back when destroyed.
 */
#include "core/AppControl.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace {
RealAppControl& realControl() {
    static RealAppControl c;
    return c;
}
AppControl*& installedControl() {
    static AppControl* c = nullptr;
    return c;
}
bool g_quitRequested = false;
int g_exitCode = 0;
} // namespace

void RealAppControl::quit(int exitCode) {
    g_quitRequested = true;
    g_exitCode = exitCode;
    // Leaves every running loop (modal dialogs included).
    QCoreApplication::exit(exitCode);
}

void RealAppControl::restart() {
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    // The first argument is the program's own name, so it is left out.
    process.setArguments(QCoreApplication::arguments().mid(1));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(appControl::RestartedEnv), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.startDetached();
    quit(0);
}

RecordingAppControl::RecordingAppControl() { m_previous = appControl::install(this); }

RecordingAppControl::~RecordingAppControl() {
    // If another control has been installed since, that one stays in place.
    if (appControl::current() == this)
        appControl::install(m_previous);
}

void RecordingAppControl::quit(int exitCode) {
    ++quits;
    lastExitCode = exitCode;
}

namespace appControl {

AppControl* install(AppControl* control) {
    AppControl* before = installedControl();
    installedControl() = control;
    return before;
}

AppControl* current() { return installedControl() ? installedControl() : &realControl(); }

void quit(int exitCode) { current()->quit(exitCode); }
void restart() { current()->restart(); }

bool quitRequested() { return g_quitRequested; }
int exitCode() { return g_exitCode; }
void resetQuitRequest() {
    g_quitRequested = false;
    g_exitCode = 0;
}

} // namespace appControl
