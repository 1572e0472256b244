/*
 * Checks that quit and restart calls are only recorded while a RecordingAppControl lives, and that
 * its end brings back the control current before.
 */
#include "core/AppControl.h"

#include <gtest/gtest.h>

namespace {

TEST(AppControlSeam, RecordsQuitAndRestart) {
    AppControl* before = appControl::current();
    {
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

} // namespace
