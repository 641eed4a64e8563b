// Parsing must never read outside the input or fail other than with
// CMavBaseException; what parses must write back to a stream that parses to the
// same record, and its files must land as plain files directly in the working
// folder.
#include "shell/mav_exception.h"
#include "shell/settings_stream.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

// One folder for the whole run, removed at exit.
struct ScratchFolder {
    fs::path path = fs::temp_directory_path() / ("zelph_fuzz_settings_" + std::to_string(std::random_device()()));
    ScratchFolder() { fs::create_directories(path); }
    ~ScratchFolder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& WorkingFolder()
{
    static const ScratchFolder folder;
    return folder.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ByteView input(data, size);
    ParsedSettings parsed;
    try {
        parsed = ParseSettingsStream(input, Settings{});
    } catch (const CMavBaseException&) {
        return 0;
    }
    if (ParseSettingsStream(WriteSettingsStream(parsed.record), Settings{}).record != parsed.record)
        std::abort();

    if (!parsed.files.empty()) {
        Settings record;
        try {
            ReadSettingsStream(record, input, WorkingFolder());
        } catch (const CMavBaseException&) {
            // Only a path too long for the folder, or a full disk, gets here.
        }
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(WorkingFolder())) {
            if (!entry.is_regular_file() || entry.is_symlink())
                std::abort();
            fs::remove(entry.path(), ec);
        }
    }
    return 0;
}
