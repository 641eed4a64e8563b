// The prompt's input: lines from the terminal, and Ctrl-C, which while the
// prompt is open is caught instead of ending the process.
#pragma once

#include <string>

namespace zelph {

// Catches Ctrl-C from construction to destruction; one at a time.
class InterruptCatcher {
public:
    InterruptCatcher();
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;
};

// Whether Ctrl-C was pressed since the last ClearInterrupt. Safe to ask from
// the engine's hook.
bool Interrupted();
void ClearInterrupt();

enum class LineRead { kLine, kInterrupted, kEnd };

// One line of standard input without its line end. kInterrupted when Ctrl-C
// came while waiting (what was typed of the line is dropped), kEnd at the end of
// the input.
LineRead ReadPromptLine(std::string& line);

} // namespace zelph
