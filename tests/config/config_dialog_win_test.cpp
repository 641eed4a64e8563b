// The configuration dialog of the real program, started in settings mode as
// Windows starts it and driven through the system's input: what it shows, and
// what OK and Cancel leave in the user's stored options.
#include "config/preferences_form.h"
#include "framework/profile_win.h"
#include "shell/settings_stream.h"
#include "tests/support/picture_win.h"
#include "tests/support/saver_process_win.h"
#include "tests/support/xdotool_win.h"
#include "tools/samplemovie/sample_movie.h"
#include "tools/scrpack/packager_win.h"
#include "tools/scrpack/saver_build.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace zelph::test;

namespace {

// The caption WaitForWindow looks for to find the property sheet.
constexpr wchar_t kSheetTitle[] = L"Configurations";
// The IDs of the colour dialog's red, green and blue edits, which the test clicks and types into.
constexpr int kColourRedEdit = 706, kColourGreenEdit = 707, kColourBlueEdit = 708;

// Later checks rest on the values set here. The hot key ctrl+alt+f5 is parsed to VK_F5 with
// modifiers 0x06. The background #102040 is what the swatch must show. The "left click" wake-up
// leaves the first box checked.
const char kSaverIni[] = R"([texts]
product name = Config Test
legal notice = All rights kept.
[general]
wake up = left click, mouse move, hot key
hot key = ctrl+alt+f5
background colour = #102040
options = hide cursor
[about]
site caption = Our site
site address = https://example.com/
mail caption = Write to us
site link colour = #0000FF
mail link colour = #800000
site link font = Tahoma, -11, underline
[movies]
movie = intro.swf
)";

class ConfigDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name serves as the product name, so each test gets its own folder and its own
        // registry key.
        product_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = fs::temp_directory_path() / ("zelph-config-" + std::to_string(GetCurrentProcessId()) + "-" + product_);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "tmp");
        // Removing the key means the options read later are those the program stored at start-up
        // from the package, not a previous run's.
        RegDeleteTreeW(HKEY_CURRENT_USER, Wide("Software\\Zelph Tests\\" + product_).c_str());
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
        RegDeleteTreeW(HKEY_CURRENT_USER, Wide("Software\\Zelph Tests\\" + product_).c_str());
    }

    // A packaged copy of the runtime; `more` is appended to saver.ini, and
    // files named there are written beside it first.
    void Package(const std::string& more, bool withControl = false)
    {
        fs::path folder = dir_ / "saver";
        fs::create_directories(folder);
        // The identity lines come first and match the company and product that StoredOptions reads
        // from the registry. The test's extra sections are appended after the shared ones.
        std::ofstream(folder / "saver.ini") << "[identity]\ncompany = Zelph Tests\nproduct = " << product_ << "\n"
                                            << kSaverIni << more;
        // intro.swf is written because the [movies] section of kSaverIni names it.
        Bytes movie = sample::SampleMovie();
        std::ofstream(folder / "intro.swf", std::ios::binary)
            .write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
        // The movie control DLL is packaged only when asked for; otherwise an empty path is
        // passed.
        BuiltSaver built = BuildSaver(folder, withControl ? HostPath(ZELPH_MOVIECTL_DLL) : fs::path());
        // The host's runtime executable, plus the built resources, is written out as Test.scr in
        // the test folder.
        PackageJob job{HostPath(ZELPH_SAVER_EXE).u16string(), Saver().u16string(), {}};
        for (auto& r : built.resources)
            job.resources.push_back({r.type, r.name, r.data});
        PackageExecutable(job);
    }

    fs::path Saver() const { return dir_ / "Test.scr"; }

    bool StartSettings(SaverProcess& saver)
    {
        // "/c" starts the program in settings mode, with its own temp folder and the log the tests
        // search.
        return saver.Start(Saver(), "/c", dir_ / "tmp", dir_ / "log.txt");
    }

    // The sheet, shown and in the foreground, its first page drawn.
    HWND WaitForSheet(const SaverProcess& saver)
    {
        HWND sheet = saver.WaitForWindow(kSheetTitle);
        if (sheet) {
            // The sheet must be in the foreground for PressKey to reach it, and the pause lets the
            // first page draw.
            SetForegroundWindow(sheet);
            Sleep(500);
        }
        return sheet;
    }

    std::optional<Bytes> StoredOptions() const
    {
        Profile profile;
        profile.SetRegistryKey("Zelph Tests");
        profile.SetProfileName(product_);
        // Returns nullopt when the program has stored no "Options" value under "SSettings".
        return profile.GetBinary("SSettings", "Options");
    }

    // The bytes are parsed over a default Settings record, and only the parsed record is kept.
    static Settings Parsed(const Bytes& options) { return ParseSettingsStream(options, Settings()).record; }

    // Waits for the program's end; its exit code 0 expected.
    static void ExpectEnds(const SaverProcess& saver)
    {
        // The code starts at 1 so a wait that fails can never look like a clean exit.
        DWORD code = 1;
        // An ASSERT inside this helper returns only from the helper; the calling test goes on.
        ASSERT_TRUE(saver.WaitForExit(15000, code)) << "still running";
        EXPECT_EQ(code, 0u);
    }

    static bool Logged(const SaverProcess& saver, const std::string& line)
    {
        auto log = saver.Log();
        // Only an exact, whole line counts as logged.
        return std::find(log.begin(), log.end(), line) != log.end();
    }

    static HWND CurrentPage(HWND sheet)
    {
        return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    }

    static void SaveScreenshot(HWND window, const char* name, Picture& picture)
    {
        RECT r{};
        GetWindowRect(window, &r);
        // The window's screen rectangle is captured into the picture and saved under the
        // screenshots folder, so each test leaves a picture to look at.
        CaptureScreen(r, picture);
        EXPECT_TRUE(picture.Save(fs::path(ZELPH_SCREENSHOTS) / name));
    }

    std::string product_;
    // The sheet switched to its About page, kept as a picture, with the place of
    // the page's picture in it (sheet null when no sheet came).
    struct AboutPicture {
        AboutPicture(ConfigDialog& test, const SaverProcess& saver, const char* name)
        {
            sheet = test.WaitForSheet(saver);
            if (!sheet)
                return;
            // Index 1 is the About page, the sheet's second page.
            SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
            Sleep(500);
            RECT r{};
            GetWindowRect(sheet, &r);
            picture = std::make_unique<Picture>(r.right - r.left, r.bottom - r.top);
            SaveScreenshot(sheet, name, *picture);
            // Control 6000 is the About page's picture area. Its screen rectangle is shifted by
            // the sheet's origin so it indexes into the picture.
            GetWindowRect(GetDlgItem(CurrentPage(sheet), 6000), &area);
            OffsetRect(&area, -r.left, -r.top);
        }

        HWND sheet = nullptr;
        std::unique_ptr<Picture> picture;
        RECT area{};
    };

    fs::path dir_;
};

// A 64 x 64 bitmap file, the About page's picture: its left half `left`, its
// right half `right` (0xRRGGBB).
void WriteBitmap(const fs::path& file, std::uint32_t left, std::uint32_t right)
{
    // Pixels with x below 32 get `left`, and the rest get `right`.
    auto bytes = zelph::test::BitmapFile(64, 64, [&](int x, int) { return x < 32 ? left : right; });
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST_F(ConfigDialog, BothPagesAsAPersonSeesThemAndCancelStoresNothing)
{
    // The folder is made before Package so the bitmap can sit beside saver.ini.
    fs::create_directories(dir_ / "saver");
    WriteBitmap(dir_ / "saver" / "about.bmp", 0xFF0000, 0xFF0000);
    Package("[texts]\nversion = 1.0\n[about]\nmail address = saver@example.com\nfile = about.bmp\n");
    SaverProcess saver;
    ASSERT_TRUE(StartSettings(saver)) << "error " << saver.StartError();
    HWND sheet = WaitForSheet(saver);
    ASSERT_TRUE(sheet) << ::testing::PrintToString(saver.Log());
    std::optional<Bytes> before = StoredOptions();
    ASSERT_TRUE(before) << "start-up stored the packaged settings";

    RECT r{};
    GetWindowRect(sheet, &r);
    Picture preferences(r.right - r.left, r.bottom - r.top);
    SaveScreenshot(sheet, "config-preferences.bmp", preferences);
    // The swatch shows the background colour.
    HWND swatch = GetDlgItem(CurrentPage(sheet), kIdColourSwatch);
    RECT s{};
    GetWindowRect(swatch, &s);
    // The sample is taken 3 pixels inside the swatch's corner, converted from screen to picture
    // coordinates.
    EXPECT_TRUE(NearColor(preferences.At(s.left - r.left + 3, s.top - r.top + 3), 0x102040))
        << std::hex << preferences.At(s.left - r.left + 3, s.top - r.top + 3);

    // An edit, then the page asked to load the record again: the edit is gone.
    HWND page = CurrentPage(sheet);
    // Space toggles the focused first box, left click, which the packaged wake-up options left
    // checked.
    PressKey(VK_SPACE);
    Sleep(200);
    EXPECT_EQ(IsDlgButtonChecked(page, kIdLeftClick), BST_UNCHECKED) << "the first box has the focus";
    SendMessageW(page, 0x8002, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(page, kIdLeftClick), BST_CHECKED);
    // The page tells its size: height in the high half, width in the low.
    RECT p{};
    GetWindowRect(page, &p);
    LRESULT size = SendMessageW(page, 0x8680, 0, 0);
    // The page's width is in LOWORD and its height in HIWORD.
    EXPECT_EQ(LOWORD(size), p.right - p.left);
    EXPECT_EQ(HIWORD(size), p.bottom - p.top);
    PressKey(VK_SPACE);  // an edit that Cancel must not store
    Sleep(200);

    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    Sleep(500);
    Picture about(r.right - r.left, r.bottom - r.top);
    SaveScreenshot(sheet, "config-about.bmp", about);
    HWND area = GetDlgItem(CurrentPage(sheet), 6000);
    RECT a{};
    GetWindowRect(area, &a);
    // The bitmap is red in both halves, so the area's centre must be red wherever the picture is
    // placed.
    EXPECT_TRUE(NearColor(about.At((a.left + a.right) / 2 - r.left, (a.top + a.bottom) / 2 - r.top), 0xFF0000))
        << "the picture fills its area";
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(CurrentPage(sheet), IDOK))) << "the page's own OK is hidden";

    // Escape cancels the sheet, so the stored bytes must equal those read before any edit.
    PressKey(VK_ESCAPE);
    ExpectEnds(saver);
    EXPECT_TRUE(Logged(saver, "configuration: cancelled")) << ::testing::PrintToString(saver.Log());
    EXPECT_EQ(StoredOptions(), before);
}

TEST_F(ConfigDialog, TheAboutPageShowsVersionAndMailLinkByTheirRules)
{
    struct Case {
        const char* version;
        const char* mail;
        const char* versionLine;
        const char* mailTarget;
    } cases[] = {
        {"1.0", "saver@example.com", "Version 1.0", "mailto:saver@example.com"},
        {"VERSION 2", "MAILTO:Saver@example.com", "VERSION 2", "MAILTO:Saver@example.com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Each pass rewrites saver.ini and rebuilds Test.scr, so each case runs its own package.
        Package(std::string("[texts]\nversion = ") + c.version + "\n[about]\nmail address = " + c.mail + "\n");
        SaverProcess saver;
        ASSERT_TRUE(StartSettings(saver)) << "error " << saver.StartError();
        HWND sheet = WaitForSheet(saver);
        ASSERT_TRUE(sheet);
        // A page is made when it is first shown.
        SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
        Sleep(300);
        // Cancelling is enough here, because the About lines are logged when the page is made.
        PressKey(VK_ESCAPE);
        ExpectEnds(saver);
        // The line joins the product name, the version line and the legal notice with " | ".
        EXPECT_TRUE(Logged(saver, std::string("about: Config Test | ") + c.versionLine + " | All rights kept."))
            << ::testing::PrintToString(saver.Log());
        // The site address comes first, then the mail target after its mailto rule.
        EXPECT_TRUE(Logged(saver, std::string("about: links https://example.com/ ") + c.mailTarget))
            << ::testing::PrintToString(saver.Log());
    }
}

// Driven from the X server's side with xdotool, as a person's keyboard and
// mouse reach the program.
TEST_F(ConfigDialog, TabbingCheckingABoxAndChoosingAColourStoreExactlyThatOnOk)
{
    ASSERT_TRUE(zelph::test::XdotoolAvailable()) << "no xdotool relay beside the test";
    using zelph::test::Xdotool;
    Package("");
    SaverProcess saver;
    ASSERT_TRUE(StartSettings(saver)) << "error " << saver.StartError();
    HWND sheet = WaitForSheet(saver);
    ASSERT_TRUE(sheet) << ::testing::PrintToString(saver.Log());
    std::optional<Bytes> before = StoredOptions();
    ASSERT_TRUE(before);
    // Without a window manager the display gives the keyboard to no window
    // until one is named.
    const unsigned long x = zelph::test::XWindowOf(sheet);
    ASSERT_NE(x, 0u) << "no X window for the sheet";
    // The --sync option waits until the focus has really moved before the Tab presses begin.
    ASSERT_TRUE(Xdotool("windowfocus --sync " + std::to_string(x)));
    // Moves the X pointer to the screen point and clicks button 1. Screen coordinates from the
    // Windows side are used as they are.
    auto clickAt = [](POINT p) {
        return Xdotool("mousemove --sync " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1");
    };

    // Tab goes through the boxes in the order they are read; the hot-key
    // field and the colour swatch follow their boxes, which are checked.
    std::vector<int> visited{GetDlgCtrlID(FocusOf(sheet))};
    // Twelve Tab presses after the first focus give thirteen IDs, one for each entry in the
    // expected list.
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(Xdotool("key Tab"));
        Sleep(100);
        visited.push_back(GetDlgCtrlID(FocusOf(sheet)));
    }
    std::vector<int> expected{kIdLeftClick, kIdRightClick, kIdMouseMove, kIdAnyKey, kIdEscape, kIdCustomHotKey,
                              kIdHotKey, kIdCustomBackground, kIdColourSwatch, kIdMute, kIdHideCursor, kIdNoCdAutorun,
                              kIdKeepMovieSize};
    EXPECT_EQ(visited, expected);

    // Alt+M checks "Mute".
    ASSERT_TRUE(Xdotool("key alt+m"));
    Sleep(200);
    EXPECT_EQ(IsDlgButtonChecked(CurrentPage(sheet), kIdMute), BST_CHECKED);

    // A click on the swatch opens the colour dialog; red, green and blue typed in.
    ASSERT_TRUE(clickAt(CentreOf(GetDlgItem(CurrentPage(sheet), kIdColourSwatch))));
    // The colour dialog is found by its "Color" caption and gets 5 seconds to appear.
    HWND colour = saver.WaitForWindow(L"Color", 5000);
    ASSERT_TRUE(colour) << "no colour dialog";
    Sleep(300);
    for (auto [id, value] : {std::pair{kColourRedEdit, "200"}, {kColourGreenEdit, "100"}, {kColourBlueEdit, "50"}}) {
        ASSERT_TRUE(clickAt(CentreOf(GetDlgItem(colour, id))));
        Sleep(100);
        // Home then shift+End selects the edit's whole text, so the typed value replaces it.
        ASSERT_TRUE(Xdotool("key Home shift+End"));
        ASSERT_TRUE(Xdotool(std::string("type --delay 30 ") + value));
        Sleep(100);
    }
    RECT c{};
    GetWindowRect(colour, &c);
    Picture colourDialog(c.right - c.left, c.bottom - c.top);
    SaveScreenshot(colour, "config-colour-dialog.bmp", colourDialog);
    ASSERT_TRUE(clickAt(CentreOf(GetDlgItem(colour, IDOK))));
    // A window that was active takes up to 2 s to go without a window manager.
    for (int i = 0; i < 50 && IsWindow(colour); ++i)
        Sleep(100);
    EXPECT_FALSE(IsWindow(colour));
    // Red 200, green 100 and blue 50 are logged as 0x3264C8, with red in the lowest byte.
    EXPECT_TRUE(Logged(saver, "colour chosen: 0x3264C8")) << ::testing::PrintToString(saver.Log());

    // Return presses the sheet's OK, which stores the options and ends the program.
    ASSERT_TRUE(Xdotool("key Return"));
    ExpectEnds(saver);
    EXPECT_TRUE(Logged(saver, "configuration: options stored")) << ::testing::PrintToString(saver.Log());
    std::optional<Bytes> after = StoredOptions();
    ASSERT_TRUE(after);
    // Only the Mute flag and the colour may differ from the packaged record. The Tab presses alone
    // must have changed nothing.
    Settings expectedRecord = Parsed(*before);
    expectedRecord.optionFlags |= kOptionMuteSpeakers;
    expectedRecord.backgroundColour = 0x3264C8;
    EXPECT_EQ(Parsed(*after), expectedRecord);
}

TEST_F(ConfigDialog, UncheckingCustomHotKeyStoresNoHotKey)
{
    Package("");
    SaverProcess saver;
    ASSERT_TRUE(StartSettings(saver)) << "error " << saver.StartError();
    HWND sheet = WaitForSheet(saver);
    ASSERT_TRUE(sheet);
    // The ini's ctrl+alt+f5 must have been stored as VK_F5 with modifiers 0x06 before the box is
    // touched.
    Settings packaged = Parsed(*StoredOptions());
    ASSERT_EQ(packaged.hotKeyKey, VK_F5);
    ASSERT_EQ(packaged.hotKeyModifiers, 0x06);

    // Alt+K unchecks "Custom hot key", which starts out checked.
    PressKey('K', {VK_MENU});
    Sleep(200);
    EXPECT_EQ(IsDlgButtonChecked(CurrentPage(sheet), kIdCustomHotKey), BST_UNCHECKED);
    PressKey(VK_RETURN);
    ExpectEnds(saver);
    Settings stored = Parsed(*StoredOptions());
    // Unchecking clears both key and modifiers and drops only the hot-key bit from the wake-up
    // methods. Other fields, such as the colour, stay as packaged.
    EXPECT_EQ(stored.hotKeyKey, 0);
    EXPECT_EQ(stored.hotKeyModifiers, 0);
    EXPECT_EQ(stored.wakeUpMethod, packaged.wakeUpMethod & ~kWakeHotKey);
    EXPECT_EQ(stored.backgroundColour, packaged.backgroundColour);
}

TEST_F(ConfigDialog, TheAboutPagePlaysTheFirstMovieInTheMovieControl)
{
    // Passing true packages the movie control beside the runtime.
    Package("[about]\nshow = movie\n", true);
    SaverProcess saver;
    ASSERT_TRUE(StartSettings(saver)) << "error " << saver.StartError();
    HWND sheet = WaitForSheet(saver);
    ASSERT_TRUE(sheet) << ::testing::PrintToString(saver.Log());
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    // The pause gives the movie time to start before the capture.
    Sleep(1000);
    RECT r{};
    GetWindowRect(sheet, &r);
    Picture about(r.right - r.left, r.bottom - r.top);
    SaveScreenshot(sheet, "config-about-movie.bmp", about);
    // The control created over the picture area is looked up by ID 0xFFFF.
    EXPECT_TRUE(IsWindow(GetDlgItem(CurrentPage(sheet), 0xFFFF))) << "the control over the picture area";
    // The movie's dark stage covers the area; the page around it is light.
    RECT a{};
    GetWindowRect(GetDlgItem(CurrentPage(sheet), 6000), &a);
    OffsetRect(&a, -r.left, -r.top);
    // The sample 3 pixels inside the area must differ by more than 40 from the one 3 pixels
    // outside it.
    EXPECT_FALSE(NearColor(about.At(a.left + 3, a.top + 3), about.At(a.left - 3, a.top + 3), 40))
        << std::hex << about.At(a.left + 3, a.top + 3);
    // Enter on the About page is the sheet's OK: the unchanged record is stored.
    std::optional<Bytes> before = StoredOptions();
    PressKey(VK_RETURN);
    ExpectEnds(saver);
    EXPECT_TRUE(Logged(saver, "configuration: options stored")) << ::testing::PrintToString(saver.Log());
    EXPECT_EQ(StoredOptions(), before);
    // From the registration or from the package, whichever the prefix offers.
    auto log = saver.Log();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line == "about: movie intro.swf in the packaged control" ||
               line == "about: movie intro.swf in the registered control";
    })) << ::testing::PrintToString(log);
}

// With "transparent", the colour of the bitmap's bottom-left pixel is left
// out: the page shows through.
TEST_F(ConfigDialog, ATransparentPictureLeavesOutItsBottomLeftColour)
{
    fs::create_directories(dir_ / "saver");
    // The left half is blue and the right half red. The bottom-left pixel is blue, so blue becomes
    // transparent and red stays.
    WriteBitmap(dir_ / "saver" / "about.bmp", 0x0000FF, 0xFF0000);
    Package("[about]\nfile = about.bmp\ntransparent = yes\n");
    SaverProcess saver;
    ASSERT_TRUE(StartSettings(saver)) << "error " << saver.StartError();
    AboutPicture about(*this, saver, "config-about-transparent.bmp");
    ASSERT_TRUE(about.sheet);
    // The samples are taken on the area's middle row. The page's own colour is read 2 pixels left
    // of the area.
    const int y = (about.area.top + about.area.bottom) / 2, width = about.area.right - about.area.left;
    const std::uint32_t page = about.picture->At(about.area.left - 2, y);
    const std::uint32_t leftQuarter = about.picture->At(about.area.left + width / 4, y);
    const std::uint32_t rightQuarter = about.picture->At(about.area.left + width * 3 / 4, y);
    EXPECT_TRUE(NearColor(leftQuarter, page)) << std::hex << leftQuarter;
    EXPECT_TRUE(NearColor(rightQuarter, 0xFF0000)) << std::hex << rightQuarter;
    PressKey(VK_ESCAPE);
    ExpectEnds(saver);
}

// Without a picture of its own the About page shows the packaged preview bitmap.
TEST_F(ConfigDialog, WithoutAPictureTheAboutPageShowsThePreviewBitmap)
{
    fs::create_directories(dir_ / "saver");
    WriteBitmap(dir_ / "saver" / "preview.bmp", 0x00FF00, 0x00FF00);
    // "show = nothing" leaves the About page no picture of its own, so the packaged preview.bmp is
    // shown instead.
    Package("[preview]\nfile = preview.bmp\n[about]\nshow = nothing\n");
    SaverProcess saver;
    ASSERT_TRUE(StartSettings(saver)) << "error " << saver.StartError();
    AboutPicture about(*this, saver, "config-about-preview-bitmap.bmp");
    ASSERT_TRUE(about.sheet);
    const std::uint32_t centre =
        about.picture->At((about.area.left + about.area.right) / 2, (about.area.top + about.area.bottom) / 2);
    EXPECT_TRUE(NearColor(centre, 0x00FF00)) << std::hex << centre;
    PressKey(VK_ESCAPE);
    ExpectEnds(saver);
    EXPECT_TRUE(Logged(saver, "about: preview bitmap")) << ::testing::PrintToString(saver.Log());
}

TEST_F(ConfigDialog, AHelpButtonOnlyWhenHelpIsPackaged)
{
    struct Case {
        const char* what;
        const char* ini;
        bool help;
    } cases[] = {
        {"no help", "", false},
        {"a help file", "[help]\nfile = guide.chm\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(dir_ / "saver");
        // guide.chm is written in both cases, so only the [help] section decides whether a help
        // button appears.
        std::ofstream(dir_ / "saver" / "guide.chm") << "not really help";
        Package(c.ini);
        SaverProcess saver;
        ASSERT_TRUE(StartSettings(saver)) << "error " << saver.StartError();
        HWND sheet = WaitForSheet(saver);
        ASSERT_TRUE(sheet);
        HWND help = GetDlgItem(sheet, IDHELP);
        // A missing button and a hidden one both count as no help.
        EXPECT_EQ(help && IsWindowVisible(help), c.help);
        PressKey(VK_ESCAPE);
        ExpectEnds(saver);
    }
}

} // namespace
