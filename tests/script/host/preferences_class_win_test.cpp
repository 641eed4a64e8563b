// _Preferences_: the options it reads from and writes to the application,
// the hot-key text both ways with the system's key names, and the $WU
// constants.
#include "tests/script/host/application_fixture_win.h"

#include <string>

namespace zelph::test {
namespace {

// The system's name of a key (as the hot-key text shows it).
std::string KeyName(UINT key, bool extended = false)
{
    LONG code = static_cast<LONG>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    if (extended)
        code |= 1 << 24;
    wchar_t name[129];
    const int n = GetKeyNameTextW(code, name, 129);
    return std::string(name, name + (n > 0 ? n : 0));
}

TEST_F(ApplicationTest, WakeUpConstants)
{
    EXPECT_EQ(Run("[$WULEFTBUTTON, $WURIGHTBUTTON, $WUMOUSEMOVE, $WUKEYSTROKE, $WUESC, $WUHOTKEY]"),
              "[1, 2, 4, 8, 16, 32]");
    EXPECT_EQ(Run("_Preferences_.toString()"), "\"[object Preferences]\"");
}

TEST_F(ApplicationTest, PreferencesReadAndWriteTheApplicationsOptions)
{
    app.preferences.wakeUpMethod = 1 | 8;
    app.preferences.disableCursor = true;
    EXPECT_EQ(Run("[_Preferences_.wakeupMethod, _Preferences_.disableCursor, _Preferences_.disableCDAutoRun]"),
              "[9, true, false]");

    Run("_Preferences_.wakeupMethod = $WUESC | $WUHOTKEY; _Preferences_.disableCursor = 0;");
    EXPECT_EQ(app.preferences.wakeUpMethod, 48u);
    EXPECT_FALSE(app.preferences.disableCursor);
    // Only integers replace the mask; the flags take any value's truth.
    Run("_Preferences_.wakeupMethod = \"4\"; _Preferences_.wakeupMethod = 4.0; _Preferences_.disableCursor = \"x\";");
    EXPECT_EQ(app.preferences.wakeUpMethod, 48u);
    EXPECT_TRUE(app.preferences.disableCursor);
    EXPECT_EQ(Run("_Preferences_.wakeupMethod = -1; _Preferences_.wakeupMethod"), "-1");

    // The autorun option is applied to the system as it is stored.
    Run("_Preferences_.disableCDAutoRun = true; _Preferences_.disableCDAutoRun = null;");
    EXPECT_EQ(app.cdAutorunApplied, (std::vector<bool>{true, false}));
    EXPECT_FALSE(app.preferences.disableCdAutorun);
    EXPECT_TRUE(app.preferences.disableCursor) << "other options are kept";
}

TEST_F(ApplicationTest, HotKeyTextBothWays)
{
    struct Case {
        const char* written;
        std::uint16_t key, modifiers;
        std::string read;
    } cases[] = {
        {"ctrl+alt+f5", 0x74, 0x06, "CTRL+ALT+" + KeyName(0x74)},
        {"Shift+Home", 0x24, 0x09, "SHIFT+" + KeyName(0x24, true)},
        {"num 3", 0x63, 0, KeyName(0x63)},
        {"none", 'N', 0, KeyName('N')},  // not the empty hot key: the key N
        {"", 0, 0, "None"},
        {"ctrl+alt", 0, 0x06, "CTRL+ALT"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(std::string("_Preferences_.hotKey = \"") + c.written + "\"; _Preferences_.hotKey"),
                  "\"" + c.read + "\"")
            << c.written;
        EXPECT_EQ(app.preferences.hotKeyKey, c.key) << c.written;
        EXPECT_EQ(app.preferences.hotKeyModifiers, c.modifiers) << c.written;
    }
    EXPECT_FALSE(KeyName(0x74).empty());

    // What it reads, written back, is the same hot key.
    Run("_Preferences_.hotKey = \"ctrl+shift+f12\"; _Preferences_.hotKey = _Preferences_.hotKey;");
    EXPECT_EQ(app.preferences.hotKeyKey, 0x7B);
    EXPECT_EQ(app.preferences.hotKeyModifiers, 0x03);

    // Other values are ignored.
    Run("_Preferences_.hotKey = 5; _Preferences_.hotKey = null;");
    EXPECT_EQ(app.preferences.hotKeyKey, 0x7B);
}

TEST_F(ApplicationTest, WithoutAnApplicationPreferencesAreTheDefaults)
{
    SetHostApplication(nullptr);
    EXPECT_EQ(Run("_Preferences_.wakeupMethod = 5; _Preferences_.hotKey = \"f1\";"
                  "[_Preferences_.wakeupMethod, _Preferences_.hotKey, _Preferences_.disableCursor]"),
              "[0, \"None\", false]");
    SetHostApplication(&app);
    EXPECT_EQ(app.preferences.wakeUpMethod, 0u);
}

} // namespace
} // namespace zelph::test
