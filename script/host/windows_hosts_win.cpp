/*
 * Builds the tables of host class registrations: the Windows classes in a fixed order with Window
 * first, and a combined list of the portable classes followed by the Windows ones. Both spans
 * point into function-local static storage, so they stay valid after the call returns.
 */
#include "script/host/windows_hosts_win.h"

#include "script/host/application_win.h"
#include "script/host/data_file_win.h"
#include "script/host/dialogs_win.h"
#include "script/host/direct_x_win.h"
#include "script/host/disk_info_win.h"
#include "script/host/flash_player_win.h"
#include "script/host/mci_class_win.h"
#include "script/host/menu_class_win.h"
#include "script/host/portable_hosts.h"
#include "script/host/shell_win.h"
#include "script/host/window_class_win.h"

#include <vector>

namespace zelph {

std::span<const Registration> WindowsHostRegistrations()
{
    // Window goes first: the other classes make Window objects.
    static const Registration table[] = {
        RegisterWindow,
        RegisterPreferences,
        RegisterApplication,
        RegisterApplicationFunctions,
        RegisterFlashPlayer,
        RegisterMci,
        RegisterDialogs,
        RegisterDataFile,
        RegisterDirectX,
        RegisterShell,
        RegisterDiskInfo,
        RegisterMenu,
    };
    return table;
}

std::span<const Registration> ScreensaverHostRegistrations()
{
    // The lambda runs only on the first call; every later call returns a span over the same
    // vector.
    static const std::vector<Registration> all = [] {
        std::vector<Registration> v;
        for (Registration r : PortableHostRegistrations())
            v.push_back(r);
        // Appended after the portable classes, so the Windows classes register later.
        for (Registration r : WindowsHostRegistrations())
            v.push_back(r);
        return v;
    }();
    return all;
}

} // namespace zelph
