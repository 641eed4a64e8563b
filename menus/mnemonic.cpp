/*
 * Finds menu items by keyboard mnemonic: each text is scanned for an ampersand followed by a
 * character equal to the typed one once both pass through the given upper-casing function, and the
 * first matching index wins.
 */
#include "menus/mnemonic.h"

#include <string>

namespace menus {

wchar_t AsciiUpper(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

bool HasMnemonic(std::wstring_view text, wchar_t typed, CharUpper upper)
{
    const wchar_t wanted = upper(typed);
    // Stopping at i + 1 means a trailing ampersand marks nothing: for "a&" the loop ends after i =
    // 0.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&')
            continue;
        // For "&&x" the ++i and the loop step land on x, which is then not taken as marked.
        if (text[i + 1] == L'&') {
            ++i;  // a literal ampersand
            continue;
        }
        if (upper(text[i + 1]) == wanted)
            return true;
    }
    return false;
}

std::optional<std::size_t> FindMnemonicItem(const std::vector<std::wstring>& texts, wchar_t typed, CharUpper upper)
{
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (HasMnemonic(texts[i], typed, upper))
            return i;
    return std::nullopt;
}

} // namespace menus
