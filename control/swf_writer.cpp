/*
 * Serializes a movie from in-memory descriptions into the header-plus-tag layout that ReadSwf
 * parses. ActionBuilder accumulates action bytes and patches label branches in Finish.
 * ShapeBuilder records style groups and path commands and encodes them as a shape or glyph body.
 * TimelineBuilder gathers placement and frame tags for a sprite or the main timeline. SwfWriter
 * assigns character ids from one counter, appends each definition tag as it is made, and in Finish
 * prepends the frame rectangle, rate and frame count and optionally zlib-compresses everything
 * after the 8-byte header.
 */
#include "control/swf_writer.h"

#include "control/swf_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace swf {

namespace {

// Packs bit fields most significant bit first into whole bytes of out. The destructor pads the
// last partial byte with zero bits, so each scope that writes a record ends on a byte boundary.
class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out) {}
    ~BitWriter() { Align(); }

    void UB(std::uint32_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            // Takes bits from the top of value down, so the low `bits` bits are written and any
            // higher ones are ignored.
            buffer_ = static_cast<std::uint8_t>(buffer_ << 1 | ((value >> i) & 1));
            if (++count_ == 8) {
                out_.push_back(buffer_);
                buffer_ = 0;
                count_ = 0;
            }
        }
    }
    // Only the low bits of the two's-complement value are kept, which is exactly how SB stores a
    // signed value in that width.
    void SB(std::int32_t value, int bits) { UB(static_cast<std::uint32_t>(value), bits); }
    void Align()
    {
        // With count_ at zero nothing is written, so aligning twice in a row adds no padding.
        if (count_ > 0)
            UB(0, 8 - count_);
    }

private:
    Bytes& out_;
    std::uint8_t buffer_ = 0;
    int count_ = 0;
};

// Width of a signed field that holds v, counting the sign bit. Negative values are complemented
// first, so 0 and -1 need 1 bit, 3 needs 3 bits and -4 needs 3 bits.
int SignedBits(std::int64_t v)
{
    std::uint64_t magnitude = v < 0 ? ~static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    int bits = 1;
    while (magnitude) {
        ++bits;
        magnitude >>= 1;
    }
    return bits;
}

// Width of an unsigned field that holds v; 0 needs 0 bits and 5 needs 3.
int UnsignedBits(std::uint32_t v)
{
    int bits = 0;
    while (v) {
        ++bits;
        v >>= 1;
    }
    return bits;
}

void WriteRect(Bytes& out, const Rect& r)
{
    // All four edges share the widest width, because the rectangle stores a single width field.
    int bits = std::max({SignedBits(r.xMin), SignedBits(r.xMax), SignedBits(r.yMin), SignedBits(r.yMax)});
    BitWriter w(out);
    w.UB(static_cast<std::uint32_t>(bits), 5);
    w.SB(r.xMin, bits);
    w.SB(r.xMax, bits);
    w.SB(r.yMin, bits);
    w.SB(r.yMax, bits);
}

std::int32_t Fixed16(double v)
{
    // 16.16 fixed point: 1.5 becomes 98304.
    return static_cast<std::int32_t>(std::lround(v * 65536));
}

void WriteMatrix(Bytes& out, const Matrix& m)
{
    BitWriter w(out);
    // The scale and rotate terms are written only when they differ from the identity. A reader
    // leaves them at the defaults of its Matrix when their flag is clear.
    bool scale = m.a != 1 || m.d != 1;
    w.UB(scale, 1);
    if (scale) {
        int bits = std::max(SignedBits(Fixed16(m.a)), SignedBits(Fixed16(m.d)));
        w.UB(static_cast<std::uint32_t>(bits), 5);
        w.SB(Fixed16(m.a), bits);
        w.SB(Fixed16(m.d), bits);
    }
    bool rotate = m.b != 0 || m.c != 0;
    w.UB(rotate, 1);
    if (rotate) {
        int bits = std::max(SignedBits(Fixed16(m.b)), SignedBits(Fixed16(m.c)));
        w.UB(static_cast<std::uint32_t>(bits), 5);
        w.SB(Fixed16(m.b), bits);
        w.SB(Fixed16(m.c), bits);
    }
    std::int32_t tx = static_cast<std::int32_t>(std::lround(m.tx));
    std::int32_t ty = static_cast<std::int32_t>(std::lround(m.ty));
    // A zero translation is written with width 0, so no coordinate bits follow the 5-bit width.
    int bits = tx == 0 && ty == 0 ? 0 : std::max(SignedBits(tx), SignedBits(ty));
    w.UB(static_cast<std::uint32_t>(bits), 5);
    w.SB(tx, bits);
    w.SB(ty, bits);
}

void WriteColorTransform(Bytes& out, const ColorTransform& cx)
{
    std::int32_t mul[4], add[4];
    bool hasMul = false, hasAdd = false;
    int bits = 1;
    for (int i = 0; i < 4; ++i) {
        // Multipliers are encoded as 8.8 fixed point, so 1.0 becomes 256, the value that counts as
        // no change.
        mul[i] = static_cast<std::int32_t>(std::lround(cx.mul[i] * 256));
        add[i] = static_cast<std::int32_t>(std::lround(cx.add[i]));
        hasMul |= mul[i] != 256;
        hasAdd |= add[i] != 0;
    }
    // One width serves every term that is written. It starts at 1 so an all-default transform
    // still has a valid width.
    for (int i = 0; i < 4; ++i) {
        if (hasMul)
            bits = std::max(bits, SignedBits(mul[i]));
        if (hasAdd)
            bits = std::max(bits, SignedBits(add[i]));
    }
    BitWriter w(out);
    // Four channels are always written, which matches a reader called with withAlpha set.
    w.UB(hasAdd, 1);
    w.UB(hasMul, 1);
    w.UB(static_cast<std::uint32_t>(bits), 4);
    if (hasMul)
        for (int i = 0; i < 4; ++i)
            w.SB(mul[i], bits);
    if (hasAdd)
        for (int i = 0; i < 4; ++i)
            w.SB(add[i], bits);
}

void AppendString(Bytes& out, const std::string& s)
{
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

void AppendAction(Bytes& out, std::uint8_t code, const Bytes& payload)
{
    out.push_back(code);
    // Only codes of 0x80 and above carry this 16-bit length. Callers pass such codes here, and Raw
    // sends lower ones elsewhere.
    AppendU16LE(out, static_cast<std::uint16_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
}

} // namespace

void AppendTag(Bytes& out, std::uint16_t code, const Bytes& body, bool forceLong)
{
    // The 6-bit short length holds at most 62, because 0x3F is the marker for the long form.
    // forceLong writes a 32-bit length even for a small body.
    if (body.size() < 0x3F && !forceLong) {
        AppendU16LE(out, static_cast<std::uint16_t>(code << 6 | body.size()));
    } else {
        AppendU16LE(out, static_cast<std::uint16_t>(code << 6 | 0x3F));
        AppendU32LE(out, static_cast<std::uint32_t>(body.size()));
    }
    out.insert(out.end(), body.begin(), body.end());
}

// --- ActionBuilder ---

ActionBuilder& ActionBuilder::PushRecord(const Bytes& record)
{
    // 0x96 is the push action. Each Push method below builds one typed value record, whose first
    // byte names the type.
    AppendAction(code_, 0x96, record);
    return *this;
}

ActionBuilder& ActionBuilder::Push(const std::string& text)
{
    // Type 0 is a NUL-terminated string.
    Bytes r{0};
    AppendString(r, text);
    return PushRecord(r);
}

ActionBuilder& ActionBuilder::Push(double number)
{
    std::uint64_t bits;
    std::memcpy(&bits, &number, sizeof bits);
    // Type 6 is a double stored high 32-bit word first, the order SwfStream::F64Swapped reads
    // back.
    Bytes r{6};
    AppendU32LE(r, static_cast<std::uint32_t>(bits >> 32));
    AppendU32LE(r, static_cast<std::uint32_t>(bits));
    return PushRecord(r);
}

ActionBuilder& ActionBuilder::PushInt(std::int32_t number)
{
    // Type 7 is a 32-bit little-endian integer.
    Bytes r{7};
    AppendU32LE(r, static_cast<std::uint32_t>(number));
    return PushRecord(r);
}

ActionBuilder& ActionBuilder::PushFloat(float number)
{
    std::uint32_t bits;
    std::memcpy(&bits, &number, sizeof bits);
    // Type 1 is a single-precision float.
    Bytes r{1};
    AppendU32LE(r, bits);
    return PushRecord(r);
}

ActionBuilder& ActionBuilder::PushBool(bool value)
{
    return PushRecord(Bytes{5, static_cast<std::uint8_t>(value)});
}

ActionBuilder& ActionBuilder::PushNull()
{
    return PushRecord(Bytes{2});
}

ActionBuilder& ActionBuilder::PushUndefined()
{
    return PushRecord(Bytes{3});
}

ActionBuilder& ActionBuilder::PushConstant(std::uint16_t index)
{
    // Indices under 256 use the one-byte form, type 8. Larger ones use type 9 with a 16-bit index.
    if (index < 256)
        return PushRecord(Bytes{8, static_cast<std::uint8_t>(index)});
    Bytes r{9};
    AppendU16LE(r, index);
    return PushRecord(r);
}

ActionBuilder& ActionBuilder::PushRegister(std::uint8_t index)
{
    return PushRecord(Bytes{4, index});
}

ActionBuilder& ActionBuilder::ConstantPool(const std::vector<std::string>& strings)
{
    Bytes p;
    // The count is followed by that many NUL-terminated strings. PushConstant indices refer to
    // positions in this list.
    AppendU16LE(p, static_cast<std::uint16_t>(strings.size()));
    for (const std::string& s : strings)
        AppendString(p, s);
    AppendAction(code_, 0x88, p);
    return *this;
}

ActionBuilder& ActionBuilder::StoreRegister(std::uint8_t index)
{
    AppendAction(code_, 0x87, Bytes{index});
    return *this;
}

ActionBuilder& ActionBuilder::Set(const std::string& name, const std::string& value)
{
    // Pushes the name, then the value, so the SetVariable action finds the value on top of the
    // stack.
    return Push(name).Push(value).SetVariable();
}

ActionBuilder& ActionBuilder::GetUrl(const std::string& url, const std::string& target)
{
    Bytes p;
    AppendString(p, url);
    AppendString(p, target);
    AppendAction(code_, 0x83, p);
    return *this;
}

ActionBuilder& ActionBuilder::GetUrl2(std::uint8_t flags)
{
    AppendAction(code_, 0x9A, Bytes{flags});
    return *this;
}

ActionBuilder& ActionBuilder::FsCommand(const std::string& command, const std::string& argument)
{
    return GetUrl("FSCommand:" + command, argument);
}

ActionBuilder& ActionBuilder::GotoFrame(std::uint16_t frame)
{
    Bytes p;
    AppendU16LE(p, frame);
    AppendAction(code_, 0x81, p);
    return *this;
}

ActionBuilder& ActionBuilder::GotoFrame2(bool play, std::optional<std::uint16_t> bias)
{
    // Bit 0 asks for play and bit 1 says a 16-bit bias follows.
    Bytes p{static_cast<std::uint8_t>((play ? 1 : 0) | (bias ? 2 : 0))};
    if (bias)
        AppendU16LE(p, *bias);
    AppendAction(code_, 0x9F, p);
    return *this;
}

ActionBuilder& ActionBuilder::GoToLabel(const std::string& label)
{
    Bytes p;
    AppendString(p, label);
    AppendAction(code_, 0x8C, p);
    return *this;
}

ActionBuilder& ActionBuilder::SetTarget(const std::string& target)
{
    Bytes p;
    AppendString(p, target);
    AppendAction(code_, 0x8B, p);
    return *this;
}

ActionBuilder& ActionBuilder::Op(std::uint8_t code)
{
    code_.push_back(code);
    return *this;
}

ActionBuilder& ActionBuilder::Raw(std::uint8_t code, const Bytes& payload)
{
    // Codes below 0x80 carry no length field, so the payload bytes, if any, follow the code
    // directly.
    if (code < 0x80) {
        code_.push_back(code);
        code_.insert(code_.end(), payload.begin(), payload.end());
    } else {
        AppendAction(code_, code, payload);
    }
    return *this;
}

ActionBuilder::Label ActionBuilder::NewLabel()
{
    // SIZE_MAX marks a label that Mark has not yet placed. Finish refuses to patch a branch to
    // such a label.
    labels_.push_back(SIZE_MAX);
    return static_cast<Label>(labels_.size() - 1);
}

ActionBuilder& ActionBuilder::Mark(Label label)
{
    // The label resolves to the current end of the code, so the next action emitted is its target.
    // Marking the same label again moves it.
    labels_.at(static_cast<std::size_t>(label)) = code_.size();
    return *this;
}

ActionBuilder& ActionBuilder::Branch(std::uint8_t code, Label label)
{
    // Two zero bytes reserve the 16-bit offset. The fixup records the offset just past them,
    // because branch offsets count from the end of the branch action.
    AppendAction(code_, code, Bytes{0, 0});
    fixups_.emplace_back(code_.size(), label);
    return *this;
}

ActionBuilder& ActionBuilder::JumpBy(std::int16_t offset)
{
    Bytes p;
    AppendU16LE(p, static_cast<std::uint16_t>(offset));
    AppendAction(code_, 0x99, p);
    return *this;
}

ActionBuilder& ActionBuilder::IfBy(std::int16_t offset)
{
    Bytes p;
    AppendU16LE(p, static_cast<std::uint16_t>(offset));
    AppendAction(code_, 0x9D, p);
    return *this;
}

Bytes ActionBuilder::Finish() const
{
    Bytes out = code_;
    // Patching works on a copy, so Finish is const and can be called more than once. Labels may be
    // marked before or after the branches that use them.
    for (auto [end, label] : fixups_) {
        std::size_t to = labels_.at(static_cast<std::size_t>(label));
        if (to == SIZE_MAX)
            throw std::logic_error("action label used but never marked");
        // The offset runs from the end of the branch to the label. For example, a branch ending at
        // 10 to a label at 4 stores -6 as 0xFFFA.
        auto offset = static_cast<std::int16_t>(static_cast<std::int64_t>(to) - static_cast<std::int64_t>(end));
        out[end - 2] = static_cast<std::uint8_t>(offset);
        out[end - 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(offset) >> 8);
    }
    // The trailing zero byte ends the action block.
    out.push_back(0);
    return out;
}

// --- ShapeBuilder ---

std::uint32_t ShapeBuilder::SolidFill(Color color)
{
    // Each style method returns the new style's 1-based index in the latest group; 0 is left to
    // mean no style. Type 0x00 is a solid fill.
    groups_.back().fills.push_back({0x00, color, {}, {}});
    return static_cast<std::uint32_t>(groups_.back().fills.size());
}

std::uint32_t ShapeBuilder::LinearGradient(const Matrix& matrix, const std::vector<WriterGradientStop>& stops)
{
    // 0x10 is a linear gradient, 0x12 a radial one and 0x13 a focal one. All three carry a matrix
    // and stops.
    groups_.back().fills.push_back({0x10, {}, matrix, stops});
    return static_cast<std::uint32_t>(groups_.back().fills.size());
}

std::uint32_t ShapeBuilder::RadialGradient(const Matrix& matrix, const std::vector<WriterGradientStop>& stops)
{
    groups_.back().fills.push_back({0x12, {}, matrix, stops});
    return static_cast<std::uint32_t>(groups_.back().fills.size());
}

std::uint32_t ShapeBuilder::FocalGradient(const Matrix& matrix, const std::vector<WriterGradientStop>& stops,
                                          double focalPoint)
{
    groups_.back().fills.push_back({0x13, {}, matrix, stops, focalPoint});
    return static_cast<std::uint32_t>(groups_.back().fills.size());
}

std::uint32_t ShapeBuilder::LineStyle(std::uint16_t width, Color color)
{
    groups_.back().lines.push_back({width, color});
    return static_cast<std::uint32_t>(groups_.back().lines.size());
}

std::uint32_t ShapeBuilder::BitmapFill(std::uint16_t bitmapId, const Matrix& matrix, bool repeat, bool smooth)
{
    // 0x40 and 0x41 are the smoothed types and 0x42 and 0x43 the unsmoothed ones. The even codes
    // of each pair repeat and the odd ones clip.
    const std::uint8_t type = repeat ? (smooth ? 0x40 : 0x42) : (smooth ? 0x41 : 0x43);
    groups_.back().fills.push_back({type, {}, matrix, {}, 0, bitmapId});
    return static_cast<std::uint32_t>(groups_.back().fills.size());
}

ShapeBuilder& ShapeBuilder::NewStyles()
{
    // Style indices given after this call refer to the new group. The style-change record marks
    // where the new tables are written.
    groups_.emplace_back();
    Record r;
    r.newGroup = static_cast<int>(groups_.size() - 1);
    records_.push_back(r);
    return *this;
}

ShapeBuilder& ShapeBuilder::Styles(std::uint32_t fill0, std::uint32_t fill1, std::uint32_t line)
{
    Record r;
    r.fill0 = fill0;
    r.fill1 = fill1;
    r.line = line;
    records_.push_back(r);
    return *this;
}

void ShapeBuilder::Extend(std::int32_t x, std::int32_t y)
{
    // The first point sets the bounds outright, so the min and max that follow only ever widen
    // them.
    if (!any_) {
        bounds_ = {x, x, y, y};
        any_ = true;
    }
    bounds_.xMin = std::min(bounds_.xMin, x);
    bounds_.xMax = std::max(bounds_.xMax, x);
    bounds_.yMin = std::min(bounds_.yMin, y);
    bounds_.yMax = std::max(bounds_.yMax, y);
}

ShapeBuilder& ShapeBuilder::MoveTo(std::int32_t x, std::int32_t y)
{
    Record r;
    // A move is stored as a style-change record with only moveTo set. The current point is
    // updated, because later line and curve records store deltas from it.
    r.moveTo = std::make_pair(x, y);
    records_.push_back(r);
    x_ = x;
    y_ = y;
    Extend(x, y);
    return *this;
}

ShapeBuilder& ShapeBuilder::LineTo(std::int32_t x, std::int32_t y)
{
    Record r;
    r.kind = Record::kLine;
    // Edges are stored as deltas from the current point, as the edge records encode them.
    r.dx = x - x_;
    r.dy = y - y_;
    records_.push_back(r);
    x_ = x;
    y_ = y;
    Extend(x, y);
    return *this;
}

ShapeBuilder& ShapeBuilder::CurveTo(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y)
{
    Record r;
    r.kind = Record::kCurve;
    // A curve stores two deltas: from the current point to the control point, then from the
    // control point to the end.
    r.dx = cx - x_;
    r.dy = cy - y_;
    r.adx = x - cx;
    r.ady = y - cy;
    records_.push_back(r);
    x_ = x;
    y_ = y;
    // The control point is included in the bounds, so they cover the whole hull of the curve even
    // where the curve stays inside it.
    Extend(cx, cy);
    Extend(x, y);
    return *this;
}

ShapeBuilder& ShapeBuilder::Rectangle(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    // The rectangle uses fill 1 of the current group on the fill1 side, and no line.
    Styles(0, 1, 0);
    MoveTo(x, y);
    LineTo(x + width, y);
    LineTo(x + width, y + height);
    LineTo(x, y + height);
    return LineTo(x, y);
}

ShapeBuilder& ShapeBuilder::Circle(std::int32_t cx, std::int32_t cy, std::int32_t radius)
{
    // Eight quadratic arcs; each control point lies where the tangents at the
    // arc's ends meet.
    const double step = std::atan(1.0);  // 45 degrees
    // A control point on the bisecting angle at r / cos(22.5°) is where the end tangents meet. For
    // radius 100 that is about 108.24, so the first arc runs from (100, 0) through the control
    // point (100, 41) to (71, 71), relative to the centre.
    const double control = radius / std::cos(step / 2);
    auto at = [](double v) { return static_cast<std::int32_t>(std::lround(v)); };
    MoveTo(cx + radius, cy);
    for (int i = 0; i < 8; ++i) {
        double mid = (i + 0.5) * step, end = (i + 1) * step;
        CurveTo(at(cx + control * std::cos(mid)), at(cy + control * std::sin(mid)), at(cx + radius * std::cos(end)),
                at(cy + radius * std::sin(end)));
    }
    return *this;
}

std::uint16_t ShapeBuilder::TagCode() const
{
    static constexpr std::uint16_t kCodes[] = {kTagDefineShape, kTagDefineShape2, kTagDefineShape3, kTagDefineShape4};
    // Versions outside 1 to 4 are clamped, so 0 gives the first code and 7 the last.
    return kCodes[std::clamp(version_, 1, 4) - 1];
}

void ShapeBuilder::AppendStyles(Bytes& out, const Group& g) const
{
    // Colours carry alpha from version 3 on. Lines at version 4 write RGBA by themselves below.
    const bool alpha = version_ >= 3;
    auto color = [&](Color c) {
        out.push_back(c.r);
        out.push_back(c.g);
        out.push_back(c.b);
        if (alpha)
            out.push_back(c.a);
    };
    auto count = [&](std::size_t n) {
        // Counts of 255 or more use the escape byte 0xFF followed by a 16-bit count.
        if (n >= 0xFF) {
            out.push_back(0xFF);
            AppendU16LE(out, static_cast<std::uint16_t>(n));
        } else {
            out.push_back(static_cast<std::uint8_t>(n));
        }
    };
    count(g.fills.size());
    for (const Fill& f : g.fills) {
        out.push_back(f.type);
        if (f.type == 0x00) {
            color(f.color);
        } else if (f.type >= 0x40) {
            AppendU16LE(out, f.bitmapId);
            WriteMatrix(out, f.matrix);
        } else {
            WriteMatrix(out, f.matrix);
            // At most 15 stops are written; any stops after the fifteenth are dropped.
            out.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(f.stops.size(), 15)));
            for (std::size_t i = 0; i < f.stops.size() && i < 15; ++i) {
                out.push_back(f.stops[i].ratio);
                color(f.stops[i].color);
            }
            if (f.type == 0x13)
                AppendU16LE(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(f.focalPoint * 256))));
        }
    }
    count(g.lines.size());
    for (const Line& l : g.lines) {
        AppendU16LE(out, l.width);
        if (version_ >= 4) {
            out.push_back(0);  // round caps and joins, no fill
            out.push_back(0);
            out.push_back(l.color.r);
            out.push_back(l.color.g);
            out.push_back(l.color.b);
            out.push_back(l.color.a);
        } else {
            color(l.color);
        }
    }
}

void ShapeBuilder::AppendRecords(Bytes& out, int fillBits, int lineBits) const
{
    // The fill and line bit widths are the widths of the group's style counts, so the largest
    // 1-based index fits. Three fills need 2 bits.
    auto bitsFor = [](const Group& g, int& fillBits, int& lineBits) {
        fillBits = UnsignedBits(static_cast<std::uint32_t>(g.fills.size()));
        lineBits = UnsignedBits(static_cast<std::uint32_t>(g.lines.size()));
    };
    // The widths for the first group go in a single byte ahead of the records, the fill width in
    // the high nibble.
    out.push_back(static_cast<std::uint8_t>(fillBits << 4 | lineBits));
    BitWriter w(out);
    for (const Record& r : records_) {
        if (r.kind == Record::kStyle) {
            bool newStyles = r.newGroup >= 0;
            // Flags: 0x10 new styles, 0x08 line, 0x04 fill1, 0x02 fill0, 0x01 move. Each flag says
            // that its field follows.
            std::uint32_t flags = (newStyles ? 0x10 : 0) | (r.line ? 0x08 : 0) | (r.fill1 ? 0x04 : 0) |
                                  (r.fill0 ? 0x02 : 0) | (r.moveTo ? 0x01 : 0);
            // A leading 0 bit marks a style-change record, as opposed to an edge.
            w.UB(0, 1);
            w.UB(flags, 5);
            if (r.moveTo) {
                int bits = std::max(SignedBits(r.moveTo->first), SignedBits(r.moveTo->second));
                w.UB(static_cast<std::uint32_t>(bits), 5);
                w.SB(r.moveTo->first, bits);
                w.SB(r.moveTo->second, bits);
            }
            if (r.fill0)
                w.UB(*r.fill0, fillBits);
            if (r.fill1)
                w.UB(*r.fill1, fillBits);
            if (r.line)
                w.UB(*r.line, lineBits);
            if (newStyles) {
                w.Align();  // the style tables start on a byte
                const Group& g = groups_[static_cast<std::size_t>(r.newGroup)];
                // The style tables go straight into out. The alignment just above leaves the bit
                // writer empty, so bit writing resumes correctly after them.
                AppendStyles(out, g);
                // From here on, style indices are written at the new group's widths. The fillBits
                // and lineBits parameters are updated in place.
                bitsFor(g, fillBits, lineBits);
                out.push_back(static_cast<std::uint8_t>(fillBits << 4 | lineBits));
            }
        } else if (r.kind == Record::kLine) {
            // The width field stores bits minus 2, so the width is at least 2, even for a zero
            // delta.
            int bits = std::max({SignedBits(r.dx), SignedBits(r.dy), 2});
            w.UB(1, 1);
            w.UB(1, 1);
            w.UB(static_cast<std::uint32_t>(bits - 2), 4);
            // A general line stores both deltas, and no vertical flag follows.
            w.UB(1, 1);  // general line
            w.SB(r.dx, bits);
            w.SB(r.dy, bits);
        } else {
            int bits = std::max({SignedBits(r.dx), SignedBits(r.dy), SignedBits(r.adx), SignedBits(r.ady), 2});
            w.UB(1, 1);
            // A 1 bit followed by a 0 bit marks a curved edge.
            w.UB(0, 1);
            w.UB(static_cast<std::uint32_t>(bits - 2), 4);
            w.SB(r.dx, bits);
            w.SB(r.dy, bits);
            w.SB(r.adx, bits);
            w.SB(r.ady, bits);
        }
    }
    // Six zero bits, a style-change type bit with all flags clear, end the shape. The BitWriter
    // destructor then pads to a byte.
    w.UB(0, 6);  // end of shape
}

Bytes ShapeBuilder::Body(std::uint16_t id) const
{
    Bytes out;
    AppendU16LE(out, id);
    WriteRect(out, bounds_);
    if (version_ >= 4) {
        // Version 4 shapes carry a second bounds rectangle, written here with the same bounds, and
        // a flags byte set to 0.
        WriteRect(out, bounds_);
        out.push_back(0);
    }
    // The first group's tables are written ahead of the records, and its counts set the starting
    // index widths.
    AppendStyles(out, groups_[0]);
    AppendRecords(out, UnsignedBits(static_cast<std::uint32_t>(groups_[0].fills.size())),
                  UnsignedBits(static_cast<std::uint32_t>(groups_[0].lines.size())));
    return out;
}

Bytes ShapeBuilder::GlyphRecords() const
{
    Bytes out;
    // Glyphs take a 1-bit fill width and a 0-bit line width and no style tables in front, the form
    // font glyph shapes use.
    AppendRecords(out, 1, 0);
    return out;
}

// --- TimelineBuilder ---

TimelineBuilder& TimelineBuilder::Place(std::uint16_t depth, std::uint16_t characterId, const Matrix& matrix,
                                        const std::string& name,
                                        const std::optional<ColorTransform>& colorTransform,
                                        std::optional<std::uint16_t> clipDepth)
{
    // Flags: 0x02 character, 0x04 matrix, 0x08 colour transform, 0x20 name and 0x40 clip depth.
    // The fields below follow in that order.
    Bytes body{static_cast<std::uint8_t>(0x02 | 0x04 | (colorTransform ? 0x08 : 0) | (name.empty() ? 0 : 0x20) |
                                         (clipDepth ? 0x40 : 0))};
    AppendU16LE(body, depth);
    AppendU16LE(body, characterId);
    WriteMatrix(body, matrix);
    if (colorTransform)
        WriteColorTransform(body, *colorTransform);
    if (!name.empty())
        AppendString(body, name);
    if (clipDepth)
        AppendU16LE(body, *clipDepth);
    return Tag(kTagPlaceObject2, body);
}

TimelineBuilder& TimelineBuilder::Move(std::uint16_t depth, const Matrix& matrix,
                                       std::optional<std::uint16_t> characterId)
{
    // The 0x01 flag modifies the object already at this depth. A character id, when given,
    // replaces what that object shows.
    Bytes body{static_cast<std::uint8_t>(0x01 | 0x04 | (characterId ? 0x02 : 0))};
    AppendU16LE(body, depth);
    if (characterId)
        AppendU16LE(body, *characterId);
    WriteMatrix(body, matrix);
    return Tag(kTagPlaceObject2, body);
}

TimelineBuilder& TimelineBuilder::PlaceObject1(std::uint16_t depth, std::uint16_t characterId, const Matrix& matrix)
{
    Bytes body;
    // This older form puts the character id before the depth.
    AppendU16LE(body, characterId);
    AppendU16LE(body, depth);
    WriteMatrix(body, matrix);
    return Tag(kTagPlaceObject, body);
}

TimelineBuilder& TimelineBuilder::PlaceObject3(std::uint16_t depth, std::uint16_t characterId, const Matrix& matrix,
                                               const std::string& name)
{
    // The second zero byte holds the extra flags, all clear.
    Bytes body{static_cast<std::uint8_t>(0x02 | 0x04 | (name.empty() ? 0 : 0x20)), 0};
    AppendU16LE(body, depth);
    AppendU16LE(body, characterId);
    WriteMatrix(body, matrix);
    if (!name.empty())
        AppendString(body, name);
    return Tag(kTagPlaceObject3, body);
}

TimelineBuilder& TimelineBuilder::Remove(std::uint16_t depth)
{
    Bytes body;
    AppendU16LE(body, depth);
    return Tag(kTagRemoveObject2, body);
}

TimelineBuilder& TimelineBuilder::RemoveObject1(std::uint16_t depth, std::uint16_t characterId)
{
    Bytes body;
    AppendU16LE(body, characterId);
    AppendU16LE(body, depth);
    return Tag(kTagRemoveObject, body);
}

TimelineBuilder& TimelineBuilder::Actions(const Bytes& block)
{
    return Tag(kTagDoAction, block);
}

TimelineBuilder& TimelineBuilder::Label(const std::string& label)
{
    Bytes body;
    AppendString(body, label);
    return Tag(kTagFrameLabel, body);
}

TimelineBuilder& TimelineBuilder::ShowFrame()
{
    // Frames are counted here, and DefineSprite and SwfWriter::Finish use the count as the frame
    // count.
    ++frames_;
    return Tag(kTagShowFrame, {});
}

TimelineBuilder& TimelineBuilder::Tag(std::uint16_t code, const Bytes& body)
{
    AppendTag(tags_, code, body);
    return *this;
}

// --- SwfWriter ---

SwfWriter::SwfWriter(int widthPixels, int heightPixels, double framesPerSecond, std::uint8_t version)
    : frame_{0, widthPixels * kTwipsPerPixel, 0, heightPixels * kTwipsPerPixel},
      rate_(static_cast<std::uint16_t>(std::lround(framesPerSecond * 256))), version_(version)
{
}

SwfWriter& SwfWriter::Background(Color color)
{
    Tag(kTagSetBackgroundColor, Bytes{color.r, color.g, color.b});
    return *this;
}

std::uint16_t SwfWriter::DefineShape(const ShapeBuilder& shape)
{
    // Every definition takes the next id from the same counter, so ids follow the order in which
    // definitions are made.
    std::uint16_t id = nextId_++;
    Tag(shape.TagCode(), shape.Body(id));
    return id;
}

std::uint16_t SwfWriter::DefineRectangle(int x, int y, int width, int height, Color color)
{
    // An opaque colour fits the first shape version. A translucent colour needs version 3, whose
    // colours carry alpha.
    ShapeBuilder shape(color.a == 255 ? 1 : 3);
    shape.SolidFill(color);
    shape.Rectangle(x * kTwipsPerPixel, y * kTwipsPerPixel, width * kTwipsPerPixel, height * kTwipsPerPixel);
    return DefineShape(shape);
}

std::uint16_t SwfWriter::DefineSprite(const TimelineBuilder& timeline)
{
    std::uint16_t id = nextId_++;
    Bytes body;
    AppendU16LE(body, id);
    // The nested stream has its own frame count and End tag, and it sits inside the DefineSprite
    // body.
    AppendU16LE(body, static_cast<std::uint16_t>(timeline.Frames()));
    body.insert(body.end(), timeline.Tags().begin(), timeline.Tags().end());
    AppendU16LE(body, 0);  // End
    Tag(kTagDefineSprite, body);
    return id;
}

SwfWriter& SwfWriter::InitActions(std::uint16_t spriteId, const Bytes& block)
{
    Bytes body;
    AppendU16LE(body, spriteId);
    body.insert(body.end(), block.begin(), block.end());
    Tag(kTagDoInitAction, body);
    return *this;
}

std::uint16_t SwfWriter::DefineBitsLossless(int version, std::uint8_t format, int width, int height,
                                            const Bytes& data, int colors)
{
    std::uint16_t id = nextId_++;
    Bytes body;
    AppendU16LE(body, id);
    body.push_back(format);
    AppendU16LE(body, static_cast<std::uint16_t>(width));
    AppendU16LE(body, static_cast<std::uint16_t>(height));
    // Format 3 is colour-mapped, and its table size is stored as colors - 1, so 256 colours are
    // written as 255.
    if (format == 3)
        body.push_back(static_cast<std::uint8_t>(colors - 1));
    Bytes packed = Deflate(data);
    body.insert(body.end(), packed.begin(), packed.end());
    Tag(version == 1 ? kTagDefineBitsLossless : kTagDefineBitsLossless2, body);
    return id;
}

SwfWriter& SwfWriter::JpegTables(const Bytes& tables)
{
    Tag(kTagJpegTables, tables);
    return *this;
}

std::uint16_t SwfWriter::DefineBits(const Bytes& image)
{
    std::uint16_t id = nextId_++;
    Bytes body;
    AppendU16LE(body, id);
    body.insert(body.end(), image.begin(), image.end());
    Tag(kTagDefineBits, body);
    return id;
}

std::uint16_t SwfWriter::DefineBitsJpeg2(const Bytes& image)
{
    std::uint16_t id = nextId_++;
    Bytes body;
    AppendU16LE(body, id);
    body.insert(body.end(), image.begin(), image.end());
    Tag(kTagDefineBitsJpeg2, body);
    return id;
}

std::uint16_t SwfWriter::DefineBitsJpeg3(const Bytes& image, const Bytes& alpha)
{
    std::uint16_t id = nextId_++;
    Bytes body;
    AppendU16LE(body, id);
    // The 32-bit image size tells a reader where the deflated alpha data begins.
    AppendU32LE(body, static_cast<std::uint32_t>(image.size()));
    body.insert(body.end(), image.begin(), image.end());
    Bytes packed = Deflate(alpha);
    body.insert(body.end(), packed.begin(), packed.end());
    Tag(kTagDefineBitsJpeg3, body);
    return id;
}

std::uint16_t SwfWriter::DefineFont(const std::string& name, const std::vector<ShapeBuilder>& glyphs,
                                    const std::vector<std::uint16_t>& codes, int version)
{
    std::uint16_t id = nextId_++;
    std::vector<Bytes> shapes;
    std::size_t total = 0;
    for (const ShapeBuilder& glyph : glyphs) {
        shapes.push_back(glyph.GlyphRecords());
        total += shapes.back().size();
    }
    // Wide offsets are needed when the offset table, with one entry per glyph plus one for the
    // code table, and all glyph bytes no longer fit in 16 bits.
    const bool wide = (glyphs.size() + 1) * 2 + total > 0xFFFF;
    Bytes body;
    AppendU16LE(body, id);
    body.push_back(wide ? 0x0C : 0x04);  // wide codes; wide offsets when needed
    body.push_back(0);                   // language
    body.push_back(static_cast<std::uint8_t>(name.size()));
    body.insert(body.end(), name.begin(), name.end());
    AppendU16LE(body, static_cast<std::uint16_t>(glyphs.size()));
    const std::size_t entry = wide ? 4 : 2;
    // Offsets count from the start of the offset table. For two glyphs of 10 and 12 bytes with
    // narrow entries, they are 6 and 16, and the code table is at 28.
    std::size_t offset = (glyphs.size() + 1) * entry;
    auto append = [&](std::size_t v) {
        if (wide)
            AppendU32LE(body, static_cast<std::uint32_t>(v));
        else
            AppendU16LE(body, static_cast<std::uint16_t>(v));
    };
    for (const Bytes& shape : shapes) {
        append(offset);
        offset += shape.size();
    }
    append(offset);  // the code table
    for (const Bytes& shape : shapes)
        body.insert(body.end(), shape.begin(), shape.end());
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        AppendU16LE(body, i < codes.size() ? codes[i] : 0);
    Tag(version == 3 ? kTagDefineFont3 : kTagDefineFont2, body);
    return id;
}

std::uint16_t SwfWriter::DefineText(const Rect& bounds, const Matrix& matrix,
                                    const std::vector<WriterTextRecord>& records, int version)
{
    std::uint16_t id = nextId_++;
    // One glyph width and one advance width serve every record. Both start at 1, because the width
    // bytes cannot be 0 here.
    int glyphBits = 1, advanceBits = 1;
    for (const WriterTextRecord& r : records)
        for (auto [index, advance] : r.glyphs) {
            glyphBits = std::max(glyphBits, UnsignedBits(index));
            advanceBits = std::max(advanceBits, SignedBits(advance));
        }
    Bytes body;
    AppendU16LE(body, id);
    WriteRect(body, bounds);
    WriteMatrix(body, matrix);
    body.push_back(static_cast<std::uint8_t>(glyphBits));
    body.push_back(static_cast<std::uint8_t>(advanceBits));
    for (const WriterTextRecord& r : records) {
        // 0x80 marks a style record. 0x08 font, 0x04 colour, 0x02 y and 0x01 x say which fields
        // follow.
        body.push_back(static_cast<std::uint8_t>(0x80 | (r.font ? 0x08 : 0) | (r.color ? 0x04 : 0) |
                                                 (r.y ? 0x02 : 0) | (r.x ? 0x01 : 0)));
        if (r.font)
            AppendU16LE(body, *r.font);
        if (r.color) {
            body.insert(body.end(), {r.color->r, r.color->g, r.color->b});
            if (version >= 2)
                body.push_back(r.color->a);
        }
        if (r.x)
            AppendU16LE(body, static_cast<std::uint16_t>(*r.x));
        if (r.y)
            AppendU16LE(body, static_cast<std::uint16_t>(*r.y));
        // The height goes after the offsets and is written only together with a font id.
        if (r.font)
            AppendU16LE(body, r.height);
        body.push_back(static_cast<std::uint8_t>(r.glyphs.size()));
        // The writer is scoped to one record, and its destructor pads the glyph entries to a byte
        // before the next record.
        BitWriter w(body);
        for (auto [index, advance] : r.glyphs) {
            w.UB(index, glyphBits);
            w.SB(advance, advanceBits);
        }
    }
    body.push_back(0);  // end of the records
    Tag(version == 1 ? kTagDefineText : kTagDefineText2, body);
    return id;
}

std::uint16_t SwfWriter::DefineEditText(const WriterEditText& field)
{
    std::uint16_t id = nextId_++;
    Bytes body;
    AppendU16LE(body, id);
    WriteRect(body, field.bounds);
    // 0x80 text, 0x40 word wrap, 0x20 multiline, 0x04 colour and 0x01 font. 0x08 is set on every
    // field, whatever the input.
    body.push_back(static_cast<std::uint8_t>((field.text ? 0x80 : 0) | (field.wordWrap ? 0x40 : 0) |
                                             (field.multiline ? 0x20 : 0) | 0x08 | (field.color ? 0x04 : 0) |
                                             (field.font ? 0x01 : 0)));
    // 0x20 says that layout fields follow, and 0x02 marks HTML text.
    body.push_back(static_cast<std::uint8_t>((field.align ? 0x20 : 0) | (field.html ? 0x02 : 0)));
    if (field.font) {
        AppendU16LE(body, *field.font);
        AppendU16LE(body, field.height);
    }
    if (field.color)
        body.insert(body.end(), {field.color->r, field.color->g, field.color->b, field.color->a});
    if (field.align) {
        body.push_back(*field.align);
        for (int i = 0; i < 4; ++i)
            AppendU16LE(body, 0);  // margins, indent, leading
    }
    AppendString(body, field.variable);
    if (field.text)
        AppendString(body, *field.text);
    Tag(kTagDefineEditText, body);
    return id;
}

SwfWriter& SwfWriter::DeclareFrameCount(std::uint16_t count)
{
    // Once set, this count replaces the count of ShowFrame calls in the header.
    declaredFrames_ = count;
    return *this;
}

Bytes Deflate(const Bytes& bytes)
{
    // The buffer is sized for the worst case, then cut to what compress wrote.
    uLongf packedSize = compressBound(static_cast<uLong>(bytes.size()));
    Bytes packed(packedSize);
    if (compress(packed.data(), &packedSize, bytes.data(), static_cast<uLong>(bytes.size())) != Z_OK)
        throw std::runtime_error("zlib compress failed");
    packed.resize(packedSize);
    return packed;
}

Bytes SwfWriter::Finish(bool compressed) const
{
    Bytes body;
    WriteRect(body, frame_);
    AppendU16LE(body, rate_);
    // A declared count wins over the number of frames actually shown.
    AppendU16LE(body, declaredFrames_ ? *declaredFrames_ : static_cast<std::uint16_t>(frames_));
    body.insert(body.end(), tags_.begin(), tags_.end());
    AppendU16LE(body, 0);  // End

    Bytes out{static_cast<std::uint8_t>(compressed ? 'C' : 'F'), 'W', 'S', version_};
    // The length is that of the uncompressed file, header included, even when the body is
    // compressed.
    AppendU32LE(out, static_cast<std::uint32_t>(body.size() + 8));
    if (!compressed) {
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
    uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
    Bytes packed(packedSize);
    if (compress(packed.data(), &packedSize, body.data(), static_cast<uLong>(body.size())) != Z_OK)
        throw std::runtime_error("zlib compress failed");
    // Only the body is compressed; the 8-byte header stays plain.
    out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
    return out;
}

} // namespace swf
