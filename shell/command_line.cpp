/*
 * Turns the screensaver's arguments into a mode and an optional preview window, and picks the
 * folder that the working folder goes below. ParseScrCommandLine looks only at the first argument:
 * it compares the long switches whole, then tries the one-letter switches through MatchSwitch,
 * which also accepts a longer argument that starts with the letter. WorkingFolderBase takes the
 * environment values as plain strings and makes no system calls.
 */
#include "shell/command_line.h"

#include "base/ascii_case.h"

#include <charconv>

bool MatchSwitch(std::string_view argument, std::string_view name)
{
    if (!argument.empty() && (argument[0] == '-' || argument[0] == '/'))
        argument.remove_prefix(1);
    if (EqualsIgnoringAsciiCase(argument, name))
        return true;
    // The prefix case: "/scr" loses its "/" and becomes "scr", longer than "s", so its first
    // character alone is compared and matches.
    if (name.size() < argument.size() && name.size() < 255)
        return EqualsIgnoringAsciiCase(argument.substr(0, name.size()), name);
    return false;
}

ScrCommand ParseScrCommandLine(const std::vector<std::string>& args)
{
    ScrCommand command;
    if (args.empty()) {
        command.mode = ScrMode::kSettings;
        return command;
    }
    const std::string& first = args[0];
    // The whole-word switches must come first: "-setdefault" starts with "s" and would otherwise
    // be taken as the full-screen switch.
    if (EqualsIgnoringAsciiCase(first, "/AfterInstall"))
        command.mode = ScrMode::kAfterInstall;
    else if (EqualsIgnoringAsciiCase(first, "/BeforeUninst"))
        command.mode = ScrMode::kBeforeUninst;
    else if (EqualsIgnoringAsciiCase(first, "-setdefault"))
        command.mode = ScrMode::kSetDefault;
    else if (MatchSwitch(first, "c"))
        command.mode = ScrMode::kSettings;
    else if (MatchSwitch(first, "p")) {
        command.mode = ScrMode::kPreview;
        if (args.size() > 1) {
            const std::string& text = args[1];
            std::uintptr_t handle = 0;
            // Decimal digits only; a sign, spaces or any trailing character (as in "123x") leave
            // previewParent empty while the mode stays preview.
            auto r = std::from_chars(text.data(), text.data() + text.size(), handle);
            if (r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.empty())
                command.previewParent = handle;
        }
    } else if (MatchSwitch(first, "s"))
        command.mode = ScrMode::kFullScreen;
    return command;
}

std::optional<std::string> WorkingFolderBase(std::string_view tmp, std::string_view temp, std::string_view windows)
{
    constexpr std::size_t kMaxPath = 260;
    for (std::string_view candidate : {tmp, temp, windows}) {
        // Examples: "C:\Temp/" becomes "C:\Temp\" and "C:\Temp" becomes "C:\Temp\"; an empty TMP
        // moves on to TEMP, then to the Windows directory.
        if (candidate.empty() || candidate.size() >= kMaxPath)
            continue;
        std::string base(candidate);
        if (base.back() == '/')
            base.back() = '\\';
        else if (base.back() != '\\')
            base += '\\';
        return base;
    }
    return std::nullopt;
}
