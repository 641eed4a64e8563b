// Moving a window pixel by pixel: fly in from (or out to) a corner of the
// desktop work area, or along any straight way. Both block the calling
// thread for the whole movement.
#pragma once

#include "script/host/window_geometry.h"

#include <windows.h>

namespace zelph {

// Steps the window's top-left corner from `from` to `to`, sleeping delayMs
// before every placement after the first.
void MoveWindowBySteps(HWND window, PixelPoint from, PixelPoint to, DWORD delayMs);
// fly: the way FlyPathFor gives for the window's size and the primary work area.
void FlyWindow(HWND window, FlyCorner corner, FlyDirection direction, bool inward, DWORD delayMs);

} // namespace zelph
