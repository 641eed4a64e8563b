// Which mouse and keyboard input ends the full-screen screensaver, and the
// cursor over the movie. The Flash host window translates each message into an
// InputEvent and acts on the answer; the packaged settings choose the rules.
#pragma once

#include <cstdint>

struct Settings;

enum class InputKind {
    kMouseMove,
    kLeftButtonDown,
    kRightButtonDown,
    kMiddleButtonDown,
    kKeyDown,  // also a system key
    kSysCommand,
    kSetCursor,
    kAppDeactivated,  // the application lost activation (at the player window)
    kOther,
};

struct InputEvent {
    InputKind kind = InputKind::kOther;
    std::int32_t x = 0;  // client coordinates of a mouse move
    std::int32_t y = 0;
    std::uint32_t code = 0;               // virtual-key code, or the system command
    std::uint16_t modifiersDown = 0;      // HotKeyModifierBits of Shift, Ctrl and Alt down right now
};

// The packaged choices the rules read (the General group of the Settings record).
struct WakePolicy {
    std::uint32_t wakeUpMethod = 0;     // WakeUpBits
    std::uint32_t optionFlags = 0;      // OptionBits
    std::uint16_t hotKeyKey = 0;
    std::uint16_t hotKeyModifiers = 0;  // HotKeyModifierBits; the extended-key bit is not a key
    bool customCursor = false;          // a script has set a cursor

    static WakePolicy From(const Settings& settings, bool customCursor);
};

// What the host window remembers between messages.
struct WakeState {
    std::int32_t firstX = -1;  // the first mouse move's position; (-1, -1) until then
    std::int32_t firstY = -1;
};

enum class InputAction {
    kPass,          // default processing: the control gets the message
    kClose,         // post WM_CLOSE to the main window, consume the message
    kSwallow,       // consume the message, nothing else
    kHideCursor,    // set no cursor, report the message handled
    kCustomCursor,  // set the script's cursor, report the message handled
};

// The rule for one message. A mouse move records the first position in state.
InputAction ApplyWakeRules(const WakePolicy& policy, WakeState& state, const InputEvent& event);
