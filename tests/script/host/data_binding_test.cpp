// The tables of bound movie variables and of the clip paths they run through:
// names fold ASCII letters only, prefixes are counted by the names that use
// them, and the visiting order is the chains' order.
#include "script/host/data_binding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelph {
namespace {

TEST(BindingHash, ShiftsAndFoldsAsciiLettersOnly)
{
    // h = (h >> 7) ^ (h >> 16) ^ c ^ (h << 5), by hand for "ab": 'a' = 97,
    // then (0 ^ 0 ^ 98 ^ 3104) = 3138.
    EXPECT_EQ(BindingNameHash(u""), 0u);
    EXPECT_EQ(BindingNameHash(u"a"), 97u);
    EXPECT_EQ(BindingNameHash(u"ab"), 3138u);
    EXPECT_EQ(BindingNameHash(u"_Root.Score"), BindingNameHash(u"_root.score"));
    // Outside ASCII nothing folds (no locale's idea of case).
    EXPECT_NE(BindingNameHash(u"\u00C9"), BindingNameHash(u"\u00E9"));
    // Long names keep their high bits within 32 bits.
    std::u16string longName(1000, u'z');
    std::uint32_t h = 0;
    for (char16_t c : longName)
        h = (h >> 7) ^ (h >> 16) ^ c ^ (h << 5);
    EXPECT_EQ(BindingNameHash(longName), h);
}

TEST(DataBindings, NamesBindOnceWhateverTheirCase)
{
    DataBindings b;
    EXPECT_TRUE(b.Bind(u"_root.score"));
    *b.Find(u"_root.score") = Value::Integer(7);
    EXPECT_FALSE(b.Bind(u"_ROOT.Score")) << "already bound";
    ASSERT_TRUE(b.Find(u"_Root.SCORE"));
    EXPECT_EQ(b.Find(u"_Root.SCORE")->i, 7) << "the second bind left the Value alone";
    EXPECT_FALSE(b.Find(u"_root.scor"));
    EXPECT_FALSE(b.Find(u"\u00C9")) << "nothing bound";
    EXPECT_TRUE(b.Bind(u"\u00E9"));
    EXPECT_FALSE(b.Find(u"\u00C9")) << "non-ASCII letters do not fold";
}

TEST(DataBindings, PrefixesBeforeEachDotAreClipPathsWhileANameUsesThem)
{
    DataBindings b;
    b.Bind(u"_root.menu.item");
    b.Bind(u"_root.menu.other");
    b.Bind(u".hidden");
    b.Bind(u"a..b");
    struct Case {
        const char16_t* path;
        bool clip;
    } before[] = {
        {u"_root", true}, {u"_ROOT.Menu", true}, {u"_root.menu.item", false}, {u"", false},
        {u"a", true},     {u"a.", true},         {u".hidden", false},         {u"menu", false},
    };
    for (const Case& c : before)
        EXPECT_EQ(b.IsClipPath(c.path), c.clip) << std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path));

    EXPECT_TRUE(b.Unbind(u"_ROOT.MENU.ITEM"));
    EXPECT_TRUE(b.IsClipPath(u"_root.menu")) << "still used by the other name";
    EXPECT_FALSE(b.Unbind(u"_root.menu.item")) << "no longer bound";
    EXPECT_TRUE(b.IsClipPath(u"_root")) << "an unbind of an unbound name releases nothing";
    EXPECT_TRUE(b.Unbind(u"_root.menu.other"));
    EXPECT_FALSE(b.IsClipPath(u"_root.menu"));
    EXPECT_FALSE(b.IsClipPath(u"_root"));

    b.Clear();
    EXPECT_FALSE(b.IsClipPath(u"a"));
    EXPECT_FALSE(b.Find(u"a..b"));
    EXPECT_TRUE(b.BoundNames().empty());
}

TEST(DataBindings, NamesAreVisitedChainByChainNewestFirst)
{
    DataBindings b;
    // Chains by hand: "a" 97 % 17 = 12, "b" 98 % 17 = 13, "r" 114 % 17 = 12,
    // "ab" 3138 % 17 = 10.
    for (const char16_t* name : {u"a", u"b", u"r", u"ab"})
        b.Bind(name);
    EXPECT_EQ(b.BoundNames(), (std::vector<std::u16string>{u"ab", u"r", u"a", u"b"}));
    std::vector<std::int64_t> seen;
    b.Find(u"r")->tag = kInteger;
    b.ForEachValue([&](const Value& v) { seen.push_back(v.tag); });
    EXPECT_EQ(seen, (std::vector<std::int64_t>{kUndefined, kInteger, kUndefined, kUndefined}));
}

} // namespace
} // namespace zelph
