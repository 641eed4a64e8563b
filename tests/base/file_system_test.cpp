/*
 * Tests the base file helpers on real folders under a TempFolder. DeleteFolderTree must remove
 * exactly the named tree, refuse unsuitable paths and never follow links. WriteFileReplacing must
 * replace whole or change nothing, and ReadWholeFile must honour its size limit.
 */
#include "base/file_system.h"

#include "tests/shell/temp_folder.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Files at several depths plus an empty folder, so a deletion has to recurse and also remove
// folders holding nothing.
void MakeTree(const fs::path& root)
{
    fs::create_directories(root / "a" / "b" / "c");
    WriteTestFile(root / "top.txt", "top");
    WriteTestFile(root / "a" / "one.txt", "1");
    WriteTestFile(root / "a" / "b" / "c" / "deep.txt", "deep");
    fs::create_directories(root / "empty");
}

TEST(DeleteFolderTree, RemovesTheWholeTree)
{
    TempFolder temp;
    MakeTree(temp / "work");
    EXPECT_TRUE(DeleteFolderTree(temp / "work"));
    EXPECT_EQ(temp.Listing(), "");

    MakeTree(temp / "slash");
    // A trailing separator must still name the same folder.
    EXPECT_TRUE(DeleteFolderTree((temp / "slash").string() + "/"));
    EXPECT_EQ(temp.Listing(), "");
}

TEST(DeleteFolderTree, RefusesWhatIsNotAFolderTreeOfItsOwn)
{
    TempFolder temp;
    WriteTestFile(temp / "file.txt", "x");
    // Only a missing folder counts as done; the listing afterwards proves the file survived.
    const std::pair<fs::path, bool> table[] = {
        {"", false},
        {"relative/folder", false},
        {"/", false},
        {temp / "file.txt", false},
        {temp / "missing", true},
    };
    for (const auto& [path, result] : table)
        EXPECT_EQ(DeleteFolderTree(path), result) << path;
    EXPECT_EQ(temp.Listing(), "file.txt ");
}

TEST(DeleteFolderTree, NeverFollowsLinks)
{
    TempFolder temp;
    MakeTree(temp / "outside");
    const std::string outsideBefore = temp.Listing();
    fs::create_directories(temp / "work" / "sub");
    fs::create_directory_symlink(temp / "outside", temp / "work" / "sub" / "to_folder");
    fs::create_symlink(temp / "outside" / "top.txt", temp / "work" / "to_file");
    fs::create_directory_symlink(temp / "outside", temp / "linked_work");

    // A link to a folder is refused as the root, with or without a trailing separator, and stays
    // in place.
    EXPECT_FALSE(DeleteFolderTree(temp / "linked_work"));
    EXPECT_FALSE(DeleteFolderTree((temp / "linked_work").string() + "/"));
    EXPECT_TRUE(fs::is_symlink(temp / "linked_work"));

    EXPECT_TRUE(DeleteFolderTree(temp / "work"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "work")));
    fs::remove(temp / "linked_work");
    // The outside tree must match its earlier listing, so neither the folder link nor the file
    // link inside work was followed.
    EXPECT_EQ(temp.Listing(), outsideBefore);
}

TEST(WriteFileReplacing, ReplacesWholeOrLeavesNothing)
{
    TempFolder temp;
    WriteTestFile(temp / "f.bin", "old content");
    ASSERT_TRUE(WriteFileReplacing(temp / "f.bin", Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(ReadTestFile(temp / "f.bin"), "new");

    fs::create_directory(temp / "dir");
    EXPECT_FALSE(WriteFileReplacing(temp / "dir", Bytes{'x'}));
    EXPECT_FALSE(WriteFileReplacing(temp / "missing" / "f.bin", Bytes{'x'}));
    EXPECT_EQ(temp.Listing(), "dir/ f.bin ");
}

TEST(ReadWholeFile, RefusesFilesAboveTheLimit)
{
    TempFolder temp;
    WriteTestFile(temp / "f.bin", "12345");
    Bytes out{'k'};
    // An over-limit file fails and leaves out unchanged; a folder fails too.
    EXPECT_FALSE(ReadWholeFile(temp / "f.bin", 4, out));
    EXPECT_EQ(out, Bytes{'k'});
    EXPECT_FALSE(ReadWholeFile(temp.path(), 100, out));
    ASSERT_TRUE(ReadWholeFile(temp / "f.bin", 5, out));
    EXPECT_EQ(out, (Bytes{'1', '2', '3', '4', '5'}));
}

} // namespace
