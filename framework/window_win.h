// The window base: the C++ object is attached to its window at WM_NCCREATE
// (through CreateWindowEx's parameter) and found again through the window's
// user data; no handle maps, hooks or thread-local state. HandleMessage only
// dispatches to one small handler per message.
#pragma once

#include <windows.h>

class CWindow {
public:
    CWindow() = default;
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;
    virtual ~CWindow();

    HWND Handle() const { return hwnd_; }

    // Registers a window class whose procedure is CWindow's; true also when it
    // already is registered.
    static bool RegisterClass(const wchar_t* className, UINT style = 0, HCURSOR cursor = nullptr,
                              HBRUSH background = nullptr, HICON icon = nullptr);

    // Creates the window of a class registered by RegisterClass; null on
    // failure (then no handler has run on this object after WM_NCCREATE
    // failed).
    HWND Create(const wchar_t* className, DWORD exStyle, const wchar_t* title, DWORD style, int x, int y, int width,
                int height, HWND parent, HMENU menuOrId);

    // The module this code is linked into (the program, or a DLL such as the
    // movie control): the owner of the classes it registers and the windows it
    // makes, so that a DLL's classes go with it.
    static HINSTANCE Module();

    // The object attached to a window made by this class, or null.
    static CWindow* FromHandle(HWND hwnd);

protected:
    // One message. The default passes it to DefWindowProc.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
    // After WM_NCDESTROY, when the handle is already detached. A window that
    // owns itself deletes itself here.
    virtual void OnFinalMessage() {}

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;
};
