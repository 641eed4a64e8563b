/*
 * Finds a control's event interface and connects an IDispatch sink to it, so each event reaches a
 * handler. DefaultSourceInterface asks IProvideClassInfo2 for the default source and falls back to
 * scanning the class's type information. Advise uses that result, or an IID the caller gives, to
 * find the matching connection point and connect, and Unadvise disconnects. The sink answers
 * QueryInterface for the event interface only while events_ holds it, which is from just before
 * the connection until it ends.
 */
#include "framework/ax/event_sink_win.h"

namespace {

// The implemented interface flagged default and source in the class's type
// information.
HRESULT DefaultSourceFromTypeInfo(ITypeInfo* classInfo, IID* events)
{
    TYPEATTR* classAttributes = nullptr;
    HRESULT hr = classInfo->GetTypeAttr(&classAttributes);
    if (FAILED(hr))
        return hr;
    // Copied out before ReleaseTypeAttr, after which the attribute block must not be read.
    WORD implemented = classAttributes->cImplTypes;
    classInfo->ReleaseTypeAttr(classAttributes);
    for (UINT i = 0; i < implemented; ++i) {
        int flags = 0;
        // Only an entry carrying both flags qualifies: one merely default or merely a source is
        // skipped.
        if (FAILED(classInfo->GetImplTypeFlags(i, &flags)) ||
            (flags & (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE)) != (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE))
            continue;
        HREFTYPE reference = 0;
        ComPtr<ITypeInfo> sourceInfo;
        // An entry whose type cannot be resolved is skipped, so a later qualifying entry can still
        // be found.
        if (FAILED(classInfo->GetRefTypeOfImplType(i, &reference)) ||
            FAILED(classInfo->GetRefTypeInfo(reference, sourceInfo.Put())))
            continue;
        TYPEATTR* sourceAttributes = nullptr;
        if (FAILED(sourceInfo->GetTypeAttr(&sourceAttributes)))
            continue;
        *events = sourceAttributes->guid;
        sourceInfo->ReleaseTypeAttr(sourceAttributes);
        return S_OK;
    }
    // No implemented interface is both default and source.
    return E_NOINTERFACE;
}

} // namespace

HRESULT DefaultSourceInterface(IUnknown* control, IID* events)
{
    if (!control)
        return E_POINTER;
    if (auto info2 = ComPtr<IUnknown>(control).As<IProvideClassInfo2>(IID_IProvideClassInfo2)) {
        // The quick path; if it fails, the class's type information is scanned instead.
        if (SUCCEEDED(info2->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, events)))
            return S_OK;
    }
    auto info = ComPtr<IUnknown>(control).As<IProvideClassInfo>(IID_IProvideClassInfo);
    if (!info)
        return E_NOINTERFACE;
    ComPtr<ITypeInfo> classInfo;
    HRESULT hr = info->GetClassInfo(classInfo.Put());
    if (FAILED(hr))
        return hr;
    // Success with a null type info is treated as failure rather than dereferenced.
    if (!classInfo)
        return E_UNEXPECTED;
    return DefaultSourceFromTypeInfo(classInfo.Get(), events);
}

HRESULT EventSink::Advise(IUnknown* control, const IID* events)
{
    // Runs first even when control is null, so any failing call leaves the sink unadvised.
    Unadvise();
    if (!control)
        return E_POINTER;
    IID iid = IID_NULL;
    if (events) {
        iid = *events;
    } else if (HRESULT hr = DefaultSourceInterface(control, &iid); FAILED(hr)) {
        return hr;
    }
    auto container = ComPtr<IUnknown>(control).As<IConnectionPointContainer>(IID_IConnectionPointContainer);
    if (!container)
        return E_NOINTERFACE;
    ComPtr<IConnectionPoint> point;
    HRESULT hr = container->FindConnectionPoint(iid, point.Put());
    if (FAILED(hr))
        return hr;
    if (!point)
        return E_UNEXPECTED;
    // Set before Advise: the connection point may ask us for the interface.
    events_ = iid;
    DWORD cookie = 0;
    hr = point->Advise(static_cast<IDispatch*>(this), &cookie);
    if (FAILED(hr)) {
        // Reset so QueryInterface stops answering for an interface that is not connected.
        events_ = IID_NULL;
        return hr;
    }
    point_ = std::move(point);
    cookie_ = cookie;
    return S_OK;
}

void EventSink::Unadvise()
{
    if (!point_)
        return;
    // The cookie from Advise identifies this connection to the point.
    point_->Unadvise(cookie_);
    point_.Reset();
    cookie_ = 0;
    events_ = IID_NULL;
}

STDMETHODIMP EventSink::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        (!IsEqualIID(events_, IID_NULL) && IsEqualIID(iid, events_))) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) EventSink::AddRef()
{
    return static_cast<ULONG>(++references_);
}

STDMETHODIMP_(ULONG) EventSink::Release()
{
    // The object belongs to its C++ owner: the count only says who still holds it.
    return static_cast<ULONG>(--references_);
}

STDMETHODIMP EventSink::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP EventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP EventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids)
{
    for (UINT i = 0; ids && i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    return E_NOTIMPL;
}

STDMETHODIMP EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                               UINT*)
{
    // The result is left VT_EMPTY: no value is ever handed back to the control.
    if (result)
        VariantInit(result);
    static const DISPPARAMS kNone{};
    if (handler_)
        handler_(id, params ? *params : kNone);
    // Success whether or not a handler ran.
    return S_OK;
}
