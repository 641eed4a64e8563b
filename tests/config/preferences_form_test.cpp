// The Preferences page's form: which box edits which bit, and what OK stores.
#include "config/preferences_form.h"

#include <gtest/gtest.h>

namespace {

// Three wake-up bits, three option bits, a hot key and a colour, so a round trip has every kind of
// field to keep or lose.
Settings Packaged()
{
    Settings s;
    s.wakeUpMethod = kWakeLeftClick | kWakeMouseMove | kWakeHotKey;
    s.optionFlags = kOptionBackgroundColour | kOptionNoCdAutorun | kOptionCoverOtherMonitors;
    s.hotKeyKey = 0x74;  // F5
    s.hotKeyModifiers = kHotKeyCtrl | kHotKeyAlt;
    s.backgroundColour = 0x402010;
    s.productName = "Kept";
    return s;
}

// Each case sets one bit, in wakeUpMethod or in optionFlags, and expects only that box checked;
// the columns give the bit each box owns.
TEST(PreferencesForm, EachBoxShowsItsOwnBit)
{
    struct Case {
        int box;
        std::uint32_t wakeUp, options;
    } cases[] = {
        {kIdLeftClick, 0x01, 0},       {kIdRightClick, 0x02, 0},    {kIdMouseMove, 0x04, 0},
        {kIdAnyKey, 0x08, 0},          {kIdEscape, 0x10, 0},        {kIdCustomHotKey, 0x20, 0},
        {kIdCustomBackground, 0, 0x01}, {kIdMute, 0, 0x02},         {kIdHideCursor, 0, 0x04},
        {kIdNoCdAutorun, 0, 0x08},     {kIdKeepMovieSize, 0, 0x10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        Settings s;
        s.wakeUpMethod = c.wakeUp;
        s.optionFlags = c.options;
        PreferencesForm form = FormFromSettings(s);
        for (const PreferenceBox& box : kPreferenceBoxes)
            EXPECT_EQ(form.Checked(box.controlId), box.controlId == c.box) << box.controlId;

        // And storing the form gives back exactly that bit.
        Settings stored;
        // Starting with every wake-up bit and all five option bits set shows that StoreForm
        // overwrites each box's bit rather than adding to it.
        stored.wakeUpMethod = ~0u;
        stored.optionFlags = 0x1F;
        StoreForm(form, stored);
        // The six wake-up boxes own bits 0x3F: StoreForm replaces those and keeps each higher bit,
        // so the left-click case gives 0x01 | ~0x3F.
        EXPECT_EQ(stored.wakeUpMethod, c.wakeUp | ~0x3Fu) << "bits no box edits stay";
        // optionFlags started as 0x1F, exactly the five option boxes' bits, so only the case's own
        // bit may remain.
        EXPECT_EQ(stored.optionFlags, c.options);
    }
}

TEST(PreferencesForm, TheHotKeyControlHoldsKeyAndModifiers)
{
    PreferencesForm form = FormFromSettings(Packaged());
    // The control holds the key in its low byte and the modifiers in its high byte: key 0x74 with
    // Ctrl|Alt reads 0x0674, so Ctrl|Alt is 0x06.
    EXPECT_EQ(form.hotKey, 0x0674);
    EXPECT_EQ(form.colour, 0x402010u);
}

TEST(PreferencesForm, StoringAnUnchangedFormChangesNothing)
{
    Settings s = Packaged();
    // StoreForm must write back exactly what FormFromSettings read, leaving every field of the
    // packaged settings equal, productName included.
    StoreForm(FormFromSettings(s), s);
    EXPECT_EQ(s, Packaged());
}

TEST(PreferencesForm, UncheckingABoxClearsItsValue)
{
    struct Case {
        const char* what;
        int box;
        std::uint16_t key, modifiers;
        std::uint32_t colour;
    } cases[] = {
        {"no custom hot key", kIdCustomHotKey, 0, 0, 0x402010},
        {"no custom colour", kIdCustomBackground, 0x74, 0x06, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings s = Packaged();
        PreferencesForm form = FormFromSettings(s);
        // Unchecking the hot-key box zeroes key and modifiers but keeps the colour; unchecking the
        // background box zeroes only the colour, and reading back shows the box unchecked.
        form.SetChecked(c.box, false);
        StoreForm(form, s);
        EXPECT_EQ(s.hotKeyKey, c.key);
        EXPECT_EQ(s.hotKeyModifiers, c.modifiers);
        EXPECT_EQ(s.backgroundColour, c.colour);
        EXPECT_FALSE(FormFromSettings(s).Checked(c.box));
    }
}

TEST(PreferencesForm, CheckedBoxesStoreWhatTheControlsHold)
{
    Settings s;
    PreferencesForm form = FormFromSettings(s);
    form.SetChecked(kIdCustomHotKey, true);
    form.SetChecked(kIdCustomBackground, true);
    form.SetChecked(kIdMute, true);
    // 0x0141 splits into key 0x41 and modifier byte 0x01, which must be stored as kHotKeyShift.
    form.hotKey = 0x0141;  // Shift+A
    form.colour = 0x00C8FF;
    StoreForm(form, s);
    // From a default Settings, only the checked hot-key box's wake-up bit and the background and
    // mute option bits may be set.
    EXPECT_EQ(s.wakeUpMethod, static_cast<std::uint32_t>(kWakeHotKey));
    EXPECT_EQ(s.optionFlags, static_cast<std::uint32_t>(kOptionBackgroundColour | kOptionMuteSpeakers));
    EXPECT_EQ(s.hotKeyKey, 0x41);
    EXPECT_EQ(s.hotKeyModifiers, kHotKeyShift);
    EXPECT_EQ(s.backgroundColour, 0x00C8FFu);
}

TEST(PreferencesForm, TheSwatchShowsTheValueInAColourThatStandsOut)
{
    // Each colour byte is flipped on its own: 127 or more gives 0x00 and less gives 0xFF, so
    // 0x80FF10 gets 0x0000FF and 0x402010 gets white.
    struct Case {
        std::uint32_t colour;
        const char* text;
        std::uint32_t textColour;
    } cases[] = {
        {0x000000, "0x000000", 0xFFFFFF},
        {0xFFFFFF, "0xFFFFFF", 0x000000},
        {0x402010, "0x402010", 0xFFFFFF},
        {0x7F7E00, "0x7F7E00", 0x00FFFF},  // blue 127 is bright already, green 126 is not
        {0x80FF10, "0x80FF10", 0x0000FF},
    };
    for (const Case& c : cases) {
        // The text is 0x followed by six upper-case hex digits.
        EXPECT_EQ(SwatchText(c.colour), c.text);
        EXPECT_EQ(SwatchTextColour(c.colour), c.textColour) << c.text;
    }
}

} // namespace
