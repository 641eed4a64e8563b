// Base64 as Encryption carries ciphertexts: the standard alphabet with "="
// padding and no line breaks.
#pragma once

#include <string>
#include <string_view>

namespace zelph {

// Groups of three bytes as four characters; a last group of one or two bytes is
// padded with "=".
std::string Base64Encode(std::string_view bytes);

// Reads up to the first "=" or the end. Carriage returns and line feeds are
// skipped, and so are bytes above 127; any other character outside the alphabet
// is copied to the output at once as one byte, ahead of the bytes of the group
// it stands in, and does not count toward that group. A group cut short by the
// end gives the whole bytes it holds (two characters one byte, three two).
std::string Base64Decode(std::string_view text);

} // namespace zelph
