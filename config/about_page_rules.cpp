/*
 * Turns values from the Settings record and from the system into the About page's strings, and
 * picks the page's picture path and kind. Each function maps its inputs to a result;
 * AboutPictureKind may also look inside an ".exe" through CarriesAppendedMovie.
 */
#include "config/about_page_rules.h"

#include "base/ascii_case.h"

namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoringCase(std::u16string_view text, std::u16string_view suffix)
{
    return text.size() >= suffix.size() && EqualsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

} // namespace

std::string VersionLine(std::string_view version)
{
    if (version.empty())
        return {};
    // Only the first seven characters are compared, so "VERSION 2.1" is kept as it is, while "Ver
    // 2" becomes "Version Ver 2".
    if (StartsWithIgnoringCase(version, "Version"))
        return std::string(version);
    return "Version " + std::string(version);
}

std::string MailTarget(std::string_view address)
{
    if (StartsWithIgnoringCase(address, "mailto:"))
        return std::string(address);
    return "mailto:" + std::string(address);
}

std::string PhysicalMemoryLine(std::uint64_t totalBytes)
{
    // Integer division truncates: 8,589,934,592 bytes gives "8388608 KB", and anything under 1024
    // bytes gives "0 KB".
    return "Physical memory available to Windows:\t" + std::to_string(totalBytes / 1024) + " KB";
}

std::string MemoryUsageLine(std::uint32_t memoryLoadPercent)
{
    // A load above 100 is clamped so that 100 - load cannot wrap the unsigned value: a load of 130
    // reads "0% Free" and a load of 37 reads "63% Free".
    std::uint32_t load = memoryLoadPercent > 100 ? 100 : memoryLoadPercent;
    return "Memory usage:\t\t\t\t" + std::to_string(100 - load) + "% Free";
}

std::filesystem::path AboutPicturePath(const Settings& record, const MovieList& movies)
{
    // kAboutShowFile wins when both flags are set. With only kAboutShowMovie and an empty movie
    // list, the result is an empty path.
    if (record.aboutFlags & kAboutShowFile)
        return record.aboutFile;
    if ((record.aboutFlags & kAboutShowMovie) && !movies.entries.empty())
        return movies.entries.front().path;
    return {};
}

PictureKind AboutPictureKind(const std::filesystem::path& path)
{
    if (path.empty())
        return PictureKind::None;
    const std::u16string text = path.u16string();
    if (EndsWithIgnoringCase(text, u".swf"))
        return PictureKind::Movie;
    // An ".exe" counts as a movie only when CarriesAppendedMovie confirms it. Otherwise it falls
    // through to Bitmap, like any other non-empty path.
    if (EndsWithIgnoringCase(text, u".exe") && CarriesAppendedMovie(path))
        return PictureKind::Movie;
    return PictureKind::Bitmap;
}
