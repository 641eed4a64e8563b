// DiskInfo: the identity data of the machine's hard disks 0 to 3 for scripts
// (DiskInfo(index), new DiskInfo(index)). The class keeps a table of the
// drives' data per engine, filled from a gatherer on first need; the Windows
// build gathers through the disks' device requests (disk_info_class_win.cpp).
#pragma once

#include "script/vm/context.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zelph {

inline constexpr int kDiskInfoDrives = 4;

// The IDENTIFY answers of drives 0 to 3; empty for a drive that gave none.
using IdentifyAnswers = std::array<std::vector<std::uint8_t>, kDiskInfoDrives>;
using DriveGatherer = IdentifyAnswers (*)();

// Registers the class as the global "DiskInfo", gathering with the function.
void RegisterDiskInfoClass(Context* ctx, DriveGatherer gather);

} // namespace zelph
