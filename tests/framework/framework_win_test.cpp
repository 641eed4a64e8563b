// The framework core under the real system: the profile in the registry, the
// window and dialog bases, and the application's message loop.
#include "framework/app_win.h"
#include "framework/com_win.h"
#include "framework/dialog_win.h"
#include "framework/handle_win.h"
#include "framework/profile_win.h"
#include "framework/window_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A profile of its own, removed afterwards.
class ProfileTest : public ::testing::Test {
protected:
    // Each test process gets its own profile name under a shared registry key, so tests running
    // side by side never share values; the destructor deletes exactly that tree.
    ProfileTest()
    {
        profile.SetRegistryKey("Zelph Framework Tests");
        profile.SetProfileName(std::string("Profile ") + std::to_string(GetCurrentProcessId()));
    }
    // Only this process's profile: tests run side by side.
    ~ProfileTest() override
    {
        // The key is built by hand to match the path SectionPath reports for this registry key and
        // profile name; RegDeleteTreeW removes it together with every section below it.
        std::wstring key = L"Software\\Zelph Framework Tests\\Profile " + std::to_wstring(GetCurrentProcessId());
        RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    }
    Profile profile;
};

// Each value is written and then read back with a default that differs from it, so a read that
// fell back to the default would fail. The cases are an empty string, bytes above 0x7F, 5000
// characters, both ends of the 32-bit range, and binary data of 300 bytes and of zero bytes.
TEST_F(ProfileTest, ValuesRoundTripUnderTheSectionKey)
{
    EXPECT_EQ(profile.SectionPath("Settings"),
              "Software\\Zelph Framework Tests\\Profile " + std::to_string(GetCurrentProcessId()) + "\\Settings");
    struct StringCase {
        const char* entry;
        std::string value;
    } strings[] = {{"plain", "hello"}, {"empty", ""}, {"code page", "caf\xE9 \x80"}, {"long", std::string(5000, 'x')}};
    for (const auto& c : strings) {
        SCOPED_TRACE(c.entry);
        ASSERT_TRUE(profile.WriteString("Settings", c.entry, c.value));
        EXPECT_EQ(profile.GetString("Settings", c.entry, "missing"), c.value);
    }
    for (int v : {0, 1, -1, 0x7FFFFFFF, -0x7FFFFFFF - 1}) {
        ASSERT_TRUE(profile.WriteInt("Settings", "number", v));
        EXPECT_EQ(profile.GetInt("Settings", "number", 42), v);
    }
    // bytes[i] is i * 7 cut to eight bits, so the data wraps and covers many byte values: i = 40
    // gives 280, which is stored as 24.
    std::vector<std::uint8_t> bytes(300);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_TRUE(profile.WriteBinary("Settings", "Options", bytes.data(), bytes.size()));
    EXPECT_EQ(profile.GetBinary("Settings", "Options"), bytes);
    // A zero-length write with null data succeeds and reads back as a present, empty vector,
    // whereas a missing entry tests false.
    ASSERT_TRUE(profile.WriteBinary("Settings", "none", nullptr, 0));
    EXPECT_EQ(profile.GetBinary("Settings", "none"), std::vector<std::uint8_t>());
}

// Reads are typed. The string "12" is not taken as an int, and an int is not taken as a string, so
// both reads give the default. Deleting an entry that is already gone still returns true.
TEST_F(ProfileTest, MissingValuesAndOtherTypesGiveTheDefault)
{
    EXPECT_EQ(profile.GetString("Nowhere", "x", "default"), "default");
    EXPECT_EQ(profile.GetInt("Nowhere", "x", 9), 9);
    EXPECT_FALSE(profile.GetBinary("Nowhere", "x"));
    ASSERT_TRUE(profile.WriteString("S", "text", "12"));
    EXPECT_EQ(profile.GetInt("S", "text", 9), 9);
    EXPECT_FALSE(profile.GetBinary("S", "text"));
    ASSERT_TRUE(profile.WriteInt("S", "n", 3));
    EXPECT_EQ(profile.GetString("S", "n", "d"), "d");
    EXPECT_TRUE(profile.DeleteEntry("S", "n"));
    EXPECT_EQ(profile.GetInt("S", "n", 9), 9);
    EXPECT_TRUE(profile.DeleteEntry("S", "n")) << "deleting what is gone succeeds";
}

// Without SetRegistryKey the profile has no location: SectionPath is empty, writes fail and reads
// give the default, even though a profile name is set.
TEST(Profile, WithoutARegistryKeyNothingIsReadOrWritten)
{
    Profile none;
    none.SetProfileName("SCR.INI");
    EXPECT_EQ(none.SectionPath("Settings"), "");
    EXPECT_FALSE(none.WriteString("Settings", "a", "b"));
    EXPECT_FALSE(none.WriteInt("Settings", "a", 1));
    EXPECT_EQ(none.GetString("Settings", "a", "d"), "d");
}

// A window that logs what it sees and may own itself.
class LogWindow : public CWindow {
public:
    // log_ is a reference, so the vector must outlive the window, including a self-owning window
    // that deletes itself from OnFinalMessage.
    explicit LogWindow(std::vector<std::string>& log, bool ownsItself = false) : log_(log), ownsItself_(ownsItself) {}
    ~LogWindow() override { log_.push_back("deleted"); }

    static constexpr const wchar_t* kClass = L"ZelphFrameworkTestWindow";

protected:
    // WM_APP answers 7 so a test can see that SendMessage's result comes through HandleMessage;
    // every other message goes to Default.
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_CREATE: return OnCreate();
        case WM_APP: log_.push_back("app " + std::to_string(wParam)); return 7;
        case WM_DESTROY: log_.push_back("destroy"); return 0;
        }
        return Default(message, wParam, lParam);
    }
    // Runs after the window's last message. A self-owning window deletes itself here, which is why
    // "final" is always logged before "deleted", and nothing may touch the object after this
    // returns.
    void OnFinalMessage() override
    {
        log_.push_back("final");
        if (ownsItself_)
            delete this;
    }

private:
    // Records whether FromHandle already maps the new handle to this object while WM_CREATE is
    // handled, which shows that attachment happens before WM_CREATE arrives.
    LRESULT OnCreate()
    {
        log_.push_back(FromHandle(Handle()) == this ? "create: attached" : "create: not attached");
        return 0;
    }

    std::vector<std::string>& log_;
    bool ownsItself_;
};

class Windows : public ::testing::Test {
protected:
    // Every test of this fixture registers the class again and expects true, so RegisterClass must
    // accept a class that is already registered.
    Windows() { EXPECT_TRUE(CWindow::RegisterClass(LogWindow::kClass)); }
    std::vector<std::string> log;
};

// The object is found through FromHandle while its window lives, and Handle() is null once
// DestroyWindow returns. A window that was not created through CWindow maps to nullptr.
TEST_F(Windows, TheObjectIsAttachedFromCreationToTheFinalMessage)
{
    LogWindow window(log);
    HWND hwnd = window.Create(LogWindow::kClass, 0, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(window.Handle(), hwnd);
    EXPECT_EQ(SendMessageW(hwnd, WM_APP, 5, 0), 7);
    EXPECT_EQ(CWindow::FromHandle(hwnd), &window);
    EXPECT_EQ(CWindow::FromHandle(GetDesktopWindow()), nullptr) << "not one of ours";
    DestroyWindow(hwnd);
    EXPECT_EQ(window.Handle(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"create: attached", "app 5", "destroy", "final"}));
}

// The test never deletes the object; DestroyWindow alone ends with "deleted" logged and the handle
// invalid.
TEST_F(Windows, AWindowThatOwnsItselfIsDeletedAfterItsLastMessage)
{
    auto* window = new LogWindow(log, true);
    HWND hwnd = window->Create(LogWindow::kClass, 0, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    ASSERT_TRUE(hwnd);
    DestroyWindow(hwnd);
    EXPECT_EQ(log, (std::vector<std::string>{"create: attached", "destroy", "final", "deleted"}));
    EXPECT_FALSE(IsWindow(hwnd));
}

// Only the first and last entries are checked. "deleted" being last means nothing was logged after
// LogWindow's destructor body ran, and the handle is invalid afterwards.
TEST_F(Windows, DeletingTheObjectDestroysItsWindow)
{
    HWND hwnd;
    {
        LogWindow window(log);
        hwnd = window.Create(LogWindow::kClass, 0, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
        ASSERT_TRUE(hwnd);
    }
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(log.front(), "create: attached");
    EXPECT_EQ(log.back(), "deleted");
}

// An application whose steps are set by the test.
class TestApp : public CWinApp {
public:
    // kFail creates a main window but makes InitInstance return false. kNoWindow returns true
    // without creating a window. The last two start the loop and choose how the second idle round
    // ends it.
    enum class Start { kFail, kNoWindow, kWindowQuitFromIdle, kWindowClosedFromIdle };
    explicit TestApp(Start start) : start_(start) { CWindow::RegisterClass(LogWindow::kClass); }

    bool InitInstance() override
    {
        log.push_back("init");
        if (start_ == Start::kNoWindow)
            return true;
        window_ = std::make_unique<LogWindow>(log);
        SetMainWindow(window_->Create(LogWindow::kClass, 0, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        return start_ != Start::kFail;
    }
    // Returns true while count < 2. At count 2 in the first round it posts WM_APP, and the arrival
    // of that message restarts the count, giving 0,1,2,0,1,2. In the second round it either posts
    // quit with code 7 or closes the main window.
    bool OnIdle(long count) override
    {
        counts.push_back(count);
        if (count == 2) {
            // A message restarts the count; the second time round the run ends.
            if (++rounds_ == 1) {
                PostMessageW(MainWindow(), WM_APP, 1, 0);
            } else if (start_ == Start::kWindowQuitFromIdle) {
                PostQuitMessage(7);
            } else {
                PostMessageW(MainWindow(), WM_CLOSE, 0, 0);
            }
        }
        return count < 2;
    }
    // The log entry comes first; the base result is passed on unchanged.
    int ExitInstance() override
    {
        log.push_back("exit");
        return CWinApp::ExitInstance();
    }

    std::vector<std::string> log;
    std::vector<long> counts;

private:
    Start start_;
    int rounds_ = 0;
    // Owns the main window's object, and lives as long as the app, so the object is still valid
    // when the loop destroys its window.
    std::unique_ptr<LogWindow> window_;
};

// With kFail, Run returns 0, never idles, and destroys the main window before ExitInstance.
// Current() points at the live app and is null once it has gone. With kNoWindow, Run returns 0
// with only init and exit logged.
TEST(Application, RunFollowsTheResultOfInitInstance)
{
    {
        TestApp app(TestApp::Start::kFail);
        EXPECT_EQ(CWinApp::Current(), &app);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(app.log, (std::vector<std::string>{"init", "create: attached", "destroy", "final", "exit"}))
            << "the main window is destroyed before the exit";
        EXPECT_TRUE(app.counts.empty());
        MSG quit;
        // A WM_QUIT left in this thread's queue would end the next message loop at once.
        EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "no quit left for a later loop";
    }
    EXPECT_EQ(CWinApp::Current(), nullptr);
    {
        TestApp app(TestApp::Start::kNoWindow);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(app.log, (std::vector<std::string>{"init", "exit"}));
        EXPECT_TRUE(app.counts.empty()) << "no message loop without a main window";
    }
}

// The 7 from PostQuitMessage becomes Run's result. No "destroy" appears before "exit", because the
// main window is still alive when the loop stops.
TEST(Application, TheIdleCountRestartsAfterAMessageAndQuitGivesTheExitCode)
{
    TestApp app(TestApp::Start::kWindowQuitFromIdle);
    EXPECT_EQ(app.Run(), 7);
    EXPECT_EQ(app.counts, (std::vector<long>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(app.log, (std::vector<std::string>{"init", "create: attached", "app 1", "exit"}));
}

// WM_CLOSE destroys the main window, which ends the loop with 0 and clears MainWindow.
TEST(Application, DestroyingTheMainWindowEndsTheLoop)
{
    TestApp app(TestApp::Start::kWindowClosedFromIdle);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.MainWindow(), nullptr);
    EXPECT_EQ(app.log, (std::vector<std::string>{"init", "create: attached", "app 1", "destroy", "final", "exit"}));
}

// A dialog template in memory: one edit control (100) and one check box (101).
std::vector<WORD> TwoControlTemplate()
{
    // Every DLGITEMTEMPLATE must start on a DWORD boundary, and t holds WORDs, so an odd size gets
    // one pad word. The header is 12 words, so the first item needs no pad. Each item is 13 words,
    // so the second item starts after one pad word, at word 26.
    std::vector<WORD> t;
    auto dword = [&](DWORD v) {
        t.push_back(LOWORD(v));
        t.push_back(HIWORD(v));
    };
    auto align = [&] {
        if (t.size() % 2)
            t.push_back(0);
    };
    auto item = [&](DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom) {
        align();
        dword(style);
        dword(0);
        for (short v : {x, y, cx, cy})
            t.push_back(static_cast<WORD>(v));
        t.push_back(id);
        // 0xFFFF followed by an atom names a predefined class: 0x0081 is Edit and 0x0080 is
        // Button.
        t.push_back(0xFFFF);
        t.push_back(atom);
        t.push_back(0);  // no text
        t.push_back(0);  // no creation data
    };
    dword(WS_POPUP | WS_CAPTION | DS_MODALFRAME);
    dword(0);
    t.push_back(2);  // items
    for (short v : {0, 0, 100, 60})
        t.push_back(static_cast<WORD>(v));
    t.push_back(0);  // no menu
    t.push_back(0);  // default class
    t.push_back(0);  // no title
    item(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 5, 5, 90, 12, 100, 0x0081);
    item(WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 5, 20, 90, 12, 101, 0x0080);
    return t;
}

// OnInitDialog fills the controls and posts an IDOK click, so the modal loop ends without user
// input. OnOK reads the controls before CDialog::OnOK ends the dialog.
class ExchangeDialog : public CDialog {
public:
    std::string text;
    std::optional<int> number;
    bool checked = false;
    std::string initialText;

protected:
    bool OnInitDialog() override
    {
        SetItemText(100, initialText);
        SetChecked(101, true);
        PostMessageW(Handle(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
    }
    void OnOK() override
    {
        text = ItemText(100);
        number = ItemInt(100);
        checked = IsChecked(101);
        CDialog::OnOK();
    }
};

TEST(Dialogs, DataExchangeReadsBackWhatWasSet)
{
    std::vector<WORD> dialogTemplate = TwoControlTemplate();
    // The cases show ItemInt accepting surrounding spaces and a sign ("  -42 " gives -42), and
    // giving nullopt for empty, non-numeric or trailing-text input such as "12x". The text with a
    // byte above 0x7F round-trips through the edit control unchanged.
    struct Case {
        std::string text;
        std::optional<int> number;
    } cases[] = {{"caf\xE9", std::nullopt}, {"  -42 ", -42}, {"", std::nullopt}, {"12x", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ExchangeDialog dialog;
        dialog.initialText = c.text;
        EXPECT_EQ(dialog.DoModalIndirect(nullptr, reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data())), IDOK);
        EXPECT_EQ(dialog.text, c.text);
        EXPECT_EQ(dialog.number, c.number);
        EXPECT_TRUE(dialog.checked);
        // Once DoModalIndirect returns, the object is detached from its handle.
        EXPECT_EQ(dialog.Handle(), nullptr);
    }
}

// Moving an owner hands over the handle and empties the source. Reset closes the handle, as
// GetHandleInformation failing on the raw value shows. A default FileHandle holds
// INVALID_HANDLE_VALUE and tests false.
TEST(Handles, OwnersGiveBackExactlyOnce)
{
    KernelHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event);
    HANDLE raw = event.Get();
    KernelHandle moved(std::move(event));
    EXPECT_FALSE(event);
    EXPECT_EQ(moved.Get(), raw);
    moved.Reset();
    DWORD flags;
    EXPECT_FALSE(GetHandleInformation(raw, &flags)) << "closed";

    FileHandle none;
    EXPECT_FALSE(none) << "INVALID_HANDLE_VALUE is no file";

    ComScope com;
    EXPECT_TRUE(com.Ok());
    Bstr text(L"abc");
    Bstr copy = text;
    EXPECT_EQ(copy.View(), L"abc");
    // The copy holds its own string, not the same BSTR.
    EXPECT_NE(copy.Get(), text.Get());
    Variant v;
    V_VT(v.Put()) = VT_BSTR;
    // Detach passes the string to the variant so the temporary Bstr does not free it; the copy w
    // must then hold a readable "xyz".
    V_BSTR(v.Get()) = Bstr(L"xyz").Detach();
    Variant w = v;
    EXPECT_EQ(std::wstring(V_BSTR(w.Get())), L"xyz");
}

} // namespace
