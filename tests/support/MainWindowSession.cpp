/*
 * Resets the settings store, session state and dispatch table that the whole process shares,
 * before and after a test, so one session at a time can be in use.
 */
#include "tests/support/MainWindowSession.h"

#include "core/AppSettings.h"
#include "core/data/DataAccess.h"
#include "core/MainDispatch.h"
#include "core/SessionState.h"
#include "tests/support/YearFixture.h"

MainWindowSession::MainWindowSession() {
    appSettings::useFile(m_settings.filePath(QStringLiteral("settings.ini")));
    gMain::resetState();
    MainDispatch::instance().clear();
}

// The body runs before the members are destroyed, so the settings leave the temporary file while
// its directory still exists.
MainWindowSession::~MainWindowSession() {
    MainDispatch::instance().clear();
    gMain::resetState();
    appSettings::useFile(QString());
}

void MainWindowSession::openYear(const YearFixture& year) {
    year.installInSession();
    SessionState& s = gMain::state();
    s.appTitle = QStringLiteral("Kovrin Accounting System 2.8");
    s.loggedIn = true;
    gMain::loadYearList();
    MainDispatch::instance().setAction(QString::fromLatin1(mainHook::login), [](int) {});
}
