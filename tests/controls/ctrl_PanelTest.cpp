#include "controls/ctrl_Panel.h"
#include "controls/ctrl_SkinPictures.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

bool sameColumn(const QImage& a, int ax, const QImage& b, int bx, int rows) {
    for (int y = 0; y < rows; ++y)
        if (a.pixel(ax, y) != b.pixel(bx, y)) return false;
    return true;
}

TEST(Panel, drawPanelAndRefreshCells) {
    QWidget host;
    host.resize(400, 300);
    auto* panel = new ctrl_Panel(&host);
    panel->setGeometry(0, 0, 153, 120);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(panel->Width(), 2295);
    panel->setSkinID(QStringLiteral("2"));
    panel->setBackColor(QColor(0xEE, 0xEE, 0xEE));
    panel->DrawPanel();
    const QImage src = ctrlSkinPictures::panelPicture(2).toImage();
    QImage up = panel->upBorder().toImage();
    // Right corner (53, 0) copied to 133: its columns 53..72 land at 133..152.
    EXPECT_TRUE(sameColumn(up, 133, src, 53, 10));
    EXPECT_TRUE(sameColumn(up, 145, src, 65, 10));
    EXPECT_TRUE(sameColumn(up, 152, src, 72, 10));
    // Tiles of (20, 0) from 20 on, left corner at 0.
    EXPECT_TRUE(sameColumn(up, 3, src, 3, 10));
    EXPECT_TRUE(sameColumn(up, 47, src, 27, 10));
    QImage down = panel->downBorder().toImage();
    EXPECT_EQ(down.pixel(150, 9), src.pixel(70, 74));

    // A resize redraws with the 10-pixel cells: right corner (63, 0) at w - 10.
    panel->resize(200, 120);
    up = panel->upBorder().toImage();
    EXPECT_EQ(up.width(), 200);
    EXPECT_TRUE(sameColumn(up, 195, src, 68, 10));
    EXPECT_EQ(panel->leftBorder().height(), 100);

    // The panel's own background shows its BackColor.
    panel->setBackColor(QColor(0x80, 0x80, 0x80));
    panel->DrawPanel();
    EXPECT_EQ(panel->grab().toImage().pixelColor(100, 60), QColor(0x80, 0x80, 0x80));
}

} // namespace
