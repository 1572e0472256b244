/*
 * Drives a skinned button through synthetic mouse and key events and checks three results: the
 * look it paints, the order of the signals it emits and the state of its hover timer. The fixture
 * builds and shows a fresh button for each test, finds its inner picture, caption and timer by
 * object name, and appends each signal's name to a shared log. Tests send events to the inner
 * widgets rather than to the button, then compare the log and a sampled pixel with what they
 * expect. The last test covers keyboard focus.
 */
#include "controls/ctrl_PictureBox.h"
#include "controls/ctrl_SkinPictures.h"
#include "controls/ctrl_SkinableButton.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct SkinableButtonFixture : ::testing::Test {
    QWidget host;
    // The host is the button's parent and deletes it with its children, so this pointer and those
    // below only borrow.
    ctrl_SkinableButton* b = nullptr;
    ctrl_PictureBox* surface = nullptr;
    QLabel* caption = nullptr;
    QTimer* timer = nullptr;
    // Signal names in the order they were emitted, arguments dropped; tests clear it to look at
    // one step alone.
    QStringList log;

    void SetUp() override {
        host.resize(300, 100);
        b = new ctrl_SkinableButton(&host);
        b->setGeometry(20, 20, 90, 24);
        b->setSkinID(QStringLiteral("2"));
        b->setForeColor(Qt::black);
        b->setCaption(QStringLiteral("Ok"));
        b->LoadSkin();
        b->Refresh();
        surface = b->findChild<ctrl_PictureBox*>(QStringLiteral("pic_Button"));
        caption = b->findChild<QLabel*>(QStringLiteral("lbl_Caption"));
        timer = b->findChild<QTimer*>(QStringLiteral("tmrRefresh"));
        // A fatal failure here keeps the test body from running, so tests use the three pointers
        // without checking them.
        ASSERT_TRUE(surface && caption && timer);
        QObject::connect(b, &ctrl_SkinableButton::Click, [this] { log << "Click"; });
        QObject::connect(b, &ctrl_SkinableButton::MouseDown,
                         [this](int, int, double, double) { log << "MouseDown"; });
        QObject::connect(b, &ctrl_SkinableButton::MouseMove,
                         [this](int, int, double, double) { log << "MouseMove"; });
        QObject::connect(b, &ctrl_SkinableButton::MouseUp,
                         [this](int, int, double, double) { log << "MouseUp"; });
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Which look the surface shows, told by a pixel of its third middle tile
    // (x 45, no offset into the tile) against the strip's tiles.
    QString look() {
        // The strip number has to match the skin ID given in SetUp, or no reference pixel would
        // fit.
        const QImage strip = ctrlSkinPictures::buttonStrip(2).toImage();
        const QRgb p = surface->surface().toImage().pixel(45, 12);
        if (p == strip.pixel(15, 12)) return "normal";
        if (p == strip.pixel(83, 12)) return "hover";
        if (p == strip.pixel(159, 12)) return "pressed";
        // No exact match gives a name of its own, so a failed comparison prints which look was
        // found instead of a raw colour.
        return "other";
    }
    void send(QWidget* w, QEvent::Type t, QPoint pos, Qt::MouseButton button,
              Qt::MouseButtons buttons) {
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and the log can be checked on the next line. The position is local to w, so the
        // same point means different places for surface and caption.
        QMouseEvent e(t, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
};

TEST_F(SkinableButtonFixture, hoverLookAndItsTimer) {
    EXPECT_EQ(look(), "normal");
    EXPECT_EQ(timer->interval(), 2000);
    send(surface, QEvent::MouseMove, QPoint(30, 2), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(look(), "hover");
    EXPECT_EQ(log, QStringList{"MouseMove"});
    EXPECT_TRUE(timer->isActive());
    const int left = timer->remainingTime();
    // The wait makes the two readings differ: a timer left running has lost about 20 ms, while a
    // restarted one would be back near 2000.
    QTest::qWait(20);
    send(surface, QEvent::MouseMove, QPoint(31, 2), Qt::NoButton, Qt::NoButton);
    EXPECT_LT(timer->remainingTime(), left); // a running timer keeps its schedule
    // Calls the timeout slot directly, which spares the test the two seconds of the real interval.
    QMetaObject::invokeMethod(b, "tmrRefresh_Timer");
    EXPECT_EQ(look(), "normal");
    EXPECT_FALSE(timer->isActive());
}

TEST_F(SkinableButtonFixture, pressMoveOutReleaseClicks) {
    send(caption, QEvent::MouseButtonPress, QPoint(20, 8), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(look(), "pressed");
    EXPECT_EQ(log, QStringList{"MouseDown"});
    log.clear();
    // The point lies far outside the 90 by 24 button. While the left button is held, such a move
    // changes neither the look nor the log.
    send(caption, QEvent::MouseMove, QPoint(300, 80), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(look(), "pressed");
    EXPECT_TRUE(log.isEmpty());
    // The release counts wherever the pointer is.
    send(caption, QEvent::MouseButtonRelease, QPoint(300, 80), Qt::LeftButton, Qt::NoButton);
    // MouseMove is logged only once the release arrives, ahead of MouseUp and Click.
    EXPECT_EQ(log, (QStringList{"MouseMove", "MouseUp", "Click"}));
    // The button shows hover after the release although the pointer is outside, so the timer has
    // to be running to bring back the normal look.
    EXPECT_EQ(look(), "hover");
    EXPECT_TRUE(timer->isActive());
}

TEST_F(SkinableButtonFixture, realClickThroughTheEventLoop) {
    QTest::mouseClick(caption, Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_EQ(log.count("Click"), 1);
}

TEST_F(SkinableButtonFixture, rightButtonDoesNothing) {
    send(caption, QEvent::MouseButtonPress, QPoint(20, 8), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(look(), "normal");
    send(caption, QEvent::MouseButtonRelease, QPoint(20, 8), Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(look(), "normal");
}

TEST_F(SkinableButtonFixture, disabledButtonGreysAndNeverClicks) {
    b->setEnabled(false);
    EXPECT_FALSE(b->Enabled());
    // Black is the fore colour set in SetUp, so the disabled text must have taken another one.
    EXPECT_NE(caption->palette().color(QPalette::Disabled, QPalette::WindowText),
              QColor(Qt::black));
    QTest::mouseClick(caption, Qt::LeftButton, {}, QPoint(20, 8));
    send(caption, QEvent::MouseButtonPress, QPoint(20, 8), Qt::LeftButton, Qt::LeftButton);
    send(caption, QEvent::MouseButtonRelease, QPoint(20, 8), Qt::LeftButton, Qt::NoButton);
    send(surface, QEvent::MouseMove, QPoint(30, 2), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(look(), "normal");
    b->setEnabled(true);
    QTest::mouseClick(caption, Qt::LeftButton, {}, QPoint(20, 8));
    // Exactly one click: the presses and releases sent while disabled left nothing behind that
    // counts now.
    EXPECT_EQ(log.count("Click"), 1);
}

TEST_F(SkinableButtonFixture, surfaceIs360TwipsHighWhateverTheHeight) {
    // Heights are set in twips, 15 to the pixel: 435 gives 29 pixels and 315 gives 21, while the
    // surface stays at 360 / 15 = 24.
    b->setHeight(435);
    EXPECT_EQ(surface->height(), 24);
    b->setHeight(315);
    EXPECT_EQ(surface->height(), 24); // the control shows its top 21 pixels
    EXPECT_EQ(b->height(), 21);
    EXPECT_EQ(caption->y(), 5);
    EXPECT_EQ(caption->width(), b->width());
}

} // namespace

TEST_F(SkinableButtonFixture, withTheFocusSpaceAndEnterClickAndAFrameMarksIt) {
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << "no tab stop unless the window makes it one";
    QWidget* frame = b->findChild<QWidget*>(QStringLiteral("focusFrame"));
    ASSERT_TRUE(frame);
    b->setFocusPolicy(Qt::StrongFocus);
    // A widget has the keyboard focus only while its window is the active one, so the host is
    // activated before setFocus.
    QApplication::setActiveWindow(&host);
    b->setFocus();
    ASSERT_TRUE(b->hasFocus());
    EXPECT_TRUE(frame->isVisible());
    for (const auto key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(b, key);
    // A letter key and Return with Ctrl add no click, so the count stays at the three from the
    // loop.
    QTest::keyClick(b, Qt::Key_A);
    QTest::keyClick(b, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(log.count("Click"), 3);
    b->setEnabled(false);
    QTest::keyClick(b, Qt::Key_Space);
    EXPECT_EQ(log.count("Click"), 3);
    b->setEnabled(true);
    b->clearFocus();
    EXPECT_FALSE(frame->isVisible());
}
