// The movie control as a COM object, without a container: made from its file
// and from its registration, driven through its automation interface and its
// IDispatch, with its events caught by a sink of the test's own.
#include "control/moviectl_h.h"
#include "control/swf_writer.h"
#include "framework/com_win.h"
#include "framework/handle_win.h"
#include "tests/support/class_registration_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace swf;

using ServerFunction = HRESULT(STDAPICALLTYPE*)();

// Records every event call as "id:arg1,arg2".
class RecordingSink final : public IDispatch {
public:
    // Filled by Invoke and emptied by TakeCalls.
    std::vector<std::wstring> calls;
    // Starts at 1 for the test's own hold. The object is a fixture member and is never freed by
    // Release, so TearDown can check that every AddRef from the control was matched.
    LONG refs = 1;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        // Answering for DIID_DMovieControlEvents lets a connection point that queries the sink for
        // the event interface accept it.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_DMovieControlEvents) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    // The sink offers no type information, so callers must Invoke it by dispatch id.
    STDMETHODIMP GetTypeInfoCount(UINT* n) override
    {
        *n = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        std::wstring call = std::to_wstring(id) + L":";
        // Walks from cArgs-1 down to 0. For example, FSCommand("score", "7") arrives as
        // rgvarg[1]="score", rgvarg[0]="7" and is recorded as "150:score,7". An empty argument
        // gives "150:end,", and a non-string argument is written as "?".
        for (UINT i = params->cArgs; i-- > 0;) {  // arguments come last first
            const VARIANT& v = params->rgvarg[i];
            call += V_VT(&v) == VT_BSTR ? std::wstring(V_BSTR(&v), SysStringLen(V_BSTR(&v))) : L"?";
            if (i > 0)
                call += L",";
        }
        calls.push_back(call);
        return S_OK;
    }
};

std::wstring Text(const Bstr& b)
{
    return std::wstring(b.View());
}

// Frame 0 "start" announces itself; frame 1 reads a variable the container may
// have set; frame 2 is labelled "end" and stops.
Bytes TestMovie()
{
    SwfWriter w(200, 100, 20);
    w.Background({0x20, 0x40, 0x60, 255});
    std::uint16_t box = w.DefineRectangle(10, 10, 50, 30, {255, 0, 0, 255});
    // A one-frame sprite whose own frame sets "greeting" to "inner" in the sprite's scope.
    TimelineBuilder inner;
    inner.Actions(ActionBuilder().Set("greeting", "inner")).ShowFrame();
    std::uint16_t sprite = w.DefineSprite(inner);
    // The sprite is placed at depth 2 under the name "box", so the target paths "/box" and
    // "_root.box" reach it. Label "start" names frame 0.
    w.Place(1, box).Place(2, sprite, {}, "box").Label("start");
    w.Actions(ActionBuilder().Set("fromMovie", "42").FsCommand("started", "0")).ShowFrame();
    // With the "FSCommand:" prefix, GetUrl2 reaches the sink as FSCommand "score" carrying the
    // value of the variable score.
    w.Actions(ActionBuilder().Push("FSCommand:score").Push("score").GetVariable().GetUrl2()).ShowFrame();
    w.Label("end").Actions(ActionBuilder().FsCommand("end", "").Stop()).ShowFrame();
    return w.Finish();
}

class MovieControlTest : public ::testing::Test {
protected:
    // The object is made straight from the loaded DLL's class factory, so no registration is
    // needed.
    void SetUp() override
    {
        ASSERT_TRUE(ole.Ok());
        library.Reset(LoadLibraryW(std::filesystem::path(ZELPH_MOVIECTL_DLL).wstring().c_str()));
        ASSERT_TRUE(library);
        getClassObject = ProcAddress<decltype(getClassObject)>(library.Get(), "DllGetClassObject");
        canUnloadNow = ProcAddress<decltype(canUnloadNow)>(library.Get(), "DllCanUnloadNow");
        ASSERT_TRUE(getClassObject && canUnloadNow);

        ComPtr<IClassFactory> factory;
        ASSERT_EQ(getClassObject(CLSID_MovieControl, IID_IClassFactory, factory.PutVoid()), S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IMovieControl, control.PutVoid()), S_OK);

        // Including the test's name gives every test its own movie file.
        moviePath = std::filesystem::temp_directory_path() /
                    ("moviectl-" + std::to_string(GetCurrentProcessId()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".swf");
        Bytes movie = TestMovie();
        std::ofstream(moviePath, std::ios::binary).write(reinterpret_cast<const char*>(movie.data()), movie.size());
    }

    // The order matters. Unadvising first lets the control drop its hold on the sink. Releasing
    // the control next lets DllCanUnloadNow report S_OK. Only then can the sink's count be
    // checked.
    void TearDown() override
    {
        // A cookie of 0 means no advise is outstanding; a test that unadvises itself resets it to
        // 0.
        if (cookie) {
            ComPtr<IConnectionPoint> point = Point();
            point->Unadvise(cookie);
        }
        if (control) {
            // The test holds the last reference: the object goes, and the module may unload.
            EXPECT_EQ(control.Detach()->Release(), 0u);
        }
        if (canUnloadNow) {
            EXPECT_EQ(canUnloadNow(), S_OK);
        }
        EXPECT_EQ(sink.refs, 1) << "the control kept a reference to the sink";
        std::error_code ignored;
        std::filesystem::remove(moviePath, ignored);
    }

    // Returns an empty pointer when the control offers no connection point container; Advise
    // asserts on that.
    ComPtr<IConnectionPoint> Point()
    {
        ComPtr<IConnectionPointContainer> container =
            control.As<IConnectionPointContainer>(IID_IConnectionPointContainer);
        ComPtr<IConnectionPoint> point;
        if (container)
            container->FindConnectionPoint(DIID_DMovieControlEvents, point.Put());
        return point;
    }

    void Advise()
    {
        ComPtr<IConnectionPoint> point = Point();
        ASSERT_TRUE(point);
        ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
    }

    void LoadMovie()
    {
        ASSERT_EQ(control->put_Movie(Bstr(moviePath.wstring()).Get()), S_OK);
    }

    std::vector<std::wstring> TakeCalls()
    {
        std::vector<std::wstring> out;
        out.swap(sink.calls);
        return out;
    }

    OleScope ole;
    Library library;
    // Declared as a typed pointer so that SetUp can take its type through decltype.
    HRESULT(STDAPICALLTYPE* getClassObject)(REFCLSID, REFIID, void**) = nullptr;
    HRESULT(STDAPICALLTYPE* canUnloadNow)() = nullptr;
    ComPtr<IMovieControl> control;
    RecordingSink sink;
    DWORD cookie = 0;
    std::filesystem::path moviePath;
};

TEST_F(MovieControlTest, LoadsAMovieAndReportsItsFrames)
{
    long frames = -1, frame = -1, percent = -1, color = 0;
    EXPECT_EQ(control->get_TotalFrames(&frames), S_OK);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(control->get_BackgroundColor(&color), S_OK);
    // With no movie loaded, the background colour reads as -1.
    EXPECT_EQ(color, -1);

    LoadMovie();
    control->get_TotalFrames(&frames);
    control->CurrentFrame(&frame);
    control->PercentLoaded(&percent);
    control->get_BackgroundColor(&color);
    // The movie has three frames, counted from 0, so FrameLoaded(2) is true and FrameLoaded(3) is
    // false.
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(frame, 0);
    EXPECT_EQ(percent, 100);
    EXPECT_EQ(color, 0x204060);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    control->FrameLoaded(2, &loaded);
    EXPECT_EQ(loaded, VARIANT_TRUE);
    control->FrameLoaded(3, &loaded);
    EXPECT_EQ(loaded, VARIANT_FALSE);
    Bstr movie;
    control->get_Movie(movie.Put());
    EXPECT_EQ(Text(movie), moviePath.wstring());

    // A file that is missing or not a movie is refused, and the movie stays.
    std::filesystem::path junk = moviePath;
    junk.replace_extension(".junk");
    // Text behind a GIF header, so the file exists but is no movie.
    std::ofstream(junk, std::ios::binary) << "GIF89a, not a movie at all";
    for (const std::filesystem::path& bad : {junk, moviePath.parent_path() / "missing.swf"}) {
        // Any failing HRESULT counts. Afterwards the earlier movie's 3 frames must still be
        // reported.
        EXPECT_LT(control->put_Movie(Bstr(bad.wstring()).Get()), 0) << bad;
        control->get_TotalFrames(&frames);
        EXPECT_EQ(frames, 3);
    }
    std::filesystem::remove(junk);

    // An empty movie unloads.
    EXPECT_EQ(control->put_Movie(Bstr(L"").Get()), S_OK);
    control->get_TotalFrames(&frames);
    EXPECT_EQ(frames, 0);
}

TEST_F(MovieControlTest, FsCommandsReachTheSinkInFrameOrder)
{
    Advise();
    LoadMovie();
    // Set before Forward, so frame 1 reports "7" when it runs.
    EXPECT_EQ(control->SetVariable(Bstr(L"score").Get(), Bstr(L"7").Get()), S_OK);
    EXPECT_EQ(control->Forward(), S_OK);                                   // frame 1 reads score
    EXPECT_EQ(control->TGotoLabel(Bstr(L"/").Get(), Bstr(L"end").Get()), S_OK);
    // Load ran frame 0, Forward ran frame 1 and the jump ran frame 2, in that order.
    EXPECT_EQ(TakeCalls(), (std::vector<std::wstring>{L"150:started,0", L"150:score,7", L"150:end,"}));
    EXPECT_LT(control->TGotoLabel(Bstr(L"/").Get(), Bstr(L"nowhere").Get()), 0);
    // An unknown label and an unknown target path both fail.
    EXPECT_LT(control->TGotoLabel(Bstr(L"/nobox").Get(), Bstr(L"end").Get()), 0);

    // Frozen events are not delivered; an unadvised sink hears nothing more.
    ComPtr<IOleControl> ole = control.As<IOleControl>(IID_IOleControl);
    // Rewind reruns frame 0, which would send "started". With events frozen it must not arrive,
    // not even once they are unfrozen.
    ole->FreezeEvents(TRUE);
    control->Rewind();
    ole->FreezeEvents(FALSE);
    EXPECT_TRUE(TakeCalls().empty());
    ASSERT_EQ(Point()->Unadvise(cookie), S_OK);
    // Reset so that TearDown does not unadvise a second time.
    cookie = 0;
    // Frame 2 would send "end" to a sink still advised.
    control->GotoFrame(2);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(MovieControlTest, PlaybackMethodsMoveTheRootTimeline)
{
    LoadMovie();
    VARIANT_BOOL playing = VARIANT_FALSE;
    long frame = -1;
    control->IsPlaying(&playing);
    // A freshly loaded movie reports that it is playing.
    EXPECT_EQ(playing, VARIANT_TRUE);

    struct Step {
        const char* what;
        HRESULT (*call)(IMovieControl*);
        long frame;
        bool playing;
    } steps[] = {
        {"Stop", [](IMovieControl* c) { return c->Stop(); }, 0, false},
        {"Play", [](IMovieControl* c) { return c->Play(); }, 0, true},
        {"GotoFrame keeps playing", [](IMovieControl* c) { return c->GotoFrame(1); }, 1, true},
        {"Back stops", [](IMovieControl* c) { return c->Back(); }, 0, false},
        {"Forward", [](IMovieControl* c) { return c->Forward(); }, 1, false},
        {"Rewind", [](IMovieControl* c) { return c->Rewind(); }, 0, false},
        {"put FrameNum", [](IMovieControl* c) { return c->put_FrameNum(2); }, 2, false},
        {"put Playing", [](IMovieControl* c) { return c->put_Playing(VARIANT_TRUE); }, 2, true},
        {"StopPlay", [](IMovieControl* c) { return c->StopPlay(); }, 2, false},
        {"TGotoFrame on the root", [](IMovieControl* c) { return c->TGotoFrame(Bstr(L"_root").Get(), 1); }, 1, false},
    };
    // Each step starts from the state the previous one left. For example, "Back stops" goes from
    // frame 1 playing to frame 0 stopped.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.call(control.Get()), S_OK);
        control->CurrentFrame(&frame);
        control->get_Playing(&playing);
        EXPECT_EQ(frame, s.frame);
        EXPECT_EQ(playing != VARIANT_FALSE, s.playing);
    }
    // A negative frame number is refused.
    EXPECT_LT(control->GotoFrame(-1), 0);

    control->Rewind();
    Bstr label;
    EXPECT_EQ(control->TCurrentLabel(Bstr(L"/").Get(), label.Put()), S_OK);
    EXPECT_EQ(Text(label), L"start");
    long spriteFrame = -1;
    // The sprite has a single frame, so it stays at 0.
    EXPECT_EQ(control->TCurrentFrame(Bstr(L"/box").Get(), &spriteFrame), S_OK);
    EXPECT_EQ(spriteFrame, 0);
    EXPECT_LT(control->TCurrentFrame(Bstr(L"/none").Get(), &spriteFrame), 0);

    VARIANT_BOOL loop = VARIANT_FALSE;
    control->put_Loop(VARIANT_FALSE);
    control->get_Loop(&loop);
    EXPECT_EQ(loop, VARIANT_FALSE);
}

TEST_F(MovieControlTest, VariablesAndPropertiesByTargetPath)
{
    LoadMovie();
    struct Read {
        const wchar_t* name;
        const wchar_t* value;  // null: no text
    } reads[] = {
        {L"fromMovie", L"42"}, {L"/box:greeting", L"inner"}, {L"_root.box.greeting", L"inner"}, {L"missing", nullptr},
    };
    for (const Read& r : reads) {
        Bstr value;
        EXPECT_EQ(control->GetVariable(Bstr(r.name).Get(), value.Put()), S_OK) << r.name;
        if (r.value) {
            EXPECT_EQ(Text(value), r.value) << r.name;
        } else {
            EXPECT_EQ(value.Get(), nullptr) << r.name;
        }
    }
    // Setting through an unknown target fails.
    EXPECT_LT(control->SetVariable(Bstr(L"/nobox:x").Get(), Bstr(L"1").Get()), 0);

    // Property 0 is _x, in pixels.
    EXPECT_EQ(control->TSetPropertyNum(Bstr(L"/box").Get(), 0, 12.5), S_OK);
    double x = 0;
    EXPECT_EQ(control->TGetPropertyNum(Bstr(L"/box").Get(), 0, &x), S_OK);
    EXPECT_DOUBLE_EQ(x, 12.5);
    // The property is set as text and read back as the same text.
    EXPECT_EQ(control->TSetProperty(Bstr(L"/box").Get(), 0, Bstr(L"30").Get()), S_OK);
    Bstr text;
    EXPECT_EQ(control->TGetProperty(Bstr(L"/box").Get(), 0, text.Put()), S_OK);
    EXPECT_EQ(Text(text), L"30");
    EXPECT_LT(control->TGetPropertyAsNumber(Bstr(L"/none").Get(), 0, &x), 0);
}

TEST_F(MovieControlTest, TextPropertiesAndTheirNumbersAgree)
{
    struct Case {
        const wchar_t* what;
        HRESULT (*put)(IMovieControl*);
        HRESULT (*get)(IMovieControl*, long*);
        long expected;
    } cases[] = {
        {L"Scale ExactFit", [](IMovieControl* c) { return c->put_Scale(Bstr(L"exactfit").Get()); },
         [](IMovieControl* c, long* v) { return c->get_ScaleMode(v); }, 2},
        {L"SAlign TL", [](IMovieControl* c) { return c->put_SAlign(Bstr(L"TL").Get()); },
         [](IMovieControl* c, long* v) { return c->get_AlignMode(v); }, 5},
        {L"BGColor", [](IMovieControl* c) { return c->put_BGColor(Bstr(L"#102030").Get()); },
         [](IMovieControl* c, long* v) { return c->get_BackgroundColor(v); }, 0x102030},
        {L"Quality2 Low", [](IMovieControl* c) { return c->put_Quality2(Bstr(L"Low").Get()); },
         [](IMovieControl* c, long* v) { return c->get_Quality(v); }, 0},
    };
    for (const Case& c : cases) {
        long value = -2;
        EXPECT_EQ(c.put(control.Get()), S_OK) << c.what;
        EXPECT_EQ(c.get(control.Get(), &value), S_OK) << c.what;
        EXPECT_EQ(value, c.expected) << c.what;
    }
    // Setting by number and reading the text: mode 3 reads as "NoScale".
    control->put_ScaleMode(3);
    Bstr scale;
    control->get_Scale(scale.Put());
    EXPECT_EQ(Text(scale), L"NoScale");
    control->put_BackgroundColor(0xABCDEF);
    Bstr color;
    control->get_BGColor(color.Put());
    // Colour text comes back as "#" followed by six upper-case hex digits.
    EXPECT_EQ(Text(color), L"#ABCDEF");

    // Values it does not know are refused and change nothing.
    long mode = -1;
    EXPECT_LT(control->put_Scale(Bstr(L"stretch").Get()), 0);
    EXPECT_LT(control->put_ScaleMode(9), 0);
    EXPECT_LT(control->put_BGColor(Bstr(L"red").Get()), 0);
    // 0x1000000 does not fit in 24 bits of colour, so it is refused.
    EXPECT_LT(control->put_BackgroundColor(0x1000000), 0);
    control->get_ScaleMode(&mode);
    // Of the refused writes, only ScaleMode is read back; it must still be 3, the value set above.
    EXPECT_EQ(mode, 3);

    // Start-up variables reach the next movie's first frame.
    EXPECT_EQ(control->put_FlashVars(Bstr(L"greeting=hello%20there&n=1").Get()), S_OK);
    LoadMovie();
    Bstr value;
    control->GetVariable(Bstr(L"greeting").Get(), value.Put());
    EXPECT_EQ(Text(value), L"hello there");
}

TEST_F(MovieControlTest, DispatchWorksFromTheTypeLibrary)
{
    ComPtr<IDispatch> dispatch = control.As<IDispatch>(IID_IDispatch);
    ASSERT_TRUE(dispatch);
    struct Name {
        const wchar_t* name;
        DISPID id;
    } names[] = {{L"Movie", 102}, {L"TotalFrames", 1}, {L"ScaleMode", 4}, {L"movie", 102}};
    for (const Name& n : names) {
        LPOLESTR name = const_cast<LPOLESTR>(n.name);
        DISPID id = 0;
        EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK) << n.name;
        EXPECT_EQ(id, n.id) << n.name;
    }

    // The preview's way of loading a movie: property 102 with one string.
    Variant path(moviePath.wstring());
    DISPID named = DISPID_PROPERTYPUT;
    // A property put must name its single argument DISPID_PROPERTYPUT: one argument, one named.
    DISPPARAMS put{path.Get(), &named, 1, 1};
    EXPECT_EQ(dispatch->Invoke(102, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr,
                               nullptr),
              S_OK);
    Variant frames;
    DISPPARAMS none{};
    EXPECT_EQ(dispatch->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, frames.Put(), nullptr,
                               nullptr),
              S_OK);
    EXPECT_EQ(V_VT(frames.Get()), VT_I4);
    // The movie loaded through id 102 reports its 3 frames through id 1.
    EXPECT_EQ(V_I4(frames.Get()), 3);

    ComPtr<IProvideClassInfo2> info = control.As<IProvideClassInfo2>(IID_IProvideClassInfo2);
    ASSERT_TRUE(info);
    GUID events{};
    // A host that is given no event interface, as in the end-of-host test, can find it here.
    EXPECT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events), S_OK);
    EXPECT_TRUE(events == DIID_DMovieControlEvents);
}

TEST_F(MovieControlTest, RegistrationIsPerUserAndCreatesTheSameControl)
{
    zelph::test::ClassLock lock(CLSID_MovieControl);
    auto registerServer = ProcAddress<ServerFunction>(library.Get(), "DllRegisterServer");
    auto unregisterServer = ProcAddress<ServerFunction>(library.Get(), "DllUnregisterServer");
    ASSERT_TRUE(registerServer && unregisterServer);

    ASSERT_EQ(registerServer(), S_OK);
    wchar_t value[MAX_PATH] = {};
    // RegGetValueW takes the buffer size in bytes, not characters.
    DWORD size = sizeof value;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER,
                           L"Software\\Classes\\CLSID\\{D27CDB6E-AE6D-11CF-96B8-444553540000}\\InprocServer32", nullptr,
                           RRF_RT_REG_SZ, nullptr, value, &size),
              ERROR_SUCCESS);
    wchar_t loaded[MAX_PATH] = {};
    GetModuleFileNameW(library.Get(), loaded, MAX_PATH);
    // Registration must record the path of the copy that is actually loaded.
    EXPECT_STREQ(value, loaded);

    {
        // Wine's COM reads only the machine's classes: the user's registration
        // is mirrored there while the control is created through it.
        zelph::test::PerUserClass registration(CLSID_MovieControl);
        ASSERT_TRUE(registration.MirrorForWine());
        ComPtr<IMovieControl> registered;
        ASSERT_EQ(CoCreateInstance(CLSID_MovieControl, nullptr, CLSCTX_INPROC_SERVER, IID_IMovieControl,
                                   registered.PutVoid()),
                  S_OK);
        long version = 0;
        EXPECT_EQ(registered->FlashVersion(&version), S_OK);
        EXPECT_GT(version, 0);
        // Released before unregistering, so no object of the registered class remains.
        registered.Reset();

        EXPECT_EQ(unregisterServer(), S_OK);
        EXPECT_FALSE(registration.Registered());
    }
    ComPtr<IMovieControl> gone;
    // Once unregistered, creating the class through COM must fail with REGDB_E_CLASSNOTREG.
    EXPECT_EQ(CoCreateInstance(CLSID_MovieControl, nullptr, CLSCTX_INPROC_SERVER, IID_IMovieControl, gone.PutVoid()),
              REGDB_E_CLASSNOTREG);
    // Lets COM drop a module it loaded for CoCreateInstance if that module can unload.
    CoFreeUnusedLibraries();
}

TEST_F(MovieControlTest, UnregisteringLeavesAnotherCopysRegistrationAlone)
{
    zelph::test::ClassLock lock(CLSID_MovieControl);
    const wchar_t* key = L"Software\\Classes\\CLSID\\{D27CDB6E-AE6D-11CF-96B8-444553540000}\\InprocServer32";
    const wchar_t other[] = L"C:\\elsewhere\\moviectl.dll";
    // The size is in bytes and includes the terminating null.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, nullptr, REG_SZ, other, sizeof other), ERROR_SUCCESS);
    auto unregisterServer = ProcAddress<ServerFunction>(library.Get(), "DllUnregisterServer");
    // S_FALSE signals that the entry belongs to another path and was left as it was.
    EXPECT_EQ(unregisterServer(), S_FALSE);
    wchar_t value[MAX_PATH] = {};
    DWORD size = sizeof value;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, key, nullptr, RRF_RT_REG_SZ, nullptr, value, &size), ERROR_SUCCESS);
    EXPECT_STREQ(value, other);
    // Removes the key this test wrote, so later tests start without it.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\CLSID\\{D27CDB6E-AE6D-11CF-96B8-444553540000}");
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Classes\\CLSID\\{D27CDB6E-AE6D-11CF-96B8-444553540000}");
}

} // namespace
