// Dialogs, DataFile and DirectX with argument lists of the wrong types,
// extreme numbers, NaN, null and undefined, collecting at every safe point:
// nothing fails and nothing raises. The dialogs that open are closed by a
// second thread. Objects made and dropped by the thousand leave no dialog and
// no display mode behind.
#include "tests/script/host/modal_driver_win.h"
#include "tests/support/host_engine_win.h"
#include "tests/support/test_windows_win.h"

#include <string>
#include <vector>

namespace zelph::test {
namespace {

// Strings are empty or name nothing that exists: a real name would write files.
const char* const kOddValues[] = {
    "undefined", "null", "NaN", "1e308", "-1e308", "9223372036854775807", "-9223372036854775807", "0", "-1",
    "4294967296", "true", "\"\"", "{}", "[1, [2]]", "fn", "DataFile", "new Date(0)", "\"|\"",
};

// Methods that show no dialog, called with no arguments and one, two and four
// copies of each odd value.
const char* const kCalls[] = {
    "Dialogs.toString", "new Dialogs().toString", "DataFile.toString", "DataFile.save", "DataFile.load",
    "DataFile.remove", "DataFile().save", "DirectX.toString", "DirectX.setDisplayMode", "DirectX.restore",
    "DirectX.canSetDisplayMode", "new DirectX().restore",
};

// Methods that show a dialog: no arguments, then four copies of each of the
// values below (fewer: every dialog costs the display about two seconds).
const char* const kDialogCalls[] = {"Dialogs.msgBox", "Dialogs.fileOpen", "Dialogs.fileSave", "Dialogs.browse"};
const char* const kDialogValues[] = {"null", "NaN", "-1", "9223372036854775807", "[1, [2]]", "fn", "\"|\""};

// Names no class of these has: reads give undefined, writes are kept.
const char* const kProperties[] = {"Dialogs.title", "DataFile.file", "DirectX.width"};

std::string Repeat(const std::string& v, int n)
{
    std::string args;
    for (int i = 0; i < n; ++i)
        args += (i ? ", " : "") + v;
    return args;
}

class DialogsRobustnessTest : public HostEngineTest {
protected:
    void Check(const std::string& body)
    {
        ctx->gcStress = true;
        const std::string script = "function fn() { return 1; } var r; " + body + " \"done\";";
        EXPECT_EQ(Run(script), "\"done\"") << script;
        EXPECT_EQ(TakeTrace().find("error"), std::string::npos) << script;
    }
};

TEST_F(DialogsRobustnessTest, OddArgumentsToEveryMember)
{
    TestFrame frame;
    ASSERT_TRUE(frame.Create(100, 100));
    for (HWND owner : {static_cast<HWND>(nullptr), frame.Handle()}) {
        app.mainWindow = owner;
        for (const char* call : kCalls) {
            std::string body = std::string("r = ") + call + "();";
            for (const char* v : kOddValues) {
                for (int n : {1, 2, 4})
                    body += std::string("r = ") + call + "(" + Repeat(v, n) + ");";
            }
            Check(body);
        }
        for (const char* property : kProperties) {
            std::string body = std::string("r = ") + property + ";";
            for (const char* v : kOddValues)
                body += std::string(property) + " = " + v + "; r = " + property + ";";
            Check(body);
        }
    }
}

TEST_F(DialogsRobustnessTest, OddArgumentsToEveryDialog)
{
    const DWORD thread = GetCurrentThreadId();
    ModalDriver closer;
    for (const char* call : kDialogCalls) {
        std::string body = std::string("r = ") + call + "();";
        for (const char* v : kDialogValues)
            body += std::string("r = ") + call + "(" + Repeat(v, 4) + ");";
        Check(body);
        EXPECT_TRUE(ThreadDialogs(thread).empty());
    }
}

TEST_F(DialogsRobustnessTest, DroppedObjectsLeaveNoDialogAndNoMode)
{
    TestFrame frame;
    ASSERT_TRUE(frame.Create(100, 100));
    app.mainWindow = frame.Handle();
    DEVMODEW start{};
    start.dmSize = sizeof start;
    EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &start);
    const std::string mode = std::to_string(start.dmPelsWidth) + ", " + std::to_string(start.dmPelsHeight) + ", " +
                             std::to_string(start.dmBitsPerPel);
    ctx->gcStress = true;
    EXPECT_EQ(Run("for (i = 0; i < 1000; i++) {"
                  "  d = new Dialogs(); f = DataFile(); x = new DirectX();"
                  "  if (!x.canSetDisplayMode() || !x.setDisplayMode(" + mode + ") || !x.restore()) break;"
                  "  r = d.toString() + f.toString() + x.toString();"
                  "  d = null; f = null; x = null;"
                  "} i"),
              "1000");
    EXPECT_TRUE(ThreadDialogs(GetCurrentThreadId()).empty());
    CloseContext();
    DEVMODEW now{};
    now.dmSize = sizeof now;
    EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &now);
    EXPECT_EQ(now.dmPelsWidth, start.dmPelsWidth);
    EXPECT_EQ(now.dmPelsHeight, start.dmPelsHeight);
    EXPECT_EQ(now.dmBitsPerPel, start.dmBitsPerPel);
}

} // namespace
} // namespace zelph::test
