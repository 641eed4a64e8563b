// Installing the screensaver as the user's screensaver ("-setdefault").
#pragma once

#include <filesystem>

// Turns the system's screensaver on and names `executable` (a full path) as
// the user's screensaver, in its short form, under HKCU\Control Panel\Desktop
// ("SCRNSAVE.EXE"); on the Windows 9x platform in SYSTEM.INI instead. Failures
// are quiet: false says that the screensaver was not named.
bool SetAsDefaultScreensaver(const std::filesystem::path& executable);
