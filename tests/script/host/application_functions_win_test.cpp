// The global application functions through the fake application: paths,
// movies, the profile, attachments, packaged modules, the message queue and
// the main window's Window object.
#include "tests/script/host/application_fixture_win.h"

#include <string>
#include <vector>

namespace zelph::test {
namespace {

// A script string as the outcome of a run shows it.
class ApplicationFunctionsTest : public ApplicationTest {
protected:
    // Builds a script string from the ANSI text and renders it with Show, the same form Run gives
    // its outcome in, so expected paths compare with results.
    std::string Text(const std::string& ansi) { return Show(StringFromAnsi(ctx, ansi)); }
};

// The folder keeps everything up to the last separator and ends in a backslash: "C:/saver/my.scr"
// gives "C:/saver\", so only the trailing separator changes.
TEST_F(ApplicationFunctionsTest, PathsOfTheExecutable)
{
    struct Case {
        const char* exe;
        const char* dir;
    } cases[] = {
        {"C:\\Program Files\\Saver\\my.scr", "C:\\Program Files\\Saver\\"},
        {"C:\\my.scr", "C:\\"},
        {"C:/saver/my.scr", "C:/saver\\"},
    };
    // Each case sets the fake application's path before both calls; the streamed path names the
    // failing case.
    for (const Case& c : cases) {
        app.executablePath = c.exe;
        EXPECT_EQ(Run("getAppDir()"), Text(c.dir)) << c.exe;
        EXPECT_EQ(Run("getExeName()"), Text(c.exe)) << c.exe;
    }

    // Without an application: this program's own.
    SetHostApplication(nullptr);
    wchar_t own[MAX_PATH];
    // GetModuleFileNameW returns the count of characters copied, without the terminator, which
    // bounds the expected string.
    const DWORD n = GetModuleFileNameW(nullptr, own, MAX_PATH);
    EXPECT_EQ(Run("getExeName()"), Show(NewString(ctx, std::u16string(own, own + n))));
    // This program's path isn't fixed, so only the shape is checked: the folder ends in a
    // backslash and begins the executable's name.
    EXPECT_EQ(Run("var d = getAppDir(); d.charAt(d.length - 1) == \"\\\\\" && getExeName().indexOf(d) == 0"), "true");
    SetHostApplication(&app);
}

TEST_F(ApplicationFunctionsTest, MoviesInListOrder)
{
    EXPECT_EQ(Run("getMovies()"), "[]");
    // The result keeps the list's order (b before a, not sorted); the URL's shown form is written
    // out directly.
    app.moviePaths = {"C:\\m\\b.swf", "C:\\m\\a.swf", "http://host/c.swf"};
    EXPECT_EQ(Run("getMovies()"),
              "[" + Text("C:\\m\\b.swf") + ", " + Text("C:\\m\\a.swf") + ", \"http://host/c.swf\"]");
    // Without an application there are no movies, so the list is empty again.
    SetHostApplication(nullptr);
    EXPECT_EQ(Run("getMovies()"), "[]");
    SetHostApplication(&app);
}

TEST_F(ApplicationFunctionsTest, ProfileStrings)
{
    app.profile[{"Options", "Speed"}] = "7";
    app.profile[{"Options", "Empty"}] = "";
    // An empty value reads as undefined, like a missing key; written values pass through toString
    // (12, an object, true); two arguments or a non-string section write nothing, and a fourth
    // argument is ignored.
    struct Case {
        const char* source;
        const char* result;
    } cases[] = {
        {"readProfile(\"Options\", \"Speed\")", "\"7\""},
        {"readProfile(\"Options\", \"Empty\")", "undefined"},
        {"readProfile(\"Options\", \"Missing\")", "undefined"},
        {"readProfile(\"Options\")", "undefined"},
        {"readProfile(\"Options\", 5)", "undefined"},
        {"writeProfile(\"Options\", \"Count\", 12)", "undefined"},
        {"readProfile(\"Options\", \"Count\")", "\"12\""},
        {"var o = {}; o.toString = function() { return \"made\" + 1; }; writeProfile(\"Options\", \"Obj\", o);"
         "readProfile(\"Options\", \"Obj\")",
         "\"made1\""},
        {"writeProfile(\"Options\", \"Speed\"); readProfile(\"Options\", \"Speed\")", "\"7\""},  // two arguments
        {"writeProfile(1, \"Speed\", 3); readProfile(\"Options\", \"Speed\")", "\"7\""},
        {"writeProfile(\"Options\", \"Speed\", true, 5); readProfile(\"Options\", \"Speed\")", "\"true\""},
    };
    // The cases share one context and run in order, so a value written by one case is read by the
    // next.
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.source), c.result) << c.source;
}

TEST_F(ApplicationFunctionsTest, AttachmentsAndPackagedModules)
{
    app.attachments["readme.txt"] = "C:\\work\\readme.txt";
    EXPECT_EQ(Run("getAdditionalFile(\"readme.txt\")"), Text("C:\\work\\readme.txt"));
    // An unknown name, a non-string name and no argument all give null.
    EXPECT_EQ(Run("getAdditionalFile(\"other.txt\")"), "null");
    EXPECT_EQ(Run("getAdditionalFile(5)"), "null");
    EXPECT_EQ(Run("getAdditionalFile()"), "null");

    // Only string first arguments run a module; extra arguments are ignored and the result is
    // always undefined.
    EXPECT_EQ(Run("invoke(\"intro\"); invoke(7); invoke(); invoke(\"outro\", 1)"), "undefined");
    EXPECT_EQ(app.modulesRun, (std::vector<std::string>{"intro", "outro"}));
}

// Counts the messages it gets above WM_USER.
class CountingWindow : public CWindow {
public:
    std::vector<UINT> messages;

    bool Create()
    {
        RegisterClass(L"ZelphCountingWindow");
        // An HWND_MESSAGE parent makes a message-only window: it gets posted messages but is never
        // shown.
        return CWindow::Create(L"ZelphCountingWindow", 0, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
    }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The idle message is recorded too, so the expected list can show that processMsg never
        // dispatched it.
        if (message >= WM_USER || message == 0x036A)
            messages.push_back(message);
        return Default(message, wParam, lParam);
    }
};

TEST_F(ApplicationFunctionsTest, ProcessMsgDispatchesUntilTheQueueIsEmptyOrQuit)
{
    CountingWindow window;
    ASSERT_TRUE(window.Create());
    // Drains what creating the window queued, so the first processMsg sees an empty queue.
    PumpFor(0);
    EXPECT_EQ(Run("processMsg()"), "true");

    PostMessageW(window.Handle(), WM_USER + 1, 0, 0);
    PostMessageW(window.Handle(), 0x036A, 0, 0);  // the framework's idle kick is skipped
    PostMessageW(window.Handle(), WM_USER + 2, 0, 0);
    EXPECT_EQ(Run("processMsg()"), "true");
    EXPECT_EQ(window.messages, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));

    // Timers run inside it.
    Run("function once() { trace(\"tick\"); Application.clearInterval(id); }"
        "var id = Application.setInterval(once, 1);"
        "var t = new Date().getTime(); while (new Date().getTime() - t < 100) processMsg();");
    // The timer clears itself on its first tick, so the 100 ms loop traces one line, ended by
    // CRLF.
    EXPECT_EQ(TakeTrace(), "tick\r\n");

    // The quit message ends the pump and stays for the application's own
    // loop, with its code.
    PostQuitMessage(3);
    EXPECT_EQ(Run("processMsg()"), "false");
    // The quit message stays queued, so a second call sees it again and still gives false.
    EXPECT_EQ(Run("processMsg()"), "false");
    MSG quit;
    // The test removes it itself, once, with the code given to PostQuitMessage.
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 3u);
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(Run("processMsg()"), "true");
    // Only the timer's tick counts as a run here; each run begun was ended.
    EXPECT_EQ(app.runsBegun, 1) << "the timer's tick counted as a run";
    EXPECT_EQ(app.runsEnded, 1);
}

TEST_F(ApplicationFunctionsTest, MainWindowObjectIsKeptInAGlobal)
{
    // Two windows, so the main window's handle can change.
    CountingWindow first, second;
    ASSERT_TRUE(first.Create());
    ASSERT_TRUE(second.Create());
    EXPECT_EQ(Run("getMainWnd()"), "null");

    app.mainWindow = first.Handle();
    EXPECT_EQ(Run("var w = getMainWnd(); [typeof w, w === getMainWnd(), w === $_VEXPAK_MAIN_WINDOW_]"),
              "[\"object\", true, true]");
    app.mainWindow = second.Handle();
    // A new handle makes a new object, which then stays the same across calls.
    EXPECT_EQ(Run("var v = getMainWnd(); [v === w, v === getMainWnd()]"), "[false, true]");
    // Anything else in the global is replaced.
    EXPECT_EQ(Run("$_VEXPAK_MAIN_WINDOW_ = 5; var u = getMainWnd(); [typeof u, u === $_VEXPAK_MAIN_WINDOW_]"),
              "[\"object\", true]");
    // A null handle gives null again.
    app.mainWindow = nullptr;
    EXPECT_EQ(Run("getMainWnd()"), "null");
}

} // namespace
} // namespace zelph::test
