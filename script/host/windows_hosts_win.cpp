#include "script/host/windows_hosts_win.h"

#include "script/host/flash_player_win.h"
#include "script/host/window_class_win.h"

namespace zelph {

std::span<const Registration> WindowsHostRegistrations()
{
    // Window goes first: the other classes make Window objects.
    static const Registration table[] = {RegisterWindow, RegisterFlashPlayer};
    return table;
}

} // namespace zelph
