/*
 * Turns the calling thread's last Win32 error code into the system's message text, with the
 * trailing line break removed.
 */
#include "shell/last_error.h"

#include <windows.h>

#include <memory>

namespace {
struct LocalFreer {
    void operator()(char* p) const { LocalFree(p); }
};
} // namespace

std::string LastErrorText()
{
    // Read first, before any other call can replace the code.
    DWORD code = GetLastError();
    char* text = nullptr;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                             reinterpret_cast<char*>(&text), 0, nullptr);
    // Owned before anything else can throw.
    std::unique_ptr<char, LocalFreer> owned(text);
    // When the system has no text, the number is still given, as in "Unknown error 1234".
    if (n == 0 || !text)
        return "Unknown error " + std::to_string(code);
    std::string result(text, n);
    // System messages end in CR LF.
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' '))
        result.pop_back();
    return result;
}
