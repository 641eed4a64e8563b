// The subclassed menu windows: the flat three-line frame, the opening towards
// an open menu-bar item, and before XP the 4-pixel margin with the shadow
// drawn over the screen contents captured before the window was shown.
#include "framework/gdi_win.h"
#include "menus/menu_paint_win.h"
#include "menus/menu_shadow.h"

#include <memory>
#include <vector>
#include <unordered_map>

namespace menus {

namespace {

// The window property holding each subclassed menu window's previous window procedure; while it is
// there, the window counts as subclassed.
const wchar_t kOldProcProperty[] = L"XPWndProp_OldProc";
// The shadow margin added below and to the right of a menu window before XP.
constexpr int kShadow = 4;

// Per-window state: lastPainted is the screen rectangle the frame was last drawn for, and position
// is the top-left the window is about to take, from which the background is captured.
struct MenuWindow {
    HWND window = nullptr;
    RECT lastPainted{};
    POINT position{};
    Bitmap background;  // the screen under the window, before it was shown
};

// Owns one record per attached window; Detach erases it.
std::unordered_map<HWND, std::unique_ptr<MenuWindow>>& Records()
{
    static std::unordered_map<HWND, std::unique_ptr<MenuWindow>> records;
    return records;
}

MenuWindow* Find(HWND window)
{
    auto it = Records().find(window);
    return it == Records().end() ? nullptr : it->second.get();
}

WNDPROC OldProc(HWND window)
{
    return reinterpret_cast<WNDPROC>(GetPropW(window, kOldProcProperty));
}

// Puts the saved procedure back only if one was saved, but always drops the record, so a window
// whose subclassing failed still leaves the map.
void Detach(HWND window)
{
    if (WNDPROC old = OldProc(window)) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        RemovePropW(window, kOldProcProperty);
    }
    Records().erase(window);
}

// Reads each listed pixel from source and writes it, scaled, into target; a pixel that GetPixel
// can't read (CLR_INVALID) is skipped.
template <class Each>
void DarkenBand(HDC source, HDC target, int width, int height, Each each)
{
    each(width, height, [&](int x, int y, int percent) {
        COLORREF c = GetPixel(source, x, y);
        if (c != CLR_INVALID)
            SetPixel(target, x, y, ToColorRef(Scale(ToRgb(c), percent)));
    });
}

// With a captured background the band is rebuilt from the screen as it was. The parts of the band
// without shadow are copied straight: 8 by 4 at the bottom left, 4 by 4 at the corner and 4 by 8
// at the top right. Then the shadow pixels are darkened from the capture. Without a capture, the
// window's own pixels are darkened in place.
void PaintShadow(MenuWindow& record, HDC dc, int width, int height)
{
    // width and height include the band.
    MemoryDc background(CreateCompatibleDC(dc));
    if (!record.background || !background) {
        DarkenBottomShadow(dc, dc, width, height);
        DarkenRightShadow(dc, dc, width, height);
        return;
    }
    SelectObjectScope select(background.Get(), record.background.Get());
    BitBlt(dc, 0, height - kShadow, 2 * kShadow, kShadow, background.Get(), 0, height - kShadow, SRCCOPY);
    BitBlt(dc, width - kShadow, height - kShadow, kShadow, kShadow, background.Get(), width - kShadow,
           height - kShadow, SRCCOPY);
    BitBlt(dc, width - kShadow, 0, kShadow, 2 * kShadow, background.Get(), width - kShadow, 0, SRCCOPY);
    DarkenBottomShadow(background.Get(), dc, width, height);
    DarkenRightShadow(background.Get(), dc, width, height);
}

// Draws a dark outer line and two light inner lines within the menu's area, leaving out the shadow
// margin. It is skipped when the window rectangle equals the one last painted, so callers that
// must repaint clear lastPainted first.
void PaintFrame(MenuWindow& record, HDC dc, bool withShadow)
{
    RECT r;
    GetWindowRect(record.window, &r);
    if (EqualRect(&r, &record.lastPainted))
        return;
    record.lastPainted = r;
    const bool beforeXp = IsBeforeXp(SystemClass());
    const int width = r.right - r.left - (beforeXp ? kShadow : 0);
    const int height = r.bottom - r.top - (beforeXp ? kShadow : 0);

    // The hollow brush keeps Rectangle from filling over the items.
    SelectObjectScope hollow(dc, GetStockObject(HOLLOW_BRUSH));
    {
        Pen outer(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW)));
        SelectObjectScope pen(dc, outer.Get());
        Rectangle(dc, 0, 0, width, height);
    }
    {
        Pen inner(CreatePen(PS_SOLID, 1, AdjustedSysColor(COLOR_BTNFACE, 75, 0)));
        SelectObjectScope pen(dc, inner.Get());
        Rectangle(dc, 1, 1, width - 1, height - 1);
        Rectangle(dc, 2, 2, width - 2, height - 2);
    }
    const RECT& gap = MenuBarGap();
    // The opening is drawn only when the bar item's bottom lies one pixel below the menu's top,
    // which the one-pixel upward move in WM_WINDOWPOSCHANGING produces.
    if (!IsRectEmpty(&gap) && gap.bottom == r.top + 1) {
        Pen line(CreatePen(PS_SOLID, 1, AdjustedSysColor(COLOR_BTNFACE, 20, 0)));
        SelectObjectScope pen(dc, line.Get());
        // Window coordinates along the top line; for example, a gap from x 100 to 160 over a menu
        // at x 100 gives a line from -3 to 55.
        MoveToEx(dc, gap.left - r.left - 3, 0, nullptr);
        LineTo(dc, gap.right - r.left - 5, 0);
    }
    if (beforeXp && withShadow)
        PaintShadow(record, dc, r.right - r.left, r.bottom - r.top);
}

// Copies the screen area the window is about to cover, 10 pixels beyond its client size each way,
// from the position recorded in WM_WINDOWPOSCHANGING.
void CaptureBackground(MenuWindow& record)
{
    RECT client;
    GetClientRect(record.window, &client);
    const int width = client.right + 10, height = client.bottom + 10;
    WindowDc screen(nullptr);
    MemoryDc copy(CreateCompatibleDC(screen.Get()));
    Bitmap bitmap(CreateCompatibleBitmap(screen.Get(), width, height));
    if (!copy || !bitmap)
        return;  // no shadow source: the window's own pixels are darkened instead
    {
        SelectObjectScope select(copy.Get(), bitmap.Get());
        BitBlt(copy.Get(), 0, 0, width, height, screen.Get(), record.position.x, record.position.y, SRCCOPY);
    }
    record.background = std::move(bitmap);
}

// Without a saved procedure there is nothing to chain to, so DefWindowProc answers; a window
// without a record passes straight through.
LRESULT CALLBACK MenuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC old = OldProc(window);
    MenuWindow* record = Find(window);
    if (!old)
        return DefWindowProcW(window, message, wParam, lParam);
    if (!record)
        return CallWindowProcW(old, window, message, wParam, lParam);
    const bool beforeXp = IsBeforeXp(SystemClass());
    switch (message) {
    case WM_WINDOWPOSCHANGING: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // Before XP every size grows by the shadow margin, and WM_NCCALCSIZE takes it back from
        // the client area.
        if (beforeXp && !(pos->flags & SWP_NOSIZE)) {
            pos->cx += kShadow;
            pos->cy += kShadow;
        }
        if (!(pos->flags & SWP_NOMOVE)) {
            // Moves the menu up by one pixel; the gap test in PaintFrame counts on this.
            pos->y -= 1;
            record->position = {pos->x, pos->y};
        }
        break;
    }
    case WM_NCCALCSIZE: {
        LRESULT result = CallWindowProcW(old, window, message, wParam, lParam);
        if (beforeXp) {
            // With wParam set, lParam is an NCCALCSIZE_PARAMS whose rgrc[0] becomes the client
            // rectangle; otherwise lParam is the rectangle itself.
            RECT* client = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                                  : reinterpret_cast<RECT*>(lParam);
            client->right -= kShadow;
            client->bottom -= kShadow;
        }
        return result;
    }
    case WM_ERASEBKGND:
        // The background is captured only while the window is hidden, so later erases don't copy
        // the menu itself.
        if (!IsWindowVisible(window))
            CaptureBackground(*record);
        break;
    case WM_NCPAINT: {
        HDC dc = GetWindowDC(window);
        if (dc) {
            PaintFrame(*record, dc, true);
            ReleaseDC(window, dc);
        }
        // Returning 0 leaves out the system's frame, which the flat frame replaces.
        return 0;
    }
    case WM_PAINT: {
        // Some systems paint the menu's own border with its items: the frame
        // goes over it again.
        LRESULT result = CallWindowProcW(old, window, message, wParam, lParam);
        if (HDC dc = GetWindowDC(window)) {
            record->lastPainted = {};
            PaintFrame(*record, dc, true);
            ReleaseDC(window, dc);
        }
        return result;
    }
    case WM_PRINT: {
        // Cleared so that afterwards the flag tells whether items were drawn during this print;
        // only then is the shadow added.
        ItemDrawnSincePrint() = false;
        LRESULT result = CallWindowProcW(old, window, message, wParam, lParam);
        record->lastPainted = {};
        PaintFrame(*record, reinterpret_cast<HDC>(wParam), ItemDrawnSincePrint());
        return result;
    }
    case WM_SHOWWINDOW:
        // Hiding ends the subclassing, but the message still reaches the old procedure.
        if (!wParam) {
            Detach(window);
            return CallWindowProcW(old, window, message, wParam, lParam);
        }
        break;
    case WM_NCDESTROY:
        Detach(window);
        return CallWindowProcW(old, window, message, wParam, lParam);
    default:
        break;
    }
    return CallWindowProcW(old, window, message, wParam, lParam);
}

} // namespace

OsClass SystemClass()
{
    static const OsClass kind = [] {
        OSVERSIONINFOW info{};
        info.dwOSVersionInfoSize = sizeof info;
        // The manifest declares the systems we know, so later ones report
        // their own version; any of them counts as the newest kind.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        if (!GetVersionExW(&info))
            return OsClass::kUnknown;
#pragma GCC diagnostic pop
        return ClassifyWindows(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
    }();
    return kind;
}

RECT& MenuBarGap()
{
    static RECT gap{};
    return gap;
}

bool& ItemDrawnSincePrint()
{
    static bool drawn = false;
    return drawn;
}

// A record is made even when subclassing fails. The saved property is removed again when
// SetWindowLongPtrW fails, so OldProc only ever holds a procedure that is being chained.
void AttachMenuWindow(HWND window)
{
    if (!Find(window)) {
        auto record = std::make_unique<MenuWindow>();
        record->window = window;
        Records().emplace(window, std::move(record));
    }
    // An already subclassed window is left alone; subclassing it again would save MenuWindowProc
    // as its own old procedure.
    if (OldProc(window))
        return;
    LONG_PTR old = GetWindowLongPtrW(window, GWLP_WNDPROC);
    if (!old || !SetPropW(window, kOldProcProperty, reinterpret_cast<HANDLE>(old)))
        return;
    if (!SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MenuWindowProc)))
        RemovePropW(window, kOldProcProperty);
}

// The handles are collected first because Detach erases from the map being walked.
void DetachAllMenuWindows()
{
    std::vector<HWND> windows;
    for (const auto& entry : Records())
        windows.push_back(entry.first);
    for (HWND window : windows)
        Detach(window);
}

void DarkenBottomShadow(HDC source, HDC target, int width, int height)
{
    DarkenBand(source, target, width, height, ForEachBottomShadowPixel);
}

void DarkenRightShadow(HDC source, HDC target, int width, int height)
{
    DarkenBand(source, target, width, height, ForEachRightShadowPixel);
}

} // namespace menus
