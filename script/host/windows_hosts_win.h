// The host classes of the running screensaver, in registration order; the
// shell registers them after the portable ones.
#pragma once

#include "script/vm/context.h"

#include <span>

namespace zelph {

std::span<const Registration> WindowsHostRegistrations();

} // namespace zelph
