// Case folding of ASCII letters only, whatever the locale: names in packaged
// formats, switches, keys and movie labels compare this way.
#pragma once

#include <algorithm>
#include <string_view>

template <class Char>
constexpr Char AsciiLower(Char c)
{
    return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}

template <class Char>
constexpr Char AsciiUpper(Char c)
{
    return c >= Char('a') && c <= Char('z') ? static_cast<Char>(c - Char('a') + Char('A')) : c;
}

template <class Char>
bool EqualsIgnoringAsciiCaseOf(std::basic_string_view<Char> a, std::basic_string_view<Char> b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](Char x, Char y) { return AsciiLower(x) == AsciiLower(y); });
}

inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return EqualsIgnoringAsciiCaseOf(a, b);
}

inline bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b)
{
    return EqualsIgnoringAsciiCaseOf(a, b);
}
