/*
 * Pulls the header fields out of a movie without loading the whole file. ReadMovieInfo checks the
 * 8-byte signature block itself, then hands the rest to MovieBody, which delivers exact byte
 * counts either straight from the stream or through zlib. ReadFrameRect decodes the bit-packed
 * rectangle with BitReader, and ScanBackgroundColor walks the tag headers, skipping each body,
 * until the colour tag turns up. ReadMovieFileInfo finds the movie's bytes in a .swf or an .exe
 * and turns the outcome into a status.
 */
#include "script/host/movie_info.h"

#include "base/appended_movie.h"
#include "base/ascii_case.h"
#include "base/file_system.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

namespace zelph {
namespace {

constexpr std::uint16_t kTagEnd = 0;
constexpr std::uint16_t kTagSetBackgroundColor = 9;

// The movie's bytes after its 8-byte header, read as they are or inflated;
// no more than `available` bytes are taken from the stream.
class MovieBody {
public:
    MovieBody(std::istream& in, std::uint64_t available, bool compressed)
        : in_(in), available_(available), compressed_(compressed)
    {
        if (compressed_)
            inflating_ = inflateInit(&z_) == Z_OK;
    }
    // The z_stream holds state that the destructor releases with inflateEnd, and while inflating
    // it points into this object's input_ buffer, so a copy would share both.
    MovieBody(const MovieBody&) = delete;
    MovieBody& operator=(const MovieBody&) = delete;
    ~MovieBody()
    {
        if (inflating_)
            inflateEnd(&z_);
    }

    // Exactly n bytes, or false (the movie ends first, or its stream is damaged).
    bool Read(std::uint8_t* out, std::size_t n)
    {
        // consumed_ counts the bytes Read has delivered, and the min guards the subtraction
        // against wrapping. A request that would cross kMovieInfoScanLimit fails even when the
        // movie goes on.
        if (n > kMovieInfoScanLimit - std::min(consumed_, kMovieInfoScanLimit))
            return false;
        if (!(compressed_ ? Inflate(out, n) : ReadRaw(out, n)))
            return false;
        consumed_ += n;
        return true;
    }

    bool Skip(std::uint64_t n)
    {
        std::array<std::uint8_t, 4096> scratch;
        while (n > 0) {
            // Skip goes through Read in chunks of at most 4096 bytes, so skipped tag bodies count
            // against the scan cap and are inflated like any other bytes.
            const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(n, scratch.size()));
            if (!Read(scratch.data(), part))
                return false;
            n -= part;
        }
        return true;
    }

private:
    bool ReadRaw(std::uint8_t* out, std::size_t n)
    {
        if (n > available_)
            return false;
        if (!in_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n)))
            return false;
        available_ -= n;
        return true;
    }

    bool Inflate(std::uint8_t* out, std::size_t n)
    {
        if (!inflating_)
            return false;
        z_.next_out = out;
        z_.avail_out = static_cast<uInt>(n);
        while (z_.avail_out > 0) {
            if (z_.avail_in == 0) {
                // Input is refilled only once zlib has used all of it: at most 4096 bytes, and
                // never beyond the stream budget. An empty budget while output is still wanted
                // means the movie ended early.
                const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(available_, input_.size()));
                if (part == 0 || !ReadRaw(input_.data(), part))
                    return false;
                z_.next_in = input_.data();
                z_.avail_in = static_cast<uInt>(part);
            }
            const int result = inflate(&z_, Z_NO_FLUSH);
            // A stream end with output space left means the compressed data ran out before n bytes
            // came out.
            if (result == Z_STREAM_END && z_.avail_out > 0)
                return false;
            // A buffer error with input left means no progress is possible.
            if (result != Z_OK && result != Z_STREAM_END && (result != Z_BUF_ERROR || z_.avail_in > 0))
                return false;
        }
        return true;
    }

    std::istream& in_;
    std::uint64_t available_;
    bool compressed_;
    bool inflating_ = false;
    z_stream z_{};
    std::array<std::uint8_t, 4096> input_{};
    std::uint64_t consumed_ = 0;
};

// Bits of a byte string, most significant first.
class BitReader {
public:
    explicit BitReader(const std::uint8_t* bytes) : bytes_(bytes) {}
    std::uint32_t Unsigned(int count)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++position_)
            value = value << 1 | ((bytes_[position_ / 8] >> (7 - position_ % 8)) & 1);
        return value;
    }
    std::int64_t Signed(int count)
    {
        const std::int64_t value = Unsigned(count);
        // Two's complement over the field's width. Four bits 1110 read as 14, and since the top
        // bit is set, 16 is subtracted, giving -2.
        return count > 0 && (value >> (count - 1)) ? value - (std::int64_t{1} << count) : value;
    }

private:
    const std::uint8_t* bytes_;
    int position_ = 0;
};

std::int32_t TwipsToPixels(std::int64_t twips)
{
    // Twenty twips make a pixel, and the cast truncates toward zero: 11000 twips give 550, and -30
    // twips give -1.
    return static_cast<std::int32_t>(static_cast<double>(twips) * 0.05);
}

// The rectangle: a 5-bit field size n, then four n-bit signed numbers.
bool ReadFrameRect(MovieBody& body, MovieInfo& info)
{
    // 17 bytes hold the widest rectangle: a size of 31 needs 5 + 124 = 129 bits. A first byte of
    // 0x78 gives 15 bits per number, so 65 bits round up to 9 bytes. A size of 0 needs only the
    // first byte and yields four zeros.
    std::uint8_t bytes[17] = {};
    if (!body.Read(bytes, 1))
        return false;
    const int bits = bytes[0] >> 3;
    const std::size_t size = (5 + 4 * bits + 7) / 8;
    if (!body.Read(bytes + 1, size - 1))
        return false;
    BitReader reader(bytes);
    reader.Unsigned(5);
    info.xMin = TwipsToPixels(reader.Signed(bits));
    info.xMax = TwipsToPixels(reader.Signed(bits));
    info.yMin = TwipsToPixels(reader.Signed(bits));
    info.yMax = TwipsToPixels(reader.Signed(bits));
    return true;
}

// The colour of the first SetBackgroundColor tag; -1 when the tags end, break
// off or run past the scan's cap first.
std::int32_t ScanBackgroundColor(MovieBody& body)
{
    for (;;) {
        std::uint8_t header[4];
        if (!body.Read(header, 2))
            return -1;
        // The two header bytes are little-endian; the top 10 bits are the code and the low 6 the
        // length. Bytes 0x43 0x02 make 0x0243, which is code 9 with length 3.
        const std::uint16_t codeAndLength = static_cast<std::uint16_t>(header[0] | header[1] << 8);
        const std::uint16_t code = codeAndLength >> 6;
        std::uint32_t length = codeAndLength & 0x3F;
        // A short length of 63 means the real length follows as a 32-bit little-endian number,
        // read before the end tag is checked.
        if (length == 0x3F) {
            if (!body.Read(header, 4))
                return -1;
            length = static_cast<std::uint32_t>(header[0]) | static_cast<std::uint32_t>(header[1]) << 8 |
                     static_cast<std::uint32_t>(header[2]) << 16 | static_cast<std::uint32_t>(header[3]) << 24;
        }
        if (code == kTagEnd)
            return -1;
        if (code == kTagSetBackgroundColor) {
            std::uint8_t rgb[3];
            if (length < 3 || !body.Read(rgb, 3))
                return -1;
            return rgb[0] << 16 | rgb[1] << 8 | rgb[2];
        }
        if (!body.Skip(length))
            return -1;
    }
}

bool EndsWith(const std::u16string& text, std::u16string_view suffix)
{
    return text.size() >= suffix.size() &&
           EqualsIgnoringAsciiCase(std::u16string_view(text).substr(text.size() - suffix.size()), suffix);
}

} // namespace

std::optional<MovieInfo> ReadMovieInfo(std::istream& in, std::uint64_t available)
{
    std::uint8_t header[8];
    // The signature, version and length are read straight from the stream, outside MovieBody, so
    // they count neither against the scan cap nor toward inflation. Only the rest of the budget
    // passes on to MovieBody.
    if (available < sizeof header || !in.read(reinterpret_cast<char*>(header), sizeof header))
        return std::nullopt;
    const bool compressed = header[0] == 'C';
    if ((header[0] != 'F' && !compressed) || header[1] != 'W' || header[2] != 'S')
        return std::nullopt;
    MovieInfo info;
    info.version = header[3];
    info.length = static_cast<std::uint32_t>(header[4]) | static_cast<std::uint32_t>(header[5]) << 8 |
                  static_cast<std::uint32_t>(header[6]) << 16 | static_cast<std::uint32_t>(header[7]) << 24;
    MovieBody body(in, available - sizeof header, compressed);
    std::uint8_t rateAndCount[4];
    if (!ReadFrameRect(body, info) || !body.Read(rateAndCount, 4))
        return std::nullopt;
    // Byte 0 of the rate is its fractional part and is dropped. The frame count is the next two
    // bytes, little-endian.
    info.rate = rateAndCount[1];
    info.frameCount = rateAndCount[2] | rateAndCount[3] << 8;
    info.backgroundColor = ScanBackgroundColor(body);
    return info;
}

MovieFileInfo ReadMovieFileInfo(const std::filesystem::path& file)
{
    MovieFileInfo result;
    const std::u16string name = file.u16string();
    std::uint64_t offset = 0, length = 0;
    // A .swf must be a regular file. A missing file or a failed size check ends as kNotAMovie, not
    // kFileError.
    if (EndsWith(name, u".swf")) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error))
            return result;
        length = std::filesystem::file_size(file, error);
        if (error)
            return result;
    } else if (EndsWith(name, u".exe")) {
        std::optional<AppendedMovie> movie = FindAppendedMovie(file);
        if (!movie)
            return result;
        offset = movie->offset;
        length = movie->length;
    } else {
        return result;
    }
    std::ifstream in(file, std::ios::binary);
    // Only a failed open or seek counts as a file error. Bytes that do not parse as a movie fall
    // back to kNotAMovie.
    if (!in || !in.seekg(static_cast<std::streamoff>(offset))) {
        result.status = MovieFileInfo::kFileError;
        result.error = "Cannot read the movie file " + PathText(file) + ".";
        return result;
    }
    std::optional<MovieInfo> info = ReadMovieInfo(in, length);
    if (!info)
        return result;
    result.status = MovieFileInfo::kRead;
    result.info = *info;
    return result;
}

} // namespace zelph
