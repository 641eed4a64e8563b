/*
 * Finds a movie appended to a player file by reading the file's last four bytes as the length L,
 * stepping back L + 8 bytes and checking the signature there. Nothing is read beyond the twelve
 * bytes of the tail and the header. Every read or seek failure, and any layout that does not fit,
 * ends as nullopt.
 */
#include "base/appended_movie.h"

#include "base/byte_io.h"

#include <fstream>

std::optional<AppendedMovie> FindAppendedMovie(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in.seekg(0, std::ios::end))
        return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 12)
        return std::nullopt;
    std::uint8_t tail[4];
    if (!in.seekg(size - 4) || !in.read(reinterpret_cast<char*>(tail), 4))
        return std::nullopt;
    const std::uint32_t length = ReadU32LE(tail);
    // Widening to 64 bits keeps L + 8 from wrapping when L is near the u32 limit; a movie whose
    // start would lie before byte 0 is rejected here.
    if (std::uint64_t{length} + 8 > static_cast<std::uint64_t>(size))
        return std::nullopt;
    // For a 1000-byte file with L = 200, the movie starts at 1000 - 208 = 792.
    const std::streamoff offset = size - static_cast<std::streamoff>(std::uint64_t{length} + 8);
    std::uint8_t head[8];
    if (!in.seekg(offset) || !in.read(reinterpret_cast<char*>(head), 8))
        return std::nullopt;
    const bool compressed = head[0] == 'C' && head[1] == 'W' && head[2] == 'S';
    // Only the uncompressed signature is checked against L at bytes 4..7; "CWS" is accepted on its
    // signature alone.
    const bool plain = head[0] == 'F' && head[1] == 'W' && head[2] == 'S' && ReadU32LE(head + 4) == length;
    if (!compressed && !plain)
        return std::nullopt;
    return AppendedMovie{static_cast<std::uint64_t>(offset), length};
}
