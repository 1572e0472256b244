/*
 * Checks the arithmetic that skinned controls rest on, without opening a window. The strip cases
 * run as one parameterised test that compares the list of copies from tiledStrip with expected
 * positions. The other tests walk through small tables or single values for rounding, twips,
 * numbers read from text, colour byte order and skin numbers.
 */
#include "controls/ctrl_Skin.h"
#include "controls/ctrl_Twips.h"

#include <gtest/gtest.h>

using ctrlSkin::StripCopy;
using ctrlSkin::tiledStrip;

namespace {

// Src fields are x positions in the skin picture and W fields are widths there; tileXs and capX
// are positions in the finished strip.
struct StripCase {
    const char* what;
    double widthPx;
    int leftSrc, leftW, tileSrc, tileW, capSrc, capW;
    QList<int> tileXs; // where the middle tiles land
    int capX;          // where the right cap lands
};

class TiledStripRule : public ::testing::TestWithParam<StripCase> {};

// The order of the copies matters as well: left cap first, tiles next, right cap last. Tiles may
// run under the right cap or past the edge, so the cap has to be drawn over them.
TEST_P(TiledStripRule, placesCapsAndTiles) {
    const StripCase& c = GetParam();
    const QList<StripCopy> copies =
        tiledStrip(c.widthPx, c.leftSrc, c.leftW, c.tileSrc, c.tileW, c.capSrc, c.capW);
    ASSERT_GE(copies.size(), 2);
    EXPECT_EQ(copies.first(), (StripCopy{c.leftSrc, c.leftW, 0}));
    EXPECT_EQ(copies.last(), (StripCopy{c.capSrc, c.capW, c.capX}));
    QList<int> tiles;
    for (int i = 1; i < copies.size() - 1; ++i) {
        EXPECT_EQ(copies[i].srcX, c.tileSrc);
        EXPECT_EQ(copies[i].width, c.tileW);
        tiles << copies[i].destX;
    }
    EXPECT_EQ(tiles, c.tileXs) << c.what;
}

// The number of tiles is the width divided by the tile width, halves to even, and they start at
// the left cap's width. For 153 pixels, 153 / 20 = 7.65 gives 8 tiles from 20 on, and the cap
// lands at 153 - 20 = 133.
INSTANTIATE_TEST_SUITE_P(
    Examples, TiledStripRule,
    ::testing::Values(
        // A panel 2295 twips wide: 153 px, 8 tiles at 20..160, right corner at 133.
        StripCase{
            "panel 153", 153, 0, 20, 20, 20, 53, 20, {20, 40, 60, 80, 100, 120, 140, 160}, 133},
        // Push button 75 px, normal row.
        StripCase{"button 75", 75, 0, 15, 15, 15, 55, 16, {15, 30, 45, 60, 75}, 59},
        // 2.5 tiles round to 2 and 3.5 to 4 (halves to even).
        StripCase{"half down", 50, 0, 20, 23, 20, 44, 23, {20, 40}, 27},
        StripCase{"half up", 70, 0, 20, 23, 20, 44, 23, {20, 40, 60, 80}, 47},
        // A fractional width: 100.5 - 16 = 84.5 rounds to 84.
        StripCase{"cap half", 100.5, 72, 15, 83, 15, 128, 16, {15, 30, 45, 60, 75, 90, 105}, 84},
        // Narrower than the two caps: the cap still ends at the right edge.
        StripCase{"narrow", 10, 0, 15, 15, 15, 55, 16, {15}, -6}));

// A twip is 1/1440 inch, so 250 twips at 96 dpi are 16.67 pixels and round to 17.
TEST(SkinArithmetic, roundsHalvesToEvenAndConvertsTwips) {
    struct Case {
        double in;
        int out;
    };
    for (const Case& c : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{-2.5, -2}, Case{2.51, 3}})
        EXPECT_EQ(ctrlSkin::roundHalfEven(c.in), c.out) << c.in;
    EXPECT_EQ(twips::toPx(360, 96.0), 24);
    EXPECT_EQ(twips::toPx(250, 96.0), 17);
    EXPECT_EQ(twips::toPx(75, 96.0), 5);
    EXPECT_EQ(twips::fromPx(24, 96.0), 360);
}

// Leading blanks are skipped and reading stops at the first character that is not part of the
// number; with no number the result is 0. Only the skin number is limited, so 70000 stays whole in
// leadingNumber but becomes 32767.
TEST(SkinArithmetic, numberAtTheStartOfAText) {
    struct Case {
        const char* text;
        qint64 number;
        int skinId;
    };
    const Case cases[] = {
        {"2", 2, 2},   {" 7 ", 7, 7}, {"4 points", 4, 4},      {"-3", -3, -3},
        {"abc", 0, 0}, {"", 0, 0},    {"70000", 70000, 32767}, // the set number is held in 16 bits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ctrlSkin::leadingNumber(QString::fromLatin1(c.text)), c.number) << c.text;
        EXPECT_EQ(ctrlSkin::skinIdFromText(QString::fromLatin1(c.text)), c.skinId) << c.text;
    }
}

// These colour codes hold red in the lowest byte, so 0xFF0000 is blue, and (0x10, 0x4D, 0x7B)
// packs to 0x7B4D10. Skin number 9 falls back to set 2, while 5 is kept.
TEST(SkinArithmetic, colourAndSkinCodes) {
    EXPECT_EQ(ctrlSkin::vbColor(0xCECECE), QColor(206, 206, 206));
    EXPECT_EQ(ctrlSkin::vbColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(ctrlSkin::toVb(QColor(0x10, 0x4D, 0x7B)), 0x7B4D10u);
    EXPECT_EQ(ctrlSkin::skinIdFromText(QStringLiteral("2")), 2);
    EXPECT_EQ(ctrlSkin::skinSet(ctrlSkin::skinIdFromText(QStringLiteral("9"))), 2);
    EXPECT_EQ(ctrlSkin::skinSet(5), 5);
}

} // namespace
