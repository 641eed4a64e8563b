// The file a command names, read once: a pipe, a terminal or a process
// substitution gives its bytes only once, so everything after the read (which
// kind of file it is, compiling, loading) works on the bytes in memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zelph {

// How a command names standard input.
inline constexpr char kStandardInput[] = "-";

// The whole file, or standard input for "-". False with the reason in `error`
// ("is a directory", or the system's text) when it cannot be read.
bool ReadScriptFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

// The rule of ClassifyFile (script/vm/engine.h) on bytes already read: by the
// extension (".zpc", ".zps", either case), else by the content (an optional "#"
// line, then the module magic).
bool IsCompiledScript(const std::string& path, std::span<const std::uint8_t> bytes);

// The module in a compiled file's bytes: after the "#" line when there is one.
std::span<const std::uint8_t> ModulePart(std::span<const std::uint8_t> bytes);

// The name a compiled module takes by default: the source's name with its
// extension (if any, and not a leading dot) replaced by ".zpc".
std::string DefaultOutput(const std::string& path);

} // namespace zelph
