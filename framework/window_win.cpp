/*
 * Binds a CWindow object to its window. Create passes this through CreateWindowEx, and WindowProc
 * stores it in the user data at WM_NCCREATE and clears it after WM_NCDESTROY. Every message in
 * between goes to the virtual HandleMessage. Destroying the main window also ends the
 * application's message loop, and OnFinalMessage runs last, when the object is already detached.
 */
#include "framework/window_win.h"

#include "framework/app_win.h"

CWindow::~CWindow()
{
    // A window must not outlive its object: destroy it now (its final message
    // then finds the object detached).
    if (hwnd_) {
        HWND hwnd = hwnd_;
        // The user data is cleared before DestroyWindow, so the messages sent during destruction
        // reach DefWindowProc; inside the destructor, virtual calls would no longer reach the
        // derived class.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        hwnd_ = nullptr;
        DestroyWindow(hwnd);
    }
}

bool CWindow::RegisterClass(const wchar_t* className, UINT style, HCURSOR cursor, HBRUSH background, HICON icon)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = &CWindow::WindowProc;
    wc.hInstance = Module();
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = className;
    // A class that is already registered, by an earlier call or by another object, counts as
    // success.
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindow::Create(const wchar_t* className, DWORD exStyle, const wchar_t* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId)
{
    // An object already bound to a window refuses a second one.
    if (hwnd_)
        return nullptr;
    return CreateWindowExW(exStyle, className, title, style, x, y, width, height, parent, menuOrId,
                           Module(), this);
}

HINSTANCE CWindow::Module()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&CWindow::WindowProc), &module);
    return module;
}

CWindow* CWindow::FromHandle(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    // Only windows whose procedure is ours carry our object in their user data.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) != &CWindow::WindowProc)
        return nullptr;
    return reinterpret_cast<CWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT CWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return Default(message, wParam, lParam);
}

LRESULT CALLBACK CWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWindow* self;
    if (message == WM_NCCREATE) {
        self = static_cast<CWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Returning FALSE from WM_NCCREATE makes CreateWindowEx fail for a window created without
        // an object.
        if (!self)
            return FALSE;
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<CWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self)  // messages before WM_NCCREATE (WM_GETMINMAXINFO) or after the object went
        return DefWindowProcW(hwnd, message, wParam, lParam);

    LRESULT result = self->HandleMessage(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        // The main window's end is the end of the message loop.
        if (CWinApp* app = CWinApp::Current(); app && app->MainWindow() == hwnd) {
            app->SetMainWindow(nullptr);
            PostQuitMessage(0);
        }
        // OnFinalMessage is the last use of self, so an object that deletes itself there is not
        // touched afterwards.
        self->OnFinalMessage();
    }
    return result;
}
