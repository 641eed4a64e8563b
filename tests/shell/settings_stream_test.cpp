/*
 * Tests turning a Settings record into the settings byte stream and back. WriteSettingsStream
 * makes the bytes. ParseSettingsStream reads them over a base record and throws CMavBaseException
 * on damage. ReadSettingsStream also writes each carried file into a working folder and points the
 * record's path at it. The layout tests use byte offsets in the stream of a default record. The
 * damage tests change that stream with Splice and PutU32 and compare the exact failure text, or
 * check that a refused stream leaves both the record and the folder as they were.
 */
#include "shell/mav_exception.h"
#include "shell/settings_stream.h"
#include "shell/stored_reader.h"

#include "tests/shell/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

// A record with a distinct value in every field. Texts cover absent, empty,
// ASCII and Windows-1252 characters; files are left to the caller.
Settings FullRecord()
{
    // Every field differs from its default value, so any field that the round trip drops or swaps
    // makes the comparison fail.
    Settings r;
    r.productName = "Aquarium";
    r.extraText1 = std::nullopt;
    // Two bytes above 0x7F, which must survive the change to 16-bit text and back.
    r.companyName = "Caf\xE9 Soft \x80";
    r.legalNotice = "";
    r.extraText2 = "two";
    r.extraText3 = std::nullopt;
    r.version = "1.2.3";
    r.wakeUpMethod = kWakeMouseMove | kWakeHotKey;
    r.optionFlags = kOptionBackgroundColour | kOptionKeepMovieSize;
    r.hotKeyKey = 0x7B;
    r.hotKeyModifiers = kHotKeyCtrl | kHotKeyShift;
    r.backgroundColour = 0x00123456;
    r.previewKind = kPreviewFile;
    r.helpPresent = 1;
    r.siteCaption = "Our site";
    r.siteAddress = "http://example.invalid/";
    r.mailCaption = std::nullopt;
    r.mailAddress = "someone@example.invalid";
    r.siteLinkColour = 0xFF0000;
    r.mailLinkColour = 0x00FF00;
    r.siteLinkFont = {-12, 0, 0, 0, 700, 1, 1, 0, 0, 3, 2, 1, 34, "Tahoma"};
    // A face name of exactly kMaxFaceName characters is still written. The writer test shows that
    // one more is refused.
    r.mailLinkFont = {-11, 5, 900, 900, 400, 0, 0, 1, 238, 0, 0, 4, 0, std::string(kMaxFaceName, 'F')};
    r.aboutFlags = kAboutShowFile | kAboutTransparentBitmap;
    r.aboutValue = 0xDEADBEEF;
    // At exactly kMaxFixedText the text is still accepted. kMaxFixedText + 1 makes the writer
    // throw.
    r.aboutText = std::string(kMaxFixedText, 'a');
    r.buildValue1 = 1;
    r.buildText1 = "build one";
    // The largest 32-bit values here and in buildSmall1 check that the top bits are not lost.
    r.buildValue2 = 0xFFFFFFFF;
    r.buildTime = {2026, 12, 6, 12, 23, 59, 58, 999};
    r.buildValue3 = 3;
    r.buildText2 = "";
    r.buildSmall1 = 0xFFFF;
    r.buildSmall2 = 7;
    return r;
}

// A text is a 32-bit little-endian count of 16-bit units, with the closing NUL counted, followed
// by those units. So u"" gives the count 1 and two zero bytes, 6 bytes in all.
Bytes Wide(std::u16string_view text)
{
    Bytes out;
    AppendWideText(out, std::u16string(text));
    return out;
}

// A carried file is its name as a text, then a 32-bit size, then the content. FileBytes(u"", "")
// is 6 + 4 = 10 bytes, which is kEmptyFileSize.
Bytes FileBytes(std::u16string_view name, const std::string& content)
{
    Bytes out = Wide(name);
    AppendU32LE(out, static_cast<std::uint32_t>(content.size()));
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

// The stream is taken by value, so the caller's copy is unchanged. The range at to at + length
// must lie inside the stream.
Bytes Splice(Bytes stream, std::size_t at, std::size_t length, const Bytes& with)
{
    stream.erase(stream.begin() + at, stream.begin() + at + length);
    stream.insert(stream.begin() + at, with.begin(), with.end());
    return stream;
}

// Overwrites four bytes in place, lowest byte first, and never grows the buffer. For example,
// 0x80000001 becomes 01 00 00 80.
void PutU32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Offsets in the stream of a default record: absent texts take 4 bytes, empty
// ones and empty files' names 6, an empty file 10.
constexpr std::size_t kFirstText = 0;
constexpr std::size_t kPreviewFileAt = 48;
constexpr std::size_t kEmptyFileSize = 10;
constexpr std::size_t kSiteFaceAt = 96 + 28;
constexpr std::size_t kAboutTextAt = 182;
// The two-byte absent count puts kPreviewFileAt and the bytes after it further along, so these
// offsets hold only for a default record.
constexpr std::size_t kDefaultStreamSize = 230;

// "ok" or the text of the failure.
std::string ParseOutcome(const Bytes& stream)
{
    // The base is a default record. Only CMavBaseException is caught, so any other exception still
    // fails the test.
    try {
        ParseSettingsStream(stream, Settings{});
        return "ok";
    } catch (const CMavBaseException& e) {
        return e.Text();
    }
}

TEST(SettingsStream, DefaultRecordLayout)
{
    const Bytes stream = WriteSettingsStream(Settings{});
    ASSERT_EQ(stream.size(), kDefaultStreamSize);
    // The product name is the first text. When it is absent, only the count 0 is written.
    EXPECT_EQ(ReadU32LE(stream.data() + kFirstText), 0u) << "an absent text is n = 0";
    // An empty preview path is written as a file with an empty name and no content.
    EXPECT_EQ(Bytes(stream.begin() + kPreviewFileAt, stream.begin() + kPreviewFileAt + kEmptyFileSize),
              FileBytes(u"", ""));
    EXPECT_EQ(Bytes(stream.begin() + kSiteFaceAt, stream.begin() + kSiteFaceAt + 6), Wide(u""));
    EXPECT_EQ(Bytes(stream.begin() + kAboutTextAt, stream.begin() + kAboutTextAt + 6), Wide(u""));
}

TEST(SettingsStream, EveryFieldRoundTripsWithItsFiles)
{
    // The files come from a different folder than the one they are read into. So the paths that
    // come back must point into the working folder, under their bare names.
    TempFolder source, working;
    Settings record = FullRecord();
    record.previewFile = source / "preview.bmp";
    record.helpFile = source / "help.chm";
    record.aboutFile = source / "about.htm";
    // The length is given explicitly so that the NUL byte inside stays in the content.
    WriteTestFile(record.previewFile, std::string("BM\0\1\2", 5));
    WriteTestFile(record.helpFile, std::string(10000, 'h'));
    WriteTestFile(record.aboutFile, "<html></html>");

    const Bytes stream = WriteSettingsStream(record);
    Settings back;
    ReadSettingsStream(back, stream, working.path());

    // Only the three paths change, to the working folder. Every other field must match the
    // original exactly.
    Settings expected = record;
    expected.previewFile = working / "preview.bmp";
    expected.helpFile = working / "help.chm";
    expected.aboutFile = working / "about.htm";
    EXPECT_EQ(back, expected);
    EXPECT_EQ(ReadTestFile(back.previewFile), std::string("BM\0\1\2", 5));
    EXPECT_EQ(ReadTestFile(back.helpFile), std::string(10000, 'h'));
    EXPECT_EQ(ReadTestFile(back.aboutFile), "<html></html>");
    // Writing the record again gives the same bytes, so names and content come back unchanged.
    EXPECT_EQ(WriteSettingsStream(back), stream);
}

TEST(SettingsStream, AbsentTextKeepsTheFieldAndIsWrittenAbsentAgain)
{
    const Bytes stream = WriteSettingsStream(Settings{});
    Settings base;
    // The stream's texts are all absent. An optional text then keeps the base's value, while a
    // plain string field such as aboutText becomes empty.
    base.productName = "kept";
    base.aboutText = "fixed fields become empty";
    Settings read = ParseSettingsStream(stream, base).record;
    EXPECT_EQ(read.productName, std::optional<std::string>("kept"));
    EXPECT_EQ(read.extraText1, std::nullopt);
    EXPECT_EQ(read.aboutText, "");
    // After the read, the absent text is still written as the count 0 and not as an empty text.
    EXPECT_EQ(ReadU32LE(WriteSettingsStream(ParseSettingsStream(stream, Settings{}).record).data()), 0u);

    Settings empty;
    // An empty text is 6 bytes, not 4. On reading it replaces the base's value rather than keeping
    // it.
    empty.productName = "";
    const Bytes withEmpty = WriteSettingsStream(empty);
    EXPECT_EQ(Bytes(withEmpty.begin(), withEmpty.begin() + 6), Wide(u""));
    EXPECT_EQ(ParseSettingsStream(withEmpty, base).record.productName, std::optional<std::string>(""));
}

TEST(SettingsStream, EmptyOrMissingFileCarriesNoNameAndKeepsThePath)
{
    TempFolder source, working;
    Settings record;
    // A missing path, an empty file and a folder are each written without a name and with size 0.
    record.previewFile = source / "gone.bmp";  // names nothing
    record.helpFile = source / "empty.chm";
    record.aboutFile = source.path();  // a folder, not a file
    WriteTestFile(record.helpFile, "");
    const Bytes stream = WriteSettingsStream(record);
    EXPECT_EQ(Bytes(stream.begin() + kPreviewFileAt, stream.begin() + kPreviewFileAt + kEmptyFileSize),
              FileBytes(u"", ""));
    const std::size_t aboutAt = kAboutTextAt - kEmptyFileSize + FileBytes(u"empty.chm", "").size() - kEmptyFileSize;
    EXPECT_EQ(Bytes(stream.begin() + aboutAt, stream.begin() + aboutAt + kEmptyFileSize), FileBytes(u"", ""));

    Settings back;
    // An entry without a name leaves the path the record already had. The empty preview path stays
    // empty, and nothing is written to the working folder.
    back.helpFile = "/kept/as/it/was";
    ReadSettingsStream(back, stream, working.path());
    EXPECT_EQ(back.previewFile, fs::path());
    EXPECT_EQ(back.helpFile, fs::path("/kept/as/it/was"));
    EXPECT_EQ(working.Listing(), "");
}

// A stream cut anywhere is damaged; nothing of it reaches the record or the disk.
TEST(SettingsStream, TruncatedAtEveryOffsetChangesNothing)
{
    TempFolder source, working;
    Settings record = FullRecord();
    record.previewFile = source / "p.bmp";
    record.aboutFile = source / "a.htm";
    WriteTestFile(record.previewFile, "preview");
    WriteTestFile(record.aboutFile, "about");
    const Bytes stream = WriteSettingsStream(record);

    Settings target;
    target.productName = "unchanged";
    const Settings before = target;
    // Every length from 0 to one byte short of the whole stream must fail. The ASSERTs stop at the
    // first length that changes the record or the folder.
    for (std::size_t length = 0; length < stream.size(); ++length) {
        Bytes cut(stream.begin(), stream.begin() + length);
        try {
            ReadSettingsStream(target, cut, working.path());
            ADD_FAILURE() << "accepted a stream cut to " << length << " bytes";
        } catch (const CMavBaseException& e) {
            // Every damage message starts with this prefix, followed by the byte where the damage
            // was found.
            EXPECT_EQ(e.Text().rfind("Damaged settings data: ", 0), 0u) << e.Text();
        }
        ASSERT_EQ(target, before) << length;
        ASSERT_EQ(working.Listing(), "") << length;
    }
}

// The label of a case, how it changes the good stream, and the expected outcome: "ok" or the
// failure text.
struct HostileCase {
    const char* what;
    std::function<Bytes(const Bytes&)> make;
    std::string expected;
};

TEST(SettingsStream, HostileStreams)
{
    const Bytes good = WriteSettingsStream(Settings{});
    // Swaps the 10-byte empty preview entry for a file entry with this name and content.
    auto preview = [](std::u16string name, const std::string& content) {
        return [=](const Bytes& s) { return Splice(s, kPreviewFileAt, kEmptyFileSize, FileBytes(name, content)); };
    };
    auto badName = [](std::size_t at) { return "Damaged settings data: bad file name at byte " + std::to_string(at); };
    // The first count fills bytes 0 to 3, so a count that reaches past the stream is reported at
    // byte 4.
    const std::string truncatedAt0 = "Damaged settings data: truncated at byte 4";

    // A count of 0x80000001 units is 0x100000002 bytes, which would be 2 if it wrapped in 32 bits.
    // It must still be reported as truncated. A count of s.size() / 2 = 115 units needs 230 bytes
    // after the 4-byte count, which is more than the stream has.
    const HostileCase cases[] = {
        {"intact", [](const Bytes& s) { return s; }, "ok"},
        {"text count u32 max", [](const Bytes& s) { Bytes b = s; PutU32(b, 0, 0xFFFFFFFF); return b; }, truncatedAt0},
        {"text count whose byte size wraps in 32 bits", [](const Bytes& s) { Bytes b = s; PutU32(b, 0, 0x80000001); return b; }, truncatedAt0},
        {"text count one past the end", [&](const Bytes& s) { Bytes b = s; PutU32(b, 0, static_cast<std::uint32_t>(s.size() / 2)); return b; }, truncatedAt0},
        {"text without its NUL", [](const Bytes& s) { return Splice(s, 0, 4, Bytes{1, 0, 0, 0, 'x', 0}); },
         "Damaged settings data: text without its NUL at byte 0"},
        {"one byte after the end", [](const Bytes& s) { Bytes b = s; b.push_back(0); return b; },
         "Damaged settings data: bytes after the end at byte " + std::to_string(kDefaultStreamSize)},
        {"file size u32 max", [](const Bytes& s) { Bytes b = s; PutU32(b, kPreviewFileAt + 6, 0xFFFFFFFF); return b; },
         "Damaged settings data: truncated at byte " + std::to_string(kPreviewFileAt + 10)},
        {"file with content and no name", preview(u"", "data"),
         "Damaged settings data: file without a name at byte " + std::to_string(kPreviewFileAt)},
        {"file with content and an absent name",
         [](const Bytes& s) { Bytes b = Splice(s, kPreviewFileAt, 6, Bytes{0, 0, 0, 0}); PutU32(b, kPreviewFileAt + 4, 1); b.insert(b.begin() + kPreviewFileAt + 8, 'x'); return b; },
         "Damaged settings data: file without a name at byte " + std::to_string(kPreviewFileAt)},
        {"plain name", preview(u"preview.bmp", "x"), "ok"},
        {"empty file with a plain name", preview(u"preview.bmp", ""), "ok"},
        {"parent folder", preview(u"..", "x"), badName(kPreviewFileAt)},
        {"current folder", preview(u".", "x"), badName(kPreviewFileAt)},
        {"dot dot backslash", preview(u"..\\evil.dll", "x"), badName(kPreviewFileAt)},
        {"dot dot slash", preview(u"../evil.dll", "x"), badName(kPreviewFileAt)},
        {"folder inside", preview(u"sub\\a.bmp", "x"), badName(kPreviewFileAt)},
        {"slash inside", preview(u"sub/a.bmp", "x"), badName(kPreviewFileAt)},
        {"leading backslash", preview(u"\\a.bmp", "x"), badName(kPreviewFileAt)},
        {"absolute path", preview(u"/etc/passwd", "x"), badName(kPreviewFileAt)},
        {"drive letter", preview(u"C:a.bmp", "x"), badName(kPreviewFileAt)},
        {"drive root", preview(u"C:\\a.bmp", "x"), badName(kPreviewFileAt)},
        {"device name", preview(u"CON", "x"), badName(kPreviewFileAt)},
        {"device name with extension", preview(u"nul.txt", "x"), badName(kPreviewFileAt)},
        {"serial port", preview(u"COM1.bmp", "x"), badName(kPreviewFileAt)},
        {"name of 256 characters", preview(std::u16string(256, u'n'), "x"), badName(kPreviewFileAt)},
        {"name with a control character", preview(u"a\tb", "x"), badName(kPreviewFileAt)},
        {"name ending in a dot", preview(u"a.", "x"), badName(kPreviewFileAt)},
        {"bad name on an empty file", preview(u"..", ""), badName(kPreviewFileAt)},
        {"face name of 32 characters", [](const Bytes& s) { return Splice(s, kSiteFaceAt, 6, Wide(std::u16string(32, u'F'))); },
         "Damaged settings data: text too long for its field at byte " + std::to_string(kSiteFaceAt)},
        {"face name of 31 characters", [](const Bytes& s) { return Splice(s, kSiteFaceAt, 6, Wide(std::u16string(31, u'F'))); }, "ok"},
        {"About text of 260 characters", [](const Bytes& s) { return Splice(s, kAboutTextAt, 6, Wide(std::u16string(260, u'a'))); },
         "Damaged settings data: text too long for its field at byte " + std::to_string(kAboutTextAt)},
        {"About text of 259 characters", [](const Bytes& s) { return Splice(s, kAboutTextAt, 6, Wide(std::u16string(259, u'a'))); }, "ok"},
    };
    for (const HostileCase& c : cases) {
        // Each case starts from an unchanged copy of the good stream.
        EXPECT_EQ(ParseOutcome(c.make(good)), c.expected) << c.what;
    }
}

TEST(SettingsStream, TextEndsAtItsFirstNul)
{
    // The count covers four units: x, NUL, y, NUL. The text is read only up to its first NUL, so
    // it is "x".
    Bytes stream = Splice(WriteSettingsStream(Settings{}), 0, 4, Bytes{4, 0, 0, 0, 'x', 0, 0, 0, 'y', 0, 0, 0});
    EXPECT_EQ(ParseSettingsStream(stream, Settings{}).record.productName, std::optional<std::string>("x"));
    Settings record;
    record.productName = std::string("x\0y", 3);
    const Bytes written = WriteSettingsStream(record);
    // The writer also stops at the first NUL, so the count is 2, for x and its NUL.
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 8), (Bytes{2, 0, 0, 0, 'x', 0, 0, 0}));
}

TEST(SettingsStream, PathsThatWouldBeTooLongAreRefusedBeforeAnythingIsWritten)
{
    TempFolder working;
    fs::path deep = working.path();
    // The folder's path is at least 150 characters. With a name of 120 characters the joined path
    // is refused, and neither the record nor the folder may change.
    while (deep.native().size() < 150)
        deep /= "deeper";
    fs::create_directories(deep);
    const Bytes stream = Splice(WriteSettingsStream(Settings{}), kPreviewFileAt, kEmptyFileSize,
                                FileBytes(std::u16string(120, u'n'), "content"));
    Settings record;
    EXPECT_THROW(ReadSettingsStream(record, stream, deep), CMavBaseException);
    EXPECT_EQ(record, Settings{});
    EXPECT_TRUE(fs::is_empty(deep));
    // The same stream is accepted in a shorter folder, so it is the joined length that is refused,
    // not the name.
    ReadSettingsStream(record, stream, working.path());
    EXPECT_EQ(ReadTestFile(record.previewFile), "content");
}

TEST(SettingsStream, WriterRefusesWhatTheReaderWouldRefuse)
{
    Settings longAbout;
    // Each record is one character over a limit that the reader also checks, so the writer throws
    // instead of making a stream that the reader would refuse.
    longAbout.aboutText = std::string(kMaxFixedText + 1, 'a');
    Settings longText;
    longText.buildText2 = std::string(kMaxFixedText + 1, 'b');
    Settings longFace;
    longFace.mailLinkFont.faceName = std::string(kMaxFaceName + 1, 'f');
    for (const Settings* r : {&longAbout, &longText, &longFace})
        EXPECT_THROW(WriteSettingsStream(*r), CMavBaseException);
}

TEST(SettingsStream, FileReplacesOneOfTheSameName)
{
    TempFolder working;
    // The old file is longer than the new content. Reading only "new" afterwards shows the file
    // was replaced, with no old bytes left at its end.
    WriteTestFile(working / "p.bmp", "old and longer");
    const Bytes stream = Splice(WriteSettingsStream(Settings{}), kPreviewFileAt, kEmptyFileSize, FileBytes(u"p.bmp", "new"));
    Settings record;
    ReadSettingsStream(record, stream, working.path());
    EXPECT_EQ(ReadTestFile(working / "p.bmp"), "new");
    // Only the one file is left, with no copy or temporary file beside it.
    EXPECT_EQ(working.Listing(), "p.bmp ");
}

} // namespace
