/*
 * Turns the bytes of a shape tag or a font glyph into a Shape. ReadShape reads the header and the
 * first style tables, then ReadRecords walks the bit-packed records. Style-change records close
 * the running Path and may append further style tables; edge records add straight or quadratic
 * edges from the running pen position. Local style numbers are rebased through fillBase and
 * lineBase, so every Path indexes shape.fills and shape.lines directly. A failed stream anywhere
 * makes the whole shape nothing.
 */
#include "control/shape.h"

#include "control/swf_stream.h"

#include <algorithm>
#include <utility>

namespace swf {

namespace {

Color ReadColor(SwfStream& in, int version)
{
    return version >= 3 ? in.ReadRgba() : in.ReadRgb();
}

// A count byte of 0xFF means a 16-bit count follows, but only when extended; otherwise 0xFF is
// simply 255.
std::size_t ReadCount(SwfStream& in, bool extended)
{
    std::size_t count = in.U8();
    if (count == 0xFF && extended)
        count = in.U16();
    return count;
}

FillStyle ReadFillStyle(SwfStream& in, int version)
{
    FillStyle fill;
    std::uint8_t type = in.U8();
    switch (type) {
    case 0x00:
        fill.kind = FillKind::kSolid;
        fill.color = ReadColor(in, version);
        break;
    case 0x10:
    case 0x12:
    case 0x13: {
        fill.kind = type == 0x10 ? FillKind::kLinearGradient
                  : type == 0x12 ? FillKind::kRadialGradient
                                 : FillKind::kFocalGradient;
        fill.matrix = in.ReadMatrix();
        std::uint8_t header = in.U8();
        // Only the low four bits give the stop count, so at most 15 stops are read.
        std::size_t count = header & 0x0F;
        for (std::size_t i = 0; i < count && !in.Failed(); ++i) {
            GradientStop stop;
            stop.ratio = in.U8();
            stop.color = ReadColor(in, version);
            fill.stops.push_back(stop);
        }
        if (type == 0x13)
            fill.focalPoint = in.S16() / 256.0;
        break;
    }
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
        fill.kind = FillKind::kBitmap;
        // 0x40 repeats and smooths, 0x41 clamps and smooths, 0x42 repeats without smoothing, 0x43
        // clamps without smoothing.
        fill.repeat = type == 0x40 || type == 0x42;
        fill.smooth = type == 0x40 || type == 0x41;
        fill.bitmapId = in.U16();
        fill.matrix = in.ReadMatrix();
        break;
    default:
        in.Take(in.Remaining() + 1);  // an unknown fill type cannot be stepped over
        break;
    }
    return fill;
}

LineStyle ReadLineStyle(SwfStream& in, int version)
{
    LineStyle line;
    line.width = in.U16();
    if (version < 4) {
        line.color = ReadColor(in, version);
        return line;
    }
    std::uint8_t flags1 = in.U8();
    in.U8();  // no-close and end cap: strokes are drawn with round caps
    // The join style sits in bits 4 and 5 of the first flag byte; only join 2 carries an extra
    // 16-bit value, which must be consumed to keep the stream aligned.
    int join = (flags1 >> 4) & 3;
    bool hasFill = flags1 & 0x08;
    if (join == 2)
        in.U16();  // miter limit
    if (hasFill) {
        FillStyle fill = ReadFillStyle(in, version);
        // A filled line is reduced to one colour: a solid fill's colour, a gradient's first stop,
        // or Color{} for a bitmap fill or a gradient without stops.
        line.color = fill.kind == FillKind::kSolid ? fill.color
                   : fill.stops.empty()           ? Color{}
                                                  : fill.stops.front().color;
    } else {
        line.color = in.ReadRgba();
    }
    return line;
}

// Reads a fill and a line style table, appending to the shape's; gives the
// numbers their first entries take.
void ReadStyles(SwfStream& in, int version, Shape& shape, std::uint32_t& fillBase, std::uint32_t& lineBase,
                std::uint32_t& fillCount, std::uint32_t& lineCount)
{
    // The bases are the table sizes before appending, so with 3 fills already read, local fill 1
    // becomes shape fill 4.
    fillBase = static_cast<std::uint32_t>(shape.fills.size());
    lineBase = static_cast<std::uint32_t>(shape.lines.size());
    std::size_t fills = ReadCount(in, version >= 2);
    for (std::size_t i = 0; i < fills && !in.Failed(); ++i)
        shape.fills.push_back(ReadFillStyle(in, version));
    std::size_t lines = ReadCount(in, true);
    for (std::size_t i = 0; i < lines && !in.Failed(); ++i)
        shape.lines.push_back(ReadLineStyle(in, version));
    fillCount = static_cast<std::uint32_t>(fills);
    lineCount = static_cast<std::uint32_t>(lines);
}

// Coordinates wrap rather than overflow: hostile deltas may sum past 32 bits.
std::int32_t Add(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

} // namespace

namespace {

// Reads shape records up to the end record into shape.paths. Style numbers
// outside the current table are none; later tables (version 2 on) append to
// the shape's. False when the records are damaged or too many.
bool ReadRecords(SwfStream& in, int version, Shape& shape, std::uint32_t fillBase, std::uint32_t lineBase,
                 std::uint32_t fillCount, std::uint32_t lineCount)
{
    int fillBits = static_cast<int>(in.UB(4));
    int lineBits = static_cast<int>(in.UB(4));

    // Maps a record's local style number to the shape's: with fillBase 3 and fillCount 2, 1 gives
    // 4, 2 gives 5, and 0 or 3 give 0 (none).
    auto fillNumber = [&](std::uint32_t n) { return n == 0 || n > fillCount ? 0 : fillBase + n; };
    auto lineNumber = [&](std::uint32_t n) { return n == 0 || n > lineCount ? 0 : lineBase + n; };

    Path path;
    std::int32_t x = 0, y = 0;
    std::size_t edges = 0;
    // Stores the running path only if it has edges and keeps its style numbers, so the next path
    // inherits them until a record changes them.
    auto flush = [&] {
        if (!path.edges.empty())
            shape.paths.push_back(path);
        path.edges.clear();
    };
    while (!in.Failed()) {
        if (in.UB(1) == 0) {
            std::uint32_t flags = in.UB(5);
            if (flags == 0)
                break;  // end of shape
            // Every style-change record closes the running path, even one that only moves the pen.
            flush();
            if (flags & 0x01) {
                int bits = static_cast<int>(in.UB(5));
                x = in.SB(bits);
                y = in.SB(bits);
            }
            if (flags & 0x02)
                path.fill0 = fillNumber(in.UB(fillBits));
            if (flags & 0x04)
                path.fill1 = fillNumber(in.UB(fillBits));
            if (flags & 0x08)
                path.line = lineNumber(in.UB(lineBits));
            // New style tables are honoured only from version 2; they rebase later style numbers,
            // reread the bit widths and reset the current styles to none.
            if ((flags & 0x10) && version >= 2) {
                ReadStyles(in, version, shape, fillBase, lineBase, fillCount, lineCount);
                shape.laterTables.push_back({fillBase + 1, lineBase + 1});
                fillBits = static_cast<int>(in.UB(4));
                lineBits = static_cast<int>(in.UB(4));
                path.fill0 = path.fill1 = path.line = 0;
            }
            continue;
        }
        if (++edges > kMaxShapeEdges)
            return false;
        Edge edge;
        edge.x0 = x;
        edge.y0 = y;
        bool straight = in.UB(1);
        // Edge deltas use 2 to 17 bits: the stored value plus 2.
        int bits = static_cast<int>(in.UB(4)) + 2;
        if (straight) {
            std::int32_t dx = 0, dy = 0;
            if (in.UB(1)) {
                dx = in.SB(bits);
                dy = in.SB(bits);
            } else if (in.UB(1)) {
                dy = in.SB(bits);
            } else {
                dx = in.SB(bits);
            }
            x = Add(x, dx);
            y = Add(y, dy);
            // The midpoint control uses integer division, which truncates toward zero: a dx of -5
            // places it 2 twips left of the start.
            edge.cx = Add(edge.x0, dx / 2);
            edge.cy = Add(edge.y0, dy / 2);
        } else {
            edge.curved = true;
            // The first pair is the control point relative to the pen, the second the anchor
            // relative to the control point; the pen ends on the anchor.
            x = Add(x, in.SB(bits));
            y = Add(y, in.SB(bits));
            edge.cx = x;
            edge.cy = y;
            x = Add(x, in.SB(bits));
            y = Add(y, in.SB(bits));
        }
        edge.x1 = x;
        edge.y1 = y;
        path.edges.push_back(edge);
    }
    if (in.Failed())
        return false;
    flush();
    return true;
}

} // namespace

std::optional<Shape> ReadShape(ByteView body, int version)
{
    SwfStream in(body);
    Shape shape;
    shape.id = in.U16();
    shape.bounds = in.ReadRect();
    // Version 4 adds edge bounds and a flag byte; they are read only to step over them.
    if (version >= 4) {
        in.ReadRect();  // edge bounds
        in.U8();        // stroke and winding flags
    }
    std::uint32_t fillBase, lineBase, fillCount, lineCount;
    ReadStyles(in, version, shape, fillBase, lineBase, fillCount, lineCount);
    if (!ReadRecords(in, version, shape, fillBase, lineBase, fillCount, lineCount))
        return std::nullopt;
    return shape;
}

std::optional<Shape> ReadGlyph(ByteView records)
{
    SwfStream in(records);
    Shape shape;
    shape.fills.push_back({});  // opaque black, for a colour transform to paint
    // Glyph records are read as version 1 with one fill and no lines, so fill number 1 maps to
    // that fill and every other style number, including any line, becomes none.
    if (!ReadRecords(in, 1, shape, 0, 0, 1, 0))
        return std::nullopt;
    // Bounds cover every start, control and end point, with the first point seeding them; a glyph
    // without edges keeps the default bounds.
    bool any = false;
    for (const Path& path : shape.paths)
        for (const Edge& e : path.edges)
            for (auto [x, y] : {std::pair{e.x0, e.y0}, std::pair{e.cx, e.cy}, std::pair{e.x1, e.y1}}) {
                Rect& b = shape.bounds;
                if (!any) {
                    b = {x, x, y, y};
                    any = true;
                }
                b = {std::min(b.xMin, x), std::max(b.xMax, x), std::min(b.yMin, y), std::max(b.yMax, y)};
            }
    return shape;
}

} // namespace swf
