#include "control/bitmap.h"

#include "control/swf_stream.h"

#include <zlib.h>

#include <algorithm>

namespace swf {

namespace {

enum LosslessFormat : std::uint8_t { kColorMapped = 3, kRgb15 = 4, kRgb32 = 5 };

bool Fail(std::string* error, const char* text)
{
    if (error)
        *error = text;
    return false;
}

// Inflates a zlib stream into exactly `size` bytes. A stream that ends early,
// is damaged or has more to give is refused. The buffer grows with what comes
// out, so a header that lies about the size costs no more than its data.
bool InflateExact(ByteView in, std::size_t size, Bytes& out)
{
    constexpr std::size_t kChunk = 256 * 1024;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    out.clear();
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), 0xFFFFFFFFu));
    int rc = Z_OK;
    while (rc == Z_OK) {
        // One byte of room past the size, to see a stream that has more.
        const std::size_t old = out.size();
        const std::size_t room = std::min(kChunk, size + 1 - old);
        out.resize(old + room);
        zs.next_out = out.data() + old;
        zs.avail_out = static_cast<uInt>(room);
        rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(old + (room - zs.avail_out));
        if (out.size() > size || (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0))
            break;  // too long, or cut short
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END && out.size() == size;
}

std::uint32_t Pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

// A colour already premultiplied, its channels held to its alpha.
std::uint32_t PackPremultiplied(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return Pack(a, std::min(r, a), std::min(g, a), std::min(b, a));
}

std::uint8_t Premultiply(std::uint32_t channel, std::uint32_t alpha)
{
    return static_cast<std::uint8_t>((channel * alpha + 127) / 255);
}

std::uint8_t Expand5(std::uint32_t v)
{
    return static_cast<std::uint8_t>(v << 3 | v >> 2);
}

bool IsJpeg(ByteView data)
{
    return !data.empty() && data[0] == 0xFF;
}

// Appends the marker segments of one part of a JPEG, leaving out its start and
// end markers; from the first scan on, the rest is copied as it is. A segment
// that runs past the end ends the part.
void AppendSegments(ByteView part, Bytes& out)
{
    std::size_t pos = 0;
    while (pos + 1 < part.size()) {
        if (part[pos] != 0xFF)
            return;  // not a marker: what follows cannot be walked
        const std::uint8_t marker = part[pos + 1];
        if (marker == 0xFF) {
            ++pos;  // fill byte
        } else if (marker == 0xD8 || marker == 0xD9) {
            pos += 2;
        } else if (marker == 0xDA) {
            out.insert(out.end(), part.begin() + pos, part.end());
            return;
        } else if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            out.insert(out.end(), part.begin() + pos, part.begin() + pos + 2);
            pos += 2;
        } else {
            if (pos + 4 > part.size())
                return;
            const std::size_t length = std::size_t(part[pos + 2]) << 8 | part[pos + 3];
            if (length < 2 || pos + 2 + length > part.size())
                return;
            out.insert(out.end(), part.begin() + pos, part.begin() + pos + 2 + length);
            pos += 2 + length;
        }
    }
}

} // namespace

bool BitmapSizeAllowed(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
           static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= kMaxBitmapPixels;
}

std::optional<BitmapCharacter> ReadLosslessBitmap(ByteView body, int version, std::string* error)
{
    SwfStream in(body);
    BitmapCharacter bitmap;
    bitmap.id = in.U16();
    const std::uint8_t format = in.U8();
    const int width = in.U16();
    const int height = in.U16();
    const std::size_t colors = format == kColorMapped ? in.U8() + 1u : 0;
    if (in.Failed()) {
        Fail(error, "bitmap header cut short");
        return std::nullopt;
    }
    if (format != kColorMapped && format != kRgb32 && !(format == kRgb15 && version == 1)) {
        Fail(error, "unknown bitmap format");
        return std::nullopt;
    }
    if (!BitmapSizeAllowed(width, height)) {
        Fail(error, "bitmap size out of range");
        return std::nullopt;
    }
    // Rows of colour indices and of 15-bit pixels are padded to 32 bits.
    const std::size_t pixelBytes = format == kColorMapped ? 1 : format == kRgb15 ? 2 : 4;
    const std::size_t rowBytes = (width * pixelBytes + 3) & ~std::size_t(3);
    const std::size_t entryBytes = version == 1 ? 3 : 4;
    const std::size_t tableBytes = colors * entryBytes;
    Bytes data;
    if (!InflateExact(in.Take(in.Remaining()), tableBytes + rowBytes * height, data)) {
        Fail(error, "bitmap data does not match its size");
        return std::nullopt;
    }

    std::vector<std::uint32_t> table(colors);
    for (std::size_t i = 0; i < colors; ++i) {
        const std::uint8_t* e = data.data() + i * entryBytes;
        table[i] = version == 1 ? Pack(255, e[0], e[1], e[2]) : PackPremultiplied(e[3], e[0], e[1], e[2]);
    }
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    std::uint32_t* out = image.pixels.data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = data.data() + tableBytes + y * rowBytes;
        for (int x = 0; x < width; ++x) {
            switch (format) {
            case kColorMapped:
                *out++ = row[x] < colors ? table[row[x]] : 0;  // outside the table: transparent
                break;
            case kRgb15: {
                const std::uint32_t v = std::uint32_t(row[2 * x]) << 8 | row[2 * x + 1];
                *out++ = Pack(255, Expand5(v >> 10 & 31), Expand5(v >> 5 & 31), Expand5(v & 31));
                break;
            }
            default: {
                const std::uint8_t* p = row + 4 * x;
                *out++ = version == 1 ? Pack(255, p[1], p[2], p[3]) : PackPremultiplied(p[0], p[1], p[2], p[3]);
                break;
            }
            }
        }
    }
    bitmap.image = std::move(image);
    return bitmap;
}

std::optional<BitmapCharacter> ReadJpegBitmap(ByteView body, int version, ByteView tables, std::string* error)
{
    SwfStream in(body);
    BitmapCharacter bitmap;
    bitmap.id = in.U16();
    ByteView image, alpha;
    if (version == 3) {
        const std::uint32_t offset = in.U32();
        image = in.Take(offset);
        alpha = in.Take(in.Remaining());
    } else {
        image = in.Take(in.Remaining());
    }
    if (in.Failed()) {
        Fail(error, "bitmap cut short");
        return std::nullopt;
    }
    bitmap.encoded = IsJpeg(image) ? JoinJpeg(version == 1 ? tables : ByteView{}, image)
                                   : Bytes(image.begin(), image.end());
    if (IsJpeg(image))
        bitmap.alpha.assign(alpha.begin(), alpha.end());  // other formats carry their own
    return bitmap;
}

Bytes JoinJpeg(ByteView tables, ByteView image)
{
    if (!IsJpeg(image))
        return Bytes(image.begin(), image.end());
    Bytes out{0xFF, 0xD8};
    AppendSegments(tables, out);
    AppendSegments(image, out);
    if (out.size() < 4 || out[out.size() - 2] != 0xFF || out.back() != 0xD9) {
        out.push_back(0xFF);
        out.push_back(0xD9);
    }
    return out;
}

bool ApplyAlphaPlane(Image& image, ByteView zlibAlpha)
{
    Bytes alpha;
    if (!InflateExact(zlibAlpha, image.pixels.size(), alpha))
        return false;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t p = image.pixels[i], a = alpha[i];
        image.pixels[i] = Pack(a, Premultiply(p >> 16 & 0xFF, a), Premultiply(p >> 8 & 0xFF, a),
                               Premultiply(p & 0xFF, a));
    }
    return true;
}

} // namespace swf
