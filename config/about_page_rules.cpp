#include "config/about_page_rules.h"

#include "base/ascii_case.h"
#include "base/byte_io.h"

#include <fstream>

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
    return "Physical memory available to Windows:\t" + std::to_string(totalBytes / 1024) + " KB";
}

std::string MemoryUsageLine(std::uint32_t memoryLoadPercent)
{
    std::uint32_t load = memoryLoadPercent > 100 ? 100 : memoryLoadPercent;
    return "Memory usage:\t\t\t\t" + std::to_string(100 - load) + "% Free";
}

std::filesystem::path AboutPicturePath(const Settings& record, const MovieList& movies)
{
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
    if (EndsWithIgnoringCase(text, u".exe") && CarriesAppendedMovie(path))
        return PictureKind::Movie;
    return PictureKind::Bitmap;
}

bool CarriesAppendedMovie(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in.seekg(0, std::ios::end))
        return false;
    const std::streamoff size = in.tellg();
    if (size < 12)
        return false;
    std::uint8_t tail[4];
    if (!in.seekg(size - 4) || !in.read(reinterpret_cast<char*>(tail), 4))
        return false;
    const std::uint64_t length = ReadU32LE(tail);
    if (length + 8 > static_cast<std::uint64_t>(size))
        return false;
    std::uint8_t head[8];
    if (!in.seekg(size - static_cast<std::streamoff>(length + 8)) || !in.read(reinterpret_cast<char*>(head), 8))
        return false;
    if (head[0] == 'C' && head[1] == 'W' && head[2] == 'S')
        return true;
    return head[0] == 'F' && head[1] == 'W' && head[2] == 'S' && ReadU32LE(head + 4) == length;
}
