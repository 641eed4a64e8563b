// The folder names Shell.getSpecialFolder knows, and where each folder comes
// from. Names compare with ASCII-only case folding and are never interned, so
// that asking for arbitrary names leaves no trace in the Atom table.
#pragma once

#include <optional>
#include <string_view>

namespace zelph {

enum class FolderSource {
    kShell,             // the shell's special folder numbered `csidl`
    kWindowsDirectory,
    kSystemDirectory,
    kTemp,              // TMP, else TEMP, else the Windows directory
    kProgramFiles,      // ProgramFiles, else the registry's ProgramFilesDir
    kNotServed,         // a known name that has no path ("recycle bin")
};

struct SpecialFolder {
    FolderSource source;
    int csidl = 0;  // the shell's folder number (CSIDL_...) when source is kShell
};

// The folder of a name, whatever the case of its ASCII letters; nothing for
// any other name.
std::optional<SpecialFolder> FindSpecialFolder(std::u16string_view name);

// A folder's path as the scripts get it: without a trailing backslash, unless
// that would leave a bare drive ("C:").
std::u16string_view WithoutTrailingBackslash(std::u16string_view path);

} // namespace zelph
