/*
 * Turns the text of a movie variable into a script value. ScanInt32 reads a signed integer prefix,
 * in octal or hex when the text starts with one of their prefixes. ReadWholeInt32 accepts that
 * prefix only when it spans the whole text. MovieTextValue tries the literal words first, then a
 * whole integer, then a whole decimal, and otherwise keeps the text as a string.
 */
#include "script/host/movie_text.h"

#include "script/vm/number_text.h"
#include "script/vm/string_record.h"

namespace zelph {
namespace {

// A digit's value below the radix, or -1.
int Digit(char16_t c, int radix)
{
    int d = DigitValue(c);
    return d < radix ? d : -1;
}

} // namespace

Int32Scan ScanInt32(std::u16string_view text)
{
    Int32Scan scan;
    std::size_t i = 0;
    while (i < text.size() && IsScanSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int radix = 10;
    // A leading 0 switches to octal and is itself read as a digit, so "010" is 8 and "08" stops
    // after the 0. "0x" counts as a prefix only when a hex digit follows; otherwise it reads as
    // the single digit 0.
    if (i < text.size() && text[i] == u'0') {
        radix = 8;
        const bool hexPrefix = i + 1 < text.size() && (text[i + 1] == u'x' || text[i + 1] == u'X');
        if (hexPrefix && i + 2 < text.size() && Digit(text[i + 2], 16) >= 0) {
            radix = 16;
            i += 2;
        }
    }
    // The magnitude stops growing once it is past every 32-bit value, so it
    // never overflows however many digits follow.
    constexpr std::uint64_t kPastRange = std::uint64_t{1} << 32;
    std::uint64_t magnitude = 0;
    const std::size_t first = i;
    while (i < text.size() && Digit(text[i], radix) >= 0) {
        if (magnitude < kPastRange)
            magnitude = magnitude * radix + DigitValue(text[i]);
        ++i;
    }
    if (i == first)
        return scan;
    scan.found = true;
    scan.end = i;
    // A negative number may reach 2^31, so "-2147483648" is in range. "2147483648" is found but
    // not in range.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    if (magnitude > limit)
        return scan;
    scan.inRange = true;
    scan.value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                                    : static_cast<std::int64_t>(magnitude));
    return scan;
}

bool ReadWholeInt32(std::u16string_view text, std::int32_t* value)
{
    // An empty text counts as the integer 0, so MovieTextValue turns it into Integer 0 rather than
    // a string.
    if (text.empty()) {
        *value = 0;
        return true;
    }
    const Int32Scan scan = ScanInt32(text);
    // Characters IsScanSpace accepts are skipped only before the number. Any after it leave end
    // short of the size, so the text is not read as an integer.
    if (!scan.found || !scan.inRange || scan.end != text.size())
        return false;
    *value = scan.value;
    return true;
}

Value MovieTextValue(Context* ctx, std::u16string_view text)
{
    if (text == u"true")
        return Value::Boolean(true);
    if (text == u"false")
        return Value::Boolean(false);
    if (text == u"undefined")
        return Value::Undefined();
    std::int32_t integer = 0;
    if (ReadWholeInt32(text, &integer))
        return Value::Integer(integer);
    std::size_t end = 0;
    if (std::optional<double> number = ParseDecimal(text, &end); number && end == text.size())
        return Value::Float(*number);
    return NewString(ctx, text);
}

} // namespace zelph
