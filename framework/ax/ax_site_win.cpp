/*
 * Implements the container's half of hosting one control. AxSite answers the control's
 * client-site, in-place-site, control-site and ambient-property calls, and AxFrame answers its
 * frame and UI-window calls; both work by reading or writing state of the AxHost they belong to.
 * Activation runs through them in order: CanInPlaceActivate needs the host's window, and
 * OnInPlaceActivate caches the control's IOleInPlaceObject in the host. GetWindowContext then
 * hands out the frame, whose SetActiveObject passes the active object on to the host, and
 * OnInPlaceDeactivate drops the cached pointers. Neither Release ever deletes, since the host owns
 * both objects.
 */
#include "framework/ax/ax_site_win.h"

#include "framework/ax/ax_host_win.h"
#include "framework/gdi_win.h"

namespace {

// Adds a reference before handing the pointer out, as COM out-parameters require; callers pass an
// already-cast interface pointer so the matching vtable is what lands in *out.
template <class I>
HRESULT Give(I* object, void** out)
{
    object->AddRef();
    *out = object;
    return S_OK;
}

// Screen pixels per inch, across and down.
POINT ScreenDpi()
{
    // A null window gives the screen's device context; the DPI is read again on each call, so
    // TransformCoords follows the current setting.
    WindowDc screen(nullptr);
    return {GetDeviceCaps(screen.Get(), LOGPIXELSX), GetDeviceCaps(screen.Get(), LOGPIXELSY)};
}

} // namespace

// --- AxSite --------------------------------------------------------------

STDMETHODIMP AxSite::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // IUnknown always yields the IOleClientSite pointer, so repeated queries for IUnknown return
    // the same address, which COM uses as the object's identity.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite))
        return Give(static_cast<IOleClientSite*>(this), object);
    // IOleWindow is reached through IOleInPlaceSite, the one base here that derives from it.
    if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite))
        return Give(static_cast<IOleInPlaceSite*>(this), object);
    if (IsEqualIID(iid, IID_IOleControlSite))
        return Give(static_cast<IOleControlSite*>(this), object);
    if (IsEqualIID(iid, IID_IDispatch))
        return Give(static_cast<IDispatch*>(this), object);
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) AxSite::AddRef()
{
    return static_cast<ULONG>(++references_);
}

STDMETHODIMP_(ULONG) AxSite::Release()
{
    // A member of its host: the count only says who still holds it.
    return static_cast<ULONG>(--references_);
}

STDMETHODIMP AxSite::SaveObject()
{
    return E_NOTIMPL;  // nothing is stored
}

STDMETHODIMP AxSite::GetMoniker(DWORD, DWORD, IMoniker** moniker)
{
    if (moniker)
        *moniker = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP AxSite::GetContainer(IOleContainer** container)
{
    if (container)
        *container = nullptr;
    return E_NOINTERFACE;  // a single control has no container to enumerate
}

STDMETHODIMP AxSite::ShowObject()
{
    return S_OK;
}

STDMETHODIMP AxSite::OnShowWindow(BOOL)
{
    return S_OK;
}

STDMETHODIMP AxSite::RequestNewObjectLayout()
{
    return E_NOTIMPL;
}

STDMETHODIMP AxSite::GetWindow(HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = host_.Handle();
    // E_FAIL while the host's Handle() is null.
    return *window ? S_OK : E_FAIL;
}

STDMETHODIMP AxSite::ContextSensitiveHelp(BOOL)
{
    return E_NOTIMPL;
}

STDMETHODIMP AxSite::CanInPlaceActivate()
{
    // S_FALSE rather than a failure while the host has no window: the control stays inactive
    // instead of activating into nothing.
    return host_.Handle() ? S_OK : S_FALSE;
}

STDMETHODIMP AxSite::OnInPlaceActivate()
{
    host_.inPlaceActive_ = true;
    // Cached for the host's later use; As leaves it empty when the control does not provide the
    // interface.
    host_.inPlaceObject_ = host_.control_.As<IOleInPlaceObject>(IID_IOleInPlaceObject);
    return S_OK;
}

STDMETHODIMP AxSite::OnUIActivate()
{
    return S_OK;
}

STDMETHODIMP AxSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position,
                                      RECT* clip, OLEINPLACEFRAMEINFO* frameInfo)
{
    if (!frame || !document || !position || !clip || !frameInfo)
        return E_POINTER;
    // The document window is the frame: handing the frame for both is what a
    // control that never checks for null needs, and changes nothing for one
    // that does.
    Give(static_cast<IOleInPlaceFrame*>(&host_.frame_), reinterpret_cast<void**>(frame));
    // Each call adds two references to frame_, one per out-pointer, and both must come back before
    // frame_'s count is 0 again.
    Give(static_cast<IOleInPlaceUIWindow*>(&host_.frame_), reinterpret_cast<void**>(document));
    *position = host_.ControlRect();
    *clip = *position;
    frameInfo->cb = sizeof *frameInfo;
    frameInfo->fMDIApp = FALSE;
    // The top-level ancestor of the host's window is reported as the frame window.
    frameInfo->hwndFrame = GetAncestor(host_.Handle(), GA_ROOT);
    // No accelerator table, so the frame claims no keys from the control.
    frameInfo->haccel = nullptr;
    frameInfo->cAccelEntries = 0;
    return S_OK;
}

STDMETHODIMP AxSite::Scroll(SIZE)
{
    return E_NOTIMPL;
}

STDMETHODIMP AxSite::OnUIDeactivate(BOOL)
{
    return S_OK;
}

STDMETHODIMP AxSite::OnInPlaceDeactivate()
{
    host_.inPlaceActive_ = false;
    // Both cached pointers are released here, so the host holds no reference into a deactivated
    // control.
    host_.activeObject_.Reset();
    host_.inPlaceObject_.Reset();
    return S_OK;
}

STDMETHODIMP AxSite::DiscardUndoState()
{
    return S_OK;
}

STDMETHODIMP AxSite::DeactivateAndUndo()
{
    return E_NOTIMPL;
}

STDMETHODIMP AxSite::OnPosRectChange(const RECT* position)
{
    if (!position)
        return E_POINTER;
    // The rectangle the control asks for is applied by the host, and its result is returned.
    return host_.MoveControl(*position);
}

STDMETHODIMP AxSite::OnControlInfoChanged()
{
    return S_OK;
}

STDMETHODIMP AxSite::LockInPlaceActive(BOOL)
{
    return S_OK;
}

STDMETHODIMP AxSite::GetExtendedControl(IDispatch** extended)
{
    if (extended)
        *extended = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP AxSite::TransformCoords(POINTL* himetric, POINTF* container, DWORD flags)
{
    if (!himetric || !container)
        return E_POINTER;
    // The container's units are pixels; its origin is the control's.
    POINT dpi = ScreenDpi();
    if (flags & XFORMCOORDS_HIMETRICTOCONTAINER) {
        // HIMETRIC is hundredths of a millimetre, 2540 to the inch: at 96 DPI, 2540 units become
        // 2540 × 96 / 2540 = 96 pixels, left unrounded since POINTF is float.
        container->x = static_cast<float>(himetric->x) * static_cast<float>(dpi.x) / 2540.0f;
        container->y = static_cast<float>(himetric->y) * static_cast<float>(dpi.y) / 2540.0f;
    } else if (flags & XFORMCOORDS_CONTAINERTOHIMETRIC) {
        // The reverse rounds to a whole unit: 48 pixels at 96 DPI give 48 × 2540 / 96 = 1270, plus
        // 0.5, truncated to 1270.
        himetric->x = static_cast<LONG>(container->x * 2540.0f / static_cast<float>(dpi.x) + 0.5f);
        himetric->y = static_cast<LONG>(container->y * 2540.0f / static_cast<float>(dpi.y) + 0.5f);
    } else {
        // Neither direction flag is set, so there is nothing to convert.
        return E_INVALIDARG;
    }
    return S_OK;
}

STDMETHODIMP AxSite::TranslateAccelerator(MSG*, DWORD)
{
    return S_FALSE;  // the host has no accelerators of its own
}

STDMETHODIMP AxSite::OnFocus(BOOL)
{
    return S_OK;
}

STDMETHODIMP AxSite::ShowPropertyFrame()
{
    return E_NOTIMPL;
}

STDMETHODIMP AxSite::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP AxSite::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP AxSite::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids)
{
    for (UINT i = 0; ids && i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;  // ambient properties are asked for by their fixed ids
}

STDMETHODIMP AxSite::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*)
{
    // Ambient properties are read only, so anything but a property get is reported as a missing
    // member.
    if (!(flags & DISPATCH_PROPERTYGET))
        return DISP_E_MEMBERNOTFOUND;
    Variant value;
    // The host fills a local Variant, which its destructor clears on every path.
    HRESULT hr = host_.Ambient(id, value.Put());
    if (SUCCEEDED(hr) && result) {
        VariantInit(result);
        // The copy leaves result independent of the local that is cleared on return; with a null
        // result the copy is skipped and the host's status is returned.
        hr = VariantCopy(result, value.Get());
    }
    return hr;
}

// --- AxFrame -------------------------------------------------------------

STDMETHODIMP AxFrame::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // Every interface answered here is a base of IOleInPlaceFrame, so one cast serves them all.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceUIWindow) ||
        IsEqualIID(iid, IID_IOleInPlaceFrame))
        return Give(static_cast<IOleInPlaceFrame*>(this), object);
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) AxFrame::AddRef()
{
    return static_cast<ULONG>(++references_);
}

STDMETHODIMP_(ULONG) AxFrame::Release()
{
    // A member of its host: the count only says who still holds it.
    return static_cast<ULONG>(--references_);
}

STDMETHODIMP AxFrame::GetWindow(HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = host_.Handle();
    return *window ? S_OK : E_FAIL;
}

STDMETHODIMP AxFrame::ContextSensitiveHelp(BOOL)
{
    return E_NOTIMPL;
}

STDMETHODIMP AxFrame::GetBorder(RECT* border)
{
    if (border)
        SetRectEmpty(border);
    // An empty border with INPLACE_E_NOTOOLSPACE tells the control there is no room for toolbars
    // around it.
    return INPLACE_E_NOTOOLSPACE;
}

STDMETHODIMP AxFrame::RequestBorderSpace(LPCBORDERWIDTHS)
{
    return INPLACE_E_NOTOOLSPACE;
}

STDMETHODIMP AxFrame::SetBorderSpace(LPCBORDERWIDTHS widths)
{
    // Null asks for no tool space, which is what there is.
    return widths ? OLE_E_INVALIDRECT : S_OK;
}

STDMETHODIMP AxFrame::SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR)
{
    // Forwarded unchanged, null included; the name argument is ignored.
    host_.SetActiveObject(object);
    return S_OK;
}

STDMETHODIMP AxFrame::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS widths)
{
    if (widths) {
        // Zero widths in every menu group tell the control that the container added no menus of
        // its own.
        for (LONG& width : widths->width)
            width = 0;
    }
    return S_OK;
}

STDMETHODIMP AxFrame::SetMenu(HMENU, HOLEMENU, HWND)
{
    return S_OK;
}

STDMETHODIMP AxFrame::RemoveMenus(HMENU)
{
    return S_OK;
}

STDMETHODIMP AxFrame::SetStatusText(LPCOLESTR)
{
    return S_OK;
}

STDMETHODIMP AxFrame::EnableModeless(BOOL)
{
    return S_OK;
}

STDMETHODIMP AxFrame::TranslateAccelerator(MSG*, WORD)
{
    // S_FALSE lets the message go on to normal processing.
    return S_FALSE;
}
