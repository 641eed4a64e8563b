#include "script/host/windows_hosts_win.h"

namespace zelph {

std::span<const Registration> WindowsHostRegistrations()
{
    // Window goes first: the other classes make Window objects.
    return {};
}

} // namespace zelph
