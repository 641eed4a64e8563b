// escape and unescape: the %XX and %uXXXX forms of text.
#include "script/builtins/global_internal.h"
#include "script/vm/conversions.h"
#include "script/vm/error.h"
#include "script/vm/string_record.h"
#include "script/vm/vm_config.h"

#include <string>
#include <string_view>

namespace zelph {
namespace {

constexpr std::u16string_view kUnescaped =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789@*_+-./";

// Code unit 0 passes through as it is.
bool CopiedByEscape(char16_t c)
{
    return c == 0 || (c < 128 && kUnescaped.find(c) != std::u16string_view::npos);
}

// Four hexadecimal digits at text[at..at+4), or -1.
int HexUnit(std::u16string_view text, std::size_t at)
{
    int value = 0;
    for (std::size_t k = at; k < at + 4; ++k) {
        int d = HexDigitValue(text[k]);
        if (d < 0)
            return -1;
        value = value * 16 + d;
    }
    return value;
}

} // namespace

// escape(s): units of the safe set stay; other units below 256 become %XX, the
// rest %uXXXX (upper-case digits). The length is known first: one allocation.
void EscapeCall(Context* ctx, NativeClass*, void*, Value* out, const Value* args)
{
    if (ArgCount(args) == 0) {
        *out = StaticString(ctx, u"");
        return;
    }
    std::u16string text = ToText(ctx, Arg(args, 0));
    std::uint64_t length = 0;
    for (char16_t c : text)
        length += CopiedByEscape(c) ? 1 : c < 256 ? 3 : 6;
    if (length > kMaxStringLength)
        RaiseError(ctx, "Out of memory");
    StringRecord* s = NewStringOfLength(ctx, static_cast<std::uint32_t>(length));
    char16_t* p = s->text;
    for (char16_t c : text) {
        if (CopiedByEscape(c)) {
            *p++ = c;
            continue;
        }
        *p++ = u'%';
        if (c >= 256) {
            *p++ = u'u';
            *p++ = kUpperHexDigits[c >> 12];
            *p++ = kUpperHexDigits[(c >> 8) & 15];
        }
        *p++ = kUpperHexDigits[(c >> 4) & 15];
        *p++ = kUpperHexDigits[c & 15];
    }
    *out = Value::String(s);
}

// unescape(s): %uXXXX and %XX (digits of either case) become their code unit
// when the whole escape lies within the text; everything else is copied.
void UnescapeCall(Context* ctx, NativeClass*, void*, Value* out, const Value* args)
{
    if (ArgCount(args) == 0) {
        *out = Value();
        return;
    }
    std::u16string text = ToText(ctx, Arg(args, 0));
    std::u16string result;
    result.reserve(text.size());
    std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        if (text[i] == u'%') {
            if (i + 5 < n && text[i + 1] == u'u') {
                int unit = HexUnit(text, i + 2);
                if (unit >= 0) {
                    result += static_cast<char16_t>(unit);
                    i += 6;
                    continue;
                }
            }
            if (i + 2 < n) {
                int high = HexDigitValue(text[i + 1]);
                int low = HexDigitValue(text[i + 2]);
                if (high >= 0 && low >= 0) {
                    result += static_cast<char16_t>(high * 16 + low);
                    i += 3;
                    continue;
                }
            }
        }
        result += text[i++];
    }
    *out = NewString(ctx, result);
}

} // namespace zelph
