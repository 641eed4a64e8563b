// The Window class's geometry: fly's ways to and from the corners of the work
// area, the pixel-step mover's placements, and centring.
#include "script/host/window_geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelph {
namespace {

// A point as "(x, y)", for easy-to-read comparisons.
std::string Text(PixelPoint p)
{
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// Every placement of the way, the first one included.
std::string Placements(PixelPoint from, PixelPoint to)
{
    std::string text;
    // k runs from 0 to MoverSteps inclusive, so both ends are listed; equal ends give no
    // placements at all.
    for (std::int64_t k = 0, steps = MoverSteps(from, to); k <= steps && from != to; ++k)
        text += Text(MoverPlacement(from, to, k));
    return text;
}

// A work area at the origin, so inside and outside points read straight off its size.
const PixelRect kWorkArea{0, 0, 1280, 1000};

// Corners 0 to 3 are bottom-right, top-right, top-left and bottom-left; directions 0, 1 and 2 move
// x, y or both. The inside point puts the window flush in the corner, for example (1280 - 100,
// 1000 - 50), and the outside point is one window width or height past the edge.
TEST(FlyPath, StartsAndEndsAtTheCornerAndJustOutsideIt)
{
    struct Case {
        int corner, direction;
        const char* inside;
        const char* outside;
    };
    // A 100 x 50 window in a 1280 x 1000 work area.
    const Case cases[] = {
        {0, 0, "(1180, 950)", "(1280, 950)"},  {0, 1, "(1180, 950)", "(1180, 1000)"},
        {0, 2, "(1180, 950)", "(1280, 1000)"}, {1, 0, "(1180, 0)", "(1280, 0)"},
        {1, 1, "(1180, 0)", "(1180, -50)"},    {1, 2, "(1180, 0)", "(1280, -50)"},
        {2, 0, "(0, 0)", "(-100, 0)"},         {2, 1, "(0, 0)", "(0, -50)"},
        {2, 2, "(0, 0)", "(-100, -50)"},       {3, 0, "(0, 950)", "(-100, 950)"},
        {3, 1, "(0, 950)", "(0, 1000)"},       {3, 2, "(0, 950)", "(-100, 1000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.corner) + "/" + std::to_string(c.direction));
        // The last argument picks the way of travel: true flies in from outside, false flies out
        // from inside.
        FlyPath in = FlyPathFor(kWorkArea, 100, 50, FlyCornerOf(c.corner), FlyDirectionOf(c.direction), true);
        EXPECT_EQ(Text(in.from), c.outside);
        EXPECT_EQ(Text(in.to), c.inside);
        FlyPath out = FlyPathFor(kWorkArea, 100, 50, FlyCornerOf(c.corner), FlyDirectionOf(c.direction), false);
        EXPECT_EQ(Text(out.from), c.inside);
        EXPECT_EQ(Text(out.to), c.outside);
    }
}

TEST(FlyPath, NumbersOutsideTheRangesMeanTheLastCornerAndDiagonal)
{
    // 1 << 40 is far beyond int, and it still maps to the last corner.
    for (std::int64_t n : {-1LL, 4LL, 1LL << 40})
        EXPECT_EQ(FlyCornerOf(n), FlyCorner::kBottomLeft) << n;
    for (std::int64_t n : {-1LL, 3LL, 99LL})
        EXPECT_EQ(FlyDirectionOf(n), FlyDirection::kDiagonal) << n;
    EXPECT_EQ(FlyCornerOf(0), FlyCorner::kBottomRight);
    EXPECT_EQ(FlyDirectionOf(1), FlyDirection::kVertical);
}

// From (1280, 950) to (1180, 950), one pixel per step, so step k is at x = 1280 - k.
TEST(PixelStepMover, SlidesAHundredPixelWindowInFromTheRightInAHundredSteps)
{
    FlyPath path = FlyPathFor(kWorkArea, 100, 50, FlyCorner::kBottomRight, FlyDirection::kHorizontal, true);
    ASSERT_EQ(MoverSteps(path.from, path.to), 100);
    for (std::int64_t k = 0; k <= 100; ++k)
        ASSERT_EQ(Text(MoverPlacement(path.from, path.to, k)), Text({1280 - k, 950})) << k;
}

// x moves one pixel per step whenever it changes, and y takes its share of the difference,
// truncated. So (0,0) to (3,2) gives y = 2/3 → 0 and 4/3 → 1. Only a purely vertical way steps
// through y, which is why (0,0) to (1,100) takes a single step.
TEST(PixelStepMover, PlacesOnePixelAtATimeAlongTheLine)
{
    struct Case {
        PixelPoint from, to;
        const char* placements;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}, ""},
        {{0, 0}, {3, 2}, "(0, 0)(1, 0)(2, 1)(3, 2)"},
        // The other coordinate is truncated toward zero, not rounded down.
        {{0, 0}, {3, -2}, "(0, 0)(1, 0)(2, -1)(3, -2)"},
        // Leftward ways end at their end point too.
        {{3, 0}, {0, 2}, "(3, 0)(2, 0)(1, 1)(0, 2)"},
        {{5, 10}, {5, 7}, "(5, 10)(5, 9)(5, 8)(5, 7)"},
        {{5, 7}, {5, 9}, "(5, 7)(5, 8)(5, 9)"},
        {{0, 0}, {1, 100}, "(0, 0)(1, 100)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Placements(c.from, c.to), c.placements) << Text(c.from) << " to " << Text(c.to);
}

// Each coordinate is clamped to the signed 16-bit range, -32768 to 32767.
TEST(PixelStepMover, ClampsItsEndsToTheWindowCoordinateRange)
{
    EXPECT_EQ(Text(ClampToMoverRange({1LL << 40, -(1LL << 40)})), "(32767, -32768)");
    EXPECT_EQ(Text(ClampToMoverRange({-5, 40000})), "(-5, 32767)");
}

TEST(Centring, PutsTheWindowInTheMiddleAndKeepsItInsideTheArea)
{
    struct Case {
        std::int64_t width, height;
        PixelRect over, area;
        const char* position;
    };
    const Case cases[] = {
        {100, 50, {0, 0, 400, 300}, {0, 0, 400, 300}, "(150, 125)"},
        {101, 51, {0, 0, 401, 301}, {0, 0, 1000, 1000}, "(150, 125)"},
        {100, 50, {900, 900, 1100, 1100}, {0, 0, 1000, 1000}, "(900, 950)"},
        {100, 50, {-100, -100, 0, 0}, {0, 0, 1000, 1000}, "(0, 0)"},
        // Larger than the area: its top-left corner stays inside.
        {500, 500, {0, 0, 200, 200}, {10, 20, 210, 220}, "(10, 20)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(CenteredPosition(c.width, c.height, c.over, c.area)), c.position);
}

} // namespace
} // namespace zelph
