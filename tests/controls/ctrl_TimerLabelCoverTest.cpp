/*
 * Checks that a status label lying over another control covers it only while its text shows. Each
 * area has its own colour, white for the host, blue for the control beneath and grey for the
 * label's box, so one pixel of the rendered host tells which is on top. Stepping the blink by hand
 * moves the label between its states, and childAt tells which widget would get a click there.
 */
#include "controls/ctrl_TimerLabel.h"

#include <QImage>
#include <QMetaObject>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A status label lying over another control (the main window's zoom slider).
struct TimerLabelOverControl : ::testing::Test {
    QWidget host;
    QWidget* beneath = nullptr;
    ctrl_TimerLabel* label = nullptr;

    void SetUp() override {
        host.resize(300, 80);
        host.setAutoFillBackground(true);
        QPalette hostPal = host.palette();
        hostPal.setColor(QPalette::Window, Qt::white);
        host.setPalette(hostPal);
        beneath = new QWidget(&host);
        beneath->setGeometry(0, 0, 300, 40);
        beneath->setAutoFillBackground(true);
        QPalette pal = beneath->palette();
        pal.setColor(QPalette::Window, QColor(0, 0, 255));
        beneath->setPalette(pal);
        label = new ctrl_TimerLabel(&host);
        label->setForeColor(QColor(255, 0, 0));
        label->setCaption(QStringLiteral("Invalid Date"));
        label->move(10, 10);
        label->raise();
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // Calls the timer's slot by name, so a test steps through the blink without waiting for real
    // timeouts.
    void tick() { QMetaObject::invokeMethod(label, "tmrLabel_Timer"); }
    // A point of the label's box clear of its text.
    QPoint boxCorner() const {
        return label->geometry().topLeft() + QPoint(0, label->height() - 1);
    }
    // Renders the host with its children afresh at each call, so p is in host coordinates and the
    // colour is the current one.
    QColor colourAt(const QPoint& p) { return host.grab().toImage().pixelColor(p); }
};

TEST_F(TimerLabelOverControl, BoxShowsOnlyWithItsText) {
    const QPoint p = boxCorner();
    const QPoint inside = label->geometry().center();
    // Idle from the start: what lies beneath shows and takes the clicks.
    EXPECT_EQ(colourAt(p), QColor(0, 0, 255));
    EXPECT_EQ(host.childAt(inside), beneath);

    label->setEnabled(true);
    EXPECT_EQ(colourAt(p), QColor(206, 206, 206));
    QWidget* hit = host.childAt(inside);
    // The hit may be a child inside the label, which counts as the label too.
    EXPECT_TRUE(hit == label || label->isAncestorOf(hit));

    // Ten ticks make a full cycle; the last one switches the label off by itself.
    for (int i = 0; i < 10; ++i)
        tick();
    ASSERT_FALSE(label->Enabled());
    EXPECT_EQ(colourAt(p), QColor(0, 0, 255)) << "the box stays after the message ended";
    EXPECT_EQ(host.childAt(inside), beneath);
    EXPECT_GT(label->width(), 0) << "the width still follows the text";
}

TEST_F(TimerLabelOverControl, HiddenTicksOfTheBlinkShowWhatLiesBeneath) {
    // Enabling shows the text at once; the first tick then keeps it shown and the second hides it.
    label->setEnabled(true);
    tick(); // shown
    EXPECT_EQ(colourAt(boxCorner()), QColor(206, 206, 206));
    tick(); // hidden
    EXPECT_EQ(colourAt(boxCorner()), QColor(0, 0, 255));
    tick(); // shown again
    EXPECT_EQ(colourAt(boxCorner()), QColor(206, 206, 206));
}

} // namespace
