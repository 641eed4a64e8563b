/*
 * Tests the screensaver command-line helpers: MatchSwitch matches one argument against a switch
 * name, ParseScrCommandLine picks a mode and a preview parent from the argument list, and
 * WorkingFolderBase picks a base folder from three candidates. Each test runs a table of cases
 * through one function and tags any failure with its input.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, MatchSwitchTakesOneMarkAndAPrefix)
{
    // A switch matches with one leading '/' or '-', or with no mark, in any case. The name may be
    // a prefix of the argument's text, so "/scr" matches "s" and "/c:1234" matches "c". The
    // argument may not be shorter than the name, so "/p" does not match "preview", and two marks
    // never match.
    struct Case {
        const char* argument;
        const char* name;
        bool match;
    } cases[] = {
        {"/c", "c", true},       {"-C", "c", true},        {"c", "c", true},    {"/c:1234", "c", true},
        {"-S", "s", true},       {"/scr", "s", true},      {"/setdefault", "s", true},
        {"//c", "c", false},     {"/", "c", false},        {"", "c", false},    {"/x", "c", false},
        {"/p", "preview", false}, {"/preview", "preview", true},
        {"-AfterInstall", "afterinstall", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchSwitch(c.argument, c.name), c.match) << c.argument << " / " << c.name;

    // Names of 255 characters or more match only whole.
    std::string longName(255, 'a');
    EXPECT_TRUE(MatchSwitch("/" + longName, longName));
    EXPECT_FALSE(MatchSwitch("/" + longName + "b", longName));
    // The limit sits exactly at 255: a name one character shorter matches as a prefix again.
    std::string shorter(254, 'a');
    EXPECT_TRUE(MatchSwitch("/" + shorter + "b", shorter));
}

TEST(CommandLine, TheFirstArgumentDecidesTheMode)
{
    // "/setdefault" falls to full screen because "s" matches it as a prefix. Only "-setdefault"
    // reaches the set-default mode. "/BeforeUninstall" gives nothing, so the hook names must be
    // whole.
    struct Case {
        std::vector<std::string> args;
        ScrMode mode;
    } cases[] = {
        {{}, ScrMode::kSettings},
        {{"/c"}, ScrMode::kSettings},
        {{"/c:1234"}, ScrMode::kSettings},
        {{"/p", "1234"}, ScrMode::kPreview},
        {{"/s"}, ScrMode::kFullScreen},
        {{"-S"}, ScrMode::kFullScreen},
        {{"s"}, ScrMode::kFullScreen},
        {{"/scr"}, ScrMode::kFullScreen},
        {{"/setdefault"}, ScrMode::kFullScreen},  // a slash is not the set-default switch
        {{"-setdefault"}, ScrMode::kSetDefault},
        {{"-SETDEFAULT"}, ScrMode::kSetDefault},
        {{"/AfterInstall"}, ScrMode::kAfterInstall},
        {{"/afterinstall", "/s"}, ScrMode::kAfterInstall},
        {{"-AfterInstall"}, ScrMode::kNothing},  // the install hooks need the slash
        {{"/BeforeUninst"}, ScrMode::kBeforeUninst},
        {{"/BeforeUninstall"}, ScrMode::kNothing},
        {{"/a"}, ScrMode::kNothing},
        {{""}, ScrMode::kNothing},
        {{"/x", "/s"}, ScrMode::kNothing},  // only the first argument decides
    };
    for (const Case& c : cases) {
        // Brackets around each argument keep an empty argument visible in the failure message as
        // "[]".
        std::string shown;
        for (const auto& a : c.args)
            shown += "[" + a + "]";
        EXPECT_EQ(ParseScrCommandLine(c.args).mode, c.mode) << shown;
    }
}

TEST(CommandLine, ThePreviewParentIsADecimalHandle)
{
    EXPECT_EQ(ParseScrCommandLine({"/p", "65822"}).previewParent, 65822u);
    // Only plain decimal digits give a parent, so a sign, a hex prefix, a leading space, trailing
    // letters or an empty text all give none.
    for (const char* bad : {"", "12x", "-5", "0x10", " 12"})
        EXPECT_FALSE(ParseScrCommandLine({"/p", bad}).previewParent) << bad;
    EXPECT_FALSE(ParseScrCommandLine({"/p"}).previewParent);
    EXPECT_FALSE(ParseScrCommandLine({"/s", "65822"}).previewParent);
}

TEST(CommandLine, TheWorkingFolderBaseIsTheFirstUsableOfTmpTempAndWindows)
{
    // 259 characters is the longest usable folder and 260 is too long. Empty candidates are
    // skipped. A backslash is appended unless one is already there, and a trailing '/' is turned
    // into one ("C:/Tmp/" gives "C:/Tmp\").
    std::string tooLong(260, 'x');
    std::string longest(259, 'x');
    struct Case {
        std::string tmp, temp, windows;
        std::optional<std::string> base;
    } cases[] = {
        {"C:\\Tmp", "C:\\Temp", "C:\\Windows", "C:\\Tmp\\"},
        {"C:\\Tmp\\", "", "", "C:\\Tmp\\"},
        {"C:/Tmp/", "", "", "C:/Tmp\\"},
        {"", "C:\\Temp", "C:\\Windows", "C:\\Temp\\"},
        {tooLong, "C:\\Temp", "C:\\Windows", "C:\\Temp\\"},
        {"", tooLong, "C:\\Windows", "C:\\Windows\\"},
        {longest, "", "", longest + "\\"},
        {"", "", "", std::nullopt},
        {tooLong, tooLong, tooLong, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkingFolderBase(c.tmp, c.temp, c.windows), c.base) << c.tmp.size() << " " << c.temp;
}

} // namespace
