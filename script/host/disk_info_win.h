// DiskInfo as the screensaver registers it: its drive table gathered from
// the system's disks.
#pragma once

#include "script/vm/context.h"

namespace zelph {

void RegisterDiskInfo(Context* ctx);

} // namespace zelph
