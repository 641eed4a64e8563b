#include "script/host/windows_hosts_win.h"

#include "script/host/portable_hosts.h"

#include <vector>

namespace zelph {

std::span<const Registration> WindowsHostRegistrations()
{
    // Window goes first: the other classes make Window objects.
    return {};
}

std::span<const Registration> ScreensaverHostRegistrations()
{
    static const std::vector<Registration> all = [] {
        std::vector<Registration> v;
        for (Registration r : PortableHostRegistrations())
            v.push_back(r);
        for (Registration r : WindowsHostRegistrations())
            v.push_back(r);
        return v;
    }();
    return all;
}

} // namespace zelph
