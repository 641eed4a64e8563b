// The executable's folder as getAppDir gives it, and folders as the movie
// control's base URL (setBasePath).
#include "script/host/application_paths.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zelph {
namespace {

TEST(ApplicationPaths, FolderOfTheExecutableEndsInABackslash)
{
    struct Case {
        const char* path;
        std::optional<std::string> folder;
    } cases[] = {
        {"C:\\saver\\saver.scr", "C:\\saver\\"},
        {"C:\\saver.scr", "C:\\"},
        {"C:/saver/saver.scr", "C:/saver\\"},  // only the trailing separator changes
        {"\\\\host\\share\\s.scr", "\\\\host\\share\\"},
        {"saver.scr", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderOfPath(c.path), c.folder) << c.path;
}

TEST(ApplicationPaths, FolderBecomesAFileUrlEndingInASlash)
{
    struct Case {
        const char16_t* folder;
        const char16_t* url;
    } cases[] = {
        {u"C:\\Data", u"file:///C:/Data/"},
        {u"C:\\Data\\", u"file:///C:/Data/"},
        {u"C:/Data/", u"file:///C:/Data/"},
        {u"C:\\My Movies\\a\\b", u"file:///C:/My Movies/a/b/"},  // nothing is escaped
        {u"\\\\host\\share", u"file://///host/share/"},
        {u"", u"file:///"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderBaseUrl(c.folder), std::u16string(c.url));
}

} // namespace
} // namespace zelph
