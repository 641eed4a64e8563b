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

// A working folder that exists only while one input runs (libFuzzer may end
// the process without running destructors).
struct ScratchFolder {
    fs::path path = fs::temp_directory_path() / ("zelph_fuzz_settings_" + std::to_string(std::random_device()()));
    ScratchFolder() { fs::create_directories(path); }
    ~ScratchFolder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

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
        ScratchFolder working;
        Settings record;
        try {
            ReadSettingsStream(record, input, working.path);
        } catch (const CMavBaseException&) {
            // Only a path too long for the folder, or a full disk, gets here.
        }
        for (const auto& entry : fs::directory_iterator(working.path))
            if (!entry.is_regular_file() || entry.is_symlink())
                std::abort();
    }
    return 0;
}
