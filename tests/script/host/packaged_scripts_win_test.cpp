// The host classes inside real packaged screensavers: the program runs full
// screen under the system's display, its packaged scripts write what they see
// into a trace file (Application.traceToFile beside the program), and the test
// compares the lines.
#include "tests/support/full_screen_saver_win.h"
#include "tests/support/icon_file.h"
#include "tests/support/picture_win.h"
#include "tests/support/xdotool_win.h"

#include "menus/menu_colors.h"
#include "menus/menu_layout.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace zelph::test;

// Every script of these savers starts by opening the trace file beside the program.
const std::string kOpenTrace = "Application.traceToFile(getAppDir() + 'trace.txt');\n";

class PackagedScripts : public FullScreen {
protected:
    fs::path TraceFile() const { return dir_ / "trace.txt"; }
    std::vector<std::string> Trace() const { return ReadLines(TraceFile()); }
    std::string TraceDump() const { return ::testing::PrintToString(Trace()); }

    // Waits until the trace holds the line (or a line starting with it).
    bool WaitForTrace(const std::string& line, bool prefix = false, DWORD limit = 20000) const
    {
        for (DWORD start = GetTickCount(); GetTickCount() - start < limit; Pump(50))
            if (TraceIndex(line, prefix) >= 0)
                return true;
        return TraceIndex(line, prefix) >= 0;
    }
    int TraceIndex(const std::string& line, bool prefix = false) const
    {
        auto lines = Trace();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (prefix ? lines[i].rfind(line, 0) == 0 : lines[i] == line)
                return static_cast<int>(i);
        return -1;
    }

    // Packages a saver that ends only at Ctrl+F12, with these scripts and movie.
    void PackageScripts(std::vector<std::pair<std::string, std::string>> scripts, Bytes movie = CommandMovie(),
                        std::string general = "wake up = hot key\nhot key = ctrl+f12")
    {
        SaverFolder folder;
        folder.general = std::move(general);
        folder.movie = std::move(movie);
        folder.scripts = std::move(scripts);
        Package(folder);
    }

    // Ends a run with the hot key and expects the orderly end.
    void EndWithHotKey(SaverRun& run)
    {
        Chord({VK_CONTROL, VK_F12});
        ExpectOrderlyEnd(run, "after Ctrl+F12");
    }
};

// A movie of `frames` frames at 12 a second whose first frame sends the
// commands and which then plays on (a loop).
Bytes PlayingMovie(const std::vector<FsCommandCall>& commands, int frames = 24)
{
    swf::SwfWriter w(kStageWidth, kStageHeight, 12);
    w.Background(kStageColor);
    w.Place(1, w.DefineRectangle(kBoxX, kBoxY, kBoxWidth, kBoxHeight, kBoxColor));
    swf::ActionBuilder actions;
    for (const FsCommandCall& c : commands)
        actions.FsCommand(c.command, c.argument);
    w.Actions(actions);
    for (int f = 0; f < frames; ++f)
        w.ShowFrame();
    return w.Finish();
}

// Timers call functions and methods with their arguments, in order; one
// stops at clearInterval, the other with the program.
TEST_F(PackagedScripts, TimersCallFunctionsAndMethodsInOrderUntilCleared)
{
    PackageScripts(
        {{"initialize", kOpenTrace + R"(
n = 0;
function tick(a, b) {
    n = n + 1;
    trace('tick ' + n + ' ' + a + b);
    if (n == 3) { Application.clearInterval(first); trace('cleared'); }
}
first = Application.setInterval(tick, 40, 'x', 1);
counter = { count: 0 };
counter.step = function () { this.count = this.count + 1; trace('step ' + this.count); };
second = Application.setInterval(counter, 'step', 60);
trace('ids ' + (first != 0) + ' ' + (second != 0) + ' ' + (first != second));
true;
)"}},
        PlayingMovie({}));
    auto run = StartShown();
    ASSERT_TRUE(run);
    ASSERT_TRUE(WaitForTrace("step 4")) << TraceDump();
    auto lines = Trace();
    EXPECT_EQ(lines.front(), "ids true true true");
    // The function's ticks come in order, three of them, each with its arguments.
    std::vector<std::string> ticks;
    for (const auto& l : lines)
        if (l.rfind("tick ", 0) == 0)
            ticks.push_back(l);
    EXPECT_EQ(ticks, (std::vector<std::string>{"tick 1 x1", "tick 2 x1", "tick 3 x1"})) << TraceDump();
    EXPECT_GT(TraceIndex("cleared"), TraceIndex("tick 3 x1"));
    for (int i = 2; i <= 4; ++i)
        EXPECT_GT(TraceIndex("step " + std::to_string(i)), TraceIndex("step " + std::to_string(i - 1)));
    EndWithHotKey(*run);
    // After the end nothing more was written: no timer outlived its engine.
    std::size_t atEnd = Trace().size();
    Pump(300);
    EXPECT_EQ(Trace().size(), atEnd);
}

// A timer stops when the movie's "Zelph_Quit" destroys the engine that made it.
TEST_F(PackagedScripts, ATimerEndsWithTheEngineThatMadeIt)
{
    swf::SwfWriter w(kStageWidth, kStageHeight, 12);
    w.Background(kStageColor);
    w.Actions(swf::ActionBuilder().FsCommand("Zelph_Run", "Start"));
    for (int f = 0; f < 12; ++f)
        w.ShowFrame();
    // One second later: the engine goes, then a new one marks the moment.
    w.Actions(swf::ActionBuilder().FsCommand("Zelph_Quit", "").FsCommand("Zelph_Eval", "trace('engine gone');").Stop());
    w.ShowFrame();
    PackageScripts({{"start", kOpenTrace + R"(
ticks = 0;
tick = function () { ticks = ticks + 1; trace('tick ' + ticks); };
Application.setInterval(tick, 50);
)"}},
                   w.Finish());
    auto run = StartShown();
    ASSERT_TRUE(run);
    ASSERT_TRUE(WaitForTrace("engine gone")) << TraceDump();
    Pump(500);
    auto lines = Trace();
    ASSERT_GE(lines.size(), 3u) << TraceDump();
    EXPECT_EQ(lines.back(), "engine gone") << "a tick after the engine went: " << TraceDump();
    EXPECT_EQ(lines.front(), "tick 1");
    EndWithHotKey(*run);
}

// The movie's "Zelph_Quit" arrives while a timer's script pumps messages:
// the engine outlives that script and goes afterwards; a later request runs
// in a new engine, and the old engine's timer never fires again.
TEST_F(PackagedScripts, AQuitDuringATimersScriptEndsTheEngineAfterIt)
{
    swf::SwfWriter w(kStageWidth, kStageHeight, 12);
    w.Background(kStageColor);
    w.Actions(swf::ActionBuilder().FsCommand("Zelph_Run", "Start"));
    for (int f = 0; f < 4; ++f)
        w.ShowFrame();
    w.Actions(swf::ActionBuilder().FsCommand("Zelph_Quit", ""));
    for (int f = 0; f < 12; ++f)
        w.ShowFrame();
    w.Actions(swf::ActionBuilder().FsCommand("Zelph_Eval", "trace('new engine ' + typeof pumps);").Stop());
    w.ShowFrame();
    PackageScripts({{"start", kOpenTrace + R"(
pumps = 0;
pump = function () {
    Application.clearInterval(timer);
    pumps = pumps + 1;
    var until = new Date().getTime() + 700;
    while (new Date().getTime() < until)
        processMsg();
    trace('pumped ' + pumps);
};
timer = Application.setInterval(pump, 50);
)"}},
                   w.Finish());
    auto run = StartShown();
    ASSERT_TRUE(run);
    ASSERT_TRUE(WaitForTrace("new engine ", true)) << TraceDump() << run->Dump();
    // The new engine warns of the old engine's global it does not know.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"pumped 1", "Warning: using undefined variable \"pumps\"",
                                                 "new engine undefined"}));
    EXPECT_TRUE(run->Playing());
    EndWithHotKey(*run);
}

// The movie sets a variable and asks for a script; the script reads it and
// sets one that the movie reads back and sends as a script of its own.
TEST_F(PackagedScripts, MovieAndScriptsReadWhatTheOtherSet)
{
    swf::SwfWriter w(kStageWidth, kStageHeight, 12);
    w.Background(kStageColor);
    w.Actions(swf::ActionBuilder().Set("fromMovie", "m1").FsCommand("Zelph_Run", "Check"));
    w.ShowFrame();
    w.ShowFrame();
    // The movie hands the value of its variable "fromScript" back as script text.
    w.Actions(swf::ActionBuilder().Push("FSCommand:Zelph_Eval").Push("fromScript").GetVariable().GetUrl2(0).Stop());
    w.ShowFrame();
    PackageScripts({{"initialize", kOpenTrace + "true;"},
                    {"check", R"(
trace('movie set ' + FlashPlayer.getVariable('fromMovie'));
trace('set ' + FlashPlayer.setVariable('fromScript', "trace('the movie read what the script set');"));
)"}},
                   w.Finish());
    auto run = StartShown();
    ASSERT_TRUE(run);
    ASSERT_TRUE(WaitForTrace("the movie read what the script set")) << TraceDump();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"movie set m1", "set true", "the movie read what the script set"}));
    EndWithHotKey(*run);
}

// gotoFrame, stop and play change where the movie is and whether it moves on.
TEST_F(PackagedScripts, GotoStopAndPlayDriveTheMovie)
{
    PackageScripts({{"initialize", kOpenTrace + "true;"},
                    {"drive", R"(
FlashPlayer.stop();
FlashPlayer.gotoFrame(10);
trace('at ' + FlashPlayer.currentFrame() + ' playing ' + FlashPlayer.isPlaying());
steps = 0;
later = function () {
    steps = steps + 1;
    if (steps == 1) {
        trace('still ' + FlashPlayer.currentFrame());
        FlashPlayer.play();
    } else {
        trace('moved on ' + (FlashPlayer.currentFrame() != 10) + ' playing ' + FlashPlayer.isPlaying());
        Application.clearInterval(timer);
    }
};
timer = Application.setInterval(later, 400);
)"}},
                   PlayingMovie({{"Zelph_Run", "Drive"}}, 48));
    auto run = StartShown();
    ASSERT_TRUE(run);
    ASSERT_TRUE(WaitForTrace("moved on ", true)) << TraceDump();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"at 10 playing false", "still 10", "moved on true playing true"}));
    EndWithHotKey(*run);
}

// A sprite is reached by its path: its frame through the target calls, a
// variable below it through a MovieClip object.
TEST_F(PackagedScripts, MovieClipsAndTargetsReachASpriteByItsPath)
{
    swf::SwfWriter w(kStageWidth, kStageHeight, 12);
    w.Background(kStageColor);
    std::uint16_t box = w.DefineRectangle(0, 0, 20, 20, kBoxColor);
    swf::TimelineBuilder sprite;
    sprite.Place(1, box).Actions(swf::ActionBuilder().Stop()).ShowFrame();
    for (int f = 1; f < 6; ++f)
        sprite.ShowFrame();
    w.Place(1, w.DefineSprite(sprite), {}, "spr");
    w.Actions(swf::ActionBuilder().FsCommand("Zelph_Run", "Reach").Stop());
    w.ShowFrame();
    PackageScripts({{"initialize", kOpenTrace + "true;"},
                    {"reach", R"(
trace('goto ' + FlashPlayer.targetGotoFrame('/spr', 3) + ' at ' + FlashPlayer.targetCurrentFrame('/spr'));
FlashPlayer.setVariable('/spr:v', '42');
FlashPlayer.bindData('spr.v');
FlashPlayer.updateData();
clip = FlashPlayer.spr;
trace(clip + ' ' + clip.v + ' ' + typeof clip.v);
)"}},
                   w.Finish());
    auto run = StartShown();
    ASSERT_TRUE(run);
    ASSERT_TRUE(WaitForTrace("[object MovieClip]", true)) << TraceDump();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"goto true at 3", "[object MovieClip] 42 number"}));
    EndWithHotKey(*run);
}

// Window objects: the player window found two ways, a child window made,
// moved and heard through its events.
TEST_F(PackagedScripts, WindowsAreFoundMadeMovedAndHeard)
{
    PackageScripts({{"initialize", kOpenTrace + "true;"},
                    {"windows", R"(
main = getMainWnd();
trace('main ' + main.className + ' ' + (main.handle == Window.find('ZelphPlayer').handle) + ' ' + main.visible);
w = Window.create('STATIC');
w.onMove = function (x, y) { trace('moved to ' + x + ',' + y); };
w.move(30, 40, 130, 60);
trace('child ' + w.left + ',' + w.top + ' ' + w.width + 'x' + w.height + ' of ' + (w.parent.handle == main.handle));
)"}},
                   PlayingMovie({{"Zelph_AsynRun", "Windows"}}));  // once the player shows
    auto run = StartShown();
    ASSERT_TRUE(run);
    ASSERT_TRUE(WaitForTrace("child ", true)) << TraceDump();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"main ZelphPlayer true true", "moved to 30,40",
                                                 "child 30,40 100x20 of true"}));
    EndWithHotKey(*run);
}

// A script changes the wake-up rule: the next input follows the new one.
TEST_F(PackagedScripts, PreferencesChangeTheRuleTheNextInputFollows)
{
    PackageScripts({{"initialize", kOpenTrace + R"(
_Preferences_.wakeupMethod = $WULEFTBUTTON;
trace('wake ' + _Preferences_.wakeupMethod + ' ' + Application.Preferences.wakeupMethod);
true;
)"}},
                   CommandMovie(), "wake up = mouse move");
    auto run = StartShown();
    ASSERT_TRUE(run);
    ASSERT_TRUE(WaitForTrace("wake 1 1")) << TraceDump();
    MoveTo(kRestX + 300, kRestY + 200);
    MoveTo(kRestX + 100, kRestY + 50);
    run->Settle();
    EXPECT_TRUE(run->Playing()) << "mouse moves no longer end it: " << run->Dump();
    Click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    ExpectOrderlyEnd(*run, "after the left click");
}

// getAdditionalFile extracts an attachment into the working folder; invoke
// runs another packaged module on the same engine.
TEST_F(PackagedScripts, AttachmentsAreExtractedAndModulesInvoked)
{
    SaverFolder folder;
    folder.general = "wake up = hot key\nhot key = ctrl+f12";
    folder.sections = "[attachments]\nfolder = extras\n";
    folder.files = {{"extras/notes/readme.txt", "read me"}};
    folder.scripts = {{"initialize", kOpenTrace + R"(
seen = 'before';
trace('attachment ' + getAdditionalFile('notes/readme.txt'));
trace('missing ' + (getAdditionalFile('nothing.txt') === null));
invoke('other');
trace('after invoke ' + seen);
true;
)"},
                      {"other", "seen = 'other ran'; trace('other');"}};
    Package(folder);
    auto run = StartShown();
    ASSERT_TRUE(run);
    ASSERT_TRUE(WaitForTrace("after invoke ", true)) << TraceDump();
    fs::path working = run->WorkingFolder();
    ASSERT_FALSE(working.empty());
    EXPECT_EQ(Trace(), (std::vector<std::string>{"attachment " + (working / "_extra\\notes\\readme.txt").string(),
                                                 "missing true", "other", "after invoke other ran"}));
    EXPECT_TRUE(fs::exists(working / "_extra" / "notes" / "readme.txt"));
    EndWithHotKey(*run);
}

// Initialize chooses the movie to play (onGetMovie) and hears it loaded
// (onMovieLoaded); a handler that declines leaves the packaged choice.
TEST_F(PackagedScripts, ScriptsChooseTheMovieAndHearItLoaded)
{
    struct Case {
        const char* answer;  // what the onGetMovie handler returns
        const char* loaded;  // the movie the player loads
    } cases[] = {{"true", "other.swf"}, {"false", "movie.swf"}};
    for (const Case& c : cases) [&] {
        SCOPED_TRACE(c.answer);
        Bytes other = CommandMovie();
        std::ofstream(dir_ / "other.swf", std::ios::binary)
            .write(reinterpret_cast<const char*>(other.data()), static_cast<std::streamsize>(other.size()));
        fs::remove(TraceFile());
        PackageScripts({{"initialize", kOpenTrace + R"(
Application.onGetMovie = function (choice) { choice.value = getAppDir() + 'other.swf'; return )" +
                                           std::string(c.answer) + R"(; };
Application.onMovieLoaded = function (path) { trace('loaded ' + path); };
true;
)"}});
        auto run = StartShown();
        ASSERT_TRUE(run);
        EXPECT_TRUE(run->Logged(std::string("movie loaded: ") + c.loaded)) << run->Dump();
        ASSERT_TRUE(WaitForTrace("loaded ", true)) << TraceDump();
        std::string line = Trace()[static_cast<std::size_t>(TraceIndex("loaded ", true))];
        EXPECT_TRUE(line.ends_with(std::string("\\") + c.loaded)) << line;
        EndWithHotKey(*run);
    }();
}

// A script that listens to the control window's messages sits above the
// player's own subclass: the wake-up rules still see the input, and the chain
// comes apart cleanly when the player ends.
TEST_F(PackagedScripts, AScriptOverTheControlWindowKeepsTheWakeUpRules)
{
    PackageScripts({{"initialize", kOpenTrace + "true;"},
                    {"listen", R"(
clicks = 0;
w = FlashPlayer.window;
w.onMessage = function (message, wParam, lParam) {
    if (message == 0x201 && clicks++ == 0)
        trace('the script saw a click');
};
trace('listening ' + (w != null));
)"}},
                   CommandMovie({{"Zelph_AsynRun", "Listen"}}), "wake up = left click");
    auto run = StartShown();
    ASSERT_TRUE(run);
    ASSERT_TRUE(WaitForTrace("listening ", true)) << TraceDump();
    run->Settle();
    EXPECT_TRUE(run->Playing());
    Click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    ExpectOrderlyEnd(*run, "after a click on the movie");
    EXPECT_EQ(Trace(), (std::vector<std::string>{"listening true", "the script saw a click"}));
}

// The script examples of the guides (fenced as js): what a page shows.
std::vector<std::string> GuideExamples(const char* page)
{
    std::ifstream in(fs::path(ZELPH_SOURCE_DIR) / page, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> examples;
    const std::string body = text.str(), open = "```js\n", close = "\n```";
    for (std::size_t at = body.find(open); at != std::string::npos; at = body.find(open, at)) {
        at += open.size();
        const std::size_t end = body.find(close, at);
        if (end == std::string::npos)
            break;
        examples.push_back(body.substr(at, end - at));
        at = end;
    }
    return examples;
}

// A visible menu window of any program, or null.
HWND VisibleMenuWindow()
{
    for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w;
         w = FindWindowExW(nullptr, w, L"#32768", nullptr))
        if (IsWindowVisible(w))
            return w;
    return nullptr;
}

HWND WaitForMenuWindow(DWORD limit = 10000)
{
    HWND found = nullptr;
    for (DWORD start = GetTickCount(); !(found = VisibleMenuWindow()) && GetTickCount() - start < limit;)
        Pump(50);
    if (found)
        Pump(500);  // painted
    return found;
}

std::uint32_t Hex(COLORREF c)
{
    return static_cast<std::uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
}
std::uint32_t Adjusted(int index, int dL, int dS)
{
    const COLORREF s = GetSysColor(index);
    const menus::Rgb c = menus::Adjust({GetRValue(s), GetGValue(s), GetBValue(s)}, dL, dS);
    return static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b;
}

menus::MenuMetrics MenuFontMetrics()
{
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW tm{};
    GetTextMetricsW(screen, &tm);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return menus::MetricsForTextHeight(tm.tmHeight);
}

void SaveScreenshot(const Picture& picture, const char* name)
{
    EXPECT_TRUE(picture.Save(fs::path(ZELPH_SCREENSHOTS) / name)) << name;
}

// A script's packaged menu in the player window, through real input: the bar
// and its menus are drawn flat (icon from an attachment, check mark,
// separator), accelerators and mnemonics send their commands, and a pop-up
// that a script shows answers with the item picked.
TEST_F(PackagedScripts, ScriptMenusInThePlayerAreFlatAndAnswerInput)
{
    ASSERT_TRUE(XdotoolAvailable()) << "no xdotool relay beside the test";
    const Bytes icon = IconFileBytes(0xFFFF0000u);
    SaverFolder folder;
    folder.general = "wake up = hot key\nhot key = ctrl+f12";
    folder.sections = "[attachments]\nfolder = extras\n";
    folder.files = {{"extras/open.ico", std::string(icon.begin(), icon.end())},
                    {"menus/main.menu", R"(popup "&File"
    item open "&Open\tCtrl+O" icon=open.ico
    separator
    item clock "Show &clock" checked
    item quit "&Quit"
item help "&Help\tF1"
)"}};
    folder.scripts = {{"initialize", kOpenTrace + "true;"},
                      {"menus", R"(
bar = new Menu();
Menu.onCommand = function (name) {
    trace('command ' + name);
    if (name == 'help')
        trace('chose ' + bar.getSubMenu(0).show(200, 200));
};
trace('load ' + bar.load('MAIN'));
bar.enableAccel = true;
trace('bar ' + bar.setMenu());
)"}};
    folder.movie = CommandMovie({{"Zelph_AsynRun", "Menus"}});
    Package(folder);
    auto run = StartShown();
    ASSERT_TRUE(run);
    ASSERT_TRUE(WaitForTrace("bar ", true)) << TraceDump();
    ASSERT_EQ(Trace(), (std::vector<std::string>{"load true", "bar true"}));
    HWND player = run->Window();
    ASSERT_TRUE(player);
    ASSERT_TRUE(Xdotool("windowfocus --sync " + std::to_string(XWindowOf(player))));
    Pump(500);

    // The bar: flat items on the face colour above the movie.
    const int barHeight = GetSystemMetrics(SM_CYMENU);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    Picture bar(width, barHeight + 20);
    CaptureScreen(RECT{0, 0, width, barHeight + 20}, bar);
    SaveScreenshot(bar, "menus-player-bar.bmp");
    EXPECT_TRUE(NearColor(bar.At(2, 2), Hex(GetSysColor(COLOR_BTNFACE)))) << std::hex << bar.At(2, 2);
    bool text = false;
    for (int y = 0; y < barHeight; ++y)
        for (int x = 0; x < 60; ++x)
            text = text || NearColor(bar.At(x, y), Hex(GetSysColor(COLOR_MENUTEXT)), 60);
    EXPECT_TRUE(text) << "the bar's captions";

    // The accelerator of a pop-up's item and of a bar item.
    ASSERT_TRUE(Xdotool("key ctrl+o"));
    ASSERT_TRUE(WaitForTrace("command open")) << TraceDump();
    ASSERT_TRUE(Xdotool("key F1"));
    ASSERT_TRUE(WaitForTrace("command help")) << TraceDump();

    // The script's pop-up at (200, 200).
    HWND menu = WaitForMenuWindow();
    ASSERT_TRUE(menu) << "no menu on the screen: " << TraceDump();
    RECT frame{}, client{};
    GetWindowRect(menu, &frame);
    GetClientRect(menu, &client);
    POINT origin{0, 0};
    ClientToScreen(menu, &origin);
    Picture popup(frame.right - frame.left, frame.bottom - frame.top);
    CaptureScreen(frame, popup);
    SaveScreenshot(popup, "menus-player-popup.bmp");
    EXPECT_NEAR(frame.left, 200, 2);
    EXPECT_NEAR(frame.top, 200, 2);
    const int h = popup.Height();
    EXPECT_TRUE(NearColor(popup.At(0, h / 2), Hex(GetSysColor(COLOR_3DDKSHADOW)))) << std::hex << popup.At(0, h / 2);
    EXPECT_TRUE(NearColor(popup.At(1, h / 2), Adjusted(COLOR_BTNFACE, 75, 0))) << std::hex << popup.At(1, h / 2);
    // The attachment's icon: a 16 x 16 red square 3 pixels into the first item.
    RECT red{popup.Width(), h, -1, -1};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < popup.Width(); ++x)
            if (popup.At(x, y) == 0xFF0000u)
                red = RECT{std::min<LONG>(red.left, x), std::min<LONG>(red.top, y), std::max<LONG>(red.right, x + 1),
                           std::max<LONG>(red.bottom, y + 1)};
    ASSERT_EQ(red.right - red.left, 16) << "the item's icon";
    ASSERT_EQ(red.bottom - red.top, 16) << "the item's icon";
    const int cy = origin.y - frame.top;
    const int firstItem = red.top - 3;  // the system's margin above the items, if any
    const int margin = firstItem - cy;
    EXPECT_GE(margin, 0);
    // Items measured by the flat menus: three of at least 20 pixels and a separator.
    const menus::MenuMetrics metrics = MenuFontMetrics();
    EXPECT_GE(metrics.itemHeight, 20);
    EXPECT_EQ(client.bottom - 2 * margin, 3 * metrics.itemHeight + metrics.separatorHeight);
    // The checked item has its mark in the icon column.
    const int checked = firstItem + metrics.itemHeight + metrics.separatorHeight;
    const int column = red.left - 3;
    bool mark = false;
    for (int y = 3; y < metrics.itemHeight - 2; ++y)
        for (int x = 5; x < 19; ++x)
            mark = mark || NearColor(popup.At(column + x, checked + y), Hex(GetSysColor(COLOR_MENUTEXT)), 40);
    EXPECT_TRUE(mark) << "check mark";

    ASSERT_TRUE(Xdotool("key Down Return"));
    ASSERT_TRUE(WaitForTrace("chose ", true)) << TraceDump();

    // The bar's pop-up opened by a click; a mnemonic picks its item.
    ASSERT_TRUE(Xdotool("mousemove --sync 12 " + std::to_string(barHeight / 2) + " click 1"));
    HWND dropdown = WaitForMenuWindow();
    ASSERT_TRUE(dropdown) << "the click did not open the bar's menu";
    RECT dropFrame{};
    GetWindowRect(dropdown, &dropFrame);
    Picture dropped(dropFrame.right - dropFrame.left, dropFrame.bottom - dropFrame.top);
    CaptureScreen(dropFrame, dropped);
    SaveScreenshot(dropped, "menus-player-dropdown.bmp");
    ASSERT_TRUE(Xdotool("key q"));
    ASSERT_TRUE(WaitForTrace("command quit")) << TraceDump();

    EXPECT_EQ(Trace(), (std::vector<std::string>{"load true", "bar true", "command open", "command help",
                                                 "chose open", "command quit"}));
    EXPECT_TRUE(run->Playing());
    EndWithHotKey(*run);
}

// The host-object examples of the guides run in a packaged screensaver, each
// to its end (the pop-up menu of one is dismissed with Escape).
TEST_F(PackagedScripts, TheGuidesExamplesRun)
{
    ASSERT_TRUE(XdotoolAvailable()) << "no xdotool relay beside the test";
    std::vector<std::string> examples;
    for (const char* page : {"docs/getting-started.md", "docs/host-objects.md"})
        for (std::string& example : GuideExamples(page))
            examples.push_back(std::move(example));
    ASSERT_FALSE(examples.empty());
    std::vector<std::pair<std::string, std::string>> scripts{{"initialize", kOpenTrace + "true;"}};
    std::vector<FsCommandCall> runs;
    std::vector<std::string> ends;
    for (std::size_t i = 0; i < examples.size(); ++i) {
        const std::string name = "example" + std::to_string(i);
        ends.push_back(name + " ran");
        scripts.push_back({name, examples[i] + "\ntrace('" + ends.back() + "');\n"});
        runs.push_back({"Zelph_AsynRun", name});
    }
    PackageScripts(scripts, CommandMovie(runs));
    auto run = StartShown();
    ASSERT_TRUE(run);
    ASSERT_TRUE(Xdotool("windowfocus --sync " + std::to_string(XWindowOf(run->Window()))));
    for (const std::string& end : ends) {
        for (DWORD start = GetTickCount(); TraceIndex(end) < 0 && GetTickCount() - start < 20000; Pump(100)) {
            if (VisibleMenuWindow()) {
                Pump(300);
                Xdotool("key Escape");
            }
        }
        EXPECT_GE(TraceIndex(end), 0) << TraceDump();
    }
    EXPECT_TRUE(run->Playing()) << run->Dump();
    EndWithHotKey(*run);
}

} // namespace

