#include "tools/zelph/prompt_input.h"

#include <windows.h>

#include <atomic>
#include <iostream>

namespace zelph {
namespace {

// Set by the console's control handler, which runs on a thread of its own.
std::atomic<bool> interrupted{false};

BOOL WINAPI OnControl(DWORD event)
{
    if (event != CTRL_C_EVENT)
        return FALSE;
    interrupted.store(true);
    return TRUE;
}

} // namespace

InterruptCatcher::InterruptCatcher()
{
    SetConsoleCtrlHandler(OnControl, TRUE);
}

InterruptCatcher::~InterruptCatcher()
{
    SetConsoleCtrlHandler(OnControl, FALSE);
}

bool Interrupted()
{
    return interrupted.load();
}

void ClearInterrupt()
{
    interrupted.store(false);
}

LineRead ReadPromptLine(std::string& line)
{
    if (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return LineRead::kLine;
    }
    // Ctrl-C ends the console read as if the input had ended, and the handler
    // thread may set the flag only a moment later.
    Sleep(100);
    if (!Interrupted())
        return LineRead::kEnd;
    std::cin.clear();
    return LineRead::kInterrupted;
}

} // namespace zelph
