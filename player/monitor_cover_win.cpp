/*
 * Collects the rectangle of every non-primary monitor and makes a hidden black popup over each,
 * owned by the player. Each cover keeps its own wake state and routes its input through the shared
 * rules, which close the player it was given.
 */
#include "player/monitor_cover_win.h"

#include "player/input_event_win.h"

namespace {

const wchar_t kClassName[] = L"ZelphPlayerCover";

struct Search {
    std::vector<RECT> others;
};

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info) && !(info.dwFlags & MONITORINFOF_PRIMARY))
        reinterpret_cast<Search*>(data)->others.push_back(info.rcMonitor);
    return TRUE;
}

} // namespace

LRESULT MonitorCover::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (ApplyInputRules(Handle(), player_, policy_, wake_, message, wParam, lParam, nullptr, &result))
        return result;
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_SCREENSAVE)
        return 0;
    return Default(message, wParam, lParam);
}

std::vector<std::unique_ptr<MonitorCover>> CoverOtherMonitors(HWND player, const WakePolicy& policy)
{
    std::vector<std::unique_ptr<MonitorCover>> covers;
    Search search;
    EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&search));
    // With a single monitor, or when the class cannot be registered, no covers are made.
    if (search.others.empty() ||
        !CWindow::RegisterClass(kClassName, CS_HREDRAW | CS_VREDRAW, nullptr,
                                static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))))
        return covers;
    for (const RECT& r : search.others) {
        auto cover = std::make_unique<MonitorCover>(player, policy);
        // A cover whose window fails to be created is dropped, and the others still go up.
        if (cover->Create(kClassName, WS_EX_TOOLWINDOW, L"", WS_POPUP, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, player, nullptr))
            covers.push_back(std::move(cover));
    }
    return covers;
}
