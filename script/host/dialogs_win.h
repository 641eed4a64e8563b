// Dialogs: the system's message box, file and folder dialogs, owned by the
// player's main window.
#pragma once

#include "script/vm/context.h"

namespace zelph {

void RegisterDialogs(Context* ctx);

} // namespace zelph
