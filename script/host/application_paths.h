// The folders Application names for scripts: the executable's folder as
// getAppDir gives it, and a folder as the movie control's base URL.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelph {

// The folder part of a path with its trailing separator, a trailing "/"
// turned into "\" ("C:\saver\" for "C:\saver\a.scr"); nothing when the path
// has no folder.
std::optional<std::string> FolderOfPath(std::string_view path);

// "file:///" and the folder with every "\" turned into "/" and a trailing "/"
// ("C:\Data" gives "file:///C:/Data/").
std::u16string FolderBaseUrl(std::u16string_view folder);

} // namespace zelph
