// Shell on the real system: programs it starts and the main windows it finds
// for them, documents handed to the shell, the special folders against what
// the system reports, and arguments of every kind.
#include "tests/support/host_engine_win.h"

#include "script/vm/collector.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <optional>
#include <string>

namespace zelph::test {
namespace {

// The program the tests start (shell_test_child_win.cpp), beside this one:
// its window's caption is its arguments and working folder joined by "|".
std::wstring ChildProgram()
{
    // The folder is everything up to and including the last backslash of this executable's path,
    // so "C:\t\tests.exe" gives "C:\t\shell_test_child.exe"; with no backslash, npos + 1 wraps to
    // 0 and only the bare name is left.
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring program = path;
    return program.substr(0, program.find_last_of(L'\\') + 1) + L"shell_test_child.exe";
}

std::wstring Caption(HWND window)
{
    // The buffer is zeroed, so a window whose text cannot be read gives an empty caption; longer
    // captions are cut to 1023 characters.
    wchar_t caption[1024] = {};
    GetWindowTextW(window, caption, 1024);
    return caption;
}

// The verbs of a document type of the test's own, for the scope: each
// starts the child program with the verb and the document as its arguments.
// Written for the user (what Windows reads first) and for the machine (what
// Wine reads); a part the test may not write is left out.
class ScopedDocumentType {
public:
    // Each root gets the extension key, whose default value names the type, and one command per
    // verb: the quoted child path, the verb, the quoted document "%1" and the remaining parameters
    // "%*".
    explicit ScopedDocumentType(const wchar_t* extension) : extension_(extension)
    {
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            Set(root, kClasses + extension_, L"ZelphShellTestDocument");
            for (const wchar_t* verb : {L"open", L"print"})
                Set(root, kClasses + L"ZelphShellTestDocument\\shell\\" + verb + L"\\command",
                    L"\"" + ChildProgram() + L"\" " + verb + L" \"%1\" %*");
        }
    }
    // RegDeleteTreeW also removes the nested shell\verb\command keys; a root that was never
    // written is simply not found.
    ~ScopedDocumentType()
    {
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            RegDeleteTreeW(root, (kClasses + extension_).c_str());
            RegDeleteTreeW(root, (kClasses + L"ZelphShellTestDocument").c_str());
        }
    }
    // Copying is deleted so that one scope's keys are removed exactly once.
    ScopedDocumentType(const ScopedDocumentType&) = delete;
    ScopedDocumentType& operator=(const ScopedDocumentType&) = delete;

private:
    // The status is discarded, which is how a refused write, typically under HKEY_LOCAL_MACHINE,
    // is skipped. A null value name sets the key's default value. The size counts the terminator:
    // "open" is (4 + 1) * 2 = 10 bytes.
    static void Set(HKEY root, const std::wstring& key, const std::wstring& value)
    {
        RegSetKeyValueW(root, key.c_str(), nullptr, REG_SZ, value.c_str(),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

    const std::wstring kClasses = L"Software\\Classes\\";
    std::wstring extension_;
};

// A script's string literal of an ASCII text.
std::string Literal(const std::wstring& text)
{
    // Backslash and quote get a backslash before them, so C:\a'b becomes 'C:\\a\'b'. Each wchar_t
    // is narrowed to one char, so only ASCII text keeps its meaning.
    std::string literal = "'";
    for (wchar_t c : text) {
        if (c == L'\\' || c == L'\'')
            literal += '\\';
        literal += static_cast<char>(c);
    }
    return literal + "'";
}

std::wstring ShellFolderPath(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    // On failure the path is empty, and the folder test then expects the script to give null.
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        return L"";
    return path;
}

std::wstring WindowsDirectory()
{
    wchar_t path[MAX_PATH] = {};
    GetWindowsDirectoryW(path, MAX_PATH);
    return path;
}

// Sets an environment variable (or removes it) for the scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const wchar_t* name, const wchar_t* value) : name_(name)
    {
        // 32767 characters is the largest value an environment variable can hold. A result of 0
        // means the variable is unset (or empty), and a result at or above the buffer size means
        // it did not fit. In both cases old_ stays empty, so the destructor removes the variable
        // instead of restoring it.
        wchar_t old[32767];
        const DWORD n = GetEnvironmentVariableW(name, old, 32767);
        if (n > 0 && n < 32767)
            old_ = std::wstring(old, n);
        // A null value removes the variable for the scope.
        SetEnvironmentVariableW(name, value);
    }
    // name_ keeps the caller's pointer, not a copy, so the name must outlive the object; the tests
    // pass string literals.
    ~ScopedEnvironment() { SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Holds the caller's pointer, not a copy of the text.
    const wchar_t* name_;
    std::optional<std::wstring> old_;
};

// Ends the process that owns a window and waits until it is gone.
void EndProcessOf(HWND window)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // A pid of 0 means the window is already gone. An ASSERT in a void function returns from it
    // early, so nothing is opened.
    ASSERT_NE(pid, 0u);
    // SYNCHRONIZE is needed so the handle can be waited on after termination.
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    ASSERT_TRUE(process);
    TerminateProcess(process, 0);
    // The wait gives up after 10 seconds and its result is not checked; the handle is closed
    // either way.
    WaitForSingleObject(process, 10000);
    CloseHandle(process);
}

// A top-level window of another process whose caption contains the text;
// waits up to the time given.
HWND FindForeignWindow(const std::wstring& captionPart, DWORD timeoutMs)
{
    // The state reaches the callback through LPARAM because the lambda must capture nothing to
    // convert to a window-enumeration function pointer.
    struct Search {
        const std::wstring* part;
        HWND found;
    } search{&captionPart, nullptr};
    const DWORD start = GetTickCount();
    do {
        EnumWindows(
            [](HWND w, LPARAM p) WINAPI -> BOOL {
                auto* s = reinterpret_cast<Search*>(p);
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                wchar_t caption[512] = {};
                GetWindowTextW(w, caption, 512);
                // Windows of this process are skipped, so a window the script engine made here
                // never counts. Captions are read to 511 characters, so text past that cannot
                // match.
                if (pid != GetCurrentProcessId() && std::wstring(caption).find(*s->part) != std::wstring::npos) {
                    s->found = w;
                    // Returning FALSE stops EnumWindows at the first match.
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        // Polls every 50 ms. The do-while makes at least one search even with a zero timeout, and
        // the unsigned tick subtraction stays correct across the counter's wraparound.
        Sleep(50);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}

class ShellClass : public HostEngineTest {
protected:
    // A text as the outcome of a run shows a string.
    std::string Shown(const std::wstring& text)
    {
        // wchar_t is 16 bits on Windows, so the text is viewed as UTF-16 as is; Show formats it
        // the way Run formats a string result, quotes included.
        return Show(NewString(ctx, std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size())));
    }
};

TEST_F(ShellClass, IsUsedThroughTheClassValueAndKeepsNoProperties)
{
    EXPECT_EQ(Run("Shell.toString();"), "\"[object Shell]\"");
    EXPECT_EQ(Run("new Shell().toString();"), "\"[object Shell]\"");
    EXPECT_EQ(Run("s = new Shell(); s.getSpecialFolder('windows') == Shell.getSpecialFolder('windows');"), "true");
    EXPECT_EQ(Run("typeof Shell.foo;"), "\"undefined\"");
    // Assignments to the class value and to instances are dropped, and reading them back gives
    // undefined.
    EXPECT_EQ(Run("Shell.foo = 1; typeof Shell.foo;"), "\"undefined\"");
    EXPECT_EQ(Run("s = new Shell(); s.foo = 'x'; typeof s.foo;"), "\"undefined\"");
    EXPECT_EQ(Run("Shell.noSuchMethod == undefined;"), "true");
}

TEST_F(ShellClass, SpecialFoldersAreWhatTheSystemReports)
{
    struct Case {
        const char* name;
        int csidl;
    };
    const Case cases[] = {
        {"appdata", CSIDL_APPDATA},
        {"cookies", CSIDL_COOKIES},
        {"desktop", CSIDL_DESKTOPDIRECTORY},
        {"desktop all", CSIDL_COMMON_DESKTOPDIRECTORY},
        {"favorites", CSIDL_FAVORITES},
        {"fonts", CSIDL_FONTS},
        {"history", CSIDL_HISTORY},
        {"internet cache", CSIDL_INTERNET_CACHE},
        {"my documents", CSIDL_PERSONAL},
        {"nethood", CSIDL_NETHOOD},
        {"printers", CSIDL_PRINTHOOD},
        {"programs", CSIDL_PROGRAMS},
        {"programs all", CSIDL_COMMON_PROGRAMS},
        {"recent", CSIDL_RECENT},
        {"sendto", CSIDL_SENDTO},
        {"startmenu", CSIDL_STARTMENU},
        {"startmenu all", CSIDL_COMMON_STARTMENU},
        {"startup", CSIDL_STARTUP},
        {"startup all", CSIDL_COMMON_STARTUP},
        {"templates", CSIDL_TEMPLATES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring expected = ShellFolderPath(c.csidl);
        if (expected.size() > 3 && expected.back() == L'\\')
            expected.pop_back();  // scripts get folders without the trailing backslash
        const std::string script = std::string("Shell.getSpecialFolder('") + c.name + "');";
        EXPECT_EQ(Run(script), expected.empty() ? "null" : Shown(expected));
    }
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    // The Windows and system folders are compared untrimmed, exactly as the system returns them.
    EXPECT_EQ(Run("Shell.getSpecialFolder('windows');"), Shown(WindowsDirectory()));
    EXPECT_EQ(Run("Shell.getSpecialFolder('system');"), Shown(system));
}

TEST_F(ShellClass, FolderNamesIgnoreTheCaseOfAsciiLettersOnly)
{
    EXPECT_EQ(Run("Shell.getSpecialFolder('Desktop') == Shell.getSpecialFolder('desktop');"), "true");
    EXPECT_EQ(Run("Shell.getSpecialFolder('MY DOCUMENTS') == Shell.getSpecialFolder('my documents');"), "true");
    EXPECT_EQ(Run("Shell.getSpecialFolder('Desktop') != null;"), "true");
    const char* const nulls[] = {
        "'recycle bin'", "'Recycle Bin'", "'nowhere'", "''", "'desktop '", "'SYST\\u0130M'", "'desktop' + String.fromCharCode(0)",
        "7",             "null",          "undefined", "{}", "['temp']",
    };
    for (const char* name : nulls) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Run(std::string("Shell.getSpecialFolder(") + name + ");"), "null");
    }
    EXPECT_EQ(Run("Shell.getSpecialFolder();"), "null");
}

TEST_F(ShellClass, TempIsTmpElseTempElseTheWindowsDirectory)
{
    {
        // Each block restores both variables on exit, so the cases run in order without leaking
        // into each other.
        ScopedEnvironment tmp(L"TMP", L"C:\\from-tmp");
        ScopedEnvironment temp(L"TEMP", L"C:\\from-temp");
        EXPECT_EQ(Run("Shell.getSpecialFolder('temp');"), Shown(L"C:\\from-tmp"));
    }
    {
        ScopedEnvironment tmp(L"TMP", nullptr);
        ScopedEnvironment temp(L"TEMP", L"C:\\from-temp");
        EXPECT_EQ(Run("Shell.getSpecialFolder('TEMP');"), Shown(L"C:\\from-temp"));
    }
    {
        ScopedEnvironment tmp(L"TMP", nullptr);
        ScopedEnvironment temp(L"TEMP", nullptr);
        EXPECT_EQ(Run("Shell.getSpecialFolder('temp');"), Shown(WindowsDirectory()));
    }
    {
        // Longer than a path may be: as if unset.
        const std::wstring tooLong = L"C:\\" + std::wstring(300, L'a');
        ScopedEnvironment tmp(L"TMP", tooLong.c_str());
        ScopedEnvironment temp(L"TEMP", L"C:\\short");
        EXPECT_EQ(Run("Shell.getSpecialFolder('temp');"), Shown(L"C:\\short"));
    }
}

TEST_F(ShellClass, ProgramFilesIsTheEnvironmentElseTheRegistry)
{
    {
        ScopedEnvironment variable(L"ProgramFiles", L"D:\\Programs");
        EXPECT_EQ(Run("Shell.getSpecialFolder('Program Files');"), Shown(L"D:\\Programs"));
    }
    ScopedEnvironment variable(L"ProgramFiles", nullptr);
    wchar_t path[MAX_PATH] = {};
    // One wchar_t is held back so the zeroed buffer always ends in a terminator. RRF_NOEXPAND
    // returns the stored text without expanding it.
    DWORD bytes = sizeof path - sizeof path[0];
    const LSTATUS status = RegGetValueW(HKEY_LOCAL_MACHINE, L"software\\microsoft\\windows\\currentversion",
                                        L"ProgramFilesDir", RRF_RT_REG_SZ | RRF_NOEXPAND, nullptr, path, &bytes);
    // When the registry has no value, the script must give null.
    EXPECT_EQ(Run("Shell.getSpecialFolder('program files');"), status == ERROR_SUCCESS ? Shown(path) : "null");
}

TEST_F(ShellClass, RunGivesTheMainWindowOfTheStartedProgram)
{
    // Show command 3 asks for a maximised window; the script returns "null" if no window was
    // found.
    ASSERT_EQ(Run("w = Shell.run('notepad.exe', 3); w == null ? 'null' : w.className;"), "\"Notepad\"");
    // The script gives the handle as a decimal number, parsed here back into an HWND.
    HWND h = reinterpret_cast<HWND>(std::stoull(Run("w.handle;")));
    ASSERT_TRUE(IsWindow(h));
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    EXPECT_NE(pid, GetCurrentProcessId());
    EXPECT_TRUE(IsZoomed(h)) << "show command 3 maximises";
    EXPECT_EQ(GetParent(h), nullptr);
    EndProcessOf(h);
}

TEST_F(ShellClass, RunPlacesTheWindowWhereAsked)
{
    const std::string command = Literal(L"\"" + ChildProgram() + L"\" placed");
    // The arguments are x 40, y 50, width 300, height 200; they are checked below against the
    // outer window rectangle. "Static" is the child program's window class.
    ASSERT_EQ(Run("w = Shell.run(" + command + ", 1, 40, 50, 300, 200); w == null ? 'null' : w.className;"),
              "\"Static\"");
    HWND h = reinterpret_cast<HWND>(std::stoull(Run("w.handle;")));
    EXPECT_EQ(Caption(h).substr(0, 7), L"placed|");
    RECT rect{};
    GetWindowRect(h, &rect);
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 50);
    EXPECT_EQ(rect.right - rect.left, 300);
    EXPECT_EQ(rect.bottom - rect.top, 200);
    EndProcessOf(h);
}

TEST_F(ShellClass, AProgramThatCannotStartGivesNullAndTheSystemsMessage)
{
    // The message is cleared first, so a non-empty message after the run can only come from the
    // failed start.
    SetMessage(ctx, "");
    EXPECT_EQ(Run("Shell.run('no-such-program-anywhere.exe');"), "null");
    EXPECT_NE(std::string(Message(ctx)), "") << "the system's text for the failure";
    const char* const nothingStarts[] = {"Shell.run();", "Shell.run(null, 1);", "Shell.run(5);", "Shell.run({});",
                                        "Shell.run('');"};
    for (const char* script : nothingStarts) {
        SCOPED_TRACE(script);
        EXPECT_EQ(Run(script), "null");
    }
}

TEST_F(ShellClass, AProgramWithoutAWindowGivesNullAtOnce)
{
    const ULONGLONG start = GetTickCount64();
    // cmd.exe exits without ever making a window; the 5-second bound shows that Shell.run returned
    // without waiting for one.
    EXPECT_EQ(Run("Shell.run('cmd.exe /c exit 3', 1);"), "null");
    EXPECT_LT(GetTickCount64() - start, 5000u) << "a console program is not waited for";
}

TEST_F(ShellClass, OpenAndPrintHandTheDocumentToItsVerbs)
{
    ScopedDocumentType type(L".zelphdoc");
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = temp;
    if (folder.size() > 3 && folder.back() == L'\\')
        folder.pop_back();
    // Adding the process id keeps concurrent test processes from sharing one document.
    const std::wstring name = L"shell-" + std::to_wstring(GetCurrentProcessId()) + L".zelphdoc";
    const std::wstring path = folder + L"\\" + name;
    FILE* f = _wfopen(path.c_str(), L"wb");
    ASSERT_TRUE(f);
    std::fclose(f);

    // The second argument is the working folder, the third the parameters.
    struct Case {
        const char* verb;
        std::string arguments;
        std::wstring caption;
    };
    // Through "%*", 'first second' arrives as two arguments. In the last case the non-string
    // folder 5 is ignored, so the caption's trailing folder is left unchecked by the partial
    // match.
    const Case cases[] = {
        {"open", Literal(path) + ", " + Literal(folder), L"open|" + path + L"|" + folder},
        {"print", Literal(path) + ", " + Literal(folder), L"print|" + path + L"|" + folder},
        {"open", Literal(path) + ", " + Literal(folder) + ", 'first second'",
         L"open|" + path + L"|first|second|" + folder},
        {"open", Literal(path) + ", 5, 'first'", L"open|" + path + L"|first|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(Run(std::string("Shell.") + c.verb + "(" + c.arguments + ");"), "undefined");
        HWND window = FindForeignWindow(c.caption, 10000);
        EXPECT_TRUE(window) << "the document's program shows it";
        // Ending each window matters: the third case's caption "open|…|first|second|…" also
        // contains the fourth case's "open|…|first|".
        if (window)
            EndProcessOf(window);
    }
    DeleteFileW(path.c_str());
}

TEST_F(ShellClass, DocumentVerbsNeverRaise)
{
    const char* const scripts[] = {
        "Shell.open('no-such-document.txt');",
        "Shell.explore('no-such-folder');",
        "Shell.print('no-such-document.txt');",
        "Shell.open('no-such-document.txt', 'C:\\\\no-such-folder', '/x');",
        "Shell.open();",
        "Shell.print(1, 2, 3);",
        "Shell.explore(null, 'x', 'y');",
        "Shell.open('no-such-document.txt', 5, {});",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        // Failures of the shell are not turned into script errors; each verb gives undefined.
        EXPECT_EQ(Run(script), "undefined");
    }
}

// ---- every member with every kind of argument; nothing may start

const char* const kMethods[] = {"toString", "run", "open", "explore", "print", "getSpecialFolder"};
// The lists cover integers at and just past the 32- and 64-bit limits, extreme and fractional
// doubles, NaN, null and undefined, and mixed object arguments; fn is defined by each script.
const char* const kArgumentLists[] = {
    "",
    "'no-such-program-anywhere', {}, [1], 'y', fn, 'z'",
    "9223372036854775807, 2147483647, 4294967296, -2147483648, 0, -1",
    "'no-such-program-anywhere', 9223372036854775807, 2147483647, 4294967296, -2147483648, -1",
    "1e308, -1e308, 0.5, -0.5, 1e-300, 1e308",
    "NaN, NaN, NaN, NaN, NaN, NaN",
    "null, null, null, null, null, null",
    "undefined, undefined, undefined, undefined, undefined, undefined",
};
const char* const kValues[] = {"'x'", "{}", "[1]", "function () { }", "9223372036854775807", "NaN", "null",
                               "undefined"};

TEST_F(ShellClass, EveryMemberTakesAnyArguments)
{
    // gcStress stays on for every run below, so the collector runs while the arguments are still
    // in use.
    ctx->gcStress = true;
    for (const char* receiver : {"Shell", "new Shell()"}) {
        for (const char* method : kMethods)
            for (const char* args : kArgumentLists) {
                const std::string script = std::string("function fn() { } t = ") + receiver + "; t." + method + "(" +
                                           args + "); 0;";
                SCOPED_TRACE(script);
                EXPECT_EQ(Run(script), "0");
            }
        for (const char* value : kValues) {
            const std::string script = std::string("t = ") + receiver + "; t.run = " + value + "; t.x = " + value +
                                       "; t[1] = " + value + "; typeof t.run + typeof t.x + typeof t[1];";
            SCOPED_TRACE(script);
            EXPECT_EQ(Run(script), "\"undefinedundefinedundefined\"");
        }
        for (const char* args : kArgumentLists) {
            const std::string script = std::string("function fn() { } new Shell(") + args + ").toString();";
            EXPECT_EQ(Run(script), "\"[object Shell]\"");
        }
    }
    // Searching for "rror" matches both "Error" and "error" in the trace.
    EXPECT_EQ(TakeTrace().find("rror"), std::string::npos);
}

TEST_F(ShellClass, NoHandleOutlivesItsUse)
{
    // Once, so that what the system loads on first use is counted before.
    ASSERT_EQ(Run("Shell.getSpecialFolder('appdata'); Shell.getSpecialFolder('program files'); "
                  "Shell.run('no-such-program-anywhere'); Shell.open('no-such-document.txt'); 0;"),
              "0");
    // The counts are taken after the warm-up run, so what the system loads on first use does not
    // show up as a leak.
    const DWORD userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    const DWORD gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    DWORD handles = 0;
    ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &handles));
    ASSERT_EQ(Run("for (i = 0; i < 1000; i++) { s = new Shell(); s.getSpecialFolder('appdata'); "
                  "s.getSpecialFolder('program files'); s.getSpecialFolder('temp'); "
                  "s.run('no-such-program-anywhere'); if (i % 100 == 0) s.open('no-such-document.txt'); } "
                  "s = null; 0;"),
              "0");
    for (int i = 0; i < 2; ++i) {
        // Show command 0 keeps notepad hidden; each process is ended and the script's reference
        // dropped before the next round.
        ASSERT_EQ(Run("w = Shell.run('notepad.exe', 0); w == null ? 'null' : w.className;"), "\"Notepad\"");
        HWND h = reinterpret_cast<HWND>(std::stoull(Run("w.handle;")));
        EndProcessOf(h);
        ASSERT_EQ(Run("w = null; 0;"), "0");
    }
    // A collection first, so handles held only by unreachable script objects are released before
    // the exact comparison.
    Collect(ctx);
    DWORD handlesAfter = 0;
    ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &handlesAfter));
    EXPECT_EQ(handlesAfter, handles);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), userObjects);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiObjects);
}

} // namespace
} // namespace zelph::test
