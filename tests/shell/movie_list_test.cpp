/*
 * Tests movie lists. ParseMovieList turns bytes into items or throws CMavBaseException naming a
 * byte offset. LoadMovieList also writes carried files into the working folder and returns entries
 * with the flags. ChooseMovie picks the movie to play. ListBytes builds lists in the parser's
 * layout, and the fixture gives each test fresh working and executable folders.
 */
#include "shell/mav_exception.h"
#include "shell/movie_list.h"
#include "shell/stored_reader.h"

#include "tests/shell/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace fs = std::filesystem;

namespace {

// One entry before encoding; its content is stored only when the list carries files.
struct Item {
    std::uint32_t kind;
    std::u16string name;
    std::string content;
};

// The layout is a u32 flags field, a u32 count, and then per item a u32 kind, the wide-text name
// and, for carried files, a u32 length and the raw content. The hostile table pins the offsets
// this gives: for one carried "a.swf", the name field starts at byte 12, the content length fills
// bytes 28 to 31, and the content byte sits at 32, 33 bytes in all.
Bytes ListBytes(std::uint32_t flags, const std::vector<Item>& items)
{
    Bytes out;
    AppendU32LE(out, flags);
    AppendU32LE(out, static_cast<std::uint32_t>(items.size()));
    for (const Item& item : items) {
        AppendU32LE(out, item.kind);
        AppendWideText(out, item.name);
        if (flags & kMovieListCarriesFiles) {
            AppendU32LE(out, static_cast<std::uint32_t>(item.content.size()));
            out.insert(out.end(), item.content.begin(), item.content.end());
        }
    }
    return out;
}

// Kind 7 is neither a movie nor a plug-in and has empty content. The space and capitals in the
// last name check that the name is kept as written.
const std::vector<Item> kItems = {
    {kMovieFile, u"intro.swf", "FWS movie one"},
    {kPlugInFile, u"plugin.dll", "MZ plug-in"},
    {7, u"extra.dat", ""},
    {kMovieFile, u"Second Movie.swf", "FWS two"},
};

class MovieListTest : public ::testing::Test {
protected:
    TempFolder working, executable;
};

TEST_F(MovieListTest, CarriedFilesAreWrittenAndEveryKindIsListed)
{
    // When files are carried, every kind is listed in its original order. Plug-ins go into a
    // Plug_Ins subfolder and everything else goes at the top of the working folder. The executable
    // folder is left untouched.
    MovieList list = LoadMovieList(ListBytes(kMovieListCarriesFiles | kMovieListRandom, kItems), working.path(),
                                   executable.path());
    EXPECT_EQ(list.flags, kMovieListCarriesFiles | kMovieListRandom);
    const std::vector<MovieEntry> expected = {
        {working / "intro.swf", kMovieFile},
        {working / "Plug_Ins" / "plugin.dll", kPlugInFile},
        {working / "extra.dat", 7},
        {working / "Second Movie.swf", kMovieFile},
    };
    EXPECT_EQ(list.entries, expected);
    for (std::size_t i = 0; i < kItems.size(); ++i)
        EXPECT_EQ(ReadTestFile(expected[i].path), kItems[i].content) << i;
    EXPECT_EQ(working.Listing(), "Plug_Ins/ Plug_Ins/plugin.dll Second Movie.swf extra.dat intro.swf ");
    EXPECT_EQ(executable.Listing(), "");
}

TEST_F(MovieListTest, NamesOnlyListsMoviesBesideTheExecutable)
{
    // Without carried files, only movie-kind items are kept, and they point beside the executable.
    // The plug-in and kind 7 are dropped, and nothing is written.
    MovieList list = LoadMovieList(ListBytes(0, kItems), working.path(), executable.path());
    const std::vector<MovieEntry> expected = {
        {executable / "intro.swf", kMovieFile},
        {executable / "Second Movie.swf", kMovieFile},
    };
    EXPECT_EQ(list.entries, expected);
    EXPECT_EQ(working.Listing(), "");
    EXPECT_EQ(executable.Listing(), "");
}

// Every cut short of the full length makes LoadMovieList return an empty list with flags 0 and no
// file written, so parsing finishes before any write. ParseMovieList itself throws for the same
// input.
TEST_F(MovieListTest, CutAtEveryOffsetGivesAnEmptyListAndWritesNothing)
{
    for (std::uint32_t flags : {0u, static_cast<std::uint32_t>(kMovieListCarriesFiles)}) {
        const Bytes good = ListBytes(flags, kItems);
        for (std::size_t length = 0; length < good.size(); ++length) {
            MovieList list = LoadMovieList(ByteView(good).first(length), working.path(), executable.path());
            ASSERT_TRUE(list.entries.empty()) << flags << " " << length;
            ASSERT_EQ(list.flags, 0u);
            ASSERT_EQ(working.Listing(), "") << length;
            EXPECT_THROW(ParseMovieList(ByteView(good).first(length)), CMavBaseException);
        }
    }
}

// Folds success ("ok" and the item count) and the exception text into one string, so one table
// covers both outcomes.
std::string ParseOutcome(const Bytes& data)
{
    try {
        return "ok " + std::to_string(ParseMovieList(data).items.size());
    } catch (const CMavBaseException& e) {
        return e.Text();
    }
}

TEST(MovieListParse, HostileLists)
{
    auto carried = [](std::u16string name) {
        return ListBytes(kMovieListCarriesFiles, {{kMovieFile, std::move(name), "x"}});
    };
    auto named = [](std::u16string name) { return ListBytes(0, {{kMovieFile, std::move(name), ""}}); };
    const std::string badName = "Damaged movie list: bad file name at byte 12";
    Bytes hugeCount = ListBytes(0, {});
    // A count of 0xFFFFFFFF with no items is reported at byte 8, where the first item would begin.
    hugeCount[4] = hugeCount[5] = hugeCount[6] = hugeCount[7] = 0xFF;
    Bytes hugeSize = carried(u"a.swf");
    // These four bytes are the content length field just before the last content byte; the error
    // names byte 32, where the content starts.
    for (std::size_t i = hugeSize.size() - 5; i < hugeSize.size() - 1; ++i)
        hugeSize[i] = 0xFF;
    Bytes hugeName = named(u"a.swf");
    // Bytes 12 to 15 are the name's length field, and the error names byte 16, where the text
    // would start.
    hugeName[12] = hugeName[13] = hugeName[14] = hugeName[15] = 0xFF;
    Bytes trailing = carried(u"a.swf");
    trailing.push_back(0);

    // List names must be single plain names: "sub\a.swf" is refused as firmly as traversal, drives
    // or device names. Each name error reports byte 12, where the name field starts.
    const std::pair<Bytes, std::string> table[] = {
        {ListBytes(0, {}), "ok 0"},
        {carried(u"a.swf"), "ok 1"},
        {named(u"a.swf"), "ok 1"},
        {Bytes{}, "Damaged movie list: truncated at byte 0"},
        {hugeCount, "Damaged movie list: truncated at byte 8"},
        {hugeSize, "Damaged movie list: truncated at byte 32"},
        {hugeName, "Damaged movie list: truncated at byte 16"},
        {trailing, "Damaged movie list: bytes after the end at byte 33"},
        {carried(u""), badName},
        {named(u""), badName},
        {Bytes{0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, badName},
        {carried(u".."), badName},
        {carried(u"..\\..\\evil.dll"), badName},
        {carried(u"../evil.dll"), badName},
        {named(u"..\\other.swf"), badName},
        {carried(u"sub\\a.swf"), badName},
        {carried(u"sub/a.swf"), badName},
        {carried(u"\\a.swf"), badName},
        {carried(u"/tmp/a.swf"), badName},
        {carried(u"C:a.swf"), badName},
        {carried(u"D:\\a.swf"), badName},
        {carried(u"CON"), badName},
        {carried(u"aux.swf"), badName},
        {carried(u"LPT3.swf"), badName},
        {carried(std::u16string(256, u'm')), badName},
        {carried(u"a.swf."), badName},
    };
    for (const auto& [data, expected] : table)
        EXPECT_EQ(ParseOutcome(data), expected);
}

TEST_F(MovieListTest, PathTooLongForTheFolderRefusesTheWholeList)
{
    // The folder path grows to at least 200 characters, so the 70-character name cannot fit. The
    // short "a.swf" is not written either, so all target paths are checked before the first write.
    fs::path deep = working.path();
    while (deep.native().size() < 200)
        deep /= "deeper";
    fs::create_directories(deep);
    MovieList list = LoadMovieList(
        ListBytes(kMovieListCarriesFiles, {{kMovieFile, u"a.swf", "1"}, {kMovieFile, std::u16string(70, u'n'), "2"}}),
        deep, executable.path());
    EXPECT_TRUE(list.entries.empty());
    EXPECT_TRUE(fs::is_empty(deep));
}

TEST_F(MovieListTest, FileThatCannotBeWrittenEndsTheListThere)
{
    // A folder named blocked.swf makes writing that file fail. The entry before it stays listed
    // and written, and later entries are neither written nor listed.
    fs::create_directory(working / "blocked.swf");
    MovieList list = LoadMovieList(
        ListBytes(kMovieListCarriesFiles, {{kMovieFile, u"a.swf", "1"}, {kMovieFile, u"blocked.swf", "2"}, {kMovieFile, u"c.swf", "3"}}),
        working.path(), executable.path());
    const std::vector<MovieEntry> expected = {{working / "a.swf", kMovieFile}};
    EXPECT_EQ(list.entries, expected);
    EXPECT_EQ(working.Listing(), "a.swf blocked.swf/ ");
}

TEST_F(MovieListTest, CarriedFileReplacesAnExistingOne)
{
    // The old content is longer than the new, so the check shows the file is replaced whole rather
    // than overwritten in place.
    WriteTestFile(working / "a.swf", "old content, longer");
    LoadMovieList(ListBytes(kMovieListCarriesFiles, {{kMovieFile, u"a.swf", "new"}}), working.path(), executable.path());
    EXPECT_EQ(ReadTestFile(working / "a.swf"), "new");
}

TEST(ChooseMovie, Rules)
{
    // The random value is taken modulo the entry count. For three entries, 2 picks index 2, 4
    // picks index 1 (two.dat), and 0xFFFFFFFF picks index 0. Without the random flag, the first
    // entry wins. A script's path wins over everything, even an empty list. An empty list
    // otherwise gives an empty path.
    MovieList three;
    three.entries = {{"/w/one.swf", kMovieFile}, {"/w/two.dat", 5}, {"/w/three.swf", kMovieFile}};
    MovieList randomThree = three;
    randomThree.flags = kMovieListRandom;
    const MovieList empty, randomEmpty{kMovieListRandom, {}};

    const struct {
        const char* what;
        const MovieList& list;
        fs::path script;
        std::uint32_t random;
        fs::path expected;
    } table[] = {
        {"first entry", three, "", 2, "/w/one.swf"},
        {"random entry", randomThree, "", 2, "/w/three.swf"},
        {"random entry of any kind", randomThree, "", 4, "/w/two.dat"},
        {"random value beyond the count", randomThree, "", 0xFFFFFFFF, "/w/one.swf"},
        {"script's choice wins", randomThree, "/s/chosen.swf", 1, "/s/chosen.swf"},
        {"empty list", empty, "", 3, ""},
        {"empty list, random", randomEmpty, "", 3, ""},
        {"empty list, script's choice", empty, "/s/x.swf", 3, "/s/x.swf"},
    };
    for (const auto& c : table) {
        bool asked = false;
        fs::path chosen = ChooseMovie(c.list, c.script, [&] { asked = true; return c.random; });
        EXPECT_EQ(chosen, c.expected) << c.what;
        // The random source is called only when there is no script choice, the list is random and
        // it has entries.
        EXPECT_EQ(asked, c.script.empty() && (c.list.flags & kMovieListRandom) && !c.list.entries.empty()) << c.what;
    }
}

} // namespace
