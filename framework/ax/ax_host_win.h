// A child window that hosts one ActiveX control, windowed and in-place active
// over the whole client area.
//
//   AxHost::RegisterClass();
//   host.Create(AxHost::kClassName, 0, L"", WS_CHILD | WS_VISIBLE, x, y, w, h, parent, id);
//   host.CreateControl(clsid, L"C:\\path\\control.dll", &hr);   // or L"" for the registration
//   host.AdviseEvents(nullptr, [](DISPID id, const DISPPARAMS& p) { ... }, &hr);
//
// The thread must have called OleInitialize (OleScope). The application's
// PreTranslateMessage passes keyboard messages to TranslateAccelerator.
//
// DestroyControl() (also on WM_DESTROY and by the destructor) ends the control
// in this order: unadvise the event sinks, in-place deactivate, Close without
// saving, SetClientSite(nullptr), release the control, then unload the control
// file. The site objects are members; SiteReferences() is 0 afterwards.
#pragma once

#include "framework/ax/ax_site_win.h"
#include "framework/ax/control_file_win.h"
#include "framework/ax/event_sink_win.h"
#include "framework/window_win.h"

#include <memory>
#include <string>
#include <vector>

class AxHost : public CWindow {
public:
    static constexpr const wchar_t* kClassName = L"ZelphAxHost";
    static bool RegisterClass();

    AxHost() = default;
    ~AxHost() override;

    // Creates the control of class `clsid` from `controlFile` (a DLL loaded
    // without registration) or, when the name is empty, from its registration
    // (CoCreateInstance), initialises it and activates it in place in the
    // host's client area. The host window must exist and hold no control yet.
    // False with the reason in *error (may be null); nothing is left behind.
    bool CreateControl(REFCLSID clsid, const std::wstring& controlFile, HRESULT* error);
    // Ends the control (see above); nothing happens when there is none.
    void DestroyControl();

    // Advises a sink owned by the host for the control's event interface
    // `events` (null: its default source interface). The handler must not
    // destroy the host: post a message instead.
    bool AdviseEvents(const IID* events, EventSink::Handler handler, HRESULT* error);

    // Gives the active control a chance at a keyboard message meant for the
    // host or a window inside it; true when the control consumed it.
    bool TranslateAccelerator(MSG* msg);

    // Tells the control that the ambient back colour changed.
    void SetAmbientBackColor(OLE_COLOR color);

    ComPtr<IUnknown> Control() const { return control_; }
    ComPtr<IDispatch> Dispatch() const;
    // The control's in-place window, or null.
    HWND ControlWindow() const;
    bool InPlaceActive() const { return inPlaceActive_; }
    // References the control still holds on the site objects.
    LONG SiteReferences() const { return site_.References() + frame_.References(); }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class AxSite;
    friend class AxFrame;

    HRESULT Activate(REFCLSID clsid, const std::wstring& controlFile);
    void OnSize();
    void OnSetFocus();
    // What the sites ask of the host.
    RECT ControlRect() const;
    HRESULT Ambient(DISPID id, VARIANT* value) const;
    void SetActiveObject(IOleInPlaceActiveObject* object);
    HRESULT MoveControl(const RECT& position);

    // Members end in reverse order: the sites outlive the control's pointers,
    // and the control file outlives everything made from it.
    ControlFile file_;
    AxSite site_{*this};
    AxFrame frame_{*this};
    ComPtr<IUnknown> control_;
    ComPtr<IOleObject> oleObject_;
    ComPtr<IOleInPlaceObject> inPlaceObject_;
    ComPtr<IOleInPlaceActiveObject> activeObject_;
    std::vector<std::unique_ptr<EventSink>> sinks_;
    bool inPlaceActive_ = false;
    OLE_COLOR backColor_ = 0x80000000 | COLOR_WINDOW;
};
