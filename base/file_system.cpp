/*
 * File helpers built on std::filesystem with error codes, so that failures come back as false
 * instead of exceptions. WriteFileReplacing writes to a name from TemporarySibling and renames it
 * into place. DeleteFolderTree checks its path before the recursive DeleteContents removes
 * anything, and both test for links and reparse points through IsLinkOrReparsePoint.
 */
#include "base/file_system.h"

#include "base/ansi_text.h"

#include <fstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

std::string PathText(const fs::path& path)
{
#ifdef _WIN32
    const std::wstring& native = path.native();
    // Each wchar_t unit is copied into a char16_t, so WideToAnsi turns every unit the code page
    // cannot hold into one "?".
    return WideToAnsi(std::u16string(native.begin(), native.end()));
#else
    return path.native();
#endif
}

fs::path TemporarySibling(const fs::path& path)
{
    // One thread only, so a plain counter and an existence test are enough.
    static unsigned counter = 0;
    for (;;) {
        fs::path candidate = path.parent_path() / ("~part" + std::to_string(++counter) + ".tmp");
        std::error_code ec;
        // symlink_status is used so that a dangling link also counts as a taken name.
        if (!fs::exists(fs::symlink_status(candidate, ec)))
            return candidate;
    }
}

bool WriteFileReplacing(const fs::path& path, ByteView data)
{
    const fs::path temporary = TemporarySibling(path);
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
            // The stream is closed before fail() is tested, so an error while flushing the last
            // bytes also counts as a failed write.
            out.close();
            written = !out.fail();
        }
    }
    std::error_code ec;
    if (written) {
        fs::rename(temporary, path, ec);
        // Some runtimes do not rename over an existing file.
        std::error_code other;
        // The retry removes the target only when it is a regular file; a folder or link under that
        // name makes the write fail.
        if (ec && fs::is_regular_file(fs::symlink_status(path, other)) && fs::remove(path, other))
            fs::rename(temporary, path, ec);
        if (!ec)
            return true;
    }
    fs::remove(temporary, ec);
    return false;
}

bool ReadWholeFile(const fs::path& path, std::uintmax_t maxSize, Bytes& out)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > maxSize)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    Bytes data(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // The count of bytes actually read is compared with the size, so a file that shrank after
    // file_size fails; out is assigned only on success.
    if (static_cast<std::uintmax_t>(in.gcount()) != size)
        return false;
    out = std::move(data);
    return true;
}

namespace {

// Removes what lies inside folder, depth first. Never descends into a link.
bool DeleteContents(const fs::path& folder)
{
    bool all = true;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    if (ec)
        return false;
    for (; it != end; it.increment(ec)) {
        const fs::path item = it->path();
        std::error_code itemError;
        if (!IsLinkOrReparsePoint(item) && fs::is_directory(fs::symlink_status(item, itemError)))
            all = DeleteContents(item) && all;
        if (!fs::remove(item, itemError) || itemError)
            all = false;
    }
    return all && !ec;
}

} // namespace

bool DeleteFolderTree(const fs::path& given)
{
    // "folder/" would make the link tests below look through a link.
    const fs::path folder = given.has_filename() ? given : given.parent_path();
    if (folder.empty() || !folder.is_absolute() || folder == folder.root_path() ||
        folder.relative_path().empty())
        return false;
    std::error_code ec;
    fs::file_status status = fs::symlink_status(folder, ec);
    // A path that names nothing counts as already deleted.
    if (!fs::exists(status))
        return true;
    if (IsLinkOrReparsePoint(folder) || !fs::is_directory(status))
        return false;
    bool all = DeleteContents(folder);
    // The folder itself is removed even when some contents failed; that removal then fails on a
    // non-empty folder, and the result is false either way.
    return fs::remove(folder, ec) && !ec && all;
}
