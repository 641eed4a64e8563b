// Application as scripts see it, apart from its timers: the constant members,
// the command line, the movie control's base path (on the real control), the
// trace output file, the cursor, the mouse capture and focus of the control's
// window, messages, file associations and the three events.
#include "tests/script/host/application_fixture_win.h"

#include "control/moviectl_h.h"
#include "framework/com_win.h"
#include "framework/handle_win.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zelph::test {
namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Run returns the result as scripts would show it, so strings come back quoted. Writes to the
// constant members are ignored, and cmdLine stays a string after an assignment. Application gives
// the same object whether it is called with new or without. An unknown member reads as undefined,
// and onGetMovie starts as null.
TEST_F(ApplicationTest, ConstantMembers)
{
    struct Case {
        const char* source;
        const char* result;
    } cases[] = {
        {"Application.toString()", "\"[object Application]\""},
        {"Application.isScr", "true"},
        {"Application.isPreview", "false"},
        {"Application.traceWnd", "null"},
        {"Application.Preferences === _Preferences_", "true"},
        {"Application.isScr = false; Application.isScr", "true"},  // read-only: ignored
        {"Application.cmdLine = 1; typeof Application.cmdLine", "\"string\""},
        {"new Application().isScr", "true"},
        {"Application().toString()", "\"[object Application]\""},
        {"Application.nothing", "undefined"},
        {"Application.onGetMovie", "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.source), c.result) << c.source;
    // Other names are not the class's: the machine's warning.
    EXPECT_EQ(TakeTrace(), "Warning: using undefined property \"nothing\"\r\n");
}

TEST_F(ApplicationTest, CommandLineAndItsItems)
{
    // Run's result must equal the process's own command line, unchanged.
    std::wstring line = GetCommandLineW();
    // The wide string is copied unit by unit into a u16string; on Windows wchar_t is 16 bits, so
    // no unit changes.
    EXPECT_EQ(Run("Application.cmdLine"), Show(NewString(ctx, std::u16string(line.begin(), line.end()))));
    // The test program's own arguments, as the C library split them (none
    // of them has quotes or blanks of its own).
    std::string expected = "[";
    // Starts at 1 to skip the program name; with no arguments the expected text is "[]".
    for (int i = 1; i < __argc; ++i)
        expected += std::string(i > 1 ? ", " : "") + "\"" + __argv[i] + "\"";
    EXPECT_EQ(Run("Application.cmdItems"), expected + "]");
}

// The movie control as the player holds it, made from its DLL.
class ApplicationBasePathTest : public ApplicationTest {
protected:
    // Loads the control's DLL from the path built in as ZELPH_MOVIECTL_DLL. It gets the class
    // factory through DllGetClassObject, creates an IMovieControl, and gives the host application
    // a plain pointer to it.
    void SetUp() override
    {
        ASSERT_TRUE(ole_.Ok());
        library_.Reset(LoadLibraryW(std::filesystem::path(ZELPH_MOVIECTL_DLL).wstring().c_str()));
        ASSERT_TRUE(library_);
        auto getClassObject = ProcAddress<HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**)>(
            library_.Get(), "DllGetClassObject");
        ASSERT_TRUE(getClassObject);
        ComPtr<IClassFactory> factory;
        ASSERT_EQ(getClassObject(CLSID_MovieControl, IID_IClassFactory, factory.PutVoid()), S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IMovieControl, control_.PutVoid()), S_OK);
        app.movieControl = control_.Get();
    }
    // The application's pointer is cleared before the control is released, so it never points at a
    // freed control.
    void TearDown() override
    {
        app.movieControl = nullptr;
        control_ = ComPtr<IMovieControl>();
    }

    // Reads the control's Base property; this is what setBasePath is checked against.
    std::wstring Base()
    {
        Bstr base;
        control_->get_Base(base.Put());
        return std::wstring(base.View());
    }

    static std::wstring Url(const std::string& folder)
    {
        std::wstring url = L"file:///";
        for (char c : folder)
            url += c == '\\' ? L'/' : static_cast<wchar_t>(c);
        if (url.back() != L'/')
            url += L'/';
        return url;
    }

    // Members are destroyed in reverse order, so the control is released first, then the library
    // is unloaded, then OLE ends.
    OleScope ole_;
    Library library_;
    ComPtr<IMovieControl> control_;
};

TEST_F(ApplicationBasePathTest, FoldersBecomeTheControlsBase)
{
    const std::string data = TempPath("Data");
    std::filesystem::create_directories(data);
    app.executablePath = "C:\\saver\\saver.scr";
    app.workingFolder = TempPath("work") + "\\";
    std::filesystem::create_directories(app.workingFolder);
    app.moviePaths = {"D:\\films\\first.swf", "E:\\second.swf"};

    // Cases run in order on one control, so each expected base is the one left after that call. A
    // folder with or without a trailing backslash gives the same URL. No argument uses the
    // executable's folder, and "Movies" uses the first movie's folder; names are matched without
    // regard to case. "ATTACHMENTS" with no attachments moves the base back to the executable's
    // folder.
    struct Case {
        std::string call;
        std::wstring base;
    } cases[] = {
        {"Application.setBasePath(" + Quote(data) + ")", Url(data)},
        {"Application.setBasePath(" + Quote(data + "\\") + ")", Url(data)},
        {"Application.setBasePath()", L"file:///C:/saver/"},
        {"Application.setBasePath(\"Movies\")", L"file:///D:/films/"},
        {"Application.setBasePath(\"ATTACHMENTS\")", L"file:///C:/saver/"},  // no attachments
        // Names of no folder, and other types, change nothing.
        {"Application.setBasePath(" + Quote(data + "\\missing") + ")", L"file:///C:/saver/"},
        {"Application.setBasePath(" + Quote(data + "\\..\\Data\\x.swf") + ")", L"file:///C:/saver/"},
        {"Application.setBasePath(5)", L"file:///C:/saver/"},
        {"Application.setBasePath(null)", L"file:///C:/saver/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.call), "undefined") << c.call;
        EXPECT_EQ(Base(), c.base) << c.call;
    }
    // getBasePath returns the base as a string in the same URL form.
    EXPECT_EQ(Run("Application.getBasePath()"), "\"file:///C:/saver/\"");

    // With attachments, their folder in the working folder, made on first need.
    app.hasAttachments = true;
    // With attachments, the base becomes the "_extra" folder in the working folder, which the call
    // creates.
    Run("Application.setBasePath(\"attachments\")");
    EXPECT_EQ(Base(), Url(app.workingFolder + "_extra\\"));
    EXPECT_TRUE(std::filesystem::is_directory(app.workingFolder + "_extra"));

    // Without movies, "movies" names nothing.
    app.moviePaths.clear();
    // With no movies, "movies" leaves the base at the attachments folder.
    Run("Application.setBasePath(\"movies\")");
    EXPECT_EQ(Base(), Url(app.workingFolder + "_extra\\"));
}

TEST_F(ApplicationTest, WithoutAControlThereIsNoBase)
{
    // With no movie control, getBasePath is null and setBasePath sets nothing.
    EXPECT_EQ(Run("Application.getBasePath()"), "null");
    EXPECT_EQ(Run("Application.setBasePath(); Application.getBasePath()"), "null");
    // Removes the host application entirely; it is put back so TearDown and later runs still have
    // it.
    SetHostApplication(nullptr);
    EXPECT_EQ(Run("Application.setBasePath(\"movies\"); Application.getBasePath()"), "null");
    SetHostApplication(&app);
}

TEST_F(ApplicationTest, TraceToFileWritesTheTraceOutputThere)
{
    const std::string path = TempPath("trace.txt");
    // Old file contents must be gone afterwards, so traceToFile truncates the file.
    std::ofstream(path, std::ios::binary) << "old text that goes";
    EXPECT_EQ(Run("Application.traceToFile(" + Quote(path) + "); trace(\"one\"); trace(\"two \", 2);"),
              "undefined");
    // Trace arguments are joined without separators, each call ends in "\r\n", and nothing reaches
    // TakeTrace.
    EXPECT_EQ(ReadFile(path), "one\r\ntwo 2\r\n");
    EXPECT_EQ(TakeTrace(), "");  // the output went to the file instead

    // A new engine writes to the same file: it lives until the next call.
    {
        // A second engine with the screensaver host classes writes to the file still open.
        // traceToFile with no argument then stops file output, so "lost" is not written.
        EngineOptions options;
        options.hostClasses = ScreensaverHostRegistrations();
        EnginePtr next(CreateEngine(&options));
        ASSERT_TRUE(next);
        EXPECT_EQ(RunText(next.get(), "trace(\"three\"); Application.traceToFile(); trace(\"lost\");"),
                  RunOutcome::kDone);
    }
    EXPECT_EQ(ReadFile(path), "one\r\ntwo 2\r\nthree\r\n");

    // A file that cannot be opened leaves no trace output.
    NewHostEngine();
    // A folder cannot be opened as a file, so the trace output goes nowhere, neither to the file
    // nor to TakeTrace.
    EXPECT_EQ(Run("Application.traceToFile(" + Quote(Folder().string()) + "); trace(\"nowhere\");"), "undefined");
    EXPECT_EQ(TakeTrace(), "");

    // The shell closes it at the end.
    Run("Application.traceToFile(" + Quote(path) + "); trace(\"last\");");
    // After CloseTraceOutput later traces reach neither file, and reopening truncated the file, so
    // only "last" remains.
    CloseTraceOutput();
    Run("trace(\"after\");");
    EXPECT_EQ(ReadFile(path), "last\r\n");
}

// A 32x32 monochrome cursor file with its hot spot at (3, 5).
void WriteCursorFile(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    // Writes low byte first (little-endian), as the cursor format needs.
    auto u16 = [&](unsigned v) { bytes.insert(bytes.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); };
    // A 32-bit value is written as two 16-bit halves, the low half first.
    auto u32 = [&](unsigned v) { u16(v & 0xFFFF); u16(v >> 16); };
    u16(0); u16(2); u16(1);                                   // cursor directory, one image
    bytes.insert(bytes.end(), {32, 32, 2, 0}); u16(3); u16(5);
    // Image size is 304 bytes (40 header, 8 colour table, 128 image, 128 mask); it starts at
    // offset 22, after the 6-byte directory header and the 16-byte entry.
    u32(40 + 8 + 128 + 128); u32(22);
    // The bitmap height is 64, twice 32, because the image and the mask are stacked in one bitmap.
    u32(40); u32(32); u32(64); u16(1); u16(1); u32(0); u32(0); u32(0); u32(0); u32(0); u32(0);
    u32(0x000000); u32(0xFFFFFF);                             // colour table
    // 128 bytes is 32 rows of 4 bytes at one bit per pixel.
    for (int i = 0; i < 128; ++i) bytes.push_back(i < 64 ? 0xF0 : 0x00);  // image
    for (int i = 0; i < 128; ++i) bytes.push_back(i < 64 ? 0x00 : 0xFF);  // mask
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The cursor's display count now (ShowCursor moves it; this puts it back).
int DisplayCount()
{
    // ShowCursor(TRUE) returns the count after adding one, so 1 is taken off; if the count is 0,
    // it returns 1 and the result is 0.
    const int count = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    return count;
}

TEST_F(ApplicationTest, CursorHidesLoadsAndForgets)
{
    const std::string file = TempPath("hand.cur");
    WriteCursorFile(file);
    const int shown = DisplayCount();

    // "HIDE" lowers the display count by one and drops any cursor; reading the member gives
    // undefined.
    EXPECT_EQ(Run("Application.cursor = \"HIDE\"; Application.cursor"), "undefined");
    EXPECT_EQ(DisplayCount(), shown - 1);
    EXPECT_EQ(ApplicationCursor(), nullptr);

    // Loading a file raises the count back to where it started.
    Run("Application.cursor = " + Quote(file) + ";");  // shows it again, then loads
    EXPECT_EQ(DisplayCount(), shown);
    HCURSOR first = ApplicationCursor();
    ASSERT_NE(first, nullptr);

    // A name that is no file is looked up among the attachments.
    app.attachments["pointer.cur"] = file;
    Run("Application.cursor = \"pointer.cur\";");
    EXPECT_NE(ApplicationCursor(), nullptr);
    // Each load gives a new handle, even from the same file.
    EXPECT_NE(ApplicationCursor(), first);

    // Nothing to load keeps the cursor; other types are ignored; null forgets it.
    HCURSOR kept = ApplicationCursor();
    // A name with no file, a number and an object all leave the loaded cursor in place.
    Run("Application.cursor = \"missing.cur\"; Application.cursor = 5; Application.cursor = {};");
    EXPECT_EQ(ApplicationCursor(), kept);
    Run("Application.cursor = null;");
    EXPECT_EQ(ApplicationCursor(), nullptr);
    // Brings the display count back down to where the test found it.
    while (DisplayCount() > shown)
        ShowCursor(FALSE);
}

// Records the user messages it gets; answers wParam + 2 * lParam.
class RecordingWindow : public CWindow {
public:
    struct Call {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Call> calls;

    // Creates a message-only window (its parent is HWND_MESSAGE), so it has no size and is never
    // shown.
    bool Create()
    {
        RegisterClass(L"ZelphRecordingWindow");
        return CWindow::Create(L"ZelphRecordingWindow", 0, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
    }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // System messages below WM_USER get default handling and are not recorded.
        if (message < WM_USER)
            return Default(message, wParam, lParam);
        calls.push_back({message, wParam, lParam});
        // For wParam 5 and lParam 7 the answer is 5 + 14 = 19.
        return static_cast<LRESULT>(wParam + 2 * lParam);
    }
};

TEST_F(ApplicationTest, SendMessageTakesIntegersOnly)
{
    RecordingWindow window;
    ASSERT_TRUE(window.Create());
    // The script receives the window handle as a decimal integer.
    const std::string hwnd = std::to_string(reinterpret_cast<std::uintptr_t>(window.Handle()));
    struct Case {
        std::string args;
        const char* result;
        std::vector<RecordingWindow::Call> calls;
    } cases[] = {
        {hwnd + ", 1025, 5, 7", "19", {{1025, 5, 7}}},
        // Pointer-sized parameters and results (a 32-bit program keeps the low half).
        {hwnd + ", 1025, 1, 4886718345", sizeof(LPARAM) == 8 ? "9773436691" : "1183502099",
         {{1025, 1, static_cast<LPARAM>(0x123456789LL)}}},
        {hwnd + ", 1025, -1, -2", "-5", {{1025, WPARAM(-1), -2}}},
        // Parameters that are not integers are 0.
        {hwnd + ", 1026, \"5\", 2.5", "0", {{1026, 0, 0}}},
        {hwnd + ", 1027", "0", {{1027, 0, 0}}},
        // Without an integer window and message, nothing is sent.
        {hwnd + ", \"1025\", 5, 7", "undefined", {}},
        {"\"" + hwnd + "\", 1025, 5, 7", "undefined", {}},
        {"", "undefined", {}},
        {"0, 1025", "0", {}},  // no window: the system refuses
    };
    for (const Case& c : cases) {
        window.calls.clear();
        EXPECT_EQ(Run("Application.sendMessage(" + c.args + ")"), c.result) << c.args;
        // ASSERT stops the test before the index loop could read past the recorded calls.
        ASSERT_EQ(window.calls.size(), c.calls.size()) << c.args;
        for (std::size_t i = 0; i < c.calls.size(); ++i) {
            EXPECT_EQ(window.calls[i].message, c.calls[i].message) << c.args;
            EXPECT_EQ(window.calls[i].wParam, c.calls[i].wParam) << c.args;
            EXPECT_EQ(window.calls[i].lParam, c.calls[i].lParam) << c.args;
        }
    }
}

TEST_F(ApplicationTest, CaptureAndFocusGoToTheControlsWindow)
{
    TestFrame frame;
    ASSERT_TRUE(frame.Create(200, 100));
    // With no control window, captureMouse reads false and setting either member leaves the frame
    // without capture.
    EXPECT_EQ(Run("Application.captureMouse"), "false");  // no control window yet
    Run("Application.captureMouse = true; Application.setFocus = true;");
    EXPECT_NE(GetCapture(), frame.Handle());

    app.movieControlWindow = frame.Handle();
    // Once a control window is set, capture goes to it, and a false value such as 0 releases it.
    EXPECT_EQ(Run("Application.captureMouse = true; Application.captureMouse"), "true");
    EXPECT_EQ(GetCapture(), frame.Handle());
    EXPECT_EQ(Run("Application.captureMouse = 0; Application.captureMouse"), "false");
    EXPECT_EQ(GetCapture(), nullptr);

    // Focus is cleared first so setFocus starts out false; it then reads whether the window has
    // focus.
    SetFocus(nullptr);
    EXPECT_EQ(Run("Application.setFocus"), "false");
    EXPECT_EQ(Run("Application.setFocus = false; Application.setFocus"), "false");
    EXPECT_EQ(Run("Application.setFocus = true; Application.setFocus"), "true");
    EXPECT_EQ(GetFocus(), frame.Handle());
    // Cleared so later code does not use the window after the frame is destroyed.
    app.movieControlWindow = nullptr;
}

class ApplicationAssociateTest : public ApplicationTest {
protected:
    // The process id in each name keeps runs in different processes apart. The executable path
    // contains spaces so the quoting of the open command is tested.
    ApplicationAssociateTest()
        : suffix_(std::to_wstring(GetCurrentProcessId())), extension_(L".zelphtest" + suffix_),
          type_(L"ZelphTest" + suffix_ + L".Movie")
    {
        app.executablePath = "C:\\Program Files\\My Saver\\saver.scr";
    }
    ~ApplicationAssociateTest() override
    {
        // Removes both keys under the user's classes, including any the test created.
        RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\Classes\\" + extension_).c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\Classes\\" + type_).c_str());
    }

    // Each wide unit is cut to one char; the names built here use only ASCII.
    static std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
    std::string Call() { return Run("Application.associate(\"" + Narrow(extension_) + "\", \"" + Narrow(type_) + "\")"); }

    // The default value of a key under the user's classes; "-" when missing.
    static std::wstring Default(const std::wstring& key)
    {
        wchar_t text[512];
        // bytes holds the buffer size in bytes on input. A value too long for 512 units fails and
        // reads as "-".
        DWORD bytes = sizeof text;
        if (RegGetValueW(HKEY_CURRENT_USER, (L"Software\\Classes\\" + key).c_str(), nullptr, RRF_RT_REG_SZ, nullptr,
                         text, &bytes) != ERROR_SUCCESS)
            return L"-";
        return text;
    }
    static void SetDefault(const std::wstring& key, const std::wstring& text)
    {
        // The size is in bytes and includes the terminating null.
        RegSetKeyValueW(HKEY_CURRENT_USER, (L"Software\\Classes\\" + key).c_str(), nullptr, REG_SZ, text.c_str(),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }

    std::wstring suffix_, extension_, type_;
};

TEST_F(ApplicationAssociateTest, RegistersTheTypeForTheUserAndBindsAFreeExtension)
{
    // associate returns undefined. It writes the executable with ",1" as the icon, and the quoted
    // executable followed by "%1" as the open command. It then binds the extension to the type.
    EXPECT_EQ(Call(), "undefined");
    EXPECT_EQ(Default(type_ + L"\\DefaultIcon"), L"C:\\Program Files\\My Saver\\saver.scr,1");
    EXPECT_EQ(Default(type_ + L"\\shell\\open\\command"), L"\"C:\\Program Files\\My Saver\\saver.scr\" \"%1\"");
    EXPECT_EQ(Default(extension_), type_);
}

TEST_F(ApplicationAssociateTest, AnExtensionBoundToAnotherTypeIsLeftAlone)
{
    SetDefault(extension_, L"Other.Type");
    // Even when the extension is left bound to another type, the type itself is still registered.
    Call();
    EXPECT_EQ(Default(extension_), L"Other.Type");
    EXPECT_EQ(Default(type_ + L"\\DefaultIcon"), L"C:\\Program Files\\My Saver\\saver.scr,1");

    // Bound to its own name, or to nothing, counts as free.
    SetDefault(extension_, extension_);
    Call();
    EXPECT_EQ(Default(extension_), type_);
    SetDefault(extension_, L"");
    Call();
    EXPECT_EQ(Default(extension_), type_);
}

TEST_F(ApplicationAssociateTest, NeedsTwoNonEmptyStrings)
{
    for (const std::string& args : std::vector<std::string>{"", "\"" + Narrow(extension_) + "\"", "\"" + Narrow(extension_) + "\", 5",
                             "5, \"" + Narrow(type_) + "\"", "\"\", \"" + Narrow(type_) + "\"",
                             "\"" + Narrow(extension_) + "\", \"\""}) {
        // Each list of arguments lacking two non-empty strings writes nothing; both keys must
        // still be missing.
        EXPECT_EQ(Run("Application.associate(" + args + ")"), "undefined") << args;
        EXPECT_EQ(Default(extension_), L"-") << args;
        EXPECT_EQ(Default(type_ + L"\\DefaultIcon"), L"-") << args;
    }
}

// A handler chooses a value only if it returns something true (1 counts) and sets o.value to a
// string. Returning false or nothing, setting a number, throwing, or failing on a property access
// all choose nothing, as does a null handler.
TEST_F(ApplicationTest, ChoosingEventsGiveTheValueOfATrueHandler)
{
    struct Case {
        const char* handler;
        std::optional<std::string> chosen;
    } cases[] = {
        {"function(o) { o.value = \"C:\\\\films\\\\b.swf\"; return true; }", "C:\\films\\b.swf"},
        {"function(o) { o.value = \"x\" + 1; return 1; }", "x1"},
        {"function(o) { o.value = \"C:\\\\b.swf\"; return false; }", std::nullopt},
        {"function(o) { o.value = \"C:\\\\b.swf\"; }", std::nullopt},
        {"function(o) { o.value = 5; return true; }", std::nullopt},
        {"function(o) { return true; }", std::nullopt},
        {"function(o) { o.value = \"C:\\\\b.swf\"; throw \"no\"; }", std::nullopt},
        {"function(o) { return o.nothing.deeper; }", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        // The same handler is set for both events, so each case checks that both follow the same
        // rule.
        Run(std::string("Application.onGetMovie = ") + c.handler + "; Application.onGetFlashPlayer = " + c.handler);
        EXPECT_EQ(RaiseGetMovie(), c.chosen) << c.handler;
        EXPECT_EQ(RaiseGetFlashPlayer(), c.chosen) << c.handler;
    }
}

TEST_F(ApplicationTest, HandlersAreFunctionsOrNull)
{
    EXPECT_EQ(Run("function h(o) { o.value = \"a.swf\"; return true; } Application.onGetMovie = h;"
                  "Application.onGetMovie === h"),
              "true");
    // Other values are ignored; null clears.
    EXPECT_EQ(Run("Application.onGetMovie = 5; Application.onGetMovie = \"h\"; Application.onGetMovie === h"),
              "true");
    EXPECT_EQ(RaiseGetMovie(), "a.swf");
    EXPECT_EQ(Run("Application.onGetMovie = null; Application.onGetMovie"), "null");
    EXPECT_EQ(RaiseGetMovie(), std::nullopt);

    // The handlers belong to the context: a new one starts without them, and
    // none is left when the context goes.
    Run("Application.onGetMovie = h;");
    // A new host engine's context starts with a null handler.
    NewHostEngine();
    EXPECT_EQ(Run("Application.onGetMovie"), "null");
    EXPECT_EQ(RaiseGetMovie(), std::nullopt);
    Run("Application.onGetMovie = function(o) { o.value = \"b.swf\"; return true; };");
    // After the context closes no handler is left; RaiseMovieLoaded is then raised with no
    // context, and the test only needs it to return.
    CloseContext();
    EXPECT_EQ(RaiseGetMovie(), std::nullopt);
    RaiseMovieLoaded("c.swf");
}

TEST_F(ApplicationTest, MovieLoadedPassesThePath)
{
    Run("Application.onMovieLoaded = function(path) { trace(\"loaded \", path); return false; };");
    // The handler gets the path as its only argument, unchanged for both a local path and a URL.
    RaiseMovieLoaded("C:\\films\\a.swf");
    RaiseMovieLoaded("http://host/b.swf");
    EXPECT_EQ(TakeTrace(), "loaded C:\\films\\a.swf\r\nloaded http://host/b.swf\r\n");
}

} // namespace
} // namespace zelph::test
