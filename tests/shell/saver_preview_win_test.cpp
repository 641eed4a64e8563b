// The preview inside the Display control panel's little monitor, a window of
// 152 by 112 that this program makes. On the screen: the preview window in
// this process, read back and kept as pictures of the run (Wine 8 under Xvfb
// paints a child window whose parent belongs to another process, but never
// puts it on the screen, so the real saver's picture cannot be read back). End to end: the packaged saver started
// with "/p <handle>" puts its preview over the monitor's client area, shows
// what its settings say, and ends when the monitor goes.
#include "control/swf_writer.h"
#include "framework/handle_win.h"
#include "framework/gdi_win.h"
#include "framework/com_win.h"
#include "framework/text_win.h"
#include "control/moviectl_h.h"
#include "shell/preview_wnd_win.h"
#include "tests/shell/run_files_fixture_win.h"
#include "tests/support/class_registration_win.h"
#include "tests/support/picture_win.h"
#include "tests/support/test_windows_win.h"
#include "tools/scrpack/packager_win.h"
#include "tools/scrpack/saver_build.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using zelph::test::HostPath;
using zelph::test::NearColor;
using zelph::test::Picture;
using zelph::test::PumpUntil;

// The Display control panel's little monitor.
constexpr int kWidth = 152, kHeight = 112;
constexpr std::uint32_t kBlack = 0x000000, kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00,
                        kMagenta = 0xFF00FF, kMovieBackground = 0x204060;

void WriteFile(const fs::path& file, const Bytes& bytes)
{
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The preview's size: a red square in the middle on a dark blue stage.
Bytes PreviewMovie()
{
    swf::SwfWriter w(kWidth, kHeight, 12);
    w.Background({0x20, 0x40, 0x60, 255});
    w.Place(1, w.DefineRectangle(56, 36, 40, 40, {255, 0, 0, 255}));
    w.ShowFrame();
    return w.Finish();
}

struct Probe {
    int x, y;
    std::uint32_t color;
};

// Pixels of the large and the small preview bitmap, and where they show.
Bytes LargeBitmap()
{
    // Twice the monitor's size: red on the left quarter, blue elsewhere, a
    // magenta (transparent) block of 16 pixels at the bottom left.
    return zelph::test::BitmapFile(2 * kWidth, 2 * kHeight, [](int x, int y) {
        if (x < 16 && y >= 2 * kHeight - 16)
            return kMagenta;
        return x < kWidth / 2 ? kRed : kBlue;
    });
}
// Stretched, the red quarter ends at x 38 (at its own size it would end at
// 76; centred, there would be none).
const std::vector<Probe> kLargeProbes = {
    {2, 2, kRed},   {30, 56, kRed},           {46, 56, kBlue},         {140, 100, kBlue},
    {150, 2, kBlue}, {3, kHeight - 3, kBlack}, {12, kHeight - 12, kRed},
};

Bytes SmallBitmap()
{
    // 40 by 30, green inside a magenta (transparent) border of one pixel.
    return zelph::test::BitmapFile(40, 30, [](int x, int y) { return x == 0 || y == 0 || x == 39 || y == 29 ? kMagenta : kGreen; });
}
// Centred: from (56, 41) to (96, 71); the border left out.
const std::vector<Probe> kSmallProbes = {
    {76, 56, kGreen}, {57, 42, kGreen}, {94, 69, kGreen}, {56, 41, kBlack}, {95, 70, kBlack},
    {50, 56, kBlack}, {100, 56, kBlack}, {76, 35, kBlack}, {76, 76, kBlack},
};

// The movie's red square and stage.
const std::vector<Probe> kMovieProbes = {
    {76, 56, kRed}, {60, 40, kRed}, {10, 10, kMovieBackground}, {140, 100, kMovieBackground},
};

// The preview window of this process inside a little monitor: what it draws
// for each kind, read back from the screen.
class PreviewOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ole_.Ok());
        dir_ = fs::temp_directory_path() /
               ("zelph-preview-screen-" + std::to_string(GetCurrentProcessId()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path Write(const std::string& name, const Bytes& bytes)
    {
        WriteFile(dir_ / name, bytes);
        return dir_ / name;
    }

    // Shows the preview for the settings and movies, keeps its picture as
    // preview-<name>.bmp and checks it; `expected` (when given) pixel by pixel.
    void ShowAndCheck(const char* name, PreviewShows shows, const std::vector<Probe>& probes, DWORD settle,
                      const Picture* expected = nullptr)
    {
        SCOPED_TRACE(name);
        zelph::test::TestFrame monitor;
        ASSERT_TRUE(monitor.Create(kWidth, kHeight));
        CPreviewWnd* preview = CPreviewWnd::Create(AppData{&movies_, &settings_}, monitor.Handle());
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->Shows(), shows);
        RECT client{};
        GetClientRect(preview->Handle(), &client);
        EXPECT_EQ(client.right, kWidth);
        EXPECT_EQ(client.bottom, kHeight);
        zelph::test::PumpFor(settle);

        RECT area{};
        GetWindowRect(monitor.Handle(), &area);
        Picture picture(kWidth, kHeight);
        ASSERT_TRUE(picture.Ok());
        zelph::test::CaptureScreen(area, picture);
        EXPECT_TRUE(picture.Save(fs::path(ZELPH_SCREENSHOTS) / (std::string("preview-") + name + ".bmp")));
        for (const Probe& p : probes)
            EXPECT_TRUE(NearColor(picture.At(p.x, p.y), p.color, 8))
                << "at " << p.x << "," << p.y << ": " << std::hex << picture.At(p.x, p.y) << " instead of " << p.color;
        if (expected) {
            int differ = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    differ += !NearColor(picture.At(x, y), expected->At(x, y), 8);
            EXPECT_EQ(differ, 0) << "pixels unlike the expected picture";
        }
        DestroyWindow(monitor.Handle());  // the preview goes with it, and deletes itself
    }

    OleScope ole_;
    fs::path dir_;
    Settings settings_;
    MovieList movies_;
};

TEST_F(PreviewOnScreen, TheIconIsCentredOnBlack)
{
    settings_.previewKind = kPreviewIcon;
    // The program's icon 128, centred on black.
    Picture expected(kWidth, kHeight);
    ASSERT_TRUE(expected.Ok());
    RECT all{0, 0, kWidth, kHeight};
    FillRect(expected.Dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128));
    ASSERT_TRUE(icon) << "the test program carries the saver's icon";
    DrawIcon(expected.Dc(), (kWidth - GetSystemMetrics(SM_CXICON)) / 2, (kHeight - GetSystemMetrics(SM_CYICON)) / 2,
             icon);
    // Black around the icon, and its yellow sun in the middle.
    ShowAndCheck("icon", PreviewShows::kIcon, {{2, 2, kBlack}, {150, 110, kBlack}, {76, 56, 0xFFD24A}}, 500, &expected);
}

TEST_F(PreviewOnScreen, TheFirstMoviePlaysInTheMovieControl)
{
    zelph::test::PerUserClass registration(CLSID_MovieControl);
    ASSERT_TRUE(registration.RegisterServer(HostPath(ZELPH_MOVIECTL_DLL).wstring()));
    settings_.previewKind = kPreviewFirstMovie;
    movies_.entries = {{Write("intro.swf", PreviewMovie()), 0}, {Write("second.swf", Bytes{1}), 0}};
    ShowAndCheck("movie", PreviewShows::kMovie, kMovieProbes, 1500);

    // A first entry that is no movie: an empty (black) preview.
    movies_.entries = {{Write("intro.mpg", PreviewMovie()), 0}, {dir_ / "intro.swf", 0}};
    ShowAndCheck("first-entry-no-movie", PreviewShows::kNothing, {{76, 56, kBlack}, {10, 10, kBlack}}, 500);
}

TEST_F(PreviewOnScreen, ALargeBitmapIsStretchedDownAndASmallOneCentred)
{
    settings_.previewKind = kPreviewFile;
    settings_.previewFile = Write("big.bmp", LargeBitmap());
    ShowAndCheck("large-bitmap", PreviewShows::kBitmap, kLargeProbes, 500);
    settings_.previewFile = Write("small.BMP", SmallBitmap());
    ShowAndCheck("small-bitmap", PreviewShows::kBitmap, kSmallProbes, 500);
}

// The packaged saver itself, started as the Display control panel starts it.
class SaverPreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = fs::temp_directory_path() / ("zelph-preview-" + std::to_string(GetCurrentProcessId()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "tmp");
        product_ = "Preview " + name;
        saver_ = dir_ / "Test.scr";
    }
    void TearDown() override
    {
        if (process_)
            TerminateProcess(process_.Get(), 99);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
        RegDeleteTreeW(HKEY_CURRENT_USER, Wide("Software\\Zelph Tests\\" + product_).c_str());
    }

    // A saver whose saver.ini has the given preview section, with intro.swf
    // as its movie and the given files beside it; the movie control travels
    // inside it and is not registered.
    void Package(const std::string& preview, const std::vector<std::pair<std::string, Bytes>>& files = {})
    {
        fs::path folder = dir_ / "saver";
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / "saver.ini") << "[identity]\ncompany = Zelph Tests\nproduct = " << product_ << "\n"
                                            << "[movies]\nmovie = intro.swf\n"
                                            << "[preview]\n" << preview << "\n";
        WriteFile(folder / "intro.swf", PreviewMovie());
        for (const auto& [name, bytes] : files)
            WriteFile(folder / name, bytes);
        BuiltSaver built = BuildSaver(folder, HostPath(ZELPH_MOVIECTL_DLL));
        PackageJob job{HostPath(ZELPH_SAVER_EXE).u16string(), saver_.u16string(), {}};
        for (auto& r : built.resources)
            job.resources.push_back({r.type, r.name, r.data});
        PackageExecutable(job);
    }

    bool Start(const std::string& args)
    {
        fs::remove(dir_ / "log.txt");
        std::wstring environment;
        LPWCH block = GetEnvironmentStringsW();
        for (LPWCH p = block; *p; p += wcslen(p) + 1) {
            std::wstring entry = p;
            std::wstring name = entry.substr(0, entry.find(L'='));
            if (_wcsicmp(name.c_str(), L"TMP") && _wcsicmp(name.c_str(), L"ZELPH_TEST_LOG"))
                environment += entry + L'\0';
        }
        FreeEnvironmentStringsW(block);
        environment += L"TMP=" + (dir_ / "tmp").wstring() + L'\0';
        environment += L"ZELPH_TEST_LOG=" + (dir_ / "log.txt").wstring() + L'\0';
        environment += L'\0';
        std::wstring commandLine = L"\"" + saver_.wstring() + L"\" " + Wide(args);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                            environment.data(), dir_.wstring().c_str(), &si, &pi))
            return false;
        process_.Reset(pi.hProcess);
        CloseHandle(pi.hThread);
        return true;
    }

    // Waits for the process to end, running this thread's messages meanwhile
    // (the preview's creation and end talk to its parent here); its exit
    // code, or -1 when it is still running.
    long WaitForExit(DWORD ms)
    {
        const ULONGLONG end = GetTickCount64() + ms;
        HANDLE process = process_.Get();
        for (;;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            ULONGLONG now = GetTickCount64();
            if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0)
                break;
            if (now >= end)
                return -1;
            MsgWaitForMultipleObjects(1, &process, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
        }
        DWORD code = 0;
        GetExitCodeProcess(process, &code);
        process_.Reset();
        return static_cast<long>(code);
    }

    std::vector<std::string> Log() const
    {
        std::vector<std::string> lines;
        std::ifstream in(dir_ / "log.txt");
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    bool Logged(const std::string& line) const
    {
        auto lines = Log();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    fs::path dir_, saver_;
    std::string product_;
    KernelHandle process_;
};

TEST_F(SaverPreview, ThePreviewCoversTheMonitorShowsItsKindAndEndsWithIt)
{
    struct Case {
        const char* preview;
        std::vector<std::pair<std::string, Bytes>> files;
        const char* shown;
    } cases[] = {
        {"show = icon", {}, "preview: icon"},
        {"show = movie", {}, "preview: movie intro.swf (control: flash.ocx)"},
        {"file = big.bmp", {{"big.bmp", LargeBitmap()}}, "preview: bitmap big.bmp"},
    };
    // Held, so that no other test registers the movie control meanwhile: the
    // saver takes the one it carries.
    zelph::test::PerUserClass unregistered(CLSID_MovieControl);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preview);
        Package(c.preview, c.files);
        zelph::test::TestFrame monitor;
        ASSERT_TRUE(monitor.Create(kWidth, kHeight));
        ASSERT_TRUE(Start("/p " + std::to_string(reinterpret_cast<std::uintptr_t>(monitor.Handle()))));
        ASSERT_TRUE(PumpUntil([&] { return GetWindow(monitor.Handle(), GW_CHILD) != nullptr; }, 15000))
            << "no preview window; log: " << ::testing::PrintToString(Log());
        // Logged in its creation, which then ends by showing it.
        ASSERT_TRUE(PumpUntil([&] { return Logged(c.shown); }, 10000)) << ::testing::PrintToString(Log());
        HWND preview = GetWindow(monitor.Handle(), GW_CHILD);
        PumpUntil([&] { return IsWindowVisible(preview) != FALSE; }, 5000);
        DWORD owner = 0;
        GetWindowThreadProcessId(preview, &owner);
        EXPECT_EQ(owner, GetProcessId(process_.Get()));
        EXPECT_TRUE(IsWindowVisible(preview));
        RECT r{};
        GetWindowRect(preview, &r);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.right, kWidth);
        EXPECT_EQ(r.bottom, kHeight);

        DestroyWindow(monitor.Handle());
        EXPECT_EQ(WaitForExit(10000), 0) << "the preview ends with its parent";
        EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << "and removes its working folder";
    }
}

TEST_F(SaverPreview, WithoutAParentWindowThePreviewEndsQuietly)
{
    Package("show = icon");
    for (const char* args : {"/p", "/p 1234", "/p x", "/p 0"}) {
        SCOPED_TRACE(args);
        ASSERT_TRUE(Start(args));
        EXPECT_EQ(WaitForExit(15000), 0);
        EXPECT_TRUE(Logged("preview: no parent window")) << ::testing::PrintToString(Log());
        for (const auto& line : Log())
            EXPECT_EQ(line.rfind("message box", 0), std::string::npos) << line;
        EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
    }
}

} // namespace
