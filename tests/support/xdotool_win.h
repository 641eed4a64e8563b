// Real input from the X server's side: xdotool run on the test's display by
// the relay that wine-run-input starts beside the test program (the folder
// in ZELPH_XDOTOOL_DIR carries one request and its reply at a time).
#pragma once

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace zelph::test {

// Whether a relay runs beside this program.
inline bool XdotoolAvailable()
{
    const char* dir = std::getenv("ZELPH_XDOTOOL_DIR");
    return dir && *dir;
}

// Runs xdotool with the arguments (shell words); true when it exited with 0
// within the limit.
inline bool Xdotool(const std::string& arguments, DWORD limitMs = 10000)
{
    if (!XdotoolAvailable())
        return false;
    const std::filesystem::path dir = std::getenv("ZELPH_XDOTOOL_DIR");
    std::error_code ignored;
    std::filesystem::remove(dir / "reply", ignored);
    {
        std::ofstream(dir / "request.part", std::ios::binary) << arguments;
    }
    std::filesystem::rename(dir / "request.part", dir / "request", ignored);
    for (DWORD start = GetTickCount(); GetTickCount() - start < limitMs; Sleep(20)) {
        std::ifstream reply(dir / "reply");
        int status = -1;
        if (reply >> status) {
            std::filesystem::remove(dir / "reply", ignored);
            return status == 0;
        }
    }
    return false;
}

// The X window of a top-level window (Wine keeps it as a window property),
// or 0.
inline unsigned long XWindowOf(HWND window)
{
    return static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(GetPropW(window, L"__wine_x11_whole_window")));
}

} // namespace zelph::test
