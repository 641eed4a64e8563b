// What the command line asks of the screensaver: the mode, decided by the first
// argument only (the second is the preview's parent window).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One optional leading "-" or "/", then the name, case ignored; a longer
// argument matches when it starts with the name (so "/c:1234", "-S" and
// "/scr" match "c", "s" and "s"). Names of 255 characters or more match only
// whole.
bool MatchSwitch(std::string_view argument, std::string_view name);

enum class ScrMode {
    kAfterInstall,  // "/AfterInstall": run the packaged AfterInstall script
    kBeforeUninst,  // "/BeforeUninst": run the packaged BeforeUninst script
    kSetDefault,    // "-setdefault": become the default screensaver
    kSettings,      // no argument, or "c": the configuration dialog
    kPreview,       // "p HWND": the preview inside the given window
    kFullScreen,    // "s": the screensaver itself
    kNothing,       // anything else: end at once with success
};

struct ScrCommand {
    ScrMode mode = ScrMode::kNothing;
    // Preview only: the parent window's handle, given in decimal; nothing when
    // it is missing or not a number.
    std::optional<std::uintptr_t> previewParent;
};

// args are the arguments after the program name.
ScrCommand ParseScrCommandLine(const std::vector<std::string>& args);

// The folder below which the working folder is made: the first of TMP, TEMP
// and the Windows directory that is neither empty nor 260 characters or
// longer, ending in a backslash (a trailing "/" becomes one); nothing when
// none qualifies.
std::optional<std::string> WorkingFolderBase(std::string_view tmp, std::string_view temp, std::string_view windows);
