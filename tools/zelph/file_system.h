// What the tool asks of the file system beyond reading: replacing a file's
// contents safely, and telling whether two names are one file. Names are 8-bit
// (the ANSI code page on Windows).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zelph {

// Writes the bytes to a new file beside `path` and renames it over `path` only
// when every byte is written, so a failure leaves `path` as it was. On POSIX, a path
// that names something other than a file (a device, a pipe) is written in place;
// a directory is refused. Nothing the tool did not create is ever removed. False
// with the reason in `error`.
bool ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);

// Whether both names exist and are the same file (through links too).
bool SameFile(const std::string& a, const std::string& b);

} // namespace zelph
