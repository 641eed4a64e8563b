// The application object: one per process. Run() calls InitInstance, runs the
// message loop with idle processing while there is a main window, then calls
// ExitInstance, whose result is the process exit code.
#pragma once

#include "framework/profile_win.h"

#include <windows.h>

#include <filesystem>
#include <string>

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // False ends the process (a main window is destroyed first); true with no
    // main window also ends it, without a message loop.
    virtual bool InitInstance() { return true; }
    // The exit code; by default the one WM_QUIT carried (0 when none came).
    virtual int ExitInstance() { return exitCode_; }
    // True when the message was consumed and must not be dispatched.
    virtual bool PreTranslateMessage(MSG* msg) { return false; }
    // Called while the queue is empty, count 0, 1, 2, ... until it returns
    // false or a message arrives; the count starts again after a message that
    // is not a paint, a caret blink or a mouse move to the same place.
    virtual bool OnIdle(long count) { return false; }

    int Run();

    // The window that owns the application's message boxes and whose
    // destruction ends the message loop; null until a mode opens one.
    HWND MainWindow() const { return mainWindow_; }
    void SetMainWindow(HWND window) { mainWindow_ = window; }

    // The per-user profile: HKCU\Software\<registry key>\<profile name>.
    Profile& UserProfile() { return profile_; }

    // The application object of this process, or null.
    static CWinApp* Current();

protected:
    int exitCode_ = 0;

private:
    void MessageLoop();

    HWND mainWindow_ = nullptr;
    Profile profile_;
};

// The main window of the current application object, or null.
HWND AppMainWindow();

// The running executable's full path; empty when it does not fit a path.
std::filesystem::path ExecutablePath();
