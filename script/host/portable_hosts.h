// The host classes that need no system interface, for embedders that want
// them (the zelph tool; the screensaver adds its Windows classes after these).
#pragma once

#include "script/vm/context.h"

#include <span>

namespace zelph {

std::span<const Registration> PortableHostRegistrations();

} // namespace zelph
