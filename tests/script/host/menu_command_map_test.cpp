// Script menu commands: identifiers start at the name's hash modulo 191 and
// step by 191 past taken ones, then fill 54000 to 56998 one by one; a full map
// hands out nothing.
#include "script/host/menu_command_map.h"

#include <gtest/gtest.h>

#include <string>

namespace zelph {
namespace {

TEST(MenuCommandMap, HashesNameBytesUnsigned)
{
    struct Case {
        const char* name;
        std::uint32_t hash;
    };
    const Case cases[] = {
        {"", 0u},
        {"a", 97u},
        {"ab", 3138u},
        {"open", 3558603u},
        {"Open file", 1468710052u},
        {"\xe9t\xe9", 240243u},  // bytes above 0x7F count as unsigned
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuNameHash(c.name), c.hash) << c.name;
}

TEST(MenuCommandMap, NamesWithTheSameStartGetIdentifiers191Apart)
{
    MenuCommandMap map;
    const int open = map.Add("open");
    const int ab = map.Add("ab");  // its hash starts where "open" does
    const int again = map.Add("open");
    EXPECT_EQ(open, 47082);
    EXPECT_EQ(ab, open + 191);
    EXPECT_EQ(again, open + 382);
    ASSERT_NE(map.Find(ab), nullptr);
    EXPECT_EQ(*map.Find(ab), "ab");
    EXPECT_EQ(*map.Find(again), "open");
}

TEST(MenuCommandMap, RemovedIdentifierIsTakenAgain)
{
    MenuCommandMap map;
    const int first = map.Add("quit");
    map.Add("quit");
    map.Remove(first);
    EXPECT_EQ(map.Find(first), nullptr);
    EXPECT_EQ(map.Add("quit"), first);
}

TEST(MenuCommandMap, OverflowFillsTheRestThenGivesUp)
{
    MenuCommandMap map;
    // Every step from the start of "a" (47097) below 53999.
    for (int n = 47097; n < 53999; n += 191)
        EXPECT_EQ(map.Add("a"), n);
    EXPECT_EQ(map.Add("a"), 54000);
    EXPECT_EQ(map.Add("a"), 54001);
    // A name with another start still finds its own steps free.
    EXPECT_EQ(map.Add("quit"), 47093);
    for (int n = 54002; n <= 56998; ++n)
        ASSERT_EQ(map.Add("a"), n);
    EXPECT_EQ(map.Add("a"), kNoMenuCommand);
    EXPECT_EQ(map.Find(56999), nullptr);
}

} // namespace
} // namespace zelph
