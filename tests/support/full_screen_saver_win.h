// The packaged screensaver in full-screen mode, as the tests meet it: a
// package built from a described saver folder, the real program started as
// Windows starts it (/s) with its own working-folder parent and test log, real
// input through SendInput (this process shares the display with it), and
// what the program logged.
#pragma once

#include "control/swf_writer.h"
#include "framework/handle_win.h"
#include "framework/text_win.h"
#include "tests/support/saver_process_win.h"
#include "tools/scrpack/packager_win.h"
#include "tools/scrpack/saver_build.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelph::test {

namespace fs = std::filesystem;

// Generous limits: the machine may be busy with other builds and tests.
constexpr DWORD kStartLimit = 60000;  // until the first frame is on screen
constexpr DWORD kExitLimit = 20000;   // from an ending input to the process's end
constexpr DWORD kReplyLimit = 10000;  // for the player window to answer a message

// Waits for the handle (none: only the time) while dispatching this thread's
// messages, since activation changes reach the test's own windows too.
inline bool WaitPumping(HANDLE handle, DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= milliseconds)
            return handle && WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
        DWORD r = MsgWaitForMultipleObjects(handle ? 1 : 0, handle ? &handle : nullptr, FALSE, milliseconds - elapsed,
                                            QS_ALLINPUT);
        if (handle && r == WAIT_OBJECT_0)
            return true;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

inline void Pump(DWORD milliseconds)
{
    WaitPumping(nullptr, milliseconds);
}

// The lines of a log file that the program may still be appending to.
inline std::vector<std::string> ReadLines(const fs::path& file)
{
    std::vector<std::string> lines;
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return lines;
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    CloseHandle(h);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            break;  // a line still being written
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        pos = end + 1;
    }
    return lines;
}

// --- Input, as the devices would send it ------------------------------------

inline void Send(std::vector<INPUT> inputs)
{
    UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    EXPECT_EQ(sent, inputs.size()) << "SendInput, error " << GetLastError();
}

inline INPUT MouseInput(DWORD flags, LONG dx = 0, LONG dy = 0)
{
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = dx;
    in.mi.dy = dy;
    in.mi.dwFlags = flags;
    return in;
}

inline INPUT KeyInput(WORD key, bool up)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

// The keys pressed in order and released in reverse, as a person types a chord.
inline void Chord(std::initializer_list<WORD> keys)
{
    std::vector<INPUT> inputs;
    for (WORD k : keys)
        inputs.push_back(KeyInput(k, false));
    for (auto k = std::rbegin(keys); k != std::rend(keys); ++k)
        inputs.push_back(KeyInput(*k, true));
    Send(inputs);
}

// The pointer to a screen position (absolute coordinates, 0 to 65535 across).
inline void MoveTo(int x, int y)
{
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    Send({MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, (x * 65536 + w / 2) / w, (y * 65536 + h / 2) / h)});
}

inline void Click(DWORD down, DWORD up)
{
    Send({MouseInput(down), MouseInput(up)});
}

// Where the pointer rests when a screensaver starts, inside the movie's stage
// and away from its box.
constexpr int kRestX = 200, kRestY = 150;

// --- Movies -----------------------------------------------------------------

// A 400 x 300 stage with one box; scaled to the screen by exact fit.
constexpr int kStageWidth = 400, kStageHeight = 300;
constexpr int kBoxX = 100, kBoxY = 75, kBoxWidth = 200, kBoxHeight = 150;
constexpr swf::Color kStageColor{0x20, 0x40, 0x60, 255};
constexpr swf::Color kBoxColor{0xE0, 0xA0, 0x20, 255};
constexpr std::uint32_t Rgb(swf::Color c)
{
    return static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b;
}

struct FsCommandCall {
    std::string command, argument;
};

// The stage and its box; at frame `at` (12 frames a second) the movie sends
// the commands in order and stops there.
inline Bytes CommandMovie(const std::vector<FsCommandCall>& commands = {}, int at = 0)
{
    swf::SwfWriter w(kStageWidth, kStageHeight, 12);
    w.Background(kStageColor);
    std::uint16_t box = w.DefineRectangle(kBoxX, kBoxY, kBoxWidth, kBoxHeight, kBoxColor);
    w.Place(1, box);
    for (int f = 0; f < at; ++f)
        w.ShowFrame();
    swf::ActionBuilder actions;
    for (const FsCommandCall& c : commands)
        actions.FsCommand(c.command, c.argument);
    actions.Stop();
    w.Actions(actions);
    w.ShowFrame();
    return w.Finish();
}

// --- The screensaver process --------------------------------------------------

// One run of the packaged screensaver. A run still going when the object goes
// is killed.
class SaverRun {
public:
    SaverRun(const fs::path& exe, const std::string& args, const fs::path& dir, const fs::path& log) : log_(log)
    {
        fs::remove(log_);
        // The working folder goes under the test's folder, where its removal shows.
        std::wstring environment = SaverEnvironment(dir / "tmp", dir / "tmp", log_);
        std::wstring commandLine = L"\"" + exe.wstring() + L"\" " + Wide(args);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                           environment.data(), dir.wstring().c_str(), &si, &pi)) {
            process_.Reset(pi.hProcess);
            CloseHandle(pi.hThread);
            id_ = pi.dwProcessId;
        }
    }
    SaverRun(const SaverRun&) = delete;
    SaverRun& operator=(const SaverRun&) = delete;
    ~SaverRun()
    {
        if (Running()) {
            TerminateProcess(process_.Get(), 99);
            WaitForSingleObject(process_.Get(), 10000);
        }
    }

    bool Started() const { return static_cast<bool>(process_); }
    HANDLE Process() const { return process_.Get(); }
    bool Running() const { return process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT; }

    std::vector<std::string> Log() const { return ReadLines(log_); }
    int Count(const std::string& line) const
    {
        auto log = Log();
        return static_cast<int>(std::count(log.begin(), log.end(), line));
    }
    bool Logged(const std::string& line) const { return Count(line) > 0; }
    // The position of the first line equal to `line` (or starting with it when
    // `prefix`), or -1.
    int IndexOf(const std::string& line, bool prefix = false) const
    {
        auto log = Log();
        for (std::size_t i = 0; i < log.size(); ++i)
            if (prefix ? log[i].rfind(line, 0) == 0 : log[i] == line)
                return static_cast<int>(i);
        return -1;
    }
    std::string Dump() const { return ::testing::PrintToString(Log()); }
    // The working folder the run made, or empty.
    fs::path WorkingFolder() const
    {
        for (const auto& line : Log())
            if (line.rfind("working folder: ", 0) == 0)
                return fs::path(line.substr(16));
        return {};
    }

    // Waits for a line (or a line starting with it) while the process runs.
    bool WaitForLine(const std::string& line, bool prefix = false, DWORD limit = kStartLimit) const
    {
        const DWORD start = GetTickCount();
        for (;;) {
            if (IndexOf(line, prefix) >= 0)
                return true;
            if (!Running())
                return IndexOf(line, prefix) >= 0;
            if (GetTickCount() - start > limit)
                return false;
            Pump(50);
        }
    }
    // The first frame is on screen.
    bool WaitUntilShown() const { return WaitForLine("first frame: ", true); }

    // True when the process ended within the limit; otherwise it is killed.
    bool WaitForExit(DWORD limit = kExitLimit)
    {
        if (!process_)
            return false;
        if (WaitPumping(process_.Get(), limit))
            return true;
        TerminateProcess(process_.Get(), 99);
        WaitForSingleObject(process_.Get(), 10000);
        return false;
    }
    void Kill()
    {
        TerminateProcess(process_.Get(), 98);
        WaitForSingleObject(process_.Get(), 10000);
    }
    DWORD ExitCode() const
    {
        DWORD code = 259;
        GetExitCodeProcess(process_.Get(), &code);
        return code;
    }

    // Lets the program take in the input sent to it. The input waits in the
    // player's queue; a message sent from here is answered when the player
    // next looks at its queue, before it takes the input, and the second
    // one after it has handled that input (and the third after a close that
    // input posted).
    void Settle() const
    {
        HWND window = Window();
        for (int i = 0; i < 3 && window; ++i) {
            DWORD_PTR ignored = 0;
            SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kReplyLimit, &ignored);
        }
        Pump(200);
    }

    // Shown and not shutting down: a close hides the window first (and the
    // system may take seconds more to end the process).
    bool Playing() const
    {
        HWND window = Window();
        return Running() && window && IsWindowVisible(window) && !Logged("shutdown");
    }

    // The visible player window, or null.
    HWND Window() const
    {
        PlayerSearch search{id_, nullptr};
        EnumWindows(&MatchPlayer, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

private:
    struct PlayerSearch {
        DWORD id;
        HWND found;
    };
    static BOOL CALLBACK MatchPlayer(HWND hwnd, LPARAM param)
    {
        auto* s = reinterpret_cast<PlayerSearch*>(param);
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        wchar_t name[64] = {};
        GetClassNameW(hwnd, name, 64);
        if (pid == s->id && IsWindowVisible(hwnd) && std::wstring(name) == L"ZelphPlayer") {
            s->found = hwnd;
            return FALSE;
        }
        return TRUE;
    }

    fs::path log_;
    KernelHandle process_;
    DWORD id_ = 0;
};

// The per-user CD autorun policy value, put back as it was when the object goes
// (the Wine prefix is shared by every test).
class AutorunPolicy {
public:
    static constexpr const wchar_t* kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
    static constexpr const wchar_t* kValue = L"NoDriveTypeAutoRun";

    AutorunPolicy()
    {
        DWORD type = 0, size = sizeof saved_;
        hadValue_ = RegGetValueW(HKEY_CURRENT_USER, kKey, kValue, RRF_RT_REG_DWORD, &type, &saved_, &size) ==
                    ERROR_SUCCESS;
    }
    AutorunPolicy(const AutorunPolicy&) = delete;
    AutorunPolicy& operator=(const AutorunPolicy&) = delete;
    ~AutorunPolicy()
    {
        if (hadValue_)
            Set(saved_);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, kValue);
    }

    void Set(DWORD value)
    {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_DWORD, &value, sizeof value), ERROR_SUCCESS);
    }
    std::optional<DWORD> Get() const
    {
        DWORD value = 0, size = sizeof value;
        if (RegGetValueW(HKEY_CURRENT_USER, kKey, kValue, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
            return std::nullopt;
        return value;
    }

private:
    DWORD saved_ = 0;
    bool hadValue_ = false;
};

// --- The fixture -------------------------------------------------------------

struct SaverFolder {
    std::string general;  // the lines of [general]
    Bytes movie = CommandMovie();
    std::vector<std::pair<std::string, std::string>> scripts;  // file name without .zps, source
    std::string sections;  // more of saver.ini
    std::vector<std::pair<std::string, std::string>> files;  // more files: path in the folder, content
};

class FullScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        name_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = fs::temp_directory_path() / ("zelph-full-" + std::to_string(GetCurrentProcessId()) + "-" + name_);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "tmp");
        // Each test's screensaver has a registry key of its own.
        RegDeleteTreeW(HKEY_CURRENT_USER, Wide("Software\\Zelph Tests\\" + name_).c_str());
        GetCursorPos(&pointer_);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
        RegDeleteTreeW(HKEY_CURRENT_USER, Wide("Software\\Zelph Tests\\" + name_).c_str());
        SetCursorPos(pointer_.x, pointer_.y);
    }

    // Packages the runtime with the movie control, as `scrpack build` does,
    // from a saver folder made of the description.
    void Package(const SaverFolder& description)
    {
        fs::path folder = dir_ / "saver";
        fs::remove_all(folder);
        fs::create_directories(folder / "scripts");
        std::ofstream(folder / "saver.ini") << "[identity]\ncompany = Zelph Tests\nproduct = " << name_ << "\n"
                                            << "[general]\n"
                                            << description.general << "\n[movies]\nmovie = movie.swf\n"
                                            << description.sections;
        std::ofstream(folder / "movie.swf", std::ios::binary)
            .write(reinterpret_cast<const char*>(description.movie.data()),
                   static_cast<std::streamsize>(description.movie.size()));
        for (const auto& [file, source] : description.scripts)
            std::ofstream(folder / "scripts" / (file + ".zps")) << source;
        for (const auto& [file, content] : description.files) {
            fs::create_directories((folder / file).parent_path());
            std::ofstream(folder / file, std::ios::binary) << content;
        }
        PackageFolder(folder);
    }

    void PackageFolder(const fs::path& folder)
    {
        BuiltSaver built = BuildSaver(folder, HostPath(ZELPH_MOVIECTL_DLL));
        PackageJob job{HostPath(ZELPH_SAVER_EXE).u16string(), Saver().u16string(), {}};
        for (auto& r : built.resources)
            job.resources.push_back({r.type, r.name, r.data});
        PackageExecutable(job);
        std::ofstream(Saver(), std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(built.trailer.data()),
                   static_cast<std::streamsize>(built.trailer.size()));
    }

    void Package(const std::string& general)
    {
        SaverFolder folder;
        folder.general = general;
        Package(folder);
    }

    fs::path Saver() const { return dir_ / "Test.scr"; }

    // Starts the packaged screensaver with the pointer resting at a known place.
    std::unique_ptr<SaverRun> Start(const std::string& args = "/s")
    {
        MoveTo(kRestX, kRestY);
        auto run = std::make_unique<SaverRun>(Saver(), args, dir_, dir_ / ("log-" + std::to_string(++runs_) + ".txt"));
        EXPECT_TRUE(run->Started()) << "cannot start " << Saver().string();
        return run;
    }

    // Starts full-screen mode and waits for the first frame; null (and a
    // failure) when it never came.
    std::unique_ptr<SaverRun> StartShown()
    {
        auto run = Start();
        if (!run->WaitUntilShown() || !run->Window()) {
            ADD_FAILURE() << "the screensaver did not show itself: " << run->Dump();
            return nullptr;
        }
        return run;
    }

    // The process ended by itself, as an orderly shutdown: one "shutdown",
    // exit code 0, its working folder gone.
    void ExpectOrderlyEnd(SaverRun& run, const std::string& what)
    {
        ASSERT_TRUE(run.WaitForExit()) << what << ": still running " << kExitLimit / 1000 << " s later";
        EXPECT_EQ(run.ExitCode(), 0u) << what;
        EXPECT_EQ(run.Count("shutdown"), 1) << what << ": " << run.Dump();
        ExpectWorkingFolderGone(run, what);
    }

    static void ExpectWorkingFolderGone(const SaverRun& run, const std::string& what)
    {
        fs::path folder = run.WorkingFolder();
        EXPECT_FALSE(folder.empty()) << what << ": " << run.Dump();
        EXPECT_FALSE(fs::exists(folder)) << what << ": the working folder is left";
    }

    // Closes a screensaver the way the system asks a window to close.
    static void Close(SaverRun& run)
    {
        if (HWND window = run.Window())
            PostMessageW(window, WM_CLOSE, 0, 0);
    }

    std::string name_;
    fs::path dir_;
    POINT pointer_{};
    int runs_ = 0;
};

} // namespace zelph::test
