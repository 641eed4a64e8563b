// The host classes of the running screensaver, in registration order.
#pragma once

#include "script/vm/context.h"

#include <span>

namespace zelph {

// The Windows classes alone.
std::span<const Registration> WindowsHostRegistrations();
// What the screensaver's engines register: the portable classes, then the Windows ones.
std::span<const Registration> ScreensaverHostRegistrations();

} // namespace zelph
