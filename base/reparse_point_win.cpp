#include "base/file_system.h"

#include <windows.h>

// The standard library does not see junctions and mount points as links, so the
// attribute is asked for directly.
bool IsLinkOrReparsePoint(const std::filesystem::path& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}
