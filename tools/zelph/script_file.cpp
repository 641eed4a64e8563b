/*
 * Reads the file a command names, or standard input, whole into memory, then classifies those
 * bytes. IsCompiledScript decides by extension, else by the module magic after an optional "#"
 * line located by ModuleStart. ModulePart gives the module bytes themselves. DefaultOutput derives
 * the compiled module's name from the source path.
 */
#include "tools/zelph/script_file.h"

#include "base/ascii_case.h"
#include "script/compiler/stream.h"
#include "script/vm/module.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace zelph {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const
    {
        // stdin shares this deleter with opened files and must stay open.
        if (f != stdin)
            std::fclose(f);
    }
};

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EndsWithNoCase(const std::string& path, std::string_view extension)
{
    if (path.size() < extension.size())
        return false;
    return EqualsIgnoringAsciiCase(std::string_view(path).substr(path.size() - extension.size()), extension);
}

// Where the module starts: after a "#" line; size() when the "#" line never ends.
std::size_t ModuleStart(std::span<const std::uint8_t> bytes)
{
    // Without a leading "#", the module starts at 0.
    if (bytes.empty() || bytes[0] != '#')
        return 0;
    const std::uint8_t* end = static_cast<const std::uint8_t*>(std::memchr(bytes.data(), '\n', bytes.size()));
    // For "#!run\n" followed by the module, the start is 6, just past the LF. A "#" line with no
    // LF leaves an empty module.
    return end ? static_cast<std::size_t>(end - bytes.data()) + 1 : bytes.size();
}

} // namespace

bool ReadScriptFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error)
{
    bytes.clear();
    std::unique_ptr<std::FILE, FileCloser> f;
    if (path == kStandardInput) {
#ifdef _WIN32
        // Binary mode keeps CR LF and a compiled module's bytes unchanged.
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        f.reset(stdin);
    } else {
        // Windows opens no directory; POSIX opens one and fails its first read.
        if (IsDirectory(path)) {
            error = "is a directory";
            return false;
        }
        f.reset(OpenFileForReading(path));
        if (!f) {
            error = std::strerror(errno);
            return false;
        }
    }
    std::uint8_t buffer[65536];
    std::size_t n;
    // Reads until fread returns 0. ferror then tells a read error from the end of the file.
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    if (std::ferror(f.get())) {
        // Gives the same text as the stat check above.
        error = errno == EISDIR ? "is a directory" : std::strerror(errno);
        return false;
    }
    return true;
}

bool IsCompiledScript(const std::string& path, std::span<const std::uint8_t> bytes)
{
    // The extension wins over the content. A ".zpc" file counts as compiled even without the
    // magic, and a ".ZPS" file counts as source even with it.
    if (EndsWithNoCase(path, ".zpc"))
        return true;
    if (EndsWithNoCase(path, ".zps"))
        return false;
    std::span<const std::uint8_t> module = ModulePart(bytes);
    // Bytes shorter than the magic count as source.
    return module.size() >= sizeof kModuleMagic && std::memcmp(module.data(), kModuleMagic, sizeof kModuleMagic) == 0;
}

std::span<const std::uint8_t> ModulePart(std::span<const std::uint8_t> bytes)
{
    return bytes.subspan(ModuleStart(bytes));
}

std::string DefaultOutput(const std::string& path)
{
    std::size_t slash = path.find_last_of("/\\");
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // "a/b.zps" gives "a/b.zpc". "dir.v2/app" has its dot before the name, so it gives
    // "dir.v2/app.zpc". For ".hidden", the dot equals nameStart, so it gives ".hidden.zpc".
    std::size_t dot = path.rfind('.');
    if (dot != std::string::npos && dot > nameStart)
        return path.substr(0, dot) + ".zpc";
    return path + ".zpc";
}

} // namespace zelph
