// Windows for tests under the real system: a plain top-level frame to put
// child windows in, and a search for windows that should be gone.
#pragma once

#include "framework/window_win.h"

#include <windows.h>

#include <functional>
#include <vector>

namespace zelph::test {

// A visible top-level popup at the screen's corner, shown without being
// activated: Wine's X11 driver then leaves it to itself instead of managing
// it, and does not wait 2 s for a window manager (there is none under Xvfb)
// when it goes.
class TestFrame : public CWindow {
public:
    static constexpr const wchar_t* kClass = L"ZelphTestFrame";

    bool Create(int width, int height)
    {
        RegisterClass(kClass);
        if (!CWindow::Create(kClass, 0, L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, width, height, nullptr, nullptr))
            return false;
        ShowWindow(Handle(), SW_SHOWNOACTIVATE);
        return true;
    }
};

namespace detail {

struct ClassSearch {
    const wchar_t* className;
    std::vector<HWND> found;
};

inline BOOL CALLBACK CollectOfClass(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<ClassSearch*>(data);
    wchar_t name[256];
    if (GetClassNameW(window, name, 256) && lstrcmpiW(name, search->className) == 0)
        search->found.push_back(window);
    return TRUE;
}

inline BOOL CALLBACK CollectWithChildren(HWND window, LPARAM data)
{
    CollectOfClass(window, data);
    EnumChildWindows(window, CollectOfClass, data);
    return TRUE;
}

} // namespace detail

// Runs the thread's messages (a control's frame clock among them) until `done`
// holds or the time is up; true when it held.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done())
            return true;
        ULONGLONG now = GetTickCount64();
        if (now >= end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}

inline void PumpFor(DWORD ms)
{
    PumpUntil([] { return false; }, ms);
}

// Windows of a class anywhere in this thread, top-level or inside one.
inline std::vector<HWND> ThreadWindowsOfClass(const wchar_t* className)
{
    detail::ClassSearch search{className, {}};
    EnumThreadWindows(GetCurrentThreadId(), detail::CollectWithChildren, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace zelph::test
