// The packaged screensaver in full-screen mode, as a person meets it: the real
// program started as Windows starts it (/s), ended by real input (SendInput from
// this process, which shares the display with it), its movie talking to the
// packaged scripts, the CD autorun policy it changes and restores, and what it
// shows. What the program decided comes from its test log (ZELPH_TEST_LOG).
#include "control/moviectl_h.h"
#include "framework/text_win.h"
#include "tests/support/class_registration_win.h"
#include "tests/support/full_screen_saver_win.h"
#include "tests/support/picture_win.h"
#include "tools/samplemovie/sample_movie.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace zelph::test;

// --- Wake-up rules --------------------------------------------------------------

// A window of this test taking the activation away from the screensaver.
class OtherWindow {
public:
    OtherWindow()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ZelphTestOtherWindow";
        RegisterClassW(&wc);
        window_ = CreateWindowExW(0, wc.lpszClassName, L"other", WS_POPUP, 1100, 900, 100, 80, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    }
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;
    ~OtherWindow()
    {
        if (window_)
            DestroyWindow(window_);
    }
    void Activate()
    {
        ASSERT_TRUE(window_);
        ShowWindow(window_, SW_SHOW);
        SetForegroundWindow(window_);
    }

private:
    HWND window_ = nullptr;
};

enum class Act {
    kMoveInPlace,  // a move to where the pointer already is
    kMoveAway,
    kLeftClick,
    kRightClick,
    kMiddleClick,
    kF12,
    kShiftF12,
    kCtrlF12,
    kCtrlShiftF12,
    kEsc,
    kLetter,
    kDeactivate,
};

const char* ActName(Act act)
{
    switch (act) {
    case Act::kMoveInPlace: return "a mouse move to the same place";
    case Act::kMoveAway: return "a mouse move elsewhere";
    case Act::kLeftClick: return "a left click";
    case Act::kRightClick: return "a right click";
    case Act::kMiddleClick: return "a middle click";
    case Act::kF12: return "F12";
    case Act::kShiftF12: return "Shift+F12";
    case Act::kCtrlF12: return "Ctrl+F12";
    case Act::kCtrlShiftF12: return "Ctrl+Shift+F12";
    case Act::kEsc: return "Esc";
    case Act::kLetter: return "the key Q";
    case Act::kDeactivate: return "activating another window";
    }
    return "?";
}

void Perform(Act act, OtherWindow& other)
{
    static int away = 0;  // each move elsewhere goes to another of four places
    switch (act) {
    case Act::kMoveInPlace: MoveTo(kRestX, kRestY); break;
    case Act::kMoveAway: away = away % 4 + 1; MoveTo(kRestX + 40 * away, kRestY + 30 * away); break;
    case Act::kLeftClick: Click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP); break;
    case Act::kRightClick: Click(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP); break;
    case Act::kMiddleClick: Click(MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP); break;
    case Act::kF12: Chord({VK_F12}); break;
    case Act::kShiftF12: Chord({VK_SHIFT, VK_F12}); break;
    case Act::kCtrlF12: Chord({VK_CONTROL, VK_F12}); break;
    case Act::kCtrlShiftF12: Chord({VK_CONTROL, VK_SHIFT, VK_F12}); break;
    case Act::kEsc: Chord({VK_ESCAPE}); break;
    case Act::kLetter: Chord({'Q'}); break;
    case Act::kDeactivate: other.Activate(); break;
    }
}

TEST_F(FullScreen, EachWakeUpRuleEndsItWithItsInputOnly)
{
    const std::vector<Act> others = {Act::kMoveAway, Act::kLeftClick, Act::kRightClick, Act::kEsc, Act::kLetter,
                                     Act::kF12, Act::kCtrlF12};
    struct Case {
        const char* general;
        std::vector<Act> ignored;  // in this order, each while the screensaver runs
        Act ends;
    } cases[] = {
        // The first move (the one the system sends when the window appears, and
        // ours to the same place) sets the reference; the next elsewhere ends it.
        {"wake up = mouse move", {Act::kMoveInPlace, Act::kLeftClick, Act::kRightClick, Act::kEsc, Act::kLetter},
         Act::kMoveAway},
        {"wake up = left click", {Act::kMoveAway, Act::kRightClick, Act::kEsc, Act::kLetter}, Act::kLeftClick},
        {"wake up = right click", {Act::kMoveAway, Act::kLeftClick, Act::kEsc, Act::kLetter}, Act::kRightClick},
        {"wake up = any key", {Act::kMoveAway, Act::kLeftClick, Act::kRightClick}, Act::kLetter},
        {"wake up = esc", {Act::kMoveAway, Act::kLeftClick, Act::kLetter, Act::kF12}, Act::kEsc},
        // Every required modifier must be down; one more does not matter.
        {"wake up = hot key\nhot key = ctrl+f12", {Act::kF12, Act::kShiftF12, Act::kEsc, Act::kLetter, Act::kMoveAway},
         Act::kCtrlF12},
        {"wake up = hot key\nhot key = ctrl+f12", {Act::kF12}, Act::kCtrlShiftF12},
        // With no method at all the middle button still ends it, and so does
        // the loss of activation.
        {"wake up =", others, Act::kMiddleClick},
        {"wake up =", others, Act::kDeactivate},
        {"wake up = left click, right click, mouse move, any key", {}, Act::kMiddleClick},
    };
    for (const Case& c : cases) [&] {
        std::string what = std::string(c.general) + ", ended by " + ActName(c.ends);
        SCOPED_TRACE(what);
        Package(c.general);
        auto run = StartShown();
        ASSERT_TRUE(run);
        OtherWindow other;
        run->Settle();
        ASSERT_TRUE(run->Playing()) << "ended before any input: " << run->Dump();
        for (Act act : c.ignored) {
            Perform(act, other);
            run->Settle();
            ASSERT_TRUE(run->Playing()) << ActName(act) << " ended it: " << run->Dump();
        }
        Perform(c.ends, other);
        ExpectOrderlyEnd(*run, what);
    }();
}

// --- What it shows ------------------------------------------------------------

// The screen as the player shows it, once its first frame has been drawn
// (waits until the stage's colour is at the corner).
bool CaptureWhenDrawn(zelph::test::Picture& picture, std::uint32_t corner)
{
    RECT screen{0, 0, picture.Width(), picture.Height()};
    for (int i = 0; i < 100; ++i) {
        zelph::test::CaptureScreen(screen, picture);
        if (zelph::test::NearColor(picture.At(4, 4), corner, 8))
            return true;
        Pump(100);
    }
    return false;
}

TEST_F(FullScreen, TheMovieFillsThePrimaryScreen)
{
    struct Case {
        const char* general;
        std::uint32_t stage;  // the colour around the box
        const char* screenshot;
    } cases[] = {
        {"wake up = hot key\nhot key = ctrl+f12", Rgb(kStageColor), "full-screen-movie.bmp"},
        {"wake up = hot key\nhot key = ctrl+f12\nbackground colour = #30A050", 0x30A050, "full-screen-background.bmp"},
    };
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    for (const Case& c : cases) [&] {
        SCOPED_TRACE(c.general);
        Package(c.general);
        auto run = StartShown();
        ASSERT_TRUE(run);
        HWND window = run->Window();
        RECT r;
        GetWindowRect(window, &r);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.right, width);
        EXPECT_EQ(r.bottom, height);
        LONG style = GetWindowLongW(window, GWL_STYLE);
        EXPECT_TRUE(style & WS_POPUP);
        EXPECT_EQ(style & WS_CAPTION, 0) << "no caption";
        EXPECT_EQ(GetPropW(window, L"XPWndProp_MenuXP"), reinterpret_cast<HANDLE>(1)) << "asks for flat menus";

        zelph::test::Picture shot(width, height);
        ASSERT_TRUE(shot.Ok());
        bool drawn = CaptureWhenDrawn(shot, c.stage);
        shot.Save(fs::path(ZELPH_SCREENSHOTS) / c.screenshot);
        ASSERT_TRUE(drawn) << "the corner shows " << std::hex << shot.At(4, 4);
        // The stage is stretched over the screen (exact fit): the box's
        // corners scale with it. Points lie 8 pixels inside or outside.
        auto sx = [&](int x) { return x * width / kStageWidth; };
        auto sy = [&](int y) { return y * height / kStageHeight; };
        const int left = sx(kBoxX), top = sy(kBoxY), right = sx(kBoxX + kBoxWidth), bottom = sy(kBoxY + kBoxHeight);
        struct Point {
            int x, y;
            std::uint32_t color;
        } points[] = {
            {4, 4, c.stage},
            {width - 5, 4, c.stage},
            {4, height - 5, c.stage},
            {width - 5, height - 5, c.stage},
            {left - 8, top - 8, c.stage},
            {right + 8, bottom + 8, c.stage},
            {left + 8, top + 8, Rgb(kBoxColor)},
            {right - 8, bottom - 8, Rgb(kBoxColor)},
            {(left + right) / 2, (top + bottom) / 2, Rgb(kBoxColor)},
            {(left + right) / 2, top - 8, c.stage},
            {left - 8, (top + bottom) / 2, c.stage},
        };
        for (const Point& p : points)
            EXPECT_TRUE(zelph::test::NearColor(shot.At(p.x, p.y), p.color, 8))
                << "at " << p.x << "," << p.y << ": " << std::hex << shot.At(p.x, p.y) << " instead of " << p.color;
        Close(*run);
        ExpectOrderlyEnd(*run, c.general);
    }();
}

// The sample screensaver as the demo packages it, ended by a mouse move.
TEST_F(FullScreen, TheSampleSaverPlaysItsMovie)
{
    AutorunPolicy policy;  // the sample switches CD autorun off
    fs::path folder = dir_ / "sample";
    fs::copy(HostPath(ZELPH_SOURCE_DIR) / "samples" / "saver", folder, fs::copy_options::recursive);
    {
        // A product of its own: the sample's stored options stay as they are.
        std::ifstream in(folder / "saver.ini");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::size_t at = text.find("product = Sample Saver\n");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, 22, "product = " + name_);
        std::ofstream(folder / "saver.ini", std::ios::binary) << text;
    }
    Bytes movie = sample::SampleMovie();
    std::ofstream(folder / "intro.swf", std::ios::binary)
        .write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
    PackageFolder(folder);
    auto run = StartShown();
    ASSERT_TRUE(run);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const std::uint32_t background = 0x102040;
    zelph::test::Picture shot(width, height);
    ASSERT_TRUE(shot.Ok());
    bool drawn = CaptureWhenDrawn(shot, background);
    shot.Save(fs::path(ZELPH_SCREENSHOTS) / "full-screen-sample.bmp");
    EXPECT_TRUE(drawn) << "the corner shows " << std::hex << shot.At(4, 4);
    // The shapes: somewhere on a coarse grid the picture is not background.
    bool shapes = false;
    for (int y = 0; y < height && !shapes; y += 16)
        for (int x = 0; x < width && !shapes; x += 16)
            shapes = !zelph::test::NearColor(shot.At(x, y), background, 8);
    EXPECT_TRUE(shapes) << "only the background is drawn";
    EXPECT_TRUE(run->Playing());
    MoveTo(kRestX + 50, kRestY + 50);
    ExpectOrderlyEnd(*run, "the sample ended by a mouse move");
}

TEST_F(FullScreen, TheHideCursorOptionLeavesNoCursorOverTheMovie)
{
    struct Case {
        const char* general;
        bool cursor;
    } cases[] = {
        {"wake up = hot key\nhot key = ctrl+f12\noptions = hide cursor", false},
        {"wake up = hot key\nhot key = ctrl+f12", true},
    };
    for (const Case& c : cases) [&] {
        SCOPED_TRACE(c.general);
        Package(c.general);
        auto run = StartShown();
        ASSERT_TRUE(run);
        // The pointer moves over the movie: the window under it chooses the cursor.
        MoveTo(kRestX + 100, kRestY + 80);
        run->Settle();
        MoveTo(kRestX + 120, kRestY + 90);
        run->Settle();
        ASSERT_TRUE(run->Playing());
        CURSORINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetCursorInfo(&info));
        bool shown = (info.flags & CURSOR_SHOWING) && info.hCursor;
        EXPECT_EQ(shown, c.cursor) << "flags " << info.flags << ", cursor " << info.hCursor;
        Close(*run);
        ExpectOrderlyEnd(*run, c.general);
    }();
}

// The movie control registered on the machine is created before a packaged
// one would be; a screensaver made to use only that one plays with it.
TEST_F(FullScreen, TheRegisteredControlPlaysWhenThePackageCarriesNone)
{
    zelph::test::ClassLock lock(CLSID_MovieControl);
    Library module(LoadLibraryW(HostPath(ZELPH_MOVIECTL_DLL).c_str()));
    ASSERT_TRUE(module);
    zelph::test::PerUserClass registration(CLSID_MovieControl);
    ASSERT_EQ(ProcAddress<HRESULT(STDAPICALLTYPE*)()>(module.Get(), "DllRegisterServer")(), S_OK);
    ASSERT_TRUE(registration.MirrorForWine());
    SaverFolder folder;
    folder.general = "wake up = hot key\nhot key = ctrl+f12";
    folder.sections = "[player]\ncontrol = installed\n";
    Package(folder);
    auto run = Start();
    ASSERT_TRUE(run->WaitUntilShown()) << run->Dump();
    EXPECT_TRUE(run->Logged("control: registered")) << run->Dump();
    Close(*run);
    ExpectOrderlyEnd(*run, "the registered control");
}

// --- CD autorun -------------------------------------------------------------------

TEST_F(FullScreen, CdAutorunIsSwitchedForTheRunAndRestoredAtExit)
{
    AutorunPolicy policy;
    struct Case {
        const char* general;
        DWORD before, during;
    } cases[] = {
        {"wake up = hot key\nhot key = ctrl+f12\noptions = no cd autorun", 0x91, 0xB1},
        {"wake up = hot key\nhot key = ctrl+f12", 0xB1, 0x91},
    };
    for (const Case& c : cases) [&] {
        SCOPED_TRACE(c.general);
        policy.Set(c.before);
        Package(c.general);
        auto run = StartShown();
        ASSERT_TRUE(run);
        EXPECT_EQ(policy.Get(), c.during);
        Close(*run);
        ExpectOrderlyEnd(*run, c.general);
        EXPECT_EQ(policy.Get(), c.before);
    }();
}

TEST_F(FullScreen, AKilledRunLeavesCdAutorunToTheNextStart)
{
    AutorunPolicy policy;
    Package("wake up = hot key\nhot key = ctrl+f12\noptions = no cd autorun");
    // The next start restores the policy whatever its mode: "nothing" (/x)
    // ends at once, full screen switches it again for its own run.
    for (const char* next : {"/x", "/s"}) [&] {
        SCOPED_TRACE(next);
        policy.Set(0x91);
        {
            auto killed = StartShown();
            ASSERT_TRUE(killed);
            EXPECT_EQ(policy.Get(), 0xB1u);
            killed->Kill();
            EXPECT_EQ(policy.Get(), 0xB1u) << "nothing restored it";
        }
        auto run = Start(next);
        if (std::string(next) == "/s") {
            ASSERT_TRUE(run->WaitUntilShown()) << run->Dump();
            EXPECT_EQ(policy.Get(), 0xB1u);
            Close(*run);
        }
        ASSERT_TRUE(run->WaitForExit()) << run->Dump();
        EXPECT_EQ(run->Count("restored: cd autorun"), 1) << run->Dump();
        EXPECT_EQ(policy.Get(), 0x91u);

        // The record went with the restore: the start after that finds nothing to do.
        auto again = Start("/x");
        ASSERT_TRUE(again->WaitForExit());
        EXPECT_FALSE(again->Logged("restored: cd autorun")) << again->Dump();
        EXPECT_EQ(policy.Get(), 0x91u);
    }();
}

// --- The movie's requests ----------------------------------------------------------

class MovieRequests : public FullScreen {
protected:
    // Runs the movie's requests to the end (the line `last`), closes the
    // screensaver and answers its log.
    std::vector<std::string> Play(const std::vector<FsCommandCall>& commands,
                                  const std::vector<std::pair<std::string, std::string>>& scripts,
                                  const std::string& last)
    {
        SaverFolder folder{"wake up = hot key\nhot key = ctrl+f12", CommandMovie(commands, 2), scripts, {}, {}};
        Package(folder);
        auto run = StartShown();
        if (!run)
            return {};
        EXPECT_TRUE(run->WaitForLine(last)) << run->Dump();
        Close(*run);
        ExpectOrderlyEnd(*run, "the movie's requests");
        return run->Log();
    }

    // The log's "run: ..." lines, in order.
    static std::vector<std::string> Runs(const std::vector<std::string>& log)
    {
        std::vector<std::string> runs;
        for (const auto& line : log)
            if (line.rfind("run: ", 0) == 0)
                runs.push_back(line);
        return runs;
    }
};

// A packaged module that counts its runs in a global.
const std::pair<std::string, std::string> kBump{"bump", "n = (typeof n == 'number' ? n : 0) + 1;\n'bump ' + n;\n"};

TEST_F(MovieRequests, RunEvalAndFileShareOneEngineAndOtherWordsDoNothing)
{
    fs::path file = dir_ / "times ten.zps";
    std::ofstream(file) << "n = n * 10;\n'file ' + n;\n";
    auto log = Play(
        {
            {"Zelph_Run", "Missing"},  // not packaged: no engine is made for it
            {"zelph_run", "Bump"},
            {"ZELPH_RUN", "bump"},
            {"Zelph_Eval", "n = n + 1; 'eval ' + n;"},
            {"zElPh_FiLe", file.string()},
            // Words that are not requests, and "Zelph_Trace", change nothing.
            {"Zelph_Trace", "n = 1000;"},
            {"Zelph_Evaluate", "n = 2000;"},
            {"Zelph_RunX", "Bump"},
            {"", "n = 3000;"},
            {"Zelph_Eval", "'after ' + n;"},
        },
        {kBump}, "run: Zelph_Eval 'after ' + n;: after 30");
    EXPECT_EQ(Runs(log), (std::vector<std::string>{
                             "run: Zelph_Run Missing: no engine",
                             "run: zelph_run Bump: bump 1",
                             "run: ZELPH_RUN bump: bump 2",
                             "run: Zelph_Eval n = n + 1; 'eval ' + n;: eval 3",
                             "run: zElPh_FiLe " + file.string() + ": file 30",
                             "run: Zelph_Eval 'after ' + n;: after 30",
                         }))
        << ::testing::PrintToString(log);
}

TEST_F(MovieRequests, AfterZelphQuitANewEngineRunsTheCachedModuleAgain)
{
    auto log = Play(
        {
            {"Zelph_Run", "Bump"},
            {"Zelph_Run", "Bump"},
            {"Zelph_Quit", ""},
            // The new engine gets constants of its own before the cached module
            // runs in it again.
            {"Zelph_Eval", "var words = ['one', 'two', 'three']; typeof n;"},
            {"Zelph_Run", "Bump"},
            {"Zelph_Eval", "words.join(' ') + ' / ' + n;"},
        },
        {kBump}, "run: Zelph_Eval words.join(' ') + ' / ' + n;: one two three / 1");
    EXPECT_EQ(Runs(log), (std::vector<std::string>{
                             "run: Zelph_Run Bump: bump 1",
                             "run: Zelph_Run Bump: bump 2",
                             "run: Zelph_Eval var words = ['one', 'two', 'three']; typeof n;: undefined",
                             "run: Zelph_Run Bump: bump 1",
                             "run: Zelph_Eval words.join(' ') + ' / ' + n;: one two three / 1",
                         }))
        << ::testing::PrintToString(log);
}

TEST_F(MovieRequests, AsynRunRequestsRunLaterOnePerIdleCallInOrder)
{
    const std::string append = "order = (typeof order == 'string' ? order : '') + ";
    auto log = Play(
        {
            {"Zelph_AsynRun", "First"},
            {"zelph_asynrun", "Second"},
            {"ZELPH_ASYNRUN", "Third"},
            {"Zelph_Eval", "typeof order;"},
        },
        {{"first", append + "'1'; order;"}, {"second", append + "'2'; order;"}, {"third", append + "'3'; order;"}},
        "run: idle: 123");
    EXPECT_EQ(Runs(log), (std::vector<std::string>{
                             "run: Zelph_Eval typeof order;: undefined",
                             "run: idle: 1",
                             "run: idle: 12",
                             "run: idle: 123",
                         }))
        << ::testing::PrintToString(log);
}

TEST_F(FullScreen, TheMoviesQuitEndsItAfterItsHandlerReturns)
{
    SaverFolder folder{"wake up = hot key\nhot key = ctrl+f12",
                       CommandMovie({{"quit", ""}, {"Zelph_Eval", "'after quit';"}}, 2), {}, {}, {}};
    Package(folder);
    auto run = StartShown();
    ASSERT_TRUE(run);
    ExpectOrderlyEnd(*run, "quit");
    // The rest of the movie's actions ran before the shutdown.
    int after = run->IndexOf("run: Zelph_Eval 'after quit';: after quit");
    EXPECT_GE(after, 0) << run->Dump();
    EXPECT_LT(after, run->IndexOf("shutdown")) << run->Dump();
}

TEST_F(FullScreen, AnInitializeScriptThatAnswersFalseEndsTheStart)
{
    AutorunPolicy policy;
    struct Case {
        const char* initialize;  // null: none packaged
        const char* logged;      // the "initialize: ..." line, or null for none
        bool goesOn;
    } cases[] = {
        {"false;", "initialize: false", false},
        {"true;", "initialize: go on", true},
        {"'not a boolean';", "initialize: go on", true},
        {nullptr, nullptr, true},
    };
    for (const Case& c : cases) [&] {
        SCOPED_TRACE(c.initialize ? c.initialize : "no Initialize");
        policy.Set(0x91);
        SaverFolder folder;
        folder.general = "wake up = hot key\nhot key = ctrl+f12\noptions = no cd autorun";
        if (c.initialize)
            folder.scripts.push_back({"initialize", c.initialize});
        Package(folder);
        auto run = Start();
        if (c.goesOn) {
            ASSERT_TRUE(run->WaitUntilShown()) << run->Dump();
            Close(*run);
            ExpectOrderlyEnd(*run, "after Initialize");
        } else {
            ASSERT_TRUE(run->WaitForExit(kStartLimit)) << run->Dump();
            EXPECT_EQ(run->IndexOf("first frame: ", true), -1) << run->Dump();
            EXPECT_EQ(run->IndexOf("movie loaded: ", true), -1) << "no movie after a false Initialize";
            // The exit sequence still ran in full.
            ExpectWorkingFolderGone(*run, "after a false Initialize");
        }
        if (c.logged)
            EXPECT_TRUE(run->Logged(c.logged)) << run->Dump();
        else
            EXPECT_EQ(run->IndexOf("initialize: ", true), -1) << run->Dump();
        EXPECT_EQ(policy.Get(), 0x91u) << "CD autorun restored";
    }();
}

// --- A close request during a script run -------------------------------------------

// A close that arrives while the movie's request runs a long script waits in
// the queue; the movie's own "quit" comes while the run counter is raised. The
// shutdown happens once, after the runs.
TEST_F(FullScreen, ACloseDuringAScriptRunCompletesOnceAfterIt)
{
    SaverFolder folder{"wake up = hot key\nhot key = ctrl+f12",
                       CommandMovie({{"Zelph_Run", "Busy"}, {"quit", ""}, {"Zelph_Eval", "'after quit';"}}, 4),
                       {{"busy", "var end = new Date().getTime() + 3000;\n"
                                 "while (new Date().getTime() < end) {}\n"
                                 "'busy done';\n"}},
                       {}, {}};
    Package(folder);
    auto run = StartShown();
    ASSERT_TRUE(run);
    HWND window = run->Window();
    // The line comes just before the run starts.
    ASSERT_TRUE(run->WaitForLine("fscommand: Zelph_Run Busy")) << run->Dump();
    ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
    ASSERT_FALSE(run->Logged("run: Zelph_Run Busy: busy done"))
        << "the script ended before the close was posted: the machine is too slow for this test";
    ExpectOrderlyEnd(*run, "a close during a run");
    int busy = run->IndexOf("run: Zelph_Run Busy: busy done");
    int after = run->IndexOf("run: Zelph_Eval 'after quit';: after quit");
    int shutdown = run->IndexOf("shutdown");
    EXPECT_GE(busy, 0) << run->Dump();
    EXPECT_GT(after, busy) << run->Dump();
    EXPECT_GT(shutdown, after) << run->Dump();
}

// A script's menu accelerator: the key goes through the application's
// pre-translation to the player window's command, and on to Menu.onCommand.
TEST_F(FullScreen, AScriptMenuAcceleratorReachesOnCommand)
{
    const fs::path saved = dir_ / "menu command.ini";
    std::string path;
    for (char c : saved.string())
        path += c == '\\' ? std::string("\\\\") : std::string(1, c);
    SaverFolder folder{"wake up = hot key\nhot key = ctrl+f12", CommandMovie({{"Zelph_Run", "Menus"}}, 2),
                       {{"menus", "m = new Menu(); m.createPopupMenu();\n"
                                  "m.appendItem(\"open\", \"Open\\tCTRL+O\"); m.enableAccel = true;\n"
                                  "function picked(name) { got = name; DataFile.save(\"" + path + "\", \"got\"); }\n"
                                  "Menu.onCommand = picked;\n'ready';\n"}},
                       {}, {}};
    Package(folder);
    auto run = StartShown();
    ASSERT_TRUE(run);
    ASSERT_TRUE(run->WaitForLine("run: Zelph_Run Menus: ready")) << run->Dump();
    run->Settle();
    Chord({VK_CONTROL, 'O'});
    char value[32] = {};
    for (int i = 0; i < 100 && !value[0]; ++i) {
        Sleep(50);
        GetPrivateProfileStringA("got", "value", "", value, sizeof value, saved.string().c_str());
    }
    EXPECT_STREQ(value, "open") << run->Dump();
    EXPECT_TRUE(run->Playing()) << "the accelerator is not a wake-up key";
    Close(*run);
    ExpectOrderlyEnd(*run, "a menu command");
}

} // namespace
