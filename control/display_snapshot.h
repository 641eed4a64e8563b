// What a renderer draws for one frame: the visible shapes and text fields of
// the whole display tree in paint order (by depth, sprites expanded in place),
// each with its composed matrix and colour transform. Static text comes as one
// shape per glyph, its colour given by the colour transform.
#pragma once

#include "control/geometry.h"
#include "control/shape.h"
#include "control/text.h"

#include <string>

#include <vector>

namespace swf {

class Timeline;

struct DrawItem {
    // One of these, owned by the movie and valid while it is loaded.
    const Shape* shape = nullptr;
    const EditText* field = nullptr;
    Matrix matrix;                  // shape twips to movie twips
    ColorTransform colorTransform;
    int level = 0;                  // sprite nesting, 0 on the root
    std::uint16_t depth = 0;        // within its own timeline
    // Non-zero for a mask, which clips the depths above it up to this one.
    // Masks are not applied yet: a renderer should leave these items out.
    std::uint16_t clipDepth = 0;
    std::string text;  // a text field's: its variable's value, else its own text
};

struct DisplaySnapshot {
    Rect frame;          // movie twips
    Color background;
    std::vector<DrawItem> items;
};

// A snapshot holds at most this many items; the deepest and last are left out.
inline constexpr std::size_t kMaxDrawItems = 65536;

// The colour transform that paints a glyph (opaque black) in `color`.
ColorTransform GlyphColor(Color color);

// Appends the items of a timeline, placed by `matrix` and `colorTransform`.
void CollectDrawItems(Timeline& timeline, const Matrix& matrix, const ColorTransform& colorTransform, int level,
                      std::vector<DrawItem>& out);

} // namespace swf
