// One outgoing dispatch interface of a control: the connection point that
// containers advise, and the firing of its events to every advised sink. Its
// references are its owner's, as it lives inside the owner.
#pragma once

#include "framework/com_win.h"

#include <ocidl.h>
#include <olectl.h>

#include <vector>

namespace moviectl {

class EventConnectionPoint final : public IConnectionPoint {
public:
    EventConnectionPoint(IConnectionPointContainer& owner, REFIID events) : owner_(owner), events_(events) {}
    EventConnectionPoint(const EventConnectionPoint&) = delete;
    EventConnectionPoint& operator=(const EventConnectionPoint&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override { return owner_.AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return owner_.Release(); }

    STDMETHODIMP GetConnectionInterface(IID* iid) override;
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** out) override;
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumConnections(IEnumConnections** out) override;

    // Calls every sink advised when the event starts; arguments in call order
    // (the dispatch convention reverses them).
    void Fire(DISPID id, std::vector<Variant> arguments);
    // Lets every sink go (the owner is closing).
    void Clear() { sinks_.clear(); }
    bool Empty() const { return sinks_.empty(); }

private:
    struct Sink {
        DWORD cookie;
        ComPtr<IDispatch> dispatch;
    };

    IConnectionPointContainer& owner_;
    IID events_;
    std::vector<Sink> sinks_;
    DWORD nextCookie_ = 1;
};

} // namespace moviectl
