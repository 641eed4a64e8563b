// A bounded reader over a byte range: little-endian integers, bit fields and the
// format's packed records. A read past the end yields zeros and sets a sticky
// failure flag, so a parser reads a whole record and checks once.
#pragma once

#include "base/byte_io.h"
#include "control/geometry.h"

#include <string>

namespace swf {

class SwfStream {
public:
    explicit SwfStream(ByteView bytes) : bytes_(bytes) {}

    bool Failed() const { return failed_; }
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return failed_ ? 0 : bytes_.size() - pos_; }

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
    double F32();
    double F64Swapped();  // the action format's double: high word first
    // A NUL-terminated string; a missing terminator is a failure.
    std::string String();
    ByteView Take(std::size_t count);
    void Skip(std::size_t count) { Take(count); }

    // Bit fields, most significant bit first; a byte read realigns.
    std::uint32_t UB(int bits);
    std::int32_t SB(int bits);
    double FB(int bits) { return SB(bits) / 65536.0; }
    void Align() { bitCount_ = 0; }

    Rect ReadRect();
    Matrix ReadMatrix();
    ColorTransform ReadColorTransform(bool withAlpha);
    Color ReadRgb();
    Color ReadRgba();

private:
    ByteView bytes_;
    std::size_t pos_ = 0;
    std::uint8_t bitBuffer_ = 0;
    int bitCount_ = 0;
    bool failed_ = false;
};

} // namespace swf
