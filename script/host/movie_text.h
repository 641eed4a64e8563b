// Text the movie gives for its variables, as script Values, and the integer
// reader behind it. The same on every target: no C library parsing.
#pragma once

#include "script/vm/value.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zelph {

// Automatic base as the C library's strtol reads it: white space, one sign,
// then "0x"/"0X" and hexadecimal digits, or "0" and octal digits, or decimal
// digits. "0x" without a hexadecimal digit after it reads as the 0 alone.
struct Int32Scan {
    bool found = false;    // at least one digit
    bool inRange = false;  // the value fits in a signed 32-bit integer
    std::int32_t value = 0;  // when found and in range, else 0
    std::size_t end = 0;   // after the last digit read; 0 when none was
};
Int32Scan ScanInt32(std::u16string_view text);

// Whether the whole text is one such integer in range; the empty text is 0.
bool ReadWholeInt32(std::u16string_view text, std::int32_t* value);

// "true", "false" and "undefined" as those Values; else a whole signed
// 32-bit integer (the empty text is 0); else a whole decimal floating-point
// number; else the text as a string.
Value MovieTextValue(Context* ctx, std::u16string_view text);

} // namespace zelph
