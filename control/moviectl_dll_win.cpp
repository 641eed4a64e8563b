// The DLL's entry points: its class factory, the unload rule and the per-user
// registration.
#include "control/control_registration_win.h"
#include "control/module_win.h"
#include "control/movie_control_win.h"
#include "control/moviectl_h.h"
#include "framework/com_win.h"

namespace moviectl {

namespace {

// Set once at DLL_PROCESS_ATTACH; ModuleInstance and ModulePath read it.
HINSTANCE g_instance = nullptr;
// Counts factory references, LockServer calls and other module locks; DllCanUnloadNow refuses
// while it is nonzero.
LONG g_locks = 0;

class ClassFactory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is static: its references lock the module instead.
    STDMETHODIMP_(ULONG) AddRef() override
    {
        LockModule();
        return 2;
    }
    STDMETHODIMP_(ULONG) Release() override
    {
        UnlockModule();
        return 1;
    }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Aggregation is not supported, so any outer object is refused.
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return MovieControl::Create(iid, out);
    }
    STDMETHODIMP LockServer(BOOL lock) override
    {
        lock ? LockModule() : UnlockModule();
        return S_OK;
    }
};

ClassFactory g_factory;

} // namespace

HINSTANCE ModuleInstance()
{
    return g_instance;
}

std::wstring ModulePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // When the buffer is too small, GetModuleFileNameW truncates and returns the buffer size,
        // so n equal to size means retry; a 300-character path fails at 260, then fits in 520.
        DWORD n = GetModuleFileNameW(g_instance, path.data(), static_cast<DWORD>(path.size()));
        // Zero means failure; the registration functions then report GetLastError.
        if (n == 0)
            return L"";
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

void LockModule()
{
    InterlockedIncrement(&g_locks);
}

void UnlockModule()
{
    InterlockedDecrement(&g_locks);
}

bool ModuleInUse()
{
    // Comparing and swapping 0 with 0 changes nothing, so this is an atomic read of the count.
    return InterlockedCompareExchange(&g_locks, 0, 0) != 0;
}

} // namespace moviectl

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        moviectl::g_instance = instance;
        // The DLL needs no per-thread attach or detach notifications.
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        moviectl::MovieControl::UnregisterWindowClass();
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (clsid != CLSID_MovieControl)
        return CLASS_E_CLASSNOTAVAILABLE;
    // A successful QueryInterface calls AddRef, which locks the module until the caller releases
    // the factory.
    return moviectl::g_factory.QueryInterface(iid, out);
}

STDAPI DllCanUnloadNow()
{
    return moviectl::ModuleInUse() ? S_FALSE : S_OK;
}

STDAPI DllRegisterServer()
{
    std::wstring path = moviectl::ModulePath();
    return path.empty() ? HRESULT_FROM_WIN32(GetLastError()) : moviectl::RegisterForUser(path);
}

STDAPI DllUnregisterServer()
{
    std::wstring path = moviectl::ModulePath();
    return path.empty() ? HRESULT_FROM_WIN32(GetLastError()) : moviectl::UnregisterForUser(path);
}

} // extern "C"
