// The Menu class: script menus (pop-ups and menu bars of the main window),
// menus loaded from packaged definitions, and accelerators read from item
// captions. Items are known to scripts by name; their commands come back to
// the class-wide `onCommand` handler.
#pragma once

#include "script/vm/context.h"

#include <windows.h>

namespace zelph {

void RegisterMenu(Context* ctx);

// The main window received WM_COMMAND with the identifier: when it is a script
// menu command, calls `Menu.onCommand` with the item's name (counted as a
// script run of the host classes). False when no handler ran.
bool DispatchMenuCommand(Context* ctx, int id);

// Offers a keyboard message to the accelerator tables the scripts enabled, in
// the order they were made, with the main window as the target; true when one
// translated it (the message is consumed).
bool TranslateMenuAccelerators(MSG& message);

// The 16 x 16 icon of a script menu command, or null.
HICON MenuCommandIcon(int id);

} // namespace zelph
