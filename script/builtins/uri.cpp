// The URI functions: encodeURI, encodeURIComponent, decodeURI and
// decodeURIComponent. Every error writes "Invalid URI string" to the trace
// output and gives undefined; no error reaches the script.
#include "script/builtins/class_util.h"
#include "script/builtins/global_internal.h"
#include "script/builtins/registry.h"
#include "script/builtins/uri.h"
#include "script/vm/conversions.h"
#include "script/vm/error.h"
#include "script/vm/vm_config.h"

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace zelph {
namespace {

constexpr std::u16string_view kUnreserved =
    u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_.!~*'()";
// What encodeURI also leaves alone and decodeURI leaves encoded.
constexpr std::u16string_view kReserved = u";/?:@&=+$,#";

enum class UriSet { kComponent, kWhole };

bool Contains(std::u16string_view set, std::uint32_t c)
{
    return c < 0x10000 && set.find(static_cast<char16_t>(c)) != std::u16string_view::npos;
}

// Why a URI function gives undefined.
enum class UriFailure { kInvalid, kTooLong };

void AppendEscapedByte(std::u16string& out, std::uint32_t byte)
{
    out += u'%';
    out += kUpperHexDigits[(byte >> 4) & 15];
    out += kUpperHexDigits[byte & 15];
}

// Units outside the copied sets as the %XX escapes of their UTF-8 bytes; a
// surrogate pair is one code point, a lone surrogate an error.
std::optional<UriFailure> Encode(std::u16string_view text, UriSet set, std::u16string& out)
{
    std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (out.size() > kMaxStringLength)
            return UriFailure::kTooLong;
        char16_t c = text[i];
        if (c == 0 || Contains(kUnreserved, c) || (set == UriSet::kWhole && Contains(kReserved, c))) {
            out += c;
            continue;
        }
        std::uint32_t cp = c;
        if (c >= 0xDC00 && c <= 0xDFFF)
            return UriFailure::kInvalid;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= n || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return UriFailure::kInvalid;
            cp = (c - 0xD800u) * 0x400 + (text[++i] - 0xDC00u) + 0x10000;
        }
        if (cp < 0x80) {
            AppendEscapedByte(out, cp);
        } else if (cp < 0x800) {
            AppendEscapedByte(out, 0xC0 | (cp >> 6));
            AppendEscapedByte(out, 0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            AppendEscapedByte(out, 0xE0 | (cp >> 12));
            AppendEscapedByte(out, 0x80 | ((cp >> 6) & 0x3F));
            AppendEscapedByte(out, 0x80 | (cp & 0x3F));
        } else {
            AppendEscapedByte(out, 0xF0 | (cp >> 18));
            AppendEscapedByte(out, 0x80 | ((cp >> 12) & 0x3F));
            AppendEscapedByte(out, 0x80 | ((cp >> 6) & 0x3F));
            AppendEscapedByte(out, 0x80 | (cp & 0x3F));
        }
    }
    if (out.size() > kMaxStringLength)
        return UriFailure::kTooLong;
    return std::nullopt;
}

// The byte of the escape "%XX" at text[at], or -1 when there is none.
int EscapedByte(std::u16string_view text, std::size_t at)
{
    if (at + 2 >= text.size() || text[at] != u'%')
        return -1;
    int high = HexDigitValue(text[at + 1]);
    int low = HexDigitValue(text[at + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// %XX escapes, UTF-8 sequences of 2 to 6 bytes among them, as code units (a
// surrogate pair above U+FFFF). The escape text stays where the code point is 0
// or, for decodeURI, a reserved character.
std::optional<UriFailure> Decode(std::u16string_view text, UriSet set, std::u16string& out)
{
    std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        if (text[i] != u'%') {
            out += text[i++];
            continue;
        }
        std::size_t start = i;
        int lead = EscapedByte(text, i);
        if (lead < 0)
            return UriFailure::kInvalid;
        i += 3;
        std::uint32_t cp = static_cast<std::uint32_t>(lead);
        if (lead >= 0x80) {
            int length = 0;  // the count of leading one bits
            while (length < 8 && (lead & (0x80 >> length)))
                ++length;
            if (length == 1 || length > 6)
                return UriFailure::kInvalid;
            cp = static_cast<std::uint32_t>(lead) & (0x7Fu >> length);
            for (int k = 1; k < length; ++k) {
                int next = EscapedByte(text, i);
                if (next < 0 || (next & 0xC0) != 0x80)
                    return UriFailure::kInvalid;
                cp = (cp << 6) | static_cast<std::uint32_t>(next & 0x3F);
                i += 3;
            }
            if (cp > 0x10FFFF)
                return UriFailure::kInvalid;
        }
        if (cp == 0 || (set == UriSet::kWhole && Contains(kReserved, cp))) {
            out.append(text.substr(start, i - start));
        } else if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    return std::nullopt;
}

using UriTransform = std::optional<UriFailure> (*)(std::u16string_view, UriSet, std::u16string&);

// The argument's text through the transform; undefined without an argument,
// on an error (reported on the trace output) and when the result would be too
// long for a string.
void RunUriFunction(Context* ctx, Value* out, const Value* args, UriTransform transform, UriSet set)
{
    *out = Value();
    if (ArgCount(args) == 0)
        return;
    std::u16string text = ToText(ctx, Arg(args, 0));
    std::u16string result;
    std::optional<UriFailure> failure;
    try {
        result.reserve(text.size() + 64);
        failure = transform(text, set, result);
    } catch (const std::bad_alloc&) {
        failure = UriFailure::kTooLong;
    }
    if (failure == UriFailure::kInvalid)
        Warn(ctx, "Invalid URI string");
    if (!failure)
        *out = NewString(ctx, result);
}

void EncodeURICall(Context* ctx, NativeClass*, void*, Value* out, const Value* args)
{
    RunUriFunction(ctx, out, args, Encode, UriSet::kWhole);
}

void EncodeURIComponentCall(Context* ctx, NativeClass*, void*, Value* out, const Value* args)
{
    RunUriFunction(ctx, out, args, Encode, UriSet::kComponent);
}

void DecodeURICall(Context* ctx, NativeClass*, void*, Value* out, const Value* args)
{
    RunUriFunction(ctx, out, args, Decode, UriSet::kWhole);
}

void DecodeURIComponentCall(Context* ctx, NativeClass*, void*, Value* out, const Value* args)
{
    RunUriFunction(ctx, out, args, Decode, UriSet::kComponent);
}

std::optional<std::u16string> Transform(UriTransform transform, std::u16string_view text)
{
    std::u16string result;
    try {
        if (transform(text, UriSet::kWhole, result))
            return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    return result;
}

} // namespace

std::optional<std::u16string> EncodeUriText(std::u16string_view text)
{
    return Transform(Encode, text);
}

std::optional<std::u16string> DecodeUriText(std::u16string_view text)
{
    return Transform(Decode, text);
}

void RegisterUriFunctions(Context* ctx)
{
    DefineGlobalFunction(ctx, "encodeURI", EncodeURICall);
    DefineGlobalFunction(ctx, "decodeURI", DecodeURICall);
    DefineGlobalFunction(ctx, "encodeURIComponent", EncodeURIComponentCall);
    DefineGlobalFunction(ctx, "decodeURIComponent", DecodeURIComponentCall);
}

} // namespace zelph
