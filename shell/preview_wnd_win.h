// The preview: a child of the window Windows names on the command line (the
// little monitor of the Display control panel), covering its client area, that
// shows the program's icon, a movie in the movie control, or a bitmap, as the
// settings' preview kind says. It deletes itself when its window goes. The
// thread must have called OleInitialize (OleScope) for the movie control.
#pragma once

#include "framework/ax/ax_host_win.h"
#include "framework/window_win.h"
#include "shell/app_data.h"
#include "shell/preview_content.h"

class CPreviewWnd : public CWindow {
public:
    static constexpr const wchar_t* kClassName = L"ZelphPreview";
    static constexpr int kControlId = 0xFFFF;

    explicit CPreviewWnd(const AppData& data) : data_(data) {}

    // The preview as a visible child of `parent`; null when it cannot be made.
    static CPreviewWnd* Create(const AppData& data, HWND parent);

    PreviewShows Shows() const { return content_.shows; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage() override;

private:
    bool OnCreate();
    void OnPaint();
    void OnSize(int width, int height);
    // The movie in a control covering the window; false leaves the preview empty.
    bool StartMovie();
    void PaintIcon(HDC dc, const RECT& client);
    void PaintBitmap(HDC dc, const RECT& client);

    AppData data_;
    PreviewContent content_;
    AxHost movie_;
};
