// Which names from the packaged formats (settings stream, Movie list, attachment
// archive) may become files. A name is one plain component, valid and meaning
// the same file on every target; anything else is damage, never a path.
#pragma once

#include "base/ascii_case.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

// Paths are fewer than this many characters (units of the native path).
inline constexpr std::size_t kMaxPath = 260;

// One plain file or folder name: not empty, at most 255 units, no control
// characters or lone surrogates, none of < > : " / \ | ? *, not "." or "..", no trailing dot or
// blank, and no device name (CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$,
// CONOUT$, with superscript digits too), with or without an extension.
bool IsPlainName(std::u16string_view name);

// True when the path has fewer than kMaxPath units.
bool FitsPathLimit(const std::filesystem::path& path);

// A relative path split into its components at "/" and "\". Nothing when it is
// empty or kMaxPath units or more, starts with a separator, has an empty
// component (one trailing separator is allowed) or any component that is not
// a plain name (which rules out drive letters, "." and "..").
std::optional<std::vector<std::u16string>> SplitRelativePath(std::u16string_view path);

