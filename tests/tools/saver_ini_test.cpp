/*
 * Reads saver.ini text into a SaverDescription, resolving file and folder names against a
 * temporary saver folder. The fixture fills that folder with small files that the texts refer to.
 * Read passes the folder to ReadSaverIni, and ErrorOf turns a SaverIniError into its message. One
 * test reads a description that uses every section, one checks the defaults for what is left out,
 * and a table checks that each mistake yields one exact message with its line.
 */
#include "tools/scrpack/saver_ini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class SaverIni : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               ("zelph-saver-ini-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "extras");
        // Each file holds its own name. They exist so that references to them in the texts pass
        // the reader's existence checks.
        for (const char* name : {"intro.swf", "loop.swf", "preview.bmp", "help.chm", "about.bmp", "x.dll", "notes.txt"})
            std::ofstream(dir_ / name) << name;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Reads against dir_, so file and folder names resolve inside it.
    SaverDescription Read(const std::string& text) { return ReadSaverIni(text, dir_); }
    // Returns "read" on success or the SaverIniError's message. Other exceptions escape.
    std::string ErrorOf(const std::string& text)
    {
        try {
            Read(text);
            return "read";
        } catch (const SaverIniError& e) {
            return e.what();
        }
    }

    fs::path dir_;
};

constexpr char kIdentity[] = "[identity]\ncompany = Sample Soft\nproduct = Sample Saver\n";

TEST_F(SaverIni, ACompleteDescription)
{
    // Starts with a UTF-8 byte-order mark and a comment ending in "\r\n". It also tries the
    // mixed-case [Texts] and the double space in "extra  text 2" against the known keys.
    SaverDescription d = Read(std::string("\xEF\xBB\xBF# a sample\r\n") + kIdentity +
                              "[Texts]\r\n"
                              "legal notice = \xC2\xA9 2026 Sample Soft\n"
                              "version = 1.2\n"
                              "extra  text 2 = carried\n"
                              "[general]\n"
                              "wake up = mouse move, esc, hot key\n"
                              "hot key = ctrl+alt+f5\n"
                              "background colour = #102030\n"
                              "options = mute speakers, no cd autorun, keep movie size, cover other monitors\n"
                              "[preview]\nfile = preview.bmp\n"
                              "[help]\nfile = help.chm\n"
                              "[about]\n"
                              "site caption = Our site\nsite address = https://example.com/\n"
                              "mail caption = Write to us\nmail address = saver@example.com\n"
                              "site link colour = #0000FF\n"
                              "site link font = Tahoma, -11, bold, underline\n"
                              "file = about.bmp\ntransparent = yes\ntext = hello\n"
                              "[movies]\nchoose = random\nmovie = intro.swf\nplug-in = x.dll\nmovie = loop.swf\nextra = notes.txt\n"
                              "[attachments]\nfolder = extras\n");
    EXPECT_EQ(d.company, "Sample Soft");
    EXPECT_EQ(d.product, "Sample Saver");
    const Settings& s = d.settings;
    EXPECT_EQ(s.productName, "Sample Saver") << "defaults to the identity's product";
    EXPECT_EQ(s.companyName, "Sample Soft");
    EXPECT_EQ(s.legalNotice, "\xA9 2026 Sample Soft") << "UTF-8 in the file, ANSI in the record";
    EXPECT_EQ(s.version, "1.2");
    EXPECT_EQ(s.extraText2, "carried");
    EXPECT_FALSE(s.extraText1) << "a text not given is absent, not empty";
    EXPECT_EQ(s.wakeUpMethod, kWakeMouseMove | kWakeEscape | kWakeHotKey);
    // f5 is the Windows virtual-key code 0x74, and ctrl and alt become modifier bits.
    EXPECT_EQ(s.hotKeyKey, 0x74);
    EXPECT_EQ(s.hotKeyModifiers, kHotKeyCtrl | kHotKeyAlt);
    // #102030 gives red 0x10, green 0x20 and blue 0x30, stored as 0x302010.
    EXPECT_EQ(s.backgroundColour, 0x302010u) << "red in the lowest byte";
    // kOptionBackgroundColour comes from the background colour key, although the options line does
    // not list it.
    EXPECT_EQ(s.optionFlags, kOptionBackgroundColour | kOptionMuteSpeakers | kOptionNoCdAutorun | kOptionKeepMovieSize |
                                 kOptionCoverOtherMonitors);
    EXPECT_EQ(s.previewKind, kPreviewFile);
    EXPECT_EQ(s.previewFile, dir_ / "preview.bmp");
    EXPECT_EQ(s.helpPresent, 1u);
    EXPECT_EQ(s.helpFile, dir_ / "help.chm");
    EXPECT_EQ(s.siteAddress, "https://example.com/");
    EXPECT_EQ(s.mailAddress, "saver@example.com");
    // #0000FF is blue only, so its 0xFF lands in the third byte: 0xFF0000.
    EXPECT_EQ(s.siteLinkColour, 0xFF0000u);
    EXPECT_EQ(s.siteLinkFont.faceName, "Tahoma");
    EXPECT_EQ(s.siteLinkFont.height, -11);
    // bold gives weight 700. italic, not given, stays 0.
    EXPECT_EQ(s.siteLinkFont.weight, 700);
    EXPECT_EQ(s.siteLinkFont.underline, 1);
    EXPECT_EQ(s.siteLinkFont.italic, 0);
    EXPECT_EQ(s.aboutFlags, kAboutShowFile | kAboutTransparentBitmap);
    EXPECT_EQ(s.aboutFile, dir_ / "about.bmp");
    EXPECT_EQ(s.aboutText, "hello");
    // choose = random adds the random flag. packaged, not given, keeps the files carried.
    EXPECT_EQ(d.movieFlags, kMovieListRandom | kMovieListCarriesFiles);
    // All four entries keep their written order whatever the key: movie, plug-in, movie, extra.
    // The extra's kind is 3.
    ASSERT_EQ(d.movies.size(), 4u);
    EXPECT_EQ(d.movies[0].kind, kMovieFile);
    EXPECT_EQ(d.movies[0].file, dir_ / "intro.swf");
    EXPECT_EQ(d.movies[1].kind, kPlugInFile);
    EXPECT_EQ(d.movies[2].file, dir_ / "loop.swf");
    EXPECT_EQ(d.movies[3].kind, 3u);
    EXPECT_EQ(d.attachments, dir_ / "extras");
}

TEST_F(SaverIni, DefaultsForWhatIsLeftOut)
{
    SaverDescription d = Read(kIdentity);
    // Without a [general] section, left and right clicks, mouse move and any key all wake.
    EXPECT_EQ(d.settings.wakeUpMethod, kWakeLeftClick | kWakeRightClick | kWakeMouseMove | kWakeAnyKey);
    EXPECT_EQ(d.settings.optionFlags, 0u);
    EXPECT_EQ(d.settings.previewKind, kPreviewIcon);
    EXPECT_EQ(d.movieFlags, kMovieListCarriesFiles);
    EXPECT_TRUE(d.movies.empty());
    // No [attachments] section leaves the attachment folder absent.
    EXPECT_FALSE(d.attachments);

    // Movies named only: the files lie beside the screensaver, need not exist here.
    d = Read(std::string(kIdentity) + "[movies]\npackaged = no\nmovie = elsewhere.swf\n");
    EXPECT_EQ(d.movieFlags, 0u);
    EXPECT_EQ(d.movies.at(0).file, dir_ / "elsewhere.swf");
}

// Besides syntax, the table covers names that must stay plain files in the saver folder (.. and
// CON are refused), the limits of 31 and 259 characters, yes/no words, and the order of keys in
// [movies].
TEST_F(SaverIni, EachMistakeIsOneErrorWithItsLine)
{
    // Each text holds one mistake, and the expected message is exact: "saver.ini:" first, then the
    // line when one is known.
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {"company = x\n", "saver.ini: line 1: \"company\" comes before any [section]"},
        {"[identity]\ncompany = A\n", "saver.ini: [identity] needs both company and product"},
        {"[identity\n", "saver.ini: line 1: a section name ends with ]"},
        {"[colours]\n", "saver.ini: line 1: unknown section [colours]"},
        {std::string(kIdentity) + "[texts]\ntitle = x\n", "saver.ini: line 5: unknown key \"title\" in [texts]"},
        {std::string(kIdentity) + "[texts]\nversion\n", "saver.ini: line 5: expected KEY = VALUE or [SECTION]"},
        {std::string(kIdentity) + "[texts]\nversion = 1\nversion = 2\n",
         "saver.ini: line 6: \"version\" is given twice in [texts]"},
        {std::string(kIdentity) + "[texts]\nversion = \xE2\x82\xAC \xE4\xB8\x80\n",
         "saver.ini: line 5: \"\xE2\x82\xAC \xE4\xB8\x80\" has characters the ANSI code page cannot hold"},
        {std::string(kIdentity) + "[texts]\nversion = \xC3\n", "saver.ini: line 5: the text is not UTF-8"},
        {std::string(kIdentity) + "[general]\nbackground colour = blue\n",
         "saver.ini: line 5: a colour is written #RRGGBB, not \"blue\""},
        {std::string(kIdentity) + "[general]\nbackground colour = #12345G\n",
         "saver.ini: line 5: a colour is written #RRGGBB, not \"#12345G\""},
        {std::string(kIdentity) + "[general]\nwake up = mouse move, sneeze\n",
         "saver.ini: line 5: unknown word \"sneeze\" (known: any key, esc, hot key, left click, mouse move, right click)"},
        {std::string(kIdentity) + "[general]\nwake up = hot key\n",
         "saver.ini: wake up lists hot key but [general] gives no hot key"},
        {std::string(kIdentity) + "[general]\nhot key = ctrl+alt\n", "saver.ini: line 5: the hot key names no key"},
        {std::string(kIdentity) + "[preview]\nfile = missing.bmp\n",
         "saver.ini: line 5: no file \"missing.bmp\" in the saver folder"},
        {std::string(kIdentity) + "[preview]\nfile = ../preview.bmp\n",
         "saver.ini: line 5: \"../preview.bmp\" is not a plain file name in the saver folder"},
        {std::string(kIdentity) + "[help]\nfile = CON\n",
         "saver.ini: line 5: \"CON\" is not a plain file name in the saver folder"},
        {std::string(kIdentity) + "[about]\nsite link font = Tahoma\n",
         "saver.ini: line 5: a font is written FACE, HEIGHT[, bold][, italic][, underline]"},
        {std::string(kIdentity) + "[about]\nsite link font = Tahoma, 11, heavy\n",
         "saver.ini: line 5: unknown font style \"heavy\" (known: bold, italic, underline)"},
        {std::string(kIdentity) + "[about]\nsite link font = " + std::string(32, 'F') + ", 11\n",
         "saver.ini: line 5: a face name has at most 31 characters"},
        {std::string(kIdentity) + "[about]\ntext = " + std::string(260, 't') + "\n",
         "saver.ini: line 5: the text is longer than 259 characters"},
        {std::string(kIdentity) + "[movies]\nmovie = intro.swf\npackaged = no\n",
         "saver.ini: line 6: packaged comes before the first movie"},
        {std::string(kIdentity) + "[movies]\npackaged = no\nextra = notes.txt\n",
         "saver.ini: line 6: extra files travel only with packaged = yes"},
        {std::string(kIdentity) + "[movies]\npackaged = maybe\n",
         "saver.ini: line 5: expected yes or no, not \"maybe\""},
        {std::string(kIdentity) + "[attachments]\nfolder = intro.swf\n",
         "saver.ini: line 5: no folder \"intro.swf\" in the saver folder"},
        {"[identity]\ncompany = A/B\nproduct = C\n", "saver.ini: line 2: company is not empty and holds no / or \\"},
        {"[identity]\ncompany = A\nproduct =\n", "saver.ini: line 3: product is not empty and holds no / or \\"},
    };
    // Checks on the file as a whole, such as a missing product or a hot key in wake up with no hot
    // key given, carry no line number. The streamed text names the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
}

} // namespace
