/*
 * Tests the choice of movie control and OLE Automation library, and how the working folder joins
 * PATH. FileVersion is built from two 32-bit halves and ordered field by field.
 * InstalledControlSuffices and OleAutomationSuffices apply version thresholds. PathWithFolder
 * returns a new PATH, or nothing when the folder is already there.
 */
#include "shell/player_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerChoice, FileVersionsOrderByMajorMinorBuildRevision)
{
    // Each half holds two 16-bit fields, high then low: 0x0002001E gives major 2 and minor 30, and
    // 0x12345678 gives build 0x1234 and revision 0x5678.
    EXPECT_EQ(FileVersion::FromHalves(0x00070000, 0x00200000), (FileVersion{7, 0, 32, 0}));
    EXPECT_EQ(FileVersion::FromHalves(0x0002001E, 0x12345678), (FileVersion{2, 30, 0x1234, 0x5678}));
    EXPECT_LT((FileVersion{7, 0, 31, 9}), (FileVersion{7, 0, 32, 0}));
    EXPECT_LT((FileVersion{6, 9, 99, 99}), (FileVersion{7, 0, 0, 0}));
    EXPECT_GT((FileVersion{7, 1, 0, 0}), (FileVersion{7, 0, 32, 0}));
}

TEST(PlayerChoice, TheInstalledControlIsUsedFromVersion7_0_32_0)
{
    struct Case {
        bool created;
        std::optional<FileVersion> version;
        bool used;
    } cases[] = {
        {true, FileVersion{7, 0, 32, 0}, true},
        {true, FileVersion{7, 0, 32, 1}, true},
        {true, FileVersion{9, 0, 0, 0}, true},
        {true, FileVersion{7, 0, 31, 0}, false},
        {true, FileVersion{6, 99, 99, 99}, false},
        {true, FileVersion{0, 15, 0, 0}, false},
        {true, std::nullopt, false},  // unreadable counts as older
        {false, FileVersion{7, 0, 32, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstalledControlSuffices(c.created, c.version), c.used)
            << c.created << " " << (c.version ? c.version->build : -1);
}

TEST(PlayerChoice, OleAutomationNeedsVersion2_20ByMajorAndMinorOnly)
{
    // Only major and minor are compared, so 2.19.9999.9999 fails while 6.1 passes on its higher
    // major. A library that did not load never suffices.
    struct Case {
        bool loaded;
        std::optional<FileVersion> version;
        bool enough;
    } cases[] = {
        {true, FileVersion{2, 20, 0, 0}, true},
        {true, FileVersion{2, 40, 4522, 0}, true},
        {true, FileVersion{3, 0, 0, 0}, true},
        {true, FileVersion{6, 1, 0, 0}, true},  // a higher major with a lower minor
        {true, FileVersion{2, 19, 9999, 9999}, false},
        {true, FileVersion{1, 99, 0, 0}, false},
        {true, std::nullopt, true},  // no readable version: taken as it is
        {false, std::nullopt, false},
        {false, FileVersion{2, 40, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OleAutomationSuffices(c.loaded, c.version), c.enough)
            << c.loaded << " " << (c.version ? c.version->major * 100 + c.version->minor : -1);
}

TEST(PlayerChoice, TheWorkingFolderJoinsThePathOnce)
{
    // Entries are compared whole between semicolons, ignoring case and a trailing backslash. A
    // path already ending in ';' gets no second one. An empty path gives the folder alone.
    const std::u16string folder = u"C:\\Temp\\{A}\\";
    struct Case {
        const char* name;
        std::u16string path;
        std::optional<std::u16string> result;
    } cases[] = {
        {"appended", u"C:\\windows", u"C:\\windows;C:\\Temp\\{A}\\"},
        {"after a trailing separator", u"C:\\windows;", u"C:\\windows;C:\\Temp\\{A}\\"},
        {"alone", u"", u"C:\\Temp\\{A}\\"},
        {"present at the end", u"C:\\windows;C:\\Temp\\{A}\\", std::nullopt},
        {"present in another case, no backslash", u"c:\\temp\\{a};C:\\windows", std::nullopt},
        {"a longer entry is another folder", u"C:\\Temp\\{A}\\x;C:\\windows",
         u"C:\\Temp\\{A}\\x;C:\\windows;C:\\Temp\\{A}\\"},
        {"a similar entry is another folder", u"C:\\Temp\\{AB}\\", u"C:\\Temp\\{AB}\\;C:\\Temp\\{A}\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathWithFolder(c.path, folder), c.result) << c.name;

    // Longer than any fixed buffer: kept whole, and joined once.
    std::u16string longPath(10000, u'x');
    auto joined = PathWithFolder(longPath, folder);
    ASSERT_TRUE(joined);
    EXPECT_EQ(*joined, longPath + u";" + folder);
    EXPECT_EQ(PathWithFolder(*joined, folder), std::nullopt);
    // An empty folder leaves the path unchanged.
    EXPECT_EQ(PathWithFolder(u"C:\\windows", u""), std::nullopt);
}

} // namespace
