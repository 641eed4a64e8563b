/*
 * A link check that relies on symlink_status alone.
 */
#include "base/file_system.h"

bool IsLinkOrReparsePoint(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec));
}
