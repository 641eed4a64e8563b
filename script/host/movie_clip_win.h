// MovieClip: a proxy for a dotted path in the movie ("_root.menu") through
// which scripts read and write the bound variables below that path. Only
// FlashPlayer makes them; scripts cannot call or construct the class.
#pragma once

#include "script/vm/context.h"

#include <memory>
#include <string_view>

namespace zelph {

class DataBindings;

// Registers the class (the global "MovieClip"); its objects look names up in
// the bindings FlashPlayer shares with it.
NativeClass* RegisterMovieClip(Context* ctx, std::shared_ptr<DataBindings> bindings);
// A new proxy for the path.
Value MakeMovieClip(Context* ctx, NativeClass* movieClipClass, std::u16string_view path);

} // namespace zelph
