// The packaged help file, opened from the configuration dialog's Help button:
// a ".chm" file with the HTML Help viewer (HHCTRL.OCX, looked up when first
// needed and kept loaded until UnloadHtmlHelp), a ".hlp" file with Windows
// Help (its contents). Any other file, a missing viewer or a missing file:
// nothing happens.
#pragma once

#include <windows.h>

#include <filesystem>

void OpenHelpFile(const std::filesystem::path& file, HWND owner);

// At exit.
void UnloadHtmlHelp();
