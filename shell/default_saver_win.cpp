#include "shell/default_saver_win.h"

#include "framework/handle_win.h"

#include <windows.h>

#include <string>

namespace {

// Persisted as well as announced: the choice must outlive the session, as the
// one made in the Display control panel does.
void MakeScreensaverActive()
{
    SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}

bool WindowsNinetyFivePlatform()
{
    return (GetVersion() & 0x80000000u) != 0;
}

std::wstring ShortPath(const std::filesystem::path& path)
{
    DWORD n = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (n == 0)
        return {};
    std::wstring text(n, L'\0');
    n = GetShortPathNameW(path.c_str(), text.data(), n);
    if (n == 0 || n >= text.size())
        return {};
    text.resize(n);
    return text;
}

} // namespace

bool SetAsDefaultScreensaver(const std::filesystem::path& executable)
{
    MakeScreensaverActive();
    const std::wstring shortPath = ShortPath(executable);
    if (shortPath.empty() || shortPath.size() >= MAX_PATH)
        return false;
    if (WindowsNinetyFivePlatform())
        return WritePrivateProfileStringW(L"boot", L"SCRNSAVE.EXE", executable.c_str(), L"SYSTEM.INI") != FALSE;

    RegKey desktop;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_SET_VALUE, desktop.Put()) != ERROR_SUCCESS)
        return false;
    if (RegSetValueExW(desktop.Get(), L"SCRNSAVE.EXE", 0, REG_SZ, reinterpret_cast<const BYTE*>(shortPath.c_str()),
                       static_cast<DWORD>((shortPath.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
        return false;
    // A window that does not answer must not hold the installation up.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_WININICHANGE, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    MakeScreensaverActive();
    return true;
}
