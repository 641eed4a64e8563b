// The fixture of the Window class suites: a host engine whose application's
// main window is a frame the test made, handles as script text, and child
// windows to put in the frame.
#pragma once

#include "tests/support/host_engine_win.h"
#include "tests/support/test_windows_win.h"

#include "script/host/window_subclass_win.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace zelph::test {

class WindowTest : public HostEngineTest {
protected:
    WindowTest()
    {
        EXPECT_TRUE(frame.Create(400, 300)) << "no frame window";
        app.mainWindow = frame.Handle();
    }
    // Window objects go (and put the procedures back) before the frame does.
    ~WindowTest() override { CloseContext(); }

    static std::string Text(HWND window) { return std::to_string(reinterpret_cast<std::intptr_t>(window)); }

    // A visible child of the frame (a static control) at the rectangle.
    HWND Child(int x, int y, int width, int height, HWND parent = nullptr)
    {
        return CreateWindowExW(0, L"STATIC", L"child", WS_CHILD | WS_VISIBLE, x, y, width, height,
                               parent ? parent : frame.Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    }

    static RECT RectInParent(HWND window)
    {
        RECT r;
        GetWindowRect(window, &r);
        MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    static WNDPROC ProcedureOf(HWND window)
    {
        return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    }

    TestFrame frame;
};

} // namespace zelph::test
