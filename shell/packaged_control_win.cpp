/*
 * Writes the packaged control resource into the working folder under kPackagedControlName, and at
 * exit frees that file if the process has it loaded. Both functions derive the path through
 * ControlPath, and both do nothing when there is no working folder.
 */
#include "shell/packaged_control_win.h"

#include "base/file_system.h"
#include "framework/text_win.h"
#include "shell/mav_exception.h"
#include "shell/resources_win.h"
#include "shell/working_folder_win.h"

#include <windows.h>

namespace {

std::filesystem::path ControlPath()
{
    // Without a working folder the path is empty, which both callers treat as "no control".
    if (WorkingFolder().empty())
        return {};
    return std::filesystem::path(Wide(WorkingFolder())) / kPackagedControlName;
}

} // namespace

std::filesystem::path ExtractPackagedControl()
{
    std::filesystem::path path = ControlPath();
    if (path.empty())
        return {};
    std::error_code ec;
    // The existence check makes the resource unpack at most once per run; an error in the check
    // counts as "absent".
    if (std::filesystem::exists(path, ec))
        return path;  // written by an earlier call of this run
    std::optional<Bytes> control;
    try {
        control = LoadPackedResource("FP", "VEXPAK", false);
    } catch (const CMavBaseException&) {
        return {};  // not packaged
    }
    if (!control || !WriteFileReplacing(path, *control))
        return {};
    return path;
}

void UnloadPackagedControl()
{
    std::filesystem::path path = ControlPath();
    if (path.empty())
        return;
    // GetModuleHandleW takes no reference, so FreeLibrary drops one of the process's loads of the
    // file.
    if (HMODULE module = GetModuleHandleW(path.c_str()))
        FreeLibrary(module);
}
