// The movie control (moviectl.dll) in a container: our AxHost creates it from
// its file and from its per-user registration, and drives movies made by the
// writer through its automation interface while their FSCommand events come
// back through the connection point.
#include "control/moviectl_h.h"
#include "control/swf_writer.h"
#include "framework/app_win.h"
#include "framework/ax/ax_host_win.h"
#include "framework/com_win.h"
#include "framework/gdi_win.h"
#include "framework/handle_win.h"
#include "framework/window_win.h"
#include "tests/support/class_registration_win.h"
#include "tests/support/test_windows_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using swf::ActionBuilder;

using swf::SwfWriter;
using zelph::test::PerUserClass;
using zelph::test::PumpFor;
using zelph::test::PumpUntil;
using zelph::test::TestFrame;
using zelph::test::ThreadWindowsOfClass;

// Dispatch id that OnEvent treats as an FSCommand. An event with any other id, or without exactly
// two string arguments, is kept in otherEvents instead.
constexpr int kFsCommand = 150;

std::wstring ControlPath()
{
    return (ExecutablePath().parent_path() / L"moviectl.dll").wstring();
}

// A movie written to a file of its own, removed at the end.
class MovieFile {
public:
    // ok_ is true only if the file opened and every byte reached it. A failed write still leaves
    // path_ set, so the destructor tries to delete whatever was created.
    explicit MovieFile(const Bytes& bytes)
    {
        // Together with the process id, the counter gives each MovieFile its own name, so two
        // movies alive at once never share a file. For example, the third file of process 1234 is
        // zelph-movie-1234-3.swf.
        static std::atomic<int> serial{0};
        path_ = std::filesystem::temp_directory_path() /
                ("zelph-movie-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial) + ".swf");
        // CREATE_ALWAYS truncates any earlier file of the same name. A share mode of 0 keeps
        // others out while the bytes are written.
        FileHandle file(CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        ok_ = file && WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    }
    // A copy would delete the same file a second time in its own destructor, so copying is not
    // allowed.
    MovieFile(const MovieFile&) = delete;
    MovieFile& operator=(const MovieFile&) = delete;
    ~MovieFile() { DeleteFileW(path_.c_str()); }
    bool Ok() const { return ok_; }
    std::wstring Path() const { return path_.wstring(); }

private:
    std::filesystem::path path_;
    bool ok_ = false;
};

// Takes the length from the BSTR's prefix, so embedded nulls survive. A null BSTR becomes an empty
// string.
std::wstring Text(BSTR b)
{
    return b ? std::wstring(b, SysStringLen(b)) : std::wstring();
}

using Event = std::pair<std::wstring, std::wstring>;  // command, argument

// The constructor makes only the frame and the host window. Each test then calls CreateControl
// itself, so it can choose whether the control comes from the file or from the registration.
class MovieContainerTest : public ::testing::Test {
protected:
    MovieContainerTest()
    {
        AxHost::RegisterClass();
        frame.Create(400, 300);
        // WS_CLIPCHILDREN stops the host from painting over the control's child window.
        host.Create(AxHost::kClassName, 0, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 320, 240,
                    frame.Handle(), nullptr);
    }

    // The control from its file (or its registration), with a sink that
    // records its FSCommand events.
    void CreateControl(const std::wstring& file = ControlPath())
    {
        ASSERT_TRUE(ole.Ok());
        ASSERT_TRUE(host.Handle());
        HRESULT hr = E_FAIL;
        // An empty file argument makes the host create the control through its registration; the
        // release test relies on this. On failure, hr is shown in hex.
        ASSERT_TRUE(host.CreateControl(CLSID_MovieControl, file, &hr)) << std::hex << hr;
        // The sink is asked for DIID_DMovieControlEvents by name. The end-of-host test passes
        // nullptr instead, so the host finds the interface itself.
        ASSERT_TRUE(host.AdviseEvents(&DIID_DMovieControlEvents,
                                      [this](DISPID id, const DISPPARAMS& p) { OnEvent(id, p); }, &hr))
            << std::hex << hr;
        movie = host.Control().As<IMovieControl>(IID_IMovieControl);
        ASSERT_TRUE(movie);
    }

    void Load(const MovieFile& file)
    {
        ASSERT_TRUE(file.Ok());
        // The wrapper keeps the path's BSTR alive for the whole put_Movie call.
        Bstr path(file.Path());
        ASSERT_EQ(movie->put_Movie(path.Get()), S_OK);
    }

    long CurrentFrame()
    {
        // -2 stays in place if the call never writes a value. Since frames count from 0, it cannot
        // be mistaken for a real frame.
        long frameNumber = -2;
        EXPECT_EQ(movie->CurrentFrame(&frameNumber), S_OK);
        return frameNumber;
    }
    bool IsPlaying()
    {
        VARIANT_BOOL playing = VARIANT_FALSE;
        EXPECT_EQ(movie->IsPlaying(&playing), S_OK);
        return playing != VARIANT_FALSE;
    }
    std::wstring Variable(const wchar_t* name)
    {
        Bstr value;
        // The temporary Bstr for the name lives until the end of the full expression, so it stays
        // valid throughout GetVariable.
        EXPECT_EQ(movie->GetVariable(Bstr(name).Get(), value.Put()), S_OK);
        return std::wstring(value.View());
    }
    std::vector<Event> TakeEvents()
    {
        // Hands over what has been recorded and leaves the list empty, so the next check sees only
        // later events.
        return std::exchange(events, {});
    }
    // Waits for the next events to be exactly `expected` (and then no more
    // for a little while).
    void ExpectEvents(const std::vector<Event>& expected, DWORD timeoutMs = 3000)
    {
        // A timeout is not checked here; the comparison below reports the difference. The 150 ms
        // of further pumping lets any surplus event arrive, so extra events also fail the check.
        PumpUntil([&] { return events.size() >= expected.size(); }, timeoutMs);
        PumpFor(150);
        EXPECT_EQ(TakeEvents(), expected);
    }

    // Members are destroyed in reverse order of declaration. COM therefore stays initialised until
    // after the host and frame, and with them the control, have gone.
    OleScope ole;
    TestFrame frame;
    AxHost host;
    ComPtr<IMovieControl> movie;
    std::vector<Event> events;
    // The navigation test expects this to stay empty: every event that movie sends must be a
    // well-formed FSCommand.
    std::vector<DISPID> otherEvents;

private:
    // rgvarg holds the arguments last first, so the command is at [1] and its argument at [0]. For
    // example, fscommand("frame", "2") arrives as rgvarg[1]="frame", rgvarg[0]="2" and is stored
    // as {"frame", "2"}.
    void OnEvent(DISPID id, const DISPPARAMS& params)
    {
        if (id != kFsCommand || params.cArgs != 2 || V_VT(&params.rgvarg[0]) != VT_BSTR ||
            V_VT(&params.rgvarg[1]) != VT_BSTR) {
            otherEvents.push_back(id);
            return;
        }
        events.emplace_back(Text(V_BSTR(&params.rgvarg[1])), Text(V_BSTR(&params.rgvarg[0])));
    }
};

Event Fs(const std::wstring& command, const std::wstring& argument)
{
    return {command, argument};
}

// Frames 0 to 5 each send fscommand("frame", "<n>"); frame 0 then stops, so
// the container decides when it plays; frame 3 is labelled "middle"; frame 4
// reports the variable "shared" (set by the container) and frame 1 sets
// "fromMovie".
Bytes NavigationMovie(double framesPerSecond)
{
    // The stage is 200 by 100, with a red rectangle filling it on a blue background, at the given
    // frame rate.
    SwfWriter w(200, 100, framesPerSecond);
    w.Background({0, 0, 0xFF});
    std::uint16_t rectangle = w.DefineRectangle(0, 0, 200, 100, {0xFF, 0, 0});
    w.Place(1, rectangle);
    for (int i = 0; i < 6; ++i) {
        ActionBuilder actions;
        actions.FsCommand("frame", std::to_string(i));
        if (i == 0)
            actions.Stop();
        if (i == 1)
            actions.Set("fromMovie", "set by frame 1");
        // Pushes the URL "FSCommand:shared" and the current value of "shared", then calls GetUrl2.
        // The tests expect the container to see this as FSCommand("shared", value).
        if (i == 4)
            actions.Push("FSCommand:shared").Push("shared").GetVariable().GetUrl2();
        // The label is set before the frame is shown, so it names frame 3; the tests'
        // TGotoLabel("middle") lands on frame 3.
        if (i == 3)
            w.Label("middle");
        w.Actions(actions).ShowFrame();
    }
    return w.Finish();
}

// The colour of a pixel of a window as last painted.
COLORREF PixelAt(HWND window, int x, int y)
{
    // Handles any pending paint synchronously first, so GetPixel reads what the control has just
    // drawn.
    UpdateWindow(window);
    WindowDc dc(window);
    return GetPixel(dc.Get(), x, y);
}

TEST_F(MovieContainerTest, AMovieLoadsWithItsFramesRateAndSize)
{
    CreateControl();
    // Unscaled at the top left: the stage keeps its own size in pixels.
    ASSERT_EQ(movie->put_ScaleMode(3), S_OK);
    // 1|4 is 5, the value the automation test reads back for the align text "TL", so the stage
    // keeps to the top left corner.
    ASSERT_EQ(movie->put_AlignMode(1 | 4), S_OK);
    struct Case {
        const char* name;
        int width, height;
        double rate;
        int frames;
        bool compressed;
    } cases[] = {
        {"wide, fast, plain", 200, 100, 25, 6, false},
        {"tall, slow, compressed", 120, 200, 8, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A red rectangle over the whole stage on blue.
        SwfWriter w(c.width, c.height, c.rate);
        w.Background({0, 0, 0xFF});
        std::uint16_t rectangle = w.DefineRectangle(0, 0, c.width, c.height, {0xFF, 0, 0});
        w.Place(1, rectangle);
        for (int i = 0; i < c.frames; ++i) {
            ActionBuilder actions;
            actions.FsCommand("frame", std::to_string(i));
            // Stopping on the last frame keeps the movie from looping, so exactly c.frames events
            // arrive.
            if (i == c.frames - 1)
                actions.Stop();
            w.Actions(actions).ShowFrame();
        }
        // The second case has Finish write the compressed form, so both file forms are loaded.
        MovieFile file(w.Finish(c.compressed));
        // The clock starts before Load, so the time measured includes loading.
        ULONGLONG start = GetTickCount64();
        Load(file);
        long total = 0;
        EXPECT_EQ(movie->get_TotalFrames(&total), S_OK);
        EXPECT_EQ(total, c.frames);

        // The frames come at the movie's rate: the last one no sooner than its
        // time, and not much later (the clock has its grain, and a busy machine
        // delays timers).
        ASSERT_TRUE(PumpUntil([&] { return static_cast<int>(events.size()) >= c.frames; }, 5000));
        double elapsed = static_cast<double>(GetTickCount64() - start) / 1000.0;
        // The first frame runs at load, so only frames - 1 intervals pass. Six frames at 25 fps
        // give 0.2 s, accepted between 0.16 and 2.4 s. Four frames at 8 fps give 0.375 s, accepted
        // between 0.3 and 2.75 s.
        double expected = (c.frames - 1) / c.rate;
        EXPECT_GE(elapsed, expected * 0.8) << "frames came too fast";
        EXPECT_LE(elapsed, expected * 2 + 2) << "frames came too slowly";
        std::vector<Event> inOrder;
        for (int i = 0; i < c.frames; ++i)
            inOrder.push_back(Fs(L"frame", std::to_wstring(i)));
        EXPECT_EQ(TakeEvents(), inOrder);

        HWND window = host.ControlWindow();
        const COLORREF red = RGB(0xFF, 0, 0);
        // Unscaled and aligned top left, the stage covers pixels 0 to width-1. For the 200 by 100
        // case, (197,97) must be red, while (203,50) and (100,103) lie outside the stage.
        EXPECT_EQ(PixelAt(window, c.width - 3, c.height - 3), red) << "inside the stage";
        EXPECT_NE(PixelAt(window, c.width + 3, c.height / 2), red) << "right of the stage";
        EXPECT_NE(PixelAt(window, c.width / 2, c.height + 3), red) << "below the stage";
    }
}

TEST_F(MovieContainerTest, FsCommandsArriveInFrameOrderAndTheContainerSteersPlayback)
{
    CreateControl();
    MovieFile file(NavigationMovie(20));
    Load(file);
    // Frame 0 stops the movie, so loading yields this single event.
    ExpectEvents({Fs(L"frame", L"0")});
    EXPECT_EQ(CurrentFrame(), 0);
    EXPECT_FALSE(IsPlaying()) << "frame 0 stopped";

    // Jumping runs frame 2's actions, which send the event, but does not restart playback.
    EXPECT_EQ(movie->GotoFrame(2), S_OK);
    ExpectEvents({Fs(L"frame", L"2")});
    EXPECT_EQ(CurrentFrame(), 2);
    EXPECT_FALSE(IsPlaying()) << "stays stopped";

    EXPECT_EQ(movie->TGotoLabel(Bstr(L"/").Get(), Bstr(L"middle").Get()), S_OK);
    ExpectEvents({Fs(L"frame", L"3")});
    EXPECT_EQ(CurrentFrame(), 3);
    Bstr label;
    EXPECT_EQ(movie->TCurrentLabel(Bstr(L"/").Get(), label.Put()), S_OK);
    EXPECT_EQ(label.View(), L"middle");

    // Set before Play, so frame 4 reports the container's value when it runs.
    EXPECT_EQ(movie->SetVariable(Bstr(L"shared").Get(), Bstr(L"from the container").Get()), S_OK);
    EXPECT_EQ(movie->Play(), S_OK);
    EXPECT_TRUE(IsPlaying());
    // On to the end, then round to frame 0, which stops again.
    ExpectEvents({Fs(L"frame", L"4"), Fs(L"shared", L"from the container"), Fs(L"frame", L"5"),
                  Fs(L"frame", L"0")});
    EXPECT_EQ(CurrentFrame(), 0);
    EXPECT_FALSE(IsPlaying());

    EXPECT_EQ(movie->Play(), S_OK);
    // Waiting for an event proves playback has really moved before Stop is called.
    PumpUntil([&] { return !events.empty(); }, 3000);
    EXPECT_EQ(movie->Stop(), S_OK);
    long stoppedAt = CurrentFrame();
    PumpFor(300);
    EXPECT_EQ(CurrentFrame(), stoppedAt) << "Stop holds the frame";
    EXPECT_FALSE(IsPlaying());
    EXPECT_TRUE(otherEvents.empty());
}

TEST_F(MovieContainerTest, VariablesAreSharedWithTheMovie)
{
    CreateControl();
    MovieFile file(NavigationMovie(20));
    Load(file);
    // Frame 0 stops the movie, so frame 1's Set has not run yet and the variable reads as empty.
    EXPECT_EQ(Variable(L"fromMovie"), L"") << "frame 1 has not run";
    EXPECT_EQ(movie->GotoFrame(1), S_OK);
    EXPECT_EQ(Variable(L"fromMovie"), L"set by frame 1");
    // "/:name" names the variable on the root timeline through a target path.
    EXPECT_EQ(Variable(L"/:fromMovie"), L"set by frame 1") << "with a target path";
    struct Case {
        const wchar_t* name;
        const wchar_t* value;
    } cases[] = {{L"shared", L"plain"}, {L"shared", L""}, {L"shared", L"caf\u00e9 & more"}, {L"other", L"12.5"}};
    for (const Case& c : cases) {
        EXPECT_EQ(movie->SetVariable(Bstr(c.name).Get(), Bstr(c.value).Get()), S_OK);
        EXPECT_EQ(Variable(c.name), c.value);
    }
    EXPECT_EQ(movie->SetVariable(Bstr(L"shared").Get(), Bstr(L"read by frame 4").Get()), S_OK);
    // Discards the events from frames 0 and 1, so only those of frame 4 are compared.
    TakeEvents();
    EXPECT_EQ(movie->GotoFrame(4), S_OK);
    ExpectEvents({Fs(L"frame", L"4"), Fs(L"shared", L"read by frame 4")});
}

// The control as a container of the product meets it: its window inside the
// host, its dual interface by name, and an end that leaves nothing behind.
TEST_F(MovieContainerTest, CreatedFromItsFileOrItsRegistrationAndReleasedWithoutTrace)
{
    struct Source {
        const char* name;
        bool registered;
    } sources[] = {{"from its file", false}, {"from its per-user registration", true}};
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        zelph::test::ClassLock lock(CLSID_MovieControl);
        // The test's own load of the DLL keeps the module in place while its exports are called,
        // including DllCanUnloadNow after the control is gone.
        Library module(LoadLibraryW(ControlPath().c_str()));  // for its exports
        ASSERT_TRUE(module);
        auto entry = [&](const char* name) {
            return ProcAddress<HRESULT(STDAPICALLTYPE*)()>(module.Get(), name);
        };
        PerUserClass registration(CLSID_MovieControl);
        if (source.registered) {
            ASSERT_EQ(entry("DllRegisterServer")(), S_OK);
            ASSERT_TRUE(registration.MirrorForWine());
        }
        // The previous pass shrank the host to 300 by 200, so each pass starts again from 320 by
        // 240.
        MoveWindow(host.Handle(), 0, 0, 320, 240, TRUE);
        CreateControl(source.registered ? L"" : ControlPath());
        HWND window = host.ControlWindow();
        ASSERT_TRUE(window);
        EXPECT_TRUE(IsChild(host.Handle(), window));
        // The class name is kept so that, after the control is destroyed, the test can check no
        // window of that class remains on the thread.
        wchar_t windowClass[256] = {};
        ASSERT_TRUE(GetClassNameW(window, windowClass, 256));
        RECT rect{};
        GetClientRect(window, &rect);
        EXPECT_EQ(rect.right - rect.left, 320);
        EXPECT_EQ(rect.bottom - rect.top, 240);
        // The control's window must resize with the host; only its client size is compared.
        MoveWindow(host.Handle(), 0, 0, 300, 200, TRUE);
        GetClientRect(window, &rect);
        EXPECT_EQ(rect.right - rect.left, 300) << "follows the host";
        EXPECT_EQ(rect.bottom - rect.top, 200);

        MovieFile file(NavigationMovie(20));
        Load(file);
        ExpectEvents({Fs(L"frame", L"0")});
        // Through IDispatch by name, as a script would.
        ComPtr<IDispatch> dispatch = host.Dispatch();
        ASSERT_TRUE(dispatch);
        DISPID id = DISPID_UNKNOWN;
        // GetIDsOfNames takes a non-const array of names, hence the cast of the literal.
        LPOLESTR name = const_cast<LPOLESTR>(L"TotalFrames");
        ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
        Variant frames;
        DISPPARAMS none{};
        ASSERT_EQ(dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, frames.Put(),
                                   nullptr, nullptr),
                  S_OK);
        EXPECT_EQ(V_VT(frames.Get()), VT_I4);
        // NavigationMovie has frames 0 to 5, so TotalFrames is 6.
        EXPECT_EQ(V_I4(frames.Get()), 6);
        // Every outside reference goes before DestroyControl, so the checks below can require that
        // no object and no site reference remain.
        dispatch.Reset();

        movie.Reset();
        host.DestroyControl();
        EXPECT_FALSE(IsWindow(window));
        EXPECT_TRUE(ThreadWindowsOfClass(windowClass).empty());
        EXPECT_EQ(host.SiteReferences(), 0);
        // DllCanUnloadNow returns S_OK only when nothing of the control is alive any more.
        EXPECT_EQ(entry("DllCanUnloadNow")(), S_OK) << "no object of the control is left";
        if (source.registered) {
            EXPECT_EQ(entry("DllUnregisterServer")(), S_OK);
            // Unregistering must remove the per-user entry that this pass created.
            EXPECT_FALSE(registration.Registered());
        }
    }
}

// Without a reference of the test's own to the DLL: ending the host while a
// movie plays ends the control, its window and its clock, and the DLL goes.
TEST(MovieContainerEnd, EndingTheHostWhileAMoviePlaysLeavesNothing)
{
    OleScope ole;
    ASSERT_TRUE(ole.Ok());
    AxHost::RegisterClass();
    TestFrame frame;
    ASSERT_TRUE(frame.Create(400, 300));
    // There is no Stop action, so the three frames loop at 30 fps and events keep coming until the
    // control ends.
    SwfWriter w(100, 100, 30);
    for (int i = 0; i < 3; ++i)
        w.Actions(ActionBuilder().FsCommand("tick", std::to_string(i))).ShowFrame();
    MovieFile file(w.Finish());
    ASSERT_TRUE(file.Ok());
    // Declared outside the block, so the callback's reference stays valid after the host is gone,
    // and any late event would still be counted.
    int events = 0;
    std::wstring windowClass(256, L'\0');
    {
        AxHost host;
        ASSERT_TRUE(host.Create(AxHost::kClassName, 0, L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 150, frame.Handle(),
                                nullptr));
        HRESULT hr = E_FAIL;
        ASSERT_TRUE(host.CreateControl(CLSID_MovieControl, ControlPath(), &hr)) << std::hex << hr;
        ASSERT_TRUE(host.AdviseEvents(nullptr, [&events](DISPID, const DISPPARAMS&) { ++events; }, &hr))
            << "the default source interface, from the class information";
        // The buffer starts at 256 characters and is cut down to the length GetClassNameW returns.
        windowClass.resize(GetClassNameW(host.ControlWindow(), windowClass.data(), 256));
        ASSERT_FALSE(windowClass.empty());
        auto movie = host.Control().As<IMovieControl>(IID_IMovieControl);
        ASSERT_TRUE(movie);
        ASSERT_EQ(movie->put_Movie(Bstr(file.Path()).Get()), S_OK);
        // More than five events means the three-frame movie has looped at least once.
        ASSERT_TRUE(PumpUntil([&] { return events > 5; }, 3000)) << "looping";
        EXPECT_TRUE(GetModuleHandleW(ControlPath().c_str()));
    }
    // At 30 fps, 200 ms of pumping would bring about six more events if the control's clock had
    // survived the host.
    int ended = events;
    PumpFor(200);
    EXPECT_EQ(events, ended) << "no event after the end";
    EXPECT_TRUE(ThreadWindowsOfClass(windowClass.c_str()).empty());
    EXPECT_TRUE(ThreadWindowsOfClass(AxHost::kClassName).empty());
    // The test never loaded the DLL itself, so only the control kept it loaded. A null handle
    // means it was freed once the control was released.
    EXPECT_EQ(GetModuleHandleW(ControlPath().c_str()), nullptr) << "the DLL said it can unload, and was unloaded";
}

} // namespace
