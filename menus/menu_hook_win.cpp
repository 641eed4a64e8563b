// The counted window-procedure hook of the user-interface thread: it sees
// menu windows being made and subclasses those that open for a window with
// the flat style.
#include "menus/menu_paint_win.h"
#include "menus/menu_support_win.h"

namespace menus {

namespace {

const wchar_t kStyleProperty[] = L"XPWndProp_MenuXP";
// Sent to menu windows while they are sized; not documented.
constexpr UINT kMenuSizingMessage = 0x1E2;

int g_useCount = 0;
HHOOK g_hook = nullptr;

bool IsMenuWindowClass(HWND window)
{
    wchar_t name[16];
    return GetClassNameW(window, name, 16) && lstrcmpW(name, L"#32768") == 0;
}

LRESULT CALLBACK CallWindowHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (sent->message == WM_CREATE || sent->message == kMenuSizingMessage) {
            HWND foreground = GetForegroundWindow();
            if (foreground && HasMenuStyle(foreground) && IsMenuWindowClass(sent->hwnd))
                AttachMenuWindow(sent->hwnd);
        }
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

} // namespace

void EnableMenuStyle(HWND window, bool on)
{
    if (on)
        SetPropW(window, kStyleProperty, reinterpret_cast<HANDLE>(1));
    else
        RemovePropW(window, kStyleProperty);
}

bool HasMenuStyle(HWND window)
{
    return window && GetPropW(window, kStyleProperty) != nullptr;
}

bool InitMenuSupport()
{
    if (!g_hook) {
        g_hook = SetWindowsHookExW(WH_CALLWNDPROC, CallWindowHook, nullptr, GetCurrentThreadId());
        if (!g_hook)
            return false;
    }
    ++g_useCount;
    return true;
}

void ReleaseMenuSupport()
{
    if (g_useCount == 0 || --g_useCount > 0)
        return;
    DetachAllMenuWindows();
    if (g_hook) {
        UnhookWindowsHookEx(g_hook);
        g_hook = nullptr;
    }
}

bool MenuHookInstalled()
{
    return g_hook != nullptr;
}

} // namespace menus
