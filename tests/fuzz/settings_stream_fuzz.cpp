// Parsing must never read outside the input or fail other than with
// CMavBaseException; what parses must write back to a stream that parses to the
// same record, and its files must land as plain files directly in the working
// folder.
#include "tests/fuzz/scratch_folder.h"

#include "shell/mav_exception.h"
#include "shell/settings_stream.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace fs = std::filesystem;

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
        ScratchFolder working("zelph_fuzz_settings_");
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
