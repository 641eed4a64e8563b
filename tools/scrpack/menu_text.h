// Menu definitions as a saver folder holds them (menus/NAME.menu, UTF-8), one
// line per item; a pop-up's items follow it, indented deeper than its line:
//
//   # comment
//   popup "&File"
//       item open "&Open\tCtrl+O" icon=open.ico
//       separator
//       item quit "&Quit" default
//   popup "&Help" grayed
//
// Lines: `item NAME "CAPTION" [WORD...]`, `popup "CAPTION" [WORD...]` and
// `separator`. WORDs: checked, disabled, grayed, default, and icon=FILE (items
// only: an attachment's name). Captions take \t, \" and \\. Texts must be
// representable in the ANSI code page.
#pragma once

#include "script/host/menu_definition.h"

#include <stdexcept>
#include <string_view>

struct MenuTextError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws MenuTextError "line N: ..." for every mistake.
zelph::MenuDefinition ReadMenuText(std::string_view text);
