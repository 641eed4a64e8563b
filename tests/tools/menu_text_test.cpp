// Menu files of a saver folder: items, pop-ups nested by indentation, flags
// and icons read into the definition the runtime loads; every mistake names
// its line.
#include "tools/scrpack/menu_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zelph::MenuDefinition;
using zelph::MenuItemDefinition;

// Turns a read into one string that tests can compare: "read" on success, otherwise the
// MenuTextError's message. Any other exception escapes and fails the test.
std::string ErrorOf(const std::string& text)
{
    try {
        ReadMenuText(text);
        return "read";
    } catch (const MenuTextError& e) {
        return e.what();
    }
}

TEST(MenuText, PopupsHoldTheLinesIndentedBelowThem)
{
    // The text mixes "\r\n" and "\n" line ends and holds a comment and a blank line. Only
    // indentation decides nesting: the eight-space item lands in Recent, quit goes back to File,
    // and help at column 0 is top level again.
    const MenuDefinition d = ReadMenuText(
        "# the bar\r\n"
        "popup \"&File\"\r\n"
        "    item open \"&Open\\tCtrl+O\" icon=open.ico\r\n"
        "\r\n"
        "    separator\n"
        "    popup \"Recent\" disabled\n"
        "        item r1 \"One \\\"1\\\"\" checked\n"
        "    item quit \"Caf\xc3\xa9\" default grayed\n"
        "item help \"Help\"\n");
    // Each aggregate lists flags, name, caption, icon file and nested items, in that order. A
    // popup has an empty name.
    MenuItemDefinition recent{zelph::kMenuItemPopup | zelph::kMenuItemDisabled, "", "Recent", "", {}};
    recent.items.push_back({zelph::kMenuItemChecked, "r1", "One \"1\"", "", {}});
    MenuItemDefinition file{zelph::kMenuItemPopup, "", "&File", "", {}};
    file.items.push_back({0, "open", "&Open\tCtrl+O", "open.ico", {}});
    file.items.push_back({zelph::kMenuItemSeparator, "", "", "", {}});
    file.items.push_back(recent);
    // The caption's two UTF-8 bytes C3 A9 come back as the single ANSI byte E9. The words default
    // and grayed combine into one flags value.
    file.items.push_back({zelph::kMenuItemDefault | zelph::kMenuItemGrayed, "quit", "Caf\xe9", "", {}});
    MenuDefinition expected;
    expected.items.push_back(file);
    expected.items.push_back({0, "help", "Help", "", {}});
    EXPECT_EQ(d, expected);
}

TEST(MenuText, MistakesNameTheirLine)
{
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"item open Open", "line 1: a caption in quotes is expected"},
        {"\nitem \"Open\"", "line 2: an item needs a name before its caption"},
        {"item a \"A", "line 1: the caption's closing quote is missing"},
        {"item a \"A\\n\"", "line 1: unknown escape \\n"},
        {"item a \"A\" bold", "line 1: unknown word \"bold\""},
        {"popup \"P\" icon=x.ico", "line 1: unknown word \"icon=x.ico\""},
        {"separator x", "line 1: a separator takes nothing more"},
        {"menu \"M\"", "line 1: \"menu\" is not item, popup or separator"},
        {"item a \"\xe2\x82\xac\xe4\xb8\x80\"", "line 1: \"\xe2\x82\xac\xe4\xb8\x80\" has characters the ANSI code page cannot hold"},
        {"item a \"\xff\"", "line 1: the text is not UTF-8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
}

TEST(MenuText, PopupsNestUpToTheRuntimesLimit)
{
    for (const int depth : {zelph::kMaxMenuDepth, zelph::kMaxMenuDepth + 1}) {
        std::string text;
        for (int i = 1; i < depth; ++i)
            text += std::string(i - 1, ' ') + "popup \"P\"\n";
        text += std::string(depth - 1, ' ') + "item leaf \"Leaf\"\n";
        const std::string error = ErrorOf(text);
        if (depth <= zelph::kMaxMenuDepth) {
            EXPECT_EQ(error, "read");
            // The binary form written from the deepest accepted text must also pass the runtime's
            // reader, so both sides keep the same limit.
            EXPECT_TRUE(zelph::ReadMenuDefinition(zelph::WriteMenuDefinition(ReadMenuText(text))));
        } else {
            EXPECT_EQ(error, "line " + std::to_string(depth - 1) + ": pop-ups nest too deep");
        }
    }
}

} // namespace
