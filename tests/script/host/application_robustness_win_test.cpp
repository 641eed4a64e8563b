// Every method, property and function of Application, _Preferences_ and the
// application functions with argument lists of the wrong types, extreme
// numbers, NaN, null and undefined, collecting at every safe point, with and
// without an application: nothing fails and nothing raises an error.
#include "tests/script/host/application_fixture_win.h"

#include <string>
#include <vector>

namespace zelph::test {
namespace {

// Values that no member expects (strings only empty: a real name would
// register file types or load files).
const char* const kOddValues[] = {
    "undefined", "null", "NaN", "1e308", "-1e308", "9223372036854775807", "-9223372036854775807",
    "0", "-1", "4294967296", "true", "\"\"", "{}", "[1, [2]]", "fn", "Application",
    "_Preferences_", "new Date(0)",
};

const char* const kCalls[] = {
    "Application.toString", "Application.getBasePath", "Application.setBasePath", "Application.setInterval",
    "Application.clearInterval", "Application.traceToFile", "Application.sendMessage", "Application.associate",
    "new Application().setInterval", "_Preferences_.toString", "getMainWnd", "getAppDir", "getExeName",
    "getMovies", "readProfile", "writeProfile", "processMsg", "getAdditionalFile", "invoke",
};

const char* const kProperties[] = {
    "Application.cmdLine", "Application.cmdItems", "Application.cursor", "Application.captureMouse",
    "Application.setFocus", "Application.traceWnd", "Application.isScr", "Application.isPreview",
    "Application.Preferences", "Application.onGetMovie", "Application.onGetFlashPlayer",
    "Application.onMovieLoaded", "_Preferences_.wakeupMethod", "_Preferences_.hotKey",
    "_Preferences_.disableCursor", "_Preferences_.disableCDAutoRun",
};

// One script per member: every call with no arguments and with one, two and
// four copies of each odd value; or every value written to the property and
// the property read back.
std::vector<std::string> Scripts()
{
    std::vector<std::string> scripts;
    for (const char* call : kCalls) {
        std::string script = std::string("function fn() { return 1; } var r = ") + call + "();";
        for (const char* v : kOddValues) {
            const std::string one = v;
            script += std::string("r = ") + call + "(" + one + ");";
            script += std::string("r = ") + call + "(" + one + ", " + one + ");";
            script += std::string("r = ") + call + "(" + one + ", " + one + ", " + one + ", " + one + ");";
        }
        scripts.push_back(script + "\"done\";");
    }
    for (const char* property : kProperties) {
        std::string script = std::string("function fn() { return 1; } var r = ") + property + ";";
        for (const char* v : kOddValues)
            script += std::string(property) + " = " + v + "; r = " + property + ";";
        scripts.push_back(script + "\"done\";");
    }
    return scripts;
}

class ApplicationRobustnessTest : public ApplicationTest {
protected:
    void RunAll()
    {
        const int shown = ShowCursor(TRUE) - 1;
        ShowCursor(FALSE);
        for (const std::string& script : Scripts()) {
            ctx->gcStress = true;
            EXPECT_EQ(Run(script), "\"done\"") << script;
            EXPECT_EQ(TakeTrace().find("error"), std::string::npos) << script;
        }
        // Put back the cursor's display count the "" cursors raised.
        int now = ShowCursor(FALSE);
        while (now >= shown)
            now = ShowCursor(FALSE);
        ShowCursor(TRUE);
    }
};

TEST_F(ApplicationRobustnessTest, OddArgumentsWithTheApplication)
{
    RunAll();
    EXPECT_EQ(IntervalCount(), 0u);
    EXPECT_EQ(app.runsBegun, app.runsEnded);
}

TEST_F(ApplicationRobustnessTest, OddArgumentsWithoutTheApplication)
{
    SetHostApplication(nullptr);
    RunAll();
    SetHostApplication(&app);
    EXPECT_EQ(IntervalCount(), 0u);
}

} // namespace
} // namespace zelph::test
