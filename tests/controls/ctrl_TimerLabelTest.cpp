/*
 * Checks the blinking status label: enabling it shows the text and starts a cycle of ten ticks,
 * after which it hides the text and disables itself. Most tests call the tick slot by hand and
 * follow the shown state and tick count; the last one lets the real timer run. They also pin down
 * what happens when the label is enabled, disabled or given a new text during a cycle or while
 * idle.
 */
#include "controls/ctrl_TimerLabel.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct TimerLabelFixture : ::testing::Test {
    QWidget host;
    ctrl_TimerLabel* label = nullptr;
    void SetUp() override {
        host.resize(300, 80);
        label = new ctrl_TimerLabel(&host);
        label->setForeColor(QColor(255, 0, 0));
        label->setCaption(QStringLiteral("Working.. Please Wait..."));
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // The blink tests step with this and never run the event loop, so the real timer cannot slip
    // in extra ticks.
    void tick() { QMetaObject::invokeMethod(label, "tmrLabel_Timer"); }
};

TEST_F(TimerLabelFixture, blinkTimelineOverTenTicks) {
    EXPECT_FALSE(label->textShown());
    label->setEnabled(true);
    EXPECT_TRUE(label->textShown());
    EXPECT_TRUE(label->isBlinking());
    EXPECT_EQ(label->findChild<QTimer*>(QStringLiteral("tmrLabel"))->interval(), 500);
    // Ticks 1..9: shown on 1, 3, 5-8; hidden on 2, 4, 9.
    const bool shown[] = {true, false, true, false, true, true, true, true, false};
    // Index 0 holds tick 1. At 500 ms a tick the whole cycle lasts five seconds.
    for (int i = 0; i < 9; ++i) {
        tick();
        EXPECT_EQ(label->textShown(), shown[i]) << "tick " << i + 1;
        EXPECT_TRUE(label->Enabled()) << "tick " << i + 1;
    }
    tick(); // the tenth ends the cycle
    EXPECT_FALSE(label->textShown());
    EXPECT_FALSE(label->Enabled());
    EXPECT_FALSE(label->isBlinking());
    // The count is back at zero, so the next enabling starts a full cycle.
    EXPECT_EQ(label->tickCount(), 0);
}

TEST_F(TimerLabelFixture, enablingMidCycleDoesNotRestartIt) {
    label->setEnabled(true);
    tick();
    tick(); // hidden at tick 2
    label->setCaption(QStringLiteral("Invalid Date"));
    // Shows the text at once but keeps the count at 2, so the second message has eight ticks left,
    // about four seconds.
    label->setEnabled(true); // a second message a second later
    EXPECT_TRUE(label->textShown());
    EXPECT_EQ(label->tickCount(), 2);
    for (int i = 3; i <= 9; ++i)
        tick();
    EXPECT_TRUE(label->Enabled());
    tick(); // tenth tick since the first message
    EXPECT_FALSE(label->Enabled());
    EXPECT_FALSE(label->textShown());
}

TEST_F(TimerLabelFixture, disablingMidCycleOnlyRecords) {
    label->setEnabled(true);
    tick();
    label->setEnabled(false);
    // Switching off leaves the timer running, and the ticks that follow keep to the same pattern.
    EXPECT_TRUE(label->isBlinking());
    label->Refresh(); // hides the text until the next tick
    EXPECT_FALSE(label->textShown());
    tick();
    tick(); // tick 3 shows again
    EXPECT_TRUE(label->textShown());
}

TEST_F(TimerLabelFixture, widthFollowsTheTextEvenWhileHidden) {
    const int before = label->width();
    label->setCaption(QStringLiteral("Invalid Month and a much longer warning text"));
    EXPECT_FALSE(label->textShown());
    EXPECT_GT(label->width(), before);
    // Width() is in twips, 15 to the pixel: a label 100 pixels wide reports 1500.
    EXPECT_EQ(label->Width(), label->width() * 15);
    QLabel* text = label->findChild<QLabel*>(QStringLiteral("lblTmr"));
    EXPECT_EQ(label->width(), text->width());
}

TEST_F(TimerLabelFixture, enablingRunsNoPendingInput) {
    // A click queued during an operation must not run when the label shows.
    QPushButton start(&host);
    start.setGeometry(0, 40, 60, 20);
    start.show();
    QSignalSpy clicks(&start, &QPushButton::clicked);
    bool queuedRan = false;
    // Stands for input waiting in the queue. It runs only when events are processed, so it would
    // show if enabling the label did that.
    QMetaObject::invokeMethod(
        &host, [&] { queuedRan = true; }, Qt::QueuedConnection);
    label->setEnabled(true);
    EXPECT_FALSE(queuedRan);
    EXPECT_TRUE(label->textShown());
    QCoreApplication::processEvents();
    EXPECT_TRUE(queuedRan);
    EXPECT_EQ(clicks.count(), 0);
}

TEST(TimerLabel, realTimerEndsTheCycle) {
    QWidget host;
    auto* label = new ctrl_TimerLabel(&host);
    host.show();
    label->setCaption(QStringLiteral("Importing... Please Wait..."));
    label->setEnabled(true);
    // Stops between the second tick and the third at 1.5 s, with room on both sides for a late
    // timer.
    QTest::qWait(1100); // ticks at 0.5 s (shown) and 1.0 s (hidden)
    EXPECT_FALSE(label->textShown());
    // The cycle ends about five seconds after enabling, some 3.9 s from here, well within the
    // limit of six.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !label->Enabled(); }, 6000));
    EXPECT_FALSE(label->textShown());
}

} // namespace
