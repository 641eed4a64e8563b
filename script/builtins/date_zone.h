// The offset between local time and UTC that Date uses, in minutes, positive
// west of Greenwich (UTC = local + offset), with daylight saving as it is in
// effect now. Date reads it once when a context registers the class.
#pragma once

#include <optional>

namespace zelph {

// The system's current offset; 0 when the system cannot tell. One
// implementation per platform.
int SystemZoneOffsetMinutes();

// The offset a registration takes: the forced one if any, else the system's.
int DateZoneOffsetMinutes();

// For tests: forces the offset that later registrations take (nothing: the
// system's again).
void SetDateZoneOverride(std::optional<int> minutes);

} // namespace zelph
