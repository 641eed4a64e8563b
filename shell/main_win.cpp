// The generic screensaver runtime.
#include "shell/scr_app_win.h"

#include <windows.h>

#include <cstdlib>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    CScrApp app(__argc, __argv);
    return app.Run();
}
