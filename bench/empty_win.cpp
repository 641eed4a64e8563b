// The empty Windows programs that bench/startup starts the way it starts the
// screensaver: what remains of the screensaver's time to its first frame after
// their time is the screensaver's own. Without arguments the program only
// writes its time since the process was created (measured as the
// screensaver's test log measures it) to the file ZELPH_TEST_LOG names; with
// "/window" it first shows a full-screen popup and paints it once, as the
// screensaver shows its player window, so that the display's own cost of a
// first window is left out too.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

long long MillisecondsSinceProcessStart()
{
    FILETIME created, exited, kernel, user, now;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return -1;
    GetSystemTimeAsFileTime(&now);
    auto ticks = [](const FILETIME& t) { return static_cast<long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime; };
    return (ticks(now) - ticks(created)) / 10000;
}

void Log(long long ms)
{
    char path[MAX_PATH + 1];
    DWORD n = GetEnvironmentVariableA("ZELPH_TEST_LOG", path, sizeof path);
    if (n == 0 || n > MAX_PATH)
        return;
    if (FILE* log = std::fopen(path, "a")) {
        std::fprintf(log, "started: %lld ms after the process started\n", ms);
        std::fclose(log);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    if (std::strstr(commandLine, "/window")) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = instance;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = L"EmptyWindow";
        RegisterClassW(&wc);
        HWND window = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                      GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
        ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
        Log(MillisecondsSinceProcessStart());
        DestroyWindow(window);
        return 0;
    }
    Log(MillisecondsSinceProcessStart());
    return 0;
}
