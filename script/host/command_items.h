// The arguments of a command line as Application.cmdItems gives them to
// scripts: blanks and tabs separate items, a quote (" or ') runs to the same
// quote or the end of the line and is dropped, and nothing else (no escapes,
// no doubled quotes) is read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelph {

// The items after the first (the program path); empty items ('' or "") are
// dropped. An unquoted item ends only at a blank: a tab inside it stays.
std::vector<std::u16string> CommandItems(std::u16string_view commandLine);

} // namespace zelph
