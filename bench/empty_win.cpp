// The empty Windows program that bench/startup starts the way it starts the
// screensaver: what remains of the screensaver's time to its first frame after
// this program's time is the screensaver's own. It writes its time since the
// process was created, measured as the screensaver's test log measures it, to
// the file ZELPH_TEST_LOG names.
#include <windows.h>

#include <cstdio>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    FILETIME created, exited, kernel, user, now;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 1;
    GetSystemTimeAsFileTime(&now);
    auto ticks = [](const FILETIME& t) { return static_cast<long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime; };
    long long ms = (ticks(now) - ticks(created)) / 10000;
    char path[MAX_PATH + 1];
    DWORD n = GetEnvironmentVariableA("ZELPH_TEST_LOG", path, sizeof path);
    if (n == 0 || n > MAX_PATH)
        return 0;
    if (FILE* log = std::fopen(path, "a")) {
        std::fprintf(log, "started: %lld ms after the process started\n", ms);
        std::fclose(log);
    }
    return 0;
}
