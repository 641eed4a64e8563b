#include "control/fill_contours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace swf {
namespace {

struct Point {
    std::int32_t x, y;
};

Edge Line(Point a, Point b)
{
    return {a.x, a.y, (a.x + b.x) / 2, (a.y + b.y) / 2, b.x, b.y, false};
}

Edge Curve(Point a, Point c, Point b)
{
    return {a.x, a.y, c.x, c.y, b.x, b.y, true};
}

// A path of straight edges through the points.
Path Polyline(std::uint32_t fill0, std::uint32_t fill1, std::uint32_t line, std::vector<Point> points)
{
    Path p{fill0, fill1, line, {}};
    for (std::size_t i = 1; i < points.size(); ++i)
        p.edges.push_back(Line(points[i - 1], points[i]));
    return p;
}

Shape WithStyles(std::size_t fills, std::size_t lines)
{
    Shape s;
    s.fills.resize(fills);
    s.lines.resize(lines);
    return s;
}

// Even-odd: whether (x, y) lies inside the contours (curves by their chords
// through the control point's halfway points, fine enough for the probes here).
bool Inside(const std::vector<Contour>& contours, double x, double y)
{
    bool inside = false;
    auto cross = [&](double x0, double y0, double x1, double y1) {
        if ((y0 > y) != (y1 > y) && x < x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            inside = !inside;
    };
    for (const Contour& c : contours)
        for (const Edge& e : c) {
            if (e.curved) {
                double mx = (e.x0 + 2.0 * e.cx + e.x1) / 4, my = (e.y0 + 2.0 * e.cy + e.y1) / 4;
                cross(e.x0, e.y0, mx, my);
                cross(mx, my, e.x1, e.y1);
            } else {
                cross(e.x0, e.y0, e.x1, e.y1);
            }
        }
    return inside;
}

// Every contour chains and closes.
void ExpectClosedChains(const std::vector<Contour>& contours)
{
    for (const Contour& c : contours) {
        ASSERT_FALSE(c.empty());
        for (std::size_t i = 1; i < c.size(); ++i) {
            EXPECT_EQ(c[i].x0, c[i - 1].x1);
            EXPECT_EQ(c[i].y0, c[i - 1].y1);
        }
        EXPECT_EQ(c.back().x1, c.front().x0);
        EXPECT_EQ(c.back().y1, c.front().y0);
    }
}

double SignedArea(const Contour& c)
{
    double sum = 0;
    for (const Edge& e : c)
        sum += static_cast<double>(e.x0) * e.y1 - static_cast<double>(e.x1) * e.y0;
    return sum / 2;
}

const Outline* Find(const std::vector<Outline>& outlines, bool stroke, std::uint32_t style)
{
    for (const Outline& o : outlines)
        if (o.stroke == stroke && o.style == style)
            return &o;
    return nullptr;
}

struct Probe {
    double x, y;
    bool inside;
};

void ExpectProbes(const std::vector<Contour>& contours, const std::vector<Probe>& probes, const char* what)
{
    for (const Probe& p : probes)
        EXPECT_EQ(Inside(contours, p.x, p.y), p.inside) << what << " at " << p.x << "," << p.y;
}

// One square, with its fill on the right side as drawn or on the left side
// drawn the other way round: the same area, the same orientation.
TEST(FillContours, SquareWithFillOnEitherSide)
{
    Shape right = WithStyles(1, 0);
    right.paths.push_back(Polyline(0, 1, 0, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}));
    Shape left = WithStyles(1, 0);
    left.paths.push_back(Polyline(1, 0, 0, {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}}));
    const std::vector<Probe> probes = {{50, 50, true}, {1, 99, true}, {150, 50, false}, {-1, 50, false}, {50, 101, false}};
    double areas[2];
    int n = 0;
    for (const Shape* s : {&right, &left}) {
        std::vector<Outline> outlines = BuildOutlines(*s);
        ASSERT_EQ(outlines.size(), 1u);
        EXPECT_FALSE(outlines[0].stroke);
        EXPECT_EQ(outlines[0].style, 1u);
        ASSERT_EQ(outlines[0].contours.size(), 1u);
        EXPECT_EQ(outlines[0].contours[0].size(), 4u);
        ExpectClosedChains(outlines[0].contours);
        ExpectProbes(outlines[0].contours, probes, s == &right ? "fill1" : "fill0");
        areas[n++] = SignedArea(outlines[0].contours[0]);
    }
    EXPECT_EQ(areas[0], 10000);
    EXPECT_EQ(areas[1], areas[0]);
}

// Two squares side by side sharing the middle edge, drawn downwards with fill 1
// (the left square) on its right and fill 2 on its left, as y grows downwards;
// the outer edges come in scrambled paths.
TEST(FillContours, TwoFillsShareAnEdge)
{
    Shape s = WithStyles(2, 0);
    s.paths.push_back(Polyline(0, 1, 0, {{0, 100}, {0, 0}, {100, 0}}));
    s.paths.push_back(Polyline(2, 1, 0, {{100, 0}, {100, 100}}));
    s.paths.push_back(Polyline(0, 2, 0, {{200, 100}, {100, 100}}));
    s.paths.push_back(Polyline(0, 1, 0, {{100, 100}, {0, 100}}));
    s.paths.push_back(Polyline(0, 2, 0, {{100, 0}, {200, 0}, {200, 100}}));
    std::vector<Outline> outlines = BuildOutlines(s);
    ASSERT_EQ(outlines.size(), 2u);
    const Outline* a = Find(outlines, false, 1);
    const Outline* b = Find(outlines, false, 2);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->contours.size(), 1u);
    EXPECT_EQ(b->contours.size(), 1u);
    ExpectClosedChains(a->contours);
    ExpectClosedChains(b->contours);
    ExpectProbes(a->contours, {{50, 50, true}, {150, 50, false}}, "fill 1");
    ExpectProbes(b->contours, {{50, 50, false}, {150, 50, true}}, "fill 2");
}

// A square with a square hole: the inner edges have the fill on their left.
TEST(FillContours, HoleByEvenOdd)
{
    Shape s = WithStyles(1, 0);
    s.paths.push_back(Polyline(0, 1, 0, {{0, 0}, {300, 0}, {300, 300}, {0, 300}, {0, 0}}));
    s.paths.push_back(Polyline(1, 0, 0, {{100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 100}}));
    std::vector<Outline> outlines = BuildOutlines(s);
    ASSERT_EQ(outlines.size(), 1u);
    ASSERT_EQ(outlines[0].contours.size(), 2u);
    ExpectClosedChains(outlines[0].contours);
    ExpectProbes(outlines[0].contours, {{50, 50, true}, {150, 150, false}, {250, 150, true}, {350, 150, false}},
                 "ring");
    // Opposite orientations: the hole is a hole under the non-zero rule as well.
    EXPECT_LT(SignedArea(outlines[0].contours[0]) * SignedArea(outlines[0].contours[1]), 0);
}

// An outline that stops short is closed with a straight edge, not dropped.
TEST(FillContours, UnclosedOutlineIsClosed)
{
    Shape s = WithStyles(1, 0);
    s.paths.push_back(Polyline(0, 1, 0, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
    std::vector<Outline> outlines = BuildOutlines(s);
    ASSERT_EQ(outlines.size(), 1u);
    ASSERT_EQ(outlines[0].contours.size(), 1u);
    const Contour& c = outlines[0].contours[0];
    ASSERT_EQ(c.size(), 4u);
    ExpectClosedChains(outlines[0].contours);
    EXPECT_FALSE(c.back().curved);
    EXPECT_EQ(c.back().cx, 0);
    EXPECT_EQ(c.back().cy, 50);
    ExpectProbes(outlines[0].contours, {{50, 50, true}, {150, 50, false}}, "closed");
}

// Curves stay quadratic with their control points; an edge with the same fill
// on both sides bounds nothing.
TEST(FillContours, CurvesKeptAndSameFillBothSidesIgnored)
{
    Shape s = WithStyles(1, 0);
    Path p{0, 1, 0, {}};
    p.edges.push_back(Line({0, 0}, {200, 0}));
    p.edges.push_back(Curve({200, 0}, {200, 200}, {0, 200}));
    p.edges.push_back(Line({0, 200}, {0, 0}));
    s.paths.push_back(p);
    s.paths.push_back(Polyline(1, 1, 0, {{50, 50}, {60, 60}}));
    std::vector<Outline> outlines = BuildOutlines(s);
    ASSERT_EQ(outlines.size(), 1u);
    ASSERT_EQ(outlines[0].contours.size(), 1u);
    const Contour& c = outlines[0].contours[0];
    ASSERT_EQ(c.size(), 3u);
    EXPECT_TRUE(c[1].curved);
    EXPECT_EQ(c[1].cx, 200);
    EXPECT_EQ(c[1].cy, 200);
}

// Strokes: one run while edges connect (across paths), a new run where they
// do not; each line style on its own.
TEST(FillContours, StrokeRuns)
{
    Shape s = WithStyles(0, 2);
    s.paths.push_back(Polyline(0, 0, 1, {{0, 0}, {10, 0}, {10, 10}}));
    s.paths.push_back(Polyline(0, 0, 1, {{10, 10}, {0, 10}}));
    s.paths.push_back(Polyline(0, 0, 2, {{50, 50}, {60, 50}}));
    s.paths.push_back(Polyline(0, 0, 1, {{100, 100}, {110, 100}}));
    s.paths.push_back(Polyline(0, 0, 0, {{0, 0}, {5, 5}}));
    std::vector<Outline> outlines = BuildOutlines(s);
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_TRUE(outlines[0].stroke);
    EXPECT_EQ(outlines[0].style, 1u);
    ASSERT_EQ(outlines[0].contours.size(), 2u);
    EXPECT_EQ(outlines[0].contours[0].size(), 3u);
    EXPECT_EQ(outlines[0].contours[1].size(), 1u);
    EXPECT_EQ(outlines[0].contours[1][0].x0, 100);
    EXPECT_EQ(outlines[1].style, 2u);
    EXPECT_EQ(outlines[1].contours.size(), 1u);
}

// Each style table's fills, then its lines, then the next table's.
TEST(FillContours, PaintOrderByStyleTable)
{
    Shape s = WithStyles(3, 2);
    s.laterTables.push_back({3, 2});
    const std::vector<Point> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    s.paths.push_back(Polyline(0, 3, 2, square));
    s.paths.push_back(Polyline(0, 2, 1, square));
    s.paths.push_back(Polyline(0, 1, 0, square));
    std::vector<Outline> outlines = BuildOutlines(s);
    std::vector<std::string> order;
    for (const Outline& o : outlines)
        order.push_back((o.stroke ? "line " : "fill ") + std::to_string(o.style));
    EXPECT_EQ(order, (std::vector<std::string>{"fill 1", "fill 2", "line 1", "fill 3", "line 2"}));

    // Style numbers past the tables are skipped, not read.
    Shape bad = WithStyles(1, 1);
    bad.laterTables.push_back({9, 0});
    bad.paths.push_back(Polyline(7, 1, 5, square));
    std::vector<Outline> kept = BuildOutlines(bad);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].style, 1u);
}

// The largest shape the reader accepts, as one closed polygon whose edges come
// in random order, and a fan of triangles all meeting at one point: chaining
// stays linear (a quadratic search would not finish within the test's time).
TEST(FillContours, LargeShapesChainInLinearTime)
{
    const std::int32_t n = static_cast<std::int32_t>(kMaxShapeEdges);
    std::vector<Edge> ring;
    for (std::int32_t i = 0; i < n / 2; ++i)
        ring.push_back(Line({i, 0}, {i + 1, 0}));
    for (std::int32_t i = n / 2; i > 0; --i)
        ring.push_back(Line({i, 1}, {i - 1, 1}));
    ring.push_back(Line({n / 2, 0}, {n / 2, 1}));
    ring.push_back(Line({0, 1}, {0, 0}));
    std::shuffle(ring.begin(), ring.end(), std::mt19937(7));
    Shape s = WithStyles(1, 0);
    s.paths.push_back({0, 1, 0, ring});
    std::vector<Outline> outlines = BuildOutlines(s);
    ASSERT_EQ(outlines.size(), 1u);
    ASSERT_EQ(outlines[0].contours.size(), 1u);
    EXPECT_EQ(outlines[0].contours[0].size(), ring.size());
    ExpectClosedChains(outlines[0].contours);

    Shape fan = WithStyles(1, 0);
    Path p{0, 1, 0, {}};
    for (std::int32_t i = 0; i < n / 3; ++i) {
        p.edges.push_back(Line({0, 0}, {i + 1, 1000}));
        p.edges.push_back(Line({i + 1, 1000}, {i + 2, 1000}));
        p.edges.push_back(Line({i + 2, 1000}, {0, 0}));
    }
    fan.paths.push_back(p);
    outlines = BuildOutlines(fan);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].contours.size(), static_cast<std::size_t>(n / 3));
    ExpectClosedChains(outlines[0].contours);
}

} // namespace
} // namespace swf
