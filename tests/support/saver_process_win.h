// A packaged screensaver started as Windows starts it, for tests that drive
// its windows from outside: its own working-folder parent (TMP), the test log
// (ZELPH_TEST_LOG), its windows found by title, and real input through
// SendInput, which the system delivers to the foreground window as it
// delivers a person's keys and clicks.
#pragma once

#include "framework/handle_win.h"
#include "framework/text_win.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace zelph::test {

// A path of the build host (as CMake names it) as Wine sees it: drive Z:.
inline std::filesystem::path HostPath(std::string path)
{
    if (!path.empty() && path[0] == '/') {
        for (char& c : path)
            if (c == '/')
                c = '\\';
        path = "Z:" + path;
    }
    return path;
}

// This process's environment for a saver it starts: TMP and TEMP as given
// (an empty path: unset), the test log in ZELPH_TEST_LOG, the rest inherited.
// A block for CreateProcessW with CREATE_UNICODE_ENVIRONMENT.
inline std::wstring SaverEnvironment(const std::filesystem::path& tmp, const std::filesystem::path& temp,
                                     const std::filesystem::path& log)
{
    std::wstring environment;
    LPWCH block = GetEnvironmentStringsW();
    for (LPWCH p = block; *p; p += wcslen(p) + 1) {
        std::wstring entry = p;
        std::wstring name = entry.substr(0, entry.find(L'='));
        if (_wcsicmp(name.c_str(), L"TMP") && _wcsicmp(name.c_str(), L"TEMP") &&
            _wcsicmp(name.c_str(), L"ZELPH_TEST_LOG"))
            environment += entry + L'\0';
    }
    FreeEnvironmentStringsW(block);
    if (!tmp.empty())
        environment += L"TMP=" + tmp.wstring() + L'\0';
    if (!temp.empty())
        environment += L"TEMP=" + temp.wstring() + L'\0';
    environment += L"ZELPH_TEST_LOG=" + log.wstring() + L'\0';
    environment += L'\0';
    return environment;
}

class SaverProcess {
public:
    SaverProcess() = default;
    SaverProcess(const SaverProcess&) = delete;
    SaverProcess& operator=(const SaverProcess&) = delete;
    ~SaverProcess()
    {
        if (process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT)
            TerminateProcess(process_.Get(), 99);
    }

    bool Start(const std::filesystem::path& exe, const std::string& args, const std::filesystem::path& tmp,
               const std::filesystem::path& log)
    {
        std::wstring environment = SaverEnvironment(tmp, tmp, log);
        log_ = log;
        std::wstring commandLine = L"\"" + exe.wstring() + L"\" " + Wide(args);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                            environment.data(), exe.parent_path().wstring().c_str(), &si, &pi)) {
            startError_ = GetLastError();
            return false;
        }
        process_.Reset(pi.hProcess);
        KernelHandle thread(pi.hThread);
        processId_ = pi.dwProcessId;
        return true;
    }

    // A visible top-level window of the process with that title, waited for.
    HWND WaitForWindow(const std::wstring& title, DWORD timeoutMs = 15000) const
    {
        for (ULONGLONG end = GetTickCount64() + timeoutMs; GetTickCount64() < end; Sleep(50)) {
            Search search{processId_, title, nullptr};
            EnumWindows(&Match, reinterpret_cast<LPARAM>(&search));
            if (search.found)
                return search.found;
            if (WaitForSingleObject(process_.Get(), 0) != WAIT_TIMEOUT)
                return nullptr;
        }
        return nullptr;
    }

    // The exit code, or nothing when it still runs after the time.
    bool WaitForExit(DWORD timeoutMs, DWORD& exitCode) const
    {
        if (WaitForSingleObject(process_.Get(), timeoutMs) != WAIT_OBJECT_0)
            return false;
        return GetExitCodeProcess(process_.Get(), &exitCode) != 0;
    }

    // Why Start failed.
    DWORD StartError() const { return startError_; }

    std::vector<std::string> Log() const
    {
        std::vector<std::string> lines;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

private:
    struct Search {
        DWORD processId;
        std::wstring title;
        HWND found;
    };
    static BOOL CALLBACK Match(HWND hwnd, LPARAM data)
    {
        auto* search = reinterpret_cast<Search*>(data);
        DWORD processId = 0;
        GetWindowThreadProcessId(hwnd, &processId);
        wchar_t title[256] = {};
        GetWindowTextW(hwnd, title, 256);
        if (processId == search->processId && IsWindowVisible(hwnd) && search->title == title) {
            search->found = hwnd;
            return FALSE;
        }
        return TRUE;
    }

    KernelHandle process_;
    DWORD processId_ = 0;
    DWORD startError_ = 0;
    std::filesystem::path log_;
};

// The window that has the keyboard focus in the thread that owns `window`.
inline HWND FocusOf(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

// A key pressed and released with modifiers held, as the keyboard sends it.
inline void PressKey(WORD key, std::initializer_list<WORD> modifiers = {})
{
    std::vector<INPUT> inputs;
    auto add = [&](WORD vk, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    for (WORD m : modifiers)
        add(m, false);
    add(key, false);
    add(key, true);
    for (auto m = modifiers.end(); m != modifiers.begin();)
        add(*--m, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

inline void TypeText(const std::string& text)
{
    for (char c : text)
        PressKey(static_cast<WORD>(VkKeyScanW(static_cast<wchar_t>(c)) & 0xFF));
}

// The pointer moved to a point of the screen and the left button clicked there.
inline void ClickAt(POINT at)
{
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[3]{};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        input.mi.dx = MulDiv(at.x, 65535, width - 1);
        input.mi.dy = MulDiv(at.y, 65535, height - 1);
        input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE;
    }
    inputs[0].mi.dwFlags |= MOUSEEVENTF_MOVE;
    inputs[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    SendInput(3, inputs, sizeof(INPUT));
}

// The centre of a window, in screen coordinates.
inline POINT CentreOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace zelph::test
