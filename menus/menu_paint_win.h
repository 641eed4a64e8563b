// What the menu-window painting and the item drawing share: the system's
// kind, the system colours moved by percentages, the open menu-bar item, and
// whether an item was drawn since the last print of a menu window.
#pragma once

#include "menus/menu_colors.h"
#include "menus/os_class.h"

#include <windows.h>

namespace menus {

// Read once.
OsClass SystemClass();

inline Rgb ToRgb(COLORREF c)
{
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}
inline COLORREF ToColorRef(Rgb c)
{
    return RGB(c.r, c.g, c.b);
}
inline COLORREF AdjustedSysColor(int index, int dL, int dS)
{
    return ToColorRef(Adjust(ToRgb(GetSysColor(index)), dL, dS));
}

// The screen rectangle of the menu-bar item whose pop-up is open; empty when none.
RECT& MenuBarGap();

// Set by the item drawing, cleared by a menu window's print.
bool& ItemDrawnSincePrint();

// Darkens a band of pixels by the shadow rule, reading from `source` and
// writing into `target` at the same coordinates.
void DarkenBottomShadow(HDC source, HDC target, int width, int height);
void DarkenRightShadow(HDC source, HDC target, int width, int height);

// Subclassing of one menu window, and the undoing of all of them.
void AttachMenuWindow(HWND window);
void DetachAllMenuWindows();

} // namespace menus
