/*
 * Tests ApplyWakeRules, which maps one input event seen by the saver's host window to an action.
 * The policy it uses holds the wake-up method bits, option flags, hot key and custom-cursor flag.
 * WakeState carries what must last between events of one window, such as the first mouse position.
 * Helpers build events and policies, and Actions feeds a whole sequence through one WakeState and
 * joins the action names, so each case reads as inputs followed by the expected answers. The last
 * test checks that WakePolicy::From takes the policy from the general settings.
 */
#include "player/wake_rules.h"

#include "shell/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint16_t kF12 = 0x7B;
constexpr std::uint16_t kEsc = 0x1B;

InputEvent Move(int x, int y)
{
    return {InputKind::kMouseMove, x, y};
}
// Key's second argument is the set of modifiers held with the key, in the same kHotKey bits as the
// policy's required modifiers; Key and Of leave the position at 0, 0.
InputEvent Key(std::uint32_t code, std::uint16_t down = 0)
{
    return {InputKind::kKeyDown, 0, 0, code, down};
}
InputEvent Of(InputKind kind, std::uint32_t code = 0)
{
    return {kind, 0, 0, code};
}

// Names each action so failures print words, not enum values; "?" covers any value outside the
// listed ones.
const char* Name(InputAction a)
{
    switch (a) {
    case InputAction::kPass: return "pass";
    case InputAction::kClose: return "close";
    case InputAction::kSwallow: return "swallow";
    case InputAction::kHideCursor: return "no cursor";
    case InputAction::kCustomCursor: return "custom cursor";
    }
    return "?";
}

// The actions for a sequence of events given to one host window.
std::string Actions(const WakePolicy& policy, const std::vector<InputEvent>& events)
{
    // A fresh WakeState for each call, so the first move in events always sets the mouse
    // reference.
    WakeState state;
    std::string out;
    for (const InputEvent& e : events) {
        if (!out.empty())
            out += ", ";
        out += Name(ApplyWakeRules(policy, state, e));
    }
    return out;
}

WakePolicy Method(std::uint32_t bits)
{
    WakePolicy p;
    p.wakeUpMethod = bits;
    return p;
}

// Sets kWakeHotKey alongside otherBits, so every policy built here has the hot key rule on.
WakePolicy HotKey(std::uint16_t key, std::uint16_t modifiers, std::uint32_t otherBits = 0)
{
    WakePolicy p = Method(kWakeHotKey | otherBits);
    p.hotKeyKey = key;
    p.hotKeyModifiers = modifiers;
    return p;
}

TEST(WakeRules, EachWakeUpBitEndsTheSaverOnItsOwnInput)
{
    // Each case lists the events of one window with the action for each. Input whose bit is clear
    // passes, while the middle button and deactivation close even with no bits set. With
    // kWakeAnyKey every key closes whatever is held with it, but mouse input passes.
    struct Case {
        const char* name;
        WakePolicy policy;
        std::vector<InputEvent> events;
        const char* actions;
    } cases[] = {
        {"left button", Method(kWakeLeftClick), {Of(InputKind::kLeftButtonDown), Of(InputKind::kRightButtonDown)},
         "close, pass"},
        {"right button", Method(kWakeRightClick), {Of(InputKind::kLeftButtonDown), Of(InputKind::kRightButtonDown)},
         "pass, close"},
        {"middle button with every bit clear", Method(0), {Of(InputKind::kMiddleButtonDown)}, "close"},
        {"middle button with only keys", Method(kWakeAnyKey), {Of(InputKind::kMiddleButtonDown)}, "close"},
        {"any key", Method(kWakeAnyKey), {Key('A'), Key(kEsc), Key(kF12, kHotKeyCtrl), Key(0x10)},
         "close, close, close, close"},
        {"any key, not the mouse", Method(kWakeAnyKey),
         {Move(3, 3), Move(9, 9), Of(InputKind::kLeftButtonDown), Of(InputKind::kRightButtonDown)},
         "pass, pass, pass, pass"},
        {"Esc only", Method(kWakeEscape), {Key('A'), Key(kEsc), Key(kEsc, kHotKeyAlt)}, "pass, close, close"},
        {"mouse move, not the buttons", Method(kWakeMouseMove),
         {Of(InputKind::kLeftButtonDown), Of(InputKind::kRightButtonDown), Key(kEsc)}, "pass, pass, pass"},
        // The hot key is a key rule: a hot key of Esc without its modifier
        // does not end the saver when bit 0x10 is clear.
        {"hot key Ctrl+Esc", HotKey(kEsc, kHotKeyCtrl), {Key(kEsc), Key(kEsc, kHotKeyCtrl)}, "pass, close"},
        {"Esc bit beside a hot key", HotKey(kF12, kHotKeyCtrl, kWakeEscape), {Key(kEsc), Key(kF12)}, "close, pass"},
        {"deactivation with every bit clear", Method(0), {Of(InputKind::kAppDeactivated)}, "close"},
        {"other messages", Method(0x3F), {Of(InputKind::kOther, 0x0F)}, "pass"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Actions(c.policy, c.events), c.actions) << c.name;
}

TEST(WakeRules, HotKeyNeedsEveryRequiredModifierDownAndIgnoresOthers)
{
    struct Case {
        const char* name;
        std::uint16_t modifiers;  // required
        InputEvent key;
        InputAction action;
    } cases[] = {
        {"F12 alone", kHotKeyCtrl, Key(kF12), InputAction::kPass},
        {"Ctrl+F12", kHotKeyCtrl, Key(kF12, kHotKeyCtrl), InputAction::kClose},
        {"Ctrl+Shift+F12", kHotKeyCtrl, Key(kF12, kHotKeyCtrl | kHotKeyShift), InputAction::kClose},
        {"Ctrl+Alt+Shift+F12", kHotKeyCtrl, Key(kF12, kHotKeyCtrl | kHotKeyAlt | kHotKeyShift), InputAction::kClose},
        {"Shift+F12", kHotKeyCtrl, Key(kF12, kHotKeyShift), InputAction::kPass},
        {"Ctrl+F11", kHotKeyCtrl, Key(0x7A, kHotKeyCtrl), InputAction::kPass},
        {"Ctrl with F12 needing Ctrl+Alt", kHotKeyCtrl | kHotKeyAlt, Key(kF12, kHotKeyCtrl), InputAction::kPass},
        {"Ctrl+Alt+F12 needing Ctrl+Alt", kHotKeyCtrl | kHotKeyAlt, Key(kF12, kHotKeyCtrl | kHotKeyAlt),
         InputAction::kClose},
        {"Alt+Shift+F12 needing Alt+Shift", kHotKeyAlt | kHotKeyShift, Key(kF12, kHotKeyAlt | kHotKeyShift),
         InputAction::kClose},
        {"F12 needing nothing", 0, Key(kF12), InputAction::kClose},
        {"Alt+F12 needing nothing", 0, Key(kF12, kHotKeyAlt), InputAction::kClose},
        // The extended-key bit describes the key, it is no key to hold down.
        {"extended Ctrl+F12", kHotKeyCtrl | kHotKeyExtended, Key(kF12, kHotKeyCtrl), InputAction::kClose},
    };
    // Every case uses a fresh state and a hot key of F12. A key closes only when every required
    // modifier is in its down set, and extras do not matter: Ctrl+Shift+F12 closes when Ctrl is
    // required. A required set of 0 accepts F12 alone or with Alt. kHotKeyExtended in the required
    // set is not looked for among the held modifiers.
    for (const Case& c : cases) {
        WakeState state;
        EXPECT_EQ(Name(ApplyWakeRules(HotKey(kF12, c.modifiers), state, c.key)), std::string(Name(c.action)))
            << c.name;
    }
    // Without bit 0x20 the hot key is an ordinary key.
    WakePolicy off = HotKey(kF12, kHotKeyCtrl);
    // Clearing the method also clears kWakeHotKey, so Ctrl+F12 passes although hotKeyKey and
    // hotKeyModifiers still match.
    off.wakeUpMethod = 0;
    EXPECT_EQ(Actions(off, {Key(kF12, kHotKeyCtrl)}), "pass");
}

TEST(WakeRules, FirstMouseMoveOnlySetsTheReference)
{
    struct Case {
        const char* name;
        std::uint32_t method;
        std::vector<InputEvent> moves;
        const char* actions;
    } cases[] = {
        {"next move elsewhere", kWakeMouseMove, {Move(100, 50), Move(101, 50)}, "pass, close"},
        {"only y changes", kWakeMouseMove, {Move(100, 50), Move(100, 49)}, "pass, close"},
        {"same place again", kWakeMouseMove, {Move(100, 50), Move(100, 50), Move(100, 50)}, "pass, pass, pass"},
        {"back at the first place", kWakeMouseMove, {Move(7, 7), Move(7, 7), Move(8, 7)}, "pass, pass, close"},
        {"from the origin", kWakeMouseMove, {Move(0, 0), Move(0, 1)}, "pass, close"},
        {"bit clear", kWakeLeftClick | kWakeAnyKey, {Move(1, 1), Move(500, 400)}, "pass, pass"},
    };
    // Later moves are compared with the first position, not the previous one: "back at the first
    // place" passes the second Move(7, 7) and closes on Move(8, 7). "From the origin" shows that a
    // first move at (0, 0) still counts as the reference, since Move(0, 1) then closes.
    for (const Case& c : cases)
        EXPECT_EQ(Actions(Method(c.method), c.moves), c.actions) << c.name;

    // The reference is taken once per window, whatever the bits.
    WakeState state;
    // Under method 0 the first move still sets the reference to (30, 40), and the move to (31, 41)
    // does not replace it. A policy with kWakeMouseMove on the same state then compares with (30,
    // 40).
    ApplyWakeRules(Method(0), state, Move(30, 40));
    ApplyWakeRules(Method(0), state, Move(31, 41));
    EXPECT_EQ(state.firstX, 30);
    EXPECT_EQ(state.firstY, 40);
    EXPECT_EQ(ApplyWakeRules(Method(kWakeMouseMove), state, Move(30, 40)), InputAction::kPass);
    EXPECT_EQ(ApplyWakeRules(Method(kWakeMouseMove), state, Move(31, 41)), InputAction::kClose);
}

TEST(WakeRules, MethodZeroLeavesOnlyTheMiddleButtonAndDeactivation)
{
    const std::vector<InputEvent> ordinary = {
        Move(10, 10), Move(600, 20), Move(0, 0), Of(InputKind::kLeftButtonDown), Of(InputKind::kRightButtonDown),
        Key(kEsc), Key('A'), Key(kF12, kHotKeyCtrl | kHotKeyAlt | kHotKeyShift), Key(0x0D),
    };
    // The hot key is filled in but kWakeHotKey is clear, so even Ctrl+Alt+Shift+F12 passes. All
    // events share one state, so the later moves are compared with (10, 10) and still pass.
    WakePolicy p = Method(0);
    p.hotKeyKey = kF12;
    p.hotKeyModifiers = kHotKeyCtrl;
    WakeState state;
    for (const InputEvent& e : ordinary)
        EXPECT_EQ(ApplyWakeRules(p, state, e), InputAction::kPass) << int(e.kind) << " " << e.code;
    EXPECT_EQ(ApplyWakeRules(p, state, Of(InputKind::kMiddleButtonDown)), InputAction::kClose);
    EXPECT_EQ(ApplyWakeRules(p, state, Of(InputKind::kAppDeactivated)), InputAction::kClose);
}

TEST(WakeRules, StartAndCloseSystemCommandsAreSwallowedWhateverTheBits)
{
    struct Case {
        std::uint32_t command;
        InputAction action;
    } cases[] = {
        {0xF140, InputAction::kSwallow},  // start the screensaver
        {0xF060, InputAction::kSwallow},  // close (Alt+F4)
        {0xF063, InputAction::kSwallow},  // the system's own low bits do not matter
        {0xF14F, InputAction::kSwallow},
        {0xF020, InputAction::kPass},     // minimize
        {0xF100, InputAction::kPass},     // the window menu by key
        {0xF170, InputAction::kPass},     // monitor power
        {0x0000, InputAction::kPass},
    };
    // Each command runs under method 0 and 0x3F to show the bits play no part. 0xF063 and 0xF14F
    // differ from 0xF060 and 0xF140 only in the low four bits and are swallowed too, while the
    // other commands pass.
    for (std::uint32_t method : {0u, 0x3Fu})
        for (const Case& c : cases) {
            WakeState state;
            EXPECT_EQ(ApplyWakeRules(Method(method), state, Of(InputKind::kSysCommand, c.command)), c.action)
                << std::hex << c.command << " method " << method;
        }
}

TEST(WakeRules, CursorIsHiddenByTheOptionElseTheScriptsElseTheControls)
{
    struct Case {
        std::uint32_t options;
        bool customCursor;
        InputAction action;
    } cases[] = {
        {kOptionHideCursor, false, InputAction::kHideCursor},
        {kOptionHideCursor, true, InputAction::kHideCursor},
        {kOptionHideCursor | kOptionNoCdAutorun, true, InputAction::kHideCursor},
        {0, true, InputAction::kCustomCursor},
        {kOptionMuteSpeakers | kOptionNoCdAutorun | kOptionKeepMovieSize, true, InputAction::kCustomCursor},
        {0, false, InputAction::kPass},
        {kOptionBackgroundColour | kOptionMuteSpeakers | kOptionNoCdAutorun | kOptionKeepMovieSize, false,
         InputAction::kPass},
    };
    for (const Case& c : cases) {
        // kOptionHideCursor wins over customCursor. Without it a custom cursor gives
        // kCustomCursor, and with neither the event passes; the other option flags change nothing.
        WakePolicy p = Method(0x3F);
        p.optionFlags = c.options;
        p.customCursor = c.customCursor;
        WakeState state;
        EXPECT_EQ(ApplyWakeRules(p, state, Of(InputKind::kSetCursor)), c.action)
            << std::hex << c.options << " custom " << c.customCursor;
    }
}

TEST(WakeRules, PolicyComesFromTheGeneralSettings)
{
    Settings s;
    s.wakeUpMethod = kWakeEscape | kWakeHotKey;
    s.optionFlags = kOptionHideCursor;
    s.hotKeyKey = kF12;
    s.hotKeyModifiers = kHotKeyAlt;
    // The second argument becomes customCursor; the other four fields are copied from the settings
    // as they are.
    WakePolicy p = WakePolicy::From(s, true);
    EXPECT_EQ(p.wakeUpMethod, s.wakeUpMethod);
    EXPECT_EQ(p.optionFlags, s.optionFlags);
    EXPECT_EQ(p.hotKeyKey, kF12);
    EXPECT_EQ(p.hotKeyModifiers, kHotKeyAlt);
    EXPECT_TRUE(p.customCursor);
}

} // namespace
