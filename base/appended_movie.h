// A standalone player with a movie appended: the movie's bytes follow the
// program, then four bytes, then the movie's length L as a little-endian u32
// (the file's last four bytes). The movie starts L + 8 bytes before the end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

struct AppendedMovie {
    std::uint64_t offset = 0;  // of the movie's first byte
    std::uint32_t length = 0;  // L
};

// Where the movie sits, when the eight bytes at offset begin with "FWS", a
// version byte and L, or with "CWS". A length that reaches before the file's
// start is no movie; so is a file that cannot be read.
std::optional<AppendedMovie> FindAppendedMovie(const std::filesystem::path& file);

inline bool CarriesAppendedMovie(const std::filesystem::path& file)
{
    return FindAppendedMovie(file).has_value();
}
