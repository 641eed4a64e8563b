// The Settings record: what the packaging step decided about one screensaver
// and the options the user may change. Its stored form is the settings stream
// (settings_stream.h).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// An 8-bit text in the ANSI code page, or nothing. A text the stream does not
// carry (n = 0) stays as it was, so "nothing" and "empty" are different.
using SettingsText = std::optional<std::string>;

// Inputs that end the full-screen screensaver.
enum WakeUpBits : std::uint32_t {
    kWakeLeftClick = 0x01,
    kWakeRightClick = 0x02,
    kWakeMouseMove = 0x04,
    kWakeAnyKey = 0x08,
    kWakeEscape = 0x10,
    kWakeHotKey = 0x20,
};

enum OptionBits : std::uint32_t {
    kOptionBackgroundColour = 0x01,
    kOptionMuteSpeakers = 0x02,
    kOptionHideCursor = 0x04,
    kOptionNoCdAutorun = 0x08,
    kOptionKeepMovieSize = 0x10,
    // Beyond the packaged format's bits: black windows over the other monitors.
    kOptionCoverOtherMonitors = 0x20,
};

enum HotKeyModifierBits : std::uint16_t {
    kHotKeyShift = 0x01,
    kHotKeyCtrl = 0x02,
    kHotKeyAlt = 0x04,
    kHotKeyExtended = 0x08,
};

enum PreviewKind : std::uint32_t {
    kPreviewIcon = 0,
    kPreviewFirstMovie = 1,
    kPreviewFile = 2,
};

enum AboutBits : std::uint32_t {
    kAboutShowMovie = 0x10,
    kAboutShowFile = 0x100,
    kAboutTransparentBitmap = 0x1000,
};

// Fixed text fields hold at most this many characters (a char[260] with its NUL).
inline constexpr std::size_t kMaxFixedText = 259;
// A font's face name holds at most this many characters.
inline constexpr std::size_t kMaxFaceName = 31;

// The logical-font layout of the About page's links.
struct LinkFont {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string faceName;  // at most kMaxFaceName characters

    bool operator==(const LinkFont&) const = default;
};

struct Settings {
    // Texts. Only the product name, legal notice and version are shown; the
    // others are carried through reading and writing.
    SettingsText productName;
    SettingsText extraText1;
    SettingsText companyName;
    SettingsText legalNotice;
    SettingsText extraText2;
    SettingsText extraText3;
    SettingsText version;

    // General.
    std::uint32_t wakeUpMethod = 0;     // WakeUpBits
    std::uint32_t optionFlags = 0;      // OptionBits
    std::uint16_t hotKeyKey = 0;        // virtual-key code; meaningful with kWakeHotKey
    std::uint16_t hotKeyModifiers = 0;  // HotKeyModifierBits
    std::uint32_t backgroundColour = 0; // red in the lowest byte; used with kOptionBackgroundColour

    // Preview and help. The paths name files in the working folder.
    std::uint32_t previewKind = kPreviewIcon;
    std::filesystem::path previewFile;
    std::uint32_t helpPresent = 0;
    std::filesystem::path helpFile;

    // About page.
    SettingsText siteCaption;
    SettingsText siteAddress;
    SettingsText mailCaption;
    SettingsText mailAddress;
    std::uint32_t siteLinkColour = 0;
    std::uint32_t mailLinkColour = 0;
    LinkFont siteLinkFont;
    LinkFont mailLinkFont;
    std::uint32_t aboutFlags = 0;  // AboutBits
    std::uint32_t aboutValue = 0;  // carried
    std::filesystem::path aboutFile;
    std::string aboutText;         // carried; at most kMaxFixedText characters

    // Build information, carried; no behaviour depends on it.
    std::uint32_t buildValue1 = 0;
    SettingsText buildText1;
    std::uint32_t buildValue2 = 0;
    std::array<std::uint16_t, 8> buildTime{};  // year, month, day of week, day, hour, minute, second, ms
    std::uint32_t buildValue3 = 0;
    std::string buildText2;  // at most kMaxFixedText characters
    std::uint16_t buildSmall1 = 0;
    std::uint16_t buildSmall2 = 0;

    bool operator==(const Settings&) const = default;
};

// The background colour as the Flash control takes it: red * 65536 + green * 256 + blue.
inline std::uint32_t FlashBackgroundColour(std::uint32_t colour)
{
    return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}
