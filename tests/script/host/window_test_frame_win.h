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
#include <vector>

namespace zelph::test {

// A child window whose own procedure writes down every message it gets.
class RecorderWindow {
public:
    explicit RecorderWindow(HWND parent)
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Procedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ZelphWindowRecorder";
        RegisterClassW(&wc);  // already registered by an earlier test: fine
        window_ = CreateWindowExW(0, wc.lpszClassName, L"recorder", WS_CHILD | WS_VISIBLE, 20, 20, 100, 50, parent,
                                  nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&seen));
    }
    ~RecorderWindow() { DestroyWindow(window_); }
    RecorderWindow(const RecorderWindow&) = delete;
    RecorderWindow& operator=(const RecorderWindow&) = delete;

    HWND Handle() const { return window_; }
    bool Saw(UINT message) const
    {
        for (UINT m : seen)
            if (m == message)
                return true;
        return false;
    }

    std::vector<UINT> seen;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (auto* seen = reinterpret_cast<std::vector<UINT>*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            seen->push_back(message);
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND window_ = nullptr;
};

class WindowTest : public HostEngineTest {
public:
    static std::string Text(HWND window) { return std::to_string(reinterpret_cast<std::intptr_t>(window)); }

    static RECT RectInParent(HWND window)
    {
        RECT r;
        GetWindowRect(window, &r);
        MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

protected:
    WindowTest()
    {
        EXPECT_TRUE(frame.Create(400, 300)) << "no frame window";
        app.mainWindow = frame.Handle();
    }
    // Window objects go (and put the procedures back) before the frame does.
    ~WindowTest() override { CloseContext(); }

    // A visible child of the frame (a static control) at the rectangle.
    HWND Child(int x, int y, int width, int height, HWND parent = nullptr)
    {
        return CreateWindowExW(0, L"STATIC", L"child", WS_CHILD | WS_VISIBLE, x, y, width, height,
                               parent ? parent : frame.Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    }

    // The handle a script's integer result stands for.
    static HWND HandleOf(const Value& v)
    {
        return v.tag == kInteger ? reinterpret_cast<HWND>(static_cast<std::intptr_t>(v.i)) : nullptr;
    }

    static WNDPROC ProcedureOf(HWND window)
    {
        return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    }

    TestFrame frame;
};

} // namespace zelph::test
