/*
 * Builds a saver folder into resources and checks that each one reads back through the runtime's
 * own readers: identity, settings stream and its digest, preview picture, movie list, compiled
 * scripts, menus and the attachment trailer. The SaverBuild fixture makes a fresh temporary folder
 * for each test, named after that test, with a movie, a preview and a nested extras folder. Each
 * test then writes its own saver.ini, scripts or menus. BuildError turns a failed build into its
 * message, so expected mistakes are compared as exact file-and-line text. A second group builds a
 * staged copy of the sample folder, shared within the process, and checks the order of its
 * resources and the listing tool's text.
 */
#include "tools/scrpack/saver_build.h"

#include "base/package_digest.h"
#include "script/vm/engine.h"
#include "script/vm/error.h"
#include "shell/attachment_archive.h"
#include "shell/identity.h"
#include "shell/movie_list.h"
#include "shell/settings_stream.h"
#include "shell/sm_container.h"
#include "script/host/menu_definition.h"
#include "tools/scrpack/menu_text.h"
#include "tools/scrpack/saver_ini.h"

#include "tools/samplemovie/sample_movie.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class SaverBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One folder per test, named after it. remove_all runs first so that what an aborted
        // earlier run left is cleared.
        dir_ = fs::temp_directory_path() /
               ("zelph-saver-build-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scripts");
        fs::create_directories(dir_ / "extras" / "deep");
        // The tests only compare these bytes after unpacking, so they need not be real movie or
        // bitmap data.
        Write("intro.swf", "FWS movie bytes");
        Write("preview.bmp", "BM picture");
        Write("extras/readme.txt", "read me");
        // A 5000-byte file one folder down inside extras makes the attachment check use a nested
        // relative name.
        Write("extras/deep/data.bin", std::string(5000, 'd'));
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Write(const std::string& name, const std::string& content)
    {
        std::ofstream(dir_ / name, std::ios::binary) << content;
    }
    // Searches the resources in order for a matching type and name. It returns nullptr when there
    // is none, which tests use to check both presence and absence.
    const BuiltResource* Find(const BuiltSaver& b, std::u16string_view type, std::u16string_view name)
    {
        for (const auto& r : b.resources)
            if (r.type == type && r.name == name)
                return &r;
        return nullptr;
    }
    // Returns "built", or the message of a saver.ini error or of another build error, so failures
    // compare as exact text. Other exceptions escape.
    std::string BuildError()
    {
        try {
            BuildSaver(dir_);
            return "built";
        } catch (const SaverIniError& e) {
            return e.what();
        } catch (const SaverBuildError& e) {
            return e.what();
        }
    }

    fs::path dir_;
};

constexpr char kIni[] = "[identity]\ncompany = Sample Soft\nproduct = Sample Saver\n"
                        "[texts]\nversion = 1.0\n"
                        "[preview]\nfile = preview.bmp\n"
                        "[movies]\nmovie = intro.swf\n"
                        "[attachments]\nfolder = extras\n";

TEST_F(SaverBuild, EveryResourceReadsBack)
{
    Write("saver.ini", kIni);
    Write("scripts/initialize.zps", "'ready ' + (6 * 7);");
    Write("scripts/After_Install.zps", "1;");
    BuiltSaver built = BuildSaver(dir_);

    const BuiltResource* id = Find(built, u"VEXPAK", u"ID");
    ASSERT_TRUE(id);
    // The identity resource validates to company and product joined by "/".
    EXPECT_EQ(ValidateIdentity(id->data), u"Sample Soft/Sample Saver");

    const BuiltResource* st = Find(built, u"VEXPAK", u"ST");
    ASSERT_TRUE(st);
    Bytes stream = UnpackContainerOrThrow(st->data);
    // The unpacked stream is parsed over default Settings(). The preview file travels inside it
    // with its name and bytes.
    ParsedSettings parsed = ParseSettingsStream(stream, Settings());
    EXPECT_EQ(parsed.record.productName, "Sample Saver");
    EXPECT_EQ(parsed.record.version, "1.0");
    EXPECT_EQ(parsed.record.previewKind, kPreviewFile);
    ASSERT_EQ(parsed.files.size(), 1u);
    EXPECT_EQ(parsed.files[0].name, u"preview.bmp");
    EXPECT_EQ(std::string(parsed.files[0].content.begin(), parsed.files[0].content.end()), "BM picture");

    const BuiltResource* cs = Find(built, u"VEXPAK", u"CS");
    ASSERT_TRUE(cs);
    // The CS bytes equal the digest of the unpacked settings stream, not of the packed container.
    PackageDigest digest = ComputePackageDigest(stream);
    EXPECT_EQ(cs->data, Bytes(digest.begin(), digest.end())) << "the fingerprint of the packaged settings";

    const BuiltResource* bk = Find(built, u"VEXPAK", u"BK");
    ASSERT_TRUE(bk) << "a bitmap preview is also the packaged picture";
    Bytes picture = UnpackContainerOrThrow(bk->data);
    EXPECT_EQ(std::string(picture.begin(), picture.end()), "BM picture");

    const BuiltResource* ml = Find(built, u"VEXPAK", u"ML");
    ASSERT_TRUE(ml);
    Bytes list = UnpackContainerOrThrow(ml->data);  // the parsed items point into it
    ParsedMovieList movies = ParseMovieList(list);
    // No packaged = no is given, so the list carries each movie's bytes and not just its name.
    EXPECT_EQ(movies.flags, kMovieListCarriesFiles);
    ASSERT_EQ(movies.items.size(), 1u);
    EXPECT_EQ(movies.items[0].kind, kMovieFile);
    EXPECT_EQ(movies.items[0].name, u"intro.swf");
    EXPECT_EQ(std::string(movies.items[0].content.begin(), movies.items[0].content.end()), "FWS movie bytes");

    // The .zps extension is dropped: initialize becomes INITIALIZE and After_Install becomes
    // AFTER_INSTALL.
    const BuiltResource* script = Find(built, u"ZELPH", u"INITIALIZE");
    ASSERT_TRUE(script) << "named after its file, in upper case";
    EXPECT_TRUE(Find(built, u"ZELPH", u"AFTER_INSTALL"));
    Bytes module = UnpackContainerOrThrow(script->data);
    zelph::EnginePtr engine(zelph::CreateEngine());
    // The packaged module must run to the end in a fresh engine. On failure the engine's message
    // is printed.
    ASSERT_EQ(zelph::RunCompiledMemory(engine.get(), module.data(), module.size()), zelph::RunOutcome::kDone)
        << zelph::Message(engine->ctx.get());

    // The attachments, appended after some executable bytes, extract again.
    std::string file = "MZ executable" + std::string(built.trailer.begin(), built.trailer.end());
    // The stream goes in with its full size, and the trailer is its last bytes.
    std::istringstream exe(file);
    fs::path work = dir_ / "work";
    fs::create_directories(work);
    // Extracts one file by its path relative to extras into work. An empty result means the
    // extraction failed.
    fs::path got = ExtractAttachment(exe, file.size(), dir_ / "nowhere", work, u"deep/data.bin");
    ASSERT_FALSE(got.empty());
    std::ifstream in(got, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(5000, 'd'));
}

TEST_F(SaverBuild, MistakesStopTheBuildWithFileAndLine)
{
    // Each step leaves a single mistake in the folder and removes the one before, so each message
    // stands alone.
    Write("saver.ini", kIni);
    Write("scripts/initialize.zps", "x = 1;\ny = ;\n");
    // A script error carries the script's path relative to the saver folder before the compiler's
    // message.
    EXPECT_EQ(BuildError(), "scripts/initialize.zps: error: line 1: syntax error: invalid expression");

    fs::remove(dir_ / "scripts" / "initialize.zps");
    Write("scripts/bad name.zps", "1;");
    // The space in "bad name" breaks the rule that a script name holds only letters, digits and _.
    EXPECT_EQ(BuildError(), "scripts/bad name.zps: a script's name holds only letters, digits and _");

    fs::remove(dir_ / "scripts" / "bad name.zps");
    // A second [texts] header is accepted, since the build succeeds.
    Write("saver.ini", std::string(kIni) + "[texts]\n");
    EXPECT_EQ(BuildError(), "built") << "a section may come again";
    Write("saver.ini", std::string(kIni) + "version = 2\n");
    EXPECT_EQ(BuildError(), "saver.ini: line 12: unknown key \"version\" in [attachments]");

    fs::remove(dir_ / "saver.ini");
    // A missing saver.ini gives this message, with no file-and-line prefix.
    EXPECT_EQ(BuildError(), "cannot read saver.ini");
}

TEST_F(SaverBuild, MenuFilesBecomeMenuDefinitions)
{
    Write("saver.ini", kIni);
    fs::create_directories(dir_ / "menus");
    const std::string text = "popup \"&File\"\n    item open \"&Open\\tCtrl+O\"\n    separator\nitem quit \"Quit\"\n";
    Write("menus/main.menu", text);
    Write("menus/notes.txt", "not a menu");
    // Only the .menu file becomes a resource, named after its upper-cased stem. notes.txt is
    // skipped.
    BuiltSaver built = BuildSaver(dir_);
    const BuiltResource* menu = Find(built, u"MENUS", u"MAIN");
    ASSERT_TRUE(menu) << "named after its file, in upper case";
    const auto read = zelph::ReadMenuDefinition(UnpackContainerOrThrow(menu->data));
    ASSERT_TRUE(read);
    // The packed definition must equal a direct read of the same text, and the \t escape in the
    // caption becomes a real tab.
    EXPECT_EQ(*read, ReadMenuText(text));
    EXPECT_EQ(read->items.at(0).items.at(0).caption, "&Open\tCtrl+O");
    EXPECT_FALSE(Find(built, u"MENUS", u"NOTES"));

    Write("menus/main.menu", "item open \"Open\"\npopup File\n");
    // "popup File" lacks the quotes around its caption. The menu reader's line number follows the
    // menu file's path.
    EXPECT_EQ(BuildError(), "menus/main.menu: line 2: a caption in quotes is expected");
    fs::remove(dir_ / "menus" / "main.menu");
    Write("menus/my menu.menu", "separator\n");
    // Menu names follow the same rule as script names, so the space fails.
    EXPECT_EQ(BuildError(), "menus/my menu.menu: a menu's name holds only letters, digits and _");
}

TEST_F(SaverBuild, WithoutAttachmentsTheTrailerSaysThereAreNone)
{
    Write("saver.ini", "[identity]\ncompany = A\nproduct = B\n");
    BuiltSaver built = BuildSaver(dir_);
    // Runtime bytes that would look like a trailer on their own.
    std::string file = std::string("MZ") + std::string(6, '\xFF') + std::string(built.trailer.begin(), built.trailer.end());
    std::istringstream exe(file);
    // Six 0xFF bytes followed by a trailer that lists no attachments must not be taken as a list,
    // so ListAttachments gives an empty result.
    EXPECT_FALSE(ListAttachments(exe, file.size()));
}

TEST_F(SaverBuild, TheMovieControlTravelsUnlessTheSaverUsesTheInstalledOne)
{
    Write("moviectl.dll", "MZ the control");
    const char* ini = "[identity]\ncompany = A\nproduct = B\n";
    // Each case gives the [player] section, the control path handed to BuildSaver, and whether an
    // FP resource holding the control's bytes is expected. "Installed" shows the value is read
    // regardless of case, and an empty path leaves nothing to package.
    struct Case {
        std::string player;  // the [player] section, if any
        fs::path control;
        bool packaged;
    } cases[] = {
        {"", dir_ / "moviectl.dll", true},
        {"[player]\ncontrol = packaged\n", dir_ / "moviectl.dll", true},
        {"[player]\ncontrol = Installed\n", dir_ / "moviectl.dll", false},
        {"", fs::path(), false},  // no control file to package
    };
    for (const Case& c : cases) {
        Write("saver.ini", ini + c.player);
        BuiltSaver built = BuildSaver(dir_, c.control);
        const BuiltResource* fp = Find(built, u"VEXPAK", u"FP");
        ASSERT_EQ(fp != nullptr, c.packaged) << c.player;
        if (fp) {
            Bytes control = UnpackContainerOrThrow(fp->data);
            EXPECT_EQ(std::string(control.begin(), control.end()), "MZ the control");
        }
    }

    Write("saver.ini", std::string(ini) + "[player]\ncontrol = mine\n");
    EXPECT_EQ(BuildError(), "saver.ini: line 5: control is packaged or installed");
    Write("saver.ini", ini);
    // A control path that does not exist stops the build with SaverBuildError.
    EXPECT_THROW(BuildSaver(dir_, dir_ / "missing.dll"), SaverBuildError);
}

TEST_F(SaverBuild, AMovieListOfNamesCarriesNoContent)
{
    // Built straight from the list without kMovieListCarriesFiles, so the files named need not
    // exist. Each item keeps only its file name, and its content stays empty.
    Bytes names = MovieListResource(kMovieListRandom, {{kMovieFile, dir_ / "a.swf"}, {kMovieFile, dir_ / "b.swf"}});
    ParsedMovieList parsed = ParseMovieList(names);
    EXPECT_EQ(parsed.flags, kMovieListRandom);
    ASSERT_EQ(parsed.items.size(), 2u);
    EXPECT_EQ(parsed.items[1].name, u"b.swf");
    EXPECT_TRUE(parsed.items[1].content.empty());
}

} // namespace

namespace {

// The sample folder as the demo stages it: a copy with the movie that
// samplemovie writes.
fs::path StagedSample()
{
    // Initialised on the first call only. The sample is copied from the source tree that
    // ZELPH_SOURCE_DIR names, and its intro.swf is replaced by the bytes SampleMovie builds.
    static const fs::path staged = [] {
        // One per process: test programs run side by side.
        fs::path dir = fs::temp_directory_path() / ("zelph-sample-" + std::to_string(std::random_device()()));
        fs::remove_all(dir);
        fs::copy(fs::path(ZELPH_SOURCE_DIR) / "samples" / "saver", dir, fs::copy_options::recursive);
        Bytes movie = sample::SampleMovie();
        std::ofstream(dir / "intro.swf", std::ios::binary)
            .write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
        return dir;
    }();
    return staged;
}

// The sample folder that the README and the demo use builds, and every item
// it describes is in the build.
TEST(SampleSaver, BuildsWithEveryItem)
{
    // No control path is given and the expected list has no MENUS entry, so only VEXPAK and ZELPH
    // resources appear. Here the scripts follow in name order, and later indexes rely on this
    // exact order.
    BuiltSaver built = BuildSaver(StagedSample());
    std::vector<std::u16string> names;
    for (const auto& r : built.resources)
        names.push_back(r.type + u"/" + r.name);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"VEXPAK/ID", u"VEXPAK/ST", u"VEXPAK/CS", u"VEXPAK/ML", u"VEXPAK/BK",
                                                  u"ZELPH/AFTERINSTALL", u"ZELPH/GREET", u"ZELPH/INITIALIZE",
                                                  u"ZELPH/TICK"}));
    // Index 1 is ST in the order checked above.
    Bytes stream = UnpackContainerOrThrow(built.resources[1].data);  // the parsed files point into it
    ParsedSettings settings = ParseSettingsStream(stream, Settings());
    // The record holds ANSI text, so the notice starts with the single byte A9.
    EXPECT_EQ(settings.record.legalNotice, "\xA9 2026 Sample Soft. All rights reserved.");
    EXPECT_EQ(settings.record.optionFlags, kOptionBackgroundColour | kOptionHideCursor | kOptionNoCdAutorun);
    EXPECT_FALSE(built.trailer.empty());
}

} // namespace

#include "tools/scrinfo/package_listing.h"

namespace {

TEST(PackageListing, ShowsTheSampleInSaverIniWords)
{
    BuiltSaver built = BuildSaver(StagedSample());
    std::string settings = ListSettings(UnpackContainerOrThrow(built.resources[1].data));
    // Each expected line is looked for anywhere in the listing. On failure the whole listing is
    // printed.
    for (const char* line : {"  product name: \"Sample Saver\"\n", "  extra text 1: absent\n",
                             "  wake up: left click, right click, mouse move, any key\n",
                             "  hot key: ctrl, alt, key 0x74\n",
                             "  options: background colour, hide cursor, no cd autorun\n",
                             "  background colour: #102040\n", "  preview: file\n",
                             "  preview file: preview.bmp (2358 bytes)\n", "  help: none\n",
                             "  site link font: \"Tahoma\", -11, underline\n", "  about: movie\n"})
        EXPECT_NE(settings.find(line), std::string::npos) << line << "\nin:\n" << settings;
    // The movie list's listing is compared whole, with the movie's byte count taken from
    // SampleMovie.
    EXPECT_EQ(ListMovieList(UnpackContainerOrThrow(built.resources[3].data)),
              "  choose: first\n  packaged: yes\n  movie: intro.swf (" +
                  std::to_string(sample::SampleMovie().size()) + " bytes)\n");
    // Malformed bytes give a listing that begins with "  damaged: ". rfind at position 0 tests
    // exactly that prefix.
    EXPECT_EQ(ListMovieList(Bytes{2, 0, 0, 0, 9, 0, 0, 0}).rfind("  damaged: ", 0), 0u);
    EXPECT_EQ(ListSettings(Bytes{1, 2, 3}).rfind("  damaged: ", 0), 0u);
}

} // namespace
