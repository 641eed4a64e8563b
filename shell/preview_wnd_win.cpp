/*
 * Shows the preview in a child window that covers its parent's client area. Create registers the
 * class and makes the window, and WM_CREATE runs OnCreate, which picks the content once with
 * ChoosePreviewContent. For a movie, OnCreate hosts the movie control in a child AxHost window.
 * For an icon or a bitmap, WM_PAINT draws over the black that WM_ERASEBKGND fills. The object
 * lives on the heap and deletes itself in OnFinalMessage.
 */
#include "shell/preview_wnd_win.h"

#include "control/moviectl_h.h"
#include "framework/gdi_win.h"
#include "framework/test_log_win.h"
#include "framework/text_win.h"
#include "base/file_system.h"
#include "shell/preview_bitmap_win.h"
#include "shell/private_player_win.h"

#include <memory>

namespace {

// The Movie property of the movie control's automation interface.
constexpr DISPID kMovieProperty = 102;
// The resource id of the icon that PaintIcon loads from the program's module.
constexpr UINT kProgramIcon = 128;

// A property put through IDispatch::Invoke takes its one argument named DISPID_PROPERTYPUT. With a
// null control the result is false, and nothing is invoked.
bool PutMovie(IDispatch* control, const std::filesystem::path& movie)
{
    Variant value(movie.wstring());
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{value.Get(), &named, 1, 1};
    return control && SUCCEEDED(control->Invoke(kMovieProperty, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT,
                                                &params, nullptr, nullptr, nullptr));
}

} // namespace

CPreviewWnd* CPreviewWnd::Create(const AppData& data, HWND parent)
{
    RECT client{};
    // The parent's client size becomes the preview's size.
    if (!parent || !IsWindow(parent) || !GetClientRect(parent, &client))
        return nullptr;
    // No background brush: the window paints all of itself (WM_ERASEBKGND).
    if (!RegisterClass(kClassName, CS_HREDRAW | CS_VREDRAW))
        return nullptr;
    auto window = std::make_unique<CPreviewWnd>(data);
    if (!window->CWindow::Create(kClassName, 0, L"", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom,
                                 parent, nullptr))
        return nullptr;
    return window.release();  // owned by its window from here on
}

void CPreviewWnd::OnFinalMessage()
{
    // This runs on the window's last message; nothing may touch the object after it.
    delete this;
}

bool CPreviewWnd::OnCreate()
{
    std::filesystem::path firstMovie;
    // A missing or empty movie list leaves firstMovie empty, which makes kind 1 show nothing.
    if (data_.movies && !data_.movies->entries.empty())
        firstMovie = data_.movies->entries.front().path;
    const Settings empty;
    // Without settings, the choice follows a default-constructed Settings.
    const Settings& settings = data_.settings ? *data_.settings : empty;
    // content_ is set only here and by StartMovie's failure; OnPaint reads it later.
    content_ = ChoosePreviewContent(settings.previewKind, firstMovie, settings.previewFile);
    switch (content_.shows) {
    case PreviewShows::kIcon:
        TestLog("preview: icon");
        break;
    case PreviewShows::kBitmap:
        TestLog("preview: bitmap " + PathText(content_.path.filename()));
        break;
    case PreviewShows::kMovie:
        // StartMovie logs its own outcome, so this case writes no TestLog line.
        if (!StartMovie())
            content_.shows = PreviewShows::kNothing;  // an empty preview, not a failed one
        break;
    case PreviewShows::kNothing:
        TestLog("preview: nothing");
        break;
    }
    // The window is still created when its content fails, and it then shows only black.
    return true;
}

bool CPreviewWnd::StartMovie()
{
    RECT client{};
    GetClientRect(Handle(), &client);
    if (!AxHost::RegisterClass() ||
        !movie_.Create(AxHost::kClassName, 0, L"", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom, Handle(),
                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlId)))) {
        TestLog("preview: movie without a control window");
        return false;
    }
    // As the player makes it: the control the screensaver carries when the
    // installed one is missing or too old, else the registered one.
    HRESULT error = S_OK;
    // The file from LocatePrivatePlayer is tried first, then the registered control by an empty
    // path; `from` records which one succeeded, for the log.
    std::filesystem::path file = LocatePrivatePlayer();
    std::string from;
    if (!file.empty() && movie_.CreateControl(CLSID_MovieControl, file.wstring(), &error))
        from = Ansi(file.filename().wstring());
    else if (movie_.CreateControl(CLSID_MovieControl, L"", &error))
        from = "registered";
    if (from.empty()) {
        TestLog("preview: movie " + PathText(content_.path.filename()) + ": no control");
        // The empty host window is destroyed, so that the preview shows its black background.
        DestroyWindow(movie_.Handle());
        return false;
    }
    // A movie the control refuses still counts as started: the control stays, and the refusal is
    // only logged.
    bool loaded = PutMovie(movie_.Dispatch().Get(), content_.path);
    TestLog("preview: movie " + PathText(content_.path.filename()) + " (control: " + from + ")" +
            (loaded ? "" : " (refused)"));
    return true;
}

void CPreviewWnd::OnSize(int width, int height)
{
    // This applies only once StartMovie has made the host window; TRUE repaints it at its new
    // size.
    if (movie_.Handle())
        MoveWindow(movie_.Handle(), 0, 0, width, height, TRUE);
}

void CPreviewWnd::OnPaint()
{
    PaintDc paint(Handle());
    RECT client{};
    GetClientRect(Handle(), &client);
    // A movie or nothing needs no painting: the control window covers the area, or the erased
    // black shows.
    if (content_.shows == PreviewShows::kIcon)
        PaintIcon(paint.Get(), client);
    else if (content_.shows == PreviewShows::kBitmap)
        PaintBitmap(paint.Get(), client);
}

void CPreviewWnd::PaintIcon(HDC dc, const RECT& client)
{
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kProgramIcon));
    if (!icon)
        return;
    // The icon is centred by the system icon size: with a client 200 wide and SM_CXICON 32, x is
    // 84.
    DrawIcon(dc, (client.right - GetSystemMetrics(SM_CXICON)) / 2, (client.bottom - GetSystemMetrics(SM_CYICON)) / 2,
             icon);
}

void CPreviewWnd::PaintBitmap(HDC dc, const RECT& client)
{
    // The bitmap is loaded on every paint and freed by Bitmap when the paint ends.
    Bitmap bitmap = LoadBitmapResourceOrFile(content_.path);
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap.Get(), sizeof info, &info))
        return;
    // With a client of 152x112 and a bitmap of 200x80, the target is {0, 16, 152, 96}: the width
    // is stretched down and the height is centred.
    PreviewRect target = BitmapTarget(client.right, client.bottom, info.bmWidth,
                                      info.bmHeight < 0 ? -info.bmHeight : info.bmHeight);
    DrawTransparentBitmap(dc, bitmap.Get(), RECT{target.left, target.top, target.right, target.bottom});
}

LRESULT CPreviewWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // Returning -1 from WM_CREATE makes the window's creation fail.
        return OnCreate() ? 0 : -1;
    case WM_SIZE:
        OnSize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_ERASEBKGND: {
        // The little monitor's screen is black, as the screensaver's is.
        RECT client{};
        GetClientRect(Handle(), &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // Returning 1 tells Windows that the background is erased.
        return 1;
    }
    case WM_PAINT:
        OnPaint();
        return 0;
    }
    // Every other message goes to the default handling.
    return Default(message, wParam, lParam);
}
