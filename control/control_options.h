// The control's text-valued properties and what they mean: scale and quality
// names, "#RRGGBB" colours, the name=value pairs of the movie's start-up
// variables, and file: URLs of movies.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace swf {

enum class Quality { kLow = 0, kHigh = 1, kAutoLow = 2, kAutoHigh = 3 };

// "ShowAll", "NoBorder", "ExactFit", "NoScale" (any case) and their modes 0..3.
std::optional<int> ScaleModeFromText(std::string_view text);
std::string ScaleModeText(int mode);  // "ShowAll" for a mode it does not know

// "Low", "High", "AutoLow", "AutoHigh"; "Medium" and "Best" are drawn as high.
std::optional<Quality> QualityFromText(std::string_view text);
std::string QualityText(Quality quality);
bool Antialiased(Quality quality);

// "#RRGGBB" or "RRGGBB" (hex digits in any case) as 0xRRGGBB.
std::optional<long> ColorFromText(std::string_view text);
std::string ColorText(long rgb);  // "#RRGGBB"

// "a=1&b=two%20words+more" as (name, value) pairs, %XX and '+' decoded. Pairs
// without a name are left out; a pair without '=' has an empty value.
std::vector<std::pair<std::string, std::string>> ParseVariablePairs(std::string_view text);

// A movie location as a file path: "file:///C:/a%20b.swf" and "file://C:\a.swf"
// become "C:/a b.swf" and "C:\a.swf"; anything else is returned as it is.
std::string FilePathFromUrl(std::string_view url);

} // namespace swf
