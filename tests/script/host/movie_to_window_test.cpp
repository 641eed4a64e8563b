// Movie coordinates to window coordinates for each scale mode: the stage
// centred in the client area, scaled as the control shows it.
#include "script/host/movie_to_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zelph {
namespace {

// Each case's numbers follow from the scale and the centring offset, truncated toward zero. In the
// "a point inside" case, show all gives s = 1.5 and a left offset of (1100 - 825) / 2 = 137.5.
// Left is 137.5 + 100 * 1.5 = 287.5, giving 287, and right is 137.5 + 151.5 = 289, giving 288. For
// no scale in 501 x 301, the offsets are (501 - 550) / 2 = -24.5, giving -24, and (301 - 400) / 2
// = -49.5, giving -49.
TEST(MovieToWindow, EachScaleModePlacesTheStage)
{
    // One placement: the scale mode, the movie's and the client area's sizes, the movie edges
    // given and the window edges expected.
    struct Case {
        const char* what;
        std::int32_t mode, movieW, movieH, clientW, clientH;
        MovieEdges movie;
        WindowEdges window;
    } cases[] = {
        {"show all, twice the size", kScaleShowAll, 550, 400, 1100, 800, {0, 550, 0, 400}, {0, 1100, 0, 800}},
        // s = min(2, 1.5) = 1.5: 825 x 600, centred with 137 on each side.
        {"show all, bars left and right", kScaleShowAll, 550, 400, 1100, 600, {0, 550, 0, 400}, {137, 962, 0, 600}},
        {"show all, a point inside", kScaleShowAll, 550, 400, 1100, 600, {100, 101, 10, 11}, {287, 288, 15, 16}},
        // s = max(2, 1.5) = 2: 1100 x 800 in 1100 x 600, cut 100 at top and bottom.
        {"no border", kScaleNoBorder, 550, 400, 1100, 600, {0, 550, 0, 400}, {0, 1100, -100, 700}},
        {"exact fit", kScaleExactFit, 550, 400, 1100, 600, {0, 550, 0, 400}, {0, 1100, 0, 600}},
        {"exact fit, fractions truncate", kScaleExactFit, 3, 3, 10, 10, {1, 2, 1, 2}, {3, 6, 3, 6}},
        {"no scale, centred", kScaleNoScale, 550, 400, 1100, 600, {0, 550, 0, 400}, {275, 825, 100, 500}},
        {"no scale, larger than the window", kScaleNoScale, 550, 400, 501, 301, {0, 550, 0, 400}, {-24, 526, -49, 351}},
        {"negative coordinates truncate toward zero", kScaleExactFit, 3, 3, 10, 10, {-1, -2, 0, 0}, {-3, -6, 0, 0}},
        {"an empty client area", kScaleShowAll, 550, 400, 0, 0, {0, 550, 0, 400}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<WindowEdges> w = MovieToWindow(c.movie, c.movieW, c.movieH, c.clientW, c.clientH, c.mode);
        // Every case has a positive movie size and a mode this test names, so each must give a
        // result before its edges are read.
        ASSERT_TRUE(w);
        EXPECT_EQ(w->left, c.window.left);
        EXPECT_EQ(w->right, c.window.right);
        EXPECT_EQ(w->top, c.window.top);
        EXPECT_EQ(w->bottom, c.window.bottom);
    }
}

// A movie width or height that is 0 or negative gives no result, and so do the modes 4 and -1.
TEST(MovieToWindow, NoMovieSizeOrAnUnknownModeGivesNothing)
{
    const MovieEdges any{0, 1, 0, 1};
    EXPECT_FALSE(MovieToWindow(any, 0, 400, 800, 600, kScaleShowAll));
    EXPECT_FALSE(MovieToWindow(any, 550, -1, 800, 600, kScaleShowAll));
    EXPECT_FALSE(MovieToWindow(any, 550, 400, 800, 600, 4));
    EXPECT_FALSE(MovieToWindow(any, 550, 400, 800, 600, -1));
}

// Under no border the vertical offset is (600 - 800) / 2 = -100 and the horizontal one is 0. So a
// NaN or infinite coordinate that counts as 0 leaves the offset alone.
TEST(MovieToWindow, HugeAndNonFiniteCoordinatesGiveNumbersWithoutFault)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::optional<WindowEdges> w = MovieToWindow({nan, inf, -inf, 1e300}, 550, 400, 1100, 600, kScaleNoBorder);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->left, 0) << "NaN counts as 0";
    EXPECT_EQ(w->right, 0) << "so do infinities";
    EXPECT_EQ(w->top, -100) << "the offset alone";
}

} // namespace
} // namespace zelph
