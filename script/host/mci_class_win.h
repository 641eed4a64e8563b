// The MCI class: the Media Control Interface for scripts, one device per
// object, each object with a hidden playback window of the class
// kPlaybackWindowClass.
#pragma once

#include "script/vm/context.h"

namespace zelph {

inline constexpr wchar_t kPlaybackWindowClass[] = L"Vexpak_Playback_Window";

void RegisterMci(Context* ctx);

} // namespace zelph
