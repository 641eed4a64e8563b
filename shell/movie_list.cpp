/*
 * Parses the Movie list resource, works out the path of each entry, and writes any files it
 * carries. LoadMovieList does all parsing and path checking inside one try block before it writes
 * anything, so a damaged resource leaves nothing on disk; only then does it write the files in
 * order, stopping at the first failure. ChooseMovie then picks the movie from the loaded list.
 */
#include "shell/movie_list.h"

#include "base/file_system.h"
#include "shell/file_name_rules.h"
#include "shell/mav_exception.h"
#include "shell/report_error.h"
#include "shell/stored_reader.h"

#include <algorithm>

namespace fs = std::filesystem;

ParsedMovieList ParseMovieList(ByteView data)
{
    StoredReader in(data, "movie list");
    ParsedMovieList list;
    list.flags = in.U32();
    const std::uint32_t count = in.U32();
    const bool carriesFiles = (list.flags & kMovieListCarriesFiles) != 0;
    // Every entry takes at least 8 bytes: a huge count fails on reading, not here.
    list.items.reserve(std::min<std::size_t>(count, in.Left() / 8));
    for (std::uint32_t i = 0; i < count; ++i) {
        MovieListItem item;
        item.kind = in.U32();
        // The offset is taken before reading, so the error points at the start of the bad name.
        const std::size_t nameAt = in.Offset();
        // Missing text becomes an empty name, which IsPlainName rejects.
        item.name = in.WideText().value_or(std::u16string());
        if (!IsPlainName(item.name))
            in.FailAt(nameAt, "bad file name");
        if (carriesFiles)
            item.content = in.Take(in.U32());
        list.items.push_back(std::move(item));
    }
    if (in.Left() != 0)
        in.Fail("bytes after the end");
    return list;
}

namespace {

// The entries the list will hold, before anything is written.
std::vector<MovieEntry> PlanEntries(const ParsedMovieList& parsed, const fs::path& workingFolder,
                                    const fs::path& executableFolder)
{
    const bool carriesFiles = (parsed.flags & kMovieListCarriesFiles) != 0;
    const fs::path& folder = carriesFiles ? workingFolder : executableFolder;
    // An empty or relative folder is refused here, so no relative path is ever written or listed.
    if (!folder.is_absolute())
        throw CMavBaseException("No folder for the movie list's files");
    std::vector<MovieEntry> entries;
    for (const MovieListItem& item : parsed.items) {
        // Without carried files only movies are kept, and they lie beside the executable.
        if (!carriesFiles && item.kind != kMovieFile)
            continue;
        // Plug-ins go below Plug_Ins only when the list carries files; otherwise only movies reach
        // this point.
        fs::path path = carriesFiles && item.kind == kPlugInFile ? folder / kPlugInFolder / fs::path(item.name)
                                                                 : folder / fs::path(item.name);
        if (!FitsPathLimit(path))
            throw CMavBaseException("Damaged movie list: path too long: " + PathText(path));
        entries.push_back({std::move(path), item.kind});
    }
    return entries;
}

} // namespace

MovieList LoadMovieList(ByteView data, const fs::path& workingFolder, const fs::path& executableFolder)
{
    MovieList list;
    ParsedMovieList parsed;
    std::vector<MovieEntry> planned;
    try {
        // Both steps throw CMavBaseException, and both come before any write.
        parsed = ParseMovieList(data);
        planned = PlanEntries(parsed, workingFolder, executableFolder);
    } catch (const CMavBaseException& error) {
        ReportError(error);
        return list;
    }
    list.flags = parsed.flags;
    if (!(parsed.flags & kMovieListCarriesFiles)) {
        list.entries = std::move(planned);
        return list;
    }
    // planned[i] pairs with parsed.items[i] because, when files are carried, PlanEntries keeps
    // every item in order.
    for (std::size_t i = 0; i < planned.size(); ++i) {
        const fs::path& path = planned[i].path;
        std::error_code ec;
        if (planned[i].kind == kPlugInFile)
            fs::create_directory(path.parent_path(), ec);
        if (!WriteFileReplacing(path, parsed.items[i].content)) {
            ReportError(CMavBaseException("Cannot write " + PathText(path)));
            // Entries written before the failure stay listed, and later ones are neither written
            // nor listed.
            break;
        }
        list.entries.push_back(planned[i]);
    }
    return list;
}

fs::path ChooseMovie(const MovieList& list, const fs::path& scriptChoice,
                     const std::function<std::uint32_t()>& random)
{
    if (!scriptChoice.empty())
        return scriptChoice;
    if (list.entries.empty())
        return {};
    if (list.flags & kMovieListRandom)
        return list.entries[random() % list.entries.size()].path;
    return list.entries.front().path;
}
