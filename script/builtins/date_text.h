// Date's texts: the local and UTC string formats, and the date-string parser.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelph {

// "Thu Jan 01 01:00:00 GMT+100 1970": the local time of t, where zoneMs is the
// offset in milliseconds positive west of Greenwich (local = t - zoneMs). Years
// 0 and below are written as 1 - year followed by " B.C.".
std::u16string FormatDateLocal(double t, double zoneMs);
// "Thu, 01 Jan 1970 00:00:00 GMT": the UTC fields of t.
std::u16string FormatDateUtc(double t);

// The time value of a date text (8-bit text in the ANSI code page). A text
// without a zone is local time (zoneMs is added). Nothing when the text does
// not read as a date; the result is not range-checked.
std::optional<double> ParseDateText(std::string_view text, double zoneMs);

} // namespace zelph
