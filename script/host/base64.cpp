/*
 * Converts bytes to and from Base64 text with the standard alphabet and '=' padding. Encoding
 * packs each three bytes into a 24-bit group and emits four 6-bit indices; decoding looks
 * characters up in a 128-entry table built at compile time from the same alphabet and unpacks
 * every four values into three bytes.
 */
#include "script/host/base64.h"

#include <array>
#include <cstdint>

namespace zelph {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::int8_t kNotInAlphabet = -1;

// The value of each ASCII code in the alphabet, or kNotInAlphabet.
constexpr std::array<std::int8_t, 128> MakeDecodeTable()
{
    // Every entry starts as kNotInAlphabet, so each ASCII code outside the 64 letters stays
    // marked.
    std::array<std::int8_t, 128> table{};
    for (auto& entry : table)
        entry = kNotInAlphabet;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

constexpr std::array<std::int8_t, 128> kDecodeTable = MakeDecodeTable();

} // namespace

std::string Base64Encode(std::string_view bytes)
{
    std::string out;
    // (n + 2) / 3 * 4 rounds up to whole groups of four: 4 bytes reserve 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                              static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                              static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        out += kAlphabet[group >> 6 & 63];
        out += kAlphabet[group & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One or two leftover bytes are padded with zero bits: "Ma" gives 0x4D6100, indices 19, 22
        // and 4, so "TWE=".
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2)
            group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        out += rest == 2 ? kAlphabet[group >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Base64Decode(std::string_view text)
{
    std::string out;
    // Each full group of four yields three bytes; the extra 3 leaves room for a short last group.
    out.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t group = 0;
    int count = 0;  // characters of the alphabet in the current group
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        // Padding ends the input: nothing after the first '=' is read.
        if (c == '=')
            break;
        // Codes above 127 are skipped here, before the lookup, because the table has only 128
        // entries.
        if (c == '\r' || c == '\n' || c > 127)
            continue;
        std::int8_t value = kDecodeTable[c];
        if (value == kNotInAlphabet) {
            out += static_cast<char>(c);
            continue;
        }
        group = group << 6 | static_cast<std::uint32_t>(value);
        if (++count == 4) {
            out += static_cast<char>(group >> 16 & 0xFF);
            out += static_cast<char>(group >> 8 & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            count = 0;
        }
    }
    // A short last group: 12 bits make one byte, 18 bits two; a lone
    // character's 6 bits make none.
    if (count == 2) {
        out += static_cast<char>(group >> 4 & 0xFF);
    } else if (count == 3) {
        // For "TWE" the 18 bits are 79236: shifted by 10 gives 77 ('M'), shifted by 2 and masked
        // gives 97 ('a').
        out += static_cast<char>(group >> 10 & 0xFF);
        out += static_cast<char>(group >> 2 & 0xFF);
    }
    return out;
}

} // namespace zelph
