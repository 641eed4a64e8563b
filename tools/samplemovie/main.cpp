// samplemovie OUTPUT: writes the sample screensaver's movie.
#include "tools/samplemovie/sample_movie.h"

#include <cstdio>
#include <fstream>

// Writes SampleMovie's bytes to the single path argument; exit 2 on wrong usage, 1 if opening,
// writing or the flush on close failed.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: samplemovie OUTPUT.swf\n", stderr);
        return 2;
    }
    Bytes movie = sample::SampleMovie();
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "samplemovie: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
