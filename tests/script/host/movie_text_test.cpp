// Movie variable text as script Values, and the integer reader behind it:
// the same on every target, with the 32-bit range checked rather than left to
// the width of the C library's long.
#include "tests/support/context_test.h"

#include "script/host/movie_text.h"

namespace zelph::test {
namespace {

TEST(MovieInteger, AutomaticBaseAsStrtolReadsIt)
{
    struct Case {
        const char16_t* text;
        bool found;
        bool inRange;
        std::int32_t value;
        std::size_t end;
    } cases[] = {
        {u"42", true, true, 42, 2},
        {u"  -17", true, true, -17, 5},
        {u"+8", true, true, 8, 2},
        {u"0x1F", true, true, 31, 4},
        {u"0X7fffffff", true, true, 2147483647, 10},
        {u"017", true, true, 15, 3},
        {u"09", true, true, 0, 1},   // octal: the 9 is not a digit
        {u"0x", true, true, 0, 1},   // the 0 alone
        {u"0xg", true, true, 0, 1},
        {u"12abc", true, true, 12, 2},
        {u"2147483647", true, true, 2147483647, 10},
        {u"-2147483648", true, true, -2147483647 - 1, 11},
        {u"2147483648", true, false, 0, 10},
        {u"-2147483649", true, false, 0, 11},
        {u"4294967296", true, false, 0, 10},  // fits a 64-bit long, not ours
        {u"0x100000000", true, false, 0, 11},
        {u"99999999999999999999999999", true, false, 0, 26},
        {u"- 5", false, false, 0, 0},
        {u"abc", false, false, 0, 0},
        {u"", false, false, 0, 0},
        {u"-", false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        const Int32Scan scan = ScanInt32(c.text);
        EXPECT_EQ(scan.found, c.found);
        EXPECT_EQ(scan.inRange, c.inRange);
        EXPECT_EQ(scan.value, c.value);
        EXPECT_EQ(scan.end, c.end);
    }
}

class MovieTextTest : public ContextTest {};

TEST_F(MovieTextTest, KeywordsThenWholeIntegersThenDecimalsThenText)
{
    struct Case {
        const char16_t* text;
        const char* shown;
    } cases[] = {
        {u"true", "true"},
        {u"false", "false"},
        {u"undefined", "undefined"},
        {u"True", "\"True\""},
        {u"42", "42"},
        {u"", "0"},
        {u"-0x10", "-16"},
        {u"010", "8"},
        {u" 7", "7"},
        {u"4.5", "4.5f"},
        {u"-1e3", "-1000f"},
        {u"1d2", "100f"},
        {u"09", "9f"},                     // not a whole octal number, a whole decimal
        {u"2147483648", "2147483648f"},    // past the integer range
        {u"4294967296", "4294967296f"},
        {u"0xFFFFFFFF", "\"0xFFFFFFFF\""},  // no hexadecimal fractions
        {u"7 ", "\"7 \""},
        {u"abc", "\"abc\""},
        {u"12abc", "\"12abc\""},
        {u"Infinity", "\"Infinity\""},
        {u"nan", "\"nan\""},
        {u".", "\".\""},
    };
    for (const Case& c : cases) {
        const Value v = MovieTextValue(ctx, c.text);
        EXPECT_EQ(Show(v), c.shown) << Show(NewString(ctx, c.text));
    }
}

} // namespace
} // namespace zelph::test
