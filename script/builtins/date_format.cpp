// The two string forms of a time value, built digit by digit so that both
// targets write the same text whatever the C library's locale.
#include "script/builtins/date_calendar.h"
#include "script/builtins/date_text.h"

#include <cstdint>
#include <cmath>

namespace zelph {
namespace {

const char* const kWeekDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void Append(std::u16string& out, const char* text)
{
    while (*text)
        out += static_cast<char16_t>(*text++);
}

// A decimal integer padded with zeros to width characters, the sign included
// ("%0*d"; with alwaysSign "%+0*d").
void AppendNumber(std::u16string& out, std::int64_t value, int width, bool alwaysSign = false)
{
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    bool sign = value < 0 || alwaysSign;
    if (sign)
        out += value < 0 ? u'-' : u'+';
    for (int pad = width - count - (sign ? 1 : 0); pad > 0; --pad)
        out += u'0';
    while (count > 0)
        out += static_cast<char16_t>(digits[--count]);
}

// Years 0 and below are written as 1 - year with " B.C." after the text.
std::int64_t ShownYear(double year)
{
    auto y = static_cast<std::int64_t>(year);
    return y <= 0 ? 1 - y : y;
}

// "hh:mm:ss".
void AppendClock(std::u16string& out, const DateFields& f)
{
    AppendNumber(out, f.hours, 2);
    out += u':';
    AppendNumber(out, f.minutes, 2);
    out += u':';
    AppendNumber(out, f.seconds, 2);
}

} // namespace

std::u16string FormatDateLocal(double t, double zoneMs)
{
    DateFields f = SplitTime(t - zoneMs);
    // Hours and minutes east of Greenwich: 5 h 30 min east is +530.
    auto minutes = static_cast<std::int32_t>(std::floor(zoneMs / kMsPerMinute));
    std::int64_t zone = -(minutes % 60) - (minutes / 60) * 100;

    std::u16string out;
    Append(out, kWeekDayNames[f.weekDay]);
    out += u' ';
    Append(out, kMonthNames[f.month]);
    out += u' ';
    AppendNumber(out, f.date, 2);
    out += u' ';
    AppendClock(out, f);
    Append(out, " GMT");
    AppendNumber(out, zone, 4, true);
    out += u' ';
    AppendNumber(out, ShownYear(f.year), 4);
    if (f.year <= 0)
        Append(out, " B.C.");
    return out;
}

std::u16string FormatDateUtc(double t)
{
    DateFields f = SplitTime(t);
    std::u16string out;
    Append(out, kWeekDayNames[f.weekDay]);
    Append(out, ", ");
    AppendNumber(out, f.date, 2);
    out += u' ';
    Append(out, kMonthNames[f.month]);
    out += u' ';
    AppendNumber(out, ShownYear(f.year), 4);
    out += u' ';
    AppendClock(out, f);
    Append(out, " GMT");
    if (f.year <= 0)
        Append(out, " B.C.");
    return out;
}

} // namespace zelph
