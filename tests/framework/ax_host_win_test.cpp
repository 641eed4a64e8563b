// ActiveX containment under the real system: the test control of
// ax_test_control_win.h, created from its file and from a per-user
// registration, hosted in an AxHost child window.
#include "framework/app_win.h"
#include "framework/ax/ax_host_win.h"
#include "framework/ax/control_file_win.h"
#include "framework/ax/event_sink_win.h"
#include "framework/com_win.h"
#include "framework/handle_win.h"
#include "framework/window_win.h"
#include "tests/framework/ax_test_control_win.h"
#include "tests/support/class_registration_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zelph::test::PerUserClass;

// Resolves the control DLL beside the test executable, so every test loads the same file whatever
// the working directory is.
std::wstring TestControlPath()
{
    return (ExecutablePath().parent_path() / kAxTestControlFile).wstring();
}

// The test DLL's own view of itself, through a reference of ours that keeps it
// loaded (so its counts can be read after everything else let go of it).
class ControlModule {
public:
    // LoadLibraryW adds to the DLL's load count, so while this object lives a FreeLibrary by the
    // host or by ControlFile cannot unload it, and the exported functions looked up below stay
    // callable.
    ControlModule() : module_(LoadLibraryW(TestControlPath().c_str())) {}
    bool Loaded() const { return static_cast<bool>(module_); }
    // Each accessor looks its export up by name again on every call and calls it at once.
    LONG LiveObjects() const { return Function<AxTestLiveObjectsFunction>("AxTestLiveObjects")(); }
    std::wstring Log() const { return Function<AxTestLogFunction>("AxTestLog")(); }
    void ClearLog() const { Function<AxTestClearLogFunction>("AxTestClearLog")(); }
    bool CanUnloadNow() const
    {
        // The control's DllCanUnloadNow answers S_OK only when it counts no live objects and no
        // server locks, and S_FALSE otherwise.
        return Function<HRESULT(STDAPICALLTYPE*)()>("DllCanUnloadNow")() == S_OK;
    }

private:
    template <class F>
    F Function(const char* name) const
    {
        // GetProcAddress returns FARPROC; passing through void* converts it to whichever function
        // pointer type F is asked for.
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_.Get(), name)));
    }
    Library module_;
};

// The string is detached from the Bstr into the VARIANT, so the Variant is the one that frees it.
Variant Text(const std::wstring& text)
{
    Variant v;
    V_VT(v.Put()) = VT_BSTR;
    V_BSTR(v.Get()) = Bstr(text).Detach();
    return v;
}

Variant Integer(LONG n)
{
    Variant v;
    V_VT(v.Put()) = VT_I4;
    V_I4(v.Get()) = n;
    return v;
}

// Calls a member by name, the arguments in the order they are written.
HRESULT Call(IDispatch* object, const wchar_t* name, WORD flags, const std::vector<Variant>& arguments,
             Variant* result = nullptr)
{
    // A null object gives E_POINTER before any COM call, so IntegerProperty on a missing dispatch
    // yields -1.
    if (!object)
        return E_POINTER;
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    // Only the member name is looked up; no named parameters are ever passed.
    HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr))
        return hr;
    // IDispatch::Invoke expects rgvarg last argument first, so {a, b, c} is passed as rgvarg = {c,
    // b, a}. These are bitwise copies of the caller's VARIANTs: ownership stays with the Variants
    // in arguments, which outlive the call.
    std::vector<VARIANT> reversed;
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it)
        reversed.push_back(*it->Get());
    // Positional arguments only: no named-argument ids and a named count of 0, which suits both a
    // method call and a property get.
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // No exception information or argument error index is asked for; a failure shows only in the
    // HRESULT.
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result ? result->Put() : nullptr, nullptr,
                          nullptr);
}

// Gives -1 when the get fails or the value cannot be converted to VT_I4, so a failed read cannot
// be told from a real -1. The conversion is done in place.
LONG IntegerProperty(IDispatch* object, const wchar_t* name)
{
    Variant value;
    if (FAILED(Call(object, name, DISPATCH_PROPERTYGET, {}, &value)) ||
        FAILED(VariantChangeType(value.Get(), value.Get(), 0, VT_I4)))
        return -1;
    return V_I4(value.Get());
}

HRESULT Fire(IDispatch* object, DISPID id, const std::wstring& first, const std::wstring& second)
{
    // The control's Fire takes (event id, first string, second string) in that written order; Call
    // reverses them, so the control finds the id in rgvarg[2].
    return Call(object, L"Fire", DISPATCH_METHOD, {Integer(id), Text(first), Text(second)});
}

// Windows of a class anywhere in this thread, top-level or inside one.
struct ClassSearch {
    const wchar_t* className;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectOfClass(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<ClassSearch*>(data);
    wchar_t name[64];
    // Comparison ignores case; a class name longer than 63 characters is cut short by
    // GetClassNameW and cannot match. Returning TRUE keeps the enumeration going.
    if (GetClassNameW(window, name, 64) && lstrcmpiW(name, search->className) == 0)
        search->found.push_back(window);
    return TRUE;
}

// EnumThreadWindows visits only the thread's top-level windows; EnumChildWindows then reaches
// every descendant at any depth, so the control window inside the host inside the frame is found.
BOOL CALLBACK CollectWithChildren(HWND window, LPARAM data)
{
    CollectOfClass(window, data);
    EnumChildWindows(window, CollectOfClass, data);
    return TRUE;
}

// Used to check that exactly one window of the control's class exists, or none after teardown.
std::vector<HWND> ThreadWindowsOfClass(const wchar_t* className)
{
    ClassSearch search{className, {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectWithChildren, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

SIZE ClientSize(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    // A client rectangle always starts at 0,0, so right and bottom are the width and height.
    return {rect.right - rect.left, rect.bottom - rect.top};
}

class Frame : public CWindow {
public:
    // Class of the popup that stands in as the host's parent in these tests.
    static constexpr const wchar_t* kClass = L"ZelphAxTestFrame";
};

class AxHostTest : public ::testing::Test {
protected:
    // Member order matters: OLE is set up before the DLL is loaded and the frame is created, and
    // destruction runs in reverse, so the frame goes before the DLL reference and OLE is
    // uninitialized last. The log is cleared here so each test reads only its own calls.
    AxHostTest()
    {
        CWindow::RegisterClass(Frame::kClass);
        AxHost::RegisterClass();
        frame.Create(Frame::kClass, 0, L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 400, 300, nullptr, nullptr);
        if (module.Loaded())
            module.ClearLog();
    }

    // The host as a child of the frame, 320 by 200.
    bool CreateHost(AxHost& host)
    {
        // The host sits at 10,10 inside the 400 by 300 frame; the HMENU argument of a child window
        // is its control id, here 1.
        return host.Create(AxHost::kClassName, 0, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10, 320, 200,
                           frame.Handle(), reinterpret_cast<HMENU>(1)) != nullptr;
    }

    OleScope ole;
    ControlModule module;
    Frame frame;
};

struct Source {
    const char* name;
    // An empty file path below selects registration; a path makes the host load that file itself.
    bool registered;  // through CoCreateInstance rather than from the file
};
// Each test that walks kSources runs its steps twice, once per way of making the control.
constexpr Source kSources[] = {{"from its file", false}, {"from the per-user registration", true}};

TEST_F(AxHostTest, TheControlFillsTheHostFollowsItsSizeAndEndsInOrder)
{
    ASSERT_TRUE(ole.Ok());
    ASSERT_TRUE(module.Loaded());
    ASSERT_TRUE(frame.Handle());
    PerUserClass registration(kAxTestControlClass);
    // The registration is needed only by the registered pass, but made once for both.
    ASSERT_TRUE(registration.RegisterServer(TestControlPath()));
    for (const Source& source : kSources) {
        SCOPED_TRACE(source.name);
        module.ClearLog();
        AxHost host;
        ASSERT_TRUE(CreateHost(host));
        HRESULT hr = E_FAIL;
        // The out HRESULT is printed in hex if creation fails, so the cause shows in the test
        // output.
        ASSERT_TRUE(host.CreateControl(kAxTestControlClass, source.registered ? L"" : TestControlPath(), &hr))
            << std::hex << hr;
        EXPECT_EQ(hr, S_OK);
        EXPECT_TRUE(host.InPlaceActive());

        HWND control = host.ControlWindow();
        ASSERT_TRUE(control);
        EXPECT_EQ(GetParent(control), host.Handle());
        // Exactly one window of the control's class in the thread: the control made one window and
        // nothing else made another.
        EXPECT_EQ(ThreadWindowsOfClass(kAxTestControlWindowClass), std::vector<HWND>{control});
        SIZE size = ClientSize(control);
        EXPECT_EQ(size.cx, 320);
        EXPECT_EQ(size.cy, 200);
        // The size is checked right after MoveWindow with no message loop run, so the host must
        // pass the new size to the control while handling the move itself: 320 by 200 becomes 250
        // by 120.
        MoveWindow(host.Handle(), 0, 0, 250, 120, TRUE);
        size = ClientSize(control);
        EXPECT_EQ(size.cx, 250) << "resized with the host";
        EXPECT_EQ(size.cy, 120);

        ComPtr<IDispatch> dispatch = host.Dispatch();
        ASSERT_TRUE(dispatch);
        Variant userMode;
        ASSERT_EQ(Call(dispatch.Get(), L"UserMode", DISPATCH_PROPERTYGET, {}, &userMode), S_OK);
        EXPECT_EQ(V_VT(userMode.Get()), VT_BOOL);
        EXPECT_EQ(V_BOOL(userMode.Get()), VARIANT_TRUE) << "ambient user mode";
        // Before any change the control holds the ambient colour it read at SetClientSite:
        // COLOR_WINDOW in the system-colour form of OLE_COLOR, high bit set and the index in the
        // low bits.
        EXPECT_EQ(IntegerProperty(dispatch.Get(), L"BackColor"), static_cast<LONG>(0x80000000 | COLOR_WINDOW));
        // The new value only reaches the control if the host calls OnAmbientPropertyChange, which
        // makes it read the ambient again; the log below shows that call.
        host.SetAmbientBackColor(RGB(1, 2, 3));
        EXPECT_EQ(IntegerProperty(dispatch.Get(), L"BackColor"), static_cast<LONG>(RGB(1, 2, 3)))
            << "read again when told of the change";
        // Our own reference is dropped so that, after DestroyControl, only the host's release
        // decides whether the control is deleted.
        dispatch.Reset();
        // While the control lives it holds references to the host's site objects.
        EXPECT_GT(host.SiteReferences(), 0);
        EXPECT_EQ(module.LiveObjects(), 1);

        // Teardown is checked from every side: the control window is gone, the host holds nothing,
        // the site objects are released, the DLL counts no objects and would agree to unload.
        host.DestroyControl();
        EXPECT_FALSE(IsWindow(control));
        EXPECT_FALSE(host.Control());
        EXPECT_EQ(host.ControlWindow(), nullptr);
        EXPECT_EQ(host.SiteReferences(), 0) << "the control let go of every site object";
        EXPECT_EQ(module.LiveObjects(), 0);
        EXPECT_TRUE(module.CanUnloadNow());
        // InitNew follows SetClientSite because the control asks for its site first; the log
        // closes with Deleted, so the final release came after the site was cleared.
        EXPECT_EQ(module.Log(), L"SetClientSite InitNew DoVerb InPlaceActivate OnAmbientPropertyChange "
                                L"InPlaceDeactivate Close SetClientSite(null) Deleted");
        EXPECT_TRUE(IsWindow(host.Handle())) << "the host window stays for another control";
    }
}

TEST_F(AxHostTest, EventsReachTheirHandlersWithTheirIdAndArguments)
{
    struct Event {
        DISPID id;
        std::wstring command;
        std::wstring argument;
    };
    // Two events share id 150 with different strings; the third carries non-ASCII text and a
    // comma, to show strings pass through unchanged.
    const std::vector<Event> fired = {
        {150, L"quit", L""}, {150, L"showmenu", L"true"}, {7, L"caf\u00e9 \u20ac", L"a, b"}};
    for (const Source& source : kSources) {
        SCOPED_TRACE(source.name);
        // A fresh registration for each pass, made before the host asks for the class.
        PerUserClass registration(kAxTestControlClass);
        ASSERT_TRUE(registration.RegisterServer(TestControlPath()));
        module.ClearLog();
        AxHost host;
        ASSERT_TRUE(CreateHost(host));
        ASSERT_TRUE(host.CreateControl(kAxTestControlClass, source.registered ? L"" : TestControlPath(), nullptr));

        // One sink named by its interface, one found through the class information.
        std::vector<Event> byName, byDefault;
        // Each handler captures its vector by reference; the explicit DestroyControl below
        // unadvises both sinks while the vectors still exist.
        auto recorder = [](std::vector<Event>& into) {
            return [&into](DISPID id, const DISPPARAMS& params) {
                Event e{id, L"?", L"?"};
                // The handler sees arguments last first: rgvarg[1] is the command and rgvarg[0]
                // the argument. Any other shape is recorded as "?" so the comparison fails
                // visibly.
                if (params.cArgs == 2 && V_VT(&params.rgvarg[1]) == VT_BSTR && V_VT(&params.rgvarg[0]) == VT_BSTR) {
                    e.command = V_BSTR(&params.rgvarg[1]);
                    e.argument = V_BSTR(&params.rgvarg[0]);
                }
                into.push_back(e);
            };
        };
        HRESULT hr = E_FAIL;
        // The first sink names the event interface; the second passes nullptr, leaving the host to
        // find it through the control's class information.
        ASSERT_TRUE(host.AdviseEvents(&kAxTestControlEvents, recorder(byName), &hr)) << std::hex << hr;
        ASSERT_TRUE(host.AdviseEvents(nullptr, recorder(byDefault), &hr)) << std::hex << hr;
        ComPtr<IDispatch> dispatch = host.Dispatch();
        // Both sinks sit on the control's single connection point.
        EXPECT_EQ(IntegerProperty(dispatch.Get(), L"Sinks"), 2);

        for (const Event& e : fired)
            ASSERT_EQ(Fire(dispatch.Get(), e.id, e.command, e.argument), S_OK);
        // Both sinks must get every event, in the order fired.
        for (const auto* received : {&byName, &byDefault}) {
            ASSERT_EQ(received->size(), fired.size());
            for (std::size_t i = 0; i < fired.size(); ++i) {
                EXPECT_EQ((*received)[i].id, fired[i].id) << i;
                EXPECT_EQ((*received)[i].command, fired[i].command) << i;
                EXPECT_EQ((*received)[i].argument, fired[i].argument) << i;
            }
        }
        dispatch.Reset();
        host.DestroyControl();
        EXPECT_EQ(host.SiteReferences(), 0);
        EXPECT_EQ(module.LiveObjects(), 0) << "the sinks' connection point let go of the control";
        // Both Unadvise entries come before InPlaceDeactivate in the log.
        EXPECT_EQ(module.Log(), L"SetClientSite InitNew DoVerb InPlaceActivate Advise Advise Unadvise Unadvise "
                                L"InPlaceDeactivate Close SetClientSite(null) Deleted")
            << "the sinks are unadvised first";
    }
}

TEST_F(AxHostTest, ASinkOfItsOwnUnadvisesWhenItEnds)
{
    AxHost host;
    ASSERT_TRUE(CreateHost(host));
    ASSERT_TRUE(host.CreateControl(kAxTestControlClass, TestControlPath(), nullptr));
    ComPtr<IDispatch> dispatch = host.Dispatch();
    std::vector<DISPID> ids;
    {
        EventSink sink([&ids](DISPID id, const DISPPARAMS&) { ids.push_back(id); });
        // No control to advise on gives E_POINTER.
        EXPECT_EQ(sink.Advise(nullptr), E_POINTER);
        static constexpr IID kOther = {0x6b1f4e2a, 0x9c3d, 0x4d8b, {0xa7, 0xe1, 0x3f, 0x52, 0xc0, 0xd9, 0xb8, 0x99}};
        // kOther is an interface the control has no connection point for; the failed advise must
        // leave the sink unadvised.
        EXPECT_EQ(sink.Advise(host.Control().Get(), &kOther), CONNECT_E_NOCONNECTION);
        EXPECT_FALSE(sink.Advised());
        // Without an IID the sink uses the control's default source interface, which the next line
        // checks.
        ASSERT_EQ(sink.Advise(host.Control().Get()), S_OK);
        EXPECT_TRUE(IsEqualIID(sink.Events(), kAxTestControlEvents)) << "the default source interface";
        EXPECT_GT(sink.References(), 0);
        EXPECT_EQ(IntegerProperty(dispatch.Get(), L"Sinks"), 1);
        // The ids tell which fires were heard: 3 while advised, 4 after Unadvise, 5 after advising
        // again, 6 after the sink's destructor. Only 3 and 5 should arrive.
        Fire(dispatch.Get(), 3, L"", L"");
        sink.Unadvise();
        // Unadvise releases every reference the control's connection point held on the sink.
        EXPECT_EQ(sink.References(), 0);
        Fire(dispatch.Get(), 4, L"", L"");
        ASSERT_EQ(sink.Advise(host.Control().Get(), &kAxTestControlEvents), S_OK);
        Fire(dispatch.Get(), 5, L"", L"");
    }
    EXPECT_EQ(IntegerProperty(dispatch.Get(), L"Sinks"), 0) << "unadvised by its destructor";
    Fire(dispatch.Get(), 6, L"", L"");
    EXPECT_EQ(ids, (std::vector<DISPID>{3, 5}));
}

TEST_F(AxHostTest, KeyboardMessagesForTheControlReachItsTranslateAccelerator)
{
    AxHost host;
    ASSERT_TRUE(CreateHost(host));
    ASSERT_TRUE(host.CreateControl(kAxTestControlClass, TestControlPath(), nullptr));
    HWND control = host.ControlWindow();
    struct Case {
        const char* name;
        HWND window;
        UINT message;
        WPARAM key;
        bool consumed;
    } cases[] = {
        {"F5 down in the control", control, WM_KEYDOWN, VK_F5, true},
        {"F5 down in the host", host.Handle(), WM_KEYDOWN, VK_F5, true},
        {"another key", control, WM_KEYDOWN, 'A', false},
        {"F5 up", control, WM_KEYUP, VK_F5, false},
        {"F5 down outside the host", frame.Handle(), WM_KEYDOWN, VK_F5, false},
        {"not a keyboard message", control, WM_MOUSEMOVE, VK_F5, false},
    };
    LONG consumed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The message is built directly and never posted; TranslateAccelerator only inspects it.
        // The window decides whether the host forwards it, and the control consumes only
        // WM_KEYDOWN with VK_F5.
        MSG msg{c.window, c.message, c.key, 0, 0, {0, 0}};
        // True only when the window is the host or inside it and the control returned S_OK; the
        // frame case shows that keys for windows outside the host are not passed on.
        EXPECT_EQ(host.TranslateAccelerator(&msg), c.consumed);
        consumed += c.consumed ? 1 : 0;
        // The control's Accelerators property counts only the keys it consumed, so it rises by one
        // exactly for the cases marked true.
        EXPECT_EQ(IntegerProperty(host.Dispatch().Get(), L"Accelerators"), consumed);
    }
}

TEST_F(AxHostTest, FocusGivenToTheHostGoesToTheControl)
{
    AxHost host;
    ASSERT_TRUE(CreateHost(host));
    ASSERT_TRUE(host.CreateControl(kAxTestControlClass, TestControlPath(), nullptr));
    // The frame is brought to the foreground first; the host is then expected to hand the focus it
    // receives on to the control's window.
    SetForegroundWindow(frame.Handle());
    SetFocus(host.Handle());
    EXPECT_EQ(GetFocus(), host.ControlWindow());
}

TEST_F(AxHostTest, AControlThatCannotBeMadeLeavesNothingBehind)
{
    static constexpr CLSID kUnknownClass = {
        0x6b1f4e2a, 0x9c3d, 0x4d8b, {0xa7, 0xe1, 0x3f, 0x52, 0xc0, 0xd9, 0xb8, 0x98}};
    struct Case {
        const char* name;
        const CLSID* clsid;
        std::wstring file;
        HRESULT expected;
    } cases[] = {
        {"a file that is not there", &kAxTestControlClass, TestControlPath() + L".missing",
         HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND)},
        {"a library that is no control", &kAxTestControlClass, L"user32.dll", CO_E_ERRORINDLL},
        {"a class the file does not serve", &kUnknownClass, TestControlPath(), CLASS_E_CLASSNOTAVAILABLE},
        {"a class nobody registered", &kUnknownClass, L"", REGDB_E_CLASSNOTREG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AxHost host;
        ASSERT_TRUE(CreateHost(host));
        HRESULT hr = S_OK;
        EXPECT_FALSE(host.CreateControl(*c.clsid, c.file, &hr));
        EXPECT_EQ(hr, c.expected) << std::hex << hr;
        EXPECT_FALSE(host.Control());
        // Whatever stage failed, no site object may still be referenced.
        EXPECT_EQ(host.SiteReferences(), 0);
    }
    // None of the failures left an object of the DLL alive.
    EXPECT_EQ(module.LiveObjects(), 0);

    AxHost unborn;
    HRESULT hr = S_OK;
    // A host that has no window yet refuses before loading anything.
    EXPECT_FALSE(unborn.CreateControl(kAxTestControlClass, TestControlPath(), &hr)) << "no window yet";
    EXPECT_EQ(hr, E_UNEXPECTED);

    AxHost twice;
    ASSERT_TRUE(CreateHost(twice));
    ASSERT_TRUE(twice.CreateControl(kAxTestControlClass, TestControlPath(), nullptr));
    HWND first = twice.ControlWindow();
    // A host holds one control; a second CreateControl is refused and the first control and its
    // window stay.
    EXPECT_FALSE(twice.CreateControl(kAxTestControlClass, TestControlPath(), &hr)) << "one control per host";
    EXPECT_EQ(hr, E_UNEXPECTED);
    EXPECT_EQ(twice.ControlWindow(), first);
    // One live object: the first control, with the second attempt having created none.
    EXPECT_EQ(module.LiveObjects(), 1);
}

// Without the fixture's own reference to the DLL: the host is the only one
// that holds it.
TEST(AxHostEnd, EndingTheHostOrItsParentEndsTheControlAndUnloadsItsFile)
{
    // Without a ControlModule, the host's own load is the only thing keeping the DLL in memory.
    OleScope ole;
    ASSERT_TRUE(ole.Ok());
    CWindow::RegisterClass(Frame::kClass);
    AxHost::RegisterClass();
    enum class End { kHostObject, kParentWindow };
    for (End end : {End::kHostObject, End::kParentWindow}) {
        SCOPED_TRACE(end == End::kHostObject ? "host object deleted" : "parent window destroyed");
        Frame frame;
        ASSERT_TRUE(frame.Create(Frame::kClass, 0, L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        HWND hostWindow = nullptr;
        {
            AxHost host;
            hostWindow = host.Create(AxHost::kClassName, 0, L"", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200,
                                     frame.Handle(), nullptr);
            ASSERT_TRUE(hostWindow);
            ASSERT_TRUE(host.CreateControl(kAxTestControlClass, TestControlPath(), nullptr));
            // The DLL is loaded while its control lives.
            ASSERT_TRUE(GetModuleHandleW(TestControlPath().c_str()));
            ASSERT_EQ(ThreadWindowsOfClass(kAxTestControlWindowClass).size(), 1u);
            // Here the parent is destroyed while the AxHost object still exists; the host window
            // goes with it, and the host must end the control when it gets WM_DESTROY.
            if (end == End::kParentWindow) {
                DestroyWindow(frame.Handle());
                EXPECT_FALSE(host.Control()) << "ended on WM_DESTROY";
                EXPECT_EQ(host.SiteReferences(), 0);
            }
        }
        // After the scope ends the host window is gone on both paths, as are all control windows
        // and host windows of the thread.
        EXPECT_FALSE(IsWindow(hostWindow));
        EXPECT_TRUE(ThreadWindowsOfClass(kAxTestControlWindowClass).empty());
        EXPECT_TRUE(ThreadWindowsOfClass(AxHost::kClassName).empty());
        // Once the control is gone the DLL reports it can unload, and the host frees it.
        EXPECT_EQ(GetModuleHandleW(TestControlPath().c_str()), nullptr)
            << "the DLL said it can unload, and was unloaded";
    }
}

TEST(ControlFile, TheModuleStaysWhileAnObjectOfItLives)
{
    // Plain COM is enough here; no window or OLE container is involved.
    ComScope com;
    ControlFile file;
    HRESULT hr = S_OK;
    // A missing file fails with the loader's error and leaves nothing loaded.
    EXPECT_FALSE(file.Load(TestControlPath() + L".missing", &hr));
    EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
    EXPECT_FALSE(file.Loaded());

    ASSERT_TRUE(file.Load(TestControlPath(), &hr));
    HMODULE module = file.Module();
    ComPtr<IUnknown> object;
    ASSERT_EQ(file.CreateInstance(kAxTestControlClass, &object), S_OK);
    ASSERT_TRUE(object);
    // While the object lives the DLL refuses to unload, and Unload keeps it at the same module
    // handle.
    EXPECT_FALSE(file.CanUnloadNow());
    EXPECT_FALSE(file.Unload()) << "an object lives";
    EXPECT_EQ(GetModuleHandleW(TestControlPath().c_str()), module);
    // With the last reference released, the DLL agrees to unload and is actually freed.
    object.Reset();
    EXPECT_TRUE(file.CanUnloadNow());
    EXPECT_TRUE(file.Unload());
    EXPECT_FALSE(file.Loaded());
    EXPECT_EQ(GetModuleHandleW(TestControlPath().c_str()), nullptr);
}

} // namespace
