/*
 * Loads an in-process control's file by path and reaches its objects through its exported
 * DllGetClassObject, with no registration involved. Load caches that export beside the module
 * handle, and GetClassObject and CreateInstance call it. Every unload path asks DllCanUnloadNow
 * first and lets go of a module that still serves objects instead of freeing it.
 */
#include "framework/ax/control_file_win.h"

#include <utility>

namespace {

using CanUnloadNowFunction = HRESULT(STDAPICALLTYPE*)();

// Null when the module exports no function of that name.
template <class F>
F Export(HMODULE module, const char* name)
{
    // The usual cast of GetProcAddress's result to the function's real type.
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

ControlFile::~ControlFile()
{
    UnloadOrLeave();
}

ControlFile& ControlFile::operator=(ControlFile&& other) noexcept
{
    if (this != &other) {
        // The current module is dealt with before being overwritten, so it is neither freed nor
        // lost while objects of it live.
        UnloadOrLeave();
        module_ = std::move(other.module_);
        getClassObject_ = std::exchange(other.getClassObject_, nullptr);
    }
    return *this;
}

bool ControlFile::Load(const std::wstring& file, HRESULT* error)
{
    HRESULT hr = S_OK;
    // A module loaded before goes first, under the same unload rule.
    UnloadOrLeave();
    // Altered search path: the control's own folder is searched for the
    // libraries it needs, as when COM loads it from its registration.
    module_.Reset(LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!module_) {
        hr = HRESULT_FROM_WIN32(GetLastError());
    } else {
        getClassObject_ = Export<GetClassObjectFunction>(module_.Get(), "DllGetClassObject");
        if (!getClassObject_) {
            // A file without DllGetClassObject cannot serve classes, so it is released again and
            // Loaded() stays false.
            hr = CO_E_ERRORINDLL;
            module_.Reset();
        }
    }
    if (error)
        *error = hr;
    return SUCCEEDED(hr);
}

HRESULT ControlFile::GetClassObject(REFCLSID clsid, ComPtr<IClassFactory>* factory) const
{
    if (!getClassObject_)
        return E_UNEXPECTED;
    // PutVoid gives back any factory the pointer held before.
    return getClassObject_(clsid, IID_IClassFactory, factory->PutVoid());
}

HRESULT ControlFile::CreateInstance(REFCLSID clsid, ComPtr<IUnknown>* object) const
{
    ComPtr<IClassFactory> factory;
    HRESULT hr = GetClassObject(clsid, &factory);
    if (FAILED(hr))
        return hr;
    if (!factory)
        return E_UNEXPECTED;
    return factory->CreateInstance(nullptr, IID_IUnknown, object->PutVoid());
}

bool ControlFile::CanUnloadNow() const
{
    if (!module_)
        return true;
    auto canUnloadNow = Export<CanUnloadNowFunction>(module_.Get(), "DllCanUnloadNow");
    // Looked up on each call rather than cached; anything but S_OK keeps the module.
    return !canUnloadNow || canUnloadNow() == S_OK;
}

bool ControlFile::Unload()
{
    if (!module_)
        return true;
    if (!CanUnloadNow())
        return false;
    // Cleared before the module is freed, so the pointer never outlives the code it points into.
    getClassObject_ = nullptr;
    module_.Reset();
    return true;
}

void ControlFile::UnloadOrLeave()
{
    if (!Unload()) {
        // Deliberately never freed: an object of the module outlives us.
        module_.Release();
        getClassObject_ = nullptr;
    }
}
