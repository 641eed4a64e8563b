// A shape's outline as a vector drawing interface wants it: each fill style's
// area as closed contours and each line style's strokes as chains of edges, in
// the order they paint.
#pragma once

#include "control/shape.h"

#include <vector>

namespace swf {

// Edges each starting where the one before ends; curves stay quadratic.
using Contour = std::vector<Edge>;

struct Outline {
    bool stroke = false;          // a line style's strokes, else a fill style's area
    std::uint32_t style = 0;      // its number in shape.fills or shape.lines, from 1
    std::vector<Contour> contours;
};

// Fills are closed contours chained from the edges with that fill on either
// side (on the left side reversed), so the area is inside under the even-odd
// rule; a chain that does not come back to its start is closed with a straight
// edge. Strokes keep the path order. Each style table's fills paint first, then
// its lines; styles without edges are left out. Linear in the number of edges.
std::vector<Outline> BuildOutlines(const Shape& shape);

} // namespace swf
