// FlashPlayer: the movie control of the player window for scripts, with a
// header reader for movie files, the movie-to-window geometry and the binding
// of movie variables to script Values. Registers MovieClip too.
#pragma once

#include "script/vm/context.h"

namespace zelph {

void RegisterFlashPlayer(Context* ctx);

} // namespace zelph
