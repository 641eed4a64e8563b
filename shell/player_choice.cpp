/*
 * Makes the player decisions on plain values, with no system calls. Folder names compare after
 * trailing separators are stripped, with only ASCII letters lowered.
 */
#include "shell/player_choice.h"

namespace {

std::u16string_view WithoutTrailingSeparator(std::u16string_view s)
{
    // Strips every trailing separator: "C:\\w\\\\" becomes "C:\\w", and "\\" becomes empty.
    while (!s.empty() && (s.back() == u'\\' || s.back() == u'/'))
        s.remove_suffix(1);
    return s;
}

bool SameFolder(std::u16string_view a, std::u16string_view b)
{
    a = WithoutTrailingSeparator(a);
    b = WithoutTrailingSeparator(b);
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A–Z are lowered, so any other letter must match exactly.
        auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

bool InstalledControlSuffices(bool created, const std::optional<FileVersion>& version)
{
    return created && version && *version >= kRequiredControlVersion;
}

bool OleAutomationSuffices(bool loaded, const std::optional<FileVersion>& version)
{
    if (!loaded)
        return false;
    // An unreadable version is accepted.
    if (!version)
        return true;
    return version->major > kRequiredOleAutomationVersion.major ||
           (version->major == kRequiredOleAutomationVersion.major &&
            version->minor >= kRequiredOleAutomationVersion.minor);
}

std::optional<std::u16string> PathWithFolder(std::u16string_view path, std::u16string_view folder)
{
    // A folder that is empty or made only of separators is never added.
    if (WithoutTrailingSeparator(folder).empty())
        return std::nullopt;
    // Because the loop runs while start <= size, it also visits the empty entry after a trailing
    // ';': "a;b;" yields "a", "b" and "".
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find(u';', start);
        if (end == std::u16string_view::npos)
            end = path.size();
        if (SameFolder(path.substr(start, end - start), folder))
            return std::nullopt;
        start = end + 1;
    }
    std::u16string result(path);
    // Adds a separator only when one is needed: "a;" becomes "a;C:\\w", and "" becomes "C:\\w".
    if (!result.empty() && result.back() != u';')
        result += u';';
    result += folder;
    return result;
}
