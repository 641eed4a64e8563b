// DataFile: named global variables saved into an INI file and loaded back
// (data_file.h holds the mapping, data_file_format.h the file's text).
#pragma once

#include "script/vm/context.h"

namespace zelph {

void RegisterDataFile(Context* ctx);

} // namespace zelph
