/*
 * Reads a movie's header, produces its uncompressed body and walks its tags. ReadSwf checks the
 * signature, then either inflates a compressed body with zlib under kMaxMovieSize or copies a
 * plain one. It then reads the frame rectangle, rate and count, with tagsOffset marking where the
 * tags begin in body. TagReader::Next steps from tag to tag and stops for good at the End tag, at
 * the end of the data, or at a header that does not fit; only the last case also sets damaged_.
 */
#include "control/swf_reader.h"

#include "control/swf_stream.h"

#include <zlib.h>

#include <algorithm>

namespace swf {

namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kInflateChunk = 64 * 1024;

bool Fail(std::string* error, const char* text)
{
    if (error)
        *error = text;
    return false;
}

// Inflates a zlib stream into out, stopping at its end, at the first damaged
// byte or at kMaxMovieSize. Only exceeding the size is an error: a stream cut
// short or corrupted keeps what it gave.
bool Inflate(ByteView in, std::size_t declared, Bytes& out, std::string* error)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return Fail(error, "cannot start decompression");
    // The declared length only sizes the first reservation, capped at 1 MiB, so a large declared
    // length does not allocate up front.
    out.reserve(std::min<std::size_t>(declared, 1u << 20));
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), 0xFFFFFFFFu));
    bool ok = true;
    for (;;) {
        if (out.size() >= kMaxMovieSize + 1) {
            ok = Fail(error, "movie too large once decompressed");
            break;
        }
        std::size_t old = out.size();
        // Output may reach one byte past the limit, which is how an oversized stream is told apart
        // from one exactly at the limit.
        std::size_t room = std::min(kInflateChunk, kMaxMovieSize + 1 - old);
        out.resize(old + room);
        zs.next_out = out.data() + old;
        zs.avail_out = static_cast<uInt>(room);
        int rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(old + (room - zs.avail_out));
        if (rc == Z_STREAM_END)
            break;
        // Exhausted input with output room left means no further progress is possible.
        if (rc != Z_OK || (zs.avail_in == 0 && zs.avail_out != 0))
            break;  // damaged or cut short: keep what came out
    }
    inflateEnd(&zs);
    // Catches output over the limit that left the loop through the stream's end or through damage,
    // rather than through the check at the loop's top.
    if (ok && out.size() > kMaxMovieSize)
        ok = Fail(error, "movie too large once decompressed");
    return ok;
}

} // namespace

std::optional<SwfFile> ReadSwf(ByteView bytes, std::string* error)
{
    if (bytes.size() < kHeaderSize) {
        Fail(error, "not a movie: shorter than its header");
        return std::nullopt;
    }
    SwfFile file;
    if (bytes[1] != 'W' || bytes[2] != 'S' || (bytes[0] != 'F' && bytes[0] != 'C')) {
        Fail(error, "not a movie: no FWS or CWS signature");
        return std::nullopt;
    }
    file.compressed = bytes[0] == 'C';
    file.version = bytes[3];
    file.declaredLength = ReadU32LE(bytes.data() + 4);
    ByteView rest = bytes.subspan(kHeaderSize);
    if (file.compressed) {
        // The declared length includes the 8-byte header; a value of 8 or less gives 0.
        std::size_t declared = file.declaredLength > kHeaderSize ? file.declaredLength - kHeaderSize : 0;
        if (!Inflate(rest, declared, file.body, error))
            return std::nullopt;
    } else {
        if (rest.size() > kMaxMovieSize) {
            Fail(error, "movie too large");
            return std::nullopt;
        }
        file.body.assign(rest.begin(), rest.end());
    }
    SwfStream in(file.body);
    file.frame = in.ReadRect();
    file.frameRate = in.U16();
    file.frameCount = in.U16();
    if (in.Failed()) {
        Fail(error, "movie header cut short");
        return std::nullopt;
    }
    file.tagsOffset = in.Position();
    return file;
}

bool TagReader::Next(Tag& tag)
{
    if (done_)
        return false;
    std::size_t left = stream_.size() - pos_;
    if (left == 0) {
        // A stream without its End tag ends here; that loses nothing.
        done_ = true;
        return false;
    }
    if (left < 2) {
        done_ = damaged_ = true;
        return false;
    }
    std::uint16_t header = ReadU16LE(stream_.data() + pos_);
    std::size_t at = pos_;
    std::size_t headerSize = 2;
    // The low 6 bits give the length and the high 10 the code: header 0x0043 is code 1 with length
    // 3. A length of 0x3F means a 32-bit length follows, making the header 6 bytes.
    std::size_t length = header & 0x3F;
    if (length == 0x3F) {
        if (left < 6) {
            done_ = damaged_ = true;
            return false;
        }
        length = ReadU32LE(stream_.data() + pos_ + 2);
        headerSize = 6;
    }
    tag.code = static_cast<std::uint16_t>(header >> 6);
    // The End tag is not consumed; done_ makes later calls return false.
    if (tag.code == kTagEnd) {
        done_ = true;
        return false;
    }
    // left is at least headerSize here, so the subtraction cannot wrap.
    if (length > left - headerSize) {
        done_ = damaged_ = true;
        return false;
    }
    tag.body = stream_.subspan(pos_ + headerSize, length);
    tag.offset = at;
    pos_ += headerSize + length;
    return true;
}

} // namespace swf
