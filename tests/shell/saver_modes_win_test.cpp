// The packaged runtime started as Windows starts it, once per command-line
// form: the mode it takes, the working folder it makes and removes, and what it
// shows, read from its test log (ZELPH_TEST_LOG) and its exit code.
#include "framework/handle_win.h"
#include "framework/text_win.h"
#include "script/vm/engine.h"
#include "script/vm/error.h"
#include "shell/identity.h"
#include "shell/sm_container.h"
#include "framework/profile_win.h"
#include "shell/settings_stream.h"
#include "tools/scrpack/packager_win.h"
#include "tools/scrpack/saver_build.h"
#include "tests/support/saver_process_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path SaverExe()
{
    std::string path = ZELPH_SAVER_EXE;
    if (!path.empty() && path[0] == '/') {  // a build path of the host: drive Z: under Wine
        for (char& c : path)
            if (c == '/')
                c = '\\';
        path = "Z:" + path;
    }
    return path;
}

// Compiles with a fresh engine; on failure it records a non-fatal failure with the engine's
// message and returns empty Bytes, so the caller can still package.
Bytes CompiledScript(const char* source)
{
    zelph::EnginePtr engine(zelph::CreateEngine());
    auto bytes = zelph::CompileText(engine.get(), source);
    EXPECT_TRUE(bytes) << zelph::Message(engine->ctx.get());
    return bytes ? *bytes : Bytes();
}

// Outcome of one run: its exit code and its test log, line by line in the order written.
struct Started {
    DWORD exitCode = 0;
    std::vector<std::string> log;
    // Matches a whole line exactly; a line that only contains the text does not count.
    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    // The working folder the run reported, or empty.
    std::string WorkingFolder() const
    {
        for (const auto& line : log)
            if (line.rfind("working folder: ", 0) == 0)
                return line.substr(16);
        return {};
    }
};

// The user's screensaver values under HKCU\Control Panel\Desktop, put back as
// they were (or removed again) at the end of the scope: "-setdefault" changes
// them for the whole prefix.
class SavedDesktopValues {
public:
    // For each name this records whether the value exists, with its type and data: the first query
    // gets the size, the second reads the data, and the resize keeps the size actually returned; a
    // value that cannot be read stays not present, so the destructor deletes it.
    SavedDesktopValues()
    {
        for (const wchar_t* name : kNames) {
            Value v;
            v.name = name;
            RegKey key;
            if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, key.Put()) == ERROR_SUCCESS) {
                DWORD size = 0;
                if (RegQueryValueExW(key.Get(), name, nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
                    v.data.resize(size);
                    v.present = RegQueryValueExW(key.Get(), name, nullptr, &v.type, v.data.data(), &size) == ERROR_SUCCESS;
                    v.data.resize(size);
                }
            }
            saved_.push_back(std::move(v));
        }
    }
    // Not copyable: two copies would both write the same values back in their destructors.
    SavedDesktopValues(const SavedDesktopValues&) = delete;
    SavedDesktopValues& operator=(const SavedDesktopValues&) = delete;
    ~SavedDesktopValues()
    {
        RegKey key;
        // Creates the key if it is gone; values that existed get their original type and data
        // back, and the others are deleted again.
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(), nullptr) !=
            ERROR_SUCCESS)
            return;
        for (const Value& v : saved_) {
            if (v.present)
                RegSetValueExW(key.Get(), v.name, 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size()));
            else
                RegDeleteValueW(key.Get(), v.name);
        }
    }

    static constexpr const wchar_t* kKey = L"Control Panel\\Desktop";

private:
    // The two values that -setdefault writes.
    static constexpr const wchar_t* kNames[] = {L"SCRNSAVE.EXE", L"ScreenSaveActive"};
    struct Value {
        const wchar_t* name = nullptr;
        bool present = false;
        DWORD type = 0;
        std::vector<BYTE> data;
    };
    std::vector<Value> saved_;
};

// A text value of HKCU\Control Panel\Desktop, or nothing.
std::optional<std::wstring> DesktopText(const wchar_t* name)
{
    wchar_t text[1024];
    // RegGetValueW takes the size in bytes; with RRF_RT_REG_SZ a value of another type, or one too
    // long for the buffer, gives nullopt.
    DWORD size = sizeof text;
    if (RegGetValueW(HKEY_CURRENT_USER, SavedDesktopValues::kKey, name, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(text);
}

class SaverModes : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("zelph-modes-" + std::to_string(GetCurrentProcessId()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Cleared before use so files left by an earlier run with the same process id and test
        // name cannot affect this one.
        fs::remove_all(dir_);
        // Separate TMP and TEMP folders let the tests tell which variable the working folder was
        // made under.
        fs::create_directories(tmp_ = dir_ / "tmp");
        fs::create_directories(temp_ = dir_ / "temp");
        saver_ = dir_ / "Test.scr";
        // Each test's package has a product (and so a registry key) of its own:
        // tests that run at the same time never share stored options.
        product_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Removed first so the first run of every test finds no stored options.
        RegDeleteTreeW(HKEY_CURRENT_USER, Wide("Software\\Zelph Tests\\" + product_).c_str());
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
        RegDeleteTreeW(HKEY_CURRENT_USER, Wide("Software\\Zelph Tests\\" + product_).c_str());
    }

    // A packaged copy of the runtime made from a saver folder of the given
    // version; AfterInstall packaged when a source is given. Without a valid
    // identity only the identity is left out.
    void Package(bool validIdentity, const char* afterInstall = nullptr, const char* version = "1.0")
    {
        fs::path folder = dir_ / "saver";
        // Rebuilt on each call, so a second Package call (version 2.0, say) builds only from the
        // new files.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The company and product written here are the names that UserProfile, SetUp and TearDown
        // use for the registry key.
        std::ofstream(folder / "saver.ini") << "[identity]\ncompany = Zelph Tests\nproduct = " << product_ << "\n"
                                            << "[texts]\nversion = " << version << "\n"
                                            << "[movies]\nmovie = intro.swf\n";
        // 1234 bytes: the size that PackagedMoviesAreWrittenIntoTheWorkingFolder expects in the
        // log.
        std::ofstream(folder / "intro.swf", std::ios::binary) << std::string(1234, 'm');
        BuiltSaver built = BuildSaver(folder);
        PackageJob job{SaverExe().u16string(), saver_.u16string(), {}};
        // With validIdentity false, only the resource named ID is left out; every other built
        // resource is kept.
        for (auto& r : built.resources)
            if (validIdentity || r.name != u"ID")
                job.resources.push_back({r.type, r.name, r.data});
        if (afterInstall)
            job.resources.push_back({u"ZELPH", u"AFTERINSTALL", PackContainer(CompiledScript(afterInstall))});
        PackageExecutable(job);
    }

    // The stored options of the packaged screensaver.
    Profile UserProfile() const
    {
        Profile profile;
        profile.SetRegistryKey("Zelph Tests");
        profile.SetProfileName(product_);
        return profile;
    }

    // Runs the packaged copy with the arguments; TMP and TEMP as given (empty: unset).
    Started Start(const std::string& args, const fs::path& tmp, const fs::path& temp)
    {
        fs::path log = dir_ / "log.txt";
        // Deleted first so lines from the previous run are never read as this run's.
        fs::remove(log);
        std::wstring environment = zelph::test::SaverEnvironment(tmp, temp, log);

        // The path is quoted so a folder with spaces stays one argument; the arguments follow a
        // single space, and an empty string gives the form with no arguments.
        std::wstring commandLine = L"\"" + saver_.wstring() + L"\"" + (args.empty() ? L"" : L" " + Wide(args));
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        Started started;
        // CreateProcessW may write into the command line, hence the mutable buffer; the block from
        // SaverEnvironment is wide, which CREATE_UNICODE_ENVIRONMENT declares; the child starts in
        // dir_.
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                            environment.data(), dir_.wstring().c_str(), &si, &pi)) {
            ADD_FAILURE() << "cannot start " << saver_.string();
            return started;
        }
        KernelHandle process(pi.hProcess), thread(pi.hThread);
        // Settings mode shows the configuration dialog: cancelled here, as a
        // person would.
        for (int i = 0; i < 300 && WaitForSingleObject(process.Get(), 100) == WAIT_TIMEOUT; ++i) {
            if (HWND sheet = FindWindowW(nullptr, L"Configurations")) {
                DWORD owner = 0;
                GetWindowThreadProcessId(sheet, &owner);
                if (owner == pi.dwProcessId)
                    PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
            }
        }
        // A child still alive is killed with exit code 99, so the exit-code check fails as well.
        if (WaitForSingleObject(process.Get(), 0) != WAIT_OBJECT_0) {
            TerminateProcess(process.Get(), 99);
            ADD_FAILURE() << args << ": still running after 30 s";
        }
        GetExitCodeProcess(process.Get(), &started.exitCode);
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            // The trailing CR is stripped so the log compares the same whether it was written with
            // CRLF or LF endings.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            started.log.push_back(line);
        }
        return started;
    }

    static bool Empty(const fs::path& folder) { return fs::is_empty(folder); }

    fs::path dir_, tmp_, temp_, saver_;
    std::string product_;
    // Built with the fixture and restored when the fixture is destroyed, after TearDown, so every
    // test puts the user's screensaver values back.
    SavedDesktopValues desktop_;
};

TEST_F(SaverModes, EachCommandLineTakesItsMode)
{
    Package(true);
    struct Case {
        const char* args;
        const char* mode;
        bool workingFolder;
    } cases[] = {
        {"", "settings", true},
        {"/c", "settings", true},
        {"/c:1234", "settings", true},
        {"/p 1234", "preview", true},
        {"/s", "full screen", true},
        {"-S", "full screen", true},
        {"/scr", "full screen", true},
        {"/setdefault", "full screen", true},
        {"/a", "nothing", true},
        {"-setdefault", "set default", false},
        {"/AfterInstall", "after install", false},
        {"/BeforeUninst", "before uninstall", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Started s = Start(c.args, tmp_, temp_);
        EXPECT_EQ(s.exitCode, 0u);
        ASSERT_FALSE(s.log.empty());
        EXPECT_EQ(s.log[0], std::string("mode: ") + c.mode);
        std::string folder = s.WorkingFolder();
        if (c.workingFolder) {
            EXPECT_EQ(folder.rfind(tmp_.string() + "\\{", 0), 0u) << folder;
            EXPECT_EQ(folder.size(), tmp_.string().size() + 1 + 38 + 1) << "a GUID and a backslash";
        } else {
            EXPECT_EQ(folder, "");
        }
        // Checked after every case, so each run must have removed its folder before it exited.
        EXPECT_TRUE(Empty(tmp_)) << "the working folder is gone after exit";
    }
}

TEST_F(SaverModes, TheFirstRunStoresThePackagedSettingsAndLaterRunsUseThem)
{
    Package(true);
    Started s = Start("/s", tmp_, temp_);
    EXPECT_TRUE(s.Logged("settings: packaged: " + product_ + " 1.0")) << ::testing::PrintToString(s.log);
    Profile profile = UserProfile();
    auto crc = profile.GetBinary("SSettings", "crc");
    auto options = profile.GetBinary("SSettings", "Options");
    ASSERT_TRUE(crc && options);
    // The stored fingerprint next to Options; a later package with other contents stores a
    // different one.
    EXPECT_EQ(crc->size(), 16u);
    // Default Settings are the fallback for parsing; version 1.0 comes from the saver.ini written
    // by Package.
    EXPECT_EQ(ParseSettingsStream(*options, Settings()).record.version, "1.0");

    // The user's options win while the package is the same.
    Settings mine;
    mine.productName = product_;
    mine.version = "mine";
    Bytes stream = WriteSettingsStream(mine);
    // Overwrites the stored options and leaves the fingerprint unchanged, so the next run must
    // keep them.
    ASSERT_TRUE(profile.WriteBinary("SSettings", "Options", stream.data(), stream.size()));
    s = Start("/s", tmp_, temp_);
    EXPECT_TRUE(s.Logged("settings: stored: " + product_ + " mine")) << ::testing::PrintToString(s.log);

    // A new package (another fingerprint) discards them and stores its own.
    Package(true, nullptr, "2.0");
    s = Start("/c", tmp_, temp_);
    EXPECT_TRUE(s.Logged("settings: packaged: " + product_ + " 2.0")) << ::testing::PrintToString(s.log);
    EXPECT_EQ(ParseSettingsStream(*profile.GetBinary("SSettings", "Options"), Settings()).record.version, "2.0");
    EXPECT_NE(profile.GetBinary("SSettings", "crc"), crc);

    // Options deleted under a matching fingerprint: the packaged ones again.
    ASSERT_TRUE(profile.DeleteEntry("SSettings", "Options"));
    s = Start("/s", tmp_, temp_);
    EXPECT_TRUE(s.Logged("settings: packaged: " + product_ + " 2.0"));
    EXPECT_TRUE(profile.GetBinary("SSettings", "Options"));
    EXPECT_TRUE(Empty(tmp_));
}

TEST_F(SaverModes, PackagedMoviesAreWrittenIntoTheWorkingFolder)
{
    Package(true);
    Started s = Start("/s", tmp_, temp_);
    std::string folder = s.WorkingFolder();
    ASSERT_FALSE(folder.empty());
    // The working folder already ends in a backslash, so the file name follows it directly.
    EXPECT_TRUE(s.Logged("movie: " + folder + "intro.swf (1234 bytes)")) << ::testing::PrintToString(s.log);
    EXPECT_TRUE(Empty(tmp_)) << "and gone with it";
}

TEST_F(SaverModes, WithoutTmpTheWorkingFolderIsUnderTemp)
{
    Package(true);
    // An empty path leaves TMP unset, so the folder must be made under TEMP.
    Started s = Start("/s", fs::path(), temp_);
    EXPECT_EQ(s.WorkingFolder().rfind(temp_.string() + "\\{", 0), 0u) << s.WorkingFolder();
    EXPECT_TRUE(Empty(temp_));
}

TEST_F(SaverModes, InstallHooksRunThePackagedScriptQuietly)
{
    // The script evaluates to "after install 42" (6 * 7 joined to the text), which the log line
    // shows.
    Package(true, "'after install ' + (6 * 7);");
    Started s = Start("/AfterInstall", tmp_, temp_);
    EXPECT_EQ(s.exitCode, 0u);
    EXPECT_TRUE(s.Logged("install hook: AfterInstall: done: after install 42")) << ::testing::PrintToString(s.log);
    s = Start("/afterinstall", tmp_, temp_);
    EXPECT_TRUE(s.Logged("install hook: AfterInstall: done: after install 42")) << "the case is ignored";
    s = Start("/BeforeUninst", tmp_, temp_);
    // No BEFOREUNINST resource was packaged, so that hook reports missing.
    EXPECT_TRUE(s.Logged("install hook: BeforeUninst: missing"));
    EXPECT_TRUE(Empty(tmp_));

    // A throwing script still exits with code 0 and logs "failed", and the loop checks that no log
    // line is a message box.
    Package(true, "throw 'no';");
    s = Start("/AfterInstall", tmp_, temp_);
    EXPECT_EQ(s.exitCode, 0u);
    EXPECT_TRUE(s.Logged("install hook: AfterInstall: failed"));
    for (const auto& line : s.log)
        EXPECT_EQ(line.rfind("message box", 0), std::string::npos) << line;
}

TEST_F(SaverModes, SetDefaultNamesTheShortPathAndTurnsTheScreensaverOn)
{
    Package(true);
    {
        RegKey desktop;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, SavedDesktopValues::kKey, 0, nullptr, 0, KEY_WRITE, nullptr,
                                  desktop.Put(), nullptr),
                  ERROR_SUCCESS);
        // Preconditions: no SCRNSAVE.EXE and ScreenSaveActive "0", so the values seen afterwards
        // can only come from the run; the size 2 * sizeof(wchar_t) includes the terminator.
        RegDeleteValueW(desktop.Get(), L"SCRNSAVE.EXE");
        RegSetValueExW(desktop.Get(), L"ScreenSaveActive", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"0"),
                       2 * sizeof(wchar_t));
    }
    wchar_t shortPath[MAX_PATH];
    DWORD n = GetShortPathNameW(saver_.c_str(), shortPath, MAX_PATH);
    // GetShortPathNameW returns 0 on failure and the size it needs when the buffer is too small,
    // so only 1 to MAX_PATH-1 means a complete path.
    ASSERT_TRUE(n > 0 && n < MAX_PATH);
    // The saver's folder name is longer than eight characters and has no
    // spaces: the short form still differs.
    ASSERT_NE(std::wstring(shortPath), saver_.wstring());

    Started s = Start("-setdefault", tmp_, temp_);
    EXPECT_EQ(s.exitCode, 0u);
    EXPECT_TRUE(s.Logged("set default: done")) << ::testing::PrintToString(s.log);
    EXPECT_EQ(DesktopText(L"SCRNSAVE.EXE"), std::wstring(shortPath));
    EXPECT_EQ(DesktopText(L"ScreenSaveActive"), std::wstring(L"1"));
    EXPECT_EQ(s.WorkingFolder(), "");
    EXPECT_TRUE(Empty(tmp_));
}

// In/out record passed through the LPARAM: the process id to match, and the window found.
struct WindowSearch {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK MatchProcessWindow(HWND hwnd, LPARAM param)
{
    auto* s = reinterpret_cast<WindowSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    // Only visible windows count; returning FALSE stops EnumWindows at the first match.
    if (pid == s->pid && IsWindowVisible(hwnd)) {
        s->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The first visible top-level window of the process, waited for up to ten seconds.
HWND WaitForWindowOf(DWORD processId)
{
    WindowSearch search{processId, nullptr};
    // At most 100 passes with 100 ms between them, about 10 s.
    for (int i = 0; i < 100 && !search.found; ++i) {
        EnumWindows(MatchProcessWindow, reinterpret_cast<LPARAM>(&search));
        if (!search.found)
            Sleep(100);
    }
    return search.found;
}

// The window's picture as a bitmap file, kept as an artefact of the run.
void SaveScreenshot(HWND hwnd, const fs::path& file)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    // The window rectangle is in screen coordinates, so the copy below takes whatever the screen
    // shows over that area.
    int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A positive height gives a bottom-up DIB, which is the row order a BMP file stores, so the
    // bits are written out unchanged.
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // The previous bitmap is selected back before the bitmap is deleted, since a bitmap still
    // selected into a DC should not be deleted.
    SelectObject(memory, old);
    // Rows are padded to a multiple of 4 bytes: a width of 101 gives 303 bytes, rounded up to 304.
    DWORD rowBytes = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;
    // At 24 bits there is no colour table, so the pixel data follows the two headers directly.
    header.bfOffBits = sizeof header + sizeof info.bmiHeader;
    header.bfSize = header.bfOffBits + rowBytes * static_cast<DWORD>(h);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
    out.write(static_cast<const char*>(bits), static_cast<std::streamsize>(rowBytes) * h);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

// Without the test log, a person sees the message box; answering it ends the
// program.
TEST_F(SaverModes, ThePersonSeesInvalidApplicationDataAndEndsItWithOk)
{
    Package(false);
    std::wstring commandLine = L"\"" + saver_.wstring() + L"\" /s";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // The environment argument is nullptr, so the child inherits this process's environment
    // instead of a block from SaverEnvironment.
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               dir_.wstring().c_str(), &si, &pi));
    KernelHandle process(pi.hProcess), thread(pi.hThread);
    HWND box = WaitForWindowOf(pi.dwProcessId);
    ASSERT_TRUE(box) << "no message box";
    wchar_t caption[64] = {};
    GetWindowTextW(box, caption, 64);
    EXPECT_EQ(std::wstring(caption), L"Test.INI");
    wchar_t text[64] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 64);  // the message box's text control
    EXPECT_EQ(std::wstring(text), L"Invalid application data");
    fs::create_directories(ZELPH_SCREENSHOTS);
    SaveScreenshot(box, fs::path(ZELPH_SCREENSHOTS) / "invalid-application-data.bmp");
    // Posts the same command that pressing OK sends, ending the box as a person would.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_EQ(WaitForSingleObject(process.Get(), 10000), WAIT_OBJECT_0) << "still running after OK";
    DWORD code = 1;
    GetExitCodeProcess(process.Get(), &code);
    EXPECT_EQ(code, 0u);
    // Neither folder may be left with a working folder after the program ends.
    EXPECT_TRUE(Empty(tmp_) && Empty(temp_));
}

TEST_F(SaverModes, ADamagedIdentityIsInvalidApplicationData)
{
    Package(false);
    // Each display form meets the identity check before any working folder is made, so none is
    // reported and TMP stays empty.
    for (const char* args : {"/s", "/c", ""}) {
        SCOPED_TRACE(args);
        Started s = Start(args, tmp_, temp_);
        EXPECT_TRUE(s.Logged("message box: Test.INI: Invalid application data")) << ::testing::PrintToString(s.log);
        EXPECT_EQ(s.WorkingFolder(), "");
        EXPECT_TRUE(Empty(tmp_));
    }
    // The install hooks and set-default do not look at the identity.
    Started s = Start("-setdefault", tmp_, temp_);
    EXPECT_FALSE(s.Logged("message box: Test.INI: Invalid application data"));
}

} // namespace
