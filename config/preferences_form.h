// The Preferences page's form: which check box edits which bit of the
// Settings record, and the rules that fill the form from the record and store
// it back. The page only moves these values in and out of its controls.
#pragma once

#include "shell/settings.h"

#include <array>
#include <cstdint>
#include <string>

// Control ids of dialog 133.
enum PreferencesControl : int {
    kIdLeftClick = 1172,
    kIdRightClick = 1004,
    kIdMouseMove = 1005,
    kIdAnyKey = 1006,
    kIdEscape = 1145,
    kIdCustomHotKey = 1146,
    kIdHotKey = 1011,
    kIdCustomBackground = 1015,
    kIdColourSwatch = 1166,
    kIdMute = 1162,
    kIdHideCursor = 1173,
    kIdNoCdAutorun = 1174,
    kIdKeepMovieSize = 1175,
};

enum class SettingsWord { WakeUpMethod, OptionFlags };

struct PreferenceBox {
    int controlId;
    SettingsWord word;
    std::uint32_t bit;
};

inline constexpr std::array<PreferenceBox, 11> kPreferenceBoxes{{
    {kIdLeftClick, SettingsWord::WakeUpMethod, kWakeLeftClick},
    {kIdRightClick, SettingsWord::WakeUpMethod, kWakeRightClick},
    {kIdMouseMove, SettingsWord::WakeUpMethod, kWakeMouseMove},
    {kIdAnyKey, SettingsWord::WakeUpMethod, kWakeAnyKey},
    {kIdEscape, SettingsWord::WakeUpMethod, kWakeEscape},
    {kIdCustomHotKey, SettingsWord::WakeUpMethod, kWakeHotKey},
    {kIdCustomBackground, SettingsWord::OptionFlags, kOptionBackgroundColour},
    {kIdMute, SettingsWord::OptionFlags, kOptionMuteSpeakers},
    {kIdHideCursor, SettingsWord::OptionFlags, kOptionHideCursor},
    {kIdNoCdAutorun, SettingsWord::OptionFlags, kOptionNoCdAutorun},
    {kIdKeepMovieSize, SettingsWord::OptionFlags, kOptionKeepMovieSize},
}};

struct PreferencesForm {
    std::array<bool, kPreferenceBoxes.size()> checked{};  // in the order of kPreferenceBoxes
    // The hot-key control's value: the key in the low byte, the modifiers
    // (1 Shift, 2 Ctrl, 4 Alt, 8 extended) in the high byte.
    std::uint16_t hotKey = 0;
    std::uint32_t colour = 0;  // red in the lowest byte

    bool Checked(int controlId) const;
    void SetChecked(int controlId, bool on);

    bool operator==(const PreferencesForm&) const = default;
};

PreferencesForm FormFromSettings(const Settings& record);

// The store rule: the whole General group is cleared, then the checked boxes
// set their bits; the hot key is kept only with "Custom Hot Key" checked and
// the colour only with "Custom background color" checked. Bits of the record
// that no box edits (the cover of other monitors) are kept.
void StoreForm(const PreferencesForm& form, Settings& record);

// The colour swatch: the value as "0x%06X", and a text colour that stands out
// on it (per channel 255 below 127, else 0).
std::string SwatchText(std::uint32_t colour);
std::uint32_t SwatchTextColour(std::uint32_t colour);
