/*
 * Converts between the Settings record and the Preferences page's form. Each entry of
 * kPreferenceBoxes ties a check box's control id to one bit in either wakeUpMethod or optionFlags,
 * and the form keeps one flag per entry in table order. FormFromSettings reads those bits together
 * with the hot key and the colour. StoreForm clears exactly the table's bits and sets the checked
 * ones, leaving all other bits of both words untouched.
 */
#include "config/preferences_form.h"

#include <cstdio>

namespace {

// The box's index in kPreferenceBoxes, or the table's size.
std::size_t BoxIndex(int controlId)
{
    for (std::size_t i = 0; i < kPreferenceBoxes.size(); ++i)
        if (kPreferenceBoxes[i].controlId == controlId)
            return i;
    // An unknown id yields the table's size, which Checked and SetChecked treat as out of range:
    // reads give false and writes are ignored.
    return kPreferenceBoxes.size();
}

std::uint32_t& Word(Settings& record, SettingsWord word)
{
    // Any word other than WakeUpMethod maps to optionFlags.
    return word == SettingsWord::WakeUpMethod ? record.wakeUpMethod : record.optionFlags;
}

std::uint32_t EditedBits(SettingsWord word)
{
    std::uint32_t bits = 0;
    for (const PreferenceBox& box : kPreferenceBoxes)
        if (box.word == word)
            bits |= box.bit;
    return bits;
}

} // namespace

bool PreferencesForm::Checked(int controlId) const
{
    std::size_t i = BoxIndex(controlId);
    return i < checked.size() && checked[i];
}

void PreferencesForm::SetChecked(int controlId, bool on)
{
    if (std::size_t i = BoxIndex(controlId); i < checked.size())
        checked[i] = on;
}

PreferencesForm FormFromSettings(const Settings& record)
{
    PreferencesForm form;
    for (std::size_t i = 0; i < kPreferenceBoxes.size(); ++i) {
        const PreferenceBox& box = kPreferenceBoxes[i];
        std::uint32_t word = box.word == SettingsWord::WakeUpMethod ? record.wakeUpMethod : record.optionFlags;
        form.checked[i] = (word & box.bit) != 0;
    }
    // Packs the key into the low byte and the modifiers into the high byte: key 0x41 with
    // modifiers 0x06 gives 0x0641.
    form.hotKey = static_cast<std::uint16_t>((record.hotKeyKey & 0xFF) | (record.hotKeyModifiers & 0xFF) << 8);
    form.colour = record.backgroundColour & 0xFFFFFF;
    return form;
}

void StoreForm(const PreferencesForm& form, Settings& record)
{
    record.wakeUpMethod &= ~EditedBits(SettingsWord::WakeUpMethod);
    record.optionFlags &= ~EditedBits(SettingsWord::OptionFlags);
    // The hot key and the colour are zeroed first and written back only when their custom box is
    // checked.
    record.hotKeyKey = 0;
    record.hotKeyModifiers = 0;
    record.backgroundColour = 0;
    for (std::size_t i = 0; i < kPreferenceBoxes.size(); ++i)
        if (form.checked[i])
            Word(record, kPreferenceBoxes[i].word) |= kPreferenceBoxes[i].bit;
    if (form.Checked(kIdCustomHotKey)) {
        record.hotKeyKey = form.hotKey & 0xFF;
        record.hotKeyModifiers = form.hotKey >> 8;
    }
    if (form.Checked(kIdCustomBackground))
        record.backgroundColour = form.colour & 0xFFFFFF;
}

std::string SwatchText(std::uint32_t colour)
{
    char text[16];
    // Masking to 24 bits keeps the output to six digits: 0x1234ABCD prints "0x34ABCD".
    std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(colour & 0xFFFFFF));
    return text;
}

std::uint32_t SwatchTextColour(std::uint32_t colour)
{
    std::uint32_t result = 0;
    // Each channel below 127 becomes 0xFF in the result and any other channel 0. For example,
    // 0x00FF20 gives 0xFF00FF.
    for (int shift : {0, 8, 16})
        if ((colour >> shift & 0xFF) < 127)
            result |= 0xFFu << shift;
    return result;
}
