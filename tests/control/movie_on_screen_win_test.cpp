// The movie control as a person sees it: created from its file in a container
// window on the screen, playing a movie at its pace, drawn in each scale mode.
// The screen is read back where the movie should be, and kept as pictures.
#include "control/moviectl_h.h"
#include "control/swf_writer.h"
#include "framework/ax/ax_host_win.h"
#include "framework/com_win.h"
#include "tests/support/picture_win.h"
#include "tests/support/test_windows_win.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace swf;
using zelph::test::Picture;
using zelph::test::PumpFor;
using zelph::test::PumpUntil;

constexpr int kClientWidth = 400, kClientHeight = 300;
constexpr std::uint32_t kBackground = 0x204060, kRed = 0xFF0000;

// 200 by 100 pixels: a red rectangle at (20, 20) of 60 by 40; frames 1 to 10
// each say their number by FSCommand at 20 frames per second, then it stops.
Bytes TestMovie()
{
    SwfWriter w(200, 100, 20);
    w.Background({0x20, 0x40, 0x60, 255});
    w.Place(1, w.DefineRectangle(20, 20, 60, 40, {255, 0, 0, 255}));
    for (int frame = 1; frame <= 10; ++frame) {
        ActionBuilder actions;
        actions.FsCommand("frame", std::to_string(frame));
        if (frame == 10)
            actions.Stop();
        w.Actions(actions).ShowFrame();
    }
    return w.Finish();
}

class MovieOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ole.Ok());
        moviePath = fs::temp_directory_path() / ("on-screen-" + std::to_string(GetCurrentProcessId()) + ".swf");
        Bytes movie = TestMovie();
        std::ofstream(moviePath, std::ios::binary).write(reinterpret_cast<const char*>(movie.data()), movie.size());

        ASSERT_TRUE(AxHost::RegisterClass());
        ASSERT_TRUE(frame.Create(kClientWidth, kClientHeight));
        ASSERT_TRUE(host.Create(AxHost::kClassName, 0, L"", WS_CHILD | WS_VISIBLE, 0, 0, kClientWidth,
                                kClientHeight, frame.Handle(), reinterpret_cast<HMENU>(1000)));
        HRESULT hr = S_OK;
        ASSERT_TRUE(host.CreateControl(CLSID_MovieControl, fs::path(ZELPH_MOVIECTL_DLL).wstring(), &hr))
            << std::hex << hr;
        ASSERT_TRUE(host.AdviseEvents(nullptr,
                                      [this](DISPID id, const DISPPARAMS& params) {
                                          if (id == 150 && params.cArgs == 2)
                                              events.push_back({V_BSTR(&params.rgvarg[1]), V_BSTR(&params.rgvarg[0]),
                                                                GetTickCount()});
                                      },
                                      &hr))
            << std::hex << hr;
        control = host.Dispatch().As<IMovieControl>(IID_IMovieControl);
        ASSERT_TRUE(control);
    }

    void TearDown() override
    {
        control.Reset();
        host.DestroyControl();
        EXPECT_EQ(host.SiteReferences(), 0) << "the control kept references to its site";
        EXPECT_EQ(FindWindowExW(host.Handle(), nullptr, L"ZelphMovieControl", nullptr), nullptr);
        EXPECT_EQ(GetModuleHandleW(L"moviectl.dll"), nullptr) << "an object of the control is still alive";
        std::error_code ignored;
        fs::remove(moviePath, ignored);
    }

    // What the screen shows of the host once the control has painted, kept
    // as movie-control-NAME.bmp.
    void Capture(Picture& screen, const std::string& name)
    {
        UpdateWindow(host.ControlWindow());
        PumpFor(100);
        RECT area{0, 0, kClientWidth, kClientHeight};
        MapWindowPoints(host.Handle(), nullptr, reinterpret_cast<POINT*>(&area), 2);
        zelph::test::CaptureScreen(area, screen);
        screen.Save(fs::path(ZELPH_SCREENSHOTS) / ("movie-control-" + name + ".bmp"));
    }

    void Load()
    {
        ASSERT_EQ(control->put_Movie(Bstr(moviePath.wstring()).Get()), S_OK);
    }

    struct Event {
        std::wstring command, argument;
        DWORD at;
    };

    OleScope ole;
    zelph::test::TestFrame frame;
    AxHost host;
    ComPtr<IMovieControl> control;
    std::vector<Event> events;
    fs::path moviePath;
};

TEST_F(MovieOnScreen, FsCommandsArriveInFrameOrderAtTheMoviesPace)
{
    Load();
    DWORD start = GetTickCount();
    PumpUntil([&] { return events.size() >= 10; }, 3000);
    ASSERT_EQ(events.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(events[i].command, L"frame");
        EXPECT_EQ(events[i].argument, std::to_wstring(i + 1));
    }
    // Frame 1 comes with the movie; the other nine take 50 ms each. The clock
    // may run late under load, never early.
    EXPECT_GE(events[9].at - events[0].at, 9 * 50 - 20u);
    EXPECT_LT(events[9].at - start, 5000u);

    long frame = -1;
    VARIANT_BOOL playing = VARIANT_TRUE;
    control->CurrentFrame(&frame);
    control->IsPlaying(&playing);
    EXPECT_EQ(frame, 9);
    EXPECT_EQ(playing, VARIANT_FALSE);

    // Stopped, the movie stays where it is; played again it goes on from there.
    events.clear();
    control->GotoFrame(2);
    control->Stop();
    PumpFor(200);
    control->CurrentFrame(&frame);
    EXPECT_EQ(frame, 2);
    ASSERT_EQ(events.size(), 1u);  // the jump ran frame 3's actions, once
    EXPECT_EQ(events[0].argument, L"3");
    control->Play();
    PumpUntil([&] { return events.size() >= 8; }, 1000);
    EXPECT_EQ(events.size(), 8u);
    EXPECT_EQ(events.back().argument, L"10");
}

TEST_F(MovieOnScreen, EachScaleModePlacesTheMovieWhereAPersonExpectsIt)
{
    Load();
    control->Stop();
    struct Probe {
        int x, y;
        std::uint32_t color;
    };
    struct Case {
        int mode;
        const char* name;
        std::vector<Probe> probes;
    } cases[] = {
        // Show all: scale 2, 400 by 200, centred vertically (50 above and below).
        {0, "show-all", {{100, 130, kRed}, {45, 95, kRed}, {35, 130, kBackground}, {165, 175, kBackground}, {300, 130, kBackground}}},
        // No border: scale 3, 600 by 300, cut 100 on the left and right.
        {1, "no-border", {{50, 120, kRed}, {5, 120, kRed}, {150, 120, kBackground},
                          {50, 190, kBackground}}},
        // Exact fit: 2 across, 3 down.
        {2, "exact-fit", {{100, 120, kRed}, {45, 65, kRed}, {35, 120, kBackground}, {100, 185, kBackground}}},
        // No scale: 200 by 100 in the middle (100, 100).
        {3, "no-scale", {{150, 140, kRed}, {122, 122, kRed}, {115, 140, kBackground}, {150, 165, kBackground}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(control->put_ScaleMode(c.mode), S_OK);
        Picture screen(kClientWidth, kClientHeight);
        Capture(screen, c.name);
        for (const Probe& p : c.probes) {
            std::uint32_t got = screen.At(p.x, p.y);
            char text[64];
            std::snprintf(text, sizeof text, "at %d,%d: %06X, want %06X", p.x, p.y, got, p.color);
            EXPECT_TRUE(zelph::test::NearColor(got, p.color)) << text;
        }
    }
}

TEST_F(MovieOnScreen, TheContainersBackgroundColourReplacesTheMovies)
{
    Load();
    control->Stop();
    ASSERT_EQ(control->put_BackgroundColor(0x00FF00), S_OK);
    Picture screen(kClientWidth, kClientHeight);
    Capture(screen, "background");
    EXPECT_TRUE(zelph::test::NearColor(screen.At(300, 130), 0x00FF00));
    EXPECT_TRUE(zelph::test::NearColor(screen.At(100, 130), kRed));
}

} // namespace
