/*
 * Writes one integer or float through a printf-style format without calling the C library.
 * FormatNumber walks the format, keeping the literal text before and after its single conversion,
 * and ReadConversion turns the conversion's flags, width, precision, length modifier and type
 * letter into a Conversion. FormatIntegerConversion or FormatFloatConversion then builds a sign, a
 * prefix and the digits, and Pad applies the width. Float digits come from std::to_chars, with
 * exponents widened to three digits. Widths and precisions saturate at kFormatLimit, and the
 * finished text is cut to that length.
 */
#include "script/builtins/number_format.h"

#include "script/vm/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace zelph {
namespace {

// One parsed conversion. Pad checks left before zero, so "%-05d" pads with spaces on the right.
struct Conversion {
    bool left = false, plus = false, space = false, alternate = false, zero = false;
    int width = 0;
    int precision = -1;  // -1: none given
    int bits = 32;       // integer conversions: the low 16 (h), 32 or all 64 bits (ll, I64, q)
    char type = 0;
};

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Digits from position i, saturated at the limit.
int ReadCount(std::u16string_view f, std::size_t& i)
{
    int n = 0;
    while (i < f.size() && IsDigit(f[i])) {
        n = n * 10 + (f[i] - u'0');
        // Capping on each digit keeps n at most 255 before the next multiply, so "99999" stays 255
        // and cannot overflow.
        if (n > static_cast<int>(kFormatLimit))
            n = static_cast<int>(kFormatLimit);
        ++i;
    }
    return n;
}

// The conversion starting after a '%' at i; i ends after its type letter.
std::optional<Conversion> ReadConversion(std::u16string_view f, std::size_t& i)
{
    Conversion c;
    // Flags may come in any order and may repeat. The loop stops at the first other character, so
    // in "%05d" the 0 is a flag and 5 is the width.
    for (; i < f.size(); ++i) {
        switch (f[i]) {
        case u'-': c.left = true; continue;
        case u'+': c.plus = true; continue;
        case u' ': c.space = true; continue;
        case u'#': c.alternate = true; continue;
        case u'0': c.zero = true; continue;
        default: break;
        }
        break;
    }
    c.width = ReadCount(f, i);
    // A point with no digits gives precision 0, as in "%.f".
    if (i < f.size() && f[i] == u'.') {
        ++i;
        c.precision = ReadCount(f, i);
    }
    // Length modifiers, as both runtimes spell them. l and L mean a double on
    // a floating conversion; h, ll, q, I32 and I64 fit integers only, L
    // floats only.
    struct Modifier {
        std::u16string_view text;
        int bits;  // 0: floating conversions only
        bool floating;
    };
    static constexpr Modifier kModifiers[] = {
        {u"I64", 64, false}, {u"I32", 32, false}, {u"ll", 64, false}, {u"q", 64, false},
        {u"h", 16, false},   {u"l", 32, true},    {u"L", 0, true},
    };
    const Modifier* modifier = nullptr;
    // The first match wins, so the order of kModifiers matters: "ll" must be tried before "l", or
    // "%lld" would read l and then fail on the type letter l.
    for (const Modifier& m : kModifiers) {
        if (f.substr(i).starts_with(m.text)) {
            modifier = &m;
            i += m.text.size();
            break;
        }
    }
    // A format that ends after its flags or modifier has no type letter and gives nothing.
    if (i >= f.size())
        return std::nullopt;
    char16_t t = f[i++];
    if (std::u16string_view(u"diuoxXfFeEgG").find(t) == std::u16string_view::npos)
        return std::nullopt;
    bool integerType = std::u16string_view(u"diuoxX").find(t) != std::u16string_view::npos;
    if (modifier) {
        // L (bits 0) is rejected on integer types, and h, ll, q, I32 and I64 are rejected on float
        // types. l passes both, and on floats c.bits keeps its unused default.
        if (integerType ? modifier->bits == 0 : !modifier->floating)
            return std::nullopt;
        if (integerType)
            c.bits = modifier->bits;
    }
    c.type = static_cast<char>(t);
    return c;
}

// sign + prefix + body, padded to the width.
std::string Pad(const Conversion& c, const std::string& sign, const std::string& body, bool zeroAllowed)
{
    std::size_t used = sign.size() + body.size();
    std::size_t width = static_cast<std::size_t>(c.width);
    if (used >= width)
        return sign + body;
    std::string fill(width - used, ' ');
    if (c.left)
        return sign + body + fill;
    if (c.zero && zeroAllowed)
        return sign + std::string(width - used, '0') + body;
    return fill + sign + body;
}

std::string FormatIntegerConversion(const Conversion& c, std::int64_t value)
{
    bool isSigned = c.type == 'd' || c.type == 'i';
    std::uint64_t magnitude;
    bool negative = false;
    const std::uint64_t pattern = static_cast<std::uint64_t>(value);
    if (isSigned) {
        // The low bits are reread as signed. For example, 65535 under "%hd" becomes the int16 -1
        // and is written "-1".
        std::int64_t v = c.bits == 64   ? value
                         : c.bits == 32 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(pattern))
                                        : static_cast<std::int16_t>(static_cast<std::uint16_t>(pattern));
        negative = v < 0;
        // Negating in unsigned arithmetic handles INT64_MIN, whose magnitude does not fit an
        // int64.
        magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    } else {
        magnitude = c.bits == 64 ? pattern : c.bits == 32 ? static_cast<std::uint32_t>(pattern)
                                                          : static_cast<std::uint16_t>(pattern);
    }
    int radix = c.type == 'o' ? 8 : (c.type == 'x' || c.type == 'X') ? 16 : 10;
    // This is room for any 64-bit magnitude, even in radix 8 (22 digits).
    char buffer[72];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, magnitude, radix);
    std::string digits(buffer, r.ptr);
    if (c.type == 'X')
        for (char& ch : digits)
            if (ch >= 'a' && ch <= 'f')
                ch = static_cast<char>(ch - 'a' + 'A');
    // As in printf, "%.0d" writes no digits for 0.
    if (c.precision == 0 && magnitude == 0)
        digits.clear();
    // A precision is a minimum digit count, so "%.3d" of 7 gives "007".
    if (c.precision > 0 && digits.size() < static_cast<std::size_t>(c.precision))
        digits.insert(0, static_cast<std::size_t>(c.precision) - digits.size(), '0');
    std::string sign;
    if (isSigned)
        sign = negative ? "-" : c.plus ? "+" : c.space ? " " : "";
    // '#' with octal makes sure the digits start with 0: 8 gives "010", and a cleared zero gives
    // "0".
    if (c.alternate && c.type == 'o' && (digits.empty() || digits[0] != '0'))
        digits.insert(0, "0");
    // The hex prefix goes into the sign so that zero fill lands after it. "%#06x" of 255 gives
    // "0x" + "00" + "ff".
    if (c.alternate && magnitude != 0 && (c.type == 'x' || c.type == 'X'))
        sign += c.type == 'x' ? "0x" : "0X";
    // Zero fill is ignored once a precision is given.
    return Pad(c, sign, digits, c.precision < 0);
}

// The exponent of "d.ddde+X" at least three digits long, as the Windows
// runtime writes it.
std::string WideExponent(const std::string& scientific, bool upper)
{
    // The argument must already hold an 'e' followed by an exponent sign. "1.5e+01" becomes
    // "1.5e+001".
    std::size_t e = scientific.find('e');
    std::string mantissa = scientific.substr(0, e);
    char sign = scientific[e + 1];
    std::string digits = scientific.substr(e + 2);
    while (digits.size() < 3)
        digits.insert(digits.begin(), '0');
    return mantissa + (upper ? 'E' : 'e') + sign + digits;
}

void StripFraction(std::string& text)
{
    std::size_t point = text.find('.');
    if (point == std::string::npos)
        return;
    std::size_t end = text.find_first_of("eE", point);
    std::string exponent = end == std::string::npos ? "" : text.substr(end);
    std::string mantissa = text.substr(0, end);
    // Trailing fraction zeros go first and then a bare point, with the exponent kept: "1.500e+001"
    // gives "1.5e+001" and "100.000" gives "100". Text without a point is left alone.
    while (mantissa.back() == '0')
        mantissa.pop_back();
    if (mantissa.back() == '.')
        mantissa.pop_back();
    text = mantissa + exponent;
}

std::string Chars(double x, std::chars_format format, int precision)
{
    // The fixed form of the largest double has about 309 integer digits, plus up to kFormatLimit
    // decimals.
    char buffer[400 + kFormatLimit];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, x, format, precision);
    return std::string(buffer, r.ptr);
}

std::string FormatFloatConversion(const Conversion& c, double value)
{
    // signbit gives -0.0 a "-" sign.
    bool negative = std::signbit(value);
    std::string sign = negative ? "-" : c.plus ? "+" : c.space ? " " : "";
    if (!std::isfinite(value)) {
        std::string text = FormatFloat(value);  // "1.#INF", "-1.#IND", "1.#QNAN"
        if (text[0] == '-')
            text.erase(0, 1);  // the sign is already in `sign`
        // Non-finite text is never zero-filled.
        return Pad(c, sign, text, false);
    }
    double x = std::fabs(value);
    int precision = c.precision < 0 ? 6 : c.precision;
    bool upper = c.type == 'E' || c.type == 'G';
    std::string body;
    switch (c.type) {
    case 'f':
    case 'F':
        body = Chars(x, std::chars_format::fixed, precision);
        break;
    case 'e':
    case 'E':
        body = WideExponent(Chars(x, std::chars_format::scientific, precision), upper);
        break;
    default: {  // g, G
        // For %g, precision 0 counts as 1. The probe rounds to p significant digits, and its
        // exponent X picks the form. With 123456789 and p = 6, X = 8 ≥ 6, so the result is
        // "1.23457e+008". With 0.0001, X = -4, so it is fixed with 9 decimals, and stripping
        // leaves "0.0001".
        int p = precision == 0 ? 1 : precision;
        std::string probe = Chars(x, std::chars_format::scientific, p - 1);
        int exponent = std::stoi(probe.substr(probe.find('e') + 1));
        if (exponent >= -4 && exponent < p)
            body = Chars(x, std::chars_format::fixed, p - 1 - exponent);
        else
            body = WideExponent(probe, upper);
        if (!c.alternate)
            StripFraction(body);
        break;
    }
    }
    // '#' forces a decimal point before any exponent: "%#.0f" of 3 gives "3.", and "%#.0e" gives
    // "3.e+000".
    if (c.alternate && body.find('.') == std::string::npos) {
        std::size_t e = body.find_first_of("eE");
        body.insert(e == std::string::npos ? body.size() : e, ".");
    }
    return Pad(c, sign, body, true);
}

} // namespace

std::optional<std::u16string> FormatNumber(const Value& number, std::u16string_view format)
{
    std::u16string before, after;
    std::optional<Conversion> conversion;
    for (std::size_t i = 0; i < format.size();) {
        char16_t ch = format[i];
        if (ch != u'%') {
            (conversion ? after : before) += ch;
            ++i;
            continue;
        }
        // "%%" is a literal percent sign on whichever side of the conversion it appears.
        if (i + 1 < format.size() && format[i + 1] == u'%') {
            (conversion ? after : before) += u'%';
            i += 2;
            continue;
        }
        // A second conversion has no number to consume.
        if (conversion)
            return std::nullopt;  // a second conversion
        ++i;
        conversion = ReadConversion(format, i);
        if (!conversion)
            return std::nullopt;
    }
    if (!conversion)
        return std::nullopt;
    bool integerType = std::string_view("diuoxX").find(conversion->type) != std::string_view::npos;
    std::string body;
    // The value's tag must match the conversion kind. An integer under "%f" or a float under "%d"
    // gives nothing, and the caller falls back to its own text.
    if (number.tag == kInteger && integerType)
        body = FormatIntegerConversion(*conversion, number.i);
    else if (number.tag == kFloat && !integerType)
        body = FormatFloatConversion(*conversion, number.f);
    else
        return std::nullopt;
    std::u16string text = before + Widen(body) + after;
    if (text.size() > kFormatLimit)
        text.resize(kFormatLimit);
    return text;
}

} // namespace zelph
