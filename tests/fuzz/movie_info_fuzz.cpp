// The movie header reader takes any bytes: it reads nothing past the bytes it
// is given (the stream goes on beyond them), inflates no more than its cap,
// and what it reads is in the fields' ranges. The same bytes as a .swf file
// and appended to a program read the same.
#include "tests/fuzz/scratch_folder.h"

#include "base/byte_io.h"
#include "script/host/movie_info.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using zelph::MovieInfo;

void Check(const MovieInfo& info)
{
    if (info.rate < 0 || info.rate > 255 || info.frameCount < 0 || info.frameCount > 65535)
        std::abort();
    if (info.backgroundColor < -1 || info.backgroundColor > 0xFFFFFF)
        std::abort();
    if (info.version < 0 || info.version > 255)
        std::abort();
}

bool Same(const MovieInfo& a, const MovieInfo& b)
{
    return a.xMin == b.xMin && a.xMax == b.xMax && a.yMin == b.yMin && a.yMax == b.yMax && a.rate == b.rate &&
           a.frameCount == b.frameCount && a.backgroundColor == b.backgroundColor && a.version == b.version &&
           a.length == b.length;
}

void Write(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // A guard after the input: a reader that takes more than it was given
    // moves past the input's end.
    std::istringstream in(bytes + std::string(64, 'G'));
    std::optional<MovieInfo> info = zelph::ReadMovieInfo(in, size);
    if (in.good() && static_cast<std::size_t>(in.tellg()) > size)
        std::abort();
    if (info)
        Check(*info);

    ScratchFolder folder("zelph_fuzz_movie_info_");
    Write(folder.path / "movie.swf", bytes);
    std::string program(40, 'P');
    program += bytes;
    Bytes tail;
    AppendU32LE(tail, 0);
    AppendU32LE(tail, static_cast<std::uint32_t>(size));
    program.append(tail.begin(), tail.end());
    Write(folder.path / "movie.exe", program);
    const zelph::MovieFileInfo swf = zelph::ReadMovieFileInfo(folder.path / "movie.swf");
    const zelph::MovieFileInfo exe = zelph::ReadMovieFileInfo(folder.path / "movie.exe");
    if ((swf.status == zelph::MovieFileInfo::kRead) != info.has_value())
        std::abort();
    // The program carries the movie only when its header says so (see
    // FindAppendedMovie); then it reads as the .swf does.
    if (exe.status == zelph::MovieFileInfo::kRead && (!info || !Same(exe.info, *info)))
        std::abort();
    return 0;
}
