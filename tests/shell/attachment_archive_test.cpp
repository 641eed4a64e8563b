/*
 * Checks extracting and listing files from an archive appended after a program's bytes. The tests
 * build the archive with the entry and trailer builders, and WriteExecutable places kProgram
 * before it. Extract calls ExtractAttachment, which writes below working/_extra and returns the
 * resulting path, or an empty path on refusal or damage. When the executable carries no usable
 * archive, requests resolve to files beside the executable instead, with nothing written. Damaged
 * or cut archives must leave only directories or complete, correct files.
 */
#include "shell/attachment_archive.h"
#include "shell/mav_exception.h"
#include "shell/stored_reader.h"

#include "tests/shell/temp_folder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

Bytes AsBytes(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Builds 100000 bytes from a linear congruential sequence: every seventh byte is the state's top
// byte and the rest cycle through 'a' to 'm'. The result compresses without being trivial, so the
// larger stream paths get exercised.
std::string BigContent()
{
    std::string data;
    std::uint32_t x = 12345;
    for (int i = 0; i < 100000; ++i) {
        x = x * 1103515245 + 12345;
        data.push_back(static_cast<char>(i % 7 == 0 ? x >> 24 : 'a' + i % 13));
    }
    return data;
}

// Application/
//   readme.txt  Icons/open.ico  Icons/Sub/deep.bin  big.bin  empty.txt
Bytes SampleRoot()
{
    // Requests are relative to the root folder, which must be named Application;
    // "Application/readme.txt" is therefore refused below.
    return AttachmentFolderEntry(
        u"Application",
        {AttachmentFileEntry(u"readme.txt", AsBytes("hello")),
         AttachmentFolderEntry(u"Icons", {AttachmentFileEntry(u"open.ico", AsBytes(std::string(5000, '\x11'))),
                                          AttachmentFolderEntry(u"Sub", {AttachmentFileEntry(u"deep.bin", AsBytes("deep"))})}),
         AttachmentFileEntry(u"big.bin", AsBytes(BigContent())),
         AttachmentFileEntry(u"empty.txt", {})});
}

const Bytes kProgram = AsBytes("MZ the program itself, any bytes at all");

class AttachmentTest : public ::testing::Test {
protected:
    // Writes the executable: the program followed by tail.
    fs::path WriteExecutable(const Bytes& tail)
    {
        // Each call writes to the same path, so a later WriteExecutable replaces the previous
        // executable.
        fs::path exe = exeFolder / "saver.scr";
        Bytes all = kProgram;
        all.insert(all.end(), tail.begin(), tail.end());
        WriteTestFile(exe, std::string(all.begin(), all.end()));
        return exe;
    }

    fs::path Extract(const fs::path& exe, std::u16string_view request)
    {
        return ExtractAttachment(exe, working.path(), request);
    }

    fs::path Extra(const std::string& relative) { return working / "_extra" / relative; }

    TempFolder exeFolder, working;
};

TEST_F(AttachmentTest, FindsFilesWithEitherSeparatorIgnoringAsciiCase)
{
    // The expected paths use the archive's own spelling and case, not the request's, and either
    // separator is accepted.
    const fs::path exe = WriteExecutable(AttachmentTrailer(SampleRoot()));
    const struct {
        std::u16string request;
        std::string expected;  // below _extra
        std::string content;
    } table[] = {
        {u"readme.txt", "readme.txt", "hello"},
        {u"README.TXT", "readme.txt", "hello"},
        {u"icons/open.ico", "Icons/open.ico", std::string(5000, '\x11')},
        {u"Icons\\open.ico", "Icons/open.ico", std::string(5000, '\x11')},
        {u"ICONS\\sub/DEEP.bin", "Icons/Sub/deep.bin", "deep"},
        {u"big.bin", "big.bin", BigContent()},
        {u"empty.txt", "empty.txt", ""},
    };
    for (const auto& c : table) {
        fs::path result = Extract(exe, c.request);
        EXPECT_EQ(result, Extra(c.expected)) << c.expected;
        EXPECT_EQ(ReadTestFile(result), c.content) << c.expected;
    }
    // Listing shows folders with a trailing slash; after the loop, every requested file is present
    // exactly once.
    EXPECT_EQ(working.Listing(),
              "_extra/ _extra/Icons/ _extra/Icons/Sub/ _extra/Icons/Sub/deep.bin _extra/Icons/open.ico "
              "_extra/big.bin _extra/empty.txt _extra/readme.txt ");
}

TEST_F(AttachmentTest, FolderIsExtractedWithEverythingInIt)
{
    const fs::path exe = WriteExecutable(AttachmentTrailer(SampleRoot()));
    // A folder request extracts its whole subtree and returns the folder path without the trailing
    // separator.
    EXPECT_EQ(Extract(exe, u"icons/"), Extra("Icons"));
    EXPECT_EQ(working.Listing(), "_extra/ _extra/Icons/ _extra/Icons/Sub/ _extra/Icons/Sub/deep.bin _extra/Icons/open.ico ");
    EXPECT_EQ(ReadTestFile(Extra("Icons/Sub/deep.bin")), "deep");
}

TEST_F(AttachmentTest, ExistingFileIsNotExtractedAgain)
{
    const fs::path exe = WriteExecutable(AttachmentTrailer(SampleRoot()));
    const fs::path first = Extract(exe, u"readme.txt");
    WriteTestFile(first, "changed since");
    // A file already extracted is kept as it is, even if changed, and its path is returned again.
    EXPECT_EQ(Extract(exe, u"README.txt"), first);
    EXPECT_EQ(ReadTestFile(first), "changed since");
}

TEST_F(AttachmentTest, RequestsThatNameNothingOrAreNotPlainGiveNothing)
{
    const fs::path exe = WriteExecutable(AttachmentTrailer(SampleRoot()));
    WriteTestFile(exeFolder / "beside.txt", "beside");
    // Refused requests include: empty or missing names, a path through a file, the root's own
    // name, and files beside the executable while an archive exists. Also refused are "." or ".."
    // segments, rooted, UNC and drive paths, device names even with an extension, stream suffixes,
    // doubled separators, and segments of 260 characters.
    for (const std::u16string& request : std::vector<std::u16string>{
             u"", u"missing.txt", u"Icons/missing.ico", u"readme.txt/more", u"Application", u"Application/readme.txt",
             u"beside.txt", u"..\\readme.txt", u"../readme.txt", u"Icons/../readme.txt", u"./readme.txt",
             u"/readme.txt", u"\\readme.txt", u"\\\\server\\share\\readme.txt", u"C:\\readme.txt", u"C:readme.txt",
             u"CON", u"Icons\\nul.ico", u"com1.txt", u"readme.txt:stream", u"Icons//open.ico",
             std::u16string(260, u'r'), u"Icons/" + std::u16string(260, u'o')}) {
        EXPECT_EQ(Extract(exe, request), fs::path()) << std::string(request.begin(), request.end());
    }
    EXPECT_EQ(working.Listing(), "");
}

TEST_F(AttachmentTest, WithoutAnArchiveFilesBesideTheExecutableAreUsed)
{
    WriteTestFile(exeFolder / "beside.txt", "beside");
    fs::create_directory(exeFolder / "Cursors");
    WriteTestFile(exeFolder / "Cursors" / "hand.cur", "cursor");

    // Each tail makes the archive unusable in a different way; flagZero zeroes the last four
    // bytes, which hold the present flag.
    Bytes wrongMagic = AttachmentTrailer(SampleRoot());
    wrongMagic[0] = 'X';
    Bytes rootIsFile = AttachmentTrailer(AttachmentFileEntry(u"Application", AsBytes("x")));
    Bytes otherRoot = AttachmentTrailer(AttachmentFolderEntry(u"Applications", {AttachmentFileEntry(u"beside.txt", AsBytes("x"))}));
    Bytes tooShortForMagic = {'S', 'A', 3, 0, 0, 0, 1, 0, 0, 0};
    Bytes flagZero = AttachmentTrailer(SampleRoot());
    std::fill(flagZero.end() - 4, flagZero.end(), 0);

    const std::pair<const char*, Bytes> executables[] = {
        {"no trailer at all", Bytes(8, 0)},
        {"present flag 0", flagZero},
        {"magic not SAF", wrongMagic},
        {"root is a file", rootIsFile},
        {"root not named Application", otherRoot},
        {"archive shorter than its magic", tooShortForMagic},
    };
    for (const auto& [what, tail] : executables) {
        const fs::path exe = WriteExecutable(tail);
        EXPECT_EQ(Extract(exe, u"beside.txt"), exeFolder / "beside.txt") << what;
        EXPECT_EQ(Extract(exe, u"Cursors/hand.cur"), exeFolder / "Cursors" / "hand.cur") << what;
        EXPECT_EQ(Extract(exe, u"Cursors"), exeFolder / "Cursors") << what;
        EXPECT_EQ(Extract(exe, u"missing.txt"), fs::path()) << what;
        // Even in the fallback, a path that climbs out of the executable's folder is refused.
        EXPECT_EQ(Extract(exe, u"../" + exeFolder.path().filename().u16string() + u"/beside.txt"), fs::path()) << what;
    }
    EXPECT_EQ(working.Listing(), "");

    std::istringstream tiny("MZ");
    // The stream overload receives a size of only 2, too short to hold any trailer, so it falls
    // back to the folder beside the executable.
    EXPECT_EQ(ExtractAttachment(tiny, 2, exeFolder.path(), working.path(), u"beside.txt"), exeFolder / "beside.txt");
}

// Entry bytes written by hand, for damage the builders cannot make.
Bytes RawEntry(std::uint32_t kind, std::u16string_view name, const Bytes& body)
{
    // Lays out an entry by hand: kind (0 for a file and 1 for a folder in these tests), name, a
    // little-endian u32 body size, then the body.
    Bytes out;
    AppendU32LE(out, kind);
    AppendWideText(out, std::u16string(name));
    AppendU32LE(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes Deflated(const std::string& content)
{
    // compressBound gives the largest possible output; the buffer is then shrunk to the size
    // compress reports.
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    Bytes out(size);
    compress(out.data(), &size, reinterpret_cast<const Bytef*>(content.data()), static_cast<uLong>(content.size()));
    out.resize(size);
    return out;
}

Bytes WithCrc(Bytes stream, std::uint32_t crc)
{
    // A file body is the zlib stream followed by the little-endian CRC-32 of the uncompressed
    // content.
    AppendU32LE(stream, crc);
    return stream;
}

std::uint32_t Crc(const std::string& s)
{
    return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

Bytes InRoot(const std::vector<Bytes>& children)
{
    return AttachmentTrailer(AttachmentFolderEntry(u"Application", children));
}

// Damaged archives give nothing and leave no file behind, complete or partial.
TEST_F(AttachmentTest, DamagedArchivesLeaveNothing)
{
    const std::string content = BigContent();
    const Bytes stream = Deflated(content);
    Bytes cutStream(stream.begin(), stream.begin() + stream.size() / 2);
    Bytes corruptStream = stream;
    corruptStream[stream.size() / 3] ^= 0x55;

    Bytes lengthBeyondFile = AttachmentTrailer(SampleRoot());
    {
        // Overwrites the four bytes before the trailing flag, little-endian, with a length larger
        // than the file.
        std::uint32_t huge = 0xFFFFFFF0u;
        for (int i = 0; i < 4; ++i)
            lengthBeyondFile[lengthBeyondFile.size() - 8 + i] = static_cast<std::uint8_t>(huge >> (8 * i));
    }
    Bytes childBeyondParent = InRoot({AttachmentFileEntry(u"f.bin", AsBytes("x"))});
    {
        // The child's size field, just after its name.
        std::size_t at = 4 + 4 + 4 + 24 + 4 + 4 + 4 + 12;
        // Setting the two low bytes of the little-endian size to 0xFF makes the child claim more
        // bytes than its folder holds.
        childBeyondParent[at] = 0xFF;
        childBeyondParent[at + 1] = 0xFF;
    }
    Bytes hugeNameCount = InRoot({RawEntry(0, u"f.bin", WithCrc(Deflated("x"), Crc("x")))});
    // Sets the raw child's name count field to the u32 maximum.
    for (std::size_t i = 0; i < 4; ++i)
        hugeNameCount[4 + 4 + 4 + 24 + 4 + 4 + i] = 0xFF;

    const struct {
        const char* what;
        Bytes tail;
        std::u16string request;
    } table[] = {
        {"archive length beyond the file", lengthBeyondFile, u"readme.txt"},
        {"child larger than its folder", childBeyondParent, u"f.bin"},
        {"name count u32 max", hugeNameCount, u"f.bin"},
        {"file entry of 0 bytes", InRoot({RawEntry(0, u"f.bin", {})}), u"f.bin"},
        {"file entry of 3 bytes", InRoot({RawEntry(0, u"f.bin", {1, 2, 3})}), u"f.bin"},
        {"CRC only", InRoot({RawEntry(0, u"f.bin", WithCrc({}, 0))}), u"f.bin"},
        {"CRC mismatch", InRoot({RawEntry(0, u"f.bin", WithCrc(stream, Crc(content) ^ 1))}), u"f.bin"},
        {"stream cut short", InRoot({RawEntry(0, u"f.bin", WithCrc(cutStream, Crc(content)))}), u"f.bin"},
        {"stream corrupted", InRoot({RawEntry(0, u"f.bin", WithCrc(corruptStream, Crc(content)))}), u"f.bin"},
        {"not a zlib stream", InRoot({RawEntry(0, u"f.bin", WithCrc(AsBytes("plain text, not zlib"), 0))}), u"f.bin"},
        {"bad name inside a requested folder", InRoot({RawEntry(1, u"dir", RawEntry(0, u"..", WithCrc(Deflated("x"), Crc("x"))))}), u"dir"},
        {"device name inside a requested folder", InRoot({RawEntry(1, u"dir", RawEntry(0, u"NUL.txt", WithCrc(Deflated("x"), Crc("x"))))}), u"dir"},
        {"separator in a name inside a requested folder", InRoot({RawEntry(1, u"dir", RawEntry(0, u"a\\b", WithCrc(Deflated("x"), Crc("x"))))}), u"dir"},
        {"folder whose last child is cut", InRoot({RawEntry(1, u"dir", Bytes{0, 0, 0, 0, 2, 0})}), u"dir"},
    };
    for (const auto& c : table) {
        const fs::path exe = WriteExecutable(c.tail);
        EXPECT_EQ(Extract(exe, c.request), fs::path()) << c.what;
        // After a refused case only directories may remain, and _extra is removed so that each
        // case starts empty.
        for (const auto& entry : fs::recursive_directory_iterator(working.path()))
            EXPECT_TRUE(entry.is_directory()) << c.what << ": left " << entry.path();
        fs::remove_all(working / "_extra");
    }
}

TEST_F(AttachmentTest, SomethingInTheWayIsNotReplaced)
{
    const fs::path exe = WriteExecutable(AttachmentTrailer(SampleRoot()));
    // A directory standing where a file belongs, or a file where a folder belongs, is left
    // untouched and the request fails.
    fs::create_directories(Extra("readme.txt"));
    EXPECT_EQ(Extract(exe, u"readme.txt"), fs::path());
    EXPECT_TRUE(fs::is_directory(Extra("readme.txt")));
    WriteTestFile(Extra("Icons"), "a file where a folder belongs");
    EXPECT_EQ(Extract(exe, u"Icons/open.ico"), fs::path());
    EXPECT_EQ(ReadTestFile(Extra("Icons")), "a file where a folder belongs");
}

// An archive cut at any length is either refused or gives only complete files.
TEST_F(AttachmentTest, ArchiveCutAtEveryLengthGivesOnlyCompleteFiles)
{
    const Bytes root = AttachmentFolderEntry(
        u"Application", {AttachmentFileEntry(u"a.txt", AsBytes("alpha")),
                         AttachmentFolderEntry(u"dir", {AttachmentFileEntry(u"b.txt", AsBytes("bravo bravo")),
                                                        AttachmentFileEntry(u"c.txt", AsBytes("charlie"))})});
    const std::map<std::string, std::string> complete = {
        {"a.txt", "alpha"}, {"dir/b.txt", "bravo bravo"}, {"dir/c.txt", "charlie"}};
    // Tries every prefix of the root, including the empty one; the trailer is built around the cut
    // bytes, so only the entry data is short. Each request must either fail or return an existing
    // path, and any file left must match its complete content.
    for (std::size_t length = 0; length < root.size(); ++length) {
        Bytes cutRoot(root.begin(), root.begin() + length);
        const fs::path exe = WriteExecutable(AttachmentTrailer(cutRoot));
        for (std::u16string_view request : {u"a.txt", u"dir", u"dir/c.txt"}) {
            fs::path result = Extract(exe, request);
            EXPECT_TRUE(result.empty() || fs::exists(result)) << length;
        }
        for (const auto& entry : fs::recursive_directory_iterator(working.path())) {
            if (entry.is_directory())
                continue;
            std::string relative = entry.path().lexically_relative(working / "_extra").generic_string();
            ASSERT_TRUE(complete.count(relative)) << length << ": " << relative;
            EXPECT_EQ(ReadTestFile(entry.path()), complete.at(relative)) << length;
        }
        fs::remove_all(working / "_extra");
    }
}

TEST(AttachmentListing, ShowsEveryEntryOrNothingWithoutAnArchive)
{
    // The listing reads from a string stream that is the program marker "MZ" followed by the tail,
    // and it is given the whole size.
    auto list = [](const Bytes& tail) {
        std::string file = "MZ" + std::string(tail.begin(), tail.end());
        std::istringstream in(file);
        return ListAttachments(in, file.size());
    };
    const Bytes root = AttachmentFolderEntry(
        u"Application", {AttachmentFileEntry(u"a.txt", AsBytes("alpha")),
                         AttachmentFolderEntry(u"dir", {AttachmentFolderEntry(u"Sub", {AttachmentFileEntry(u"c.bin", {})})}),
                         AttachmentFolderEntry(u"empty", {})});
    auto entries = list(AttachmentTrailer(root));
    ASSERT_TRUE(entries.has_value());
    std::u16string shown;
    for (const AttachmentListing& e : *entries)
        shown += e.path + (e.folder ? u"\\ " : u" ");
    // Paths omit the root and use backslashes, folders are marked by a trailing separator, and
    // entries come depth first in archive order.
    EXPECT_EQ(shown, u"a.txt dir\\ dir\\Sub\\ dir\\Sub\\c.bin empty\\ ");
    // storedSize counts only the entry's stored body; the subtraction removes the 24 header bytes
    // the builder writes for the name a.txt.
    EXPECT_EQ(entries->front().storedSize, AttachmentFileEntry(u"a.txt", AsBytes("alpha")).size() - 4 - 4 - 12 - 4);

    // A missing archive or a wrong root name gives no value, while a bad name or a cut archive
    // throws CMavBaseException.
    EXPECT_FALSE(list(Bytes(8, 0)).has_value());
    EXPECT_FALSE(list(AttachmentTrailer(AttachmentFolderEntry(u"Other", {}))).has_value());
    Bytes badName = AttachmentTrailer(AttachmentFolderEntry(u"Application", {RawEntry(1, u"..", {})}));
    EXPECT_THROW(list(badName), CMavBaseException);
    Bytes cut = AttachmentTrailer(ByteView(root).first(root.size() - 1));
    EXPECT_THROW(list(cut), CMavBaseException);
}

TEST_F(AttachmentTest, PackedFolderExtractsToTheSameTree)
{
    TempFolder source;
    WriteTestFile(source / "one.txt", "1");
    fs::create_directories(source / "Sub" / "Deeper");
    WriteTestFile(source / "Sub" / "two.bin", std::string(70000, '\2'));
    WriteTestFile(source / "Sub" / "Deeper" / "three.txt", "");
    // PackAttachmentFolder archives a real directory tree, and the extracted tree must match it,
    // including the empty file and the 70000-byte file; "sub" finds "Sub" regardless of case.
    const fs::path exe = WriteExecutable(PackAttachmentFolder(source.path()));
    EXPECT_EQ(Extract(exe, u"sub"), Extra("Sub"));
    EXPECT_EQ(Extract(exe, u"one.txt"), Extra("one.txt"));
    EXPECT_EQ(working.Listing(), "_extra/ _extra/Sub/ _extra/Sub/Deeper/ _extra/Sub/Deeper/three.txt _extra/Sub/two.bin _extra/one.txt ");
    EXPECT_EQ(ReadTestFile(Extra("Sub/two.bin")), std::string(70000, '\2'));
}

} // namespace
