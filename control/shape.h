// A shape character: its fill and line styles and its outline as paths of
// straight and quadratic edges (DefineShape 1 to 4).
#pragma once

#include "base/byte_io.h"
#include "control/bitmap.h"
#include "control/geometry.h"

#include <memory>

#include <optional>
#include <vector>

namespace swf {

enum class FillKind { kSolid, kLinearGradient, kRadialGradient, kFocalGradient, kBitmap };

struct GradientStop {
    std::uint8_t ratio = 0;
    Color color;
};

struct FillStyle {
    FillKind kind = FillKind::kSolid;
    Color color;                       // solid
    Matrix matrix;                     // gradient square (-16384..16384 twips) or bitmap
    std::vector<GradientStop> stops;   // gradients
    double focalPoint = 0;             // focal gradient, -1..1
    std::uint16_t bitmapId = 0;        // bitmap fills
    bool repeat = false;               // bitmap tiles beyond its edges, else clamps to them
    bool smooth = false;               // bitmap scaled with filtering
    // The bitmap character as defined when the shape was read; none when the
    // id named no bitmap then. Bitmap pixels map to shape twips through matrix.
    std::shared_ptr<const BitmapCharacter> bitmap;
};

struct LineStyle {
    std::uint16_t width = 0;  // twips
    Color color;
};

// One edge in shape coordinates (twips); a straight edge has its control point
// at its midpoint.
struct Edge {
    std::int32_t x0 = 0, y0 = 0;
    std::int32_t cx = 0, cy = 0;
    std::int32_t x1 = 0, y1 = 0;
    bool curved = false;
};

// A run of edges drawn with the same styles. Style numbers index the shape's
// style tables from 1; 0 is none.
struct Path {
    std::uint32_t fill0 = 0, fill1 = 0, line = 0;
    std::vector<Edge> edges;
};

struct Shape {
    std::uint16_t id = 0;
    Rect bounds;
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    std::vector<Path> paths;
    // Where each style table read after the first begins: the numbers of its
    // first fill and first line. A table's lines paint over its own fills and
    // under the next table's.
    struct StyleTable {
        std::uint32_t firstFill = 1, firstLine = 1;
    };
    std::vector<StyleTable> laterTables;
};

// Limits on what one shape may hold; a shape past them is refused.
inline constexpr std::size_t kMaxShapeEdges = 1u << 20;
inline constexpr std::size_t kMaxGradientStops = 15;

// Reads the body of a DefineShape tag of the given version (1 to 4). Nothing
// when the records are damaged.
std::optional<Shape> ReadShape(ByteView body, int version);

// A font's glyph: shape records without style tables, filled with fill 1,
// which is opaque black. Its bounds are those of its edges and control points.
std::optional<Shape> ReadGlyph(ByteView records);

} // namespace swf
