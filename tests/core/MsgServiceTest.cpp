/*
 * Runs gMain::beepMsg against a ScriptedMsgService, which takes over as the current message
 * service for as long as the object lives. Answers are queued before the calls that take them, and
 * the recorded boxes and counters are read back afterwards. A box with no queued answer still gets
 * one, chosen by its buttons.
 */
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/gMain.h"

#include <gtest/gtest.h>

namespace {

TEST(BeepMsg, EmptyPromptOnlyBeeps) {
    ScriptedMsgService msgs;
    EXPECT_EQ(gMain::beepMsg(QString(), msgCode::Exclamation, QStringLiteral("Error")), 0);
    EXPECT_EQ(msgs.beeps(), 1);
    EXPECT_EQ(msgs.count(), 0);
}

TEST(BeepMsg, RecordsTheBoxAndGivesTheScriptedAnswer) {
    gMain::resetState();
    gMain::state().appTitle = QStringLiteral("Kovrin Accounting System 2.8");
    ScriptedMsgService msgs;
    // One answer serves three boxes: the first call takes No, the OkOnly box falls back to Ok and
    // the last YesNo box to Yes, so unscripted() ends at 2.
    msgs.answer(msgCode::No);
    EXPECT_EQ(gMain::beepMsg(QStringLiteral("Sure?"), msgCode::Question, msgCode::YesNo, QStringLiteral("Q")),
              msgCode::No);
    EXPECT_EQ(gMain::beepMsg(QStringLiteral("Invalid Password."), msgCode::Exclamation,
                             QStringLiteral("Error")),
              msgCode::Ok);
    EXPECT_EQ(gMain::beepMsg(QStringLiteral("Untitled"), msgCode::YesNo), msgCode::Yes);
    ASSERT_EQ(msgs.count(), 3);
    EXPECT_EQ(msgs.shown()[0].icon, msgCode::Question);
    EXPECT_EQ(msgs.shown()[0].buttons, msgCode::YesNo);
    EXPECT_EQ(msgs.shown()[0].title, QStringLiteral("Q"));
    EXPECT_EQ(msgs.shown()[1].icon, msgCode::Exclamation);
    EXPECT_EQ(msgs.shown()[1].buttons, msgCode::OkOnly);
    // Without a title of its own a box shows the application's title.
    EXPECT_EQ(msgs.shown()[2].title, QStringLiteral("Kovrin Accounting System 2.8"));
    EXPECT_EQ(msgs.beeps(), 3);
    EXPECT_EQ(msgs.unscripted(), 2);
    gMain::resetState();
}

TEST(BeepMsg, ScriptedServiceRestoresTheOneBefore) {
    MsgService* before = gMain::msgService();
    {
        // The two must nest: inner goes first and hands back outer, then outer hands back whatever
        // was installed before the test.
        ScriptedMsgService outer;
        {
            ScriptedMsgService inner;
            EXPECT_EQ(gMain::msgService(), &inner);
        }
        EXPECT_EQ(gMain::msgService(), &outer);
    }
    EXPECT_EQ(gMain::msgService(), before);
}

} // namespace
