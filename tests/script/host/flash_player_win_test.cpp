// FlashPlayer and MovieClip with the real movie control hosted in the test:
// the control's properties and methods, variables shared with the movie's
// actions, the binding of movie variables to script Values (kept alive by the
// class through collections), arrays and objects through movie variables,
// movie header information and the movie-to-window geometry.
#include "script/vm/collector.h"
#include "tests/support/host_engine_win.h"
#include "tests/support/test_windows_win.h"

#include "control/moviectl_h.h"
#include "control/swf_writer.h"
#include "framework/app_win.h"
#include "framework/ax/ax_host_win.h"
#include "framework/com_win.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

namespace zelph::test {
namespace {

namespace fs = std::filesystem;
using swf::ActionBuilder;
using swf::SwfWriter;
using swf::TimelineBuilder;

// The control's DLL is taken from the folder of the test executable, and SetUp hands this path to
// CreateControl together with the class id, so moviectl.dll has to be built next to the tests.
std::wstring ControlPath()
{
    return (ExecutablePath().parent_path() / L"moviectl.dll").wstring();
}

// A folder of the test's own for movie files, removed at the end.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // The process id and this atomic serial together make every folder name distinct. For
        // example, process 1234 making its third folder gets zelph-flash-1234-3, so parallel test
        // processes and successive fixtures never share or delete each other's movie files.
        static std::atomic<int> serial{0};
        path_ = fs::temp_directory_path() /
                ("zelph-flash-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial));
        fs::create_directories(path_);
    }
    // Copies are refused because the destructor removes the whole folder; a copy going out of
    // scope would delete files the original still serves.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder()
    {
        // The error_code overload keeps remove_all from throwing out of a destructor; a folder
        // that cannot be removed is simply left behind.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // The ofstream is a temporary, so it is flushed and closed before the path is returned;
    // callers load the file straight away through put_Movie or getMovieInfo. An empty Bytes gives
    // an empty file, which MovieInfoFromMovieFilesOnly relies on.
    fs::path Write(const std::string& name, const Bytes& bytes) const
    {
        fs::path path = path_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

private:
    fs::path path_;
};

// Text as a script string literal (paths with backslashes).
std::string Quoted(const std::string& text)
{
    std::string q = "'";
    // Each backslash or single quote gets a backslash in front, so the script reads the path back
    // unchanged: C:\a'b becomes 'C:\\a\'b'.
    for (char c : text) {
        if (c == '\\' || c == '\'')
            q += '\\';
        q += c;
    }
    return q + "'";
}

// Four frames at 20 per second, stopped at frame 0. Frame 1 sets "fromMovie",
// frame 2 copies "shared" into "echo". The sprite "clip" has three frames and
// stays where it is put; the sprite "list" holds variables.
Bytes TestMovie()
{
    // 550 by 400 matches the host window created in the fixture and the movieFrameSize that SetUp
    // sets by hand, which movieToWindow uses.
    SwfWriter w(550, 400, 20);
    w.Background({0x20, 0x40, 0x60});
    TimelineBuilder clipFrames;
    // The label goes on the third frame (index 2), which is why targetGotoFrame('/clip', 2) later
    // reads back the label "last". The Stop on the first frame keeps the clip from running on by
    // itself.
    clipFrames.Actions(ActionBuilder().Stop()).ShowFrame().ShowFrame().Label("last").ShowFrame();
    const std::uint16_t clip = w.DefineSprite(clipFrames);
    TimelineBuilder listFrames;
    // A single stopped frame: "list" serves only as a holder of variables such as list.length,
    // list.0 or list.a.
    listFrames.Actions(ActionBuilder().Stop()).ShowFrame();
    const std::uint16_t list = w.DefineSprite(listFrames);
    // The instance names "clip" and "list" are what the paths /clip, _root.clip and list.x in the
    // tests resolve to.
    w.Place(1, clip, {}, "clip").Place(2, list, {}, "list");
    // The Stop here keeps the root at frame 0 after loading, so frame 1's assignment has not run
    // until gotoFrame(1).
    w.Actions(ActionBuilder().Stop()).ShowFrame();
    w.Actions(ActionBuilder().Set("fromMovie", "set by frame 1")).ShowFrame();
    // Standard SWF stack order: "echo" and "shared" are pushed, GetVariable replaces "shared" with
    // its value, and SetVariable pops the value and then the name, so echo = shared.
    w.Actions(ActionBuilder().Push("echo").Push("shared").GetVariable().SetVariable()).ShowFrame();
    // This empty fourth frame makes totalFrames 4 and frame 3 a valid target.
    w.ShowFrame();
    return w.Finish();
}

// Members are built in declaration order (OLE, frame, host, movie, files) and destroyed in
// reverse, so the scratch folder goes first and OLE is uninitialised last, after the control is
// released.
class FlashPlayerTest : public HostEngineTest {
protected:
    FlashPlayerTest()
    {
        // The window class has to exist before host.Create names it through kClassName.
        AxHost::RegisterClass();
        frame.Create(600, 450);
        // The host is a visible child filling 550 by 400 of the 600 by 450 frame, the movie's own
        // size.
        host.Create(AxHost::kClassName, 0, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 550, 400,
                    frame.Handle(), nullptr);
    }
    ~FlashPlayerTest() override
    {
        // The engine goes before the control and its windows.
        CloseContext();
        // The app holds raw pointers to the control and windows; it is detached here, before the
        // members holding them are destroyed.
        SetHostApplication(nullptr);
    }

    // The checks are done here rather than in the constructor because ASSERT needs a void
    // function; a fatal failure skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(ole.Ok());
        ASSERT_TRUE(host.Handle());
        HRESULT hr = E_FAIL;
        // On failure the HRESULT is printed in hex, so a missing DLL or class can be told apart
        // from other errors.
        ASSERT_TRUE(host.CreateControl(CLSID_MovieControl, ControlPath(), &hr)) << std::hex << hr;
        movie = host.Control().As<IMovieControl>(IID_IMovieControl);
        ASSERT_TRUE(movie);
        // The ComPtr member owns the reference; app gets only raw pointers and handles, which the
        // script's FlashPlayer reads. They must be set before the first Run.
        app.movieControl = movie.Get();
        app.movieControlWindow = host.ControlWindow();
        app.mainWindow = frame.Handle();
        const fs::path path = files.Write("test.swf", TestMovie());
        // The movie is written fresh into the scratch folder for each test, so earlier tests'
        // variable changes never carry over.
        ASSERT_EQ(movie->put_Movie(Bstr(path.wstring()).Get()), S_OK);
        app.movieFrameSize = {550, 400};
    }

    // Reads a movie variable straight through the COM interface, bypassing the script engine, so
    // tests can check what really reached the control. A failed call is only an EXPECT: the test
    // goes on and gets an empty string.
    std::wstring Variable(const wchar_t* name)
    {
        Bstr value;
        EXPECT_EQ(movie->GetVariable(Bstr(name).Get(), value.Put()), S_OK);
        return std::wstring(value.View());
    }

    OleScope ole;
    TestFrame frame;
    AxHost host;
    ComPtr<IMovieControl> movie;
    ScratchFolder files;
};

TEST_F(FlashPlayerTest, BoundVariablesTakeTheMoviesValuesConverted)
{
    // Each case pairs the text stored in the movie with the script value it converts to. Integers
    // stay integers and decimals become floats (shown with f). Other text becomes a string, and
    // empty text becomes 0. 0x10 is read as hex (16) and 010 as octal (8). 2147483648, one past
    // the int32 range, becomes a float.
    struct Case {
        const char* text;
        const char* value;
    } cases[] = {
        {"42", "42"},           {"4.5", "4.5f"},      {"abc", "\"abc\""}, {"", "0"},
        {"true", "true"},       {"false", "false"},   {"0x10", "16"},     {"010", "8"},
        {"2147483648", "2147483648f"}, {"undefined", "undefined"},
    };
    // bindData answers undefined, and the bound name stays undefined until updateData pulls a
    // value.
    ASSERT_EQ(Run("FlashPlayer.bindData('_root.score');"), "undefined");
    EXPECT_EQ(Run("FlashPlayer['_root.score'];"), "undefined") << "bound, not yet read";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // setVariable answers true when the control accepted the value.
        ASSERT_EQ(Run(std::string("FlashPlayer.setVariable('_root.score', '") + c.text + "');"), "true");
        EXPECT_EQ(Run("FlashPlayer.updateData(); FlashPlayer['_root.score'];"), c.value);
        EXPECT_EQ(Run("FlashPlayer._root.score;"), c.value) << "through the clip path";
        EXPECT_EQ(Run("FlashPlayer._ROOT.SCORE;"), c.value) << "names fold ASCII letters";
    }
    EXPECT_EQ(Run("'' + FlashPlayer._root;"), "\"[object MovieClip]\"");
    // Each read of _root builds a new MovieClip proxy, so two reads never compare equal.
    EXPECT_EQ(Run("FlashPlayer._root == FlashPlayer._root;"), "false") << "a new proxy for each read";
    // The last case stored the text "undefined", so pulling from the movie again still gives
    // undefined.
    EXPECT_EQ(Run("FlashPlayer.updateData(1); FlashPlayer._root.score;"), "undefined") << "true direction: from the movie";

    // Unbinding drops the clip path with the name.
    EXPECT_EQ(Run("FlashPlayer.unbindData('_ROOT.score'); FlashPlayer['_root.score'];"), "undefined");
    // With its only bound name gone, _root is no longer a member at all.
    EXPECT_EQ(Run("typeof FlashPlayer._root;"), "\"undefined\"");
    // 5 and null among the names are skipped; a stays present while the binding a.c still lies
    // under it.
    EXPECT_EQ(Run("FlashPlayer.bindData('a.b', 'a.c', 5, null); FlashPlayer.unbindData('a.b'); '' + FlashPlayer.a;"),
              "\"[object MovieClip]\"") << "still used by a.c";
    EXPECT_EQ(Run("FlashPlayer.unbindAll(); typeof FlashPlayer.a;"), "\"undefined\"");
    EXPECT_EQ(Run("FlashPlayer.bindData(5); FlashPlayer['5'];"), "undefined") << "non-strings are skipped";
}

TEST_F(FlashPlayerTest, AssignmentsGoToBoundNamesAndBackToTheMovie)
{
    // A write to a bound name is kept on the script side until updateData(false) pushes it to the
    // movie. Writes to names that are not bound are not sent.
    EXPECT_EQ(Run("FlashPlayer.bindData('_root.menu.item', 'plain');"
                  "FlashPlayer.plain = 'from the script';"
                  "FlashPlayer._root.menu.item = 12.5;"
                  "FlashPlayer._root.menu.other = 3;"      // not bound: kept on the proxy only
                  "FlashPlayer.unbound = 4;"               // accepted and dropped
                  "FlashPlayer.updateData(false);"
                  "[FlashPlayer.plain, FlashPlayer['_root.menu.item'], FlashPlayer.unbound];"),
              "[\"from the script\", 12.5f, undefined]");
    // Confirms through COM that updateData(false) wrote the script's value into the movie.
    EXPECT_EQ(Variable(L"plain"), L"from the script");
    // menu is not a sprite in TestMovie, so the movie drops the variable even though it was sent.
    EXPECT_EQ(Variable(L"_root.menu.item"), L"") << "no sprite menu: the movie keeps nothing there";
    // 0 also selects the direction to the movie. An array arrives as its comma-joined text: [1,
    // 'two'] becomes "1,two".
    EXPECT_EQ(Run("FlashPlayer.bindData('list.x'); FlashPlayer['list.x'] = [1, 'two'];"
                  "FlashPlayer.updateData(0); FlashPlayer.getVariable('list.x');"),
              "\"1,two\"");
    // updateData() with no argument pulls from the movie, overwriting the script's earlier
    // assignment.
    EXPECT_EQ(Run("FlashPlayer.setVariable('plain', 'changed'); FlashPlayer.updateData(); FlashPlayer.plain;"),
              "\"changed\"");
}

TEST_F(FlashPlayerTest, BoundValuesSurviveCollections)
{
    // gcStress collects at each allocation point. The values below are reachable only through
    // FlashPlayer's bindings, so any that were not kept alive would read back wrong.
    ctx->gcStress = true;
    EXPECT_EQ(Run("FlashPlayer.bindData('list.a', 'list.b', 'c');"
                  "FlashPlayer['list.a'] = [1, [2, 'x' + 3]];"
                  "FlashPlayer.list.b = {name: 'n' + 1};"
                  "FlashPlayer.setVariable('c', 'text from the movie');"
                  "FlashPlayer.updateData(); 0;"),
              "0");
    // Garbage, then the values again.
    EXPECT_EQ(Run("var junk = []; for (var i = 0; i < 200; i++) junk[i] = 'j' + i + [i]; junk = null; 0;"), "0");
    // Both the nested array and the concatenated string built during collection must still be
    // intact.
    EXPECT_EQ(Run("FlashPlayer['list.a'];"), "[1, [2, \"x3\"]]");
    EXPECT_EQ(Run("FlashPlayer.list.b.name;"), "\"n1\"");
    EXPECT_EQ(Run("FlashPlayer.c;"), "\"text from the movie\"");
    // A proxy outlives the global FlashPlayer and still reaches the values.
    EXPECT_EQ(Run("var clip = FlashPlayer.list; FlashPlayer = null; 0;"), "0");
    // Once FlashPlayer is null, only the proxy in clip still leads to the bound value list.a.
    EXPECT_EQ(Run("var more = []; for (var i = 0; i < 200; i++) more[i] = 'm' + i; clip.a;"), "[1, [2, \"x3\"]]");
}

// getArray reads list.length, then list.0 up to length-1, converting each element like a bound
// value.
TEST_F(FlashPlayerTest, ArraysAndObjectsThroughMovieVariables)
{
    // list.length, list.0 ... are variables of the sprite "list".
    EXPECT_EQ(Run("FlashPlayer.setVariable('list.length', '3'); FlashPlayer.setVariable('list.0', 'a');"
                  "FlashPlayer.setVariable('list.1', '2'); FlashPlayer.setVariable('list.2', 'x');"
                  "FlashPlayer.getArray('list');"),
              "[\"a\", 2, \"x\"]");
    // Element 1 now reads as undefined, and with length 4 element 3 is missing; both show as empty
    // slots.
    EXPECT_EQ(Run("FlashPlayer.setVariable('list.1', 'undefined'); FlashPlayer.setVariable('list.length', '4');"
                  "var a = FlashPlayer.getArray('list'); [a.length, a];"),
              "[4, [\"a\", , \"x\", ]]") << "undefined and missing elements are absent";
    // Without csv.length the variable's own text is split on commas, and the empty pieces are
    // dropped.
    EXPECT_EQ(Run("FlashPlayer.setVariable('csv', 'a,,b,'); FlashPlayer.getArray('csv');"), "[\"a\", \"b\"]")
        << "no csv.length: the comma form";
    // A name with neither a length nor text gives undefined rather than an empty array.
    EXPECT_EQ(Run("FlashPlayer.getArray('nothing');"), "undefined");
    // Too long, or negative: the variable's own text (the sprite's) in the comma form.
    for (const char* length : {"6000", "-1", "99999999999"}) {
        SCOPED_TRACE(length);
        // Lengths of 6000, negative, or past the integer range are not used; the result has one
        // element, the text of the variable list itself.
        EXPECT_EQ(Run(std::string("FlashPlayer.setVariable('list.length', '") + length +
                      "'); var a = FlashPlayer.getArray('list'); [a.length, a[0] == FlashPlayer.getVariable('list')];"),
                  "[1, true]");
    }
    // 5000 is still taken as a length, so the cut-off lies between 5000 and 6000.
    EXPECT_EQ(Run("FlashPlayer.setVariable('list.length', '5000'); FlashPlayer.getArray('list').length;"), "5000");
    // "2 items" reads as 2: list.0 is "a" and list.1 still holds "undefined", so the second slot
    // is empty.
    EXPECT_EQ(Run("FlashPlayer.setVariable('list.length', '2 items'); FlashPlayer.getArray('list');"),
              "[\"a\", ]") << "leading digits count, as strtol reads them";

    // putArray sends only a[0], a[2] and a[3]. list.1 keeps "kept", and list.length stays 4
    // because no length is sent.
    EXPECT_EQ(Run("FlashPlayer.setVariable('list.1', 'kept'); FlashPlayer.setVariable('list.length', '4');"
                  "var a = []; a[0] = 7; a[2] = 'z'; a[3] = 1.5; FlashPlayer.putArray('list', a); FlashPlayer.getArray('list');"),
              "[7, \"kept\", \"z\", 1.5f]") << "the hole sent nothing, nor the length";
    // putObject stores each property as text. On the way back, null, {} and NaN give undefined.
    // getObject accepts names singly or in arrays and skips the 5.
    EXPECT_EQ(Run("FlashPlayer.putObject('list', {p: 1, q: 'two', r: true, s: [1, 2], t: null, u: {}, v: NaN}); "
                  "var o = FlashPlayer.getObject('list', 'p', ['q', 5, 'r'], 's', 't', 'u', 'v');"
                  "[o.p, o.q, o.r, o.s, o.t, o.u, o.v];"),
              "[\"1\", \"two\", \"true\", \"1,2\", undefined, undefined, undefined]");
    // A first name that is not a string makes getObject give undefined, and so does an array in
    // place of the target.
    EXPECT_EQ(Run("FlashPlayer.getObject('list', 1);"), "undefined");
    EXPECT_EQ(Run("FlashPlayer.getObject(['list']);"), "undefined");
    // With no names, getObject still gives an empty object.
    EXPECT_EQ(Run("typeof FlashPlayer.getObject('list');"), "\"object\"");
}

TEST_F(FlashPlayerTest, VariablesAreSharedWithTheMoviesActions)
{
    // The movie is stopped at frame 0, so frame 1's assignment has not run yet.
    EXPECT_EQ(Run("FlashPlayer.getVariable('fromMovie');"), "undefined") << "frame 1 has not run";
    // Through getVariable empty text stays "", unlike a bound name, where it converts to 0.
    EXPECT_EQ(Run("FlashPlayer.setVariable('empty', ''); FlashPlayer.getVariable('empty');"), "\"\"");
    EXPECT_EQ(Run("FlashPlayer.gotoFrame(1);"), "true");
    EXPECT_EQ(Run("FlashPlayer.getVariable('fromMovie');"), "\"set by frame 1\"");
    EXPECT_EQ(Run("FlashPlayer.setVariable('shared', 'from the script');"), "true");
    // Frame 2's actions copy the script's "shared" into "echo" inside the movie.
    EXPECT_EQ(Run("FlashPlayer.gotoFrame(2); FlashPlayer.getVariable('echo');"), "\"from the script\"");
    EXPECT_EQ(Variable(L"echo"), L"from the script");
}

TEST_F(FlashPlayerTest, PlaybackMovesTheCurrentFrame)
{
    // totalFrames is a property; the other two are methods.
    EXPECT_EQ(Run("[FlashPlayer.currentFrame(), FlashPlayer.isPlaying(), FlashPlayer.totalFrames];"), "[0, false, 4]");
    EXPECT_EQ(Run("FlashPlayer.gotoFrame(3); FlashPlayer.currentFrame();"), "3");
    EXPECT_EQ(Run("FlashPlayer.rewind(); FlashPlayer.currentFrame();"), "0");
    // Two forwards from 0 reach 2, and back returns to 1.
    EXPECT_EQ(Run("FlashPlayer.forward(); FlashPlayer.forward(); FlashPlayer.back(); FlashPlayer.currentFrame();"),
              "1");
    EXPECT_EQ(Run("FlashPlayer.gotoFrame(1.0);"), "undefined") << "a float is not an integer argument";
    EXPECT_EQ(Run("FlashPlayer.play(); FlashPlayer.isPlaying();"), "true");
    EXPECT_EQ(Run("FlashPlayer.playing;"), "true");
    // At 20 frames per second a frame lasts 50 ms; up to 3000 ms of message pumping is allowed for
    // playback to leave frame 1.
    ASSERT_TRUE(PumpUntil([&] { return Run("FlashPlayer.currentFrame();") != "1"; }, 3000)) << "it moves on";
    EXPECT_EQ(Run("FlashPlayer.stop();"), "true");
    const std::string stoppedAt = Run("FlashPlayer.currentFrame();");
    // 300 ms is six frames' time at 20 per second; an unchanged frame proves stop took effect.
    PumpFor(300);
    EXPECT_EQ(Run("FlashPlayer.currentFrame();"), stoppedAt);
    EXPECT_EQ(Run("FlashPlayer.isPlaying();"), "false");
    // The integer 1 starts playback, and the string that follows leaves it playing.
    EXPECT_EQ(Run("FlashPlayer.playing = 1; FlashPlayer.isPlaying();"), "true");
    EXPECT_EQ(Run("FlashPlayer.playing = 'no'; FlashPlayer.playing;"), "true") << "a string is ignored";
    EXPECT_EQ(Run("FlashPlayer.playing = false; FlashPlayer.playing;"), "false");
    EXPECT_EQ(Run("FlashPlayer.frameLoaded(3);"), "true");
    EXPECT_EQ(Run("FlashPlayer.percentLoaded();"), "100");
    EXPECT_EQ(Run("FlashPlayer.flashVersion() > 0;"), "true");
}

TEST_F(FlashPlayerTest, TargetsByPath)
{
    // Both slash paths and dotted _root paths reach the same sprite.
    EXPECT_EQ(Run("FlashPlayer.targetGotoFrame('/clip', 2);"), "true");
    EXPECT_EQ(Run("FlashPlayer.targetCurrentFrame('/clip');"), "2");
    EXPECT_EQ(Run("FlashPlayer.targetCurrentLabel('_root.clip');"), "\"last\"");
    // Moving the clip left the root at frame 0.
    EXPECT_EQ(Run("FlashPlayer.targetCurrentFrame('/');"), "0") << "the root did not move";
    EXPECT_EQ(Run("FlashPlayer.targetGotoLabel('_root.clip', 'nolabel');"), "false");
    // An unknown target gives -1, not undefined.
    EXPECT_EQ(Run("FlashPlayer.targetCurrentFrame('/none');"), "-1");
    EXPECT_EQ(Run("FlashPlayer.targetGotoFrame('/clip', '2');"), "undefined");

    // _xscale (2): a float goes to the control, an integer is refused.
    EXPECT_EQ(Run("FlashPlayer.targetSetPropertyNum('/clip', 2, 50);"), "undefined");
    // The refused integer left the scale at its initial 100.
    EXPECT_EQ(Run("FlashPlayer.targetGetPropertyNum('/clip', 2);"), "100f");
    EXPECT_EQ(Run("FlashPlayer.targetSetPropertyNum('/clip', 2, 50.5);"), "true");
    EXPECT_EQ(Run("FlashPlayer.targetGetPropertyNum('/clip', 2);"), "50.5f");
    // The root refuses an integer the same way and takes a float.
    EXPECT_EQ(Run("FlashPlayer.targetSetPropertyNum('/', 2, 100);"), "undefined");
    EXPECT_EQ(Run("FlashPlayer.targetSetPropertyNum('/', 2, 100.5);"), "true");
    // targetSetProperty takes text, and targetGetProperty gives it back as a string.
    EXPECT_EQ(Run("FlashPlayer.targetSetProperty('/clip', 2, '25');"), "true");
    EXPECT_EQ(Run("FlashPlayer.targetGetProperty('/clip', 2);"), "\"25\"");
    EXPECT_EQ(Run("FlashPlayer.targetGetPropertyNum('/none', 2);"), "undefined");
}

TEST_F(FlashPlayerTest, ControlPropertiesReadAndAssign)
{
    struct Case {
        const char* script;
        const char* result;
    } cases[] = {
        {"FlashPlayer.quality = 0; FlashPlayer.quality;", "0"},
        {"FlashPlayer.quality = 1.0; FlashPlayer.quality;", "0"},  // a float is ignored
        {"FlashPlayer.scaleMode = 3; FlashPlayer.scaleMode;", "3"},
        {"FlashPlayer.alignMode = 5; FlashPlayer.alignMode;", "5"},
        {"FlashPlayer.backgroundColor = 0x112233; FlashPlayer.backgroundColor;", "1122867"},
        {"FlashPlayer.loop = 0; FlashPlayer.loop;", "false"},
        {"FlashPlayer.loop = true; FlashPlayer.loop;", "true"},
        {"FlashPlayer.totalFrames = 9; FlashPlayer.totalFrames;", "4"},
        {"FlashPlayer.base = 'C:\\\\movies\\\\'; FlashPlayer.base;", "\"C:\\u005Cmovies\\u005C\""},
        {"FlashPlayer.base = 5; FlashPlayer.base;", "\"C:\\u005Cmovies\\u005C\""},
        {"FlashPlayer.salign = 'TL'; FlashPlayer.salign;", "\"TL\""},
        {"FlashPlayer.flashVars = 'a=1'; FlashPlayer.flashVars;", "\"a=1\""},
        {"typeof FlashPlayer.movie;", "\"string\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.script), c.result) << c.script;
}

TEST_F(FlashPlayerTest, MovieInfoFromMovieFilesOnly)
{
    // The fourth argument, 8, is the version that getMovieInfo reports. No Background is written,
    // which is why backgroundColor is undefined.
    SwfWriter w(550, 400, 24, 8);
    for (int i = 0; i < 12; ++i)
        w.ShowFrame();
    const Bytes plain = w.Finish(false);
    const fs::path swf = files.Write("movie.swf", plain);
    // The compressed form with an uppercase extension must give the same fields. size is the
    // uncompressed length, plain.size().
    const fs::path cws = files.Write("packed.SWF", w.Finish(true));
    // The same bytes under a .txt name give null, so the file name counts, not only the content.
    const fs::path txt = files.Write("movie.txt", plain);
    // This program file holds 64 filler bytes, the movie, then a zero word and the movie's length,
    // each a little-endian 32-bit value; its expected fields equal the plain movie's.
    Bytes program(64, 'P');
    program.insert(program.end(), plain.begin(), plain.end());
    AppendU32LE(program, 0);
    AppendU32LE(program, static_cast<std::uint32_t>(plain.size()));
    const fs::path exe = files.Write("player.exe", program);
    const std::string fields = "var i = FlashPlayer.getMovieInfo(p); i == null ? null : "
                               "[i.frameSize.xMin, i.frameSize.xMax, i.frameSize.yMin, i.frameSize.yMax, "
                               "i.rate, i.frameCount, i.version, i.size, i.backgroundColor];";
    const std::string expected = "[0, 550, 0, 400, 24, 12, 8, " + std::to_string(plain.size()) + ", undefined]";
    struct Case {
        fs::path path;
        std::string result;
    } cases[] = {
        {swf, expected},
        {cws, "[0, 550, 0, 400, 24, 12, 8, " + std::to_string(plain.size()) + ", undefined]"},
        {exe, expected},
        {txt, "null"},
        {files.Write("empty.swf", {}), "null"},
        {fs::path(swf).replace_filename("missing.swf"), "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(Run("var p = " + Quoted(c.path.string()) + "; " + fields), c.result);
    }
    // A path that is not a string gives undefined, while unreadable files give null.
    EXPECT_EQ(Run("FlashPlayer.getMovieInfo(5);"), "undefined");
}

TEST_F(FlashPlayerTest, MovieToWindowForEachScaleMode)
{
    // A second frame, twice the movie's size, becomes the main window, so each scaling can be seen
    // as a factor of 2.
    TestFrame main;
    ASSERT_TRUE(main.Create(1100, 800));
    app.mainWindow = main.Handle();
    RECT client{};
    GetClientRect(main.Handle(), &client);
    ASSERT_EQ(client.right, 1100);
    ASSERT_EQ(client.bottom, 800);
    struct Case {
        int mode;
        const char* edges;
        const char* result;
    } cases[] = {
        {0, "0, 550, 0, 400", "[0, 1100, 0, 800]"},
        {0, "275, 275.5, 100, 200", "[550, 551, 200, 400]"},
        {1, "0, 550, 0, 400", "[0, 1100, 0, 800]"},
        {2, "0, 550, 0, 400", "[0, 1100, 0, 800]"},
        {3, "0, 550, 0, 400", "[275, 825, 200, 600]"},
        {3, "'10', null, true, 10", "[275, 275, 200, 210]"},  // neither integer nor float: 0
    };
    // In mode 0 every edge doubles: 275 and 275.5 become 550 and 551. In mode 3 the movie keeps
    // its size and is centred, offset by (1100-550)/2 = 275 and (800-400)/2 = 200, so 0..550 maps
    // to 275..825. In the last case, edges that are neither integer nor float count as 0, giving
    // 275, 275, 200, and 10+200 = 210.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edges);
        EXPECT_EQ(Run("FlashPlayer.scaleMode = " + std::to_string(c.mode) + "; var r = FlashPlayer.movieToWindow(" +
                      c.edges + "); [r.left, r.right, r.top, r.bottom];"),
                  c.result);
    }
    EXPECT_EQ(Run("FlashPlayer.movieToWindow(0, 1, 2);"), "undefined") << "four arguments";
    app.movieFrameSize = {0, 400};
    // A frame width of 0 leaves nothing to scale from, so the call gives undefined.
    EXPECT_EQ(Run("FlashPlayer.movieToWindow(0, 1, 2, 3);"), "undefined") << "no movie size";
}

TEST_F(FlashPlayerTest, TheControlsWindowAndItsContextMenu)
{
    HWND control = host.ControlWindow();
    ASSERT_TRUE(control);
    // The handle is compared as the integer value of the control's HWND.
    const std::string handle = std::to_string(reinterpret_cast<std::intptr_t>(control));
    EXPECT_EQ(Run("FlashPlayer.window.handle;"), handle);
    // The window object is cached in the global $_VEXPAK_FLASHPLAYER_WINDOW_, so reads give the
    // same object.
    EXPECT_EQ(Run("FlashPlayer.window == FlashPlayer.window;"), "true") << "kept in a global";
    EXPECT_EQ(Run("FlashPlayer.window == $_VEXPAK_FLASHPLAYER_WINDOW_;"), "true");
    // Overwriting that global does not break the property: an object for the same handle comes
    // back.
    EXPECT_EQ(Run("$_VEXPAK_FLASHPLAYER_WINDOW_ = 5; FlashPlayer.window.handle;"), handle) << "made again";
    EXPECT_EQ(Run("FlashPlayer.window = 7; FlashPlayer.window.handle;"), handle) << "read-only";

    ASSERT_EQ(Run("var hits = 0; function onMenu() { hits++; } FlashPlayer.onContextMenu = onMenu; 0;"), "0");
    // SendMessageW delivers synchronously, so the handler has already run when hits is read.
    SendMessageW(control, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    SendMessageW(control, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(Run("hits;"), "1");
    // A value that is not a function clears the handler, so the next click leaves hits at 1.
    ASSERT_EQ(Run("FlashPlayer.onContextMenu = 'not a function'; 0;"), "0");
    SendMessageW(control, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    SendMessageW(control, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(Run("hits;"), "1") << "cleared";

    // Without a control window in the app, FlashPlayer.window reads as null.
    app.movieControlWindow = nullptr;
    EXPECT_EQ(Run("FlashPlayer.window;"), "null");
}

// A context-menu handler set before anything read FlashPlayer.window stays
// set through collections: the window's object is kept for it.
TEST_F(FlashPlayerTest, AContextMenuHandlerOutlivesCollections)
{
    HWND control = host.ControlWindow();
    ASSERT_TRUE(control);
    ASSERT_EQ(Run("var hits = 0; function onMenu() { hits++; } FlashPlayer.onContextMenu = onMenu; 0;"), "0");
    // Nothing in the script holds the window object yet; two collections would free it if the
    // handler were not kept with it.
    Collect(ctx);
    Collect(ctx);
    SendMessageW(control, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    SendMessageW(control, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(Run("hits;"), "1");
}

// Every member with odd arguments and values, collecting at every safe point:
// no crash and no script error.
TEST_F(FlashPlayerTest, EveryMemberTakesAnyArgumentsWithoutFault)
{
    // Each method is called with every argument list below, covering none, extremes, wrong types,
    // holes and FlashPlayer itself.
    const char* const methods[] = {
        "toString", "play", "stop", "back", "forward", "rewind", "stopPlay", "gotoFrame", "currentFrame",
        "isPlaying", "percentLoaded", "frameLoaded", "flashVersion", "loadMovie", "setVariable", "getVariable",
        "setZoomRect", "zoom", "pan", "targetGotoFrame", "targetGotoLabel", "targetCurrentFrame",
        "targetCurrentLabel", "targetPlay", "targetStopPlay", "targetGetProperty", "targetSetProperty",
        "targetCallFrame", "targetCallLabel", "targetGetPropertyNum", "targetSetPropertyNum", "bindData",
        "unbindData", "unbindAll", "updateData", "getArray", "putArray", "getObject", "putObject", "movieToWindow",
        "getMovieInfo",
    };
    const char* const argumentLists[] = {
        "",
        "undefined",
        "null",
        "NaN",
        "1e308, -1e308, 1e308, -1e308",
        "9223372036854775807, -9223372036854775807, 2147483648, -2147483649",
        "0.5, 1.5, 2.5, 3.5",
        "'', '', '', ''",
        "'x.y', 1, 'z', 1.5",
        "'list', [1, , 'a', {}, [2]], 3",
        "'list', {a: 1, b: [1], c: 'x', d: fn}",
        "[], {}, fn, FlashPlayer",
        "'list', 2147483647, NaN, 1e308",
        "'/', -1, 'v'",
    };
    const char* const properties[] = {
        "totalFrames", "playing", "quality", "scaleMode", "alignMode", "backgroundColor", "loop", "frameNum",
        "wmode", "salign", "menu", "base", "scale", "deviceFont", "embedMovie", "bgColor", "quality2", "SWRemote",
        "flashVars", "window", "onContextMenu",
    };
    const char* const values[] = {
        "undefined", "null", "NaN", "1e308", "9223372036854775807", "-1", "'x'", "true", "[1]", "{}", "fn",
    };
    // Collection runs at each allocation point while the odd calls go on.
    ctx->gcStress = true;
    // A live binding gives bindData, updateData and the proxies real data to work on during the
    // loops.
    ASSERT_EQ(Run("FlashPlayer.bindData('list.a', 'b'); FlashPlayer.b = [1, 'x' + 1]; 0;"), "0");
    for (const char* m : methods) {
        for (const char* a : argumentLists) {
            // Each script declares fn again, because several argument lists name it. The trailing
            // 0 proves the call raised no script error.
            const std::string script = std::string("function fn() {} FlashPlayer.") + m + "(" + a + "); 0;";
            EXPECT_EQ(Run(script), "0") << script;
        }
    }
    for (const char* p : properties) {
        // Each property is read once before any write, then written with each value and read back.
        EXPECT_EQ(Run(std::string("var v = FlashPlayer.") + p + "; 0;"), "0") << p;
        for (const char* v : values) {
            const std::string script =
                std::string("function fn() {} FlashPlayer.") + p + " = " + v + "; FlashPlayer." + p + "; 0;";
            EXPECT_EQ(Run(script), "0") << script;
        }
    }
    for (const char* script : {"var c = FlashPlayer.list; c.a; c.nothing; c.a = 5; c.x = c; '' + c; 0;",
                               "MovieClip.toString(); MovieClip.x; MovieClip(); new MovieClip(); 0;",
                               "FlashPlayer(); new FlashPlayer(); FlashPlayer().play(); 0;"})
        EXPECT_EQ(Run(script), "0") << script;
    // Earlier calls such as unbindAll may have dropped the bindings, so they are made again before
    // the final check.
    EXPECT_EQ(Run("FlashPlayer.bindData('b', 'list.a'); FlashPlayer.b = [1, 'x' + 1]; FlashPlayer.list.a = 'y' + 2; 0;"), "0");
    // The bound values must outlast a further round of garbage made under gcStress.
    EXPECT_EQ(Run("var junk = []; for (var i = 0; i < 100; i++) junk[i] = [i]; [FlashPlayer.b, FlashPlayer.list.a];"),
              "[[1, \"x1\"], \"y2\"]");
    TakeTrace();
}

// Without a control (or without the application) FlashPlayer does nothing:
// methods give undefined and properties are the object's own.
class FlashPlayerWithoutControl : public HostEngineTest {};

TEST_F(FlashPlayerWithoutControl, MethodsGiveUndefinedAndNoPropertyIsHandled)
{
    for (bool withApplication : {true, false}) {
        SCOPED_TRACE(withApplication ? "an application without a control" : "no application");
        // The engine is rebuilt after the application pointer changes, so FlashPlayer is created
        // against that state.
        SetHostApplication(withApplication ? &app : nullptr);
        NewHostEngine();
        struct Case {
            const char* script;
            const char* result;
        } cases[] = {
            {"FlashPlayer.play();", "undefined"},
            {"FlashPlayer.currentFrame();", "undefined"},
            {"FlashPlayer.getVariable('x');", "undefined"},
            {"FlashPlayer.getMovieInfo('movie.swf');", "undefined"},
            {"FlashPlayer.bindData('_root.x'); FlashPlayer.updateData(); typeof FlashPlayer._root;", "\"undefined\""},
            {"FlashPlayer.totalFrames;", "undefined"},
            {"FlashPlayer.quality = 1; FlashPlayer.quality;", "1"},  // kept as an ordinary property
            {"FlashPlayer.toString();", "\"[object FlashPlayer]\""},
        };
        // Without a control, quality is stored as an ordinary property and reads back 1, while
        // totalFrames is undefined.
        for (const Case& c : cases)
            EXPECT_EQ(Run(c.script), c.result) << c.script;
    }
}

} // namespace
} // namespace zelph::test
