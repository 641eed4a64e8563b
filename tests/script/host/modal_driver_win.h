// Modal dialogs driven from a second thread while the test's thread sits in
// the dialog's message loop: the driver waits for the dialog, acts on it once
// (real input first, messages as the fallback), and from then on closes any
// dialog of the test's thread that is still open, until the test's call has
// returned. Every wait has a time limit, so no test can hang in a dialog.
#pragma once

#include "tests/support/saver_process_win.h"

#include <windows.h>

#include <commdlg.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace zelph::test {

// The visible dialogs (#32770) of a thread.
inline std::vector<HWND> ThreadDialogs(DWORD threadId)
{
    std::vector<HWND> found;
    EnumThreadWindows(
        threadId,
        [](HWND window, LPARAM data) WINAPI -> BOOL {
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (IsWindowVisible(window) && lstrcmpW(name, L"#32770") == 0)
                reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

inline std::wstring WindowText(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// The texts of a window's children of one class, in z-order.
inline std::vector<std::wstring> ChildTexts(HWND window, const wchar_t* className)
{
    struct Search {
        const wchar_t* className;
        std::vector<std::wstring> texts;
    } search{className, {}};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) WINAPI -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t name[64] = {};
            GetClassNameW(child, name, 64);
            if (lstrcmpiW(name, s->className) == 0)
                s->texts.push_back(WindowText(child));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.texts;
}

// The child button with the text, or null.
inline HWND FindButton(HWND window, const std::wstring& text)
{
    struct Search {
        std::wstring text;
        HWND found = nullptr;
    } search{text};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) WINAPI -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t name[64] = {};
            GetClassNameW(child, name, 64);
            if (lstrcmpiW(name, L"Button") == 0 && WindowText(child) == s->text) {
                s->found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() >= end)
            return false;
        Sleep(20);
    }
    return true;
}

inline bool WaitGone(HWND window, DWORD timeoutMs)
{
    return WaitFor([&] { return !IsWindow(window) || !IsWindowVisible(window); }, timeoutMs);
}

// The window brought to the foreground; false when the system did not.
inline bool BringToFront(HWND window)
{
    SetForegroundWindow(window);
    return WaitFor([&] { return GetForegroundWindow() == window; }, 2000);
}

// Text typed as the keyboard would send its characters.
inline void TypeUnicode(const std::wstring& text)
{
    std::vector<INPUT> inputs;
    for (wchar_t c : text) {
        for (bool up : {false, true}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = c;
            input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
            inputs.push_back(input);
        }
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

class ModalDriver {
public:
    // Acts on the first visible dialog of the calling thread; null action:
    // only closes dialogs.
    explicit ModalDriver(std::function<void(HWND)> action = {})
        : threadId_(GetCurrentThreadId()), action_(std::move(action)), thread_([this] { Run(); })
    {
    }
    ~ModalDriver()
    {
        stop_ = true;
        thread_.join();
    }
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // Dialogs that had to be closed without the action.
    int Dismissed() const { return dismissed_; }

private:
    void Run()
    {
        if (action_) {
            HWND dialog = nullptr;
            WaitFor(
                [&] {
                    std::vector<HWND> open = ThreadDialogs(threadId_);
                    dialog = open.empty() ? nullptr : open.front();
                    return dialog != nullptr || stop_;
                },
                15000);
            if (dialog)
                action_(dialog);
        }
        std::map<HWND, int> rounds;
        while (!stop_) {
            for (HWND dialog : ThreadDialogs(threadId_)) {
                int& n = rounds[dialog];
                if (n++ == 0)
                    ++dismissed_;
                if (n % 10 == 1)
                    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                else if (n % 10 == 5)  // a box without Cancel (yes/no): its first button
                    EnumChildWindows(
                        dialog,
                        [](HWND child, LPARAM) WINAPI -> BOOL {
                            wchar_t name[64] = {};
                            GetClassNameW(child, name, 64);
                            if (lstrcmpiW(name, L"Button") != 0 || !IsWindowVisible(child))
                                return TRUE;
                            PostMessageW(child, BM_CLICK, 0, 0);
                            return FALSE;
                        },
                        0);
            }
            Sleep(30);
        }
    }

    DWORD threadId_;
    std::function<void(HWND)> action_;
    std::atomic<bool> stop_{false};
    std::atomic<int> dismissed_{0};
    std::thread thread_;
};

} // namespace zelph::test
