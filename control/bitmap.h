// Bitmap characters: DefineBitsLossless and DefineBitsLossless2 decoded here
// into pixels; DefineBits, DefineBitsJPEG2 and DefineBitsJPEG3 kept as the
// image stream a system decoder reads (JPEG, PNG or GIF), with the JPEG's tables
// merged in and the stray markers some movies carry taken out.
#pragma once

#include "base/byte_io.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace swf {

// Decoded pixels, rows top-down without padding, each 0xAARRGGBB with the
// colour premultiplied by alpha (every channel at most the alpha).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

struct BitmapCharacter {
    std::uint16_t id = 0;
    std::optional<Image> image;  // lossless bitmaps
    Bytes encoded;               // the others: a complete JPEG, PNG or GIF stream
    Bytes alpha;                 // DefineBitsJPEG3's zlib alpha plane, still compressed
};

// Limits on decoded images; a bitmap past them is refused.
inline constexpr int kMaxBitmapSide = 8192;
inline constexpr std::size_t kMaxBitmapPixels = 4096u * 4096u;

// Whether an image of this size may be decoded.
bool BitmapSizeAllowed(std::int64_t width, std::int64_t height);

// The body of DefineBitsLossless (version 1) or DefineBitsLossless2 (2): the
// colour-mapped, 15-bit and 32-bit formats. The zlib data must inflate to
// exactly the size the header implies; nothing, with the reason in *error, when
// it does not or the header is unknown or too large.
std::optional<BitmapCharacter> ReadLosslessBitmap(ByteView body, int version, std::string* error);

// The body of DefineBits (with the movie's JPEGTables, empty when there were
// none), DefineBitsJPEG2 or DefineBitsJPEG3 (version 1 to 3). Nothing when the
// tag is cut short.
std::optional<BitmapCharacter> ReadJpegBitmap(ByteView body, int version, ByteView tables, std::string* error);

// A JPEG as one decoder-ready stream: a start marker, the segments of the tables
// and of the image in that order with every other start and end marker left
// out, the image's scan data as it is. Streams that are not JPEG (PNG, GIF) are
// given back unchanged.
Bytes JoinJpeg(ByteView tables, ByteView image);

// Applies DefineBitsJPEG3's alpha plane (zlib, one byte per pixel) to a decoded
// image, premultiplying its colours. False, and the image left opaque, when
// the plane does not inflate to exactly one byte per pixel.
bool ApplyAlphaPlane(Image& image, ByteView zlibAlpha);

} // namespace swf
