/*
 * Drives ctrl_ListObject through its public calls and through mouse events on its child widgets,
 * then checks labels, hover bar, border pictures and signals. For each test the fixture builds a
 * drawn but empty list of 150 x 220 pixels and writes four of its signals into a text log, so one
 * comparison covers which of them came, in what order and with which numbers. The children are
 * found by object name, so renaming one in the control breaks these tests. Widget positions are in
 * pixels while the mouse signals carry twips, 15 to a pixel at 96 dpi.
 */
#include "controls/ctrl_ListObject.h"
#include "controls/ctrl_PictureBox.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct ListFixture : ::testing::Test {
    QWidget host;
    ctrl_ListObject* list = nullptr;
    QStringList log;

    void SetUp() override {
        host.resize(300, 300);
        list = new ctrl_ListObject(&host);
        list->setGeometry(10, 10, 150, 220);
        list->setSkinID(QStringLiteral("2"));
        list->setMouseMoveColor(Qt::blue);
        list->setMouseDownColor(QColor(192, 0, 0));
        list->DrawMenu();
        QObject::connect(list, &ctrl_ListObject::Click,
                         [this](int i) { log << QStringLiteral("Click %1").arg(i); });
        // x and y are doubles, but arg() prints whole values without a decimal point, so 2250.0
        // appears in the log as 2250.
        QObject::connect(list, &ctrl_ListObject::MouseDown, [this](int b, int, double x, double y) {
            log << QStringLiteral("Down %1 %2 %3").arg(b).arg(x).arg(y);
        });
        QObject::connect(list, &ctrl_ListObject::MouseUp,
                         [this](int i, int b, int, double x, double y) {
                             log << QStringLiteral("Up %1 %2 %3 %4").arg(i).arg(b).arg(x).arg(y);
                         });
        QObject::connect(list, &ctrl_ListObject::KeyDown, [this](int k, int s) {
            log << QStringLiteral("Key %1 %2").arg(k).arg(s);
        });
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    QList<QLabel*> items() const {
        QList<QLabel*> r;
        for (QLabel* l : list->findChildren<QLabel*>(QStringLiteral("lbl_Item")))
            r << l;
        return r;
    }
    // Labels can outlive Clear in a hidden state, so tests about what the user sees must go
    // through this filter. isVisible() is true only while host is shown too, which SetUp takes
    // care of.
    QList<QLabel*> visibleItems() const {
        QList<QLabel*> r;
        for (QLabel* l : items())
            if (l->isVisible()) r << l;
        return r;
    }
    // Hidden labels are passed over even if they still hold the text. The result is null when no
    // showing label matches, and the first match wins when texts repeat.
    QLabel* itemWithText(const QString& t) const {
        for (QLabel* l : items())
            if (l->isVisible() && l->text() == t) return l;
        return nullptr;
    }
    void fill() {
        for (const char* t : {"Daily Transactions", "Print/View/Export", "Tools"})
            list->AddItem(QString::fromLatin1(t));
    }
    QWidget* part(const char* name) const { return list->findChild<QWidget*>(QLatin1String(name)); }
};

// The label tops are 5, 29 and 53 pixels, which times 15 gives 75, 435 and 795 twips: a row is 24
// pixels high. Caption with an index past the end gives an empty string.
TEST_F(ListFixture, itemsStand360TwipsApart) {
    fill();
    EXPECT_EQ(list->ListCount(), 3);
    EXPECT_EQ(list->Caption(1), QStringLiteral("Print/View/Export"));
    EXPECT_EQ(list->Caption(7), QString());
    QList<int> tops;
    for (const char* t : {"Daily Transactions", "Print/View/Export", "Tools"})
        tops << itemWithText(QString::fromLatin1(t))->y() * 15;
    EXPECT_EQ(tops, (QList<int>{75, 435, 795}));
    EXPECT_EQ(itemWithText(QStringLiteral("Tools"))->x(), 16);
}

// Covers both paths: three labels that exist when the colour changes, and a fourth created
// afterwards that must pick it up.
TEST_F(ListFixture, foreColourRecoloursOldAndNewItems) {
    fill();
    list->setForeColor(QColor(0, 0, 0xC0));
    list->AddItem(QStringLiteral("Exit"));
    for (QLabel* l : visibleItems())
        EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(0, 0, 0xC0))
            << l->text().toStdString();
}

TEST_F(ListFixture, clearLeavesNothingShowingAndReusesTheFirstLabel) {
    fill();
    QLabel* first = itemWithText(QStringLiteral("Daily Transactions"));
    list->Clear();
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_TRUE(visibleItems().isEmpty());
    EXPECT_FALSE(part("pic_MouseMove")->isVisible());
    list->AddItem(QStringLiteral("Exit"));
    ASSERT_EQ(visibleItems().size(), 1);
    // Compares pointers, not texts: the label that held the first item must itself come back, at
    // its first position of 5 pixels.
    EXPECT_EQ(visibleItems().first(), first);
    EXPECT_EQ(first->text(), QStringLiteral("Exit"));
    EXPECT_EQ(first->y(), 5);
}

// The control only reports key 27 (Esc) with shift state 0; hiding the list is left to whoever
// listens.
TEST_F(ListFixture, closeCrossRaisesEscAndLeavesTheListShowing) {
    QWidget* close = part("img_Close");
    EXPECT_EQ(close->x() + close->width(), list->width());
    QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(log, QStringList{"Key 27 0"});
    EXPECT_TRUE(list->isVisible());
}

TEST_F(ListFixture, closeAreaFollowsTheCrossWhenTheListIsWidened) {
    // The window sizes its lists after DrawMenu; the cross must still close.
    list->setWidth(2500);
    QWidget* close = part("img_Close");
    EXPECT_EQ(close->x() + close->width(), list->width());
    // childAt returns the topmost child at that point, so this finds what a real click there would
    // hit. Since the right edges coincide, 6 pixels in from the list's edge is also 6 pixels in
    // from the cross's edge, the point clicked below.
    QWidget* under = list->childAt(list->width() - 6, 10);
    ASSERT_EQ(under, close);
    QTest::mouseClick(under, Qt::LeftButton, {}, QPoint(close->width() - 6, 10));
    EXPECT_EQ(log, QStringList{"Key 27 0"});
}

// One click scrolls by a row of 24 pixels, even though three items fit into the list without
// scrolling. Two clicks down and two up must cancel out exactly.
TEST_F(ListFixture, scrollingDownAndUpReturnsTheItems) {
    fill();
    QLabel* tools = itemWithText(QStringLiteral("Tools"));
    const int start = tools->y();
    QTest::mouseClick(part("img_MoveDown"), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(tools->y(), start - 24);
    QTest::mouseClick(part("img_MoveDown"), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(part("img_MoveUp"), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(part("img_MoveUp"), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(tools->y(), start);
}

TEST_F(ListFixture, hoverBarThenPressReleaseClick) {
    fill();
    QLabel* item = itemWithText(QStringLiteral("Print/View/Export"));
    // -1 is no valid index, so a signal that never comes cannot pass for item 1.
    int movedIndex = -1;
    QObject::connect(list, &ctrl_ListObject::MouseMove,
                     [&](int i, int, int, double, double) { movedIndex = i; });
    QTest::mouseMove(item, QPoint(20, 6));
    auto* bar = part("pic_MouseMove");
    auto* barText = list->findChild<QLabel*>(QStringLiteral("lbl_MouseMove"));
    EXPECT_EQ(movedIndex, 1);
    ASSERT_TRUE(bar->isVisible());
    // The item's label sits 5 pixels below the top of its row: label at 29, bar at 24. That 24 is
    // the 360 twips logged as y further down.
    EXPECT_EQ(bar->y(), item->y() - 5);
    EXPECT_EQ(barText->text(), item->text());
    EXPECT_EQ(barText->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(item->text(), QStringLiteral("Print/View/Export"));

    // The bar now lies over the item, so the click goes to the bar's label and must still be
    // reported for item 1.
    QTest::mouseClick(barText, Qt::LeftButton, {}, QPoint(20, 6));
    // x: the bar's width (150 px), y: its top (24 px), both in twips.
    EXPECT_EQ(log, (QStringList{"Down 1 2250 360", "Up 1 1 2250 360", "Click 1"}));
    // The pressed colour stays after the release; moving onto another item brings back the hover
    // colour, as checked below.
    EXPECT_EQ(barText->palette().color(QPalette::WindowText), QColor(192, 0, 0));

    // Moving onto another item moves the bar there.
    QTest::mouseMove(itemWithText(QStringLiteral("Tools")), QPoint(20, 6));
    EXPECT_EQ(barText->text(), QStringLiteral("Tools"));
    EXPECT_EQ(barText->palette().color(QPalette::WindowText), QColor(Qt::blue));
}

TEST_F(ListFixture, barsFillTheWidth) {
    auto* top = list->findChild<ctrl_PictureBox*>(QStringLiteral("pic_UpBorder"));
    auto* bottom = list->findChild<ctrl_PictureBox*>(QStringLiteral("pic_DownBorder"));
    EXPECT_EQ(top->width(), 150);
    EXPECT_EQ(bottom->y(), 220 - 24);
    // No hole in the bars: every pixel of their middle row is painted.
    for (auto* bar : {top, bottom}) {
        // Reads the bar's drawn picture rather than the screen, so a gap shows up as alpha 0
        // instead of whatever lies behind it.
        const QImage img = bar->surface().toImage();
        for (int x = 0; x < 149; ++x)
            EXPECT_GT(qAlpha(img.pixel(x, 12)), 0) << x;
    }
    list->resize(200, 220);
    EXPECT_EQ(top->width(), 200);
    // Column 180 lies beyond the old width of 150, so it is painted only if the resize draws the
    // bar again.
    EXPECT_GT(qAlpha(top->surface().toImage().pixel(180, 12)), 0);
}

} // namespace
