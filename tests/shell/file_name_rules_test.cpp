/*
 * Tests the file-name rules: IsPlainName judges one file name, SplitRelativePath splits a relative
 * path into checked parts or refuses it, and EqualsIgnoringAsciiCase compares names. Each table
 * pairs an input with its expected outcome.
 */
#include "shell/file_name_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileNameRules, PlainNames)
{
    // Device names are refused in any case and with any extension, even with spaces before the
    // dot. This includes CONIN$, CONOUT$ and a superscript digit after COM, while COM10 and a bare
    // LPT pass. A name may be at most 255 units long. A trailing dot or space, control characters,
    // NUL, the reserved punctuation, any colon and any separator are refused. A surrogate pair
    // passes, but a lone surrogate is refused.
    const std::pair<std::u16string, bool> table[] = {
        {u"movie.swf", true},
        {u"Movie Two.SWF", true},
        {u".hidden", true},
        {u"a..b", true},
        {u"CONSOLE.txt", true},
        {u"COM10", true},
        {u"LPT", true},
        {u"caf\u00e9 \u20ac", true},
        {u"pair \xD83D\xDE00", true},
        {std::u16string(255, u'n'), true},
        {u"", false},
        {u".", false},
        {u"..", false},
        {u"..\\evil", false},
        {u"../evil", false},
        {u"a/b", false},
        {u"a\\b", false},
        {u"\\root", false},
        {u"/root", false},
        {u"C:", false},
        {u"C:x", false},
        {u"C:\\x", false},
        {u"file:stream", false},
        {u"CON", false},
        {u"con", false},
        {u"Con.txt", false},
        {u"NUL", false},
        {u"nul.tar.gz", false},
        {u"NUL ", false},
        {u"nul .txt", false},
        {u"PRN", false},
        {u"AUX.h", false},
        {u"COM1", false},
        {u"com9.log", false},
        {u"LPT1", false},
        {u"COM\u00b9", false},
        {u"CONIN$", false},
        {u"conout$.x", false},
        {std::u16string(256, u'n'), false},
        {u"trailing.", false},
        {u"trailing ", false},
        {u"tab\tinside", false},
        {std::u16string(u"nul\0inside", 10), false},
        {u"a<b", false},
        {u"a>b", false},
        {u"a\"b", false},
        {u"a|b", false},
        {u"a?b", false},
        {u"a*b", false},
        {u"lone \xD83D", false},
        {u"lone \xDE00 low", false},
    };
    for (const auto& [name, plain] : table)
        EXPECT_EQ(IsPlainName(name), plain) << std::string(name.begin(), name.end());
}

TEST(FileNameRules, RelativePaths)
{
    using Parts = std::vector<std::u16string>;
    // Both separators split the path, and one trailing separator is allowed. Empty, "." and ".."
    // parts are refused anywhere, as are rooted, UNC and drive paths. Each part must pass the
    // plain-name rules. The whole path may be 259 units: 100 + 1 + 158 = 259 splits, while 100 + 1
    // + 159 = 260 is refused.
    const std::pair<std::u16string, std::optional<Parts>> table[] = {
        {u"cursor.cur", Parts{u"cursor.cur"}},
        {u"icons\\open.ico", Parts{u"icons", u"open.ico"}},
        {u"icons/open.ico", Parts{u"icons", u"open.ico"}},
        {u"a/b\\c", Parts{u"a", u"b", u"c"}},
        {u"icons/", Parts{u"icons"}},
        {u"", std::nullopt},
        {u"/", std::nullopt},
        {u"\\icons\\open.ico", std::nullopt},
        {u"/icons/open.ico", std::nullopt},
        {u"\\\\server\\share\\x", std::nullopt},
        {u"C:\\x", std::nullopt},
        {u"C:x", std::nullopt},
        {u"..", std::nullopt},
        {u"..\\x", std::nullopt},
        {u"a\\..\\..\\x", std::nullopt},
        {u"a/../x", std::nullopt},
        {u"./x", std::nullopt},
        {u"a//b", std::nullopt},
        {u"a\\\\b", std::nullopt},
        {u"a//", std::nullopt},
        {u"icons\\CON", std::nullopt},
        {u"lpt1.dat\\x", std::nullopt},
        {u"a\\b.\\c", std::nullopt},
        {std::u16string(259, u'n'), std::nullopt},
        {std::u16string(100, u'n') + u"\\" + std::u16string(158, u'n'), Parts{std::u16string(100, u'n'), std::u16string(158, u'n')}},
        {std::u16string(100, u'n') + u"\\" + std::u16string(159, u'n'), std::nullopt},
    };
    for (const auto& [path, expected] : table)
        EXPECT_EQ(SplitRelativePath(path), expected) << std::string(path.begin(), path.end());
}

TEST(FileNameRules, CaseFoldIsAsciiOnly)
{
    EXPECT_TRUE(EqualsIgnoringAsciiCase(u"Application", u"APPLICATION"));
    EXPECT_TRUE(EqualsIgnoringAsciiCase(u"i", u"I"));
    // Only ASCII letters fold, so accented letters and the dotless i stay distinct from their
    // capitals.
    EXPECT_FALSE(EqualsIgnoringAsciiCase(u"\u00e9", u"\u00c9"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase(u"\u0131", u"I"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase(u"ab", u"abc"));
}

} // namespace
