// ANSI code page text: the same bytes on every target for the same UTF-16
// text (the Windows builds are tested in code page 1252).
#include "base/ansi_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AnsiText, WideToAnsiOneQuestionMarkPerUnrepresentableUnit)
{
    struct Case {
        std::u16string wide;
        std::string ansi;
    };
    const Case cases[] = {
        {u"", ""},
        {u"plain ASCII ~\x7f", "plain ASCII ~\x7f"},
        {u"caf\u00e9 \u00ff", "caf\xe9 \xff"},
        {u"\u20ac \u2122 \u0178", "\x80 \x99 \x9f"},  // the code page's own 0x80..0x9F
        {u"\u0081\u009d", "\x81\x9d"},                 // undefined there: C1 controls
        // No best fit: these have look-alikes in the code page ("A", "L", "-", "i").
        {u"\u0100\u0141\u2212\u0131", "????"},
        {u"\u4e2d\u6587", "??"},
        {u"a\U0001F600b", "a??b"},                   // each half of a pair
        {u"\xd800x\xdc00", "?x?"},                   // lone surrogates
        {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WideToAnsi(c.wide), c.ansi) << testing::PrintToString(c.ansi);
}

TEST(AnsiText, AnsiToWideCoversEveryByte)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::u16string wide = AnsiToWide(all);
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(wide[0x41], u'A');
    EXPECT_EQ(wide[0x80], u'\u20ac');
    EXPECT_EQ(wide[0x8d], u'\u008d');
    EXPECT_EQ(wide[0xe9], u'\u00e9');
    // Every byte comes back as itself.
    EXPECT_EQ(WideToAnsi(wide), all);
}

} // namespace
