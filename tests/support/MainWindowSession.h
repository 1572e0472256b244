#pragma once
// A clean run for tests of the main window: the settings store in a temporary
// file, an empty session and dispatch table, scripted messages and a recorded
// end of the program. Undone when it goes.
//   MainWindowSession session; session.openYear(year); frmMain w; w.Form_Load();

#include "core/AppControl.h"
#include "core/MsgService.h"

#include <QTemporaryDir>
#include <memory>

class YearFixture;

class MainWindowSession {
public:
    MainWindowSession();
    ~MainWindowSession();
    MainWindowSession(const MainWindowSession&) = delete;
    MainWindowSession& operator=(const MainWindowSession&) = delete;

    // Points the session at the year's file, logged in, with the list of years;
    // the login seam does nothing.
    void openYear(const YearFixture& year);

    ScriptedMsgService msgs;
    RecordingAppControl app;

private:
    QTemporaryDir m_settings;
};
