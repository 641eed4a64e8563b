// The movie control a screensaver carries (VEXPAK/FP), written once into the
// working folder as "flash.ocx", from where the player creates the control
// without registration.
#pragma once

#include <filesystem>

inline constexpr wchar_t kPackagedControlName[] = L"flash.ocx";

// The path of the written control file; empty when the screensaver carries
// none (a missing resource or a one-byte placeholder) or it cannot be written.
std::filesystem::path ExtractPackagedControl();

// At exit, before the working folder goes: unloads the written control file
// if the process still has it loaded.
void UnloadPackagedControl();
