// The zone offset from the C library's local-time rules for the current TZ.
#include "script/builtins/date_zone.h"

#include <ctime>

namespace zelph {

int SystemZoneOffsetMinutes()
{
    // Re-read TZ: the environment may have changed since the last call.
    tzset();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local))
        return 0;
    // tm_gmtoff is seconds east of Greenwich, daylight saving included.
    return static_cast<int>(-local.tm_gmtoff / 60);
}

} // namespace zelph
