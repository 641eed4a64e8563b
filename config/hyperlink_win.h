// The About page's links: a window class of our own, "MAVURL", that draws its
// text in a link colour and font (underlined while the pointer is over it)
// and opens its target with the shell when clicked, or when Enter or Space is
// pressed while it has the focus. Dialogs create it by class name; SetLink
// gives it what it shows and opens.
#pragma once

#include "shell/settings.h"

#include <windows.h>

#include <cstdint>
#include <string_view>

inline constexpr wchar_t kHyperlinkClass[] = L"MAVURL";
// The hand shown over a link.
inline constexpr UINT kHandCursor = 156;

// Registers the class once per process; true when it is registered.
bool RegisterHyperlinkClass();

// Sets the control's caption, colour (red in the lowest byte), font and
// target; sizes it to the caption measured in that font plus 6 pixels (its
// position and height stay) and redraws it. False when the dialog has no such
// control of our class.
bool SetLink(HWND dialog, int controlId, std::string_view caption, std::string_view target, std::uint32_t colour,
             const LinkFont& font);

// The control's target, empty when SetLink never set one up.
std::string LinkTarget(HWND link);
