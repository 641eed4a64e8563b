// Keyboard mnemonics of menu item texts: "&x" marks x, "&&" is a literal
// ampersand and marks nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace menus {

using CharUpper = wchar_t (*)(wchar_t);

// Upper case for the ASCII letters; everything else as it is.
wchar_t AsciiUpper(wchar_t c);

// Whether the text marks `typed` as a mnemonic (both upper-cased with `upper`).
bool HasMnemonic(std::wstring_view text, wchar_t typed, CharUpper upper = AsciiUpper);

// The first item, in menu order, whose text marks `typed`; none when no item does.
std::optional<std::size_t> FindMnemonicItem(const std::vector<std::wstring>& texts, wchar_t typed,
                                            CharUpper upper = AsciiUpper);

} // namespace menus
