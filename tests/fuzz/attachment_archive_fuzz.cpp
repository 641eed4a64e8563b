// The first byte picks a request, the rest is the executable with its trailer.
// Listing and extraction must never read outside the input, and extraction
// never throws; it writes only below
// "_extra" in the working folder, never a link and never a temporary file left
// behind, and what it returns exists.
#include "tests/fuzz/scratch_folder.h"

#include "shell/attachment_archive.h"
#include "shell/mav_exception.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::u16string_view kRequests[] = {
    u"a.txt", u"dir", u"dir/b.txt", u"DIR\\SUB", u"dir\\sub\\c.bin", u"missing", u"x",
};


} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::u16string_view request = kRequests[data[0] % std::size(kRequests)];
    std::istringstream executable(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    // Names the archive itself holds; a temporary file of extraction is never one.
    std::optional<std::set<std::u16string>> names;
    try {
        if (auto entries = ListAttachments(executable, size - 1)) {
            names.emplace();
            for (const AttachmentListing& entry : *entries)
                names->insert(entry.path.substr(entry.path.rfind(u'\\') + 1));
        }
    } catch (const CMavBaseException&) {
    }
    ScratchFolder working("zelph_fuzz_attachments_");
    fs::path result = ExtractAttachment(executable, size - 1, "/nonexistent/executable/folder", working.path, request);
    if (!result.empty() && !fs::exists(result))
        std::abort();
    for (const auto& entry : fs::directory_iterator(working.path))
        if (entry.path().filename() != "_extra")
            std::abort();
    for (const auto& entry : fs::recursive_directory_iterator(working.path)) {
        if (entry.is_symlink())
            std::abort();
        const std::string name = entry.path().filename().string();
        if (names && name.rfind("~part", 0) == 0 && entry.path().extension() == ".tmp" &&
            !names->count(entry.path().filename().u16string()))
            std::abort();
    }
    return 0;
}
