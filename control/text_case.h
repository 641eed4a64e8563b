// Names in movies (labels, instance names, variables) compare without regard
// to ASCII case.
#pragma once

#include "base/ascii_case.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace swf {

inline char LowerAscii(char c)
{
    return AsciiLower(c);
}

inline bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return EqualsIgnoringAsciiCase(a, b);
}

inline bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// Transparent, so ordered containers using it can be searched with a string_view without building
// a std::string; keys differing only in ASCII case are equivalent, so "Foo" and "foo" occupy one
// slot.
struct NoCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const
    {
        // Compares lowered characters one by one, and a proper prefix sorts first, so "ab" comes
        // before "ABC".
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
    }
};

} // namespace swf
