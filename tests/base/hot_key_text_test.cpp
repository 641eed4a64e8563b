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
