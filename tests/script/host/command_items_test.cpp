// Application.cmdItems: how a command line splits into the items scripts see.
#include "script/host/command_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelph {
namespace {

using Items = std::vector<std::u16string>;

TEST(CommandItems, SplitsAtBlanksAndDropsQuotes)
{
    struct Case {
        const char16_t* line;
        Items items;
    } cases[] = {
        {u"prog.scr /s \"a b\" '' c", {u"/s", u"a b", u"c"}},
        {u"prog.scr", {}},
        {u"", {}},
        {u"   \t ", {}},
        {u"\"C:\\Program Files\\x.scr\" /c:1234", {u"/c:1234"}},  // the quoted program path is skipped
        {u"\"\" /s", {u"/s"}},                                   // so is an empty one
        {u"p \t/s \t/p", {u"/s", u"/p"}},                          // tabs between items are skipped
        {u"p /s\t /p", {u"/s\t", u"/p"}},                          // but only a blank ends an item
        {u"p a\tb", {u"a\tb"}},                                  // a tab inside an item stays
        {u"p 'it\"s' \"x'y\"", {u"it\"s", u"x'y"}},              // only the same quote closes
        {u"p \"open to the end", {u"open to the end"}},
        {u"p \"a\"b", {u"a", u"b"}},                             // a closing quote ends the item
        {u"p a\"b c\"", {u"a\"b", u"c\""}},                      // quotes inside an item are text
        {u"p \"\" '' x", {u"x"}},
    };
    for (const Case& c : cases) {
        std::u16string line = c.line;
        EXPECT_EQ(CommandItems(line), c.items) << std::string(line.begin(), line.end());
    }
}

} // namespace
} // namespace zelph
