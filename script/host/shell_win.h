// Shell: starting programs, handing documents to the Windows shell, and the
// paths of well-known folders, for scripts.
#pragma once

#include "script/vm/context.h"

namespace zelph {

void RegisterShell(Context* ctx);

} // namespace zelph
