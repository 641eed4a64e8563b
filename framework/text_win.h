// The product's texts are ANSI; the system is called through its wide
// functions, converting by the one rule of base/ansi_text.h.
#pragma once

#include "base/ansi_text.h"

#include <string>
#include <string_view>

inline std::wstring Wide(std::string_view ansi)
{
    std::u16string w = AnsiToWide(ansi);
    return std::wstring(w.begin(), w.end());
}

inline std::string Ansi(std::wstring_view wide)
{
    return WideToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}
