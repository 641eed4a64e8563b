// The OLE control side of the movie control: embedding, in-place activation,
// its window (painting, the frame timer, focus), drawing for containers and
// persistence of its parameters.
#include "control/movie_control_win.h"

#include <algorithm>
#include <cstring>

namespace moviectl {

namespace {

// Under this class name the window is registered when the control first activates in place, and
// UnregisterWindowClass removes it; GetUserType hands out the user type.
const wchar_t kWindowClass[] = L"ZelphMovieControl";
const wchar_t kUserType[] = L"Zelph movie control";
// Id of the window's only frame timer. HandleMessage passes WM_TIMER to OnTimer only for this id.
constexpr UINT_PTR kFrameTimer = 1;

// Copies text into task memory, terminator included, and the COM caller owns and frees the copy
// with CoTaskMemFree. For "ab" that is 3 wide characters, or 6 bytes. Gives null when the
// allocation fails.
LPOLESTR TaskString(const wchar_t* text)
{
    std::size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    if (copy)
        std::memcpy(copy, text, bytes);
    return copy;
}

// HIMETRIC units are hundredths of a millimetre, 2540 to the inch. MulDiv rounds pixels times 2540
// over dpi: 96 pixels at 96 dpi give 2540, and 400 pixels give 10583.
LONG HimetricFromPixels(int pixels, int dpi)
{
    return MulDiv(pixels, 2540, dpi);
}

} // namespace

// UnregisterClassW fails while any window of the class still exists, so call this only after every
// control window is destroyed.
void MovieControl::UnregisterWindowClass()
{
    UnregisterClassW(kWindowClass, CWindow::Module());
}

// IProvideClassInfo2

STDMETHODIMP MovieControl::GetClassInfo(ITypeInfo** out)
{
    // Hands the caller a reference to the coclass type info that Init loaded; the caller releases
    // it.
    if (!out)
        return E_POINTER;
    *out = ComPtr<ITypeInfo>(classInfo_).Detach();
    return S_OK;
}

STDMETHODIMP MovieControl::GetGUID(DWORD kind, GUID* guid)
{
    if (!guid)
        return E_POINTER;
    // Only the default source dispinterface is known. Any other kind writes GUID_NULL and is
    // refused.
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) {
        *guid = GUID_NULL;
        return E_INVALIDARG;
    }
    *guid = DIID_DMovieControlEvents;
    return S_OK;
}

// IConnectionPointContainer

STDMETHODIMP MovieControl::EnumConnectionPoints(IEnumConnectionPoints** out)
{
    // The connection points cannot be enumerated, so a container must ask for the events interface
    // by IID through FindConnectionPoint.
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP MovieControl::FindConnectionPoint(REFIID iid, IConnectionPoint** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The one connection point is the embedded events_ object, for the events dispinterface. It is
    // handed out with a reference added.
    if (iid != DIID_DMovieControlEvents)
        return CONNECT_E_NOCONNECTION;
    events_.AddRef();
    *out = &events_;
    return S_OK;
}

// IOleObject

STDMETHODIMP MovieControl::SetClientSite(IOleClientSite* site)
{
    // A null site clears the stored one. ActivateInPlace and OnFocus fall back on whatever is
    // stored here.
    site_ = ComPtr<IOleClientSite>(site);
    return S_OK;
}

STDMETHODIMP MovieControl::GetClientSite(IOleClientSite** site)
{
    if (!site)
        return E_POINTER;
    *site = ComPtr<IOleClientSite>(site_).Detach();
    return S_OK;
}

STDMETHODIMP MovieControl::Close(DWORD)
{
    // Deactivation comes before SendOnClose, so the window, timer and in-place site are already
    // gone when advise sinks hear of the close.
    InPlaceDeactivate();
    if (adviseHolder_)
        adviseHolder_->SendOnClose();
    return S_OK;
}

STDMETHODIMP MovieControl::GetMoniker(DWORD, DWORD, IMoniker** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP MovieControl::GetClipboardData(DWORD, IDataObject** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP MovieControl::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT position)
{
    // Show, primary and in-place verbs activate without the UI. Only OLEIVERB_UIACTIVATE also
    // takes focus and registers as the active object.
    switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
        return ActivateInPlace(site, parent, position, false);
    case OLEIVERB_UIACTIVATE:
        return ActivateInPlace(site, parent, position, true);
    // Hiding drops UI activation and hides the window but stays in place. A later show verb
    // therefore finds the window and only shows it again.
    case OLEIVERB_HIDE:
        UIDeactivate();
        if (Handle())
            ShowWindow(Handle(), SW_HIDE);
        return S_OK;
    default:
        // Unknown positive verbs return the success code OLEOBJ_S_INVALIDVERB. Negative verbs not
        // handled above are reported as not implemented.
        return verb > 0 ? OLEOBJ_S_INVALIDVERB : E_NOTIMPL;
    }
}

STDMETHODIMP MovieControl::EnumVerbs(IEnumOLEVERB** out)
{
    if (out)
        *out = nullptr;
    // The control lists no verbs, although DoVerb still accepts the standard ones.
    return OLEOBJ_E_NOVERBS;
}

STDMETHODIMP MovieControl::GetUserClassID(CLSID* clsid)
{
    return GetClassID(clsid);
}

STDMETHODIMP MovieControl::GetUserType(DWORD, LPOLESTR* type)
{
    if (!type)
        return E_POINTER;
    *type = TaskString(kUserType);
    return *type ? S_OK : E_OUTOFMEMORY;
}

// The extent is in HIMETRIC and applies only to the content aspect. OnSize overwrites it whenever
// the window changes size.
STDMETHODIMP MovieControl::SetExtent(DWORD aspect, SIZEL* size)
{
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (!size)
        return E_POINTER;
    extent_ = *size;
    return S_OK;
}

STDMETHODIMP MovieControl::GetExtent(DWORD aspect, SIZEL* size)
{
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (!size)
        return E_POINTER;
    *size = extent_;
    return S_OK;
}

STDMETHODIMP MovieControl::Advise(IAdviseSink* sink, DWORD* cookie)
{
    // The advise holder is created only on the first Advise, so Unadvise and EnumAdvise must cope
    // with it being absent.
    if (!adviseHolder_) {
        HRESULT hr = CreateOleAdviseHolder(adviseHolder_.Put());
        if (FAILED(hr))
            return hr;
    }
    return adviseHolder_->Advise(sink, cookie);
}

STDMETHODIMP MovieControl::Unadvise(DWORD cookie)
{
    return adviseHolder_ ? adviseHolder_->Unadvise(cookie) : OLE_E_NOCONNECTION;
}

STDMETHODIMP MovieControl::EnumAdvise(IEnumSTATDATA** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // With no holder, success with a null enumerator means no sinks are registered.
    return adviseHolder_ ? adviseHolder_->EnumAdvise(out) : S_OK;
}

// SETCLIENTSITEFIRST asks the container to give the site before loading parameters.
// ACTIVATEWHENVISIBLE with INSIDEOUT asks for in-place activation as soon as the control is shown,
// which creates the window and starts the timer.
STDMETHODIMP MovieControl::GetMiscStatus(DWORD, DWORD* status)
{
    if (!status)
        return E_POINTER;
    *status = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
              OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST;
    return S_OK;
}

// In-place activation: the control makes its window in the site's window.

HRESULT MovieControl::ActivateInPlace(IOleClientSite* site, HWND parent, LPCRECT position, bool uiActivate)
{
    // A null site, as WM_MOUSEACTIVATE passes, falls back on the one from SetClientSite. Without
    // either there is nothing to activate in.
    if (!site)
        site = site_.Get();
    if (!site)
        return E_UNEXPECTED;
    // The in-place site is negotiated only on the first activation. CanInPlaceActivate must return
    // exactly S_OK; S_FALSE is a refusal.
    if (!inPlaceSite_) {
        ComPtr<IOleInPlaceSite> inPlace = ComPtr<IOleClientSite>(site).As<IOleInPlaceSite>(IID_IOleInPlaceSite);
        if (!inPlace)
            return E_NOINTERFACE;
        if (inPlace->CanInPlaceActivate() != S_OK)
            return E_FAIL;
        inPlace->OnInPlaceActivate();
        inPlaceSite_ = inPlace;
    }
    ComPtr<IOleInPlaceFrame> frame;
    ComPtr<IOleInPlaceUIWindow> document;
    RECT place{}, clip{};
    OLEINPLACEFRAMEINFO info{};
    info.cb = sizeof info;
    // The window context supplies the frame and document windows for UI activation, plus the place
    // rectangle in the parent's client coordinates. An explicit position from DoVerb overrides
    // that rectangle.
    inPlaceSite_->GetWindowContext(frame.Put(), document.Put(), &place, &clip, &info);
    if (position)
        place = *position;
    // The window is created once per in-place session. A second activation, for example after
    // OLEIVERB_HIDE, only shows it again.
    if (!Handle()) {
        HWND parentWindow = parent;
        // When the caller gives no parent, the site's own window is asked for.
        if (!parentWindow && FAILED(inPlaceSite_->GetWindow(&parentWindow)))
            parentWindow = nullptr;
        if (!parentWindow ||
            !CWindow::RegisterClass(kWindowClass, CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW)) ||
            !CWindow::Create(kWindowClass, 0, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                             place.left, place.top, place.right - place.left, place.bottom - place.top, parentWindow,
                             nullptr)) {
            // Any failure tears down what was set up and tells the site it is deactivated, so the
            // container is not left thinking the control is active.
            InPlaceDeactivate();
            return E_FAIL;
        }
        // The clock starts only after the window exists, because StartClock sets the timer only
        // when there is a handle.
        StartClock();
    } else {
        ShowWindow(Handle(), SW_SHOW);
    }
    // UI activation happens once. Registering as the active object with frame and document lets
    // them route keyboard and menu traffic to the control; the window then takes focus.
    if (uiActivate && !uiActive_) {
        uiActive_ = true;
        inPlaceSite_->OnUIActivate();
        if (frame)
            frame->SetActiveObject(static_cast<IOleInPlaceActiveObject*>(this), nullptr);
        if (document)
            document->SetActiveObject(static_cast<IOleInPlaceActiveObject*>(this), nullptr);
        SetFocus(Handle());
    }
    return S_OK;
}

STDMETHODIMP MovieControl::GetWindow(HWND* hwnd)
{
    if (!hwnd)
        return E_POINTER;
    *hwnd = Handle();
    return *hwnd ? S_OK : E_FAIL;
}

STDMETHODIMP MovieControl::InPlaceDeactivate()
{
    // UI deactivation comes first because it still needs inPlaceSite_ to clear the active object.
    UIDeactivate();
    if (HWND hwnd = Handle()) {
        // The timer is stopped before the window is destroyed, so no tick arrives for a window
        // being torn down.
        KillTimer(hwnd, kFrameTimer);
        DestroyWindow(hwnd);
    }
    // inPlaceSite_ is moved out before the site is told. A call back into the control during
    // OnInPlaceDeactivate then finds no site and does not notify it twice.
    if (ComPtr<IOleInPlaceSite> site = std::move(inPlaceSite_))
        site->OnInPlaceDeactivate();
    return S_OK;
}

STDMETHODIMP MovieControl::UIDeactivate()
{
    // Repeated calls are harmless; only the first one after UI activation does anything.
    if (!uiActive_)
        return S_OK;
    uiActive_ = false;
    if (inPlaceSite_) {
        ComPtr<IOleInPlaceFrame> frame;
        ComPtr<IOleInPlaceUIWindow> document;
        RECT place{}, clip{};
        OLEINPLACEFRAMEINFO info{};
        info.cb = sizeof info;
        // The window context is fetched again to reach the frame and document. They drop the
        // control as active object in the reverse of the order ActivateInPlace used.
        if (SUCCEEDED(inPlaceSite_->GetWindowContext(frame.Put(), document.Put(), &place, &clip, &info))) {
            if (document)
                document->SetActiveObject(nullptr, nullptr);
            if (frame)
                frame->SetActiveObject(nullptr, nullptr);
        }
        inPlaceSite_->OnUIDeactivate(FALSE);
    }
    return S_OK;
}

STDMETHODIMP MovieControl::SetObjectRects(LPCRECT position, LPCRECT)
{
    if (!position)
        return E_POINTER;
    // The clip rectangle is ignored. Moving the window sends WM_SIZE, and OnSize then updates the
    // view and the extent.
    if (Handle())
        MoveWindow(Handle(), position->left, position->top, position->right - position->left,
                   position->bottom - position->top, TRUE);
    return S_OK;
}

// IOleControl

STDMETHODIMP MovieControl::GetControlInfo(CONTROLINFO* info)
{
    if (!info)
        return E_POINTER;
    // The control offers the container no keyboard mnemonics.
    info->hAccel = nullptr;
    info->cAccel = 0;
    info->dwFlags = 0;
    return S_OK;
}

STDMETHODIMP MovieControl::FreezeEvents(BOOL freeze)
{
    // Freezes nest and the count never goes below zero. For example, freeze, freeze, unfreeze
    // leaves 1, so FireFsCommand still drops events.
    frozenEvents_ = std::max(0, frozenEvents_ + (freeze ? 1 : -1));
    return S_OK;
}

// IViewObject2: the current frame drawn into any rectangle of the container's.

STDMETHODIMP MovieControl::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                                BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR)
{
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (!dc || !bounds)
        return E_INVALIDARG;
    // The container's rectangle, which need not match the window, sizes a copy of the view.
    // Drawing for the container therefore leaves the on-screen view unchanged.
    RECT area{bounds->left, bounds->top, bounds->right, bounds->bottom};
    swf::StageView view = view_;
    view.SetClientSize(area.right - area.left, area.bottom - area.top);
    // SyncMovie picks up a movie swapped in since the last paint and resets the renderer before
    // anything is drawn.
    SyncMovie();
    renderer_.Paint(dc, area, player_.Snapshot(), view.ToClient(), swf::Antialiased(quality_));
    return S_OK;
}

STDMETHODIMP MovieControl::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** out)
{
    if (out)
        *out = nullptr;
    // S_FALSE tells the container the control has no palette of its own.
    return S_FALSE;
}

STDMETHODIMP MovieControl::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink)
{
    // Only one sink is kept; a later call replaces it, and a null sink stops ViewChanged from
    // notifying. Aspects and flags are only stored for GetAdvise.
    viewAspects_ = aspects;
    viewFlags_ = flags;
    viewSink_ = ComPtr<IAdviseSink>(sink);
    return S_OK;
}

STDMETHODIMP MovieControl::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink)
{
    if (aspects)
        *aspects = viewAspects_;
    if (flags)
        *flags = viewFlags_;
    if (sink)
        *sink = ComPtr<IAdviseSink>(viewSink_).Detach();
    return S_OK;
}

STDMETHODIMP MovieControl::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size)
{
    // The extent does not depend on the aspect index or the target device.
    return GetExtent(aspect, size);
}

// Persistence: parameters come as named properties (IPersistPropertyBag); a
// stream holds nothing the control needs, so it starts new from one.

STDMETHODIMP MovieControl::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_MovieControl;
    return S_OK;
}

STDMETHODIMP MovieControl::Load(IStream*)
{
    // Nothing is read from the stream; the control starts as InitNew leaves it.
    return InitNew();
}

STDMETHODIMP MovieControl::Save(IStream*, BOOL clearDirty)
{
    // Nothing is written, but clearDirty is still honoured so the container sees the control as
    // saved.
    if (clearDirty)
        dirty_ = false;
    return S_OK;
}

STDMETHODIMP MovieControl::GetSizeMax(ULARGE_INTEGER* size)
{
    if (!size)
        return E_POINTER;
    // Zero bytes matches what Save writes to a stream.
    size->QuadPart = 0;
    return S_OK;
}

namespace {

// The parameters a bag may hold, as text, in the order they are applied: the
// ones that shape loading first, the movie, then whether it plays.
using TextGetter = HRESULT (STDMETHODCALLTYPE MovieControl::*)(BSTR*);
using TextSetter = HRESULT (STDMETHODCALLTYPE MovieControl::*)(BSTR);
using BoolGetter = HRESULT (STDMETHODCALLTYPE MovieControl::*)(VARIANT_BOOL*);
using BoolSetter = HRESULT (STDMETHODCALLTYPE MovieControl::*)(VARIANT_BOOL);

// Binding each parameter name to its getter and setter lets Load and Save walk one table per value
// type instead of branching per property.
struct TextParameter {
    const wchar_t* name;
    TextGetter get;
    TextSetter put;
};
struct BoolParameter {
    const wchar_t* name;
    BoolGetter get;
    BoolSetter put;
};

} // namespace

STDMETHODIMP MovieControl::Load(IPropertyBag* bag, IErrorLog* log)
{
    if (!bag)
        return E_POINTER;
    // Movie comes last among the texts, so Base, Scale, SAlign, Quality and BGColor are already
    // set when the movie loads. LoadMovieFrom resolves a relative Movie path against Base.
    const TextParameter texts[] = {
        {L"FlashVars", &MovieControl::get_FlashVars, &MovieControl::put_FlashVars},
        {L"Base", &MovieControl::get_Base, &MovieControl::put_Base},
        {L"Scale", &MovieControl::get_Scale, &MovieControl::put_Scale},
        {L"SAlign", &MovieControl::get_SAlign, &MovieControl::put_SAlign},
        {L"Quality", &MovieControl::get_Quality2, &MovieControl::put_Quality2},
        {L"BGColor", &MovieControl::get_BGColor, &MovieControl::put_BGColor},
        {L"WMode", &MovieControl::get_WMode, &MovieControl::put_WMode},
        {L"SWRemote", &MovieControl::get_SWRemote, &MovieControl::put_SWRemote},
        {L"Movie", &MovieControl::get_Movie, &MovieControl::put_Movie},
    };
    // The flags are applied after the movie has loaded, with Play last, so a Play of false stops
    // the movie just loaded.
    const BoolParameter flags[] = {
        {L"Loop", &MovieControl::get_Loop, &MovieControl::put_Loop},
        {L"Menu", &MovieControl::get_Menu, &MovieControl::put_Menu},
        {L"DeviceFont", &MovieControl::get_DeviceFont, &MovieControl::put_DeviceFont},
        {L"EmbedMovie", &MovieControl::get_EmbedMovie, &MovieControl::put_EmbedMovie},
        {L"Play", &MovieControl::get_Playing, &MovieControl::put_Playing},
    };
    // A value that is missing or does not fit is left as it was.
    for (const TextParameter& p : texts) {
        Variant value;
        // Setting the type before Read asks the bag for a string. VariantChangeType then coerces
        // in place whatever the bag returned, so a numeric value arrives as text.
        V_VT(value.Get()) = VT_BSTR;
        if (SUCCEEDED(bag->Read(p.name, value.Get(), log)) &&
            SUCCEEDED(VariantChangeType(value.Get(), value.Get(), 0, VT_BSTR)))
            (this->*p.put)(V_BSTR(value.Get()));
    }
    for (const BoolParameter& p : flags) {
        Variant value;
        // Coercion to VT_BOOL turns a numeric value into a VARIANT_BOOL, with any nonzero number
        // read as true.
        V_VT(value.Get()) = VT_BOOL;
        if (SUCCEEDED(bag->Read(p.name, value.Get(), log)) &&
            SUCCEEDED(VariantChangeType(value.Get(), value.Get(), 0, VT_BOOL)))
            (this->*p.put)(V_BOOL(value.Get()));
    }
    return S_OK;
}

STDMETHODIMP MovieControl::Save(IPropertyBag* bag, BOOL clearDirty, BOOL)
{
    if (!bag)
        return E_POINTER;
    // The setters are null because Save uses only the getters. A getter that fails leaves its name
    // out of the bag.
    const TextParameter texts[] = {
        {L"Movie", &MovieControl::get_Movie, nullptr},       {L"FlashVars", &MovieControl::get_FlashVars, nullptr},
        {L"Base", &MovieControl::get_Base, nullptr},         {L"Scale", &MovieControl::get_Scale, nullptr},
        {L"SAlign", &MovieControl::get_SAlign, nullptr},     {L"Quality", &MovieControl::get_Quality2, nullptr},
        {L"BGColor", &MovieControl::get_BGColor, nullptr},   {L"WMode", &MovieControl::get_WMode, nullptr},
        {L"SWRemote", &MovieControl::get_SWRemote, nullptr},
    };
    const BoolParameter flags[] = {
        {L"Loop", &MovieControl::get_Loop, nullptr},
        {L"Menu", &MovieControl::get_Menu, nullptr},
        {L"DeviceFont", &MovieControl::get_DeviceFont, nullptr},
        {L"EmbedMovie", &MovieControl::get_EmbedMovie, nullptr},
        {L"Play", &MovieControl::get_Playing, nullptr},
    };
    for (const TextParameter& p : texts) {
        Variant value;
        V_VT(value.Get()) = VT_BSTR;
        if (SUCCEEDED((this->*p.get)(&V_BSTR(value.Get())))) {
            HRESULT hr = bag->Write(p.name, value.Get());
            // The first failed write ends the save and returns its error, and the dirty flag stays
            // set.
            if (FAILED(hr))
                return hr;
        }
    }
    for (const BoolParameter& p : flags) {
        Variant value;
        V_VT(value.Get()) = VT_BOOL;
        if (SUCCEEDED((this->*p.get)(&V_BOOL(value.Get())))) {
            HRESULT hr = bag->Write(p.name, value.Get());
            if (FAILED(hr))
                return hr;
        }
    }
    if (clearDirty)
        dirty_ = false;
    return S_OK;
}

// The window.

LRESULT MovieControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the frame covers the whole window
    case WM_TIMER:
        if (wParam == kFrameTimer)
            OnTimer();
        return 0;
    case WM_SIZE:
        // LOWORD and HIWORD of lParam carry the new client width and height.
        OnSize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        OnFocus(message == WM_SETFOCUS);
        return 0;
    case WM_MOUSEACTIVATE:
        // A click on a control that is not UI-active activates it through the stored site before
        // the click is handled.
        if (!uiActive_)
            ActivateInPlace(nullptr, nullptr, nullptr, true);
        return MA_ACTIVATE;
    case WM_LBUTTONDOWN:
        // Taking focus here sends WM_SETFOCUS, which OnFocus reports to the container.
        SetFocus(Handle());
        return 0;
    case WM_GETDLGCODE:
        // Arrow keys and characters stay with the control instead of moving focus within a dialog.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_DESTROY:
        // The parent may destroy the window without InPlaceDeactivate, so the timer is stopped
        // here as well.
        KillTimer(Handle(), kFrameTimer);
        return 0;
    default:
        return Default(message, wParam, lParam);
    }
}

void MovieControl::OnPaint()
{
    PAINTSTRUCT ps;
    // The whole client area is painted regardless of the update region. OnSize has already sized
    // the view to that area.
    HDC dc = BeginPaint(Handle(), &ps);
    RECT client;
    GetClientRect(Handle(), &client);
    SyncMovie();
    renderer_.Paint(dc, client, player_.Snapshot(), view_.ToClient(), swf::Antialiased(quality_));
    EndPaint(Handle(), &ps);
}

void MovieControl::OnTimer()
{
    // An FSCommand sink may release the control or close it while it runs.
    ComPtr<IMovieControl> self(static_cast<IMovieControl*>(this));
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // The counter value becomes seconds: a frequency of 10,000,000 and a count of 25,000,000 give
    // 2.5. The clock decides how many frames that makes due.
    int due = clock_.FramesDue(static_cast<double>(now.QuadPart) / counterFrequency_.QuadPart);
    // Loaded is checked on every pass because a callback run by Advance may unload the movie.
    for (int i = 0; i < due && player_.Loaded(); ++i)
        player_.Advance();
    // Repainting only when a frame advanced avoids redraws on the ticks between frames.
    if (due > 0)
        MovieChanged();
}

void MovieControl::StartClock()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    double rate = player_.FrameRate();
    clock_.Start(rate, static_cast<double>(now.QuadPart) / counterFrequency_.QuadPart);
    if (!Handle())
        return;
    // At a rate of zero no timer runs, although the clock has still been restarted.
    if (rate > 0) {
        // Ticks at twice the frame rate keep the frames close to their time.
        UINT interval = static_cast<UINT>(std::clamp(500.0 / rate, 10.0, 500.0));
        // SetTimer with an id already in use replaces that timer. At 12 frames a second, 500 / 12
        // gives 41 ms; 120 gives 4, raised to 10; 0.5 gives 1000, cut to 500.
        SetTimer(Handle(), kFrameTimer, interval, nullptr);
    } else {
        KillTimer(Handle(), kFrameTimer);
    }
}

void MovieControl::OnSize(int width, int height)
{
    view_.SetClientSize(width, height);
    HDC dc = GetDC(Handle());
    int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(Handle(), dc);
    // The extent follows the screen's pixels per inch so the container reads the real size. At 96
    // dpi, 400 by 300 pixels give 10583 by 7938.
    extent_ = {HimetricFromPixels(width, dpiX), HimetricFromPixels(height, dpiY)};
    // FALSE skips erasing, which WM_ERASEBKGND would ignore anyway.
    InvalidateRect(Handle(), nullptr, FALSE);
}

void MovieControl::OnFocus(bool gained)
{
    // Only a site that implements IOleControlSite hears of focus changes.
    if (ComPtr<IOleControlSite> site = site_.As<IOleControlSite>(IID_IOleControlSite))
        site->OnFocus(gained);
}

} // namespace moviectl
