/*
 * Implements the host window that creates the movie control, loads movies into it and runs input
 * through the wake and cursor rules before the control gets it. CreateWithControl creates the
 * child window and the control, obtains IMovieControl and subclasses the control's window by
 * swapping its procedure, keeping the host pointer and the previous procedure as window
 * properties. The host's HandleMessage and ControlWindowProc both call ApplyRules first, so
 * messages of either window meet the rules. Unsubclass undoes the swap when either window is
 * destroyed.
 */
#include "player/flash_host_wnd_win.h"

#include "framework/com_win.h"
#include "framework/text_win.h"
#include "player/input_event_win.h"
#include "script/host/application_state_win.h"
#include "script/host/movie_info.h"

#include <fstream>

namespace {

// Enough of a movie file for its frame rectangle, also when its body is
// compressed (a compressed block may open with a few hundred bytes of tables).
constexpr std::size_t kHeaderBytes = 4096;

constexpr wchar_t kHostProperty[] = L"ZelphFlashHost";
constexpr wchar_t kNextProcProperty[] = L"ZelphFlashHostNext";

} // namespace

bool CFlashHostWnd::CreateWithControl(HWND parent, const std::wstring& controlFile, HRESULT* error)
{
    // Failures after the window exists destroy it again, so a false return leaves no host window.
    if (!AxHost::RegisterClass() ||
        !Create(AxHost::kClassName, 0, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlId)))) {
        // error is optional; with null the reason is dropped.
        if (error)
            *error = HRESULT_FROM_WIN32(GetLastError());
        return false;
    }
    if (!CreateControl(CLSID_MovieControl, controlFile, error)) {
        DestroyWindow(Handle());
        return false;
    }
    // A control without IMovieControl counts as a failure, reported as E_NOINTERFACE.
    movie_ = Dispatch().As<IMovieControl>(IID_IMovieControl);
    if (!movie_) {
        if (error)
            *error = E_NOINTERFACE;
        DestroyWindow(Handle());
        return false;
    }
    if (HWND control = ControlWindow()) {
        const auto next = GetWindowLongPtrW(control, GWLP_WNDPROC);
        // The properties are set before the procedure is swapped, so ControlWindowProc finds both
        // from its first message; if any step fails both are removed, subclassed_ stays null and
        // the control runs unsubclassed.
        if (next && SetPropW(control, kHostProperty, this) &&
            SetPropW(control, kNextProcProperty, reinterpret_cast<HANDLE>(next)) &&
            SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlWindowProc))) {
            subclassed_ = control;
        } else {
            RemovePropW(control, kHostProperty);
            RemovePropW(control, kNextProcProperty);
        }
    }
    return true;
}

bool CFlashHostWnd::LoadMovie(const std::filesystem::path& path)
{
    // A null movie_ or a rejected put_Movie returns before the header is read, so the frame size
    // stays as it was.
    if (!movie_ || FAILED(movie_->put_Movie(Bstr(path.wstring()).Get())))
        return false;
    // The frame size, from the file's header through the scripts' movie
    // reader: its first bytes are enough (the control has read the whole
    // movie already).
    std::ifstream in(path, std::ios::binary);
    // An unreadable header keeps the previous size; xMin 0 and xMax 11000 give a width of 11000,
    // in the header's own units.
    if (std::optional<zelph::MovieInfo> info = zelph::ReadMovieInfo(in, kHeaderBytes)) {
        movieWidth_ = info->xMax - info->xMin;
        movieHeight_ = info->yMax - info->yMin;
    }
    // Scripts hear of the load even when the size could not be read.
    zelph::RaiseMovieLoaded(Ansi(path.wstring()));
    return true;
}

void CFlashHostWnd::SetScaleMode(int mode)
{
    if (movie_)
        movie_->put_ScaleMode(mode);
}

void CFlashHostWnd::SetBackgroundColor(long rgb)
{
    if (movie_)
        movie_->put_BackgroundColor(rgb);
}

bool CFlashHostWnd::ApplyRules(HWND target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Without settings no rule applies and every message passes on unchanged.
    if (!appData_.settings)
        return false;
    // The cursor a script chose (Application.cursor) shows over the movie.
    HCURSOR cursor = zelph::ApplicationCursor();
    // The close target is the host's root window, so a close reaches the top-level player window.
    return ApplyInputRules(target, GetAncestor(Handle(), GA_ROOT), WakePolicy::From(*appData_.settings, cursor != nullptr),
                           wake_, message, wParam, lParam, cursor, result);
}

LRESULT CFlashHostWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // A consumed message returns the rule's result and never reaches AxHost.
    if (ApplyRules(Handle(), message, wParam, lParam, &result))
        return result;
    // At the host's WM_DESTROY the child control still exists, so its procedure is put back and
    // the interface released before AxHost tears down.
    if (message == WM_DESTROY) {
        Unsubclass();
        movie_.Reset();
    }
    return AxHost::HandleMessage(message, wParam, lParam);
}

void CFlashHostWnd::Unsubclass()
{
    // Clearing subclassed_ first makes a second call, from WM_DESTROY and WM_NCDESTROY both, do
    // nothing.
    HWND control = subclassed_;
    subclassed_ = nullptr;
    if (!control || !IsWindow(control))
        return;
    RemovePropW(control, kHostProperty);
    // Under a procedure set later ours stays, passing everything on.
    if (GetWindowLongPtrW(control, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&ControlWindowProc)) {
        // The saved procedure property goes only here; when another procedure sits above ours,
        // ControlWindowProc still needs it to forward.
        SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropW(control, kNextProcProperty)));
        RemovePropW(control, kNextProcProperty);
    }
}

LRESULT CALLBACK CFlashHostWnd::ControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // next is read first because Unsubclass may remove this property while handling WM_NCDESTROY.
    const auto next = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kNextProcProperty));
    if (auto* host = static_cast<CFlashHostWnd*>(GetPropW(hwnd, kHostProperty))) {
        LRESULT result = 0;
        if (host->ApplyRules(hwnd, message, wParam, lParam, &result))
            return result;
        if (message == WM_NCDESTROY)
            host->Unsubclass();
    }
    // At final destruction the remaining property is removed whether or not a host was attached.
    if (message == WM_NCDESTROY)
        RemovePropW(hwnd, kNextProcProperty);
    // With no saved procedure the message falls to DefWindowProcW.
    return next ? CallWindowProcW(next, hwnd, message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}
