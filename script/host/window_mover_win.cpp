#include "script/host/window_mover_win.h"

namespace zelph {
namespace {

// Keeps size and z-order, shows the window and redraws it with its children
// at once (a blocked thread paints nothing otherwise). It does not activate
// the window: moving is no reason to take the focus.
void Place(HWND window, PixelPoint p)
{
    SetWindowPos(window, nullptr, static_cast<int>(p.x), static_cast<int>(p.y), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

} // namespace

void MoveWindowBySteps(HWND window, PixelPoint from, PixelPoint to, DWORD delayMs)
{
    from = ClampToMoverRange(from);
    to = ClampToMoverRange(to);
    if (from == to)
        return;
    const std::int64_t steps = MoverSteps(from, to);
    Place(window, from);
    for (std::int64_t k = 1; k <= steps; ++k) {
        Sleep(delayMs);
        if (!IsWindow(window))  // a message sent while placing may have destroyed it
            return;
        Place(window, MoverPlacement(from, to, k));
    }
}

void FlyWindow(HWND window, FlyCorner corner, FlyDirection direction, bool inward, DWORD delayMs)
{
    RECT work{}, rect{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) || !GetWindowRect(window, &rect))
        return;
    const FlyPath path = FlyPathFor({work.left, work.top, work.right, work.bottom}, rect.right - rect.left,
                                    rect.bottom - rect.top, corner, direction, inward);
    MoveWindowBySteps(window, path.from, path.to, delayMs);
}

} // namespace zelph
