/*
 * Runs the process's application object. Run calls InitInstance, enters the message loop only when
 * a main window is set, and returns ExitInstance. The loop calls OnIdle while the queue is empty,
 * then drains messages, and RestartsIdle decides which of those messages reset the idle count. A
 * file-level pointer records the first constructed object for Current and AppMainWindow.
 */
#include "framework/app_win.h"

#include <utility>

namespace {

CWinApp* current = nullptr;

// Messages after which idle processing starts again from count 0.
bool RestartsIdle(const MSG& msg, POINT& lastMouse)
{
    constexpr UINT kCaretBlink = 0x0118;
    if (msg.message == WM_PAINT || msg.message == kCaretBlink)
        return false;
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
        // A mouse move to the same screen point does not restart idle processing. lastMouse starts
        // at (-1, -1), so the first move does.
        if (msg.pt.x == lastMouse.x && msg.pt.y == lastMouse.y)
            return false;
        lastMouse = msg.pt;
    }
    return true;
}

} // namespace

CWinApp::CWinApp()
{
    // Exactly one application object may exist at a time.
    if (!current)
        current = this;
}

CWinApp::~CWinApp()
{
    if (current == this)
        current = nullptr;
}

CWinApp* CWinApp::Current()
{
    return current;
}

int CWinApp::Run()
{
    if (!InitInstance()) {
        // Detached first: its destruction must not post a quit to a loop that never runs.
        HWND window = std::exchange(mainWindow_, nullptr);
        if (window && IsWindow(window))
            DestroyWindow(window);
    } else if (mainWindow_) {
        MessageLoop();
    }
    return ExitInstance();
}

void CWinApp::MessageLoop()
{
    MSG msg{};
    POINT lastMouse{-1, -1};
    bool idle = true;
    long idleCount = 0;
    for (;;) {
        // Once OnIdle returns false, idle calls stop until a message that restarts them.
        while (idle && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = false;
        }
        // Messages are drained until the queue is empty, then the loop goes back to the idle
        // check.
        do {
            BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            // GetMessageW returns 0 for WM_QUIT, whose wParam becomes the default exit code.
            if (got == 0) {
                exitCode_ = static_cast<int>(msg.wParam);
                return;
            }
            // On -1 (error) the loop ends, leaving exitCode_ unchanged.
            if (got == -1)
                return;
            if (!PreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (RestartsIdle(msg, lastMouse)) {
                idle = true;
                idleCount = 0;
            }
        } while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

HWND AppMainWindow()
{
    return current ? current->MainWindow() : nullptr;
}

std::filesystem::path ExecutablePath()
{
    wchar_t path[MAX_PATH + 1];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
    // A result of MAX_PATH + 1 means the path was truncated, so an empty path is returned instead.
    return n > 0 && n <= MAX_PATH ? std::filesystem::path(std::wstring(path, n)) : std::filesystem::path();
}
