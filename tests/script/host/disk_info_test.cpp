// DiskInfo: the drives' IDENTIFY answers decoded (byte order, trailing
// blanks, drive type, geometry), and the class over a drive table that the
// test's gatherer fills: which indexes give objects, when the table is
// gathered again, and what the objects read and ignore.
#include "tests/script/builtins/script_test.h"

#include "script/host/disk_info.h"
#include "script/host/drive_identity.h"

#include <string>
#include <vector>

namespace zelph::test {
namespace {

// An IDENTIFY answer: the words given, texts stored as the drives do (two
// characters a word, the first in the high byte, padded with blanks).
class IdentifyAnswer {
public:
    // Stores the value low byte first, so Word(0, 0x0040) puts 0x40 at byte 0 and 0x00 at byte 1;
    // index must stay below kIdentifyBytes / 2.
    IdentifyAnswer& Word(std::size_t index, std::uint16_t value)
    {
        bytes_[2 * index] = static_cast<std::uint8_t>(value);
        bytes_[2 * index + 1] = static_cast<std::uint8_t>(value >> 8);
        return *this;
    }
    // The text is cut or blank-padded to exactly two characters a word, then each pair becomes one
    // word with its first character high: "AB" gives 0x4142, stored as 0x42 then 0x41.
    IdentifyAnswer& Text(std::size_t first, std::size_t words, std::string text)
    {
        text.resize(2 * words, ' ');
        for (std::size_t i = 0; i < words; ++i)
            Word(first + i, static_cast<std::uint16_t>(static_cast<std::uint8_t>(text[2 * i]) << 8 |
                                                       static_cast<std::uint8_t>(text[2 * i + 1])));
        return *this;
    }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    // Starts as kIdentifyBytes zero bytes, so every word not set reads as 0.
    std::vector<std::uint8_t> bytes_ = std::vector<std::uint8_t>(kIdentifyBytes);
};

// Word 0 gives the drive type, words 1, 3 and 6 cylinders, heads and sectors, word 21 the buffer
// in 512-byte units, and the texts sit at words 10, 23 and 27, as the expectations below bear out.
IdentifyAnswer TypicalDisk()
{
    return IdentifyAnswer()
        .Word(0, 0x0040)
        .Word(1, 16383)
        .Word(3, 16)
        .Word(6, 63)
        .Word(21, 0x0200)
        .Text(10, 10, "     WD-WCAV12345678")
        .Text(23, 4, "05.01D05")
        .Text(27, 20, "WDC WD5000AAKS-00V1A0");
}

TEST(IdentifyAnswerDecoding, TextsTakeTheHighByteFirstAndLoseTrailingBlanks)
{
    const DriveIdentity id = DecodeIdentify(TypicalDisk().Bytes());
    EXPECT_EQ(id.modelNumber, "WDC WD5000AAKS-00V1A0");
    EXPECT_EQ(id.serialNumber, "     WD-WCAV12345678") << "leading blanks stay";
    EXPECT_EQ(id.revisionNumber, "05.01D05");
    EXPECT_EQ(id.driveType, "Fixed");
    // 0x200 units of 512 bytes is 262144, the figure the class test reads back.
    EXPECT_EQ(id.bufferSize, 0x200 * 512);
    EXPECT_EQ(id.cylinders, 16383);
    EXPECT_EQ(id.heads, 16);
    EXPECT_EQ(id.sectors, 63);

    const DriveIdentity odd = DecodeIdentify(IdentifyAnswer().Text(27, 20, "ABC").Text(23, 4, "1.0").Bytes());
    EXPECT_EQ(odd.modelNumber, "ABC");
    EXPECT_EQ(odd.revisionNumber, "1.0");
    using namespace std::string_literals;
    // The s suffix keeps the embedded zeros in the string; a plain literal would end at the first
    // one.
    const DriveIdentity zeros = DecodeIdentify(IdentifyAnswer().Text(27, 20, "MODEL X \0\0JUNK"s).Bytes());
    EXPECT_EQ(zeros.modelNumber, "MODEL X") << "a zero byte ends the text";
    // An eight-character revision fills all four words, so no blank or zero marks its end; 0xFFFF
    // would read as -1 if the word were taken as signed.
    const DriveIdentity full = DecodeIdentify(IdentifyAnswer().Text(23, 4, "12345678").Word(1, 0xFFFF).Bytes());
    EXPECT_EQ(full.revisionNumber, "12345678");
    EXPECT_EQ(full.cylinders, 65535) << "words are unsigned";
    // 65535 * 512 is 33553920: the product is not cut back to 16 bits.
    EXPECT_EQ(DecodeIdentify(IdentifyAnswer().Word(21, 0xFFFF).Bytes()).bufferSize, 65535 * 512);
}

TEST(IdentifyAnswerDecoding, TheDriveTypeComesFromTheFirstWord)
{
    // Bit 7 (0x80) gives Removable even with bit 6 also set; bit 6 (0x40) alone gives Fixed, also
    // in 0x8540 with high-byte bits set; 0xFF3F has both bits clear, so it is Unknown like 0.
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0x0080, "Removable"}, {0x00C0, "Removable"}, {0x0040, "Fixed"}, {0x8540, "Fixed"},
        {0x0000, "Unknown"},   {0xFF3F, "Unknown"},
    };
    for (const auto& [word, type] : cases) {
        SCOPED_TRACE(word);
        EXPECT_EQ(DecodeIdentify(IdentifyAnswer().Word(0, word).Bytes()).driveType, type);
    }
}

TEST(IdentifyAnswerDecoding, AShortAnswerReadsAsNothing)
{
    std::vector<std::uint8_t> shortAnswer = TypicalDisk().Bytes();
    // One byte short of kIdentifyBytes is enough for the whole answer to be ignored rather than
    // decoded in part.
    shortAnswer.resize(kIdentifyBytes - 1);
    const DriveIdentity id = DecodeIdentify(shortAnswer);
    EXPECT_EQ(id.modelNumber, "");
    EXPECT_EQ(id.driveType, "Unknown");
    EXPECT_EQ(id.cylinders, 0);
    EXPECT_EQ(DecodeIdentify({}).serialNumber, "");
}

// ---- the class

IdentifyAnswers g_answers;
// Counts TestGatherer calls, so tests can tell when the class gathered the table again.
int g_gathered = 0;

// Returns the table as it stands at the call, so a test can change g_answers between runs and see
// the effect of a later gathering.
IdentifyAnswers TestGatherer()
{
    ++g_gathered;
    return g_answers;
}

void RegisterTestDiskInfo(Context* ctx)
{
    RegisterDiskInfoClass(ctx, TestGatherer);
}

const Registration kTestRegistrations[] = {RegisterTestDiskInfo};

class DiskInfoClass : public ScriptTest {
protected:
    // Both globals outlive each test, so they are cleared here; otherwise one test's drives and
    // count would carry into the next.
    DiskInfoClass() : ScriptTest(kTestRegistrations)
    {
        g_answers = {};
        g_gathered = 0;
    }
};

TEST_F(DiskInfoClass, WithoutAnyDriveEveryIndexIsNullAndEveryRequestGathers)
{
    EXPECT_EQ(Run("DiskInfo();"), "null");
    EXPECT_EQ(Run("new DiskInfo();"), "null");
    EXPECT_EQ(Run("new DiskInfo(3);"), "null");
    // Three requests, three gatherings: an empty table is not kept, so each new request asks
    // again.
    EXPECT_EQ(g_gathered, 3);
    EXPECT_EQ(Run("DiskInfo.toString();"), "\"[object DiskInfo]\"");
}

TEST_F(DiskInfoClass, IndexesOutsideZeroToThreeAndOtherArgumentsGiveNull)
{
    g_answers[0] = TypicalDisk().Bytes();
    const char* const scripts[] = {"DiskInfo(7);",      "new DiskInfo(4);",   "DiskInfo(-1);",
                                   "DiskInfo('0');",    "DiskInfo(0.0);",     "DiskInfo(null);",
                                   "DiskInfo(undefined);", "DiskInfo({});",   "DiskInfo(4294967296);",
                                   "DiskInfo(-9223372036854775808);",         "new DiskInfo(NaN);"};
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        EXPECT_EQ(Run(script), "null");
    }
    // The index is checked before gathering, so none of these scripts calls TestGatherer.
    EXPECT_EQ(g_gathered, 0) << "nothing is asked of the drives for a bad index";
}

TEST_F(DiskInfoClass, ObjectsReadTheirDrivesEntry)
{
    g_answers[0] = TypicalDisk().Bytes();
    // Index 2 is filled too, with bit 7 set for a removable type and only a model text.
    g_answers[2] = IdentifyAnswer().Word(0, 0x0080).Text(27, 20, "ZIP 100").Bytes();
    EXPECT_EQ(Run("d = new DiskInfo(); [d.modelNumber, d.serialNumber, d.revisionNumber, d.driveType, "
                  "d.bufferSize, d.cylinders, d.heads, d.sectors].join('|');"),
              "\"WDC WD5000AAKS-00V1A0|     WD-WCAV12345678|05.01D05|Fixed|262144|16383|16|63\"");
    EXPECT_EQ(Run("e = DiskInfo(2); e.modelNumber + '|' + e.driveType + '|' + e.toString();"),
              "\"ZIP 100|Removable|[object DiskInfo]\"");
    EXPECT_EQ(Run("typeof DiskInfo(0).cylinders;"), "\"number\"");
    EXPECT_EQ(g_gathered, 1) << "the table is gathered once while the indexes asked for have data";
}

TEST_F(DiskInfoClass, AnIndexWithoutDataGathersAgainAndIsServedWhenAnyDriveAnswered)
{
    g_answers[0] = TypicalDisk().Bytes();
    EXPECT_EQ(Run("a = DiskInfo(0); a.heads;"), "16");
    // Index 1 has no entry, so a second gathering runs; drive 0 answered, so index 1 still gives
    // an object with empty texts, an empty drive type and zero geometry: "[||0]".
    EXPECT_EQ(Run("b = DiskInfo(1); b == null ? 'null' : '[' + b.modelNumber + '|' + b.driveType + '|' + b.heads + ']';"),
              "\"[||0]\"");
    EXPECT_EQ(g_gathered, 2);
    g_answers = {};
    // With g_answers emptied, the third gathering finds no drive; index 0 is then served from the
    // table kept earlier without gathering, leaving the count at 3.
    EXPECT_EQ(Run("DiskInfo(1);"), "null") << "no drive answered this time";
    EXPECT_EQ(Run("DiskInfo(0).heads;"), "16") << "what was gathered before stays";
    EXPECT_EQ(g_gathered, 3);
}

TEST_F(DiskInfoClass, PropertiesAreReadOnlyAndOtherNamesAreKept)
{
    g_answers[1] = TypicalDisk().Bytes();
    EXPECT_EQ(Run("d = DiskInfo(1); d.modelNumber = 'x'; d.heads = 99; d.modelNumber + '|' + d.heads;"),
              "\"WDC WD5000AAKS-00V1A0|16\"");
    EXPECT_EQ(Run("d.note = 5; d.note;"), "5");
    EXPECT_EQ(Run("typeof DiskInfo.modelNumber;"), "\"undefined\"") << "the class value has no drive";
}

TEST_F(DiskInfoClass, EveryMemberTakesAnyArgumentsWhileCollecting)
{
    g_answers[0] = TypicalDisk().Bytes();
    ctx->gcStress = true;
    const char* const arguments[] = {"", "'x', {}", "9223372036854775807", "1e308", "NaN", "null", "undefined",
                                     "[1]", "fn"};
    const char* const properties[] = {"modelNumber", "serialNumber", "revisionNumber", "driveType",
                                      "bufferSize",  "cylinders",    "heads",          "sectors"};
    for (const char* args : arguments) {
        SCOPED_TRACE(args);
        std::string script = std::string("function fn() { } t = DiskInfo(") + args + "); u = new DiskInfo(" + args +
                             "); d = DiskInfo(0); d.toString(" + args + "); DiskInfo.toString(" + args + ");";
        for (const char* p : properties)
            script += std::string("d.") + p + " = DiskInfo(" + args + "); v = d." + p + "; DiskInfo." + p + ";";
        // Each property of d is assigned a DiskInfo result, which is ignored, so the model still
        // reads back at the end.
        EXPECT_EQ(Run(script + " d.modelNumber;"), "\"WDC WD5000AAKS-00V1A0\"");
    }
    // The last index is 999 % 5 = 4, outside 0 to 3, so d ends as null.
    EXPECT_EQ(Run("for (i = 0; i < 1000; i++) { d = new DiskInfo(i % 5); } d == null;"), "true");
}

} // namespace
} // namespace zelph::test
