#include "base/hot_key_text.h"

#include <gtest/gtest.h>

namespace {

TEST(HotKeyText, ModifiersAndKeyNames)
{
    struct Case {
        const char* text;
        HotKey key;
    } cases[] = {
        {"ctrl+alt+f5", {0x74, 0x06}},
        {"CTRL+SHIFT+ALT+F12", {0x7B, 0x07}},
        {"f1", {0x70, 0}},
        {"F10", {0x79, 0}},
        {"f13", {'F', 0}},        // not a function key name: its first character
        {"f0", {'F', 0}},
        {"shift+ins", {0x2D, 0x09}},
        {"Home", {0x24, 0x08}},
        {"end", {0x23, 0x08}},
        {"num 0", {0x60, 0}},
        {"alt+NUM 9", {0x69, 0x04}},
        {"num 10", {'N', 0}},
        {"none", {'N', 0}},
        {"ctrl+o", {'O', 0x02}},
        {"CTRL + O", {' ', 0}},  // parts are not trimmed: "CTRL " and " O" are key names
        {"a+b", {'B', 0}},       // the last key name wins
        {"ctrl++x", {'X', 0x02}},
        {"", {0, 0}},
        {"+", {0, 0}},
        {"ctrl+alt", {0, 0x06}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseHotKeyText(c.text), c.key) << c.text;
}

} // namespace

namespace {

// Key names as a keyboard layout might give them; the extended flag picks
// the other key of a pair, as the scan code's extended bit does.
std::string KeyName(HotKey k)
{
    switch (k.key) {
    case 0x74: return "F5";
    case 0x2D: return k.modifiers & 0x08 ? "Insert" : "Num 0";
    case 0x41: return "A";
    default: return "Key" + std::to_string(k.key);
    }
}

TEST(HotKeyText, ModifierNamesThenTheKeyName)
{
    struct Case {
        HotKey key;
        const char* text;
    } cases[] = {
        {{0, 0}, "None"},
        {{0x74, 0x06}, "CTRL+ALT+F5"},
        {{0x41, 0x07}, "CTRL+SHIFT+ALT+A"},  // always in that order
        {{0x41, 0}, "A"},
        {{0, 0x06}, "CTRL+ALT"},             // modifiers without a key
        {{0x2D, 0x09}, "SHIFT+Insert"},      // the extended flag has no name of its own
        {{0x2D, 0x01}, "SHIFT+Num 0"},
        {{0, 0x08}, ""},
        {{0x90, 0}, "Key144"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HotKeyText(c.key, KeyName), c.text) << c.key.key << "/" << c.key.modifiers;
}

TEST(HotKeyText, ReadsBackWhatItWrites)
{
    for (const char* text : {"ctrl+alt+f5", "SHIFT+A", "ctrl+shift+alt+f5", "a"}) {
        HotKey key = ParseHotKeyText(text);
        EXPECT_EQ(ParseHotKeyText(HotKeyText(key, KeyName)), key) << text;
    }
    // "none" is not the empty hot key but the key N.
    EXPECT_EQ(HotKeyText(ParseHotKeyText("none"), KeyName), "Key78");
    EXPECT_EQ(HotKeyText(ParseHotKeyText(""), KeyName), "None");
}

} // namespace
