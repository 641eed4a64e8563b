/*
 * Turns hot-key text into a HotKey of virtual-key code and modifier bits, and back. The parser
 * consumes one "+"-separated part per loop. HotKeyText asks the caller's keyName for the key's own
 * name.
 */
#include "base/hot_key_text.h"

#include "base/ascii_case.h"

namespace {

bool Is(std::string_view part, std::string_view name)
{
    return EqualsIgnoringAsciiCase(part, name);
}

} // namespace

HotKey ParseHotKeyText(std::string_view text)
{
    HotKey hotKey;
    while (!text.empty()) {
        std::size_t plus = text.find('+');
        std::string_view part = text.substr(0, plus);
        // After the last part the rest becomes empty, which ends the loop; "ctrl++a" gives an
        // empty part that is skipped.
        text = plus == std::string_view::npos ? std::string_view() : text.substr(plus + 1);
        if (part.empty())
            continue;
        if (Is(part, "ctrl")) {
            hotKey.modifiers |= 0x02;
        } else if (Is(part, "shift")) {
            hotKey.modifiers |= 0x01;
        } else if (Is(part, "alt")) {
            hotKey.modifiers |= 0x04;
        } else if (Is(part, "ins") || Is(part, "home") || Is(part, "end")) {
            // Insert, Home and End also set the extended-key bit 0x08; a later non-extended key
            // name leaves that bit set.
            hotKey.key = Is(part, "ins") ? 0x2D : Is(part, "home") ? 0x24 : 0x23;
            hotKey.modifiers |= 0x08;
        } else if (part.size() == 5 && Is(part.substr(0, 4), "num ") && part[4] >= '0' && part[4] <= '9') {
            hotKey.key = static_cast<std::uint16_t>(0x60 + (part[4] - '0'));
        } else if ((part.size() == 2 || part.size() == 3) && AsciiUpper(part[0]) == 'F' && part[1] >= '1' &&
                   part[1] <= '9' && (part.size() == 2 || (part[1] == '1' && part[2] >= '0' && part[2] <= '2'))) {
            int n = part.size() == 2 ? part[1] - '0' : 10 + (part[2] - '0');
            // F5 gives 0x70 + 4 = 0x74.
            hotKey.key = static_cast<std::uint16_t>(0x70 + n - 1);
        } else {
            // Any other part keeps only its first character, so "space" becomes 'S'.
            hotKey.key = static_cast<std::uint8_t>(AsciiUpper(part[0]));
        }
    }
    return hotKey;
}

std::string HotKeyText(HotKey hotKey, const std::function<std::string(HotKey)>& keyName)
{
    if (hotKey.key == 0 && hotKey.modifiers == 0)
        return "None";
    std::string text;
    auto append = [&text](std::string_view part) {
        if (!text.empty())
            text += '+';
        text += part;
    };
    if (hotKey.modifiers & 0x02)
        append("CTRL");
    if (hotKey.modifiers & 0x01)
        append("SHIFT");
    if (hotKey.modifiers & 0x04)
        append("ALT");
    if (hotKey.key != 0)
        append(keyName(hotKey));
    return text;
}
