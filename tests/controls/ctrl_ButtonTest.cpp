/*
 * Checks the colour arithmetic, painted looks, mouse signals and twips geometry of ctrl_Button.
 * One table test calls shadeColor directly, and the pixel tests then use the same function to work
 * out the colours they expect, so the table is what pins the arithmetic itself. The fixture gives
 * each of the other tests a fresh, shown button of 80 x 24 pixels. Those tests send mouse events
 * or change properties, then read a newly grabbed picture, a log of signals or the geometry.
 */
#include "controls/ctrl_Button.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct ShadeCase {
    QColor in;
    int d;
    QColor out;
};

// Red and green move by d itself, while blue moves by blue * d / 192 cut toward zero; each part is
// then held within 0..255. For (248, 248, 255) and -104, red and green give 144, and blue gives
// 255 - 26520/192 (138) = 117.
TEST(GradientButton, shadeColorTable) {
    const ShadeCase cases[] = {
        {QColor(200, 200, 255), 48, QColor(248, 248, 255)},  // blue clamps at 255
        {QColor(248, 248, 255), -24, QColor(224, 224, 224)}, // 255 - 6120/192 (31) = 224
        {QColor(248, 248, 255), -104, QColor(144, 144, 117)},
        {QColor(248, 248, 255), -84, QColor(164, 164, 144)}, // 255 - 111
        {QColor(100, 50, 96), 10, QColor(110, 60, 101)},     // 96 + 960/192
        {QColor(100, 50, 96), -1, QColor(99, 49, 96)},       // -96/192 truncates to 0
        {QColor(10, 20, 200), -300, QColor(0, 0, 0)},        // every part clamps at 0
    };
    // name() compares just the 8-bit red, green and blue parts and prints a readable #rrggbb when
    // a case fails.
    for (const ShadeCase& c : cases)
        EXPECT_EQ(ctrl_Button::shadeColor(c.in, c.d).name(), c.out.name())
            << c.in.name().toStdString() << " " << c.d;
}

// The button is a child of host and is deleted with it. A failed ASSERT in SetUp keeps the test
// body from running, so tests can count on an exposed window.
struct ButtonFixture : ::testing::Test {
    QWidget host;
    ctrl_Button* b = nullptr;
    void SetUp() override {
        host.resize(200, 100);
        b = new ctrl_Button(&host);
        b->setGeometry(10, 10, 80, 24);
        b->setCaption(QString()); // probes need no text in the way
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // Grabs the button anew on every call, so each probe shows the state at that moment. The
    // coordinates are pixels inside the button.
    QColor at(int x, int y) { return b->grab().toImage().pixelColor(x, y); }
    static QColor shade(const QColor& c, int d) { return ctrl_Button::shadeColor(c, d); }
};

TEST_F(ButtonFixture, normalPressedAndDisabledPixels) {
    const QColor P(248, 248, 255);
    // Base colour of the pressed look: 248 - 32 = 216 for red and green, 255 - 8160/192 (42) = 213
    // for blue.
    const QColor Q = shade(P, -32);
    // Normal: row 0 border, row 12 middle of the gradient (d = round(-25/24*12) = -12).
    EXPECT_EQ(at(40, 0), QColor(0x00, 0x3C, 0x73));
    EXPECT_EQ(at(1, 1), QColor(0x10, 0x4D, 0x7B));
    EXPECT_EQ(at(40, 12), shade(P, -12));
    // Top bevel: 248 + 16 and 255 + 21 both clamp at 255, so the expected pixel is pure white.
    EXPECT_EQ(at(40, 1), shade(P, 16));
    EXPECT_EQ(at(40, 22), shade(P, -48)); // bottom bevel
    EXPECT_EQ(at(78, 12), shade(P, -36)); // right bevel

    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(40, 12));
    // Pressed: row 12 is line i = 12 from the bottom, d = round(-15/24*12) = -8 (7.5 to even).
    EXPECT_EQ(at(40, 12), shade(Q, -8));
    EXPECT_EQ(at(40, 1), shade(Q, -32));
    EXPECT_EQ(at(40, 0), QColor(0x00, 0x3C, 0x73));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(40, 12));
    EXPECT_EQ(at(40, 12), shade(P, -12));

    // The disabled colours are shades of the normal base P, not of Q: (224, 224, 224) in the
    // middle, (164, 164, 144) on the border and (176, 176, 160) in the corner.
    b->setEnabled(false);
    EXPECT_EQ(at(40, 12), shade(P, -24));
    EXPECT_EQ(at(40, 0), shade(P, -84));
    EXPECT_EQ(at(1, 1), shade(P, -72));
}

TEST_F(ButtonFixture, pressedTextShiftsTwoPixels) {
    b->setCaption(QStringLiteral("X"));
    auto textCentre = [](const QImage& img) {
        // Centre of the black text pixels, away from the border and bevels.
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 4; y < img.height() - 4; ++y)
            for (int x = 4; x < img.width() - 4; ++x) {
                const QRgb p = img.pixel(x, y);
                if (qRed(p) + qGreen(p) + qBlue(p) < 200) {
                    sx += x;
                    sy += y;
                    ++n;
                }
            }
        // With no dark pixel found the centre is (-1, -1), which the ASSERT_GT below turns into a
        // failure instead of a division by zero.
        return n ? QPointF(sx / n, sy / n) : QPointF(-1, -1);
    };
    const QPointF n = textCentre(b->grab().toImage());
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(40, 12));
    const QPointF p = textCentre(b->grab().toImage());
    ASSERT_GT(n.x(), 0);
    // The tolerance leaves room for glyph edges crossing the darkness limit, yet a shift of one or
    // three pixels still fails.
    EXPECT_NEAR(p.x() - n.x(), 2.0, 0.6);
    EXPECT_NEAR(p.y() - n.y(), 2.0, 0.6);
}

TEST_F(ButtonFixture, mouseSequences) {
    QStringList log;
    QObject::connect(b, &ctrl_Button::Click, [&] { log << "Click"; });
    QObject::connect(b, &ctrl_Button::MouseDown,
                     [&](int bt, int, int, int) { log << QStringLiteral("Down%1").arg(bt); });
    QObject::connect(b, &ctrl_Button::MouseUp,
                     [&](int bt, int, int, int) { log << QStringLiteral("Up%1").arg(bt); });
    const QColor P(248, 248, 255);
    const QColor normalMid = shade(P, -12);

    // Press, drag out (normal look), back in (pressed), out, release outside.
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(40, 12));
    // Built by hand so that the move carries the left button as held, while x = 120 lies outside
    // the 80-pixel width.
    QMouseEvent out(QEvent::MouseMove, QPointF(120, 12), b->mapToGlobal(QPointF(120, 12)),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &out);
    EXPECT_EQ(at(40, 12), normalMid);
    QMouseEvent in(QEvent::MouseMove, QPointF(40, 12), b->mapToGlobal(QPointF(40, 12)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &in);
    EXPECT_NE(at(40, 12), normalMid);
    QApplication::sendEvent(b, &out);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(120, 12));
    // Releasing outside still raises MouseUp, but no Click.
    EXPECT_EQ(log, (QStringList{"Down1", "Up1"}));

    // Right button: events but no look change.
    log.clear();
    QTest::mousePress(b, Qt::RightButton, {}, QPoint(40, 12));
    EXPECT_EQ(at(40, 12), normalMid);
    QTest::mouseRelease(b, Qt::RightButton, {}, QPoint(40, 12));
    EXPECT_EQ(log, (QStringList{"Down2", "Up2"}));

    // A double click (press, release, double-click press, release) raises Click twice.
    log.clear();
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(40, 12));
    QTest::mouseDClick(b, Qt::LeftButton, {}, QPoint(40, 12));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(40, 12));
    // The second half logs Click before Up1, the reverse of a single click, and has no Down1 of
    // its own. The last release must not add a third Click.
    EXPECT_EQ(log, (QStringList{"Down1", "Up1", "Click", "Click", "Up1"}));

    // Moving over it with no button held raises MouseMove and keeps the look.
    int moves = 0;
    // Button 0 means none is held. x and y come back as the pixels that were sent, unlike the
    // list's signals, which carry twips.
    QObject::connect(b, &ctrl_Button::MouseMove, [&](int bt, int, int x, int y) {
        EXPECT_EQ(bt, 0);
        EXPECT_EQ(QPoint(x, y), QPoint(30, 10));
        ++moves;
    });
    QTest::mouseMove(b, QPoint(30, 10));
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(at(40, 12), normalMid);

    // Disabled: nothing at all.
    log.clear();
    b->setEnabled(false);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(40, 12));
    EXPECT_TRUE(log.isEmpty());
    // The full sequence must return after enabling, which shows that the empty log came from the
    // disabled state and not from lost connections.
    b->setEnabled(true);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(40, 12));
    EXPECT_EQ(log, (QStringList{"Down1", "Up1", "Click"}));
}

// At 96 dpi a pixel is 15 twips: 1500 / 15 = 100, 1200 / 15 = 80, and the height of 24 pixels
// reads back as 360.
TEST_F(ButtonFixture, twipsGeometry) {
    b->setLeft(1500);
    b->setWidth(1200);
    EXPECT_EQ(b->x(), 100);
    EXPECT_EQ(b->width(), 80);
    EXPECT_EQ(b->Left(), 1500);
    EXPECT_EQ(b->Height(), 360);
}

} // namespace
