// Encryption: the digest, the ciphers and Base64 against published vectors, the
// key derivations and block byte order that stored ciphertexts depend on, and
// the class as scripts see it.
#include "tests/script/builtins/script_test.h"

#include "base/package_digest.h"
#include "script/host/base64.h"
#include "script/host/crypto.h"
#include "script/host/portable_hosts.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zelph::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Reads two hex digits at a time, in either case: "0A1b" gives {0x0A, 0x1B}; an odd last digit is
// dropped, and a pair that is not hex makes std::stoi throw.
std::vector<std::uint8_t> FromHex(std::string_view hex)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

// Writes upper-case digits, high nibble first: {0x0A, 0x1B} gives "0A1B"; the expected hex in
// these tests is upper case to match.
std::string ToHex(std::span<const std::uint8_t> bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (std::uint8_t b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

// A view of the same bytes, with no copy: it must not outlive the vector it reads.
std::string_view AsText(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Published vectors give each 32-bit half most significant byte first; the
// ciphertexts here store each half least significant byte first.
std::vector<std::uint8_t> SwapHalves(std::vector<std::uint8_t> bytes)
{
    // Only whole four-byte groups turn round: 01 02 03 04 becomes 04 03 02 01, and a tail of one
    // to three bytes stays; a second call undoes the first.
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        std::swap(bytes[i], bytes[i + 3]);
        std::swap(bytes[i + 1], bytes[i + 2]);
    }
    return bytes;
}

// Repeats the first eight bytes of the hex across the whole key, so the hex must give at least
// eight bytes; with three equal keys encrypt-decrypt-encrypt works out as single DES.
TripleDesKey SameKeyThrice(std::string_view hex)
{
    std::vector<std::uint8_t> k = FromHex(hex);
    TripleDesKey key{};
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = k[i % 8];
    return key;
}

// ---- MD5 ----

TEST(EncryptionMd5, MatchesTheReferenceTestSuite)
{
    struct Case {
        const char* text;
        const char* hex;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Md5Hex(c.text), c.hex);
    }
}

// Gives each test a folder of its own in the temp folder, named after the test so tests do not
// share files, and removes it with everything written there when the test ends.
class EncryptionMd5File : public ::testing::Test {
protected:
    EncryptionMd5File()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / (std::string("zelph_md5_") + info->name());
        fs::create_directories(dir_);
    }
    ~EncryptionMd5File() override
    {
        std::error_code ignored;
        // The error_code form reports a failed removal instead of throwing from the destructor.
        fs::remove_all(dir_, ignored);
    }

    std::string Write(const char* name, const std::string& bytes)
    {
        fs::path path = dir_ / name;
        // The unnamed stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is returned; binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    fs::path dir_;
};

TEST_F(EncryptionMd5File, DigestsTheBytesOfTheFile)
{
    EXPECT_EQ(Md5FileHex(Write("empty", "")), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5FileHex(Write("digest", "message digest")), "f96b697d7cb7938d525a2f31aaf161d0");
    // Zero bytes and line ends are read as they are (binary mode).
    std::string binary("a\0b\r\n\x1A\xFF", 7);
    // Compared with the digest of the same bytes in memory rather than a fixed value.
    EXPECT_EQ(Md5FileHex(Write("binary", binary)), Md5Hex(binary));
}

TEST_F(EncryptionMd5File, FilesLongerThanOneReadBlockAreDigestedWhole)
{
    // Sizes one short of 4096, exactly 4096, one over, and three blocks plus five (12293).
    for (std::size_t size : {4095u, 4096u, 4097u, 3 * 4096u + 5}) {
        SCOPED_TRACE(size);
        std::string bytes;
        for (std::size_t i = 0; i < size; ++i)
            bytes += static_cast<char>(i * 7 + (i >> 12));
        std::string expected = Md5Hex(bytes);
        EXPECT_EQ(Md5FileHex(Write("long", bytes)), expected);
        // The last byte counts.
        bytes.back() ^= 1;
        // The same name overwrites the file; flipping the low bit of the final byte must change
        // the digest.
        EXPECT_NE(Md5FileHex(Write("long", bytes)), expected);
    }
}

TEST_F(EncryptionMd5File, GivesNothingForAFileThatCannotBeOpenedOrRead)
{
    EXPECT_EQ(Md5FileHex((dir_ / "missing.file").string()), std::nullopt);
    // An empty path names no file, so it also gives nothing.
    EXPECT_EQ(Md5FileHex(""), std::nullopt);
    // A folder: either it does not open, or reading it fails.
    EXPECT_EQ(Md5FileHex(dir_.string()), std::nullopt);
}

// ---- Triple DES ----

struct BlockCase {
    // The key, the plaintext block and the expected ciphertext, each in hex.
    const char* key;
    const char* plain;
    const char* cipher;
};

TEST(EncryptionTripleDes, WithOneKeyThriceIsSingleDes)
{
    // Single DES known answers: the classic worked examples and the variable
    // plaintext and variable key tests.
    const BlockCase cases[] = {
        {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
        {"0101010101010101", "0000000000000001", "166B40B44ABA4BD6"},
        {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.key);
        TripleDesKey key = SameKeyThrice(c.key);
        std::vector<std::uint8_t> block = FromHex(c.plain);
        // Encrypting and then decrypting in place must give back the plaintext, so both directions
        // are checked with one key.
        TripleDesEcb(key, block, true);
        EXPECT_EQ(ToHex(block), c.cipher);
        TripleDesEcb(key, block, false);
        EXPECT_EQ(ToHex(block), c.plain);
    }
}

TEST(EncryptionTripleDes, ThreeKeysEncryptDecryptEncryptEachBlockAlone)
{
    // The three-key example: key 1, key 2, key 3 in order.
    const auto bytes = FromHex("0123456789ABCDEF23456789ABCDEF01456789ABCDEF0123");
    TripleDesKey key{};
    // All 24 bytes of the hex fill the key in order.
    std::copy(bytes.begin(), bytes.end(), key.begin());
    std::vector<std::uint8_t> data = FromHex("5468652071756663" "6B2062726F776E20" "666F78206A756D70");
    TripleDesEcb(key, data, true);
    // Each eight-byte block is encrypted on its own, with no chaining from the block before.
    EXPECT_EQ(ToHex(data), "A826FD8CE53B855F" "CCE21C8112256FE6" "68D5C05DD9B6B900");
    TripleDesEcb(key, data, false);
    EXPECT_EQ(AsText(data), "The qufck brown fox jump");
}

TEST(EncryptionTripleDes, LeavesATrailingPartialBlockAlone)
{
    TripleDesKey key = SameKeyThrice("0123456789ABCDEF");
    std::vector<std::uint8_t> data = FromHex("4E6F772069732074" "AABBCC");
    TripleDesEcb(key, data, true);
    // Only the first eight bytes change; the three left over are returned as they were.
    EXPECT_EQ(ToHex(data), "3FA40E8A984D4815" "AABBCC");
    std::vector<std::uint8_t> shortData = FromHex("01020304");
    TripleDesEcb(key, shortData, true);
    // Four bytes make no whole block, so nothing changes.
    EXPECT_EQ(ToHex(shortData), "01020304");
}

// ---- Blowfish ----

TEST(EncryptionBlowfish, MatchesThePublishedVectorsWithLittleEndianHalves)
{
    // Two vectors use keys of one and 24 bytes, so key lengths other than eight are covered too.
    const BlockCase cases[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
        // Keys of other lengths.
        {"F0", "FEDCBA9876543210", "F9AD597C49DB005E"},
        {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210", "05044B62FA52D080"},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.key);
        std::vector<std::uint8_t> key = FromHex(c.key);
        // The plaintext is put into stored order before encrypting and the result turned back to
        // published order for the comparison; decrypting works on the stored form.
        std::vector<std::uint8_t> block = SwapHalves(FromHex(c.plain));
        BlowfishEcb(key, block, true);
        EXPECT_EQ(ToHex(SwapHalves(block)), c.cipher);
        BlowfishEcb(key, block, false);
        EXPECT_EQ(ToHex(SwapHalves(block)), c.plain);
    }
}

TEST(EncryptionBlowfish, EncryptsEveryBlockAloneAndLeavesAPartialBlock)
{
    std::vector<std::uint8_t> key = FromHex("0000000000000000");
    std::vector<std::uint8_t> data(8 * 3 + 2, 0);
    // Byte 24 is the first of the two left after three blocks; it must come back unchanged.
    data[24] = 0x5A;
    BlowfishEcb(key, data, true);
    // The published 4EF997456198DD78, each half stored low byte first.
    EXPECT_EQ(ToHex(data), "4597F94E78DD9861" "4597F94E78DD9861" "4597F94E78DD9861" "5A00");
}

// ---- Keys from passwords ----

TEST(EncryptionKeys, PasswordFold)
{
    struct Case {
        std::string password;
        const char* fold;
    };
    // The expected folds fit bytes 0 to 7 shifted left by one and all parts combined by exclusive
    // or: in "0123456789abcdef" byte 0 gives 0x30 << 1 = 0x60 and byte 15, 'f' (0x66)
    // bit-reversed, lands on the first position as 0x66, so 0x60 ^ 0x66 = 0x06; the seventeenth
    // byte 'A' adds 0x82, giving 0x84.
    const Case cases[] = {
        {"", "0000000000000000"},
        {"A", "8200000000000000"},
        {"\xFF", "FE00000000000000"},  // shifted out of the byte
        {"AA", "8282000000000000"},
        // Bytes 8 to 15, bit-reversed, fill the fold from the end.
        {"0123456789abcdef", "06C442A02EECF072"},
        {"0123456789abcdefA", "84C442A02EECF072"},  // byte 16 starts over at byte 0
        {"\0\0\0\0\0\0\0\0\x01"s, "0000000000000080"},
        {"\0\0\0\0\0\0\0\0\0\x03"s, "000000000000C000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        PasswordFold fold = FoldPassword(c.password);
        EXPECT_EQ(ToHex(fold), c.fold);
    }
}

TEST(EncryptionKeys, TripleDesKeyIsTheDigestAndTheFoldWithOddParity)
{
    // MD5("abc") 900150983CD24FB0D6963F7D28E17F72 and the fold C2C4C60000000000.
    EXPECT_EQ(ToHex(MakeTripleDesKey("abc")), "910151983DD34FB0D6973E7C29E07F73" "C2C4C70101010101");
    // For the empty password, 0xD4 becomes 0xD5 and 0x1D, with four bits set, becomes 0x1C, so the
    // low bit can also be cleared.
    EXPECT_EQ(ToHex(MakeTripleDesKey("")), "D51C8CD98F01B304E9800898ECF8437F" "0101010101010101");
}

TEST(EncryptionKeys, BlowfishKeyJoinsFourPartsInOrder)
{
    EXPECT_EQ(ToHex(MakeBlowfishKey("abc")),
              "A24ADA71784C83AC6C4B02F98E609824"   // MD5 of the fold
              "90DAD17FCFF9DC007EECF3757E79146E"   // MD5 of the password
              "FD56A22C2B10B54F3048CA3A9AF8DC48"   // package digest of the password
              "C2C4C60000000000");                 // the fold
    // The third part is the shell's package digest.
    const std::string password = "k\xE9y";
    PackageDigest packaged =
        ComputePackageDigest(ByteView(reinterpret_cast<const std::uint8_t*>(password.data()), password.size()));
    BlowfishKey key = MakeBlowfishKey(password);
    // Bytes 32 to 47 of the key, the third part, must equal the package digest of the same bytes,
    // here with one byte above 127.
    EXPECT_EQ(ToHex(std::span(key).subspan(32, 16)), ToHex(packaged));
}

// ---- Base64 ----

TEST(EncryptionBase64, EncodesTheReferenceVectors)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(Base64Encode(plain), encoded);
        EXPECT_EQ(Base64Decode(encoded), plain);
    }
    // The three bytes 0xFB 0xFF 0x00 map to '+' and '/', the two symbols beyond letters and
    // digits, and decode back.
    EXPECT_EQ(Base64Encode(std::string("\xFB\xFF\x00", 3)), "+/8A");
    EXPECT_EQ(Base64Decode("+/8A"), std::string("\xFB\xFF\x00", 3));
    // No line breaks however long.
    EXPECT_EQ(Base64Encode(std::string(120, 'x')).find('\n'), std::string::npos);
}

TEST(EncryptionBase64, DecodingRules)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Zm9v\r\nYmFy", "foobar"},          // line ends are skipped
        {"Zm\r9v", "foo"},
        {"Zm9v!YmFy", "foo!bar"},            // other characters are copied
        {"Zm!9v", "!foo"},                   // at once, ahead of their group
        {"Z m 9 v", "   foo"},
        {"Zg==Zm9v", "f"},                   // reading stops at the first "="
        {"Zm=9v", "f"},
        {"=Zm9v", ""},
        {"Zm8", "fo"},                       // a short last group gives its whole bytes
        {"Zg", "f"},
        {"Z", ""},
        {"Zm\xC3\xA9" "9v", "foo"},          // bytes above 127 are skipped
        {"\x80\xFF", ""},
        {"\x7F", "\x7F"},
    };
    for (const auto& [encoded, plain] : cases) {
        SCOPED_TRACE(encoded);
        EXPECT_EQ(Base64Decode(encoded), plain);
    }
}

// ---- Text encryption ----

struct TextCase {
    std::string password;
    std::string text;
    // The Base64 ciphertexts the two ciphers must give for this password and text.
    const char* des;
    const char* blowfish;
};

// The cases cover an empty password, a text of exactly one block, a 24-byte text with bytes above
// 127, and a 19-byte password that runs past sixteen bytes.
const TextCase kTextCases[] = {
    {"secret", "Hello, world!", "qCufcH4Uba47ROL7ZriHTN==", "2tGT3DmBpkEtTDEN5VU6qo=="},
    {"", "abcdefgh", "YCsi+o2qjs4=", "g7u9Pj8xWVg="},
    {"0123456789abcdefXYZ", "caf\xE9 \x80 au lait, 24 bytes.", "cA/l1uNHI8nTDv8ByB5QnkzTW4NoI0Oe5Bswu5ioNVM=",
     "QQsqF2MDT4cPEBhdIlsFUq9CogT/znnrQQfAwvbzTgk="},
    {"k\xE9y", "x", "OoHF+9+ILgY=", "sbWdHIcE4sI="},
};

TEST(EncryptionText, EncodesToKnownCiphertexts)
{
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.password + " / " + c.text);
        // Each case is checked in both directions, so encoding and decoding each agree with the
        // stored values on their own.
        EXPECT_EQ(TripleDesEncode(c.password, c.text), c.des);
        EXPECT_EQ(BlowfishEncode(c.password, c.text), c.blowfish);
        EXPECT_EQ(TripleDesDecode(c.password, c.des), c.text);
        EXPECT_EQ(BlowfishDecode(c.password, c.blowfish), c.text);
    }
}

TEST(EncryptionText, DecodingStopsAtTheFirstZeroByte)
{
    std::string text("ab\0cd", 5);
    // Decoding gives only "ab": what follows the zero byte is dropped.
    EXPECT_EQ(TripleDesDecode("pw", TripleDesEncode("pw", text)), "ab");
    EXPECT_EQ(BlowfishDecode("pw", BlowfishEncode("pw", text)), "ab");
    // An empty text encodes to an empty string, and an empty ciphertext decodes to an empty text.
    EXPECT_EQ(TripleDesEncode("pw", ""), "");
    EXPECT_EQ(BlowfishDecode("pw", ""), "");
}

TEST(EncryptionText, WrongPasswordsAndShortCiphertexts)
{
    const std::string des = TripleDesEncode("right", "sixteen bytes!!!");
    // A wrong password only has to give something else; no particular output is required.
    EXPECT_NE(TripleDesDecode("wrong", des), "sixteen bytes!!!");
    const std::string blowfish = BlowfishEncode("right", "sixteen bytes!!!");
    EXPECT_NE(BlowfishDecode("wrong", blowfish), "sixteen bytes!!!");
    // Base64 whose bytes are not whole blocks is padded with zeros first.
    const std::string three = Base64Encode(std::string("\x12\x34\x56", 3));
    const std::string padded = Base64Encode(std::string("\x12\x34\x56\0\0\0\0\0", 8));
    // Three bytes decode as if five zero bytes followed them, the same as the full eight-byte
    // block.
    EXPECT_EQ(TripleDesDecode("pw", three), TripleDesDecode("pw", padded));
    EXPECT_EQ(BlowfishDecode("pw", three), BlowfishDecode("pw", padded));
}

// ---- The class ----

class EncryptionScript : public ScriptTest {
protected:
    // The engine gets the portable host classes, Encryption among them.
    EncryptionScript() : ScriptTest(PortableHostRegistrations()) {}
};

TEST_F(EncryptionScript, Digests)
{
    struct Case {
        std::string source;
        std::string result;
    };
    const Case cases[] = {
        {"Encryption.md5('');", "\"d41d8cd98f00b204e9800998ecf8427e\""},
        {"Encryption.md5('abc');", "\"900150983cd24fb0d6963f7d28e17f72\""},
        // The bytes of the ANSI code page text: U+00E9 is one byte 0xE9.
        {"Encryption.md5('\\xe9') == Encryption.md5(String.fromCharCode(233));", "true"},
        {"Encryption.md5('\\xe9');", "\"" + Md5Hex("\xE9") + "\""},
        {"Encryption.md5(String.fromCharCode(8364));", "\"" + Md5Hex("\x80") + "\""},
        // The text ends at its first zero character.
        {"Encryption.md5('ab' + String.fromCharCode(0) + 'cd');", "\"" + Md5Hex("ab") + "\""},
        {"Encryption.md5(5);", "null"},
        {"Encryption.md5();", "null"},
        {"Encryption.md5(null);", "null"},
        {"Encryption.md5File('missing.file');", "null"},
        {"Encryption.md5File();", "null"},
        {"Encryption.md5File(1);", "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // A fresh engine per case keeps each script from seeing what an earlier one set.
        NewEngine();
        EXPECT_EQ(Run(c.source), c.result);
        // Every case must also leave the trace empty: none of these calls warns.
        EXPECT_EQ(TakeTrace(), "");
    }
}

TEST_F(EncryptionScript, Md5FileReadsTheNamedFile)
{
    fs::path path = fs::temp_directory_path() / "zelph_encryption_md5file.bin";
    std::ofstream(path, std::ios::binary) << "message digest";
    std::string quoted;
    for (char c : path.string()) {
        if (c == '\\')
            quoted += '\\';
        quoted += c;
    }
    EXPECT_EQ(Run("Encryption.md5File('" + quoted + "');"), "\"f96b697d7cb7938d525a2f31aaf161d0\"");
    fs::remove(path);
    // Once the file is removed the same call gives null.
    EXPECT_EQ(Run("Encryption.md5File('" + quoted + "');"), "null");
}

TEST_F(EncryptionScript, EncodeAndDecode)
{
    // By the numbers, eight bytes make one block of eight, which Base64 writes in 12 characters,
    // and nine make 16 bytes, written in 24 characters whose last is '='.
    const ScriptCase cases[] = {
        {"Encryption.desEncode('secret', 'Hello, world!');", "\"qCufcH4Uba47ROL7ZriHTN==\""},
        {"Encryption.blowfishEncode('secret', 'Hello, world!');", "\"2tGT3DmBpkEtTDEN5VU6qo==\""},
        {"Encryption.desDecode('secret', 'qCufcH4Uba47ROL7ZriHTN==');", "\"Hello, world!\""},
        {"Encryption.blowfishDecode('secret', '2tGT3DmBpkEtTDEN5VU6qo==');", "\"Hello, world!\""},
        // Passwords and texts as ANSI code page bytes.
        {"Encryption.desEncode('k\\xe9y', 'x') + ' ' + Encryption.blowfishEncode('k\\xe9y', 'x');",
         "\"OoHF+9+ILgY= sbWdHIcE4sI=\""},
        {"Encryption.desDecode('0123456789abcdefXYZ', 'cA/l1uNHI8nTDv8ByB5QnkzTW4NoI0Oe5Bswu5ioNVM=');",
         "\"caf\\u00E9 \\u20AC au lait, 24 bytes.\""},
        // Eight bytes are one block; nine are two.
        {"Encryption.desEncode('p', '12345678').length;", "12"},
        {"var s = Encryption.blowfishEncode('p', '123456789'); s.length + ' ' + s.charAt(23);", "\"24 =\""},
        {"Encryption.desEncode('p', '');", "\"\""},
        {"Encryption.blowfishDecode('p', '');", "\"\""},
        // A code unit outside the code page travels as "?".
        {"Encryption.desDecode('p', Encryption.desEncode('p', 'a' + String.fromCharCode(0x4E00)));", "\"a?\""},
        {"Encryption.blowfishDecode('p', Encryption.blowfishEncode('p', 'ab' + String.fromCharCode(0) + 'cd'));",
         "\"ab\""},
        {"Encryption.desEncode('p');", "null"},
        {"Encryption.desEncode('p', 5);", "null"},
        {"Encryption.desDecode(5, 'AAAA');", "null"},
        {"Encryption.blowfishEncode();", "null"},
        {"Encryption.blowfishDecode('p', null);", "null"},
    };
    Check(cases);
}

TEST_F(EncryptionScript, RoundTripsForManyPasswordsAndTexts)
{
    // Every text is round-tripped under every password with both ciphers; bad collects the index
    // pairs that fail, so "truetrue" means none failed, two passwords give different ciphertexts
    // and the two ciphers differ.
    const char* source = R"(
var texts = ['', 'a', '1234567', '12345678', '123456789', 'The quick brown fox jumps over the lazy dog',
             'caf\xe9 ' + String.fromCharCode(8364) + ' \r\n\t tab'];
var passwords = ['', 'p', 'password', '0123456789abcdef0123', 'k\xe9y'];
var bad = '';
for (var i = 0; i < texts.length; i++) {
    for (var j = 0; j < passwords.length; j++) {
        var p = passwords[j], t = texts[i];
        if (Encryption.desDecode(p, Encryption.desEncode(p, t)) != t) bad += ' des ' + i + '/' + j;
        if (Encryption.blowfishDecode(p, Encryption.blowfishEncode(p, t)) != t) bad += ' bf ' + i + '/' + j;
    }
}
bad + (Encryption.desEncode('a', 'text') != Encryption.desEncode('b', 'text')) +
    (Encryption.desEncode('a', 'text') != Encryption.blowfishEncode('a', 'text'));
)";
    EXPECT_EQ(Run(source), "\"truetrue\"");
}

TEST_F(EncryptionScript, TheClassValueAndItsCopies)
{
    // The optional third field is the trace the case must leave, such as the warnings for md5 read
    // as a property and for an unknown method.
    const ScriptCase cases[] = {
        {"Encryption.toString();", "\"[object Encrpytion]\""},
        {"'' + Encryption;", "\"[object Encrpytion]\""},
        {"Encryption;", "native"},
        {"var e = new Encryption(); e.md5('abc');", "\"900150983cd24fb0d6963f7d28e17f72\""},
        {"Encryption().desDecode('secret', 'qCufcH4Uba47ROL7ZriHTN==');", "\"Hello, world!\""},
        // Methods are not properties; what scripts set is kept.
        {"Encryption.md5;", "undefined", "Warning: using undefined property \"md5\"\r\n"},
        {"Encryption.x = 5; Encryption.x;", "5"},
        {"Encryption.other(1);", "undefined", "Warning: unknown method \"other\"\r\n"},
    };
    Check(cases);
}

} // namespace
} // namespace zelph::test
