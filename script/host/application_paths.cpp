/*
 * Splits a path into its folder and turns a folder into a file URL, by plain string scanning and
 * character rewriting with no system calls.
 */
#include "script/host/application_paths.h"

namespace zelph {

std::optional<std::string> FolderOfPath(std::string_view path)
{
    const std::size_t separator = path.find_last_of("\\/");
    if (separator == std::string_view::npos)
        return std::nullopt;
    std::string folder(path.substr(0, separator + 1));
    // Only the kept last separator becomes a backslash: "C:/x/a" gives "C:/x\".
    folder.back() = '\\';
    return folder;
}

std::u16string FolderBaseUrl(std::u16string_view folder)
{
    std::u16string url = u"file:///";
    for (char16_t c : folder)
        url += c == u'\\' ? u'/' : c;
    if (url.back() != u'/')
        url += u'/';
    return url;
}

} // namespace zelph
