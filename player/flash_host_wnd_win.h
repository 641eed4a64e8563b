// The movie control's host in the player window: it makes the control (from
// its registration or from a control file), loads movies into it, and applies
// the wake-up and cursor rules to the input aimed at the control, before the
// control sees it.
#pragma once

#include "control/moviectl_h.h"
#include "framework/ax/ax_host_win.h"
#include "player/wake_rules.h"
#include "shell/app_data.h"

#include <filesystem>
#include <string>

class CFlashHostWnd : public AxHost {
public:
    static constexpr int kControlId = 1000;

    // The host as a child of parent (control id 1000, sized by the parent)
    // with the control in it, made from controlFile or, when it is empty,
    // from the class's registration. False with the reason in *error; the
    // host window is then gone again.
    bool CreateWithControl(HWND parent, const std::wstring& controlFile, HRESULT* error);
    void SetAppData(const AppData& data) { appData_ = data; }

    // The control's automation interface; null before the control exists.
    IMovieControl* Movie() const { return movie_.Get(); }

    // Gives the control the movie. When it accepts it, the movie's frame size
    // is kept (MovieWidth, MovieHeight), the scripts hear of it
    // (Application.onMovieLoaded) and true is returned.
    bool LoadMovie(const std::filesystem::path& path);
    int MovieWidth() const { return movieWidth_; }
    int MovieHeight() const { return movieHeight_; }
    void SetScaleMode(int mode);
    void SetBackgroundColor(long rgb);


protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The rules, for a message of the host or of the control's window (both
    // count positions from the same corner). True when the message is
    // consumed, with its result in *result.
    bool ApplyRules(HWND target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The control's window is subclassed through its procedure pointer (the
    // common controls' subclassing would load their library at start-up):
    // the host and the procedure before ours are window properties. A
    // procedure set over ours later keeps it in the chain, without the host.
    static LRESULT CALLBACK ControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Unsubclass();

    ComPtr<IMovieControl> movie_;
    HWND subclassed_ = nullptr;
    AppData appData_;
    WakeState wake_;
    int movieWidth_ = 0, movieHeight_ = 0;
};
