// Parsing must never read outside the input or fail other than with
// CMavBaseException; every name that parses is one plain name, and loading a
// list writes only plain files directly in the working folder or its
// "Plug_Ins" folder.
#include "tests/fuzz/scratch_folder.h"

#include "shell/file_name_rules.h"
#include "shell/mav_exception.h"
#include "shell/movie_list.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {


void CheckFolder(const fs::path& folder, bool plugInsAllowed)
{
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_symlink())
            std::abort();
        if (entry.is_directory()) {
            if (!plugInsAllowed || entry.path().filename() != kPlugInFolder)
                std::abort();
            CheckFolder(entry.path(), false);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ByteView input(data, size);
    ParsedMovieList parsed;
    try {
        parsed = ParseMovieList(input);
    } catch (const CMavBaseException&) {
        return 0;
    }
    for (const MovieListItem& item : parsed.items)
        if (!IsPlainName(item.name))
            std::abort();

    ScratchFolder working("zelph_fuzz_movies_");
    MovieList list = LoadMovieList(input, working.path, "/nonexistent/executable/folder");
    if (list.entries.size() > parsed.items.size())
        std::abort();
    CheckFolder(working.path, true);
    return 0;
}
