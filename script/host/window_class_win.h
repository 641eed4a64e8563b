// The Window class: script objects for window handles, their events, and the
// AnimateWindow flag globals ($AW_...). window_object_win.h is how other host
// classes make Window objects.
#pragma once

#include "script/vm/context.h"

namespace zelph {

void RegisterWindow(Context* ctx);

} // namespace zelph
