#pragma once
// A fresh year file pointed to by the session, a connection on it and the scripted
// message service: the common ground of the tools' window and file tests.

#include "core/data/Db.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "tests/support/YearFixture.h"

#include <gtest/gtest.h>
#include <memory>

class ToolsYearFile : public ::testing::Test {
protected:
    void SetUp() override {
        gMain::resetState();
        ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
        fx.installInSession();
        conn = fx.open();
        ASSERT_TRUE(conn);
    }
    void TearDown() override {
        conn.reset();
        gMain::resetState();
    }

    YearFixture fx;
    std::shared_ptr<db::Connection> conn;
    ScriptedMsgService msgs;
};
