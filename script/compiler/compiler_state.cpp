/*
 * Interns texts in the compilation arena and writes formatted diagnostics, each a line of kind,
 * line number and message, to the compilation's diagnostics stream; an error then aborts by
 * throwing CompileAbort carrying this state.
 */
#include "script/compiler/compiler_state.h"

#include "script/compiler/diagnostics.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace zelph {

const char* CompilerState::CopyText(std::string_view text)
{
    // A hit returns the shared copy; the set is keyed on the arena copy, so its views stay valid
    // as long as the arena.
    if (auto it = texts.find(text); it != texts.end())
        return it->data();
    char* copy = static_cast<char*>(arena.Allocate(text.size() + 1, 1));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    texts.insert(std::string_view(copy, text.size()));
    return copy;
}

namespace {

void Report(CompilerState& state, const char* kind, int line, const char* format, va_list args)
{
    char message[256];
    // Longer messages are cut, not rejected.
    std::vsnprintf(message, sizeof message, format, args);  // cut to 255 characters
    state.diagnostics->Write("sasss", kind, line, ": ", message, "\r\n");
}

} // namespace

void ReportWarning(CompilerState& state, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Report(state, "warning: line ", line, format, args);
    va_end(args);
}

void ReportError(CompilerState& state, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Report(state, "error: line ", line, format, args);
    va_end(args);
    throw CompileAbort{&state};
}

} // namespace zelph
