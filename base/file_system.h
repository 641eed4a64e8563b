// Portable file helpers for the working folder: whole files written so that no
// half-written file is ever left under the final name, and the removal of a
// folder tree that never follows a link out of the tree.
#pragma once

#include "base/byte_io.h"

#include <filesystem>
#include <string>

// The path as 8-bit text for messages: ANSI code page on Windows, the bytes
// elsewhere. Never throws.
std::string PathText(const std::filesystem::path& path);

// A name in the same folder as path that no file holds yet, for writing a file
// before it is renamed to path. Short, so that it fits wherever path fits.
std::filesystem::path TemporarySibling(const std::filesystem::path& path);

// Writes data as the file path, replacing any existing file: the bytes go to a
// temporary sibling first, which is renamed to path once complete. False on
// failure, and then neither the temporary nor a partial file is left.
bool WriteFileReplacing(const std::filesystem::path& path, ByteView data);

// The whole content of a regular file; false when it cannot be read or is larger
// than maxSize bytes.
bool ReadWholeFile(const std::filesystem::path& path, std::uintmax_t maxSize, Bytes& out);

// True when path is a symbolic link or, on Windows, any other reparse point
// (junction, mount point): something that leads out of the tree it lies in.
bool IsLinkOrReparsePoint(const std::filesystem::path& path);

// Removes the folder and everything below it. Links and reparse points inside
// are removed themselves and never followed. Refuses (false, nothing removed) an
// empty or relative path, a root, or a path that is itself a link. A path that
// names nothing is already gone (true); one that names a file is left alone
// (false). Otherwise true when nothing of the tree remains.
bool DeleteFolderTree(const std::filesystem::path& folder);
