// The full-screen player window: it covers the primary screen, holds the movie
// control in its Flash host, hands the control's FSCommand events to the
// bridge, keeps the script runs queued for idle time, and runs the orderly
// shutdown, which waits for a script run in progress.
#pragma once

#include "framework/window_win.h"
#include "player/flash_host_wnd_win.h"
#include "player/fs_command_bridge.h"
#include "player/monitor_cover_win.h"
#include "shell/app_data.h"

#include <memory>
#include <vector>

class CMainWnd : public CWindow {
public:
    // Application message 100: closes the player as WM_CLOSE does.
    static constexpr UINT kCloseMessage = WM_APP + 100;

    explicit CMainWnd(const AppData& data);
    ~CMainWnd() override;

    // Makes the window (hidden) over the rectangle, with its control. The
    // object deletes itself when its window goes; when this fails it is gone.
    static CMainWnd* Create(const AppData& data, const RECT& area);

    CFlashHostWnd& Host() { return host_; }
    FSCommandBridge& Bridge() { return bridge_; }
    // Runs the packaged "Initialize" module through the bridge; false when it
    // answers the boolean false.
    bool RunInitialize();
    // Shows the player, and the black covers of the other monitors when the
    // settings ask for them.
    void ShowPlayer();
    // The idle step: one run queued by "Zelph_AsynRun" (or the deferred end of
    // the shared engine); true while more waits.
    bool RunPendingScript();

    // The player window of this process, or null.
    static CMainWnd* Current();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage() override
    {
        if (ownedByWindow_)
            delete this;
    }

private:
    bool OnCreate();
    bool CreateControl();
    void OnClose();
    void OnSize();
    void OnCommand(WPARAM wParam);
    void OnFsCommand(DISPID id, const DISPPARAMS& params);

    AppData data_;
    CFlashHostWnd host_;
    FSCommandBridge bridge_;
    std::vector<std::unique_ptr<MonitorCover>> covers_;
    bool ownedByWindow_ = false;  // once made, the object goes with its window
};
