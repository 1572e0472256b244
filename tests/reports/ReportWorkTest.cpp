// A report's build runs while the window keeps painting: the event loop turns during the
// work, the busy pointer and the working label show until it ends, and its value or its
// failure comes back.

#include "core/gMain.h"
#include "core/widgets/MessageBoxService.h"
#include "reports/ReportWork.h"

#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

struct Hooks {
    QStringList statuses;
    QList<bool> busy;
    Hooks() {
        gMain::setStatusHook([this](const QString& t) { statuses << t; });
        gMain::setBusyHook([this](bool on) { busy << on; });
    }
    ~Hooks() {
        gMain::setStatusHook({});
        widgetServices::install(); // the real pointer hook again
    }
};

TEST(ReportWork, TheEventLoopTurnsWhileTheWorkRuns) {
    Hooks hooks;
    std::atomic<bool> painted{false};
    QTimer::singleShot(0, [&] { painted = true; });
    const bool seen = reports::whileWorking([&] {
        // The work ends when the window has had its turn (or after ten seconds, failing).
        QElapsedTimer t;
        t.start();
        while (!painted && t.elapsed() < 10000)
            std::this_thread::yield();
        return bool(painted);
    });
    EXPECT_TRUE(seen);
    EXPECT_EQ(hooks.busy, (QList<bool>{true, false}));
    EXPECT_EQ(hooks.statuses, (QStringList{reports::workingText, QString()}));
}

TEST(ReportWork, AFailureOfTheWorkComesBackAndThePointerIsRestored) {
    Hooks hooks;
    EXPECT_THROW(reports::whileWorking([]() -> int { throw std::runtime_error("read failed"); }),
                 std::runtime_error);
    EXPECT_EQ(hooks.busy, (QList<bool>{true, false}));
    EXPECT_EQ(reports::whileWorking([] { return 42; }), 42);
}

} // namespace
