// The movie header as scripts read it: the rectangle in whole pixels, the
// rate's whole frames, the count, the version, the stated length and the
// background colour from the tags, for plain and compressed movies, in .swf
// files and appended to a program. Damaged or short input reads as no movie
// and is never read past its end.
#include "script/host/movie_info.h"

#include "base/byte_io.h"
#include "control/swf_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace zelph {
namespace {

namespace fs = std::filesystem;
using swf::SwfWriter;

// Passes the vector's full size as the number of bytes the reader may consume.
std::optional<MovieInfo> Read(const Bytes& bytes)
{
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    return ReadMovieInfo(in, bytes.size());
}

// Values written MSB first in n-bit fields, as the rectangle stores them.
class BitWriter {
public:
    // Appends the low bits of value, highest first, starting a fresh zero byte whenever the bit
    // count reaches a multiple of 8; Put(20, 5) makes the first byte 0xA0, that is 10100 then
    // three zero bits.
    void Put(std::int64_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            if (count_ % 8 == 0)
                bytes_.push_back(0);
            // Shifting the unsigned cast keeps a negative value's two's-complement bits, so -210
            // in a 20-bit field goes out as its low 20 bits.
            if ((static_cast<std::uint64_t>(value) >> i) & 1)
                bytes_.back() |= static_cast<std::uint8_t>(0x80 >> (count_ % 8));
            ++count_;
        }
    }
    const Bytes& Written() const { return bytes_; }

private:
    Bytes bytes_;
    // Bits written so far; a last byte only partly used keeps zeros in its unused low bits.
    int count_ = 0;
};

// A plain movie with the rectangle in twips, an 8.8 rate, a count and the tags.
Bytes HandMadeMovie(std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax, std::uint16_t rate,
                    std::uint16_t count, const Bytes& tags, std::uint32_t statedLength = 0)
{
    Bytes movie{'F', 'W', 'S', 5};
    BitWriter rect;
    // Each of the four coordinates gets a 20-bit signed field, wide enough for every twip value
    // used in these cases.
    rect.Put(20, 5);
    for (std::int32_t v : {xMin, xMax, yMin, yMax})
        rect.Put(v, 20);
    Bytes body = rect.Written();
    AppendU16LE(body, rate);
    AppendU16LE(body, count);
    body.insert(body.end(), tags.begin(), tags.end());
    // The length counts the 8 bytes of signature, version and this field plus the body; a
    // statedLength of 0 selects that computed size, so 0 itself cannot be stated.
    AppendU32LE(movie, statedLength ? statedLength : static_cast<std::uint32_t>(8 + body.size()));
    movie.insert(movie.end(), body.begin(), body.end());
    return movie;
}

Bytes ATag(std::uint16_t code, const Bytes& body, bool longForm = false)
{
    Bytes out;
    swf::AppendTag(out, code, body, longForm);
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(MovieInfo, AStandardMovieAtTwentyFourFramesASecond)
{
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "CWS" : "FWS");
        SwfWriter w(550, 400, 24, 7);
        w.Background({0x12, 0x34, 0x56});
        for (int i = 0; i < 3; ++i)
            w.ShowFrame();
        const Bytes bytes = w.Finish(compressed);
        std::optional<MovieInfo> info = Read(bytes);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->xMin, 0);
        EXPECT_EQ(info->xMax, 550);
        EXPECT_EQ(info->yMin, 0);
        EXPECT_EQ(info->yMax, 400);
        EXPECT_EQ(info->rate, 24);
        EXPECT_EQ(info->frameCount, 3);
        EXPECT_EQ(info->version, 7);
        EXPECT_EQ(info->backgroundColor, 0x123456);
        EXPECT_EQ(info->length, ReadU32LE(bytes.data() + 4));
    }
}

TEST(MovieInfo, FieldsAsTheHeaderStatesThem)
{
    const Bytes colour = ATag(9, {1, 2, 3});
    // Expected values follow MovieInfo's field order: rectangle, rate, count, colour, version,
    // length, with the length filled in inside the loop. In the first case -210/20 = -10.5 gives
    // -10, 11019/20 = 550.95 gives 550, -30/20 = -1.5 gives -1, and rate 0x0C80, which is 12.5,
    // gives 12.
    struct Case {
        const char* what;
        // In the raw-byte cases two header bytes form a little-endian 16-bit value with the code
        // in the top 10 bits and the length in the low 6: 0x0243 gives code 9 and length 3 with
        // only two bytes after it, and 0x00FF has length 0x3F, the long form whose 32-bit length
        // 0xFFFFFFFF follows.
        Bytes movie;
        MovieInfo expected;
    } cases[] = {
        {"negative and fractional pixels truncate toward zero",
         HandMadeMovie(-210, 11019, -30, 8000, 0x0C80, 70, colour), {-10, 550, -1, 400, 12, 70, 0x010203, 5, 0}},
        {"the rate's fraction is dropped; the largest count",
         HandMadeMovie(0, 20, 0, 20, 0xFFFF, 0xFFFF, colour), {0, 1, 0, 1, 255, 65535, 0x010203, 5, 0}},
        {"no tags: no colour", HandMadeMovie(0, 20, 0, 20, 0x0100, 1, {}), {0, 1, 0, 1, 1, 1, -1, 5, 0}},
        {"the End tag ends the scan",
         HandMadeMovie(0, 20, 0, 20, 0x0100, 1, Concat({ATag(0, {}), colour})), {0, 1, 0, 1, 1, 1, -1, 5, 0}},
        {"tags before the colour are skipped, long form too",
         HandMadeMovie(0, 20, 0, 20, 0x0100, 1, Concat({ATag(1, {}), ATag(77, Bytes(300, 9)), ATag(2, {4}, true),
                                                        ATag(9, {0xFF, 0xFE, 0xFD}, true), ATag(9, {7, 7, 7})})),
         {0, 1, 0, 1, 1, 1, 0xFFFEFD, 5, 0}},
        {"a colour tag too short to hold one",
         HandMadeMovie(0, 20, 0, 20, 0x0100, 1, ATag(9, {1, 2})), {0, 1, 0, 1, 1, 1, -1, 5, 0}},
        {"a tag that runs past the end",
         HandMadeMovie(0, 20, 0, 20, 0x0100, 1, Concat({ATag(2, Bytes(10, 0)), {0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}})),
         {0, 1, 0, 1, 1, 1, -1, 5, 0}},
        {"a colour cut off by the end",
         HandMadeMovie(0, 20, 0, 20, 0x0100, 1, Bytes{0x43, 0x02, 1, 2}), {0, 1, 0, 1, 1, 1, -1, 5, 0}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<MovieInfo> info = Read(c.movie);
        ASSERT_TRUE(info);
        // Copied from bytes 4 to 7 of the same movie, so the check is that the reader reports the
        // header's field.
        c.expected.length = ReadU32LE(c.movie.data() + 4);
        EXPECT_EQ(info->xMin, c.expected.xMin);
        EXPECT_EQ(info->xMax, c.expected.xMax);
        EXPECT_EQ(info->yMin, c.expected.yMin);
        EXPECT_EQ(info->yMax, c.expected.yMax);
        EXPECT_EQ(info->rate, c.expected.rate);
        EXPECT_EQ(info->frameCount, c.expected.frameCount);
        EXPECT_EQ(info->backgroundColor, c.expected.backgroundColor);
        EXPECT_EQ(info->version, c.expected.version);
        EXPECT_EQ(info->length, c.expected.length);
    }
    // 0xFFFFFFF0 is far above the real size, and the reader is still expected to report it
    // unchanged.
    std::optional<MovieInfo> stated = Read(HandMadeMovie(0, 20, 0, 20, 0x100, 1, {}, 0xFFFFFFF0u));
    ASSERT_TRUE(stated);
    EXPECT_EQ(stated->length, 0xFFFFFFF0u) << "the stated length, whatever the file's";
}

TEST(MovieInfo, ShortOrForeignBytesAreNoMovie)
{
    SwfWriter w(100, 100, 12);
    w.Background({1, 2, 3}).ShowFrame();
    const Bytes plain = w.Finish(false);
    Bytes compressed = w.Finish(true);
    Bytes damaged = compressed;
    damaged[8] ^= 0xFF;  // the zlib stream's header
    // Twelve bytes: the 8-byte header and only four bytes of the zlib stream.
    Bytes cutCompressed(compressed.begin(), compressed.begin() + 12);
    Bytes foreign = plain;
    // Changing the signature's first byte leaves an otherwise whole plain movie that must not
    // read.
    foreign[0] = 'G';
    // The header is whole only with the rate and the count after the rectangle.
    const int bits = plain[8] >> 3;
    // The rectangle's field width is the top 5 bits of byte 8; the rectangle takes 5 + 4 * bits
    // bits rounded up to bytes, then come 2 bytes of rate and 2 of count. With 20-bit fields, (5 +
    // 80 + 7) / 8 = 11, so whole = 8 + 11 + 4 = 23.
    const std::size_t whole = 8 + (5 + 4 * bits + 7) / 8 + 4;
    // Sizes cover nothing, the bare signature, only the 8-byte header, one rectangle byte, one
    // byte into the rate, and one byte short of the count.
    for (std::size_t size : {std::size_t{0}, std::size_t{3}, std::size_t{8}, std::size_t{9}, whole - 3, whole - 1})
        EXPECT_FALSE(Read(Bytes(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(size)))) << size;
    EXPECT_TRUE(Read(Bytes(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(whole))))
        << "no tags, but a whole header";
    EXPECT_FALSE(Read(damaged));
    EXPECT_FALSE(Read(cutCompressed));
    EXPECT_FALSE(Read(foreign));
}

TEST(MovieInfo, OnlyTheAvailableBytesAreRead)
{
    // A colour just past the movie's bytes in the stream stays unread.
    Bytes movie = HandMadeMovie(0, 20, 0, 20, 0x100, 1, {});
    const std::size_t movieSize = movie.size();
    Bytes withMore = Concat({movie, ATag(9, {1, 2, 3})});
    std::istringstream in(std::string(withMore.begin(), withMore.end()));
    // The movie has no End tag, so the scan can end only because it reaches movieSize.
    std::optional<MovieInfo> info = ReadMovieInfo(in, movieSize);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->backgroundColor, -1);
}

TEST(MovieInfo, ATagOfFourGigabytesEndsTheScanAtOnce)
{
    // That long length of 0xFFFFFFFF faces only 100000 zero bytes, and both forms must give no
    // colour.
    Bytes tags{0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    tags.resize(tags.size() + 100000, 0);
    for (bool compressed : {false, true}) {
        Bytes movie = HandMadeMovie(0, 20, 0, 20, 0x100, 1, tags);
        if (compressed) {
            // The 8-byte header stays as written, its length still counting the uncompressed
            // movie, and only the body after it is deflated under the signature 'C'.
            Bytes body(movie.begin() + 8, movie.end());
            movie.resize(8);
            movie[0] = 'C';
            const Bytes packed = swf::Deflate(body);
            movie.insert(movie.end(), packed.begin(), packed.end());
        }
        std::optional<MovieInfo> info = Read(movie);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->backgroundColor, -1);
    }
}

class MovieFiles : public ::testing::Test {
protected:
    MovieFiles()
    {
        // Each test gets its own directory named after it, emptied first so leftovers cannot
        // change a result, and removed again in the destructor.
        dir_ = fs::temp_directory_path() /
               (std::string("zelph_movie_info_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~MovieFiles() override { fs::remove_all(dir_); }
    fs::path Write(const char* name, const Bytes& bytes)
    {
        fs::path path = dir_ / name;
        // Binary mode keeps the bytes unchanged; the temporary stream is destroyed, closing the
        // file, before the path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    fs::path dir_;
};

TEST_F(MovieFiles, MoviesByNameAndProgramsThatCarryOne)
{
    SwfWriter w(550, 400, 24);
    w.Background({0, 0, 0xFF}).ShowFrame();
    const Bytes movie = w.Finish(false);
    const Bytes compressed = w.Finish(true);
    // A program, the movie, four bytes, and the movie's length.
    auto program = [](const Bytes& m) {
        // The movie starts at offset 300, not 0; a bare 300-byte file without the trailer is
        // expected to be no movie.
        Bytes exe(300, 'M');
        exe.insert(exe.end(), m.begin(), m.end());
        AppendU32LE(exe, 0);
        AppendU32LE(exe, static_cast<std::uint32_t>(m.size()));
        return exe;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        MovieFileInfo::Status status;
    } cases[] = {
        {"movie.swf", movie, MovieFileInfo::kRead},
        {"MOVIE2.SwF", compressed, MovieFileInfo::kRead},
        {"movie.txt", movie, MovieFileInfo::kNotAMovie},
        {"movie.swf.bak", movie, MovieFileInfo::kNotAMovie},
        {"text.swf", Bytes{'h', 'e', 'l', 'l', 'o'}, MovieFileInfo::kNotAMovie},
        {"player.exe", program(movie), MovieFileInfo::kRead},
        {"player2.EXE", program(compressed), MovieFileInfo::kRead},
        {"plain.exe", Bytes(300, 'M'), MovieFileInfo::kNotAMovie},
    };
    // Extensions match without regard to case, as with ".SwF" and ".EXE", and only the last one
    // counts, so "movie.swf.bak" is no movie although its bytes are one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieFileInfo read = ReadMovieFileInfo(Write(c.name, c.bytes));
        EXPECT_EQ(read.status, c.status);
        if (c.status == MovieFileInfo::kRead) {
            EXPECT_EQ(read.info.xMax, 550);
            EXPECT_EQ(read.info.yMax, 400);
            EXPECT_EQ(read.info.rate, 24);
            EXPECT_EQ(read.info.backgroundColor, 0x0000FF);
        }
    }
    // A missing file and a directory named like a movie both give kNotAMovie.
    EXPECT_EQ(ReadMovieFileInfo(dir_ / "missing.swf").status, MovieFileInfo::kNotAMovie);
    fs::create_directories(dir_ / "folder.swf");
    EXPECT_EQ(ReadMovieFileInfo(dir_ / "folder.swf").status, MovieFileInfo::kNotAMovie);
}

} // namespace
} // namespace zelph
