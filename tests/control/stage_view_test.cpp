#include "control/stage_view.h"

#include <gtest/gtest.h>

#include <cmath>

namespace swf {
namespace {

constexpr Rect kFrame550x400{0, 550 * 20, 0, 400 * 20};

struct Placement {
    double scaleX, scaleY, offsetX, offsetY;  // pixels per twip, pixels
};

void ExpectPlacement(const StageView& view, const Placement& want, const std::string& what)
{
    Matrix m = view.ToClient();
    EXPECT_NEAR(m.a, want.scaleX, 1e-9) << what;
    EXPECT_NEAR(m.d, want.scaleY, 1e-9) << what;
    EXPECT_EQ(m.b, 0) << what;
    EXPECT_EQ(m.c, 0) << what;
    EXPECT_NEAR(m.tx, want.offsetX, 1e-6) << what;
    EXPECT_NEAR(m.ty, want.offsetY, 1e-6) << what;
}

// A 550x400 movie in clients of several sizes, per scale mode and alignment.
TEST(StageView, ScaleModesAndAlignment)
{
    struct Case {
        int width, height, mode, align;
        Placement want;
    } cases[] = {
        // Show all: uniform, the whole frame visible, centred or aligned.
        {1100, 800, 0, 0, {0.1, 0.1, 0, 0}},
        {1000, 400, 0, 0, {0.05, 0.05, 225, 0}},
        {1000, 400, 0, kAlignLeft, {0.05, 0.05, 0, 0}},
        {1000, 400, 0, kAlignRight, {0.05, 0.05, 450, 0}},
        {550, 1000, 0, 0, {0.05, 0.05, 0, 300}},
        {550, 1000, 0, kAlignTop | kAlignRight, {0.05, 0.05, 0, 0}},
        {550, 1000, 0, kAlignBottom, {0.05, 0.05, 0, 600}},
        {1000, 400, 0, kAlignLeft | kAlignRight, {0.05, 0.05, 225, 0}},  // contradictory: centred
        // No border: uniform, covering the client, the overflow cropped evenly.
        {1000, 400, 1, 0, {1000.0 / 11000, 1000.0 / 11000, 0, (400 - 8000 * 1000.0 / 11000) / 2}},
        {1000, 400, 1, kAlignTop, {1000.0 / 11000, 1000.0 / 11000, 0, 0}},
        // Exact fit: each axis stretched on its own; alignment has no room to act.
        {1000, 400, 2, kAlignLeft, {1000.0 / 11000, 400.0 / 8000, 0, 0}},
        // No scale: 20 twips a pixel, centred or aligned, cropped when larger.
        {1000, 400, 3, 0, {0.05, 0.05, 225, 0}},
        {275, 200, 3, 0, {0.05, 0.05, -137.5, -100}},
        {275, 200, 3, kAlignLeft | kAlignTop, {0.05, 0.05, 0, 0}},
        {1000, 800, 3, kAlignBottom | kAlignRight, {0.05, 0.05, 450, 400}},
        // Unknown modes show all.
        {1000, 400, 7, 0, {0.05, 0.05, 225, 0}},
        {1000, 400, -1, 0, {0.05, 0.05, 225, 0}},
    };
    for (const Case& c : cases) {
        StageView view;
        view.SetFrame(kFrame550x400);
        view.SetClientSize(c.width, c.height);
        view.SetScaleMode(c.mode);
        view.SetAlign(c.align);
        ExpectPlacement(view, c.want,
                        std::to_string(c.width) + "x" + std::to_string(c.height) + " mode " + std::to_string(c.mode) +
                            " align " + std::to_string(c.align));
    }
}

// A frame that does not start at the origin: its corner lands at the offset.
TEST(StageView, FrameOffsetFromOrigin)
{
    StageView view;
    view.SetFrame({2000, 4000, 1000, 2000});  // 100x50 pixels
    view.SetClientSize(200, 100);
    Matrix m = view.ToClient();
    EXPECT_NEAR(m.a * 2000 + m.tx, 0, 1e-9);
    EXPECT_NEAR(m.d * 1000 + m.ty, 0, 1e-9);
    EXPECT_NEAR(m.a * 4000 + m.tx, 200, 1e-9);
}

TEST(StageView, AlignmentText)
{
    struct Case {
        const char* text;
        int bits;
    } cases[] = {
        {"L", kAlignLeft}, {"r", kAlignRight}, {"T", kAlignTop}, {"b", kAlignBottom},
        {"TL", kAlignTop | kAlignLeft}, {"tr", kAlignTop | kAlignRight}, {"Bl", kAlignBottom | kAlignLeft},
        {"BR", kAlignBottom | kAlignRight}, {"LT", kAlignTop | kAlignLeft},
        {"", 0}, {"X", 0}, {"LR", 0}, {"TB", 0}, {"LL", 0}, {"TLB", 0}, {"C", 0}, {" L", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlignFromText(c.text), c.bits) << c.text;

    struct Back {
        int bits;
        const char* text;
    } back[] = {
        {0, ""}, {kAlignLeft, "L"}, {kAlignBottom | kAlignRight, "BR"}, {kAlignTop | kAlignLeft, "TL"},
        {kAlignLeft | kAlignRight, ""}, {kAlignLeft | kAlignRight | kAlignTop, "T"},
    };
    for (const Back& b : back)
        EXPECT_EQ(AlignText(b.bits), b.text) << b.bits;
}

// Maps movie point (x, y) twips to the client.
void ToClient(const StageView& view, double x, double y, double* cx, double* cy)
{
    Matrix m = view.ToClient();
    *cx = m.a * x + m.c * y + m.tx;
    *cy = m.b * x + m.d * y + m.ty;
}

TEST(StageView, ZoomRectFillsTheClient)
{
    StageView view;
    view.SetFrame(kFrame550x400);
    view.SetClientSize(550, 400);
    view.SetZoomRect(1100, 800, 1100 + 2750, 800 + 2000);  // a quarter of the frame
    double x, y;
    ToClient(view, 1100, 800, &x, &y);
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
    ToClient(view, 3850, 2800, &x, &y);
    EXPECT_NEAR(x, 550, 1e-9);
    EXPECT_NEAR(y, 400, 1e-9);

    view.SetZoomRect(0, 0, 0, 0);  // empty: the whole frame again
    ExpectPlacement(view, {0.05, 0.05, 0, 0}, "reset by an empty zoom rect");
    view.SetZoomRect(10, 10, 5, 20);
    ExpectPlacement(view, {0.05, 0.05, 0, 0}, "reset by an inverted zoom rect");
}

TEST(StageView, ZoomInOutAroundTheCentreAndReset)
{
    StageView view;
    view.SetFrame(kFrame550x400);
    view.SetClientSize(550, 400);
    view.Zoom(50);  // shows half the width and height: twice as large
    ExpectPlacement(view, {0.1, 0.1, -275, -200}, "zoom 50");
    double x, y;
    ToClient(view, 5500, 4000, &x, &y);  // the centre stays put
    EXPECT_NEAR(x, 275, 1e-9);
    EXPECT_NEAR(y, 200, 1e-9);
    view.Zoom(200);
    ExpectPlacement(view, {0.05, 0.05, 0, 0}, "zoom 50 then 200");
    view.Zoom(200);  // out past the frame: the movie shrinks, centred
    ExpectPlacement(view, {0.025, 0.025, 137.5, 100}, "zoom out");
    view.Zoom(0);
    ExpectPlacement(view, {0.05, 0.05, 0, 0}, "zoom 0");
    view.Zoom(-5);
    ExpectPlacement(view, {0.05, 0.05, 0, 0}, "negative zoom ignored");

    // No scale mode grows with the zoom as well.
    view.SetScaleMode(3);
    view.Zoom(25);
    EXPECT_NEAR(view.ToClient().a, 0.2, 1e-9);

    // A new movie forgets the zoom.
    view.SetFrame(kFrame550x400);
    EXPECT_NEAR(view.ToClient().a, 0.05, 1e-9);
}

TEST(StageView, ZoomHasLimits)
{
    StageView view;
    view.SetFrame(kFrame550x400);
    view.SetClientSize(550, 400);
    for (int i = 0; i < 200; ++i)
        view.Zoom(1);
    Matrix in = view.ToClient();
    EXPECT_TRUE(std::isfinite(in.a) && std::isfinite(in.tx));
    EXPECT_LE(in.a, 550.0);  // at most one twip across the client
    for (int i = 0; i < 200; ++i)
        view.Zoom(100000);
    Matrix out = view.ToClient();
    EXPECT_GE(out.a, 0.05 / 100 - 1e-12);
    EXPECT_TRUE(std::isfinite(out.tx));
}

TEST(StageView, PanMovesAZoomedViewAndStaysInTheFrame)
{
    StageView view;
    view.SetFrame(kFrame550x400);
    view.SetClientSize(550, 400);
    view.Pan(50, 50, 0);  // not zoomed: nothing to uncover
    ExpectPlacement(view, {0.05, 0.05, 0, 0}, "pan without zoom");

    view.Zoom(50);  // shows 2750..8250 x 2000..6000
    view.Pan(55, -20, 0);  // pixels at 0.1 pixel per twip: 550 and -200 twips
    ExpectPlacement(view, {0.1, 0.1, -330, -180}, "pan by pixels");
    view.Pan(10, 0, 1);  // 10% of 550 pixels = 55 pixels = 550 twips
    ExpectPlacement(view, {0.1, 0.1, -385, -180}, "pan by percent");
    view.Pan(10000, 10000, 0);  // to the bottom-right corner, no further
    ExpectPlacement(view, {0.1, 0.1, -550, -400}, "pan clamped at the far corner");
    view.Pan(-10000, -10000, 1);
    ExpectPlacement(view, {0.1, 0.1, 0, 0}, "pan clamped at the origin");
    view.Pan(10, 10, 2);  // unknown mode
    ExpectPlacement(view, {0.1, 0.1, 0, 0}, "unknown pan mode");
}

TEST(StageView, ClientToMovieInvertsToClient)
{
    StageView view;
    view.SetFrame(kFrame550x400);
    view.SetClientSize(1000, 400);
    view.SetScaleMode(2);
    double mx, my;
    ASSERT_TRUE(view.ClientToMovie(500, 200, &mx, &my));
    EXPECT_NEAR(mx, 5500, 1e-6);
    EXPECT_NEAR(my, 4000, 1e-6);
    view.SetScaleMode(0);
    ASSERT_TRUE(view.ClientToMovie(225, 0, &mx, &my));
    EXPECT_NEAR(mx, 0, 1e-6);
    EXPECT_NEAR(my, 0, 1e-6);

    StageView empty;  // no client area yet: nothing maps back
    empty.SetFrame(kFrame550x400);
    EXPECT_FALSE(empty.ClientToMovie(1, 1, &mx, &my));
}

// No movie (an empty frame) still gives a usable mapping.
TEST(StageView, EmptyFrame)
{
    StageView view;
    view.SetClientSize(100, 100);
    for (int mode = 0; mode < 4; ++mode) {
        view.SetScaleMode(mode);
        Matrix m = view.ToClient();
        EXPECT_TRUE(std::isfinite(m.a) && std::isfinite(m.d) && std::isfinite(m.tx) && std::isfinite(m.ty)) << mode;
    }
    view.Zoom(50);
    view.Pan(10, 10, 0);
    EXPECT_TRUE(std::isfinite(view.ToClient().tx));
}

} // namespace
} // namespace swf
