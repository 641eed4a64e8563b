// The zone offset from the system's time-zone information: the bias of the
// standard or daylight period the system says is in effect.
#include "script/builtins/date_zone.h"

#include <windows.h>

namespace zelph {

int SystemZoneOffsetMinutes()
{
    TIME_ZONE_INFORMATION info;
    switch (GetTimeZoneInformation(&info)) {
    case TIME_ZONE_ID_STANDARD: return static_cast<int>(info.Bias + info.StandardBias);
    case TIME_ZONE_ID_DAYLIGHT: return static_cast<int>(info.Bias + info.DaylightBias);
    case TIME_ZONE_ID_UNKNOWN: return static_cast<int>(info.Bias);
    default: return 0;  // the call failed
    }
}

} // namespace zelph
