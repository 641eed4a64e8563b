// The Movie list: the movie and extra files a packaged screensaver plays, and
// the choice of the movie to play.
//
// Resource VEXPAK/ML, an SM container, unpacks to (little-endian):
//   u32 flags   0x01 choose a random entry; 0x02 the entries carry their files
//   u32 count
//   count entries: u32 kind, wide text name, and with flag 0x02 u32 size and
//   size bytes of content.
#pragma once

#include "base/byte_io.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

enum MovieListFlags : std::uint32_t {
    kMovieListRandom = 0x01,
    kMovieListCarriesFiles = 0x02,
};

enum MovieKind : std::uint32_t {
    kMovieFile = 1,
    kPlugInFile = 2,  // written below "Plug_Ins" in the working folder
    // any other value: an extra file
};

inline constexpr char kPlugInFolder[] = "Plug_Ins";

struct MovieEntry {
    std::filesystem::path path;
    std::uint32_t kind = 0;

    bool operator==(const MovieEntry&) const = default;
};

struct MovieList {
    std::uint32_t flags = 0;
    std::vector<MovieEntry> entries;
};

// One entry of the resource, its content still inside the parsed bytes.
struct MovieListItem {
    std::uint32_t kind = 0;
    std::u16string name;  // a plain name (file_name_rules.h)
    ByteView content;     // empty unless the list carries its files
};

struct ParsedMovieList {
    std::uint32_t flags = 0;
    std::vector<MovieListItem> items;
};

// Parses the unpacked resource. Throws CMavBaseException "Damaged movie list:
// ..." when it is cut short, has bytes after its end, or names an entry with
// anything but a plain name.
ParsedMovieList ParseMovieList(ByteView data);

// The Movie list from the unpacked resource. With flag 0x02 every entry's file
// is written into workingFolder (kind 2 below "Plug_Ins") and listed there;
// without it only movies (kind 1) are listed, beside the executable in
// executableFolder, and nothing is written. A damaged resource, or one whose
// paths would be too long, is reported with ReportError and gives an empty
// list, nothing written. A file that cannot be written is reported and ends the
// list there; the entries before it stay.
MovieList LoadMovieList(ByteView data, const std::filesystem::path& workingFolder,
                        const std::filesystem::path& executableFolder);

// The movie the player loads: scriptChoice when a script supplied one; with
// flag 0x01 the entry random() mod the number of entries (any kind); otherwise
// the first entry. An empty path when the list is empty.
std::filesystem::path ChooseMovie(const MovieList& list, const std::filesystem::path& scriptChoice,
                                  const std::function<std::uint32_t()>& random);
