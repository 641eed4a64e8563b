/*
 * Implements SwfStream's reads over one fixed byte range. Every byte-level read goes through Take,
 * so a short range fails the same way everywhere: the position jumps to the end, failed_ sticks,
 * and each later read returns zero or empty. Bit reads keep a one-byte buffer that Align discards.
 * Because of that, mixing byte and bit reads always restarts byte reads on a byte boundary. The
 * record readers combine these primitives in the order the format lays the fields out.
 */
#include "control/swf_stream.h"

#include <cstring>

namespace swf {

ByteView SwfStream::Take(std::size_t count)
{
    // Any bits left over from a bit-field read are dropped, so a byte read always starts on a byte
    // boundary.
    Align();
    // Written as count > size - pos so a huge count cannot overflow the sum; pos_ never exceeds
    // size, so the subtraction is safe.
    if (failed_ || count > bytes_.size() - pos_) {
        failed_ = true;
        // Parking at the end makes AtEnd true and keeps later reads failing as well.
        pos_ = bytes_.size();
        return {};
    }
    ByteView out = bytes_.subspan(pos_, count);
    pos_ += count;
    return out;
}

std::uint8_t SwfStream::U8()
{
    ByteView b = Take(1);
    return b.empty() ? 0 : b[0];
}

std::uint16_t SwfStream::U16()
{
    ByteView b = Take(2);
    return b.empty() ? 0 : ReadU16LE(b.data());
}

std::uint32_t SwfStream::U32()
{
    ByteView b = Take(4);
    return b.empty() ? 0 : ReadU32LE(b.data());
}

double SwfStream::F32()
{
    std::uint32_t bits = U32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

double SwfStream::F64Swapped()
{
    std::uint64_t high = U32();
    // The high word is read first, and its shift is applied before the second U32 is read, so the
    // two halves land in order.
    std::uint64_t bits = high << 32 | U32();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

std::string SwfStream::String()
{
    Align();
    if (failed_)
        return {};
    const std::uint8_t* start = bytes_.data() + pos_;
    // The search is bounded by the remaining bytes, so an unterminated string cannot run past the
    // range.
    const void* nul = std::memchr(start, 0, bytes_.size() - pos_);
    if (!nul) {
        failed_ = true;
        pos_ = bytes_.size();
        return {};
    }
    std::size_t length = static_cast<const std::uint8_t*>(nul) - start;
    // The +1 steps over the NUL, which is not part of the returned string.
    pos_ += length + 1;
    return std::string(reinterpret_cast<const char*>(start), length);
}

std::uint32_t SwfStream::UB(int bits)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bits; ++i) {
        // A fresh byte is loaded only when the buffer is empty, and bits are taken from its top
        // down.
        if (bitCount_ == 0) {
            if (failed_ || pos_ >= bytes_.size()) {
                failed_ = true;
                pos_ = bytes_.size();
                return 0;
            }
            bitBuffer_ = bytes_[pos_++];
            bitCount_ = 8;
        }
        --bitCount_;
        value = value << 1 | ((bitBuffer_ >> bitCount_) & 1);
    }
    return value;
}

std::int32_t SwfStream::SB(int bits)
{
    if (bits <= 0)
        return 0;
    std::uint32_t raw = UB(bits);
    // Sign extension: for bits = 3 and raw 0b101, the top bit is set, so the high bits are filled
    // and the result is -3.
    if (bits < 32 && (raw & (1u << (bits - 1))))
        raw |= ~0u << bits;
    return static_cast<std::int32_t>(raw);
}

Rect SwfStream::ReadRect()
{
    Align();
    int bits = static_cast<int>(UB(5));
    Rect r;
    r.xMin = SB(bits);
    r.xMax = SB(bits);
    r.yMin = SB(bits);
    r.yMax = SB(bits);
    Align();
    return r;
}

Matrix SwfStream::ReadMatrix()
{
    Align();
    Matrix m;
    if (UB(1)) {
        int bits = static_cast<int>(UB(5));
        m.a = FB(bits);
        m.d = FB(bits);
    }
    if (UB(1)) {
        int bits = static_cast<int>(UB(5));
        m.b = FB(bits);
        m.c = FB(bits);
    }
    int bits = static_cast<int>(UB(5));
    m.tx = SB(bits);
    m.ty = SB(bits);
    Align();
    return m;
}

ColorTransform SwfStream::ReadColorTransform(bool withAlpha)
{
    Align();
    ColorTransform cx;
    // The add flag comes first in the bits, but the multiply terms follow the header first.
    bool hasAdd = UB(1), hasMul = UB(1);
    int bits = static_cast<int>(UB(4));
    int channels = withAlpha ? 4 : 3;
    if (hasMul)
        for (int i = 0; i < channels; ++i)
            cx.mul[i] = SB(bits) / 256.0;
    if (hasAdd)
        for (int i = 0; i < channels; ++i)
            cx.add[i] = SB(bits);
    Align();
    return cx;
}

Color SwfStream::ReadRgb()
{
    Color c;
    c.r = U8();
    c.g = U8();
    c.b = U8();
    return c;
}

Color SwfStream::ReadRgba()
{
    Color c = ReadRgb();
    c.a = U8();
    return c;
}

} // namespace swf
