// The wake-up and cursor rules applied to a window message: the windows of the
// full-screen player (the Flash host, the control's window, the covers of other
// monitors) all ask here before they handle input.
#pragma once

#include "player/wake_rules.h"

#include <windows.h>

// The rules' view of a message; kOther for a message they leave alone.
InputEvent InputEventOf(UINT message, WPARAM wParam, LPARAM lParam);

// Applies the rules to a message of `target`. True when the message is
// consumed, with its result in *result: the player was asked to close (WM_CLOSE
// posted to `player`), the message swallowed, or the cursor set.
bool ApplyInputRules(HWND target, HWND player, const WakePolicy& policy, WakeState& state, UINT message,
                     WPARAM wParam, LPARAM lParam, HCURSOR customCursor, LRESULT* result);
