/*
 * Decodes UTF-8 strictly into UTF-16 and gives nothing at the first malformed sequence: a lead
 * byte from 0x80 to 0xC1 or from 0xF5 up, a missing or non-continuation trailing byte, an overlong
 * three- or four-byte form, a surrogate, or a value above 0x10FFFF.
 */
#include "tools/scrpack/utf8_text.h"

std::optional<std::u16string> Utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c, extra = 0;
        } else if (c >= 0xC2 && c < 0xE0) {
            cp = c & 0x1F, extra = 1;
        } else if (c >= 0xE0 && c < 0xF0) {
            cp = c & 0x0F, extra = 2;
        } else if (c >= 0xF0 && c < 0xF5) {
            cp = c & 0x07, extra = 3;
        } else {
            return std::nullopt;
        }
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size())
                return std::nullopt;
            unsigned char t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80)
                return std::nullopt;
            cp = cp << 6 | (t & 0x3F);
        }
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return std::nullopt;
        // Code points above 0xFFFF become a surrogate pair: U+1F600 gives 0xF600 after the
        // subtraction, then 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += 1 + extra;
    }
    return out;
}
