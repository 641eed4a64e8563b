/*
 * Implements the connection point through which containers advise sinks for one event interface,
 * and through which the control fires events to them. Reference counting and the container pointer
 * belong to the owner. The sink list is a vector of cookie and IDispatch pairs that Advise appends
 * to and Unadvise erases from.
 */
#include "control/connection_point_win.h"

#include <algorithm>

namespace moviectl {

STDMETHODIMP EventConnectionPoint::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    // Only IUnknown and IConnectionPoint are answered, and AddRef forwards to the owner.
    if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
        *out = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP EventConnectionPoint::GetConnectionInterface(IID* iid)
{
    if (!iid)
        return E_POINTER;
    *iid = events_;
    return S_OK;
}

STDMETHODIMP EventConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out)
{
    if (!out)
        return E_POINTER;
    owner_.AddRef();
    *out = &owner_;
    return S_OK;
}

STDMETHODIMP EventConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    // The cookie is zeroed before the sink is checked, so every failure leaves it 0.
    if (!cookie)
        return E_POINTER;
    *cookie = 0;
    if (!sink)
        return E_POINTER;
    // A sink answers for the event interface itself or, as most do, for IDispatch.
    ComPtr<IDispatch> dispatch;
    if (FAILED(sink->QueryInterface(events_, dispatch.PutVoid())) &&
        FAILED(sink->QueryInterface(IID_IDispatch, dispatch.PutVoid())))
        return CONNECT_E_CANNOTCONNECT;
    *cookie = nextCookie_++;
    // Cookies count up from 1 through nextCookie_.
    sinks_.push_back({*cookie, std::move(dispatch)});
    return S_OK;
}

STDMETHODIMP EventConnectionPoint::Unadvise(DWORD cookie)
{
    auto it = std::find_if(sinks_.begin(), sinks_.end(), [cookie](const Sink& s) { return s.cookie == cookie; });
    // An unknown or already removed cookie is refused, not ignored.
    if (it == sinks_.end())
        return CONNECT_E_NOCONNECTION;
    sinks_.erase(it);
    return S_OK;
}

STDMETHODIMP EventConnectionPoint::EnumConnections(IEnumConnections** out)
{
    // Enumeration is not offered, but the out pointer is still nulled.
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

void EventConnectionPoint::Fire(DISPID id, std::vector<Variant> arguments)
{
    if (sinks_.empty())
        return;
    // The VARIANTARG copies borrow from the by-value arguments, which live until Fire returns.
    std::vector<VARIANTARG> reversed;
    reversed.reserve(arguments.size());
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it)
        reversed.push_back(*it->Get());  // shallow: the Variants keep ownership
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // A sink may unadvise itself or others, or release the control, while it runs.
    std::vector<Sink> sinks = sinks_;
    ComPtr<IConnectionPointContainer> keepAlive(&owner_);
    // The result of each Invoke is dropped, so a failing sink does not stop the ones after it.
    for (const Sink& sink : sinks)
        sink.dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

} // namespace moviectl
