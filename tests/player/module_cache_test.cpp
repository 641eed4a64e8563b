/*
 * Checks ModuleNameHash and ModuleBucket against fixed values, then drives a ModuleCache through
 * Find and ResetConstantBases. The fixture's loader logs every name it is given into asked and
 * serves bytes from package. That lets each test tell a cache hit (no new entry in asked) from a
 * load. Pointers returned by Find are compared across calls to show that an entry keeps its
 * address.
 */
#include "player/module_cache.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Short names pin the arithmetic: a single byte hashes to its own value, so "a" gives 0x61, and
// the empty name gives 0. The last case needs byte 0xE9 to be read as 233, not as a negative char.
TEST(ModuleCache, NameHashShiftsAndFoldsEveryByte)
{
    struct Case {
        std::string name;
        std::uint32_t hash;
    } cases[] = {
        {"", 0x0},
        {"a", 0x61},
        {"ab", 0xC42},
        {"Initialize", 0x1557239},
        {"INITIALIZE", 0x52ED9C59},
        {"menu_handlers", 0xBC5377BA},
        {"a_rather_long_module_name_0123456789", 0x27920702},
        {"caf\xE9", 0x300828},  // bytes above 0x7F count as unsigned
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModuleNameHash(c.name), c.hash) << c.name;
}

// The bucket comes from the hash of the upper-cased name, so all three spellings of Initialize
// take 0x52ED9C59 % 17, and "a" lands with "A" in 65 % 17 = 14.
TEST(ModuleCache, BucketIsTheUpperCaseNamesHashModulo17)
{
    struct Case {
        std::string name;
        std::size_t bucket;
    } cases[] = {
        {"", 0},
        {"A", 65 % 17},
        {"a", 65 % 17},
        {"Initialize", 0x52ED9C59 % 17},
        {"INITIALIZE", 0x52ED9C59 % 17},
        {"iNiTiAlIzE", 0x52ED9C59 % 17},
        {"caf\xE9", 0x208C20 % 17},  // only ASCII letters fold
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModuleBucket(c.name), c.bucket) << c.name;
}

class ModuleCacheTest : public ::testing::Test {
protected:
    // The loader logs the name before looking it up, so misses appear in asked too. It reads
    // package and asked, which are declared after cache and so built later; it may only run once
    // the fixture is fully constructed.
    ModuleCache cache{[this](const std::string& name) -> std::optional<std::vector<std::uint8_t>> {
        asked.push_back(name);
        auto it = package.find(name);
        if (it == package.end())
            return std::nullopt;
        return it->second;
    }};
    std::map<std::string, std::vector<std::uint8_t>> package;
    std::vector<std::string> asked;
};

TEST_F(ModuleCacheTest, ModuleIsUnpackedOnceAndKeptInPlace)
{
    package["intro"] = {1, 2, 3};
    package["outro"] = {4};
    CachedModule* intro = cache.Find("intro");
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->name, "intro");
    EXPECT_EQ(intro->bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(intro->base.loaded);
    CachedModule* outro = cache.Find("outro");
    ASSERT_TRUE(outro);
    // Asking again returns the same pointers even after another module was added, and asked shows
    // one load per name.
    EXPECT_EQ(cache.Find("intro"), intro);
    EXPECT_EQ(cache.Find("outro"), outro);
    EXPECT_EQ(asked, (std::vector<std::string>{"intro", "outro"}));
}

TEST_F(ModuleCacheTest, MissingModuleIsNoneAndAskedForAgainNextTime)
{
    EXPECT_EQ(cache.Find("absent"), nullptr);
    // A miss is not remembered: both lookups reach the loader, and once package holds the name the
    // third lookup loads it.
    EXPECT_EQ(cache.Find("absent"), nullptr);
    EXPECT_EQ(asked.size(), 2u);
    package["absent"] = {9};
    ASSERT_TRUE(cache.Find("absent"));
    EXPECT_EQ(asked.size(), 3u);
}

TEST_F(ModuleCacheTest, NamesAreMatchedIgnoringCaseAndToldApartInOneBucket)
{
    // "A" and "R" share bucket 14 (0x41 and 0x52 are 17 apart).
    ASSERT_EQ(ModuleBucket("a"), ModuleBucket("r"));
    package["a"] = {1};
    package["r"] = {2};
    package["Initialize"] = {3};
    CachedModule* a = cache.Find("a");
    CachedModule* r = cache.Find("r");
    ASSERT_TRUE(a && r);
    EXPECT_NE(a, r);
    EXPECT_EQ(cache.Find("a")->bytes, std::vector<std::uint8_t>{1});
    // Case-folded lookups find the existing entry without a load, as the final asked list
    // confirms. The entry keeps the spelling of the lookup that loaded it.
    EXPECT_EQ(cache.Find("R"), r);
    CachedModule* init = cache.Find("Initialize");
    ASSERT_TRUE(init);
    EXPECT_EQ(cache.Find("INITIALIZE"), init);
    EXPECT_EQ(cache.Find("initialize"), init);
    EXPECT_EQ(init->name, "Initialize");
    EXPECT_EQ(asked, (std::vector<std::string>{"a", "r", "Initialize"}));
}

TEST_F(ModuleCacheTest, ResetForgetsEveryConstantBase)
{
    package["one"] = {1};
    package["two"] = {2};
    CachedModule* one = cache.Find("one");
    CachedModule* two = cache.Find("two");
    one->base = {true, 10, 4, 1};
    two->base = {true, 14, 2, 1};
    // Every cached module's base is cleared, but the modules stay cached, so the last Find returns
    // the same pointer without a load.
    cache.ResetConstantBases();
    for (CachedModule* m : {one, two}) {
        EXPECT_FALSE(m->base.loaded) << m->name;
        EXPECT_EQ(m->base.constantBase, 0u) << m->name;
        EXPECT_EQ(m->base.constantCount, 0u) << m->name;
        EXPECT_EQ(m->base.anonymousBase, 0u) << m->name;
    }
    EXPECT_EQ(cache.Find("one"), one);
}

} // namespace
