// Byte buffers and the little-endian, unaligned integers of the shell's stored
// formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline std::uint16_t ReadU16LE(const std::uint8_t* p)
{
    // The bytes are promoted to int before the shift, so 0x34, 0x12 gives 0x1234 without overflow.
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline std::uint32_t ReadU32LE(const std::uint8_t* p)
{
    // Each byte is widened before shifting, so p[3] << 24 never lands in a signed int's sign bit.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline void AppendU16LE(Bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void AppendU32LE(Bytes& out, std::uint32_t v)
{
    // Lowest byte first: 0x11223344 appends 44 33 22 11, the order ReadU32LE reads back.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}
