/*
 * Looks up the log file through ZELPH_TEST_LOG on every call and appends one line per call. The
 * file is opened anew each time, with sharing that lets other handles keep it open.
 */
#include "framework/test_log_win.h"

#include "framework/handle_win.h"
#include "framework/text_win.h"

#include <string>

namespace {

std::wstring LogPath()
{
    wchar_t buffer[MAX_PATH + 1];
    DWORD n = GetEnvironmentVariableW(L"ZELPH_TEST_LOG", buffer, MAX_PATH + 1);
    // A missing variable returns 0, and a value longer than MAX_PATH returns the size it needs,
    // above MAX_PATH; both are treated as unset.
    return n > 0 && n <= MAX_PATH ? std::wstring(buffer, n) : std::wstring();
}

} // namespace

bool TestLogActive()
{
    return !LogPath().empty();
}

void TestLog(std::string_view line)
{
    std::wstring path = LogPath();
    if (path.empty())
        return;
    FileHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return;
    std::string text(line);
    text += "\r\n";
    DWORD written = 0;
    WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

int AppMessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type)
{
    if (TestLogActive()) {
        TestLog("message box: " + std::string(caption) + ": " + std::string(text));
        return IDOK;
    }
    return MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), type);
}
