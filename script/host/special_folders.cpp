/*
 * Resolves getSpecialFolder's names to a folder source by scanning a fixed table, ignoring ASCII
 * case. It also trims the trailing backslash from the paths handed back. Nothing is interned or
 * cached, and each lookup walks the whole table until it finds a match.
 */
#include "script/host/special_folders.h"

#include "base/ascii_case.h"

namespace zelph {
namespace {

struct FolderName {
    std::u16string_view name;
    SpecialFolder folder;
};

// The shell's folder numbers as the system headers define them (checked
// against the system by the Windows tests).
constexpr FolderName kFolders[] = {
    {u"appdata", {FolderSource::kShell, 0x001A}},         // CSIDL_APPDATA
    {u"cookies", {FolderSource::kShell, 0x0021}},         // CSIDL_COOKIES
    {u"desktop", {FolderSource::kShell, 0x0010}},         // CSIDL_DESKTOPDIRECTORY
    {u"desktop all", {FolderSource::kShell, 0x0019}},     // CSIDL_COMMON_DESKTOPDIRECTORY
    {u"favorites", {FolderSource::kShell, 0x0006}},       // CSIDL_FAVORITES
    {u"fonts", {FolderSource::kShell, 0x0014}},           // CSIDL_FONTS
    {u"history", {FolderSource::kShell, 0x0022}},         // CSIDL_HISTORY
    {u"internet cache", {FolderSource::kShell, 0x0020}},  // CSIDL_INTERNET_CACHE
    {u"my documents", {FolderSource::kShell, 0x0005}},    // CSIDL_PERSONAL
    {u"nethood", {FolderSource::kShell, 0x0013}},         // CSIDL_NETHOOD
    {u"printers", {FolderSource::kShell, 0x001B}},        // CSIDL_PRINTHOOD
    {u"programs", {FolderSource::kShell, 0x0002}},        // CSIDL_PROGRAMS
    {u"programs all", {FolderSource::kShell, 0x0017}},    // CSIDL_COMMON_PROGRAMS
    {u"recent", {FolderSource::kShell, 0x0008}},          // CSIDL_RECENT
    {u"sendto", {FolderSource::kShell, 0x0009}},          // CSIDL_SENDTO
    {u"startmenu", {FolderSource::kShell, 0x000B}},       // CSIDL_STARTMENU
    {u"startmenu all", {FolderSource::kShell, 0x0016}},   // CSIDL_COMMON_STARTMENU
    {u"startup", {FolderSource::kShell, 0x0007}},         // CSIDL_STARTUP
    {u"startup all", {FolderSource::kShell, 0x0018}},     // CSIDL_COMMON_STARTUP
    {u"templates", {FolderSource::kShell, 0x0015}},       // CSIDL_TEMPLATES
    {u"windows", {FolderSource::kWindowsDirectory}},
    {u"system", {FolderSource::kSystemDirectory}},
    {u"temp", {FolderSource::kTemp}},
    {u"program files", {FolderSource::kProgramFiles}},
    {u"recycle bin", {FolderSource::kNotServed}},
};

} // namespace

std::optional<SpecialFolder> FindSpecialFolder(std::u16string_view name)
{
    // The scan stops at the first equal name. "My Documents" matches "my documents", but
    // "mydocuments" matches nothing.
    for (const FolderName& f : kFolders)
        if (EqualsIgnoringAsciiCase(name, f.name))
            return f.folder;
    return std::nullopt;
}

std::u16string_view WithoutTrailingBackslash(std::u16string_view path)
{
    // "C:\Windows\" becomes "C:\Windows"; "C:\" and a lone "\" are kept. Only one backslash is
    // removed, so a path that ends in two keeps one.
    if (path.size() > 1 && path.back() == u'\\' && !(path.size() == 3 && path[1] == u':'))
        path.remove_suffix(1);
    return path;
}

} // namespace zelph
