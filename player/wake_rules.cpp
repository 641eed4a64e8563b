/*
 * Maps each input event to an action under the packaged wake-up policy. Mouse moves are compared
 * with the first position seen, and keys with the any-key, escape and hot-key bits. Each button is
 * checked against its own bit, while system commands and cursor requests get answers of their own.
 * WakeState is the only thing carried between calls.
 */
#include "player/wake_rules.h"

#include "shell/settings.h"

namespace {

constexpr std::uint32_t kEscapeKey = 0x1B;
constexpr std::uint32_t kStartScreenSaverCommand = 0xF140;
constexpr std::uint32_t kCloseCommand = 0xF060;
// The system keeps the low four bits of a system command for itself.
constexpr std::uint32_t kSysCommandMask = 0xFFF0;
constexpr std::uint16_t kModifierKeys = kHotKeyShift | kHotKeyCtrl | kHotKeyAlt;

InputAction CloseIf(bool condition)
{
    return condition ? InputAction::kClose : InputAction::kPass;
}

InputAction KeyRule(const WakePolicy& policy, const InputEvent& event)
{
    const std::uint32_t method = policy.wakeUpMethod;
    // Any-key outranks the other key rules: with that bit, every key closes.
    if (method & kWakeAnyKey)
        return InputAction::kClose;
    if ((method & kWakeEscape) && event.code == kEscapeKey)
        return InputAction::kClose;
    if ((method & kWakeHotKey) && event.code == policy.hotKeyKey) {
        // Every required modifier must be down; others down do not matter.
        const std::uint16_t required = policy.hotKeyModifiers & kModifierKeys;
        // Example: with Ctrl and Shift required, Ctrl, Shift and Alt down closes, but Ctrl alone
        // does not. Bits outside the three modifiers are masked off first.
        return CloseIf((event.modifiersDown & required) == required);
    }
    return InputAction::kPass;
}

InputAction MouseMoveRule(const WakePolicy& policy, WakeState& state, const InputEvent& event)
{
    // The first move (Windows sends one when the window appears) only sets the
    // reference; there is no threshold after it.
    if (state.firstX == -1 && state.firstY == -1) {
        state.firstX = event.x;
        state.firstY = event.y;
    }
    // The reference is set before the comparison, so the first move never counts as moved.
    const bool moved = event.x != state.firstX || event.y != state.firstY;
    // The position is tracked even when mouse-move waking is off.
    return CloseIf(moved && (policy.wakeUpMethod & kWakeMouseMove));
}

} // namespace

WakePolicy WakePolicy::From(const Settings& settings, bool customCursor)
{
    return {settings.wakeUpMethod, settings.optionFlags, settings.hotKeyKey, settings.hotKeyModifiers, customCursor};
}

InputAction ApplyWakeRules(const WakePolicy& policy, WakeState& state, const InputEvent& event)
{
    switch (event.kind) {
    case InputKind::kMouseMove:
        return MouseMoveRule(policy, state, event);
    case InputKind::kLeftButtonDown:
        return CloseIf(policy.wakeUpMethod & kWakeLeftClick);
    case InputKind::kRightButtonDown:
        return CloseIf(policy.wakeUpMethod & kWakeRightClick);
    case InputKind::kMiddleButtonDown:
    // Middle clicks and lost activation close whatever the policy says.
    case InputKind::kAppDeactivated:
        return InputAction::kClose;
    case InputKind::kKeyDown:
        return KeyRule(policy, event);
    case InputKind::kSysCommand: {
        // Starting a screensaver and closing from the system menu are both consumed rather than
        // passed on.
        const std::uint32_t command = event.code & kSysCommandMask;
        return command == kStartScreenSaverCommand || command == kCloseCommand ? InputAction::kSwallow
                                                                               : InputAction::kPass;
    }
    case InputKind::kSetCursor:
        // Hiding the cursor outranks a script's cursor.
        if (policy.optionFlags & kOptionHideCursor)
            return InputAction::kHideCursor;
        return policy.customCursor ? InputAction::kCustomCursor : InputAction::kPass;
    case InputKind::kOther:
        break;
    }
    return InputAction::kPass;
}
