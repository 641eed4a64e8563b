// Whether prompt input is unfinished, so that more lines should follow before
// it runs: an open block comment (the compiler would take it as ending the
// source), or an open bracket, brace or parenthesis.
#pragma once

#include <string_view>

namespace zelph {

enum class Unfinished { kNo, kOpenComment, kOpenBracket };

Unfinished UnfinishedPart(std::string_view text);

} // namespace zelph
