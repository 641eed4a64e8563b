/*
 * Keeps the run's working folder path in a file-level string. CreateWorkingFolder makes a
 * GUID-named folder under the base that WorkingFolderBase chooses from TMP, TEMP and the Windows
 * directory. DeleteWorkingFolder removes that tree and clears the path.
 */
#include "shell/working_folder_win.h"

#include "base/file_system.h"
#include "framework/text_win.h"
#include "shell/command_line.h"
#include "shell/mav_exception.h"

#include <windows.h>

#include <objbase.h>

#include <filesystem>

namespace {

std::string workingFolder;

std::string Environment(const wchar_t* name)
{
    wchar_t buffer[32768];
    // 0 means unset or failed, and 32768 or more means the value did not fit; both give an empty
    // text.
    DWORD n = GetEnvironmentVariableW(name, buffer, 32768);
    return n > 0 && n < 32768 ? Ansi(std::wstring_view(buffer, n)) : std::string();
}

std::string WindowsDirectory()
{
    wchar_t buffer[MAX_PATH + 1];
    UINT n = GetWindowsDirectoryW(buffer, MAX_PATH + 1);
    return n > 0 && n <= MAX_PATH ? Ansi(std::wstring_view(buffer, n)) : std::string();
}

} // namespace

const std::string& WorkingFolder()
{
    return workingFolder;
}

void CreateWorkingFolder()
{
    workingFolder.clear();
    auto base = WorkingFolderBase(Environment(L"TMP"), Environment(L"TEMP"), WindowsDirectory());
    if (!base)
        return;
    GUID guid;
    wchar_t text[64];
    // StringFromGUID2 counts the NUL it writes, so 39 is exactly the braced 38-character form.
    if (FAILED(CoCreateGuid(&guid)) || StringFromGUID2(guid, text, 64) != 39)
        throw CMavBaseException("Cannot make a name for the working folder");
    std::string path = *base + Ansi(text) + "\\";
    if (!CreateDirectoryW(Wide(path).c_str(), nullptr))
        throw CMavBaseException();
    workingFolder = path;
}

void DeleteWorkingFolder()
{
    if (workingFolder.empty())
        return;
    // Links and junctions inside are removed themselves, never followed.
    DeleteFolderTree(std::filesystem::path(Wide(workingFolder)));
    workingFolder.clear();
}
