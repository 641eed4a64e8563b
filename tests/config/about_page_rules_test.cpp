// What the About page shows: the version and mail rules, the memory lines and
// the choice of its picture.
#include "config/about_page_rules.h"

#include "base/byte_io.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// The text is shown as it stands when it already begins with the full word "Version" in any letter
// case; otherwise "Version " is put before it. So "Versio" becomes "Version Versio", and an empty
// version stays empty rather than becoming a bare "Version ".
TEST(AboutPage, TheVersionLineStartsWithVersionOnce)
{
    struct Case {
        const char* version;
        const char* shown;
    } cases[] = {
        {"1.0", "Version 1.0"},
        {"Version 2.1", "Version 2.1"},
        {"VERSION 3", "VERSION 3"},
        {"version", "version"},
        {"Versio", "Version Versio"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionLine(c.version), c.shown) << c.version;
}

// The "mailto:" prefix counts only when it is there with its colon, in any letter case. So
// "mailto" alone is treated as an address and becomes "mailto:mailto", and an empty address still
// yields "mailto:".
TEST(AboutPage, TheMailLinkOpensAMailtoAddress)
{
    struct Case {
        const char* address;
        const char* target;
    } cases[] = {
        {"saver@example.com", "mailto:saver@example.com"},
        {"mailto:saver@example.com", "mailto:saver@example.com"},
        {"MAILTO:Saver@Example.com", "MAILTO:Saver@Example.com"},
        {"mailto", "mailto:mailto"},
        {"", "mailto:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MailTarget(c.address), c.target) << c.address;
}

TEST(AboutPage, MemoryLinesInKilobytesAndPercentFree)
{
    // 8ull << 30 bytes is 8 GB; divided by 1024 that gives 8388608 KB. A 32-bit count would have
    // wrapped this value.
    EXPECT_EQ(PhysicalMemoryLine(8ull << 30), "Physical memory available to Windows:\t8388608 KB")
        << "more than 4 GB is not cut";
    // The argument is the memory in use as a percentage, and the line shows what remains: 100 - 37
    // = 63, and 100 - 0 = 100.
    EXPECT_EQ(MemoryUsageLine(37), "Memory usage:\t\t\t\t63% Free");
    EXPECT_EQ(MemoryUsageLine(0), "Memory usage:\t\t\t\t100% Free");
}

TEST(AboutPage, ThePictureIsTheAboutFileBeforeTheFirstMovie)
{
    MovieList movies;
    movies.entries.push_back({"C:/work/intro.swf", kMovieFile});
    movies.entries.push_back({"C:/work/second.swf", kMovieFile});
    struct Case {
        std::uint32_t flags;
        const char* picture;
    } cases[] = {
        {0, ""},
        {kAboutShowMovie, "C:/work/intro.swf"},
        {kAboutShowFile, "C:/work/about.bmp"},
        {kAboutShowFile | kAboutShowMovie, "C:/work/about.bmp"},
        {kAboutTransparentBitmap, ""},
    };
    // The file flag wins over the movie flag. The movie flag picks the first entry in the list.
    // The transparent flag alone, like no flag, gives an empty path.
    for (const Case& c : cases) {
        Settings s;
        s.aboutFlags = c.flags;
        s.aboutFile = "C:/work/about.bmp";
        EXPECT_EQ(AboutPicturePath(s, movies), fs::path(c.picture)) << c.flags;
    }
    Settings s;
    s.aboutFlags = kAboutShowMovie;
    EXPECT_EQ(AboutPicturePath(s, MovieList()), fs::path()) << "no movie, no picture";
}

class AppendedMovie : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is named after the running test, so two tests of this fixture never share
        // files.
        dir_ = fs::temp_directory_path() /
               ("zelph-about-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an earlier, interrupted run may have left behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    fs::path Write(const std::string& name, const Bytes& bytes)
    {
        fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // A program, then 8 bytes of movie header, L - 8 more bytes, and L.
    static Bytes ProgramWithMovie(const char* signature, std::uint32_t headerLength, std::uint32_t trailerLength)
    {
        // The layout is 100 bytes of program, 3 signature bytes, a version byte, the header length
        // at offset 104, 40 zeros, and the trailer length last, 152 bytes in all. With L = 44, the
        // movie starts at 152 - 52 = 100, right after the program.
        Bytes bytes(100, 'x');
        for (int i = 0; i < 3; ++i)
            bytes.push_back(static_cast<std::uint8_t>(signature[i]));
        bytes.push_back(6);
        AppendU32LE(bytes, headerLength);
        bytes.resize(bytes.size() + 40, 0);
        AppendU32LE(bytes, trailerLength);
        return bytes;
    }
    fs::path dir_;
};

// Each case rewrites the same movie.exe, so only the current case's bytes are read.
TEST_F(AppendedMovie, AProgramWithAMovieAtItsEndIsAMovie)
{
    // The movie starts L + 8 bytes before the end: 8 + 40 + 4 = 52.
    struct Case {
        const char* what;
        Bytes bytes;
        bool movie;
    } cases[] = {
        {"FWS with its length", ProgramWithMovie("FWS", 44, 44), true},
        {"CWS whatever its length field", ProgramWithMovie("CWS", 7, 44), true},
        {"FWS with another length", ProgramWithMovie("FWS", 45, 44), false},
        {"no signature", ProgramWithMovie("XYZ", 44, 44), false},
        {"a length that reaches before the file", ProgramWithMovie("FWS", 44, 0xFFFFFFF0u), false},
        {"a length of the whole file", ProgramWithMovie("FWS", 44, 152), false},
        {"too short to hold a length", Bytes{'F', 'W', 'S'}, false},
    };
    // A trailer of 0xFFFFFFF0 or 152 puts the start before offset 0, since 152 + 8 = 160 > 152.
    // FWS also needs its header length to equal L, which is 44. CWS is accepted with any header
    // length, and three bytes cannot hold the 4-byte trailer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path exe = Write("movie.exe", c.bytes);
        EXPECT_EQ(CarriesAppendedMovie(exe), c.movie);
        // For an .exe, the picture kind follows exactly whether a movie is appended.
        EXPECT_EQ(AboutPictureKind(exe), c.movie ? PictureKind::Movie : PictureKind::Bitmap);
    }
    // A file that cannot be opened counts as carrying no movie.
    EXPECT_FALSE(CarriesAppendedMovie(dir_ / "missing.exe"));
}

// The name is matched by its ending, in any letter case. A name that is only ".swf" is a movie,
// but "swf" without the dot is not. Names that do not end in .swf and carry no appended movie are
// bitmaps, and an empty path is None.
TEST_F(AppendedMovie, KindsByName)
{
    struct Case {
        const char* name;
        PictureKind kind;
    } cases[] = {
        {"intro.swf", PictureKind::Movie},  {"INTRO.SWF", PictureKind::Movie}, {"about.bmp", PictureKind::Bitmap},
        {"swf", PictureKind::Bitmap},       {".swf", PictureKind::Movie},       {"a", PictureKind::Bitmap},
        {"plain.exe", PictureKind::Bitmap},
    };
    // plain.exe exists but holds no movie trailer, so it is read and found to be a bitmap.
    Write("plain.exe", Bytes(64, 'p'));
    for (const Case& c : cases)
        EXPECT_EQ(AboutPictureKind(dir_ / c.name), c.kind) << c.name;
    EXPECT_EQ(AboutPictureKind(fs::path()), PictureKind::None);
}

} // namespace
