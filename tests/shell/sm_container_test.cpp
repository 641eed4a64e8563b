/*
 * Checks how packed containers are written and unpacked: a 16-byte header (bytes "SM", version 1,
 * a zero byte, then the unpacked size, packed size and CRC-32 of the data as little-endian u32 at
 * offsets 4, 8 and 12), followed by the zlib stream. UnpackRules damages one good container in a
 * different way per case and compares Outcome's text, so each case shows which check rejects it
 * first: the header before the length, the sizes before zlib runs, and zlib's own error after
 * that. The other tests cover the header readers, the CRC, the non-throwing UnpackContainer and
 * the exception texts.
 */
#include "shell/mav_exception.h"
#include "shell/sm_container.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>

namespace {

Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// 5000 bytes from a fixed formula, so every run packs the same data and the container is larger
// than the header.
Bytes SampleData()
{
    Bytes data;
    for (int i = 0; i < 5000; ++i)
        data.push_back(static_cast<std::uint8_t>((i * 7919) >> 3));
    return data;
}

// Writes v little-endian over four existing bytes at `at`, so 0x01020304 becomes 04 03 02 01; the
// caller must make sure at + 4 fits.
void PutU32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// What unpacking gives: the data, or the text of the failure.
std::string Outcome(const Bytes& container)
{
    try {
        Bytes out = UnpackContainerOrThrow(container);
        return "ok " + std::to_string(out.size());
    } catch (const CZipException& e) {
        return e.Text();
    }
}

// Expected texts of CZipException; the last three match TextForEachZlibCode's rows for -5 and -3.
const std::string kLength = "Bad compressed data length";
const std::string kHeader = "Bad compressed data header";
const std::string kNoRoom = "There was not enough room in the compress(uncompress) output buffer";
const std::string kCorrupt = "The compress(uncompress) input data was corrupted";

struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    std::string expected;
};

TEST(SmContainer, UnpackRules)
{
    const Bytes data = SampleData();
    const Bytes good = PackContainer(data);
    // The real packed size, so the cases below can set it one too large, shorter, or as a base for
    // the ratio bound.
    const std::uint32_t packed = ReadU32LE(good.data() + 8);
    const std::string ok = "ok " + std::to_string(data.size());

    const Case cases[] = {
        {"intact", [](Bytes&) {}, ok},
        {"empty input", [](Bytes& b) { b.clear(); }, kLength},
        {"header only, 16 bytes", [](Bytes& b) { b.resize(16); }, kLength},
        {"15 bytes", [](Bytes& b) { b.resize(15); }, kLength},
        {"17 bytes", [](Bytes& b) { b.resize(17); }, kLength},
        {"magic sm", [](Bytes& b) { b[0] = 's'; }, kHeader},
        {"version 2", [](Bytes& b) { b[2] = 2; }, kHeader},
        {"fourth byte not zero", [](Bytes& b) { b[3] = 1; }, kHeader},
        {"bad header wins over short length", [](Bytes& b) { b[1] = 'X'; b.resize(17); }, kHeader},
        {"compressed size one too large", [&](Bytes& b) { PutU32(b, 8, packed + 1); }, kLength},
        {"compressed size wraps when 16 is added", [](Bytes& b) { PutU32(b, 8, 0xFFFFFFF0u); }, kLength},
        {"compressed size u32 max", [](Bytes& b) { PutU32(b, 8, 0xFFFFFFFFu); }, kLength},
        {"trailing bytes", [](Bytes& b) { b.insert(b.end(), 100, 0xAB); }, ok},
        {"wrong CRC", [](Bytes& b) { b[12] ^= 0xFF; }, ok},
        {"uncompressed size one too small", [&](Bytes& b) { PutU32(b, 4, static_cast<std::uint32_t>(data.size() - 1)); }, kNoRoom},
        {"uncompressed size 0", [](Bytes& b) { PutU32(b, 4, 0); }, kNoRoom},
        {"uncompressed size larger than the data", [&](Bytes& b) { PutU32(b, 4, static_cast<std::uint32_t>(data.size() + 10)); }, ok},
        {"uncompressed size above the cap", [](Bytes& b) { PutU32(b, 4, kMaxUnpackedSize + 1); }, kLength},
        {"uncompressed size beyond deflate's ratio", [&](Bytes& b) { PutU32(b, 4, packed * 1032 + 65); }, kLength},
        {"stream cut short", [&](Bytes& b) { PutU32(b, 8, packed - 5); }, kNoRoom},
        {"stream bytes corrupted", [](Bytes& b) { b[16] ^= 0xFF; }, kCorrupt},
        {"adler-32 trailer wrong", [](Bytes& b) { b.back() ^= 0x01; }, kCorrupt},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy, so the cases stay independent.
        Bytes container = good;
        c.damage(container);
        EXPECT_EQ(Outcome(container), c.expected) << c.what;
    }
}

TEST(SmContainer, PackWritesHeaderAndRoundTrips)
{
    // Includes empty input: even then the zlib stream has bytes, so the container is longer than
    // its header.
    for (const Bytes& data : {Bytes{}, Text("x"), Text("hello, hello, hello"), SampleData()}) {
        Bytes container = PackContainer(data);
        ASSERT_GT(container.size(), kContainerHeaderSize);
        EXPECT_EQ(std::string(container.begin(), container.begin() + 4), std::string("SM\1\0", 4));
        EXPECT_EQ(ReadU32LE(container.data() + 4), data.size());
        EXPECT_EQ(ReadU32LE(container.data() + 8), container.size() - kContainerHeaderSize);
        EXPECT_EQ(ReadU32LE(container.data() + 12), crc32(0, data.data(), static_cast<uInt>(data.size())));
        // The packed size at offset 8 equals the stream length exactly, and the CRC is zlib's
        // crc32 of the unpacked data.
        std::optional<Bytes> back = UnpackContainer(container, true);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, data);
    }
}

TEST(SmContainer, HeaderIsReadOnlyWithMagicAndVersion)
{
    const Bytes good = PackContainer(SampleData());
    struct HeaderCase {
        const char* what;
        std::function<void(Bytes&)> change;
        bool magic;   // HasContainerMagic
        bool header;  // ReadContainerHeader gives the fields
    };
    const HeaderCase cases[] = {
        {"intact", [](Bytes&) {}, true, true},
        {"header alone", [](Bytes& b) { b.resize(16); }, true, true},
        {"15 bytes", [](Bytes& b) { b.resize(15); }, true, false},
        {"magic and version only", [](Bytes& b) { b.resize(4); }, true, false},
        {"3 bytes", [](Bytes& b) { b.resize(3); }, false, false},
        {"empty", [](Bytes& b) { b.clear(); }, false, false},
        {"magic sm", [](Bytes& b) { b[0] = 's'; }, false, false},
        {"version 2", [](Bytes& b) { b[2] = 2; }, false, false},
        {"fourth byte not zero", [](Bytes& b) { b[3] = 1; }, false, false},
    };
    for (const HeaderCase& c : cases) {
        Bytes bytes = good;
        c.change(bytes);
        EXPECT_EQ(HasContainerMagic(bytes), c.magic) << c.what;
        std::optional<ContainerHeader> header = ReadContainerHeader(bytes);
        ASSERT_EQ(header.has_value(), c.header) << c.what;
        if (header) {
            EXPECT_EQ(header->unpackedSize, SampleData().size()) << c.what;
            EXPECT_EQ(header->packedSize, good.size() - kContainerHeaderSize) << c.what;
            EXPECT_EQ(header->crc, ContainerCrc(SampleData())) << c.what;
        }
    }
}

// 0xCBF43926 is the standard CRC-32 check value for "123456789"; the CRC of no bytes is 0.
TEST(SmContainer, CrcIsCrc32)
{
    EXPECT_EQ(ContainerCrc(Text("123456789")), 0xCBF43926u);
    EXPECT_EQ(ContainerCrc(Bytes{}), 0u);
}

TEST(SmContainer, ResultIsWhatZlibProduced)
{
    Bytes data = Text("twelve bytes");
    Bytes container = PackContainer(data);
    // Declares 4000 bytes for 12, and the result still has exactly the 12 that zlib produced.
    PutU32(container, 4, 4000);
    std::optional<Bytes> back = UnpackContainer(container, false);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, data);
}

TEST(SmContainer, FailureGivesNothingAndThrowsNothing)
{
    Bytes container = PackContainer(SampleData());
    container[2] = 2;
    std::optional<Bytes> result;
    EXPECT_NO_THROW(result = UnpackContainer(container, true));
    EXPECT_FALSE(result.has_value());
    // Sixteen zero bytes fail the magic check, and that failure also gives nullopt without
    // throwing.
    EXPECT_NO_THROW(result = UnpackContainer(Bytes(16, 0), false));
    EXPECT_FALSE(result.has_value());
}

TEST(ZipException, TextForEachZlibCode)
{
    const std::pair<int, std::string> table[] = {
        {-5, kNoRoom},
        {-4, "There was not enough memory for compress(uncompress)"},
        {-3, kCorrupt},
        {-2, "The compress level parameter is invalid"},
        {-6, "Compression or uncompression failed"},
        {-1, "Compression or uncompression failed"},
        {2, "Compression or uncompression failed"},
    };
    for (const auto& [code, text] : table)
        EXPECT_EQ(CZipException(code).Text(), text) << code;
}

TEST(MavException, MessageIsCutToBufferAndTo255)
{
    CZipException e(-3);
    char buffer[11];
    unsigned help = 99;
    // An 11-byte buffer keeps 10 characters and the terminator, and the help context is set to 0.
    ASSERT_TRUE(e.GetErrorMessage(buffer, sizeof buffer, &help));
    EXPECT_STREQ(buffer, "The compre");
    EXPECT_EQ(help, 0u);
    EXPECT_EQ(e.ErrorMessage(), kCorrupt);

    // Texts are cut to 255 characters when stored, so even a 1000-character limit returns 255.
    CMavBaseException longText(std::string(400, 'x'));
    EXPECT_EQ(longText.Text().size(), 255u);
    EXPECT_EQ(longText.ErrorMessage(1000).size(), 255u);
}

} // namespace
