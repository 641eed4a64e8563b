/*
 * Turns window messages into InputEvent values, applies the wake rules to them and carries out the
 * chosen InputAction: posting WM_CLOSE to the player, swallowing the message, or setting the
 * cursor. Messages of no handled kind pass through untouched.
 */
#include "player/input_event_win.h"

#include "shell/settings.h"

InputEvent InputEventOf(UINT message, WPARAM wParam, LPARAM lParam)
{
    InputEvent e;
    switch (message) {
    case WM_MOUSEMOVE:
        e.kind = InputKind::kMouseMove;
        // The cast through short keeps negative positions: a low word of 0xFFFE gives -2.
        e.x = static_cast<short>(LOWORD(lParam));
        e.y = static_cast<short>(HIWORD(lParam));
        break;
    case WM_LBUTTONDOWN:
        e.kind = InputKind::kLeftButtonDown;
        break;
    case WM_RBUTTONDOWN:
        e.kind = InputKind::kRightButtonDown;
        break;
    case WM_MBUTTONDOWN:
        e.kind = InputKind::kMiddleButtonDown;
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        e.kind = InputKind::kKeyDown;
        e.code = static_cast<std::uint32_t>(wParam);
        // GetKeyState is negative while a key is held; Alt is read as VK_MENU.
        if (GetKeyState(VK_SHIFT) < 0)
            e.modifiersDown |= kHotKeyShift;
        if (GetKeyState(VK_CONTROL) < 0)
            e.modifiersDown |= kHotKeyCtrl;
        if (GetKeyState(VK_MENU) < 0)
            e.modifiersDown |= kHotKeyAlt;
        break;
    case WM_SYSCOMMAND:
        e.kind = InputKind::kSysCommand;
        // The low four bits of a system command are masked off, leaving the command value such as
        // SC_CLOSE.
        e.code = static_cast<std::uint32_t>(wParam & 0xFFF0);
        break;
    case WM_SETCURSOR:
        e.kind = InputKind::kSetCursor;
        break;
    default:
        break;
    }
    return e;
}

bool ApplyInputRules(HWND target, HWND player, const WakePolicy& policy, WakeState& state, UINT message,
                     WPARAM wParam, LPARAM lParam, HCURSOR customCursor, LRESULT* result)
{
    InputEvent event = InputEventOf(message, wParam, lParam);
    if (event.kind == InputKind::kOther)
        return false;
    // The cursor rule is for the cursor over this window only.
    if (event.kind == InputKind::kSetCursor && reinterpret_cast<HWND>(wParam) != target)
        return false;
    // A copy carries this call's cursor flag without changing the caller's policy.
    WakePolicy withCursor = policy;
    withCursor.customCursor = customCursor != nullptr;
    switch (ApplyWakeRules(withCursor, state, event)) {
    case InputAction::kPass:
        return false;
    case InputAction::kClose:
        // Posting rather than sending lets the current message finish before the player closes.
        PostMessageW(player, WM_CLOSE, 0, 0);
        *result = 0;
        return true;
    case InputAction::kSwallow:
        *result = 0;
        return true;
    case InputAction::kHideCursor:
        // Answering TRUE after SetCursor keeps default handling from setting the cursor again.
        SetCursor(nullptr);
        *result = TRUE;
        return true;
    case InputAction::kCustomCursor:
        SetCursor(customCursor);
        *result = TRUE;
        return true;
    }
    // Reached only for an action value outside the listed ones.
    return false;
}
