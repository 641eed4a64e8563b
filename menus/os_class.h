// Which kind of Windows the menus are drawn for. Systems before XP get menus
// 4 pixels wider and higher with a self-drawn shadow; XP and every later
// system draw their own shadow (or none) and keep the size.
#pragma once

namespace menus {

enum class OsClass {
    kUnknown = 0,  // the version could not be read
    kWin32s = 1,
    kWindows95 = 2,
    kWindows98 = 3,
    kWindowsMe = 4,
    kOtherNt = 5,  // NT 3.x
    kWindowsNt4 = 6,
    kWindows2000 = 7,
    kWindowsXp = 8,  // also every later NT version
};

// From the platform id (0 Win32s, 1 Windows 9x, 2 NT) and version numbers.
OsClass ClassifyWindows(unsigned platformId, unsigned major, unsigned minor);

// Whether menus get the 4-pixel margin and the self-drawn shadow.
inline bool IsBeforeXp(OsClass c) { return static_cast<int>(c) < static_cast<int>(OsClass::kWindowsXp); }

} // namespace menus
