// Hot-key text: modifier names and a key name joined by "+" ("ctrl+alt+f5").
// The same reader serves the packaging step, the Preferences object and menu
// accelerators.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct HotKey {
    std::uint16_t key = 0;        // virtual-key code
    std::uint16_t modifiers = 0;  // 0x01 Shift, 0x02 Ctrl, 0x04 Alt, 0x08 extended key

    bool operator==(const HotKey&) const = default;
};

// Splits at "+", skips empty parts and trims nothing (a blank is a character
// of its part). Each part, case ignored, is a modifier "CTRL", "SHIFT" or
// "ALT", or a key name: "ins", "home" and "end" (extended keys), "num 0" to
// "num 9", "f1" to "f12", or any other text, whose first character upper-cased
// is the key. The last key name wins.
HotKey ParseHotKeyText(std::string_view text);

// The text of a hot key: "None" when both the key and the modifiers are 0;
// otherwise the names of the set modifiers in the order "CTRL", "SHIFT",
// "ALT" and then, when there is a key, keyName's name for it, joined with "+"
// (modifiers without a key read "CTRL+ALT").
std::string HotKeyText(HotKey hotKey, const std::function<std::string(HotKey)>& keyName);
