/*
 * Hosts an ActiveX control inside this window. CreateControl loads and activates the control
 * through Activate, and DestroyControl tears it down. The friend site objects call back into
 * ControlRect, Ambient, SetActiveObject and MoveControl. WM_SIZE updates the control's extent and
 * rectangles, WM_SETFOCUS forwards focus to the control's window, and WM_DESTROY ends the control.
 */
#include "framework/ax/ax_host_win.h"

#include "framework/gdi_win.h"

namespace {

// Pixels to the HIMETRIC units (0.01 mm) of IOleObject::SetExtent.
SIZEL PixelsToHimetric(LONG width, LONG height)
{
    WindowDc screen(nullptr);
    // 2540 HIMETRIC units make an inch; for example, 100 pixels at 96 dpi gives MulDiv(100, 2540,
    // 96) = 2646.
    return {MulDiv(width, 2540, GetDeviceCaps(screen.Get(), LOGPIXELSX)),
            MulDiv(height, 2540, GetDeviceCaps(screen.Get(), LOGPIXELSY))};
}

} // namespace

bool AxHost::RegisterClass()
{
    return CWindow::RegisterClass(kClassName, 0, LoadCursor(nullptr, IDC_ARROW),
                                  reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
}

AxHost::~AxHost()
{
    // Before the window goes: the control is deactivated while its parent lives.
    DestroyControl();
}

bool AxHost::CreateControl(REFCLSID clsid, const std::wstring& controlFile, HRESULT* error)
{
    HRESULT hr = E_UNEXPECTED;  // no window, or a control already there: it stays
    if (Handle() && !control_) {
        hr = Activate(clsid, controlFile);
        // A partly created control is torn down, so a failure leaves no control, sinks or loaded
        // file.
        if (FAILED(hr))
            DestroyControl();
    }
    if (error)
        *error = hr;
    return SUCCEEDED(hr);
}

HRESULT AxHost::Activate(REFCLSID clsid, const std::wstring& controlFile)
{
    HRESULT hr;
    // If the file fails to load, Load sets hr and control_ stays null.
    if (controlFile.empty()) {
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, control_.PutVoid());
    } else if (file_.Load(controlFile, &hr)) {
        hr = file_.CreateInstance(clsid, &control_);
    }
    if (FAILED(hr))
        return hr;
    if (!control_)
        return E_UNEXPECTED;
    oleObject_ = control_.As<IOleObject>(IID_IOleObject);
    if (!oleObject_)
        return E_NOINTERFACE;

    // Some controls need their site before they initialise (to read ambient
    // properties), the others after.
    DWORD misc = 0;
    // A failed query counts as no flags, so the site is set after initialisation.
    if (FAILED(oleObject_->GetMiscStatus(DVASPECT_CONTENT, &misc)))
        misc = 0;
    const bool siteFirst = (misc & OLEMISC_SETCLIENTSITEFIRST) != 0;
    if (siteFirst && FAILED(hr = oleObject_->SetClientSite(&site_)))
        return hr;
    // IPersistStreamInit is tried before the property bag. A control with neither keeps the
    // earlier hr, which is a success at this point.
    if (auto stream = control_.As<IPersistStreamInit>(IID_IPersistStreamInit)) {
        hr = stream->InitNew();
    } else if (auto bag = control_.As<IPersistPropertyBag>(IID_IPersistPropertyBag)) {
        hr = bag->InitNew();
    }
    if (FAILED(hr))
        return hr;
    if (!siteFirst && FAILED(hr = oleObject_->SetClientSite(&site_)))
        return hr;

    RECT rect = ControlRect();
    SIZEL extent = PixelsToHimetric(rect.right - rect.left, rect.bottom - rect.top);
    oleObject_->SetExtent(DVASPECT_CONTENT, &extent);  // many controls size only by their window: may fail
    // If in-place activation fails, showing the control is tried as a fallback.
    hr = oleObject_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site_, 0, Handle(), &rect);
    if (FAILED(hr))
        hr = oleObject_->DoVerb(OLEIVERB_SHOW, nullptr, &site_, 0, Handle(), &rect);
    return hr;
}

void AxHost::DestroyControl()
{
    sinks_.clear();  // each unadvises
    // A copy: the site lets go of the host's pointer during the deactivation.
    if (auto inPlace = control_.As<IOleInPlaceObject>(IID_IOleInPlaceObject))
        inPlace->InPlaceDeactivate();
    activeObject_.Reset();
    inPlaceObject_.Reset();
    inPlaceActive_ = false;
    if (oleObject_) {
        oleObject_->Close(OLECLOSE_NOSAVE);
        oleObject_->SetClientSite(nullptr);
        oleObject_.Reset();
    }
    control_.Reset();
    // The file is unloaded last, after every object made from it has been released.
    file_.Unload();
}

bool AxHost::AdviseEvents(const IID* events, EventSink::Handler handler, HRESULT* error)
{
    HRESULT hr = E_UNEXPECTED;
    if (control_) {
        // The sink is kept only when Advise succeeds; otherwise it is destroyed on return.
        auto sink = std::make_unique<EventSink>(std::move(handler));
        hr = sink->Advise(control_.Get(), events);
        if (SUCCEEDED(hr))
            sinks_.push_back(std::move(sink));
    }
    if (error)
        *error = hr;
    return SUCCEEDED(hr);
}

bool AxHost::TranslateAccelerator(MSG* msg)
{
    // Only keyboard messages between WM_KEYFIRST and WM_KEYLAST are offered, and only while a
    // control exists.
    if (!msg || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST || !Handle() || !control_)
        return false;
    if (msg->hwnd != Handle() && !IsChild(Handle(), msg->hwnd))
        return false;
    // The object the control made UI active, else the control itself.
    ComPtr<IOleInPlaceActiveObject> active = activeObject_;
    if (!active)
        active = control_.As<IOleInPlaceActiveObject>(IID_IOleInPlaceActiveObject);
    // Only S_OK counts as consumed; any other result lets the message be dispatched normally.
    return active && active->TranslateAccelerator(msg) == S_OK;
}

void AxHost::SetAmbientBackColor(OLE_COLOR color)
{
    backColor_ = color;
    // A control without IOleControl is not notified, but Ambient still reports the new colour when
    // asked.
    if (auto control = control_.As<IOleControl>(IID_IOleControl))
        control->OnAmbientPropertyChange(DISPID_AMBIENT_BACKCOLOR);
}

ComPtr<IDispatch> AxHost::Dispatch() const
{
    return control_.As<IDispatch>(IID_IDispatch);
}

HWND AxHost::ControlWindow() const
{
    HWND window = nullptr;
    // Null while no in-place object is known or its window cannot be read.
    if (!inPlaceObject_ || FAILED(inPlaceObject_->GetWindow(&window)))
        return nullptr;
    return window;
}

LRESULT AxHost::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: OnSize(); return 0;
    case WM_SETFOCUS: OnSetFocus(); return 0;
    case WM_DESTROY: DestroyControl(); return 0;
    }
    // All other messages get the window's default handling.
    return Default(message, wParam, lParam);
}

void AxHost::OnSize()
{
    if (!oleObject_)
        return;
    RECT rect = ControlRect();
    SIZEL extent = PixelsToHimetric(rect.right - rect.left, rect.bottom - rect.top);
    oleObject_->SetExtent(DVASPECT_CONTENT, &extent);
    MoveControl(rect);
}

void AxHost::OnSetFocus()
{
    if (HWND control = ControlWindow())
        SetFocus(control);
}

RECT AxHost::ControlRect() const
{
    RECT rect{};
    GetClientRect(Handle(), &rect);
    return rect;
}

HRESULT AxHost::MoveControl(const RECT& position)
{
    if (!inPlaceObject_)
        return E_UNEXPECTED;
    // The clip rectangle is always the whole client area.
    RECT clip = ControlRect();
    return inPlaceObject_->SetObjectRects(&position, &clip);
}

void AxHost::SetActiveObject(IOleInPlaceActiveObject* object)
{
    activeObject_ = ComPtr<IOleInPlaceActiveObject>(object);
}

HRESULT AxHost::Ambient(DISPID id, VARIANT* value) const
{
    auto boolean = [value](bool b) {
        V_VT(value) = VT_BOOL;
        V_BOOL(value) = b ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    };
    auto integer = [value](LONG n) {
        V_VT(value) = VT_I4;
        V_I4(value) = n;
        return S_OK;
    };
    switch (id) {
    case DISPID_AMBIENT_USERMODE: return boolean(true);  // running, not being designed
    case DISPID_AMBIENT_UIDEAD: return boolean(false);
    case DISPID_AMBIENT_MESSAGEREFLECT: return boolean(false);
    case DISPID_AMBIENT_SHOWGRABHANDLES: return boolean(false);
    case DISPID_AMBIENT_SHOWHATCHING: return boolean(false);
    case DISPID_AMBIENT_DISPLAYASDEFAULT: return boolean(false);
    case DISPID_AMBIENT_SUPPORTSMNEMONICS: return boolean(false);
    case DISPID_AMBIENT_AUTOCLIP: return boolean(true);
    case DISPID_AMBIENT_BACKCOLOR: return integer(static_cast<LONG>(backColor_));
    // The high bit marks an OLE_COLOR that names a system colour index rather than an RGB value.
    case DISPID_AMBIENT_FORECOLOR: return integer(static_cast<LONG>(0x80000000 | COLOR_WINDOWTEXT));
    case DISPID_AMBIENT_LOCALEID: return integer(static_cast<LONG>(GetUserDefaultLCID()));
    }
    // No font, no display name, nothing else: the control keeps its defaults.
    return DISP_E_MEMBERNOTFOUND;
}
