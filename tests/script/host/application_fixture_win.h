// The fixture of the Application suites: the host engine with its fake
// application, a temporary folder of the test's own, script text for paths,
// and the process-wide application state put back after each test.
#pragma once

#include "tests/support/host_engine_win.h"
#include "tests/support/test_windows_win.h"

#include "script/host/application_state_win.h"

#include <windows.h>

#include <filesystem>
#include <string>

namespace zelph::test {

class ApplicationTest : public HostEngineTest {
protected:
    ApplicationTest()
    {
        folder_ = std::filesystem::temp_directory_path() /
                  ("zelph_app_" + std::to_string(GetCurrentProcessId()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    ~ApplicationTest() override
    {
        CloseContext();  // its timers and handlers end here
        CloseTraceOutput();
        SetApplicationCursor(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // A file or folder path inside the test's folder, with Windows separators.
    std::string TempPath(const std::string& name) const { return (folder_ / name).string(); }
    const std::filesystem::path& Folder() const { return folder_; }

    // A script string literal of the text (backslashes and quotes escaped).
    static std::string Quote(const std::string& text)
    {
        std::string quoted = "\"";
        for (char c : text) {
            if (c == '\\' || c == '"')
                quoted += '\\';
            quoted += c;
        }
        return quoted + "\"";
    }

private:
    std::filesystem::path folder_;
};

} // namespace zelph::test
