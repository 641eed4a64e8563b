// DirectX: switching the screen to another display mode and back.
#pragma once

#include "script/vm/context.h"

namespace zelph {

void RegisterDirectX(Context* ctx);

} // namespace zelph
