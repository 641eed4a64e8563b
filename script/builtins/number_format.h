// Number.prototype.format: a printf-style format applied to one number,
// parsed and written here (never handed to the C library), so that a script
// cannot ask for arguments that are not there and the text is the same on
// every target.
#pragma once

#include "script/vm/value.h"

#include <optional>
#include <string>
#include <string_view>

namespace zelph {

// Longest text format() returns.
inline constexpr std::size_t kFormatLimit = 255;

// The number (integer- or float-typed) written by the format: literal text,
// "%%" and exactly one conversion that fits the number's type:
//   integers  %[flags][width][.precision][h|l|I32|ll|q|I64](d|i|u|o|x|X)
//             (the low 32 bits; with h the low 16, with ll, q or I64 all 64)
//   floats    %[flags][width][.precision][l|L](f|F|e|E|g|G)
// flags: - + space # 0. Width and precision are capped at kFormatLimit and the
// result is cut to kFormatLimit characters. Nothing for any other format.
std::optional<std::u16string> FormatNumber(const Value& number, std::u16string_view format);

} // namespace zelph
