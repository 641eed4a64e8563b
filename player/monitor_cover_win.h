// Black windows over the monitors other than the primary one, for screensavers
// that ask for them. Input on them follows the player's wake-up rules.
#pragma once

#include "framework/window_win.h"
#include "player/wake_rules.h"

#include <memory>
#include <vector>

class MonitorCover : public CWindow {
public:
    MonitorCover(HWND player, const WakePolicy& policy) : player_(player), policy_(policy) {}

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND player_;
    WakePolicy policy_;
    WakeState wake_;
};

// A hidden cover for each monitor but the primary one (none with one monitor).
std::vector<std::unique_ptr<MonitorCover>> CoverOtherMonitors(HWND player, const WakePolicy& policy);
