// An event sink: an IDispatch object advised to one connection point of a
// control, which hands every event (its dispatch id and arguments, the last
// argument first as IDispatch::Invoke has them) to a function.
//
// The C++ owner keeps the object; COM's reference count only tracks the
// references the control holds, which end with Unadvise (also run by the
// destructor). References() is 0 once the control gave them all back.
#pragma once

#include "framework/com_win.h"

#include <ocidl.h>

#include <functional>

class EventSink final : public IDispatch {
public:
    using Handler = std::function<void(DISPID, const DISPPARAMS&)>;

    explicit EventSink(Handler handler) : handler_(std::move(handler)) {}
    EventSink(const EventSink&) = delete;
    EventSink& operator=(const EventSink&) = delete;
    ~EventSink() { Unadvise(); }

    // Advises the control's connection point for the event interface `events`;
    // with null, for the control's default source interface (from
    // IProvideClassInfo2, else from its class's type information). A sink
    // advised before is unadvised first.
    HRESULT Advise(IUnknown* control, const IID* events = nullptr);
    void Unadvise();
    bool Advised() const { return static_cast<bool>(point_); }
    const IID& Events() const { return events_; }
    LONG References() const { return references_; }

    // IUnknown: IDispatch and the advised event interface.
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IDispatch: only Invoke means something; events need no names.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argumentError) override;

private:
    Handler handler_;
    IID events_ = IID_NULL;
    ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
    LONG references_ = 0;
};

// The default source (event) interface of a control's class.
HRESULT DefaultSourceInterface(IUnknown* control, IID* events);
