// The folder names of Shell.getSpecialFolder: ASCII letters in any case, and
// nothing else matches.
#include "script/host/special_folders.h"

#include <gtest/gtest.h>

#include <string>

namespace zelph {
namespace {

TEST(SpecialFolderNames, MatchWhateverTheCaseOfTheirAsciiLetters)
{
    struct Case {
        std::u16string_view name;
        FolderSource source;
        int csidl;
    };
    const Case cases[] = {
        {u"appdata", FolderSource::kShell, 0x1A},
        {u"Desktop", FolderSource::kShell, 0x10},
        {u"DESKTOP ALL", FolderSource::kShell, 0x19},
        {u"My Documents", FolderSource::kShell, 0x05},
        {u"pRoGrAmS aLl", FolderSource::kShell, 0x17},
        {u"Internet Cache", FolderSource::kShell, 0x20},
        {u"StartMenu All", FolderSource::kShell, 0x16},
        {u"Windows", FolderSource::kWindowsDirectory, 0},
        {u"SYSTEM", FolderSource::kSystemDirectory, 0},
        {u"Temp", FolderSource::kTemp, 0},
        {u"Program Files", FolderSource::kProgramFiles, 0},
        {u"Recycle Bin", FolderSource::kNotServed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        std::optional<SpecialFolder> folder = FindSpecialFolder(c.name);
        ASSERT_TRUE(folder);
        EXPECT_EQ(folder->source, c.source);
        if (c.source == FolderSource::kShell) {
            EXPECT_EQ(folder->csidl, c.csidl);
        }
    }
}

TEST(SpecialFolderNames, AnythingElseIsUnknown)
{
    const std::u16string_view names[] = {
        u"",
        u"nowhere",
        u"desktop ",           // no trimming
        u" desktop",
        u"desktopall",         // the blank is part of the name
        std::u16string_view(u"desktop\0x", 9),  // nothing is cut at a zero
        std::u16string_view(u"temp\0", 5),
        u"PR\u0130NTERS",      // dotted capital I folds only outside ASCII
        u"pr\u0131nters",      // dotless small i
        u"\uFF54emp",          // fullwidth t
        u"program_files",
    };
    for (std::u16string_view name : names) {
        SCOPED_TRACE(::testing::PrintToString(std::u16string(name)));
        EXPECT_FALSE(FindSpecialFolder(name));
    }
}

TEST(SpecialFolderPaths, LoseOneTrailingBackslashButKeepADrivesRoot)
{
    const std::pair<std::u16string_view, std::u16string_view> cases[] = {
        {u"C:\\users\\me\\Documents\\", u"C:\\users\\me\\Documents"},
        {u"C:\\users\\me\\Documents", u"C:\\users\\me\\Documents"},
        {u"C:\\", u"C:\\"},
        {u"\\\\server\\share\\", u"\\\\server\\share"},
        {u"\\", u"\\"},
        {u"", u""},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(WithoutTrailingBackslash(path), expected) << ::testing::PrintToString(std::u16string(path));
}

} // namespace
} // namespace zelph
