// A small icon file for tests that package or load icons.
#pragma once

#include "base/byte_io.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace zelph::test {

// A 16 x 16 icon file of one colour (32 bits per pixel, an empty mask):
// `argb` fills every pixel.
inline Bytes IconFileBytes(std::uint32_t argb = 0xFF2080C0u)
{
    Bytes b;
    const std::uint32_t pixels = 16 * 16 * 4, mask = 16 * 4, image = 40 + pixels + mask;
    for (std::uint16_t v : {0, 1, 1})
        AppendU16LE(b, v);
    b.insert(b.end(), {16, 16, 0, 0});
    AppendU16LE(b, 1);
    AppendU16LE(b, 32);
    AppendU32LE(b, image);
    AppendU32LE(b, 6 + 16);
    for (std::uint32_t v : {40u, 16u, 32u})  // the header's height counts the mask too
        AppendU32LE(b, v);
    AppendU16LE(b, 1);
    AppendU16LE(b, 32);
    for (int i = 0; i < 6; ++i)
        AppendU32LE(b, i == 1 ? pixels + mask : 0);
    for (std::uint32_t i = 0; i < 16 * 16; ++i)
        AppendU32LE(b, argb);
    b.insert(b.end(), mask, 0);
    return b;
}

inline void WriteIconFile(const std::filesystem::path& path, std::uint32_t argb = 0xFF2080C0u)
{
    const Bytes b = IconFileBytes(argb);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

} // namespace zelph::test
