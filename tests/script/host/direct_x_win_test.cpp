// DirectX on the display of the test: a restore without a change, argument
// checks, a mode set and given back by restore(), by the engine's end and by
// the collection of the class.
#include "tests/support/host_engine_win.h"
#include "tests/support/test_windows_win.h"

#include <windows.h>

#include <string>

namespace zelph::test {
namespace {

DEVMODEW CurrentMode()
{
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode);
    return mode;
}

std::string ModeArgs(const DEVMODEW& m)
{
    return std::to_string(m.dmPelsWidth) + ", " + std::to_string(m.dmPelsHeight) + ", " +
           std::to_string(m.dmBitsPerPel);
}

bool SameMode(const DEVMODEW& a, const DEVMODEW& b)
{
    return a.dmPelsWidth == b.dmPelsWidth && a.dmPelsHeight == b.dmPelsHeight && a.dmBitsPerPel == b.dmBitsPerPel;
}

// A mode of the display other than the current one, if it lists any.
std::optional<DEVMODEW> OtherMode()
{
    const DEVMODEW current = CurrentMode();
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    for (DWORD i = 0; EnumDisplaySettingsW(nullptr, i, &mode); ++i) {
        if (!SameMode(mode, current))
            return mode;
    }
    return std::nullopt;
}

class DirectXTest : public HostEngineTest {
protected:
    DirectXTest()
    {
        EXPECT_TRUE(frame_.Create(200, 100));
        app.mainWindow = frame_.Handle();
    }
    ~DirectXTest() override
    {
        CloseContext();
        EXPECT_TRUE(SameMode(CurrentMode(), start_)) << "the display was not given back";
    }

    TestFrame frame_;
    DEVMODEW start_ = CurrentMode();
};

TEST_F(DirectXTest, RestoreWithoutAChangeAndArgumentChecks)
{
    struct Case {
        const char* script;
        const char* result;
    } cases[] = {
        {"DirectX.restore()", "true"},
        {"DirectX.setDisplayMode(800, 600)", "false"},
        {"DirectX.setDisplayMode(800, 600, \"32\")", "false"},
        {"DirectX.setDisplayMode(800.0, 600, 32)", "false"},
        {"DirectX.setDisplayMode(-800, 600, 32)", "false"},
        {"DirectX.setDisplayMode(9223372036854775807, 600, 32)", "false"},
        {"DirectX.setDisplayMode(800, 600, 32, 1)", "false"},
        {"DirectX.canSetDisplayMode()", "true"},
        {"DirectX.restore()", "true"},
        {"new DirectX().toString() + DirectX()", "\"[object DirectX][object DirectX]\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.script), c.result) << c.script;
}

TEST_F(DirectXTest, TheCurrentModeIsSetAndRestored)
{
    const std::string args = ModeArgs(start_);
    EXPECT_EQ(Run("DirectX.setDisplayMode(" + args + ")"), "true");
    EXPECT_EQ(Run("new DirectX().setDisplayMode(" + args + ")"), "true");
    EXPECT_EQ(Run("DirectX.restore()"), "true");
    EXPECT_TRUE(SameMode(CurrentMode(), start_));
}

TEST_F(DirectXTest, AnotherModeIsGivenBackByRestoreAndByTheEnd)
{
    std::optional<DEVMODEW> other = OtherMode();
    if (!other)
        GTEST_SKIP() << "the display lists a single mode";
    const std::string args = ModeArgs(*other);
    ASSERT_EQ(Run("DirectX.setDisplayMode(" + args + ")"), "true");
    EXPECT_TRUE(SameMode(CurrentMode(), *other));
    EXPECT_EQ(Run("DirectX.restore()"), "true");
    EXPECT_TRUE(SameMode(CurrentMode(), start_));

    // The engine's end gives the display back.
    ASSERT_EQ(Run("DirectX.setDisplayMode(" + args + ")"), "true");
    NewHostEngine();
    EXPECT_TRUE(SameMode(CurrentMode(), start_));

    // So does the collection of the class once no value of it is left.
    ASSERT_EQ(Run("d = new DirectX(); d.setDisplayMode(" + args + ")"), "true");
    ctx->gcStress = true;
    EXPECT_EQ(Run("d = null; DirectX = null; for (i = 0; i < 3; i++) x = [i]; 1"), "1");
    EXPECT_TRUE(SameMode(CurrentMode(), start_));
}

} // namespace
} // namespace zelph::test
