// The header of a movie file as scripts ask for it: the frame rectangle in
// pixels, the frame rate, the frame count, the format version, the length the
// header states and the background colour. Only as much of the file is read
// (and, for a compressed movie, inflated) as the header and the tags before
// the background colour take, never past the file's end nor past a fixed cap.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>

namespace zelph {

struct MovieInfo {
    std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // pixels (twips * 0.05, truncated)
    std::int32_t rate = 0;         // whole frames per second (the 8.8 rate's high byte)
    std::int32_t frameCount = 0;
    std::int32_t backgroundColor = -1;  // 0xRRGGBB from SetBackgroundColor; -1 without one
    std::int32_t version = 0;
    std::uint32_t length = 0;      // as the header states it; not checked against the file
};

// The tag scan for the background colour stops after this many bytes of the
// movie (inflated): a movie states its colour near its start.
inline constexpr std::uint64_t kMovieInfoScanLimit = 64u << 20;

// Reads a movie from the stream's position, taking at most `available` bytes
// from the stream. Nothing when those bytes do not begin with a whole header
// ("FWS" or "CWS", the version, the length, the rectangle, the rate and the
// frame count, inflated for "CWS").
std::optional<MovieInfo> ReadMovieInfo(std::istream& in, std::uint64_t available);

struct MovieFileInfo {
    enum Status {
        kRead,       // info holds the header
        kNotAMovie,  // not a movie file, or no such file
        kFileError,  // a movie file that could not be read: error says why
    };
    Status status = kNotAMovie;
    MovieInfo info;
    std::string error;
};

// A file whose name ends in ".swf" is read whole; one that ends in ".exe" is
// read when a movie is appended to it (base/appended_movie.h), from that
// movie's bytes. Names compare with ASCII letters folded.
MovieFileInfo ReadMovieFileInfo(const std::filesystem::path& file);

} // namespace zelph
