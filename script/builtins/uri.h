// The text transforms of encodeURI and decodeURI, for native code that stores
// script text in 8-bit files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelph {

// encodeURI's result, or nothing for text it rejects (a lone surrogate) or
// that would be too long for a string.
std::optional<std::u16string> EncodeUriText(std::u16string_view text);
// decodeURI's result, or nothing for an invalid escape sequence.
std::optional<std::u16string> DecodeUriText(std::u16string_view text);

} // namespace zelph
