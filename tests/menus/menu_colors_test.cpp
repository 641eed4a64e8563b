/*
 * Tests the menu colour helpers and the menu shadow walk. MovePercent moves a 0 to 255 value part
 * of the way towards 255 for a positive percent, or towards 0 for a negative one. Adjust shifts a
 * colour's lightness and saturation through HLS. Scale multiplies each channel by a percent. The
 * two shadow functions call back once for each shadow pixel, giving its position and a darkening
 * percent.
 */
#include "menus/menu_colors.h"
#include "menus/menu_shadow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <utility>

namespace menus {
namespace {

// Moves x by p percent of its distance to 255, or towards 0 for a negative p, and drops the
// fraction: 192 by 75 is 192 + 63 * 0.75 = 239.25, giving 239, and 192 by -18 is 192 - 34.56 =
// 157.44, giving 157.
TEST(MenuColors, PercentMovesTowardsTheEndOfTheScale)
{
    struct Case {
        int x, p, result;
    } cases[] = {
        {192, 75, 239}, {192, 20, 204}, {192, -18, 157}, {192, -27, 140}, {0, 50, 127}, {255, -100, 0},
        {100, 0, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MovePercent(c.x, c.p), c.result) << c.x << " by " << c.p;
}

// A grey has no saturation, so only lightness moves, and each channel lands where MovePercent puts
// it; NEAR allows 1 for rounding through HLS.
TEST(MenuColors, GreysMoveOnlyInLightness)
{
    struct Case {
        Rgb in;
        int dL, dS;
        Rgb out;
    } cases[] = {
        {{192, 192, 192}, 75, 0, {239, 239, 239}},  // the text area of a classic grey face
        {{192, 192, 192}, 20, 0, {204, 204, 204}},  // the icon column
        {{192, 192, 192}, -18, 0, {157, 157, 157}}, // separators
        {{212, 208, 200}, 0, 0, {212, 208, 200}},
    };
    for (const Case& c : cases) {
        const Rgb out = Adjust(c.in, c.dL, c.dS);
        EXPECT_NEAR(out.r, c.out.r, 1);
        EXPECT_NEAR(out.g, c.out.g, 1);
        EXPECT_NEAR(out.b, c.out.b, 1);
    }
}

TEST(MenuColors, HighlightKeepsItsHueWhenLightenedAndWashedOut)
{
    const Rgb highlight{10, 36, 106};
    const Hls before = ToHls(highlight);
    const Rgb light = Adjust(highlight, 70, -57);
    const Hls after = ToHls(light);
    EXPECT_NEAR(after.h, before.h, 2);
    EXPECT_NEAR(after.l, MovePercent(before.l, 70), 1);
    EXPECT_NEAR(after.s, MovePercent(before.s, -57), 2);
    EXPECT_GT(light.b, light.r);  // still blue
}

// Each channel is multiplied by percent / 100 and the fraction dropped: 10 * 0.93 = 9.3 gives 9,
// and 255 * 0.78 = 198.9 gives 198.
TEST(MenuColors, ScaleDarkensEachChannel)
{
    EXPECT_EQ(Scale({200, 100, 10}, 93), (Rgb{186, 93, 9}));
    EXPECT_EQ(Scale({255, 255, 255}, 78), (Rgb{198, 198, 198}));
}

// The shadow band of a 100 x 60 menu window (band included).
TEST(MenuShadow, BandLiesBelowAndRightAndFadesAtItsEnds)
{
    const int w = 100, h = 60;
    std::map<std::pair<int, int>, int> pixels;
    auto collect = [&](int x, int y, int percent) {
        // Each bottom pixel must come only once, with a percent from 78, the darkest, to 93.
        EXPECT_TRUE(pixels.emplace(std::make_pair(x, y), percent).second) << "twice at " << x << "," << y;
        EXPECT_GE(percent, 78);
        EXPECT_LE(percent, 93);
    };
    ForEachBottomShadowPixel(w, h, collect);
    // The bottom band lies in the lowest 4 rows, from x 4 up to w - 1.
    for (const auto& [at, percent] : pixels) {
        EXPECT_GE(at.second, h - 4);
        EXPECT_LT(at.first, w);
        EXPECT_GE(at.first, 4);
    }
    // Darkest right under the menu's edge, lightest at the outer row.
    EXPECT_EQ(pixels.at({50, h - 4}), 78);
    EXPECT_EQ(pixels.at({50, h - 1}), 93);
    // The left end starts 4 pixels in and is rounded off.
    EXPECT_FALSE(pixels.count({4, h - 1}));
    EXPECT_TRUE(pixels.count({4, h - 3}));

    std::map<std::pair<int, int>, int> right;
    // The right band covers the last 4 columns, from y 4 to h - 2.
    ForEachRightShadowPixel(w, h, [&](int x, int y, int percent) {
        EXPECT_GE(x, w - 4);
        EXPECT_GE(y, 4);
        EXPECT_LT(y, h - 1);
        right[{x, y}] = percent;
    });
    EXPECT_EQ(right.at({w - 4, 30}), 78);
    EXPECT_EQ(right.at({w - 1, 30}), 93);
    EXPECT_FALSE(right.count({w - 1, 4}));  // the top end is rounded off
}

} // namespace
} // namespace menus
