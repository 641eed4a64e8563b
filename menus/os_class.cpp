/*
 * Maps the platform id and version numbers to an OsClass, testing the version ranges in ascending
 * order so each branch needs only its upper bound.
 */
#include "menus/os_class.h"

namespace menus {

OsClass ClassifyWindows(unsigned platformId, unsigned major, unsigned minor)
{
    switch (platformId) {
    case 0:
        return OsClass::kWin32s;
    case 1:  // 4.0, 4.10, 4.90
        if (major == 4 && minor < 10)
            return OsClass::kWindows95;
        // For 4.10 the first test fails and this one holds; 4.90 and any other platform-1 version
        // fall through to kWindowsMe.
        if (major == 4 && minor < 90)
            return OsClass::kWindows98;
        return OsClass::kWindowsMe;
    case 2:
        if (major < 4)
            return OsClass::kOtherNt;
        if (major == 4)
            return OsClass::kWindowsNt4;
        if (major == 5 && minor == 0)
            return OsClass::kWindows2000;
        return OsClass::kWindowsXp;  // 5.1 and everything after it
    default:
        return OsClass::kUnknown;
    }
}

} // namespace menus
