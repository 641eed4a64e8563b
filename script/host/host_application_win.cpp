/*
 * Holds the one process-wide pointer to the installed host services and the default menu
 * behaviour, in which the system keeps every caption and draws the menu bar. A caption is read in
 * two calls, the first for its length and the second to copy it.
 */
#include "script/host/host_application_win.h"

#include <algorithm>

namespace zelph {
namespace {

// Stays null until SetHostApplication installs services, so CurrentHostApplication answers null
// before then.
HostApplication* g_application = nullptr;

} // namespace

// Without menus of its own the system holds every caption and draws every icon-less item.
void HostApplication::SetMenuCommandIcon(UINT, HICON) {}

void HostApplication::MenuBarChanged(HWND window)
{
    DrawMenuBar(window);
}

std::wstring HostApplication::MenuItemCaption(HMENU menu, int position)
{
    return SystemMenuItemCaption(menu, position);
}

std::wstring SystemMenuItemCaption(HMENU menu, int position)
{
    const int length = GetMenuStringW(menu, static_cast<UINT>(position), nullptr, 0, MF_BYPOSITION);
    if (length <= 0)
        return {};
    // One extra wide character leaves room for the terminator: for "Open", length 4 gives a buffer
    // of 5.
    std::wstring caption(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetMenuStringW(menu, static_cast<UINT>(position), caption.data(), length + 1, MF_BYPOSITION);
    // Cuts the string to the characters copied, or to empty when the copy fails.
    caption.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return caption;
}

void SetHostApplication(HostApplication* application)
{
    g_application = application;
}

HostApplication* CurrentHostApplication()
{
    return g_application;
}

} // namespace zelph
