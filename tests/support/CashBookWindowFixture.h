#pragma once
// The real main window over a year of the institution "Inst" (2007-08) with
// the cash book installed, loaded and shown; each test fixture writes its own
// heads and rows into the year file before the window loads it.

#include "cashbook/CashBookView.h"
#include "controls/ctrl_Twips.h"
#include "core/AppControl.h"
#include "core/AppSettings.h"
#include "core/ImportHooks.h"
#include "core/MainDispatch.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/shell/frmMain.h"
#include "tests/support/YearFixture.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class CashBookWindowFixture : public ::testing::Test {
protected:
    // Writes the year's heads and rows; the Titles row is already there.
    virtual void seed(db::Connection& c) = 0;

    void SetUp() override {
        appSettings::useFile(m_settings.filePath(QStringLiteral("settings.ini")));
        gMain::resetState();
        MainDispatch::instance().clear();
        ASSERT_TRUE(m_year.ok()) << m_year.error().toStdString();
        m_year.installInSession();
        SessionState& s = gMain::state();
        s.appTitle = QStringLiteral("Kovrin Accounting System 2.8");
        s.loggedIn = true;
        gMain::loadYearList();
        MainDispatch::instance().setAction(mainHook::login, [](int) {});

        auto c = m_year.open();
        ASSERT_TRUE(c);
        ASSERT_TRUE(
            c->exec("INSERT INTO Titles (Title, Year, LockData) VALUES ('Inst', 2007, 1)").ok());
        seed(*c);
        c->close();

        cashBook::installHooks(&m_view);
        m_window = std::make_unique<frmMain>();
        ASSERT_TRUE(m_window->Form_Load());
        m_window->resize(1200, 800);
        m_window->show();
    }
    // The main window as it opens on a screen of that size: its width, 500 twips
    // less than its height.
    void onScreen(int width, int height) {
        m_window->resize(width, height - twips::toPx(500, m_window.get()));
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        m_window.reset();
        importHooks::install(nullptr);
        cashBook::installHooks(nullptr);
        MainDispatch::instance().clear();
        gMain::resetState();
        appSettings::useFile(QString());
    }

    QTemporaryDir m_settings;
    YearFixture m_year{QStringLiteral("INST"), 2007};
    ScriptedMsgService m_msgs;
    RecordingAppControl m_app;
    CashBookView m_view;
    std::unique_ptr<frmMain> m_window;
};
