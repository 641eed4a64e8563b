// Window objects as other host classes make them: the Window class
// (window_class_win.h) keeps one subclass record per window handle, shared by
// every Window object of that handle.
#pragma once

#include "script/vm/value.h"

#include <windows.h>

namespace zelph {

// A new Window object for the handle (null is allowed: an object on which
// every operation does nothing). The first object of a live window subclasses
// it. Null Value when the Window class is not registered in ctx.
Value MakeWindowObject(Context* ctx, HWND window);
// The handle a Window object stands for; nothing (false) for any other Value.
bool WindowObjectHandle(const Value& value, HWND* window);
// The context-menu handler of a window (the right button goes to it instead
// of the window): a function, or anything else to clear it. Subclasses the
// window through a Window object if needed; false when the window is gone.
bool SetContextMenuHandler(Context* ctx, HWND window, const Value& handler);

} // namespace zelph
