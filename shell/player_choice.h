// The decisions behind the choice of a movie control file and its libraries,
// free of the system: version comparison, whether the installed control or
// the system's OLE Automation library is good enough, and the process path
// with the working folder added.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A file version as a version resource holds it: major.minor.build.revision.
struct FileVersion {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t build = 0;
    std::uint16_t revision = 0;

    auto operator<=>(const FileVersion&) const = default;

    // From the two 32-bit halves of a fixed file information block
    // (dwFileVersionMS, dwFileVersionLS).
    static FileVersion FromHalves(std::uint32_t high, std::uint32_t low)
    {
        return {static_cast<std::uint16_t>(high >> 16), static_cast<std::uint16_t>(high),
                static_cast<std::uint16_t>(low >> 16), static_cast<std::uint16_t>(low)};
    }
};

// The oldest installed movie control the screensaver plays with.
inline constexpr FileVersion kRequiredControlVersion{7, 0, 32, 0};
// The oldest OLE Automation library ("OLEAUT32.DLL") the packaged control runs on.
inline constexpr FileVersion kRequiredOleAutomationVersion{2, 20, 0, 0};

// Whether the installed control is used: it could be created and its file's
// version (nothing when it cannot be read, which counts as older) is the
// required one or newer.
bool InstalledControlSuffices(bool created, const std::optional<FileVersion>& version);

// Whether the system's OLE Automation library will do: it loads, and its
// version is 2.20 or newer (only major and minor count) or cannot be read.
bool OleAutomationSuffices(bool loaded, const std::optional<FileVersion>& version);

// The value of the "path" variable with `folder` added as the last entry, or
// nothing when an entry already names it (compared without case and without
// a trailing backslash), so that adding it again changes nothing.
std::optional<std::u16string> PathWithFolder(std::u16string_view path, std::u16string_view folder);
