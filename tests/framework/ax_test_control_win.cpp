// The control of ax_test_control_win.h: just enough of a windowed ActiveX
// control to see what a container does with it.
#include "tests/framework/ax_test_control_win.h"

#include "framework/com_win.h"

#include <ocidl.h>
#include <olectl.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The DLL's instance handle, stored by DllMain; control windows are created with it so their
// class, registered under it, is found.
HMODULE module = nullptr;
// Counts Control objects: raised in the constructor, lowered in the destructor. Read by
// DllCanUnloadNow and AxTestLiveObjects.
LONG liveObjects = 0;
// Changed only by LockServer; DllCanUnloadNow also needs it at zero.
LONG serverLocks = 0;
// The calls the container made, in order, separated by single spaces; AxTestLog hands out a
// pointer into it, valid until the next entry or clear.
std::wstring callLog;

void Log(const wchar_t* entry)
{
    // No separator before the first entry, so the log reads "A B C" with no leading space.
    if (!callLog.empty())
        callLog += L' ';
    callLog += entry;
}

// Fire is 1; the properties follow in order as 2 to 5.
enum : DISPID { kFire = 1, kUserMode, kBackColor, kAccelerators, kSinks };
struct Name {
    const wchar_t* name;
    DISPID id;
};
// GetIDsOfNames looks names up in this table, ignoring case.
constexpr Name kNames[] = {
    {L"Fire", kFire}, {L"UserMode", kUserMode}, {L"BackColor", kBackColor},
    {L"Accelerators", kAccelerators}, {L"Sinks", kSinks}};

template <class I>
HRESULT Give(I* object, void** out)
{
    // The caller's static_cast has already picked the vtable of the interface asked for; the
    // reference is added before the pointer is handed out.
    object->AddRef();
    *out = object;
    return S_OK;
}

LRESULT CALLBACK ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The control's only painting: its whole client area is filled black. Everything else goes to
    // DefWindowProcW.
    if (message == WM_ERASEBKGND) {
        RECT rect;
        GetClientRect(window, &rect);
        FillRect(reinterpret_cast<HDC>(wParam), &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class Control;

// The one connection point; its references are the control's.
class EventPoint final : public IConnectionPoint {
public:
    explicit EventPoint(Control& control) : control_(control) {}

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IConnectionPoint))
            return Give(static_cast<IConnectionPoint*>(this), object);
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetConnectionInterface(IID* iid) override
    {
        *iid = kAxTestControlEvents;
        return S_OK;
    }
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
    // Cookies run 1, 2, 3 and are never reused within one control; the sink's event IDispatch is
    // held until Unadvise.
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override
    {
        if (!sink || !cookie)
            return E_POINTER;
        // As containers expect: the sink is asked for the event interface.
        ComPtr<IDispatch> events;
        // The sink must answer QueryInterface for the event interface itself; one that offers only
        // IDispatch is refused with CONNECT_E_CANNOTCONNECT.
        if (FAILED(sink->QueryInterface(kAxTestControlEvents, events.PutVoid())) || !events)
            return CONNECT_E_CANNOTCONNECT;
        sinks_.push_back({++lastCookie_, std::move(events)});
        *cookie = lastCookie_;
        Log(L"Advise");
        return S_OK;
    }
    STDMETHODIMP Unadvise(DWORD cookie) override
    {
        // Cookies are unique, so the first match is the only one; an unknown or already removed
        // cookie gives CONNECT_E_NOCONNECTION.
        for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
            if (it->first == cookie) {
                sinks_.erase(it);
                Log(L"Unadvise");
                return S_OK;
            }
        }
        return CONNECT_E_NOCONNECTION;
    }
    STDMETHODIMP EnumConnections(IEnumConnections** connections) override
    {
        *connections = nullptr;
        return E_NOTIMPL;
    }

    void Fire(DISPID id, VARIANT* arguments, UINT count)
    {
        // The arguments are passed to the sinks as given, already last first; the sinks' Invoke
        // results are ignored.
        DISPPARAMS params{arguments, nullptr, count, 0};
        // A copy: a sink may unadvise while it is called.
        auto sinks = sinks_;
        for (auto& sink : sinks)
            sink.second->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }
    LONG Count() const { return static_cast<LONG>(sinks_.size()); }

private:
    Control& control_;
    std::vector<std::pair<DWORD, ComPtr<IDispatch>>> sinks_;
    DWORD lastCookie_ = 0;
};

// One object serves every interface; the single connection point is the member point_, which
// shares its reference count.
class Control final : public IDispatch,
                      public IOleObject,
                      public IOleInPlaceObject,
                      public IOleInPlaceActiveObject,
                      public IOleControl,
                      public IPersistStreamInit,
                      public IConnectionPointContainer,
                      public IProvideClassInfo2 {
public:
    // Counted from construction, so an object made by the factory and released at once still
    // raises and lowers the count.
    Control() { ++liveObjects; }
    ~Control()
    {
        Log(L"Deleted");
        --liveObjects;
    }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // IUnknown always comes through the IDispatch base, giving the object one identity
        // whichever interface is asked for.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch))
            return Give(static_cast<IDispatch*>(this), object);
        if (IsEqualIID(iid, IID_IOleObject))
            return Give(static_cast<IOleObject*>(this), object);
        // IOleWindow is served through IOleInPlaceObject; the one GetWindow below serves it and
        // IOleInPlaceActiveObject alike.
        if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceObject))
            return Give(static_cast<IOleInPlaceObject*>(this), object);
        if (IsEqualIID(iid, IID_IOleInPlaceActiveObject))
            return Give(static_cast<IOleInPlaceActiveObject*>(this), object);
        if (IsEqualIID(iid, IID_IOleControl))
            return Give(static_cast<IOleControl*>(this), object);
        if (IsEqualIID(iid, IID_IPersist) || IsEqualIID(iid, IID_IPersistStreamInit))
            return Give(static_cast<IPersistStreamInit*>(this), object);
        if (IsEqualIID(iid, IID_IConnectionPointContainer))
            return Give(static_cast<IConnectionPointContainer*>(this), object);
        if (IsEqualIID(iid, IID_IProvideClassInfo) || IsEqualIID(iid, IID_IProvideClassInfo2))
            return Give(static_cast<IProvideClassInfo2*>(this), object);
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Starts from 0; the factory takes the first reference at once.
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references_); }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The count is read before delete, so nothing touches the object afterwards.
        LONG left = --references_;
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        *info = nullptr;
        return E_NOTIMPL;
    }
    // Only names[0] is a member name; any further names would be parameter names, which no member
    // has, so they get DISPID_UNKNOWN and DISP_E_UNKNOWNNAME. A lookup of "Fire" alone gives 1 and
    // S_OK.
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        HRESULT hr = S_OK;
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            for (const Name& n : kNames) {
                if (i == 0 && lstrcmpiW(n.name, names[i]) == 0)
                    ids[i] = n.id;
            }
            if (ids[i] == DISPID_UNKNOWN)
                hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT*) override
    {
        // Copies a value into the caller's result, if one was given; succeeds either way.
        auto give = [result](const Variant& value) {
            if (result)
                VariantCopy(result, const_cast<VARIANT*>(value.Get()));
            return S_OK;
        };
        auto integer = [](LONG n) {
            Variant v;
            V_VT(v.Put()) = VT_I4;
            V_I4(v.Get()) = n;
            return v;
        };
        // Flags are tested bit by bit, so a call with DISPATCH_METHOD among others still fires.
        if (id == kFire) {
            if (!(flags & DISPATCH_METHOD))
                return DISP_E_MEMBERNOTFOUND;
            if (!params || params->cArgs != 3 || params->cNamedArgs != 0)
                return DISP_E_BADPARAMCOUNT;
            // Arguments arrive last first: rgvarg[2] is the id.
            Variant eventId;
            // Any value convertible to VT_I4 is accepted as the id.
            if (FAILED(VariantChangeType(eventId.Put(), &params->rgvarg[2], 0, VT_I4)))
                return DISP_E_TYPEMISMATCH;
            // strings[0] comes from rgvarg[0], the second string, and strings[1] from rgvarg[1],
            // the first, so the sinks see the same order the caller wrote.
            Variant strings[2];  // second, first: the order Invoke wants them in
            for (int i = 0; i < 2; ++i) {
                if (FAILED(VariantChangeType(strings[i].Put(), &params->rgvarg[i], 0, VT_BSTR)))
                    return DISP_E_TYPEMISMATCH;
            }
            // Bitwise copies: strings keeps ownership and stays alive until point_.Fire returns.
            VARIANT arguments[2] = {*strings[0].Get(), *strings[1].Get()};
            point_.Fire(V_I4(eventId.Get()), arguments, 2);
            return S_OK;
        }
        // Every other member is a read-only property; a method call or property put on one gives
        // DISP_E_MEMBERNOTFOUND.
        if (!(flags & DISPATCH_PROPERTYGET))
            return DISP_E_MEMBERNOTFOUND;
        switch (id) {
        // UserMode and BackColor report what ReadAmbient last read; both stay empty if the site
        // offers no IDispatch.
        case kUserMode: return give(userMode_);
        case kBackColor: return give(backColor_);
        case kAccelerators: return give(integer(accelerators_));
        case kSinks: return give(integer(point_.Count()));
        }
        return DISP_E_MEMBERNOTFOUND;
    }

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override
    {
        // The null form is the container letting go of the site, logged apart so the teardown
        // order can be checked.
        Log(site ? L"SetClientSite" : L"SetClientSite(null)");
        // Replacing site_ releases any earlier site.
        site_ = ComPtr<IOleClientSite>(site);
        if (site_)
            ReadAmbient();
        return S_OK;
    }
    STDMETHODIMP GetClientSite(IOleClientSite** site) override
    {
        *site = ComPtr<IOleClientSite>(site_).Detach();
        return S_OK;
    }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    // Close only leaves the in-place state; the site is dropped later by SetClientSite(null),
    // matching the logged order.
    STDMETHODIMP Close(DWORD) override
    {
        Log(L"Close");
        InPlaceDeactivate();
        return S_OK;
    }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override
    {
        *moniker = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject** data) override
    {
        *data = nullptr;
        return E_NOTIMPL;
    }
    // The three verbs all lead to the same in-place activation, with no separate UI-active state;
    // any other verb gives OLEOBJ_S_INVALIDVERB.
    STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT position) override
    {
        Log(L"DoVerb");
        switch (verb) {
        case OLEIVERB_INPLACEACTIVATE:
        case OLEIVERB_SHOW:
        case OLEIVERB_UIACTIVATE: return InPlaceActivate(site, parent, position);
        }
        return OLEOBJ_S_INVALIDVERB;
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB** verbs) override
    {
        *verbs = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* clsid) override
    {
        *clsid = kAxTestControlClass;
        return S_OK;
    }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR* name) override
    {
        *name = nullptr;
        return E_NOTIMPL;
    }
    // The extent is only stored and returned; the window's size comes from SetObjectRects.
    STDMETHODIMP SetExtent(DWORD aspect, SIZEL* extent) override
    {
        if (aspect != DVASPECT_CONTENT || !extent)
            return E_INVALIDARG;
        extent_ = *extent;
        return S_OK;
    }
    STDMETHODIMP GetExtent(DWORD aspect, SIZEL* extent) override
    {
        if (aspect != DVASPECT_CONTENT || !extent)
            return E_INVALIDARG;
        *extent = extent_;
        return S_OK;
    }
    STDMETHODIMP Advise(IAdviseSink*, DWORD* connection) override
    {
        *connection = 0;
        return E_NOTIMPL;
    }
    STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** advise) override
    {
        *advise = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override
    {
        // Site first: the ambient properties are known before InitNew.
        *status = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
                  OLEMISC_RECOMPOSEONRESIZE;
        return S_OK;
    }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow, for both the in-place object and the active object
    STDMETHODIMP GetWindow(HWND* window) override
    {
        *window = window_;
        return window_ ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceObject
    STDMETHODIMP InPlaceDeactivate() override
    {
        // A second call does nothing and logs nothing, so Close after an earlier deactivation logs
        // InPlaceDeactivate only once.
        if (!inPlaceSite_)
            return S_OK;
        Log(L"InPlaceDeactivate");
        // The frame and document stop treating this as the active object before the window goes.
        if (frame_)
            frame_->SetActiveObject(nullptr, nullptr);
        if (document_)
            document_->SetActiveObject(nullptr, nullptr);
        DestroyWindow(window_);
        window_ = nullptr;
        // inPlaceSite_ is emptied before the site is told, so a call back into InPlaceDeactivate
        // returns at the top.
        ComPtr<IOleInPlaceSite> site = std::move(inPlaceSite_);
        site->OnInPlaceDeactivate();
        frame_.Reset();
        document_.Reset();
        return S_OK;
    }
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT) override
    {
        if (!window_)
            return E_UNEXPECTED;
        // Only the position rectangle is used, the clip rectangle is ignored; the host calls this
        // when it is resized, which makes the control follow its size.
        MoveWindow(window_, position->left, position->top, position->right - position->left,
                   position->bottom - position->top, TRUE);
        return S_OK;
    }
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

    // IOleInPlaceActiveObject
    STDMETHODIMP TranslateAccelerator(LPMSG msg) override
    {
        // Only F5 key-down is consumed and counted; S_FALSE tells the container to handle the
        // message itself.
        if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F5) {
            ++accelerators_;
            return S_OK;
        }
        return S_FALSE;
    }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

    // IOleControl
    STDMETHODIMP GetControlInfo(CONTROLINFO*) override { return E_NOTIMPL; }
    STDMETHODIMP OnMnemonic(MSG*) override { return E_NOTIMPL; }
    // Any change, whatever its id, rereads both ambient properties.
    STDMETHODIMP OnAmbientPropertyChange(DISPID) override
    {
        Log(L"OnAmbientPropertyChange");
        ReadAmbient();
        return S_OK;
    }
    STDMETHODIMP FreezeEvents(BOOL) override { return S_OK; }

    // IPersistStreamInit
    STDMETHODIMP GetClassID(CLSID* clsid) override
    {
        *clsid = kAxTestControlClass;
        return S_OK;
    }
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Load(LPSTREAM) override { return E_NOTIMPL; }
    STDMETHODIMP Save(LPSTREAM, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    // Only logged; the control has no state to initialize.
    STDMETHODIMP InitNew() override
    {
        Log(L"InitNew");
        return S_OK;
    }

    // IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** points) override
    {
        *points = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override
    {
        if (!point)
            return E_POINTER;
        *point = nullptr;
        if (!IsEqualIID(iid, kAxTestControlEvents))
            return CONNECT_E_NOCONNECTION;
        // The point shares the control's count, so this reference keeps the control alive.
        return Give(static_cast<IConnectionPoint*>(&point_), reinterpret_cast<void**>(point));
    }

    // IProvideClassInfo2: no type library, only the event interface's id.
    STDMETHODIMP GetClassInfo(ITypeInfo** info) override
    {
        *info = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetGUID(DWORD kind, GUID* guid) override
    {
        if (!guid)
            return E_POINTER;
        // Only the default source interface kind is answered.
        if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID)
            return E_INVALIDARG;
        *guid = kAxTestControlEvents;
        return S_OK;
    }

private:
    HRESULT InPlaceActivate(IOleClientSite* site, HWND parent, LPCRECT position)
    {
        // Already active: no second window, and no second log entry.
        if (inPlaceSite_)
            return S_OK;
        // The site passed to DoVerb is preferred, then the one from SetClientSite.
        if (!site)
            site = site_.Get();
        ComPtr<IOleInPlaceSite> inPlaceSite;
        if (!site || FAILED(site->QueryInterface(IID_IOleInPlaceSite, inPlaceSite.PutVoid())))
            return E_NOINTERFACE;
        // Anything but exactly S_OK, S_FALSE included, refuses activation.
        if (inPlaceSite->CanInPlaceActivate() != S_OK)
            return E_FAIL;
        RECT place{}, clip{};
        OLEINPLACEFRAMEINFO frameInfo{};
        frameInfo.cb = sizeof frameInfo;
        // frame_ and document_ are kept until deactivation, which uses them to clear the active
        // object.
        HRESULT hr = inPlaceSite->GetWindowContext(frame_.Put(), document_.Put(), &place, &clip, &frameInfo);
        if (FAILED(hr))
            return hr;
        HWND siteWindow = nullptr;
        inPlaceSite->GetWindow(&siteWindow);
        // A parent or position given to DoVerb overrides the site's; a host passing its 320 by 200
        // client rectangle gets a control window of 320 by 200 at 0,0.
        if (!parent)
            parent = siteWindow;
        if (position)
            place = *position;
        window_ = CreateWindowExW(0, kAxTestControlWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                  place.left, place.top, place.right - place.left, place.bottom - place.top, parent,
                                  nullptr, module, nullptr);
        // On failure inPlaceSite_ stays empty, so a later activation can try again.
        if (!window_)
            return HRESULT_FROM_WIN32(GetLastError());
        // Stored only once the window exists, because InPlaceDeactivate takes a set inPlaceSite_
        // to mean there is something to undo.
        inPlaceSite_ = std::move(inPlaceSite);
        inPlaceSite_->OnInPlaceActivate();
        Log(L"InPlaceActivate");
        // As a control that takes the keyboard: the frame keeps it as the active object.
        if (frame_)
            frame_->SetActiveObject(static_cast<IOleInPlaceActiveObject*>(this), nullptr);
        return S_OK;
    }

    void ReadAmbient()
    {
        // The client site's IDispatch is where the ambient properties are read.
        auto ambient = site_.As<IDispatch>(IID_IDispatch);
        if (!ambient)
            return;
        DISPPARAMS none{};
        ambient->Invoke(DISPID_AMBIENT_USERMODE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                        userMode_.Put(), nullptr, nullptr);
        // The results of both Invoke calls are not checked; a failed read leaves what Put left.
        ambient->Invoke(DISPID_AMBIENT_BACKCOLOR, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                        backColor_.Put(), nullptr, nullptr);
    }

    friend class EventPoint;

    // Starts at 0; the first reference comes from the factory.
    LONG references_ = 0;
    // Made with a reference to this object, whose count it shares.
    EventPoint point_{*this};
    ComPtr<IOleClientSite> site_;
    ComPtr<IOleInPlaceSite> inPlaceSite_;
    ComPtr<IOleInPlaceFrame> frame_;
    ComPtr<IOleInPlaceUIWindow> document_;
    HWND window_ = nullptr;
    SIZEL extent_{};
    Variant userMode_;
    Variant backColor_;
    // Raised by each consumed accelerator; read through the Accelerators property.
    LONG accelerators_ = 0;
};

STDMETHODIMP_(ULONG) EventPoint::AddRef()
{
    // Every reference to the point is counted on the control.
    return control_.AddRef();
}

STDMETHODIMP_(ULONG) EventPoint::Release()
{
    return control_.Release();
}

STDMETHODIMP EventPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    // The container handed out is the control itself, with an added reference.
    return Give(static_cast<IConnectionPointContainer*>(&control_), reinterpret_cast<void**>(container));
}

// The one class factory, a static object: only LockServer keeps the DLL.
class Factory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory))
            return Give(static_cast<IClassFactory*>(this), object);
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed results: the static factory is never deleted, and its references do not count towards
    // unloading.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // Owned by its COM references from here on.
        ComPtr<IDispatch> control(new Control);
        return control->QueryInterface(iid, object);
    }
    STDMETHODIMP LockServer(BOOL lock) override
    {
        // Each lock adds one and each unlock takes one away.
        serverLocks += lock ? 1 : -1;
        return S_OK;
    }
};

// The one factory, living as long as the DLL.
Factory factory;

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        module = instance;
        // Thread attach and detach notices are not needed.
        DisableThreadLibraryCalls(instance);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = ControlWindowProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kAxTestControlWindowClass;
        // Registered under the DLL's instance, so the control's windows find this procedure.
        RegisterClassExW(&wc);
    } else if (reason == DLL_PROCESS_DETACH) {
        // The class's procedure goes with the module.
        UnregisterClassW(kAxTestControlWindowClass, instance);
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    // Only kAxTestControlClass is served; any other class gives CLASS_E_CLASSNOTAVAILABLE, as the
    // test for an unserved class expects.
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualCLSID(clsid, kAxTestControlClass))
        return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(iid, object);
}

STDAPI DllCanUnloadNow()
{
    // S_OK once no Control lives and no lock is held; anything else keeps the DLL loaded.
    return liveObjects == 0 && serverLocks == 0 ? S_OK : S_FALSE;
}

// Exported for the tests, to read the live-object count after the container has let go.
extern "C" LONG WINAPI AxTestLiveObjects()
{
    return liveObjects;
}

// The pointer is into callLog and is valid only until the log next changes.
extern "C" const wchar_t* WINAPI AxTestLog()
{
    return callLog.c_str();
}

// Lets each test start from an empty log.
extern "C" void WINAPI AxTestClearLog()
{
    callLog.clear();
}
